// Connection and transaction over the Firebird client library.
#pragma once

#include "AnsiString.h"
#include "StringList.h"

#include <ibase.h>

#include <functional>
#include <vector>

class TIBTransaction;

// What a connection closes before it ends its transactions (open queries).
class TIBDatabaseClient {
public:
    virtual void DatabaseClosing() = 0;

protected:
    ~TIBDatabaseClient() = default;
};

class TIBDatabase {
public:
    TIBDatabase();  // loads the client library on first use
    ~TIBDatabase();  // closes, reporting nothing
    TIBDatabase(const TIBDatabase&) = delete;
    TIBDatabase& operator=(const TIBDatabase&) = delete;

    AnsiString DatabaseName;
    TStringList Params;  // name=value lines: user_name, password
    bool LoginPrompt = false;  // no login dialog is ever shown
    int SQLDialect = 3;  // lowered on attach to the database's own, never raised
    std::function<void()> AfterConnect;

    TIBTransaction* DefaultTransaction() const { return defaultTransaction_; }
    void SetDefaultTransaction(TIBTransaction* t);

    bool Connected() const { return handle_ != 0; }
    void SetConnected(bool v) { v ? Open() : Close(); }
    void Open();
    // Closes queries, ends active transactions by their default action, detaches.
    void Close();

    // Asks the server for a detail of the connection: raises the failure when
    // the server can no longer be reached.
    void Ping();

    isc_db_handle* Handle() { return &handle_; }

    // The parameter block for Params; throws EIBClientError for a value over 255 bytes.
    static AnsiString BuildDPB(const TStringList& params);

    void AddTransaction(TIBTransaction* t);
    void RemoveTransaction(TIBTransaction* t);
    void AddClient(TIBDatabaseClient* c);
    void RemoveClient(TIBDatabaseClient* c);

private:
    int ReadDatabaseDialect();

    isc_db_handle handle_ = 0;
    TIBTransaction* defaultTransaction_ = nullptr;
    std::vector<TIBTransaction*> transactions_;
    std::vector<TIBDatabaseClient*> clients_;
};

enum TTransactionAction { TARollback, TACommit, TARollbackRetaining, TACommitRetaining };

class TIBTransaction {
public:
    TIBTransaction() = default;
    ~TIBTransaction();  // ends an active transaction by its default action, silently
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

    isc_tr_handle* Handle() { return &handle_; }

    // The parameter block for Params, empty for none; throws EIBClientError for
    // an unknown parameter or a bad value.
    static AnsiString BuildTPB(const TStringList& params);

private:
    void CheckActive() const;

    TIBDatabase* database_ = nullptr;
    isc_tr_handle handle_ = 0;
};
