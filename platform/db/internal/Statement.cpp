/*
 * Runs one statement through the client library and reads its row values. Prepare describes the
 * columns and parameters, gives each column a place in one row buffer and sets each parameter to
 * NULL; the Bind methods then fill the parameters, Execute sends them, and each Fetch overwrites
 * the row buffer in place. The library keeps raw pointers into row_ and inputs_, so neither may be
 * resized between Prepare and Drop. ValueAt finds a value in such a row by its column's offsets,
 * and ValueTextView turns it into text.
 */
#include "Statement.h"

#include "FbClient.h"
#include "Status.h"
#include "db/IBDatabase.h"
#include "data/DataSet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace ombrix::db::detail {

// Discards the old descriptor with all that was described in it. The new one is zeroed, so Count()
// is 0 until the library fills it. At least one variable is allocated, since the structure itself
// contains the first.
void SqlDa::Resize(int n) {
    if (n < 1) n = 1;
    mem_.reset(new char[XSQLDA_LENGTH(n)]());
    get()->version = SQLDA_VERSION1;
    get()->sqln = static_cast<ISC_SHORT>(n);
}

namespace {

size_t Align(size_t v, size_t a) { return (v + a - 1) / a * a; }

// Copies the bytes out, so p needs no alignment; reading through a cast pointer would need it.
template <class T>
T Load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The helpers write into `out`, reusing its buffer.
void ScaledText(long long v, int scale, AnsiString& out) {
    char digits[24];
    const bool neg = v < 0;
    // Negated as unsigned, because the lowest long long has no positive counterpart.
    const unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    const size_t n = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, u).ptr - digits);
    out.clear();
    if (neg) out += '-';
    if (scale >= 0) {
        out.append(digits, n);
        return;
    }
    // With scale -2, 12345 has whole = 3 and gives 123.45; -5 has whole = 0 and gets one padding
    // zero, giving -0.05.
    const size_t frac = static_cast<size_t>(-scale);
    const size_t whole = n > frac ? n - frac : 0;
    if (whole) out.append(digits, whole);
    else out += '0';
    out += '.';
    if (n < frac) out.append(frac - n, '0');
    out.append(digits + whole, n - whole);
}

// The shortest text that reads back as the same float or double.
template <class T>
void ShortestText(T v, AnsiString& out) {
    char buf[64];
    // to_chars ignores the locale, so the decimal separator is a point, and writes no NUL, so the
    // length comes from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.assign(buf, r.ptr);
}

void DateTimeText(const tm& t, bool date, bool time, AnsiString& out) {
    char buf[48];
    int n = 0;
    if (date) n = std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    // The space takes the place of the NUL that ended the date, and the time follows it.
    if (date && time) buf[n++] = ' ';
    if (time) n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
    out.assign(buf, static_cast<size_t>(n));
}

// A date or time, decoded by the library, as text.
template <class T, class Decode>
void DecodedText(const char* p, Decode decode, bool date, bool time, AnsiString& out) {
    tm t{};
    T v = Load<T>(p);
    decode(&v, &t);
    DateTimeText(t, date, time, out);
}

}  // namespace

// The result points into row, so the next Fetch into that buffer changes what it shows. A negative
// indicator means NULL. A varchar starts with its two-byte length; other types take their full
// declared length, which for a CHAR includes the trailing blanks.
ValueBytes ValueAt(const Column& c, const char* row) {
    if (Load<short>(row + c.indOffset) < 0) return {};
    const char* p = row + c.dataOffset;
    if (c.type == SQL_VARYING) return {p + 2, Load<unsigned short>(p)};
    return {p, static_cast<size_t>(c.length)};
}

// The value must not be NULL: its data pointer is read unchecked.
ISC_QUAD BlobIdOf(ValueBytes v) { return Load<ISC_QUAD>(v.data); }

// NULL and an empty string both give an empty view, so a caller that must tell them apart asks
// v.IsNull(). A view into scratch lasts only until scratch is next written, as by the next call
// that shares it.
std::string_view ValueTextView(const Column& c, ValueBytes v, AnsiString& scratch) {
    if (v.IsNull()) return {};
    const char* p = v.data;
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING: return {p, v.size};
    case SQL_SHORT: ScaledText(Load<short>(p), c.scale, scratch); break;
    case SQL_LONG: ScaledText(Load<ISC_LONG>(p), c.scale, scratch); break;
    case SQL_INT64: ScaledText(Load<ISC_INT64>(p), c.scale, scratch); break;
    case SQL_FLOAT: ShortestText(Load<float>(p), scratch); break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: ShortestText(Load<double>(p), scratch); break;
    case SQL_BOOLEAN: return *p ? "True" : "False";
    case SQL_TYPE_DATE: DecodedText<ISC_DATE>(p, Fb().isc_decode_sql_date, true, false, scratch); break;
    case SQL_TYPE_TIME: DecodedText<ISC_TIME>(p, Fb().isc_decode_sql_time, false, true, scratch); break;
    case SQL_TIMESTAMP: DecodedText<ISC_TIMESTAMP>(p, Fb().isc_decode_timestamp, true, true, scratch); break;
    case SQL_BLOB: return "(BLOB)";
    case SQL_ARRAY: return "(ARRAY)";
    default: return "(?)";
    }
    return scratch;
}

