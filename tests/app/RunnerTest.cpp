/*
 * Runs small scripts, registered as resources by the tests themselves, through the form's
 * RunScript and checks what this leaves in the log, the table, the progress bar and the
 * transaction. ScopedScript puts a text under a number, the fixture sets up table t and a
 * connected form, and RunScript is then called with that number. A blank line ends a statement,
 * and a statement the server refuses is logged while the run goes on. Rows are read back by
 * database path, not through the form's own query.
 */
#include "AppTest.h"

#include "rtl/Resources.h"

namespace {

// Registers a script under a number of its own for the length of a test.
class ScopedScript {
public:
    ScopedScript(int id, std::string text) : id_(id), text_(std::move(text)) {
        // Registers the bytes of the member, not of the moved-from parameter. The member outlives
        // the destructor body, so the bytes stay valid until the number is unregistered.
        RegisterRcData(id_, reinterpret_cast<const unsigned char*>(text_.data()), text_.size());
    }
    ~ScopedScript() { UnregisterRcData(id_); }

private:
    int id_;
    std::string text_;
};

class RunnerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        path = testdb::createDatabase("runner");
        testdb::isql(path, "create table t (i int, s varchar(200));\ncommit;\n");
        Show();
        Connect(path);
    }
    std::string path;
};

TEST_F(RunnerTest, FailureEntriesNameTheLastLineAndTheRunGoesOn) {
    ScopedScript s(100,
                   "insert into t (i) values (1);\r\n"
                   "\r\n"
                   "select * from\r\n"
                   "  missing_table \r\n"
                   "where 1=1;\r\n"
                   "\r\n"
                   "\r\n"
                   "insert into t (i) values (2);\r\n"
                   " \r\n"
                   "insert into t (i) values ('x');\r\n"
                   "\r\n"
                   "insert into t (i) values (3)\r\n"
                   "\r\n"
                   "insert into t (i) values (99);\r\n");
    // ExpectLog below does not list this line, so the run has to clear the memo before it logs.
    form->Memo1.Lines().Add("cleared first");
    form->RunScript(100);
    ExpectLog({"line 5", "select * from", "  missing_table ", "where 1=1;",
               U("Ошибка! Dynamic SQL Error"), "SQL error code = -204", "Table unknown", "MISSING_TABLE",
               "At line 2, column 3",
               "line 10", "insert into t (i) values ('x');",
               U("Ошибка! conversion error from string \"x\""),
               U("Коррекция завершена.")});
    EXPECT_EQ(Rows(path, "select i from t order by i"), (std::vector<AnsiString>{"1", "2", "3"}))
        << "statements after a failure run, the last one without a blank line after it never does";
    // The script has 14 lines; the bar ends one short of that, at 13.
    EXPECT_EQ(form->ProgressBar1.Max(), 14);
    EXPECT_EQ(form->ProgressBar1.Position(), 13);
    EXPECT_TRUE(form->IBTransaction1.Active());
}

TEST_F(RunnerTest, LinesReachTheServerAsTheyStandEachFollowedByCrLf) {
    // The quoted text runs over a line end, with a space before the break and bytes above 0x7F
    // after it; trimming, rejoining with another line end or converting would change the value
    // read back.
    ScopedScript s(101,
                   "insert into t (i, s) values (1, '  a \r\n"
                   "  b: ' || '\xCF\xF0\xE8\xED\xFF\xF2\xFB\xE5 \xEC\xE5\xF0\xFB: ');\r\n"
                   "\r\n");
    form->RunScript(101);
    ExpectLog({U("Коррекция завершена.")});
    EXPECT_EQ(Scalar(path, "select s from t"), "  a \r\n  b: \xCF\xF0\xE8\xED\xFF\xF2\xFB\xE5 \xEC\xE5\xF0\xFB: ");
}

TEST_F(RunnerTest, CommitStatementStartsANewTransactionAndCommittedWorkStays) {
    // Row 1 is kept by the script's commit, row 2 is undone by its rollback, and row 3 is
    // committed by the end of the run.
    ScopedScript s(102,
                   "insert into t (i) values (1);\r\n"
                   "\r\n"
                   "commit;\r\n"
                   " \r\n"
                   "insert into t (i) values (2);\r\n"
                   "\r\n"
                   "rollback;\r\n"
                   "\r\n"
                   "insert into t (i) values (3);\r\n"
                   "\r\n");
    form->RunScript(102);
    ExpectLog({U("Коррекция завершена.")});
    EXPECT_EQ(Rows(path, "select i from t order by i"), (std::vector<AnsiString>{"1", "3"}));
    EXPECT_TRUE(form->IBTransaction1.Active());
}

TEST_F(RunnerTest, WorkPendingBeforeTheRunIsCommittedByIt) {
    ScopedScript empty(103, "");
    form->IBTransaction1.StartTransaction();
    form->IBQuery1.SetSQLText("insert into t (i) values (7)");
    form->IBQuery1.ExecSQL();
    // A leftover position, so that the run starts from a used bar; the empty script then sets Max
    // to 0.
    form->ProgressBar1.SetPosition(50);
    form->RunScript(103);
    ExpectLog({U("Коррекция завершена.")});
    EXPECT_EQ(form->ProgressBar1.Max(), 0);
    EXPECT_EQ(Scalar(path, "select i from t"), "7");
    EXPECT_TRUE(form->IBTransaction1.Active());
}

TEST_F(RunnerTest, MissingScriptClearsTheLogAndReachesTheCaller) {
    form->Memo1.Lines().Add("before");
    EXPECT_THROW(form->RunScript(4), EResNotFound);
    // The line added before is gone although loading failed, so clearing comes ahead of loading.
    EXPECT_TRUE(Log().empty());
}

TEST_F(RunnerTest, AColonInsideQuotesIsNoParameterOutsideItIsNull) {
    ScopedScript s(104,
                   "insert into t (i, s) values (1, 'a:b');\r\n"
                   "\r\n"
                   "insert into t (i, s) values (2, :p);\r\n"
                   "\r\n");
    form->RunScript(104);
    ExpectLog({U("Коррекция завершена.")});
    EXPECT_EQ(Rows(path, "select i, s from t order by i"), (std::vector<AnsiString>{"1|a:b", "2|<null>"}));
}

TEST_F(RunnerTest, ConnectionClosedBeforeAStatementIsOpenedAgain) {
    ScopedScript s(105, "insert into t (i) values (1);\r\n\r\n");
    form->IBDatabase1.Close();
    // Empties the log, so that the check after the throw sees just what the run wrote: neither a
    // failure entry nor the closing line.
    form->Memo1.Lines().Clear();
    // The run starts its transaction on the closed connection: that failure ends it.
    EXPECT_THROW(form->RunScript(105), EIBClientError);
    ExpectLog({});
}

}  // namespace
