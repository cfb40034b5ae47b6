// The SQL console of developer mode: real window, real widgets, real server.
#include "AppTest.h"
#include "CaseName.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <chrono>
#include <csignal>
#include <thread>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

namespace {

// Rows 1..200 of t; row 1 holds Cyrillic text.
const char* const kTableT =
    "create table t (i int, s varchar(40));\n"
    "commit;\n"
    "set term ^ ;\n"
    "execute block as declare n int = 1; begin\n"
    "  while (n <= 200) do begin insert into t values (:n, 'row ' || :n); n = n + 1; end\n"
    "end^\n"
    "set term ; ^\n"
    "commit;\n";

// Gives each test a new database with the 200 rows of t and a connected window in developer mode.
// Open and Execute put text into Memo2 and click a button, returning the boxes that appeared.
// Other and WindowStatements look from a second connection, so a test can tell what the window
// sees in its own transaction from what has been committed.
class ConsoleTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        path = testdb::createDatabase("console");
        // Only the update holds Cyrillic, so only it goes through W; the script before it is plain
        // ASCII and can be joined as it is.
        testdb::isql(path, kTableT + W("update t set s = 'Привет, мир' where i = 1;\ncommit;\n"));
        Show({"-dev"});
        Connect(path);
        // Emptied after connecting, so that a test which finds a line in the log knows the console
        // put it there.
        form->Memo1.Lines().Clear();
    }

    QTableView* Grid() const { return form->DBGrid1.widget(); }
    // Counts the rows the model holds, which are those fetched so far and not the size of the
    // whole result.
    int GridRows() const { return Grid()->model()->rowCount(); }
    int GridCols() const { return Grid()->model()->columnCount(); }
    std::string Cell(int r, int c) const {
        return Grid()->model()->index(r, c).data().toString().toStdString();
    }
    std::vector<std::string> Titles() const {
        std::vector<std::string> t;
        for (int c = 0; c < GridCols(); ++c)
            t.push_back(Grid()->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        return t;
    }

    // Types the text into Memo2 (UTF-8 source text, as the user sees it).
    void Text(const char* utf8) { form->Memo2.widget()->setPlainText(QString::fromUtf8(utf8)); }
    // A real mouse click on the button; returns the boxes it showed, each answered.
    std::vector<BoxSeen> Click(TButton& b, std::vector<QString> answers = {}) {
        // The answerer must be in place before the click: a modal box holds up mouseClick until
        // something answers it. Events are processed afterwards so that work the click has queued
        // is done before the boxes are returned.
        ModalAnswerer boxes(std::move(answers));
        QTest::mouseClick(b.widget(), Qt::LeftButton);
        QApplication::processEvents();
        return boxes.Seen();
    }
    // A statement that succeeds under Button4 shows no box, so callers take an empty vector as
    // success.
    std::vector<BoxSeen> Open(const char* utf8) {
        Text(utf8);
        return Click(form->Button4);
    }
    // Success under Button5 shows one "ok" box, which ExpectOk checks; an empty vector here means
    // that the click did nothing.
    std::vector<BoxSeen> Execute(const char* utf8) {
        Text(utf8);
        return Click(form->Button5);
    }
    void ExpectOk(const std::vector<BoxSeen>& boxes) {
        // A fatal check, because boxes[0] below needs an element.
        ASSERT_EQ(boxes.size(), 1u);
        const BoxSeen& b = boxes[0];
        EXPECT_EQ(b.text, "ok");
        EXPECT_EQ(b.title, "Tarvel");
        EXPECT_EQ(b.icon, QMessageBox::NoIcon);
        EXPECT_EQ(b.buttons, QStringList{"OK"});
        EXPECT_EQ(b.defaultButton, "OK");
        EXPECT_EQ(b.escapeButton, "OK");
        // The box may sit up to 2 pixels off the centre on either axis, which leaves room for
        // rounding when sizes are halved.
        EXPECT_LE(std::abs(b.centreOffset.x()), 2);
        EXPECT_LE(std::abs(b.centreOffset.y()), 2);
    }
    void ExpectError(const std::vector<BoxSeen>& boxes, const std::string& text) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.toStdString(), text);
        EXPECT_EQ(boxes[0].title, "Tarvel");
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].buttons, QStringList{"OK"});
    }
    // Zero columns is the telling check: a query that is open but matches nothing also has zero
    // rows, yet keeps its columns and stays active.
    void ExpectGridEmpty() {
        EXPECT_EQ(GridCols(), 0);
        EXPECT_EQ(GridRows(), 0);
        EXPECT_FALSE(form->IBQuery1.Active());
    }
    // Reads over a new connection, so a change the window has made but not committed does not show
    // here.
    AnsiString Other(const AnsiString& select) { return Scalar(path, select); }
    // The statement texts that the window's connection holds on the server.
    std::vector<AnsiString> WindowStatements() {
        // The monitoring tables list statements of other attachments too. Leaving out the current
        // connection and those without a remote protocol leaves the window's, as long as nothing
        // else is connected to this database. The text comes back as the server received it, line
        // breaks included.
        return Rows(path,
                    "select s.mon$sql_text from mon$statements s join mon$attachments a "
                    "on a.mon$attachment_id = s.mon$attachment_id where a.mon$attachment_id <> current_connection "
                    "and a.mon$remote_protocol is not null and s.mon$sql_text is not null");
    }

    // The database that Other and WindowStatements read; a derived fixture that connects elsewhere
    // must set it as well.
    std::string path;
};

