/*
 * Pairs a database with its default transaction, and reads query results as text through a fresh
 * connection per call, so a test can check what was committed rather than what its own transaction
 * sees.
 */
#include "TestConnection.h"

#include "db/IBQuery.h"

namespace testdb {

TestConnection::TestConnection(const std::string& path, const std::string& password) {
    // Each object is told of the other; opening the database is left to the caller.
    db.SetDefaultTransaction(&tr);
    tr.SetDefaultDatabase(&db);
    db.DatabaseName = connString(path);
    db.Params.Add("user_name=" + server().user);
    db.Params.Add("password=" + password);
}

void TestConnection::Exec(const AnsiString& sql) {
    TIBQuery q;
    q.SetDatabase(&db);
    q.SetTransaction(&tr);
    q.SetSQLText(sql);
    q.ExecSQL();
}

std::vector<AnsiString> Rows(const std::string& path, const AnsiString& select) {
    TestConnection c(path);
    c.db.Open();
    TIBQuery q;
    q.SetDatabase(&c.db);
    q.SetTransaction(&c.tr);
    q.SetSQLText(select);
    q.Open();
    // RecordCount bounds the loop below, so the whole result is fetched first.
    q.FetchAll();
    std::vector<AnsiString> rows;
    for (int r = 0; r < q.RecordCount(); ++r) {
        AnsiString line;
        for (int col = 0; col < q.FieldCount(); ++col) {
            // A row of 1 and NULL becomes "1|<null>".
            if (col) line += '|';
            line += q.IsNull(r, col) ? AnsiString("<null>") : q.AsString(r, col);
        }
        rows.push_back(line);
    }
    return rows;
}

AnsiString Scalar(const std::string& path, const AnsiString& select) {
    auto rows = Rows(path, select);
    return rows.empty() ? "<no row>" : rows[0];
}

}  // namespace testdb
