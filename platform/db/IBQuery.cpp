/*
 * Turns SQL text into a prepared server statement and runs it, either as a query whose rows are
 * cached or as a statement with values bound by parameter name. Both paths go through Activate,
 * then PrepareIfNeeded, then execution. What was prepared is reused from run to run until
 * Unprepare, which a change of text or database or the closing of the connection brings about. A
 * query pulls rows into its cache with FetchMore and reads values from there; for a blob the cache
 * holds only an id, and its bytes come from the server.
 */
#include "db/IBQuery.h"

#include "rtl/Cp1251.h"
#include "db/IBError.h"
#include "internal/Blob.h"
#include "internal/Messages.h"
#include "internal/RowCache.h"
#include "internal/SqlParams.h"
#include "internal/Statement.h"

#include <cstring>

using namespace ombrix::db::detail;

// --- TIBStatementBase ---

TIBStatementBase::TIBStatementBase() : stmt_(std::make_unique<DsqlStatement>()) {}

// The transaction and the connection keep plain pointers to this object, so both must forget it
// before it goes.
TIBStatementBase::~TIBStatementBase() {
    SetTransaction(nullptr);
    if (database_) database_->RemoveClient(this);
}

// What is prepared belongs to the old connection, so it is dropped while that link still stands.
// Setting the same database again keeps it.
void TIBStatementBase::SetDatabase(TIBDatabase* db) {
    if (database_ == db) return;
    Unprepare();
    if (database_) database_->RemoveClient(this);
    database_ = db;
    if (db) db->AddClient(this);
}

// Unlike a change of database, this keeps the prepared statement: the transaction is passed anew
// at each execution.
void TIBStatementBase::SetTransaction(TIBTransaction* tr) {
    if (transaction_ == tr) return;
    if (transaction_) transaction_->RemoveClient(this);
    transaction_ = tr;
    if (tr) tr->AddClient(this);
}

void TIBStatementBase::DatabaseFreed() {
    // Closing the connection has already dropped what was prepared on it.
    Unprepare();
    database_ = nullptr;
}

void TIBStatementBase::TransactionFreed() { transaction_ = nullptr; }

// SQLChanging comes first, so that a query closes its result before the statement under it is
// dropped. For TIBSQL it clears the parameter values, so SetParam must follow the last change of
// text.
void TIBStatementBase::Changed() {
    SQLChanging();
    Unprepare();
}

void TIBStatementBase::SQLClear() {
    Changed();
    sql_.Clear();
}

void TIBStatementBase::SQLAdd(const AnsiString& line) {
    Changed();
    sql_.Add(line);
}

void TIBStatementBase::SetSQLText(std::string_view text) {
    Changed();
    sql_.SetText(text);
}

void TIBStatementBase::Unprepare() {
    stmt_->Drop();
    paramNames_.clear();
}

void TIBStatementBase::DatabaseClosing() { Unprepare(); }

TIBDatabase& TIBStatementBase::Db() const {
    if (!database_) throw EIBClientError(msg::DatabaseNotAssigned);
    return *database_;
}

TIBTransaction& TIBStatementBase::Tr() const {
    if (!transaction_) throw EIBClientError(msg::TransactionNotAssigned);
    return *transaction_;
}

// Both links are checked before anything is opened, so a missing transaction raises without
// connecting. The connection must be open before a transaction can start on it.
void TIBStatementBase::Activate() {
    TIBDatabase& db = Db();
    TIBTransaction& tr = Tr();
    if (!db.Connected()) db.Open();
    if (!tr.Active()) tr.StartTransaction();
}