// --- Failures: the box, no "ok", nothing logged, no result, work still pending ---

enum class Button { Open, Execute };

// Shared by two Failure cases and by the test of an error in a later fetch. The literals join into
// two lines with one LF between them.
const char* const kDivideByZero =
    "arithmetic exception, numeric overflow, or string truncation\nInteger divide by zero.  The code attempted "
    "to divide an integer value by an integer divisor of zero.";

// One case: sql is run through the given button, and box is the exact text that must come back.
struct Failure {
    const char* name;
    Button button;
    const char* sql;
    const char* box;  // the error box's text (line breaks as LF)
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class ConsoleFailures : public ConsoleTest, public ::testing::WithParamInterface<Failure> {};

// Sets up two things that a failure could disturb, an uncommitted insert and an open result. The
// failing statement must close the result but leave the transaction, and the insert in it, alone.
TEST_P(ConsoleFailures, ErrorBoxAndTheTransactionKeepsItsWork) {
    const Failure& f = GetParam();
    ExpectOk(Execute("insert into t values (1000, 'pending')"));
    ASSERT_TRUE(form->IBTransaction1.Active());
    ASSERT_TRUE(Open("select i from t").empty());
    ASSERT_GT(GridRows(), 0);

    const auto boxes = f.button == Button::Open ? Open(f.sql) : Execute(f.sql);
    ExpectError(boxes, f.box);
    ExpectGridEmpty();
    EXPECT_TRUE(Log().empty());
    // The expected text takes the same way through a TStringList as the query's own, so line
    // breaks and the final break agree: "a\nb" is held as "a\r\nb\r\n" and would not equal f.sql
    // itself.
    TStringList lines;
    lines.SetText(f.sql);
    EXPECT_EQ(form->IBQuery1.SQL().Text(), lines.Text());
    // The memo must still hold the user's text unchanged, so that it can be corrected and run
    // again.
    EXPECT_EQ(form->Memo2.widget()->toPlainText().toStdString(), f.sql);
    // Neither committed nor rolled back: the insert is pending until the disconnect.
    EXPECT_TRUE(form->IBTransaction1.Active());
    EXPECT_EQ(Other("select count(*) from t where i = 1000"), "0");
    // The window is connected, so Conn disconnects it, and that commits: the other connection's
    // count goes from 0 to 1. A rollback hidden in the failure would leave it at 0.
    form->Conn.Execute();
    EXPECT_EQ(Other("select count(*) from t where i = 1000"), "1");
}

// The cases go from blank text and a statement under the wrong button, through text the parser
// refuses, to errors from the server. In the last one "order by i" makes the result fixed: rows 1
// to 4 divide 10 by 4, 3, 2 and 1, and row 5 divides by zero. Four good rows do not save the
// opening, because the failing one belongs to the first screen.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleFailures,
    ::testing::Values(
        Failure{"empty_open", Button::Open, "", "Empty SQL Statement."},
        Failure{"empty_execute", Button::Execute, "", "Empty SQL Statement."},
        Failure{"blanks_open", Button::Open, "  \n\t\n   \n", "Empty SQL Statement."},
        Failure{"blanks_execute", Button::Execute, "  \n\t\n   ", "Empty SQL Statement."},
        Failure{"select_under_execute", Button::Execute, "select * from t", "use Open for a Select Statement."},
        Failure{"colon_without_name", Button::Open, "select * from t where i = :", "SQL Parse Error:\n\nParameter name expected."},
        Failure{"question_mark", Button::Execute, "delete from t where i = ?", "SQL Parse Error:\n\nParameter name expected."},
        Failure{"unclosed_quote", Button::Open, "select 'abc from t", "SQL Parse Error:\n\nEOF in string detected."},
        Failure{"unclosed_comment", Button::Execute, "delete from t /* where i = 1", "SQL Parse Error:\n\nEOF in comment detected."},
        Failure{"parameter_in_comment", Button::Open, "select i from t /* where i = :i */", "XSQLDA index out of range."},
        Failure{"start_transaction", Button::Execute, "set transaction", "Not permitted."},
        Failure{"server_error_lines", Button::Open, "select * from nosuch",
                "Dynamic SQL Error\nSQL error code = -204\nTable unknown\nNOSUCH\nAt line 1, column 15."},
        Failure{"server_error_under_execute", Button::Execute, "insert into t values ('x', 1)",
                "conversion error from string \"x\""},
        // The first rows' fetch belongs to the opening.
        Failure{"first_row_fails", Button::Open, "select 1/0 from rdb$database", kDivideByZero},
        Failure{"a_row_of_the_first_screen_fails", Button::Open, "select 10 / (5 - i) from t order by i", kDivideByZero}),
    CaseName());

