// Queries and statements on a connection, in a transaction.
#pragma once

#include "db/IBDatabase.h"
#include "data/DataSet.h"
#include "rtl/StringList.h"

#include <deque>
#include <map>
#include <memory>

namespace ombrix::db::detail {
class DsqlStatement;
class RowCache;
struct Column;
}  // namespace ombrix::db::detail

// What TIBQuery and TIBSQL share: the links, the statement text, preparing.
class TIBStatementBase : protected TIBDatabaseClient, protected TIBTransactionClient {
public:
    TIBStatementBase();
    virtual ~TIBStatementBase();
    TIBStatementBase(const TIBStatementBase&) = delete;
    TIBStatementBase& operator=(const TIBStatementBase&) = delete;

    TIBDatabase* Database() const { return database_; }
    void SetDatabase(TIBDatabase* db);
    TIBTransaction* Transaction() const { return transaction_; }
    void SetTransaction(TIBTransaction* tr);

    bool ParamCheck = true;

    const TStringList& SQL() const { return sql_; }
    // Each change closes the statement and drops what was prepared.
    void SQLClear();
    void SQLAdd(const AnsiString& line);
    void SetSQLText(std::string_view text);

    void Unprepare();

protected:
    virtual void SQLChanging() {}
    void DatabaseClosing() override;
    void DatabaseFreed() override;
    void TransactionFreed() override;
    // Opens a closed connection again, starts a transaction when none runs.
    void Activate();
    // Prepares the text when not prepared; leaves every parameter NULL.
    void PrepareIfNeeded();

    TIBDatabase& Db() const;
    TIBTransaction& Tr() const;

    const std::unique_ptr<ombrix::db::detail::DsqlStatement> stmt_;
    std::vector<AnsiString> paramNames_;

private:
    void Changed();

    TIBDatabase* database_ = nullptr;
    TIBTransaction* transaction_ = nullptr;
    TStringList sql_;
};

class TIBQuery : public TIBStatementBase, public TDataSet {
public:
    TIBQuery();
    ~TIBQuery() override;

    // Rows that FetchAll asks for at a time, as it was when the query opened.
    int BufferChunks = 1000;

    // Executes without opening a result; a plain select is refused.
    void ExecSQL();
    // A plain select opens its cursor; any other statement is executed.
    void Open();
    void Close();

    bool Active() const override { return active_; }
    int FieldCount() const override;
    AnsiString FieldName(int col) const override;
    int RecordCount() const override;
    bool Eof() const override { return eof_; }
    int FetchMore(int n) override;
    using TDataSet::FetchAll;
    void FetchAll() { FetchAll(chunk_); }
    // A text blob by its beginning, read when first asked for; "(MEMO)" when
    // it can no longer be read; any other blob "(BLOB)".
    std::string_view DisplayTextView(int row, int col) const override;
    bool IsNull(int row, int col) const override;
    bool FieldIsNumeric(int col) const override;
    int FieldDisplayWidth(int col) const override;
    // The value as text, NULL as ""; a blob gives its bytes whole, whatever its sub_type.
    AnsiString AsString(int row, int col) const;
    // Bytes held by the row cache and the blob beginnings read for display.
    size_t CacheBytes() const;

protected:
    void SQLChanging() override { Close(); }
    void DatabaseClosing() override;

private:
    const ombrix::db::detail::Column& Col(int col) const;
    const AnsiString& BlobBeginning(int row, int col) const;

    bool active_ = false;
    bool eof_ = true;
    int chunk_ = 1000;  // BufferChunks at Open
    const std::unique_ptr<ombrix::db::detail::RowCache> cache_;
    // Text blob beginnings by cell, the oldest forgotten first.
    mutable std::map<std::pair<int, int>, AnsiString> blobBeginnings_;
    mutable std::deque<std::pair<int, int>> blobOrder_;
    // Where the display text of a number, date or time is written.
    mutable AnsiString displayScratch_;
};

// A statement with named parameters bound as text.
class TIBSQL : public TIBStatementBase {
public:
    // A value for every parameter of that name (case ignored); unset ones are NULL.
    void SetParam(const AnsiString& name, AnsiString value);
    // Text bound to a blob parameter goes into a new blob in the statement's transaction.
    void ExecQuery();

protected:
    void SQLChanging() override { params_.clear(); }

private:
    std::vector<std::pair<AnsiString, AnsiString>> params_;
};