void TIBStatementBase::PrepareIfNeeded() {
    if (stmt_->Prepared()) {
        // Clears the values of the previous run, which would otherwise be sent again for
        // parameters left unset this time.
        for (int i = 0; i < stmt_->InputCount(); ++i) stmt_->BindNull(i);
        return;
    }
    const AnsiString text = sql_.Text();
    // Line breaks count as blanks here, so a text of empty lines is refused before it reaches the
    // server.
    if (Trim(ReplaceAll(text, "\r\n", " ")).empty()) throw EIBClientError(msg::EmptySQLStatement);
    PreparedText pt;
    if (ParamCheck) pt = PreprocessParams(text);
    else pt.text = text;
    stmt_->Prepare(Db(), Tr(), pt.text, Db().SQLDialect);
    const int t = stmt_->Type();
    // The kind of statement is known only once it is prepared. COMMIT and ROLLBACK pass this
    // check.
    if (t == isc_info_sql_stmt_start_trans || t == isc_info_sql_stmt_get_segment || t == isc_info_sql_stmt_put_segment) {
        stmt_->Drop();
        throw EIBClientError(msg::NotPermitted);
    }
    // With 2 names and 1 comment parameter, a statement of 2 inputs fails, as 3 > 2. It is dropped
    // before the throw, or the next call would find it prepared and skip the check.
    if (static_cast<int>(pt.names.size()) + pt.commentParams > stmt_->InputCount()) {
        stmt_->Drop();
        throw EIBClientError(msg::XSQLDAIndexOutOfRange);
    }
    paramNames_ = std::move(pt.names);
}

// --- TIBQuery ---

TIBQuery::TIBQuery() : cache_(std::make_unique<RowCache>()) {}

TIBQuery::~TIBQuery() { Close(); }

const Column& TIBQuery::Col(int col) const { return stmt_->Columns().at(static_cast<size_t>(col)); }

int TIBQuery::RecordCount() const { return cache_->Rows(); }

// The result is closed, and its closing announced, before the statement it came from is dropped.
void TIBQuery::DatabaseClosing() {
    Close();
    TIBStatementBase::DatabaseClosing();
}

void TIBQuery::ExecSQL() {
    Close();
    Activate();
    PrepareIfNeeded();
    // A refused select stays prepared, so a following Open need not prepare it again.
    if (stmt_->Type() == isc_info_sql_stmt_select) throw EIBClientError(msg::UseOpenForSelect);
    stmt_->Execute(Tr());
    stmt_->CloseCursor();
}

void TIBQuery::Open() {
    Close();
    Activate();
    PrepareIfNeeded();
    stmt_->Execute(Tr());
    if (stmt_->Type() != isc_info_sql_stmt_select) {
        stmt_->CloseCursor();
        return;
    }
    // Fixed for the life of the result, so a later change of BufferChunks has no effect until the
    // next Open; zero or less gives 1000. Cache blocks get the same number of rows.
    chunk_ = BufferChunks > 0 ? BufferChunks : 1000;
    cache_->Reset(stmt_->Columns(), static_cast<size_t>(chunk_));
    // Set before the notification, because FetchMore gives nothing to a listener while the query
    // is inactive or at its end.
    active_ = true;
    eof_ = false;
    // What the grids fetch first is part of the opening: a failure leaves no result.
    try {
        NotifyStateChange();
    } catch (...) {
        Close();
        throw;
    }
}

// Can be called at any time; only a result that was open is announced as closed. The notification
// comes last, when listeners already see the empty state. The statement itself stays prepared for
// the next Open.
void TIBQuery::Close() {
    stmt_->CloseCursor();
    const bool was = active_;
    cache_->Reset({}, 1);
    blobBeginnings_.clear();
    blobOrder_.clear();
    active_ = false;
    eof_ = true;
    if (was) NotifyStateChange();
}

int TIBQuery::FieldCount() const { return active_ ? static_cast<int>(stmt_->Columns().size()) : 0; }

AnsiString TIBQuery::FieldName(int col) const { return Col(col).name; }

// The end is noticed only by a fetch that finds no row: with 10 rows, FetchMore(10) returns 10 and
// leaves Eof false, and the next call returns 0 and sets it. The cursor is then closed, while the
// cached rows stay readable.
int TIBQuery::FetchMore(int n) {
    if (!active_ || eof_) return 0;
    int got = 0;
    while (got < n) {
        if (!stmt_->Fetch()) {
            eof_ = true;
            stmt_->CloseCursor();
            break;
        }
        cache_->Append(stmt_->RowData());
        ++got;
    }
    return got;
}