TEST_F(ConsoleTest, NotConnectedNothingStartsAndNothingReconnects) {
    ASSERT_TRUE(Open("select i from t").empty());
    // The setup left the window connected, so this call disconnects it. Neither button may then
    // start a transaction or connect again by itself.
    form->Conn.Execute();
    ASSERT_FALSE(form->IBDatabase1.Connected());
    for (TButton* b : {&form->Button4, &form->Button5}) {
        Text("select i from t");
        ExpectError(Click(*b), "Cannot perform operation -- DB is not open.");
        ExpectGridEmpty();
        EXPECT_FALSE(form->IBTransaction1.Active());
        EXPECT_FALSE(form->IBDatabase1.Connected());
    }
    EXPECT_TRUE(Log().empty());
}

TEST_F(ConsoleTest, TextThatWindows1251CannotHoldGoesNowhere) {
    for (TButton* b : {&form->Button4, &form->Button5}) {
        // Each pass opens a good query first, so there is a grid to empty and a statement on the
        // server to release. Without it the checks below would pass even if the click did nothing
        // to the old result.
        ASSERT_TRUE(Open("select i from t").empty());
        ASSERT_GT(GridRows(), 0);
        // The Cyrillic letters have Windows-1251 bytes and the last character has none, so one
        // such character is enough to refuse the whole text.
        Text("select 'Привет 中' from t");
        ExpectError(Click(*b), "The field «SQL» holds a character that Windows-1251 cannot represent.");
        ExpectGridEmpty();
        // An empty list shows both that the refused text was not sent and that the earlier select
        // is no longer held.
        EXPECT_TRUE(WindowStatements().empty());
    }
}

// --- Statements that are not plain queries ---

TEST_F(ConsoleTest, UpdateUnderOpenChangesRowsShowsNothing) {
    // Open accepts a statement without a result: no box and no columns. The row has two values
    // until a commit, "row 2" for the other connection and "changed" for a select in the window's
    // own transaction.
    EXPECT_TRUE(Open("update t set s = 'changed' where i = 2").empty());
    ExpectGridEmpty();
    EXPECT_EQ(Other("select s from t where i = 2"), "row 2") << "not committed";
    ASSERT_TRUE(Open("select s from t where i = 2").empty());
    EXPECT_EQ(Cell(0, 0), "changed");
}

TEST_F(ConsoleTest, UpdateUnderExecuteThenDisconnectCommits) {
    ExpectOk(Execute("update t set s = 'done' where i = 3"));
    // The old value proves that the "ok" box does not mean a commit; the disconnect below is what
    // makes "done" visible to others.
    EXPECT_EQ(Other("select s from t where i = 3"), "row 3");
    EXPECT_TRUE(Click(form->Button1).empty());
    EXPECT_FALSE(form->IBDatabase1.Connected());
    EXPECT_EQ(Other("select s from t where i = 3"), "done");
}

TEST_F(ConsoleTest, DisconnectEmptiesTheGridAndCommits) {
    ExpectOk(Execute("delete from t where i = 4"));
    // Opened after the delete so that the disconnect has both a filled grid to empty and pending
    // work to commit.
    ASSERT_TRUE(Open("select i, s from t order by i").empty());
    ASSERT_GT(GridRows(), 0);
    EXPECT_TRUE(Click(form->Button1).empty());
    ExpectGridEmpty();
    EXPECT_EQ(Other("select count(*) from t where i = 4"), "0");
}

// The count is kept as text because it is compared with a query's value and with a grid cell, both
// of which are strings.
struct TransactionEnd {
    const char* statement;
    const char* countAfter;
};

void PrintTo(const TransactionEnd& t, std::ostream* os) { *os << t.statement; }

class ConsoleTransactionEnds : public ConsoleTest, public ::testing::WithParamInterface<TransactionEnd> {};

// A commit or rollback typed as a statement ends the transaction behind the component, which must
// notice and report itself inactive. The count is checked twice, from outside and then in the
// window, where Open has to start a new transaction to read it.
TEST_P(ConsoleTransactionEnds, EndsTheWindowsTransactionAndTheNextClickStartsOne) {
    ExpectOk(Execute("insert into t values (500, 'x')"));
    ExpectOk(Execute(GetParam().statement));
    EXPECT_FALSE(form->IBTransaction1.Active());
    EXPECT_EQ(Other("select count(*) from t where i = 500"), GetParam().countAfter);
    ASSERT_TRUE(Open("select count(*) from t where i = 500").empty());
    EXPECT_TRUE(form->IBTransaction1.Active());
    EXPECT_EQ(Cell(0, 0), GetParam().countAfter);
}

// Both statements come with and without the optional WORK and in different letter case, so
// recognising them must not depend on the exact spelling.
INSTANTIATE_TEST_SUITE_P(Table, ConsoleTransactionEnds,
                         ::testing::Values(TransactionEnd{"commit", "1"}, TransactionEnd{"rollback", "0"},
                                           TransactionEnd{"COMMIT WORK", "1"}, TransactionEnd{"Rollback Work", "0"}));