// For a SMALLINT of scale -2 the width is 1 + 5 + 1 = 7, as in -327.68. With scale -6 the leading
// zero counts too: 1 + 7 + 1 = 9, as in -0.032768.
int ValueDisplayWidth(const Column& c) {
    // Digits of the integer types; a sign, and a point with at least one digit before it.
    const auto scaled = [&c](int digits) { return 1 + (c.scale < 0 ? std::max(digits, 1 - c.scale) + 1 : digits); };
    switch (c.type) {
    case SQL_TEXT:
    case SQL_VARYING: return c.length;
    case SQL_SHORT: return scaled(5);
    case SQL_LONG: return scaled(10);
    case SQL_INT64: return scaled(19);
    case SQL_FLOAT: return 14;  // -1.1754944e-38
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return 24;  // -2.2250738585072014e-308
    case SQL_BOOLEAN: return 5;
    case SQL_TYPE_DATE: return 10;
    case SQL_TYPE_TIME: return 8;
    case SQL_TIMESTAMP: return 19;
    // A blob of subtype 1 gets the wider column, although ValueTextView gives (BLOB) for it as
    // well; 6 is the length of that word.
    case SQL_BLOB: return c.subType == 1 ? static_cast<int>(kDisplayTextChars) : 6;
    default: return 7;
    }
}

bool ValueIsNumeric(const Column& c) {
    switch (c.type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return true;
    default: return false;
    }
}

// The previous statement is dropped first, so it is gone even when the new text fails. On failure
// the second Drop releases whatever handle was already allocated.
void DsqlStatement::Prepare(TIBDatabase& db, TIBTransaction& tr, const AnsiString& text, int dialect) {
    Drop();
    // Prepared only once described in full.
    try {
        PrepareAndDescribe(db, tr, text, dialect);
    } catch (...) {
        Drop();
        throw;
    }
    prepared_ = true;
}

void DsqlStatement::PrepareAndDescribe(TIBDatabase& db, TIBTransaction& tr, const AnsiString& text, int dialect) {
    Status st;
    Fb().isc_dsql_allocate_statement(st, db.Handle(), &handle_);
    st.Check();
    out_.Resize(1);
    // Length 0: the text is read up to its terminating NUL (no limit of 64 KiB).
    const unsigned short len = text.size() < 65536 ? static_cast<unsigned short>(text.size()) : 0;
    Fb().isc_dsql_prepare(st, tr.Handle(), &handle_, len, text.c_str(), static_cast<unsigned short>(dialect), out_.get());
    st.Check();

    // The answer holds the item code in byte 0, the length of the value in bytes 1 and 2, and then
    // the value itself, in the library's portable byte order.
    const char items[] = {isc_info_sql_stmt_type};
    char buf[16] = {};
    Fb().isc_dsql_sql_info(st, &handle_, sizeof items, items, sizeof buf, buf);
    st.Check();
    if (buf[0] == isc_info_sql_stmt_type) {
        const short n = static_cast<short>(Fb().isc_vax_integer(buf + 1, 2));
        type_ = static_cast<int>(Fb().isc_vax_integer(buf + 3, n));
    }

    // The library reports the full column count in sqld even when there was room for fewer. With 5
    // columns and room for 1, the descriptor is enlarged to 5 and the description asked for again.
    if (out_.get()->sqld > out_.get()->sqln) {
        out_.Resize(out_.get()->sqld);
        Fb().isc_dsql_describe(st, &handle_, SQLDA_VERSION1, out_.get());
        st.Check();
    }
    LayoutOutput();

    in_.Resize(1);
    Fb().isc_dsql_describe_bind(st, &handle_, SQLDA_VERSION1, in_.get());
    st.Check();
    if (in_.get()->sqld > in_.get()->sqln) {
        in_.Resize(in_.get()->sqld);
        Fb().isc_dsql_describe_bind(st, &handle_, SQLDA_VERSION1, in_.get());
        st.Check();
    }
    // Sized once here, because BindNull, BindText and BindBlob store the addresses of these
    // elements in in_. A parameter that is never bound is sent as NULL.
    inputs_.assign(static_cast<size_t>(in_.Count()), InputValue{});
    for (int i = 0; i < in_.Count(); ++i) BindNull(i);
}

