#include "IBQuery.h"

#include "Blob.h"
#include "IBError.h"

#include <cstring>

// --- TIBStatementBase ---

TIBStatementBase::~TIBStatementBase() {
    if (database_) database_->RemoveClient(this);
}

void TIBStatementBase::SetDatabase(TIBDatabase* db) {
    if (database_ == db) return;
    Unprepare();
    if (database_) database_->RemoveClient(this);
    database_ = db;
    if (db) db->AddClient(this);
}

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
    stmt_.Drop();
    paramNames_.clear();
}

void TIBStatementBase::DatabaseClosing() { Unprepare(); }

TIBDatabase& TIBStatementBase::Db() const {
    if (!database_) throw EIBClientError(ibmsg::DatabaseNotAssigned);
    return *database_;
}

TIBTransaction& TIBStatementBase::Tr() const {
    if (!transaction_) throw EIBClientError(ibmsg::TransactionNotAssigned);
    return *transaction_;
}

void TIBStatementBase::Activate() {
    TIBDatabase& db = Db();
    TIBTransaction& tr = Tr();
    if (!db.Connected()) db.Open();
    if (!tr.Active()) tr.StartTransaction();
}

void TIBStatementBase::PrepareIfNeeded() {
    if (stmt_.Prepared()) {
        for (int i = 0; i < stmt_.InputCount(); ++i) stmt_.BindNull(i);
        return;
    }
    const AnsiString text = sql_.Text();
    if (Trim(ReplaceAll(text, "\r\n", " ")).empty()) throw EIBClientError(ibmsg::EmptySQLStatement);
    PreparedText pt;
    if (ParamCheck) pt = PreprocessParams(text);
    else pt.text = text;
    stmt_.Prepare(Db(), Tr(), pt.text, Db().SQLDialect);
    const int t = stmt_.Type();
    if (t == isc_info_sql_stmt_start_trans || t == isc_info_sql_stmt_get_segment || t == isc_info_sql_stmt_put_segment) {
        stmt_.Drop();
        throw EIBClientError(ibmsg::NotPermitted);
    }
    if (static_cast<int>(pt.names.size()) + pt.commentParams > stmt_.InputCount()) {
        stmt_.Drop();
        throw EIBClientError(ibmsg::XSQLDAIndexOutOfRange);
    }
    paramNames_ = std::move(pt.names);
}

// --- TIBQuery ---

TIBQuery::~TIBQuery() { Close(); }

void TIBQuery::DatabaseClosing() {
    Close();
    TIBStatementBase::DatabaseClosing();
}

void TIBQuery::ExecSQL() {
    Close();
    Activate();
    PrepareIfNeeded();
    if (stmt_.Type() == isc_info_sql_stmt_select) throw EIBClientError(ibmsg::UseOpenForSelect);
    stmt_.Execute(Tr());
    stmt_.CloseCursor();
}

void TIBQuery::Open() {
    Close();
    Activate();
    PrepareIfNeeded();
    stmt_.Execute(Tr());
    if (stmt_.Type() != isc_info_sql_stmt_select) {
        stmt_.CloseCursor();
        return;
    }
    blobColumns_.clear();
    const auto& cols = stmt_.Columns();
    for (int i = 0; i < static_cast<int>(cols.size()); ++i)
        if (cols[i].type == SQL_BLOB && cols[i].subType == 1) blobColumns_.push_back(i);
    active_ = true;
    eof_ = false;
    NotifyStateChange();
}

void TIBQuery::Close() {
    stmt_.CloseCursor();
    const bool was = active_;
    ClearCache();
    active_ = false;
    eof_ = true;
    if (was) NotifyStateChange();
}

void TIBQuery::ClearCache() {
    blocks_.clear();
    blobTexts_.clear();
    rows_ = 0;
}

int TIBQuery::FieldCount() const { return active_ ? static_cast<int>(stmt_.Columns().size()) : 0; }

AnsiString TIBQuery::FieldName(int col) const { return stmt_.Columns().at(static_cast<size_t>(col)).name; }

