/*
 * Tells observers when a result set changes state or is freed, and drains its remaining rows in
 * steps.
 */
#include "data/DataSet.h"

#include <utility>

TDataSet::~TDataSet() {
    // The map is emptied before the callbacks run, so a RemoveStateObserver from one of them can't
    // disturb the loop.
    for (auto& [id, o] : std::exchange(observers_, {}))
        if (o.freed) o.freed();
}

void TDataSet::FetchAll(int step, const std::function<void()>& fetched) {
    while (FetchMore(step) > 0)
        if (fetched) fetched();
}

int TDataSet::AddStateObserver(std::function<void()> changed, std::function<void()> freed) {
    observers_[++lastId_] = {std::move(changed), std::move(freed)};
    return lastId_;
}

void TDataSet::NotifyStateChange() {
    // An observer that an earlier one removed is passed over.
    const auto copy = observers_;
    for (const auto& [id, o] : copy)
        if (observers_.count(id)) o.changed();
}