// Works in two passes, as the addresses are known only once the whole row has been sized. A
// VARCHAR of 10 bytes followed by an INTEGER gives data at 0 and indicator at 12, then data at 16
// and indicator at 20, 22 bytes in all.
void DsqlStatement::LayoutOutput() {
    columns_.clear();
    size_t size = 0;
    const int n = out_.Count();
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = out_.Var(i);
        Column c;
        c.name = AnsiString(v.aliasname, static_cast<size_t>(v.aliasname_length));
        c.type = static_cast<short>(v.sqltype & ~1);
        c.subType = v.sqlsubtype;
        c.scale = v.sqlscale;
        c.length = v.sqllen;
        size_t bytes = static_cast<size_t>(v.sqllen) + (c.type == SQL_VARYING ? 2 : 0);
        // Multiples of 8 suit the widest types, 64-bit integers and doubles, which the library
        // writes in place.
        size = Align(size, 8);
        c.dataOffset = size;
        size += bytes;
        size = Align(size, 2);
        c.indOffset = size;
        size += sizeof(short);
        columns_.push_back(c);
    }
    row_.assign(size, 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = out_.Var(i);
        v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);  // always with a NULL indicator
        v.sqldata = row_.data() + columns_[static_cast<size_t>(i)].dataOffset;
        v.sqlind = reinterpret_cast<ISC_SHORT*>(row_.data() + columns_[static_cast<size_t>(i)].indOffset);
    }
}

// Can be called repeatedly and in any state. The status is not checked, since the destructor runs
// this and must not throw.
void DsqlStatement::Drop() noexcept {
    if (handle_) {
        Status st;
        Fb().isc_dsql_free_statement(st, &handle_, DSQL_drop);
        handle_ = 0;
    }
    prepared_ = false;
    cursorOpen_ = false;
    type_ = 0;
    columns_.clear();
    row_.clear();
    // Only the counts are zeroed; the old pointers stay in the descriptors until the Resize calls
    // of the next Prepare discard them.
    in_.Clear();
    out_.Clear();
    inputs_.clear();
}

void DsqlStatement::BindNull(int i) {
    XSQLVAR& v = in_.Var(i);
    InputValue& iv = inputs_[static_cast<size_t>(i)];
    iv.ind = -1;
    // The low bit of sqltype tells the library to look at the indicator; without it the -1 would
    // go unnoticed.
    v.sqltype = static_cast<ISC_SHORT>(v.sqltype | 1);
    v.sqlind = &iv.ind;
    if (!v.sqldata) {
        // The server reads no data for a NULL, but wants a pointer.
        v.sqldata = reinterpret_cast<ISC_SCHAR*>(&iv.blob);
    }
}

// Sends the value as text whatever type was described, leaving the conversion to the server. From
// then on InputType reports SQL_TEXT for this parameter.
void DsqlStatement::BindText(int i, AnsiString value) {
    // sqllen is a signed 16-bit field, and 32767 is the most it holds.
    if (value.size() > 32767) throw EIBClientError("A parameter value is longer than 32767 bytes");
    XSQLVAR& v = in_.Var(i);
    InputValue& iv = inputs_[static_cast<size_t>(i)];
    iv.text = std::move(value);
    iv.ind = 0;
    v.sqltype = SQL_TEXT | 1;
    v.sqlsubtype = 0;
    v.sqlscale = 0;
    v.sqllen = static_cast<ISC_SHORT>(iv.text.size());
    // Taken after the move, because a short string keeps its characters inside the string object
    // itself.
    v.sqldata = iv.text.data();
    v.sqlind = &iv.ind;
}

void DsqlStatement::BindBlob(int i, ISC_QUAD id) {
    XSQLVAR& v = in_.Var(i);
    InputValue& iv = inputs_[static_cast<size_t>(i)];
    // The id is copied into the parameter's own slot, so the caller's variable need not outlive
    // the call.
    iv.blob = id;
    iv.ind = 0;
    v.sqldata = reinterpret_cast<ISC_SCHAR*>(&iv.blob);
    v.sqlind = &iv.ind;
}

// An open cursor has to be closed before the statement can run again. cursorOpen_ is set only
// after the check, so a failed call leaves it false.
void DsqlStatement::Execute(TIBTransaction& tr) {
    CloseCursor();
    Status st;
    Fb().isc_dsql_execute(st, tr.Handle(), &handle_, SQLDA_VERSION1, in_.Count() ? in_.get() : nullptr);
    st.Check();
    cursorOpen_ = type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

bool DsqlStatement::Fetch() {
    Status st;
    const ISC_STATUS r = Fb().isc_dsql_fetch(st, &handle_, SQLDA_VERSION1, out_.get());
    // 100 marks the end of the rows and is no error, so it is tested before Check. The cursor
    // stays open until CloseCursor, Execute or Drop.
    if (r == 100) return false;
    st.Check();
    return true;
}

void DsqlStatement::CloseCursor() noexcept {
    if (!cursorOpen_) return;
    Status st;
    // DSQL_close ends only the cursor; the statement stays prepared and its parameters stay bound
    // for another Execute.
    Fb().isc_dsql_free_statement(st, &handle_, DSQL_close);
    cursorOpen_ = false;
}

}  // namespace ombrix::db::detail