const char* TIBQuery::Row(int r) const {
    const size_t chunk = static_cast<size_t>(BufferChunks);
    return blocks_[static_cast<size_t>(r) / chunk].get() + (static_cast<size_t>(r) % chunk) * stmt_.RowSize();
}

int TIBQuery::FetchMore(int n) {
    if (!active_ || eof_) return 0;
    const size_t chunk = static_cast<size_t>(BufferChunks > 0 ? BufferChunks : 1000);
    const size_t rowSize = stmt_.RowSize();
    const auto& cols = stmt_.Columns();
    int got = 0;
    while (got < n) {
        if (!stmt_.Fetch()) {
            eof_ = true;
            stmt_.CloseCursor();
            break;
        }
        if (static_cast<size_t>(rows_) == blocks_.size() * chunk) blocks_.emplace_back(new char[chunk * rowSize]);
        char* dst = blocks_.back().get() + (static_cast<size_t>(rows_) % chunk) * rowSize;
        std::memcpy(dst, stmt_.RowData(), rowSize);
        for (int c : blobColumns_) {
            const Column& col = cols[static_cast<size_t>(c)];
            blobTexts_.push_back(ValueIsNull(col, dst) ? AnsiString() : ReadBlob(Db(), Tr(), ValueBlobId(col, dst)));
        }
        ++rows_;
        ++got;
    }
    return got;
}

void TIBQuery::FetchAll() {
    while (FetchMore(BufferChunks) > 0) {
    }
}

bool TIBQuery::IsNull(int row, int col) const {
    return ValueIsNull(stmt_.Columns().at(static_cast<size_t>(col)), Row(row));
}

std::string_view TIBQuery::DisplayTextView(int row, int col, AnsiString& scratch) const {
    const Column& c = stmt_.Columns().at(static_cast<size_t>(col));
    if (c.type == SQL_BLOB && c.subType == 1) {
        for (size_t k = 0; k < blobColumns_.size(); ++k)
            if (blobColumns_[k] == col) return blobTexts_[static_cast<size_t>(row) * blobColumns_.size() + k];
    }
    return ValueTextView(c, Row(row), scratch);
}

AnsiString TIBQuery::DisplayText(int row, int col) const {
    AnsiString scratch;
    const std::string_view v = DisplayTextView(row, col, scratch);
    if (v.data() == scratch.data()) return scratch;
    return AnsiString(v);
}

AnsiString TIBQuery::AsString(int row, int col) const {
    const Column& c = stmt_.Columns().at(static_cast<size_t>(col));
    if (c.type != SQL_BLOB || c.subType == 1 || ValueIsNull(c, Row(row))) return DisplayText(row, col);
    return ReadBlob(Db(), Tr(), ValueBlobId(c, Row(row)));
}

bool TIBQuery::FieldIsNumeric(int col) const { return ValueIsNumeric(stmt_.Columns().at(static_cast<size_t>(col))); }

size_t TIBQuery::CacheBytes() const {
    size_t bytes = blocks_.size() * static_cast<size_t>(BufferChunks) * stmt_.RowSize();
    for (const auto& s : blobTexts_) bytes += sizeof s + s.capacity();
    return bytes;
}

// --- TIBSQL ---

void TIBSQL::SetParam(const AnsiString& name, AnsiString value) {
    for (auto& [n, v] : params_)
        if (AnsiSameText(n, name)) {
            v = std::move(value);
            return;
        }
    params_.emplace_back(name, std::move(value));
}

void TIBSQL::ExecQuery() {
    Activate();
    PrepareIfNeeded();
    for (int i = 0; i < static_cast<int>(paramNames_.size()); ++i) {
        const AnsiString* value = nullptr;
        for (const auto& [n, v] : params_)
            if (AnsiSameText(n, paramNames_[static_cast<size_t>(i)])) value = &v;
        if (!value) continue;
        if (stmt_.InputType(i) == SQL_BLOB) stmt_.BindBlob(i, WriteBlob(Db(), Tr(), *value));
        else stmt_.BindText(i, *value);
    }
    stmt_.Execute(Tr());
    stmt_.CloseCursor();
}
