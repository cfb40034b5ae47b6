// A result set as a grid sees it: columns, the rows fetched so far, more on demand.
#pragma once

#include "rtl/AnsiString.h"

#include <functional>
#include <map>
#include <string_view>
#include <utility>

// The most characters of a value that a grid's cell shows.
inline constexpr size_t kCellChars = 1000;

class TDataSet {
public:
    TDataSet() = default;
    // Tells each observer that it goes (its `freed`), after the derived
    // class is gone: the observer must not call back.
    virtual ~TDataSet() {
        for (auto& [id, o] : std::exchange(observers_, {}))
            if (o.freed) o.freed();
    }
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    virtual bool Active() const = 0;
    virtual int FieldCount() const = 0;
    virtual AnsiString FieldName(int col) const = 0;
    // Rows fetched so far.
    virtual int RecordCount() const = 0;
    // True once every row has been fetched.
    virtual bool Eof() const = 0;
    // Fetches up to n more rows; returns how many came.
    virtual int FetchMore(int n) = 0;
    // The value as a grid shows it; empty for NULL. A long text may be cut
    // after kCellChars characters (one more shows that it was).
    virtual AnsiString DisplayText(int row, int col) const = 0;
    virtual bool IsNull(int row, int col) const = 0;
    // As DisplayText, without a copy where the text lies in the data set's own
    // cache; otherwise the text is made in `scratch`. Valid until the next
    // call with the same scratch or the next fetch.
    virtual std::string_view DisplayTextView(int row, int col, AnsiString& scratch) const {
        scratch = DisplayText(row, col);
        return scratch;
    }
    // Numbers are shown right-aligned.
    virtual bool FieldIsNumeric(int) const { return false; }
    // Characters that the column's values take at most, as its type declares them.
    virtual int FieldDisplayWidth(int) const { return 10; }

    // `changed` is called after the data set opens or closes, `freed` when
    // it is being freed.
    int AddStateObserver(std::function<void()> changed, std::function<void()> freed = {}) {
        observers_[++lastId_] = {std::move(changed), std::move(freed)};
        return lastId_;
    }
    void RemoveStateObserver(int id) { observers_.erase(id); }

protected:
    void NotifyStateChange() {
        // An observer that an earlier one removed is passed over.
        const auto copy = observers_;
        for (const auto& [id, o] : copy)
            if (observers_.count(id)) o.changed();
    }

private:
    struct Observer {
        std::function<void()> changed, freed;
    };
    std::map<int, Observer> observers_;
    int lastId_ = 0;
};
