/*
 * Supplies database tests with a configured connection and a short way to read one value. Conn
 * only links and fills in its objects; opening is left to the caller. Scalar opens a Conn of its
 * own, so it sees committed work only.
 */
#pragma once

#include "IBDatabase.h"
#include "IBError.h"
#include "IBQuery.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <memory>

// A connection and its default transaction on a fresh database.
struct Conn {
    TIBDatabase db;
    TIBTransaction tr;
    explicit Conn(const std::string& path, const std::string& password = testdb::server().password) {
        db.SetDefaultTransaction(&tr);
        tr.SetDefaultDatabase(&db);
        db.DatabaseName = testdb::connString(path);
        db.Params.Add("user_name=" + testdb::server().user);
        db.Params.Add("password=" + password);
    }
    void Exec(const AnsiString& sql) {
        TIBQuery q;
        q.SetDatabase(&db);
        q.SetTransaction(&tr);
        q.SetSQLText(sql);
        q.ExecSQL();
    }
};

inline std::string Scalar(const std::string& path, const std::string& select) {
    Conn c(path);
    c.db.Open();
    TIBQuery q;
    q.SetDatabase(&c.db);
    q.SetTransaction(&c.tr);
    q.SetSQLText(select);
    q.Open();
    // One row is enough, as only its first column is returned; a select without rows gives "<no
    // row>".
    q.FetchMore(1);
    return q.RecordCount() ? q.AsString(0, 0) : "<no row>";
}
