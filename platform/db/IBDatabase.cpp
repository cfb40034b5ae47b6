/*
 * Keeps a Firebird attachment and its transactions in step through the client library's calls.
 * Open builds the attach parameters from Params, attaches and caps SQLDialect at the database's
 * own; Close tells the clients, ends the active transactions and then detaches. A database and its
 * transactions point at each other, so SetDefaultDatabase updates both ends and each destructor
 * clears what the other side holds. StartTransaction needs an open database, and a handle returns
 * to zero once its attachment or transaction has ended.
 */
#include "db/IBDatabase.h"

#include "rtl/Cp1251.h"
#include "internal/FbClient.h"
#include "internal/LibraryText.h"
#include "internal/Messages.h"
#include "internal/Status.h"

#include <algorithm>
#include <utility>

using namespace ombrix::db::detail;

namespace {

// One entry of the transaction's database list for isc_start_multiple.
struct TransactionBlock {
    // The library reads this block by its layout, so the order and types of the members must stay.
    isc_db_handle* db;
    long tpbLength;
    const char* tpb;
};

template <class T>
bool Contains(const std::vector<T*>& v, T* x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

template <class T>
void Add(std::vector<T*>& v, T* x) {
    // Adding twice leaves one entry, so a client is told once.
    if (!Contains(v, x)) v.push_back(x);
}

template <class T>
void Erase(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

// Loads the library now, so a missing one shows when the component is created and not at the first
// Open.
TIBDatabase::TIBDatabase() { Fb(); }

TIBDatabase::~TIBDatabase() {
    try {
        Close();
    } catch (...) {
    }
    // Whatever the detach said, the handle goes with the component.
    for (auto* c : std::exchange(clients_, {})) c->DatabaseFreed();
    // The pointer is cleared directly: SetDefaultDatabase would call back into RemoveTransaction
    // on this dying object.
    for (auto* t : std::exchange(transactions_, {})) t->database_ = nullptr;
    defaultTransaction_ = nullptr;
}

void TIBDatabase::SetDefaultTransaction(TIBTransaction* t) {
    // Links the transaction here first, which also takes it off another database's list and
    // default. Passing null clears only the default; the transaction stays linked.
    if (t) t->SetDefaultDatabase(this);
    defaultTransaction_ = t;
}

AnsiString TIBDatabase::BuildDPB(const TStringList& params) {
    AnsiString dpb(1, static_cast<char>(isc_dpb_version1));
    for (int i = 0; i < params.Count(); ++i) {
        const AnsiString& line = params[i];
        // Splits at the first '=', so a password may itself contain one; a line without '=' gives
        // an empty value.
        const size_t eq = line.find('=');
        const AnsiString name = eq == AnsiString::npos ? line : line.substr(0, eq);
        const AnsiString value = eq == AnsiString::npos ? AnsiString() : line.substr(eq + 1);
        char code;
        if (AnsiSameText(name, "user_name")) code = isc_dpb_user_name;
        else if (AnsiSameText(name, "password")) code = isc_dpb_password;
        else throw EIBClientError("Unknown connection parameter " + name);
        // The length goes into a single byte: "user_name=ann" becomes the tag, 3 and "ann".
        if (value.size() > 255)
            throw EIBClientError("The connection parameter " + name + " is longer than 255 bytes");
        dpb += code;
        dpb += static_cast<char>(value.size());
        dpb += value;
    }
    return dpb;
}

void TIBDatabase::Open() {
    if (Connected()) return;
    if (DatabaseName.empty()) throw EIBClientError(msg::DatabaseNameMissing);
    const AnsiString dpb = BuildDPB(Params);
    // The library reads the name in the locale's character set, not as typed.
    const auto name = ToLibraryText(DatabaseName);
    if (!name)
        throw EIBClientError("The database name holds a character that the locale's character set " +
                             LibraryCharset() + " cannot express");
    // The length is passed as a short, whose largest value is 32767.
    if (name->size() > 32767) throw EIBClientError("The database name is too long");
    Status status;
    Fb().isc_attach_database(status, static_cast<short>(name->size()), name->c_str(), &handle_,
                             static_cast<short>(dpb.size()), dpb.data());
    if (status.Failed()) {
        handle_ = 0;
        status.Raise();
    }
    try {
        const int dialect = ReadDatabaseDialect();
        // The dialect is only lowered: 3 on a dialect 1 database becomes 1, while 1 on a dialect 3
        // database stays 1.
        if (dialect < SQLDialect) SQLDialect = dialect;
    } catch (...) {
        // The attachment exists by now, so a failed dialect query must detach it before the error
        // goes on; the detach's own status is dropped to keep the first error.
        Status ignored;
        Fb().isc_detach_database(ignored, &handle_);
        handle_ = 0;
        throw;
    }
    if (AfterConnect) AfterConnect();
}

void TIBDatabase::Ping() {
    if (!Connected()) throw EIBClientError(msg::DatabaseClosed);
    // The dialect is dropped; what counts is whether the request succeeds.
    ReadDatabaseDialect();
}

int TIBDatabase::ReadDatabaseDialect() {
    const char items[] = {isc_info_db_sql_dialect, isc_info_end};
    char buf[64] = {};
    Status status;
    Fb().isc_database_info(status, &handle_, sizeof items, items, sizeof buf, buf);
    status.Check();
    // Each answer is an item byte, a two-byte length with the low byte first, and the value. The
    // bytes item, 1, 0, 3 give a length of 1 and dialect 3; another item of that length moves p on
    // by 4.
    for (size_t p = 0; p + 3 <= sizeof buf && buf[p] != isc_info_end;) {
        const char item = buf[p];
        const int len = static_cast<int>(Fb().isc_vax_integer(buf + p + 1, 2));
        if (item == isc_info_db_sql_dialect && len > 0)
            return static_cast<int>(Fb().isc_vax_integer(buf + p + 3, static_cast<short>(len)));
        if (item == isc_info_truncated) break;
        p += 3 + static_cast<size_t>(len);
    }
    // An answer without the dialect item counts as dialect 1.
    return 1;
}

void TIBDatabase::Close() {
    if (!Connected()) return;
    // A client that another one's closing has unlinked is passed over.
    for (auto* c : std::vector<TIBDatabaseClient*>(clients_))
        if (Contains(clients_, c)) c->DatabaseClosing();
    // The server refuses to detach while transactions are active, so they end first. EndSilently
    // leaves this list unchanged, so no copy is needed.
    for (auto* t : transactions_)
        if (t->Active()) t->EndSilently();
    Status status;
    Fb().isc_detach_database(status, &handle_);
    // A connection the server has dropped can't be detached cleanly; its
    // handle is of no further use, so it counts as closed.
    if (status.Failed() && !status.ConnectionLost()) status.Raise();
    handle_ = 0;
}

void TIBDatabase::AddTransaction(TIBTransaction* t) { Add(transactions_, t); }

void TIBDatabase::RemoveTransaction(TIBTransaction* t) {
    Erase(transactions_, t);
    // Otherwise the default would point at a transaction that is no longer linked and may be gone.
    if (defaultTransaction_ == t) defaultTransaction_ = nullptr;
}

void TIBDatabase::AddClient(TIBDatabaseClient* c) { Add(clients_, c); }
void TIBDatabase::RemoveClient(TIBDatabaseClient* c) { Erase(clients_, c); }

// --- TIBTransaction ---

TIBTransaction::~TIBTransaction() {
    // Ends the work while the database link still stands, then tells the clients, then unlinks.
    if (Active()) EndSilently();
    for (auto* c : std::exchange(clients_, {})) c->TransactionFreed();
    SetDefaultDatabase(nullptr);
}

void TIBTransaction::AddClient(TIBTransactionClient* c) { Add(clients_, c); }
void TIBTransaction::RemoveClient(TIBTransactionClient* c) { Erase(clients_, c); }

void TIBTransaction::SetDefaultDatabase(TIBDatabase* db) {
    if (database_ == db) return;
    if (database_) database_->RemoveTransaction(this);
    database_ = db;
    if (db) db->AddTransaction(this);
}

void TIBTransaction::SetActive(bool v) {
    if (v && !Active()) StartTransaction();
    else if (!v && Active()) Commit();
}

AnsiString TIBTransaction::BuildTPB(const TStringList& params) {
    static const struct {
        const char* name;
        char code;
    } flags[] = {{"read", isc_tpb_read},
                 {"write", isc_tpb_write},
                 {"concurrency", isc_tpb_concurrency},
                 {"consistency", isc_tpb_consistency},
                 {"read_committed", isc_tpb_read_committed},
                 {"rec_version", isc_tpb_rec_version},
                 {"no_rec_version", isc_tpb_no_rec_version},
                 {"wait", isc_tpb_wait},
                 {"nowait", isc_tpb_nowait}};
    // No parameters give an empty block, which StartTransaction passes as a null pointer to get
    // the library's default transaction.
    if (params.Count() == 0) return {};
    AnsiString tpb(1, static_cast<char>(isc_tpb_version3));
    for (int i = 0; i < params.Count(); ++i) {
        const AnsiString& line = params[i];
        const size_t eq = line.find('=');
        const AnsiString name = Trim(eq == AnsiString::npos ? line : line.substr(0, eq));
        if (AnsiSameText(name, "lock_timeout") && eq != AnsiString::npos) {
            const AnsiString value = Trim(line.substr(eq + 1));
            // Nine digits at most keep the value within the four bytes written below.
            if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != AnsiString::npos)
                throw EIBClientError("The transaction parameter lock_timeout takes a whole number of seconds");
            const unsigned long seconds = std::stoul(value);
            tpb += static_cast<char>(isc_tpb_lock_timeout);
            tpb += static_cast<char>(4);
            // Low byte first: 300 seconds become 44, 1, 0, 0.
            for (int b = 0; b < 4; ++b) tpb += static_cast<char>((seconds >> (8 * b)) & 0xFF);
            continue;
        }
        const auto* flag = std::find_if(std::begin(flags), std::end(flags),
                                        [&](const auto& f) { return AnsiSameText(name, f.name); });
        // A flag takes no value, so "wait=1" is refused like an unknown name.
        if (flag == std::end(flags) || eq != AnsiString::npos)
            throw EIBClientError("Unknown transaction parameter " + name);
        tpb += flag->code;
    }
    return tpb;
}

void TIBTransaction::StartTransaction() {
    if (!database_) throw EIBClientError(msg::DatabaseNotAssigned);
    if (!database_->Connected()) throw EIBClientError(msg::DatabaseClosed);
    if (Active()) throw EIBClientError("Transaction is active");
    const AnsiString tpb = BuildTPB(Params);
    TransactionBlock teb{database_->Handle(), static_cast<long>(tpb.size()), tpb.empty() ? nullptr : tpb.data()};
    Status status;
    Fb().isc_start_multiple(status, &handle_, 1, &teb);
    if (status.Failed()) {
        handle_ = 0;
        status.Raise();
    }
}

void TIBTransaction::CheckActive() const {
    if (!Active()) throw EIBClientError(msg::TransactionNotActive);
}

void TIBTransaction::Commit() {
    CheckActive();
    Status status;
    Fb().isc_commit_transaction(status, &handle_);
    // Checked before the handle is cleared, so that a transaction whose commit failed can still be
    // rolled back.
    status.Check();
    handle_ = 0;
}

void TIBTransaction::CommitRetaining() {
    CheckActive();
    Status status;
    Fb().isc_commit_retaining(status, &handle_);
    // The handle stays, since the library keeps the transaction open after this commit.
    status.Check();
}

void TIBTransaction::Rollback() {
    CheckActive();
    Status status;
    Fb().isc_rollback_transaction(status, &handle_);
    status.Check();
    handle_ = 0;
}

void TIBTransaction::EndSilently() noexcept {
    if (!Active()) return;
    Status status;
    // Both commit actions end in a full commit here, as nothing is to stay open. Any other action,
    // or a commit that fails, falls through to the rollback.
    if (DefaultAction == TACommit || DefaultAction == TACommitRetaining) {
        Fb().isc_commit_transaction(status, &handle_);
        if (!status.Failed()) {
            handle_ = 0;
            return;
        }
    }
    Fb().isc_rollback_transaction(status, &handle_);
    // A transaction that can't even be rolled back is lost with its connection.
    handle_ = 0;
}