TEST_F(ConsoleTest, SelectForUpdateRunsUnderBothWithoutAGrid) {
    // Execute refuses a plain select with "use Open for a Select Statement.", but "for update"
    // makes this a different kind of statement: both buttons run it, and neither shows rows.
    EXPECT_TRUE(Open("select * from t where i = 1 for update").empty());
    ExpectGridEmpty();
    ExpectOk(Execute("select * from t where i = 1 for update"));
    ExpectGridEmpty();
}

TEST_F(ConsoleTest, ParameterIsNullSoNoRowMatches) {
    // The parameter gets no value and is sent as NULL. Comparing i with NULL is true for no row,
    // so the query opens with its two titles and nothing below them, unlike the closed state that
    // ExpectGridEmpty expects.
    EXPECT_TRUE(Open("select i, s from t where i = :i").empty());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"I", "S"}));
    EXPECT_EQ(GridRows(), 0);
    EXPECT_TRUE(form->IBQuery1.Active());
    // In an insert the parameter stores NULL.
    ExpectOk(Execute("insert into t (i, s) values (777, :s)"));
    ASSERT_TRUE(Open("select s from t where i = 777 and s is null").empty());
    EXPECT_EQ(GridRows(), 1);
}

TEST_F(ConsoleTest, FinalLineBreakMakesNoDifferenceToTheServer) {
    // The second text ends in a line break and the first does not. Both are stored as lines that
    // each end in CR LF, so the server must receive the same string.
    for (const char* text : {"select i\nfrom t where i = 5", "select i\nfrom t where i = 5\n"}) {
        ASSERT_TRUE(Open(text).empty());
        EXPECT_EQ(Cell(0, 0), "5");
        // Comparing with a list of one also shows that opening again replaces the earlier
        // statement instead of leaving it on the server.
        EXPECT_EQ(WindowStatements(), std::vector<AnsiString>{"select i\r\nfrom t where i = 5\r\n"}) << text;
    }
}

TEST_F(ConsoleTest, OpenTwiceStartsAgainAtTheFirstRow) {
    ASSERT_TRUE(Open("select i from t order by i").empty());
    Grid()->setFocus();
    // Forty steps from row 0 end at row 40, below the first screen, so the grid has to scroll and
    // fetch more on the way.
    for (int k = 0; k < 40; ++k) QTest::keyClick(Grid(), Qt::Key_Down);
    ASSERT_EQ(Grid()->currentIndex().row(), 40);
    ASSERT_GT(Grid()->verticalScrollBar()->value(), 0);
    const int fetched = form->IBQuery1.RecordCount();
    EXPECT_TRUE(Click(form->Button4).empty());
    QApplication::processEvents();
    EXPECT_EQ(Grid()->currentIndex().row(), 0);
    EXPECT_EQ(Grid()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(Cell(0, 0), "1");
    // Fewer rows than before the click means that the query was run again and fetched only its
    // first screen; rows kept from the first run would leave the count unchanged.
    EXPECT_LT(form->IBQuery1.RecordCount(), fetched);
}

// --- What the grid shows ---

TEST_F(ConsoleTest, GridShowsTitlesAndValuesAsAUserReadsThem) {
    // One row with a value for each kind of display. The numeric keeps its scale, so -12.5 shows
    // as -12.50; NULL shows as an empty cell; the CR LF inside MEMO shows as one blank. F and DP
    // must both read 0.1, although the float widened to a double would print as 0.10000000149.
    ASSERT_TRUE(Open("select i as N, cast(-12.5 as numeric(10,2)) as AMOUNT, cast(0.25 as double precision) as RATIO,\n"
                     "  cast('2024-03-05' as date) as D, cast('2024-03-05 13:04:05' as timestamp) as TS,\n"
                     "  cast(null as int) as NOTHING, s as TXT, cast(s || ascii_char(13) || ascii_char(10) || 'x' as\n"
                     "  blob sub_type text) as MEMO, \"S\", cast(0.1 as float) as F, cast(0.1 as double precision) as DP,\n"
                     "  cast(-1.5e-7 as float) as SMALL, cast(1e300 as double precision) as HUGE from t where i = 1")
                    .empty());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"N", "AMOUNT", "RATIO", "D", "TS", "NOTHING", "TXT", "MEMO", "S", "F", "DP",
                                                  "SMALL", "HUGE"}));
    ASSERT_EQ(GridRows(), 1);
    // Floating-point values in their shortest exact form.
    const std::vector<std::string> expected = {"1",   "-12.50", "0.25",     "05.03.2024", "05.03.2024 13:04:05", "",
                                               "Привет, мир", "Привет, мир x", "Привет, мир", "0.1", "0.1", "-1.5e-07", "1e+300"};
    // The loop runs over the grid's columns, so expected must have a value for each of the 13
    // titles checked above.
    for (int c = 0; c < GridCols(); ++c) EXPECT_EQ(Cell(0, c), expected[static_cast<size_t>(c)]) << "column " << c;
    // Numbers to the right, text to the left; read-only.
    const QModelIndex n = Grid()->model()->index(0, 0), txt = Grid()->model()->index(0, 6);
    // Column 0 is the integer N and column 6 is the text TXT; they stand for the two alignments.
    EXPECT_TRUE(n.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    EXPECT_TRUE(txt.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft);
    EXPECT_FALSE(n.flags() & Qt::ItemIsEditable);
    // The whole text blob is there, not only what the cell shows.
    EXPECT_EQ(AnsiToUtf8(form->IBQuery1.AsString(0, 7)), "Привет, мир\r\nx");
    // The column titles are on the screen, in the window's font.
    EXPECT_FALSE(Grid()->horizontalHeader()->isHidden());
    EXPECT_EQ(Grid()->horizontalHeader()->font().family(), form->font().family());
}

