// Connection and transaction over the Firebird client library.
#pragma once

#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

#include <functional>
#include <vector>

namespace ombrix::db {
// The client library's connection and transaction handles (its FB_API_HANDLE
// on a 64-bit system).
using DbHandle = unsigned int;
using TrHandle = unsigned int;
}  // namespace ombrix::db

class TIBTransaction;

// What a connection tells the queries and statements given it.
class TIBDatabaseClient {
public:
    // Before the connection ends its transactions and detaches.
    virtual void DatabaseClosing() = 0;
    // The connection is being freed: the link to it goes.
    virtual void DatabaseFreed() = 0;

protected:
    ~TIBDatabaseClient() = default;
};

// What a transaction tells the queries and statements that run in it.
class TIBTransactionClient {
public:
    // The transaction is being freed: the link to it goes.
    virtual void TransactionFreed() = 0;

protected:
    ~TIBTransactionClient() = default;
};

// Each link between the components has one side that sets it and keeps both
// ends in step: a transaction its DefaultDatabase, a query or statement its
// Database and Transaction. Freeing either end drops the link at the other.

class TIBDatabase {
public:
    TIBDatabase();  // loads the client library on first use
    // Closes, reporting nothing; its transactions, queries and statements
    // are left without a database.
    ~TIBDatabase();
    TIBDatabase(const TIBDatabase&) = delete;
    TIBDatabase& operator=(const TIBDatabase&) = delete;

    AnsiString DatabaseName;
    TStringList Params;  // name=value lines: user_name, password
    bool LoginPrompt = false;  // no login dialog is ever shown
    int SQLDialect = 3;  // lowered on attach to the database's own, never raised
    std::function<void()> AfterConnect;

    TIBTransaction* DefaultTransaction() const { return defaultTransaction_; }
    // Also makes this the transaction's DefaultDatabase: the default
    // transaction is always one of the connection's own.
    void SetDefaultTransaction(TIBTransaction* t);

    bool Connected() const { return handle_ != 0; }
    void SetConnected(bool v) { v ? Open() : Close(); }
    void Open();
    // Closes queries, ends active transactions by their default action, detaches.
    void Close();

    // Asks the server for a detail of the connection: raises the failure when
    // the server can no longer be reached.
    void Ping();

    ombrix::db::DbHandle* Handle() { return &handle_; }

    // The parameter block for Params; throws EIBClientError for a value over 255 bytes.
    static AnsiString BuildDPB(const TStringList& params);

private:
    // The links' other ends, kept by the side that sets them.
    friend class TIBTransaction;
    friend class TIBStatementBase;
    void AddTransaction(TIBTransaction* t);
    void RemoveTransaction(TIBTransaction* t);
    void AddClient(TIBDatabaseClient* c);
    void RemoveClient(TIBDatabaseClient* c);

    int ReadDatabaseDialect();

    ombrix::db::DbHandle handle_ = 0;
    TIBTransaction* defaultTransaction_ = nullptr;
    std::vector<TIBTransaction*> transactions_;
    std::vector<TIBDatabaseClient*> clients_;
};

enum TTransactionAction { TARollback, TACommit, TARollbackRetaining, TACommitRetaining };

class TIBTransaction {
public:
    TIBTransaction() = default;
    // Ends an active transaction by its default action, silently; its
    // queries and statements are left without a transaction.
    ~TIBTransaction();
    TIBTransaction(const TIBTransaction&) = delete;
    TIBTransaction& operator=(const TIBTransaction&) = delete;

    TTransactionAction DefaultAction = TACommit;
    // One line per transaction parameter: read, write, concurrency, consistency,
    // read_committed, rec_version, no_rec_version, wait, nowait, lock_timeout=<seconds>.
    // None: the server's default kind of transaction.
    TStringList Params;

    TIBDatabase* DefaultDatabase() const { return database_; }
    void SetDefaultDatabase(TIBDatabase* db);

    // The handle is cleared by the client library when a COMMIT or ROLLBACK
    // statement runs through it, so this also sees such statements.
    bool Active() const { return handle_ != 0; }
    void SetActive(bool v);
    void StartTransaction();
    void Commit();
    void CommitRetaining();
    void Rollback();
    // By DefaultAction; a failed commit is followed by a rollback; never raises.
    void EndSilently() noexcept;

    ombrix::db::TrHandle* Handle() { return &handle_; }

    // The parameter block for Params, empty for none; throws EIBClientError for
    // an unknown parameter or a bad value.
    static AnsiString BuildTPB(const TStringList& params);

private:
    friend class TIBDatabase;
    friend class TIBStatementBase;
    void CheckActive() const;
    void AddClient(TIBTransactionClient* c);
    void RemoveClient(TIBTransactionClient* c);

    TIBDatabase* database_ = nullptr;
    ombrix::db::TrHandle handle_ = 0;
    std::vector<TIBTransactionClient*> clients_;
};
