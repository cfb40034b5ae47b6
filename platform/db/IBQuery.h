// Queries and statements on a connection, in a transaction.
#pragma once

#include "DataSet.h"
#include "IBDatabase.h"
#include "SqlParams.h"
#include "Statement.h"
#include "StringList.h"

#include <map>

// What TIBQuery and TIBSQL share: the links, the statement text, preparing.
class TIBStatementBase : protected TIBDatabaseClient {
public:
    TIBStatementBase() = default;
    virtual ~TIBStatementBase();
    TIBStatementBase(const TIBStatementBase&) = delete;
    TIBStatementBase& operator=(const TIBStatementBase&) = delete;

    TIBDatabase* Database() const { return database_; }
    void SetDatabase(TIBDatabase* db);
    TIBTransaction* Transaction() const { return transaction_; }
    void SetTransaction(TIBTransaction* tr) { transaction_ = tr; }

    bool ParamCheck = true;

    const TStringList& SQL() const { return sql_; }
    // Each change closes the statement and drops what was prepared.
    void SQLClear();
    void SQLAdd(const AnsiString& line);
    void SetSQLText(std::string_view text);

    // The server's statement type (isc_info_sql_stmt_*) once prepared.
    int StatementType() const { return stmt_.Type(); }
    bool Prepared() const { return stmt_.Prepared(); }
    void Unprepare();

protected:
    virtual void SQLChanging() {}
    void DatabaseClosing() override;
    // Opens a closed connection again, starts a transaction when none runs.
    void Activate();
    // Prepares the text when not prepared; leaves every parameter NULL.
    void PrepareIfNeeded();

    TIBDatabase& Db() const;
    TIBTransaction& Tr() const;

    DsqlStatement stmt_;
    std::vector<AnsiString> paramNames_;

private:
    void Changed();

    TIBDatabase* database_ = nullptr;
    TIBTransaction* transaction_ = nullptr;
    TStringList sql_;
};

class TIBQuery : public TIBStatementBase, public TDataSet {
public:
    ~TIBQuery() override;

    int BufferChunks = 1000;

    // Executes without opening a result; a plain select is refused.
    void ExecSQL();
    // A plain select opens its cursor; any other statement is executed.
    void Open();
    void Close();

    bool Active() const override { return active_; }
    int FieldCount() const override;
    AnsiString FieldName(int col) const override;
    int RecordCount() const override { return rows_; }
    bool Eof() const override { return eof_; }
    int FetchMore(int n) override;
    void FetchAll();
    AnsiString DisplayText(int row, int col) const override;
    std::string_view DisplayTextView(int row, int col, AnsiString& scratch) const override;
    bool IsNull(int row, int col) const override;
    bool FieldIsNumeric(int col) const override;
    // The value as text, NULL as ""; a blob gives its bytes whole, whatever its sub_type.
    AnsiString AsString(int row, int col) const;
    // Bytes held by the row cache.
    size_t CacheBytes() const;

protected:
    void SQLChanging() override { Close(); }
    void DatabaseClosing() override;

private:
    const char* Row(int r) const;
    void ClearCache();

    bool active_ = false;
    bool eof_ = true;
    int rows_ = 0;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<int> blobColumns_;  // columns whose text is kept beside the rows
    std::vector<AnsiString> blobTexts_;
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
