/*
 * Relays a data set's opening, closing and destruction to the linked controls: SetDataSet
 * registers an observer whose callbacks end in Changed, which calls the clients.
 */
#include "data/DataSource.h"

#include <algorithm>
#include <utility>

void TDataSourceClient::Relink(TDataSource*& held, TDataSource* next) {
    if (held) std::erase(held->clients_, this);
    held = next;
    if (next) next->clients_.push_back(this);
}

TDataSource::~TDataSource() {
    // Clients first see the source without a data set, then hear that it goes; a Relink during
    // that last call finds the list already empty.
    SetDataSet(nullptr);
    for (TDataSourceClient* c : std::exchange(clients_, {})) c->DataSourceFreed();
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet_) dataSet_->RemoveStateObserver(observer_);
    dataSet_ = dataSet;
    observer_ = dataSet ? dataSet->AddStateObserver([this] { Changed(); }, [this] { DataSetFreed(); }) : 0;
    Changed();
}

void TDataSource::DataSetFreed() {
    dataSet_ = nullptr;
    observer_ = 0;
    Changed();
}

void TDataSource::Changed() {
    // The list may change while its clients are told.
    for (TDataSourceClient* c : std::vector<TDataSourceClient*>(clients_)) c->DataSetChanged();
}
