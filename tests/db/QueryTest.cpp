/*
 * Runs TIBQuery and TIBSQL against a real database made anew for each test. The fixture creates
 * the tables through isql, opens a connection and links the query to it and to its transaction.
 * Tests then set a text, open or execute it, and read the cached rows by row and column, both from
 * 0. Statements share the one transaction, so later ones see uncommitted changes of earlier ones.
 */
#include "ErrorText.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "TestConnection.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using testdb::TestConnection;

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = testdb::createDatabase("query");
        testdb::isql(path,
                     "create table t (id int, name varchar(20), price numeric(9,2), d date, ts timestamp, memo blob sub_type text, "
                     "raw blob);\n"
                     "insert into t values (1, 'one', 12.5, '2024-02-29', '2024-02-29 13:45:07', 'first', null);\n"
                     "insert into t values (2, null, -0.05, null, null, null, null);\n"
                     "create table opt (VarName varchar(50) not null unique, Value_ blob sub_type text);\n"
                     "commit;\n");
        c = std::make_unique<TestConnection>(path);
        c->db.Open();
        q.SetDatabase(&c->db);
        q.SetTransaction(&c->tr);
    }
    // Members are destroyed in reverse order, so the query goes before the connection and
    // transaction it points to.
    std::string path;
    std::unique_ptr<TestConnection> c;
    TIBQuery q;
};

TEST_F(QueryTest, OpenFetchesLazilyAndShowsValuesAsText) {
    q.SetSQLText("select id, name, price, d, ts, memo, raw from t order by id");
    q.Open();
    EXPECT_TRUE(q.Active());
    // Opening alone fetches no row; RecordCount counts only what FetchMore has brought in so far.
    EXPECT_EQ(q.RecordCount(), 0);
    ASSERT_EQ(q.FieldCount(), 7);
    EXPECT_EQ(q.FieldName(1), "NAME");
    EXPECT_EQ(q.FetchMore(1), 1);
    EXPECT_FALSE(q.Eof());
    // Ten rows are asked for but one is left: the return value is the number really added, and
    // falling short sets Eof.
    EXPECT_EQ(q.FetchMore(10), 1);
    EXPECT_TRUE(q.Eof());
    // Display form: numeric(9,2) keeps both decimals, so 12.5 shows as 12.50, dates are day first,
    // and the NULL blob shows as empty text.
    const char* row0[] = {"1", "one", "12.50", "29.02.2024", "29.02.2024 13:45:07", "first", ""};
    for (int col = 0; col < 7; ++col) EXPECT_EQ(q.DisplayText(0, col), row0[col]) << col;
    EXPECT_EQ(q.DisplayText(1, 2), "-0.05");
    // NULL and empty text look the same in DisplayText; only IsNull tells them apart.
    EXPECT_TRUE(q.IsNull(1, 1));
    EXPECT_EQ(q.DisplayText(1, 1), "");
    q.Close();
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.RecordCount(), 0);
}

TEST_F(QueryTest, ConsoleRefusalsKeepTheServerOutOfIt) {
    struct Case {
        const char* sql;
        // True runs the text through Open, false through ExecSQL; the same text can be allowed in
        // one and refused in the other.
        bool open;
        const char* message;
    } cases[] = {
        {"", true, "Empty SQL Statement"},
        {"  \r\n \r\n", false, "Empty SQL Statement"},
        {"select * from t", false, "use Open for a Select Statement"},
        {"set transaction", false, "Not permitted"},
        {"set transaction", true, "Not permitted"},
        {"select * from t /* :x */", true, "XSQLDA index out of range"},
        {"select * from t where id = ?", true, "SQL Parse Error:\r\n\r\nParameter name expected"},
    };
    for (const auto& k : cases) {
        q.SetSQLText(k.sql);
        EXPECT_EQ(ErrorOf([&] { k.open ? q.Open() : q.ExecSQL(); }), k.message) << k.sql;
        EXPECT_FALSE(q.Active());
    }
}

// The parameter is never set and so goes as NULL; id = NULL is true for no row, hence an empty
// result and not an error.
TEST_F(QueryTest, ParametersAreNullAndNonSelectsUnderOpenHaveNoResult) {
    q.SetSQLText("select id from t where id = :id");
    q.Open();
    EXPECT_EQ(q.FetchMore(100), 0);
    EXPECT_TRUE(q.Eof());
    q.SetSQLText("update t set name = 'x' where id = 1");
    // Open does run the update, though it leaves the query inactive: the last select of this test
    // reads the new name.
    q.Open();
    EXPECT_FALSE(q.Active());
    q.SetSQLText("select id from t where id = 1 for update");
    q.Open();
    EXPECT_FALSE(q.Active());
    // A select with "for update" is accepted by ExecSQL, unlike a plain select.
    q.ExecSQL();
    q.SetSQLText("select name from t where id = 1");
    q.Open();
    q.FetchAll();
    EXPECT_EQ(q.AsString(0, 0), "x") << "uncommitted, in the same transaction";
}

TEST_F(QueryTest, StatementWritesTextIntoNewBlobsByteForByte) {
    // The cases are an empty value, one with an equals sign and a line break, one with a zero byte
    // inside (hence the explicit 6), and one of 100000 bytes, more than the 65535 a single blob
    // segment can hold.
    const AnsiString values[] = {"", "a=b\r\nc", AnsiString("\xCF\xF0\xE8 \x00z", 6), AnsiString(100000, 'q')};
    int n = 0;
    for (const auto& v : values) {
        TIBSQL s;
        s.SetDatabase(&c->db);
        s.SetTransaction(&c->tr);
        s.SetSQLText("insert into opt (VarName, Value_) values (:VarName, :Value_)");
        AnsiString name = "n";
        // The names n0 to n3 make "order by VarName" return the rows in the order of values.
        name += IntToStr(n++);
        // Parameter names ignore case: this sets :VarName.
        s.SetParam("varname", name);
        s.SetParam("Value_", v);
        s.ExecQuery();
    }
    c->tr.Commit();
    q.SetSQLText("select VarName, Value_, octet_length(Value_), Value_ is null from opt order by VarName");
    q.Open();
    q.FetchAll();
    ASSERT_EQ(q.RecordCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.AsString(i, 1), values[i]) << i;
        EXPECT_EQ(q.AsString(i, 3), "False") << "empty value is a zero-length blob, not NULL";
    }
}

TEST_F(QueryTest, OverlongTextParameterIsTheServersError) {
    TIBSQL s;
    s.SetDatabase(&c->db);
    s.SetTransaction(&c->tr);
    s.SetSQLText("delete from opt where VarName = :VarName");
    // One character more than varchar(50) holds; SetParam takes it, and the error comes on
    // execution.
    s.SetParam("VarName", AnsiString(51, 'n'));
    EXPECT_NE(ErrorOf([&] { s.ExecQuery(); }).find("truncation"), AnsiString::npos);
}

TEST_F(QueryTest, ClosingTheConnectionClosesTheQueryFirst) {
    int changes = 0;
    q.AddStateObserver([&] { ++changes; });
    q.SetSQLText("select id from t");
    q.Open();
    q.FetchMore(1);
    c->db.Close();
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(q.RecordCount(), 0);
    // One change for opening and one for closing; setting the text and fetching a row must add
    // none.
    EXPECT_EQ(changes, 2);
}

}  // namespace