// --- Text blobs: read for the cells drawn, only their beginning ---

TEST_F(ConsoleTest, TextBlobsAreReadWhereDrawnByTheirBeginningUntilTheTransactionEnds) {
    // Each memo is "memo ", the row number and 3000 times x, longer than a cell shows. The raw
    // blob has four bytes, among them a zero and a CR LF, which would reveal a read that stops
    // early or converts line breaks.
    testdb::isql(path,
                 "create table m (i int, memo blob sub_type text, raw blob sub_type 0);\n"
                 "commit;\n"
                 "set term ^ ;\n"
                 "execute block as declare n int = 1; begin\n"
                 "  while (n <= 200) do begin insert into m values (:n, 'memo ' || :n || rpad('', 3000, 'x'), x'00FF0D0A');\n"
                 "  n = n + 1; end\n"
                 "end^\n"
                 "set term ; ^\n"
                 "commit;\n");
    ASSERT_TRUE(Open("select i, memo, raw from m order by i").empty());
    const QString first = Grid()->model()->index(0, 1).data().toString();
    // The cell holds 1000 characters of the blob and one ellipsis, U+2026.
    EXPECT_EQ(first.size(), 1001);
    EXPECT_TRUE(first.startsWith("memo 1xxx"));
    EXPECT_EQ(first.back(), QChar(0x2026)) << "the cut shows";
    EXPECT_EQ(Cell(0, 2), "(BLOB)");
    // Read as text, a blob is whole, whatever its sub_type.
    EXPECT_EQ(form->IBQuery1.AsString(0, 1).size(), 3006u);
    // The length 4 must be given: taken as a plain C string, the literal would end at its first
    // byte, which is zero.
    EXPECT_EQ(form->IBQuery1.AsString(0, 2), AnsiString("\0\xFF\r\n", 4));

    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    // The jump to the end fetches 200 rows, but blobs are read only for cells that are drawn. Had
    // half of the rows been read, at 1001 bytes each, the cache would reach the bound checked
    // below.
    ASSERT_EQ(form->IBQuery1.RecordCount(), 200);
    EXPECT_TRUE(Cell(199, 1).starts_with("memo 200x"));
    // Only the cells on the screen at the top and at the bottom were read.
    EXPECT_LT(form->IBQuery1.CacheBytes(), 100u * 1001);

    // A script's "commit;" ends the window's transaction under the open grid.
    TIBQuery commit;
    // A second query on the window's own database and transaction sends the commit, so the
    // transaction ends while the grid's query stays open with its rows.
    commit.SetDatabase(&form->IBDatabase1);
    commit.SetTransaction(&form->IBTransaction1);
    commit.SetSQLText("commit");
    commit.ExecSQL();
    ASSERT_FALSE(form->IBTransaction1.Active());
    // Row 100 lies between the two screens that were drawn, so its text was not read in time and a
    // placeholder stands in. Row 199 was drawn before the commit and is served from the cache.
    EXPECT_EQ(Cell(100, 1), "(MEMO)");
    EXPECT_TRUE(Cell(199, 1).starts_with("memo 200x")) << "read before";
    EXPECT_EQ(Cell(100, 2), "(BLOB)");
}

TEST_F(ConsoleTest, RowsTakeWhatTheirValuesHoldNotTheDeclaredWidth) {
    // The cast changes the declared width and not the values, of which the longest has 11
    // characters. The bound of 32 * 1024 bytes below leaves about 163 bytes for each of the 200
    // rows.
    ASSERT_TRUE(Open("select i, cast(s as varchar(8000)) as s from t order by i").empty());
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(form->IBQuery1.RecordCount(), 200);
    EXPECT_EQ(Cell(199, 1), "row 200");
    // One block of 1000 rows for 200 short values; at their declared width they took 1.6 MB.
    EXPECT_LT(form->IBQuery1.CacheBytes(), 32u * 1024);
}

// --- Running out of memory while fetching ---

