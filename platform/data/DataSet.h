// A result set as the data-aware controls read it: columns, the rows fetched
// so far, more on demand.
#pragma once

#include "rtl/AnsiString.h"

#include <functional>
#include <map>
#include <string_view>

// A value's display text holds at least this many of its characters, and one
// more when the value is longer.
inline constexpr size_t kDisplayTextChars = 1000;

class TDataSet {
public:
    TDataSet() = default;
    // Tells each observer that it goes (its `freed`), after the derived
    // class is gone: the observer must not call back.
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    virtual bool Active() const = 0;
    virtual int FieldCount() const = 0;
    virtual AnsiString FieldName(int col) const = 0;
    // True when the field holds numbers.
    virtual bool FieldIsNumeric(int col) const = 0;
    // Characters that the field's values take at most, as its type declares them.
    virtual int FieldDisplayWidth(int col) const = 0;

    // Rows fetched so far.
    virtual int RecordCount() const = 0;
    // True once every row has been fetched.
    virtual bool Eof() const = 0;
    // Fetches up to n more rows; returns how many came.
    virtual int FetchMore(int n) = 0;
    // Fetches every remaining row, up to `step` at a time; `fetched` runs
    // after each fetch that brought rows.
    void FetchAll(int step, const std::function<void()>& fetched = {});

    virtual bool IsNull(int row, int col) const = 0;
    // The value as text, empty for NULL; a long text may be cut after
    // kDisplayTextChars characters. The view stays valid until the next call
    // or the next fetch.
    virtual std::string_view DisplayTextView(int row, int col) const = 0;
    AnsiString DisplayText(int row, int col) const { return AnsiString(DisplayTextView(row, col)); }

    // `changed` is called after the data set opens or closes, `freed` when
    // it is being freed.
    int AddStateObserver(std::function<void()> changed, std::function<void()> freed = {});
    void RemoveStateObserver(int id) { observers_.erase(id); }

protected:
    void NotifyStateChange();

private:
    struct Observer {
        std::function<void()> changed, freed;
    };
    std::map<int, Observer> observers_;
    int lastId_ = 0;
};
