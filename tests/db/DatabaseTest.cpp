/*
 * Checks the database layer against a running server: opening and closing, error codes and texts,
 * the dialect, and the life of the default transaction. Each test creates its own database and
 * works on it through a TestConnection. Where stored rows matter, they are read back with Scalar
 * instead of the connection under test, so that only committed work counts.
 */
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

namespace {

using testdb::Scalar;
using testdb::TestConnection;

TEST(Database, OpensLowersDialectAndRunsAfterConnect) {
    const std::string d3 = testdb::createDatabase("dialect3");
    const std::string d1 = testdb::createDatabase("dialect1", {}, 1);
    TestConnection c(d1);
    int calls = 0;
    c.db.AfterConnect = [&] { ++calls; };
    c.db.Open();
    EXPECT_TRUE(c.db.Connected());
    EXPECT_EQ(c.db.SQLDialect, 1);
    EXPECT_EQ(calls, 1);
    c.db.Close();
    EXPECT_FALSE(c.db.Connected());
    c.db.DatabaseName = testdb::connString(d3);
    c.db.Open();
    // Opening d1 lowered the setting from 3 to 1, and opening d3 leaves it there. The fresh object
    // below still has 3 with the same database, so the lowered value belongs to the connection
    // object.
    EXPECT_EQ(c.db.SQLDialect, 1) << "never raised again";
    TestConnection fresh(d3);
    fresh.db.Open();
    EXPECT_EQ(fresh.db.SQLDialect, 3);
}

TEST(Database, FailuresCarryCodesAndLeaveItClosed) {
    const std::string path = testdb::createDatabase("fail");
    // The empty name is the one case with both codes 0: its error carries a text but no code.
    struct Case {
        std::string name, password;
        long errorCode, sqlCode;
        const char* text;
    } cases[] = {
        {testdb::connString(path), "wrong", 335544472, -902, "Your user name and password are not defined"},
        {"127.0.0.1/" + std::to_string(testdb::server().port) + ":/nonexistent/x.fdb", testdb::server().password,
         335544344, -902, "I/O error"},
        {"127.0.0.1/1:/x.fdb", testdb::server().password, 335544721, -902, "Unable to complete network request"},
        {"", testdb::server().password, 0, 0, "Database name is missing"},
    };
    for (const auto& k : cases) {
        TestConnection c(path, k.password);
        c.db.DatabaseName = k.name;
        int calls = 0;
        c.db.AfterConnect = [&] { ++calls; };
        try {
            c.db.Open();
            // Reached only when Open did not throw. Unlike FAIL, it does not leave the test, so
            // the remaining cases still run.
            ADD_FAILURE() << k.name;
        } catch (const EIBError& e) {
            EXPECT_EQ(e.IBErrorCode(), k.errorCode) << k.name;
            EXPECT_EQ(e.SQLCode(), k.sqlCode) << k.name;
            EXPECT_NE(e.Message().find(k.text), AnsiString::npos) << e.Message();
            EXPECT_NE(e.Message().back(), '.');
            EXPECT_EQ(e.Message().find("wrong"), AnsiString::npos);
        }
        EXPECT_FALSE(c.db.Connected());
        EXPECT_EQ(calls, 0);
    }
}

TEST(Database, ServerMessageLinesJoinedByCrLf) {
    const std::string path = testdb::createDatabase("msg");
    TestConnection c(path);
    c.db.Open();
    try {
        c.Exec("select VarName from Options");
        FAIL();
    } catch (const EIBInterBaseError& e) {
        EXPECT_EQ(e.IBErrorCode(), 335544569);
        EXPECT_EQ(e.SQLCode(), -204);
        // The unquoted name is folded to capitals by the server. Column 21 is where it starts:
        // "select VarName from " takes up the first 20.
        EXPECT_EQ(e.Message(), "Dynamic SQL Error\r\nSQL error code = -204\r\nTable unknown\r\nOPTIONS\r\nAt line 1, column 21");
    }
}

TEST(Transaction, CommitStatementClearsTheHandleAndWorkSurvives) {
    const std::string path = testdb::createDatabase("commit", {});
    testdb::isql(path, "create table t (i int);\n");
    TestConnection c(path);
    c.db.Open();
    c.tr.StartTransaction();
    c.Exec("insert into t values (1)");
    // The commit is sent as ordinary SQL and not through `tr`, which must still notice that its
    // transaction has ended; the next StartTransaction depends on that.
    c.Exec("commit;");
    EXPECT_FALSE(c.tr.Active());
    c.tr.StartTransaction();
    c.Exec("insert into t values (2)");
    c.Exec("rollback");
    EXPECT_FALSE(c.tr.Active());
    // Row 1 was committed and row 2 rolled back, so one row is left.
    EXPECT_EQ(Scalar(path, "select count(*) from t"), "1");
}

TEST(Transaction, ClosingCommitsPendingWorkAndStartNeedsAnOpenDatabase) {
    const std::string path = testdb::createDatabase("close");
    testdb::isql(path, "create table t (i int);\n");
    TestConnection c(path);
    try {
        c.tr.StartTransaction();
        FAIL();
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Message(), "Cannot perform operation -- DB is not open");
    }
    c.db.Open();
    c.tr.SetActive(true);
    c.Exec("insert into t values (7)");
    // The insert is still pending here; closing has to commit it and end the transaction.
    c.db.Close();
    EXPECT_FALSE(c.tr.Active());
    EXPECT_EQ(Scalar(path, "select sum(i) from t"), "7");
}

TEST(Transaction, QueryReopensAClosedConnectionAndStartsATransaction) {
    const std::string path = testdb::createDatabase("reopen");
    testdb::isql(path, "create table t (i int);\n");
    TestConnection c(path);
    int connects = 0;
    c.db.AfterConnect = [&] { ++connects; };
    // Neither Open nor StartTransaction has been called: running the query does both, and
    // AfterConnect fires once.
    c.Exec("insert into t values (3)");
    EXPECT_TRUE(c.db.Connected());
    EXPECT_TRUE(c.tr.Active());
    EXPECT_EQ(connects, 1);
    // Commits the work but keeps the transaction active, so Scalar can see the row while Active()
    // stays true.
    c.tr.CommitRetaining();
    EXPECT_TRUE(c.tr.Active());
    EXPECT_EQ(Scalar(path, "select sum(i) from t"), "3");
}

}  // namespace