// The test runs again in a child process that limits its own address space
// (as `ulimit -v` does), so that the limit reaches nothing else.
TEST_F(ConsoleTest, RunningOutOfMemoryWhileFetchingIsAFailureNotACrash) {
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    // The variable tells the two processes apart. Without it this is the parent, which starts the
    // same program again with a filter for this one test, judges how it ended and returns; with it
    // this is the child, which goes on to set the limit.
    if (!std::getenv("OMBRIX_TEST_MEMORY_LIMITED")) {
        const std::string filter = std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name();
        // The link names the running program whatever the working directory is or however it was
        // started.
        const std::string exe = std::filesystem::read_symlink("/proc/self/exe");
        std::vector<char*> argv = {const_cast<char*>(exe.c_str()), const_cast<char*>(filter.c_str()), nullptr};
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        env.emplace_back("OMBRIX_TEST_MEMORY_LIMITED=1");
        // One malloc arena: threads of their own would each take 64 MB of the limit.
        env.emplace_back("MALLOC_ARENA_MAX=1");
        // The pointers are collected only once env is complete: adding a string could move the
        // others and leave earlier pointers dangling. The null at the end marks the end of the
        // list for posix_spawn.
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
        int status = 0;
        pid_t done = 0;
        // WNOHANG makes waitpid return 0 while the child still runs, so this polls 1200 times at
        // 100 ms, about two minutes, before giving up.
        for (int tenths = 0; tenths < 1200 && done == 0; ++tenths) {
            done = waitpid(pid, &status, WNOHANG);
            if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (done == 0) {
            kill(pid, SIGKILL);
            // Waits for the killed child to end, so that it does not remain as a zombie.
            waitpid(pid, &status, 0);
            FAIL() << "the child hung";
        }
        ASSERT_EQ(done, pid);
        // Death by a signal is the crash this test guards against and is reported apart from a
        // failed check, which makes the child exit with a nonzero status.
        ASSERT_FALSE(WIFSIGNALED(status)) << "the child died of signal " << WTERMSIG(status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed (see its output)";
        return;
    }
    // Room for some 200 MB of rows beyond what the connected window takes.
    const auto vmSize = [] {
        // The line reads like "VmSize:   1000 kB". substr(7) drops the label, and stoull skips the
        // blanks and stops before the unit, so this gives 1000 * 1024 = 1024000 bytes. Without
        // such a line the result is 0.
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
        return 0ULL;
    };
    // Measured with the window already connected, so start-up does not use up the allowance: 256
    // << 20 is 268,435,456 bytes on top of the current size. The soft limit is the one that makes
    // further allocations fail.
    const rlimit limit{vmSize() + (256ULL << 20), RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    // Rows without end: far more than the limit holds.
    ASSERT_TRUE(Open("select a.rdb$type, rpad('', 30000, 'y') from rdb$types a, rdb$types b, rdb$types c").empty());
    Grid()->setFocus();
    {
        // The block ends this answerer before Open below creates its own for the next click.
        ModalAnswerer boxes;
        QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        ExpectError(boxes.Seen(), "Out of memory.");
    }
    const int fetched = form->IBQuery1.RecordCount();
    // At 30,000 characters a row, more than 1000 rows is over 30 MB, so the failure came from the
    // limit after real fetching and not from the first block.
    EXPECT_GT(fetched, 1000);
    EXPECT_EQ(GridRows(), fetched) << "the rows fetched so far stay";
    // The last counted row must be whole; one that was half stored when memory ran out may not be
    // counted.
    EXPECT_EQ(form->IBQuery1.AsString(fetched - 1, 1).size(), 30000u);
    // The program goes on: the next query opens once the rows are let go.
    const auto next = Open("select i, s from t where i = 2");
    // Reports the text of an unexpected box, which a plain check for an empty list would not show.
    for (const auto& b : next) ADD_FAILURE() << b.text.toStdString();
    EXPECT_EQ(Cell(0, 1), "row 2");
}

// --- Column widths: from the column's type, not from the rows ---

TEST_F(ConsoleTest, ColumnsFitTheWidestValueOfTheirType) {
    // Each column holds about the longest text its type can give: the int takes 11 characters with
    // its sign, the bigint 20. Columns sized by type must fit these without having looked at the
    // row.
    ASSERT_TRUE(Open("select cast(-2147483648 as int) as I, cast(-9223372036854775808 as bigint) as B,\n"
                     "  cast(-32768 as smallint) as S, cast(-99999999.99 as numeric(10,2)) as N, cast(-0.9999 as numeric(4,4)) as Q,\n"
                     "  cast('2024-12-28' as date) as D, cast('23:58:58' as time) as T, cast('2024-12-28 23:58:58' as timestamp) as TS,\n"
                     "  cast(-1.1754944e-38 as float) as F, cast(-1.7976931348623157e308 as double precision) as DP,\n"
                     "  cast('0000000000' as varchar(10)) as V, cast(false as boolean) as L from rdb$database")
                    .empty());
    ASSERT_EQ(GridRows(), 1);
    const QFontMetrics fm = Grid()->fontMetrics();
    // Qt's item views leave the style's focus margin plus one pixel on each side of a cell's text.
    // A column narrower than text and margins would show the value cut short.
    const int margins = 2 * (Grid()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid()) + 1);
    for (int c = 0; c < GridCols(); ++c) {
        const QString text = Grid()->model()->index(0, c).data().toString();
        EXPECT_GE(Grid()->columnWidth(c), fm.horizontalAdvance(text) + margins) << Titles()[static_cast<size_t>(c)] << " "
                                                                               << text.toStdString();
    }
}

TEST_F(ConsoleTest, ColumnWidthsDoNotDependOnTheFirstRows) {
    const auto widths = [this] {
        std::vector<int> w;
        for (int c = 0; c < GridCols(); ++c) w.push_back(Grid()->columnWidth(c));
        return w;
    };
    // The first rows hold short values in one order and long ones in the other.
    ASSERT_TRUE(Open("select i * 1000000 as I, s from t order by i").empty());
    const auto ascending = widths();
    ASSERT_TRUE(Open("select i * 1000000 as I, s from t order by i desc").empty());
    // Ascending order starts at 1000000 and descending at 200000000, seven digits against nine, so
    // widths taken from the first rows would differ between the two.
    EXPECT_EQ(widths(), ascending);
    // A declared length shows; a long one is bounded by the grid; a title always fits.
    ASSERT_TRUE(Open("select cast('a' as varchar(5)) as V5, cast('a' as varchar(12)) as V12, cast('a' as varchar(8000)) as WIDE,\n"
                     "  cast('a' as varchar(1)) as A_TITLE_WIDER_THAN_ITS_VALUES from rdb$database")
                    .empty());
    EXPECT_LT(Grid()->columnWidth(0), Grid()->columnWidth(1));
    // The declared 8000 characters are capped at three quarters of the viewport but not below 64
    // pixels: a viewport of 800 gives 600, and one of 80 gives 64 instead of 60.
    EXPECT_EQ(Grid()->columnWidth(2), std::max(64, Grid()->viewport()->width() * 3 / 4));
    EXPECT_GE(Grid()->columnWidth(3),
              Grid()->horizontalHeader()->fontMetrics().horizontalAdvance("A_TITLE_WIDER_THAN_ITS_VALUES") + 8);
}

TEST_F(ConsoleTest, NormalModeButtonsCannotBeClicked) {
    form.reset();
    // Replaces the setup's window with one started without "-dev". The clicks must then leave no
    // trace: no SQL in the query, no transaction, and 200 rows after the disconnect, which would
    // have committed a delete.
    Show();
    Connect(path);
    Text("delete from t");
    EXPECT_TRUE(Click(form->Button4).empty());
    EXPECT_TRUE(Click(form->Button5).empty());
    EXPECT_FALSE(form->IBTransaction1.Active());
    EXPECT_EQ(form->IBQuery1.SQL().Count(), 0);
    form->Conn.Execute();
    EXPECT_EQ(Other("select count(*) from t"), "200");
}

// --- Lazy fetch on a table of 100,000 rows ---

class ConsoleLazyFetch : public ConsoleTest {
protected:
    // Filling 100,000 rows is slow, so the database is made once per suite and not per test.
    // Sharing it works because the tests only select from it; one that writes would change what
    // the others see. A derived suite runs this again and gets its own database.
    static void SetUpTestSuite() {
        bigPath = testdb::createDatabase("console_big");
        testdb::isql(bigPath,
                     "create table big (id int not null primary key, txt varchar(30));\n"
                     "commit;\n"
                     "set term ^ ;\n"
                     "execute block as declare n int = 1; begin\n"
                     "  while (n <= 100000) do begin insert into big values (:n, 'text ' || :n); n = n + 1; end\n"
                     "end^\n"
                     "set term ; ^\n"
                     "commit;\n");
    }
    // Calls AppTest::SetUp and passes over ConsoleTest's, which would create the small table and
    // connect the window to it.
    void SetUp() override {
        AppTest::SetUp();
        path = bigPath;
        Show({"-dev"});
        Connect(path);
    }
    int Fetched() const { return form->IBQuery1.RecordCount(); }
    // Whole rows only, by integer division: a viewport of 310 pixels with rows of 30 gives 10.
    int VisibleRows() const { return Grid()->viewport()->height() / Grid()->verticalHeader()->defaultSectionSize(); }
    // Opens the table and checks that only about a screenful came.
    void OpenBig(const char* select = "select id, txt from big order by id") {
        ASSERT_TRUE(Open(select).empty());
        QApplication::processEvents();
        // Requires a grid of useful height; with room for no rows the comparison below would pass
        // without a single fetch.
        ASSERT_GE(VisibleRows(), 5);
        EXPECT_GE(Fetched(), VisibleRows());
        // Far below the table's 100,000 rows, yet roomy enough for different screen and block
        // sizes.
        EXPECT_LT(Fetched(), 1000);
        EXPECT_EQ(GridRows(), Fetched());
        Grid()->setFocus();
    }
    static std::string bigPath;
};

std::string ConsoleLazyFetch::bigPath;

TEST_F(ConsoleLazyFetch, OpenFetchesAScreenfulScrollingFetchesMore) {
    OpenBig();
    EXPECT_EQ(Titles(), (std::vector<std::string>{"ID", "TXT"}));
    EXPECT_EQ(Cell(0, 1), "text 1");
    const int first = Fetched();
    for (int k = 0; k < 3; ++k) {
        QTest::keyClick(Grid(), Qt::Key_PageDown);
        // Events are processed after each key, so the grid can fetch and extend its scroll range
        // before the next page is asked for.
        QApplication::processEvents();
    }
    EXPECT_GT(Fetched(), first);
    EXPECT_LT(Fetched(), 1000);
    EXPECT_EQ(GridRows(), Fetched());
    // The wheel at the bottom fetches the next screenful, not everything.
    const int before = Fetched();
    for (int k = 0; k < 3; ++k) {
        // One wheel notch is 120 units, so each event turns ten notches down. It goes to the
        // viewport, which is where a scroll area receives the mouse.
        QWheelEvent wheel(QPointF(20, 20), Grid()->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120 * 10),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Grid()->viewport(), &wheel);
        QApplication::processEvents();
    }
    EXPECT_GT(Fetched(), before);
    EXPECT_LT(Fetched(), 1000);
    EXPECT_EQ(GridRows(), Fetched());
}

// One way for a user to reach the last row; go performs it on a grid that select has just filled
// with its first screen.
struct WayToTheEnd {
    const char* name;
    const char* select;
    std::function<void(QTableView*)> go;
};

void PrintTo(const WayToTheEnd& w, std::ostream* os) { *os << w.name; }

class ConsoleWaysToTheEnd : public ConsoleLazyFetch, public ::testing::WithParamInterface<WayToTheEnd> {};

// Whichever way is taken, the rest of the table must be fetched by the time events are processed.
// The scroll bar alone would not prove success, since it can stand at the maximum of a shorter
// range, so the row counts and the last row's place are checked too.
TEST_P(ConsoleWaysToTheEnd, FetchAllRowsAndShowTheLast) {
    OpenBig(GetParam().select);
    GetParam().go(Grid());
    QApplication::processEvents();
    EXPECT_EQ(Fetched(), 100000);
    EXPECT_EQ(GridRows(), 100000);
    QScrollBar* bar = Grid()->verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    // The row's whole rectangle must lie inside the viewport, so a last row cut off at the lower
    // edge fails.
    EXPECT_TRUE(Grid()->viewport()->rect().contains(Grid()->visualRect(Grid()->model()->index(99999, 0))))
        << "the last row is on the screen";
    // Row indexes start at 0 and ids at 1, so index 99999 holds id 100000.
    EXPECT_EQ(Cell(99999, 0), "100000");
    // Back to the top: the cache serves, nothing is fetched again.
    QTest::keyClick(Grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Grid()->currentIndex().row(), 0);
    EXPECT_EQ(Cell(0, 0), "1");
    EXPECT_EQ(Fetched(), 100000);
}

void DragThumbToTheBottom(QTableView* v) {
    QScrollBar* bar = v->verticalScrollBar();
    // The option is filled by hand because the scroll bar's own method for it is protected. The
    // style works out the thumb's place from range, value and page step, so a field left out would
    // put the press beside the thumb.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, bar);
    ASSERT_TRUE(thumb.isValid());
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, thumb.center());
    // Moves in steps of 10 pixels, as a hand would, and to 20 pixels past the bar's end, so that
    // the thumb is pushed fully down.
    for (int y = thumb.center().y(); y <= bar->height() + 20; y += 10) QTest::mouseMove(bar, QPoint(thumb.center().x(), y));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(thumb.center().x(), bar->height() + 20));
}

