// One DSQL statement: prepare, describe, bind, execute, fetch.
#pragma once

#include "rtl/AnsiString.h"

#include <ibase.h>

#include <memory>
#include <string_view>
#include <vector>

class TIBDatabase;
class TIBTransaction;

namespace ombrix::db::detail {

// An XSQLDA and the buffers its variables point at.
class SqlDa {
public:
    explicit SqlDa(int n = 1) { Resize(n); }
    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(mem_.get()); }
    const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(mem_.get()); }
    void Resize(int n);
    // No variables described.
    void Clear() noexcept { get()->sqld = 0; }
    int Count() const { return get()->sqld; }
    XSQLVAR& Var(int i) { return get()->sqlvar[i]; }
    const XSQLVAR& Var(int i) const { return get()->sqlvar[i]; }

private:
    std::unique_ptr<char[]> mem_;
};

struct Column {
    AnsiString name;
    short type = 0;  // without the nullable bit
    short subType = 0;
    short scale = 0;
    short length = 0;
    size_t dataOffset = 0;
    size_t indOffset = 0;
};

// One value's bytes: a varchar's characters without their length, a blob's
// id; data is null for NULL.
struct ValueBytes {
    const char* data = nullptr;
    size_t size = 0;
    bool IsNull() const { return data == nullptr; }
};

// The value of column c in a row buffer laid out as the statement's columns.
ValueBytes ValueAt(const Column& c, const char* row);
// The value as text, without a copy where it can: a view of the value, of a
// constant, or of `scratch`, where numbers, dates and times are written.
// A blob shows as "(BLOB)": its contents are not in the row.
std::string_view ValueTextView(const Column& c, ValueBytes v, AnsiString& scratch);
bool ValueIsNumeric(const Column& c);
ISC_QUAD BlobIdOf(ValueBytes v);
// Characters that the type's widest text takes; for text its declared length.
int ValueDisplayWidth(const Column& c);

class DsqlStatement {
public:
    DsqlStatement() = default;
    ~DsqlStatement() { Drop(); }
    DsqlStatement(const DsqlStatement&) = delete;
    DsqlStatement& operator=(const DsqlStatement&) = delete;

    bool Prepared() const { return prepared_; }
    // `text` is sent as it stands; describes input and output. A failure
    // leaves the statement unprepared.
    void Prepare(TIBDatabase& db, TIBTransaction& tr, const AnsiString& text, int dialect);
    void Drop() noexcept;
    int Type() const { return type_; }

    int InputCount() const { return in_.Count(); }
    void BindNull(int i);
    void BindText(int i, AnsiString value);
    void BindBlob(int i, ISC_QUAD id);
    short InputType(int i) const { return static_cast<short>(in_.Var(i).sqltype & ~1); }

    void Execute(TIBTransaction& tr);
    // Next row into RowData(); false at the end.
    bool Fetch();
    void CloseCursor() noexcept;

    const std::vector<Column>& Columns() const { return columns_; }
    const char* RowData() const { return row_.data(); }
    size_t RowSize() const { return row_.size(); }

private:
    void PrepareAndDescribe(TIBDatabase& db, TIBTransaction& tr, const AnsiString& text, int dialect);
    void LayoutOutput();

    isc_stmt_handle handle_ = 0;
    bool prepared_ = false;
    bool cursorOpen_ = false;
    int type_ = 0;
    SqlDa in_, out_;
    std::vector<Column> columns_;
    std::vector<char> row_;
    struct InputValue {
        AnsiString text;
        ISC_QUAD blob{};
        short ind = 0;
    };
    std::vector<InputValue> inputs_;
};

}  // namespace ombrix::db::detail