bool TIBQuery::IsNull(int row, int col) const { return cache_->Value(row, col).IsNull(); }

namespace {

// Cells whose blob beginnings stay read: more than a screen of them.
constexpr size_t kBlobBeginningsKept = 1024;

}  // namespace

// A failed read is remembered as "(MEMO)" too, so repainting a cell doesn't ask the server again.
// Cells are forgotten in the order they were read, not by last use: the 1025th pushes out the
// first, and a reference returned for that one ends there.
const AnsiString& TIBQuery::BlobBeginning(int row, int col) const {
    const auto key = std::make_pair(row, col);
    if (auto it = blobBeginnings_.find(key); it != blobBeginnings_.end()) return it->second;
    AnsiString text;
    try {
        // One character more than a cell shows, so that the cut shows.
        text = Tr().Active() ? ReadBlob(Db(), Tr(), BlobIdOf(cache_->Value(row, col)), kDisplayTextChars + 1) : AnsiString("(MEMO)");
    } catch (...) {
        text = "(MEMO)";
    }
    if (blobOrder_.size() >= kBlobBeginningsKept) {
        blobBeginnings_.erase(blobOrder_.front());
        blobOrder_.pop_front();
    }
    blobOrder_.push_back(key);
    return blobBeginnings_[key] = std::move(text);
}

// The view may point into the shared scratch text or a remembered blob beginning, so copy it if it
// must outlast later calls.
std::string_view TIBQuery::DisplayTextView(int row, int col) const {
    const Column& c = Col(col);
    const ValueBytes v = cache_->Value(row, col);
    if (c.type == SQL_BLOB && c.subType == 1 && !v.IsNull()) return BlobBeginning(row, col);
    return ValueTextView(c, v, displayScratch_);
}

// Unlike the display text, a blob that can't be read raises here, as does a missing database or
// transaction.
AnsiString TIBQuery::AsString(int row, int col) const {
    const Column& c = Col(col);
    const ValueBytes v = cache_->Value(row, col);
    if (c.type != SQL_BLOB || v.IsNull()) return DisplayText(row, col);
    return ReadBlob(Db(), Tr(), BlobIdOf(v));
}

bool TIBQuery::FieldIsNumeric(int col) const { return ValueIsNumeric(Col(col)); }

int TIBQuery::FieldDisplayWidth(int col) const { return ValueDisplayWidth(Col(col)); }

size_t TIBQuery::CacheBytes() const {
    size_t bytes = cache_->Bytes();
    for (const auto& [key, s] : blobBeginnings_) bytes += sizeof key + sizeof s + s.capacity();
    return bytes;
}

// --- TIBSQL ---

void TIBSQL::SetParam(const AnsiString& name, AnsiString value) {
    // Replaces an earlier value of the same name, so a name is held once whatever its case.
    for (auto& [n, v] : params_)
        if (AnsiSameText(n, name)) {
            v = std::move(value);
            return;
        }
    params_.emplace_back(name, std::move(value));
}

// Position i in paramNames_ is input i of the statement. For the names A, B, A, a value set for
// "a" goes to inputs 0 and 2, and B stays NULL if unset. With ParamCheck off there are no names,
// so nothing is bound. Values set for unknown names are ignored.
void TIBSQL::ExecQuery() {
    Activate();
    PrepareIfNeeded();
    for (int i = 0; i < static_cast<int>(paramNames_.size()); ++i) {
        const AnsiString* value = nullptr;
        for (const auto& [n, v] : params_)
            if (AnsiSameText(n, paramNames_[static_cast<size_t>(i)])) value = &v;
        if (!value) continue;
        if (stmt_->InputType(i) == SQL_BLOB) stmt_->BindBlob(i, WriteBlob(Db(), Tr(), *value));
        else stmt_->BindText(i, *value);
    }
    stmt_->Execute(Tr());
    stmt_->CloseCursor();
}