// Ctrl+End must keep the current column, while End alone reaches the last row only where there is
// one column. The two scroll bar cases do not check the current cell, since scrolling need not
// move it.
INSTANTIATE_TEST_SUITE_P(
    Table, ConsoleWaysToTheEnd,
    ::testing::Values(
        WayToTheEnd{"ctrl_end", "select id, txt from big order by id",
                    [](QTableView* v) {
                        QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
                        EXPECT_EQ(v->currentIndex().row(), 99999);
                        EXPECT_EQ(v->currentIndex().column(), 0) << "the column stays";
                    }},
        WayToTheEnd{"end_in_one_column", "select id from big order by id",
                    [](QTableView* v) {
                        QTest::keyClick(v, Qt::Key_End);
                        EXPECT_EQ(v->currentIndex().row(), 99999);
                    }},
        WayToTheEnd{"thumb_dragged_down", "select id, txt from big order by id", DragThumbToTheBottom},
        WayToTheEnd{"scroll_bar_bottom", "select id, txt from big order by id",
                    [](QTableView* v) { v->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum); }}),
    CaseName());

TEST_F(ConsoleLazyFetch, FetchErrorReachesTheErrorBoxOnceAndKeepsTheRowsBeforeIt) {
    // The divisor is zero at id 5000, so 4999 rows can be read before the error, and the opening
    // itself is not affected.
    OpenBig("select id, 100 / (5000 - id) from big order by id");
    // Lives to the end of the test, so that a second box caused by the later key or scroll would
    // be counted as well.
    ModalAnswerer boxes;
    QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text.toStdString(), kDivideByZero);
    EXPECT_EQ(boxes.Seen()[0].title, "Tarvel");
    // The failing row is not counted. The exact number is left open, because it depends on how
    // rows are grouped in a fetch.
    EXPECT_LT(Fetched(), 5000);
    EXPECT_EQ(GridRows(), Fetched());
    // No further fetch, no further box, until the next click.
    QTest::keyClick(Grid(), Qt::Key_End, Qt::ControlModifier);
    // Key and scroll bar both ask for the end again. The failed query must not fetch any more, or
    // the same error would bring up another box.
    Grid()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    QApplication::processEvents();
    EXPECT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(GridRows(), Fetched());
}

}  // namespace
