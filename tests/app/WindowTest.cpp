/*
 * Drives the main window of a database correction program through its real widgets and checks what
 * a user would see: sizes, texts, focus, log lines, message boxes, cursors and the place of the
 * frame. Most tests call Show, often connect to a freshly created database, and compare the form's
 * controls with expected values. Where a command opens a modal box, something that answers it is
 * set up first, because the command does not return before the box closes. Captions that depend on
 * the connection are read after an idle pass run by hand. The frame's place is measured from
 * outside, with the program running as a separate process on its own X display.
 */
#include "AppTest.h"
#include "CaseName.h"
#include "XSession.h"

#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QPushButton>
#include <QTableView>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <climits>
#include <cstdlib>

#include <unistd.h>

namespace {

// One start of the program: its arguments, whether Shift is held, and whether the developer mode
// must result.
struct ModeCase {
    std::vector<AnsiString> args;
    bool shift;
    bool developer;
};

class ModeChoice : public AppTest, public ::testing::WithParamInterface<ModeCase> {};

// The developer mode widens the client area from 395 to 832 and enables the console controls; the
// height stays 196. Only the first argument counts and it must equal "-dev" exactly, so "-Dev",
// "--dev", "-dev " and {"x", "-dev"} start the normal mode. Shift is enough by itself, even beside
// an argument that is not accepted.
TEST_P(ModeChoice, FirstArgumentExactlyDevOrShift) {
    const ModeCase& c = GetParam();
    Show(c.args, c.shift);
    EXPECT_EQ(form->ClientWidth(), c.developer ? 832 : 395);
    EXPECT_EQ(form->ClientHeight(), 196);
    EXPECT_EQ(form->Button4.Enabled(), c.developer);
    EXPECT_EQ(form->Button5.Enabled(), c.developer);
    EXPECT_EQ(form->Memo2.Enabled(), c.developer);
    EXPECT_EQ(form->DBGrid1.widget()->isEnabled(), c.developer);
    // The visible part holds exactly the log, the progress bar and what lies left of them.
    EXPECT_EQ(form->findChild<QWidget*>("ProgressBar1")->geometry().right() + 1 + 2, c.developer ? 395 : form->ClientWidth());
}

INSTANTIATE_TEST_SUITE_P(Table, ModeChoice,
                         ::testing::Values(ModeCase{{}, false, false}, ModeCase{{"-dev"}, false, true},
                                           ModeCase{{"-Dev"}, false, false}, ModeCase{{"--dev"}, false, false},
                                           ModeCase{{"-dev "}, false, false}, ModeCase{{"x", "-dev"}, false, false},
                                           ModeCase{{"-dev", "x"}, false, true}, ModeCase{{}, true, true},
                                           ModeCase{{"--dev"}, true, true}));

TEST_F(AppTest, StartsWithItsFixedTextsAndLayout) {
    // Edit2 takes its first text from this variable, so the check for an empty password would
    // otherwise depend on the environment the tests run in.
    unsetenv("ISC_PASSWORD");
    Show();
    EXPECT_EQ(AnsiToUtf8(form->Edit3.Text()), "127.0.0.1:<Полный_путь_к_БД>");
    EXPECT_EQ(form->Edit1.Text(), "SYSDBA");
    EXPECT_EQ(form->Edit2.Text(), "");
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Корректор БД Ombrix"));
    EXPECT_EQ(form->Edit2.widget()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->ProgressBar1.Max(), 100);
    EXPECT_EQ(form->ProgressBar1.Position(), 0);
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "fixed size";
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Tab order of the controls that take the focus.
    const char* order[] = {"Edit1", "Edit2", "Button1", "Memo1", "Edit3", "Memo2", "DBGrid1", "Button4", "Button5", "Button6", "Button7"};
    QWidget* w = form->findChild<QWidget*>("Edit1");
    // Starts at 1 because order[0] is the widget the walk begins from. Widgets that take no focus
    // sit in the same chain and are passed over. Only the focus policy is looked at, not the
    // enabled state, so the full order can be checked although the console controls are disabled
    // here.
    for (size_t i = 1; i < std::size(order); ++i) {
        w = w->nextInFocusChain();
        while (w && w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName().toStdString(), order[i]);
    }
}

// Where the focus goes from one Tab (or Shift+Tab) after another, as the user presses them.
std::vector<std::string> TabChain(int presses, bool backwards) {
    std::vector<std::string> names;
    for (int i = 0; i < presses; ++i) {
        // The key goes to whatever holds the focus now, so each press starts where the last one
        // ended. Without a focus widget the walk stops and the result is shorter than `presses`; a
        // press that loses the focus adds an empty name. Either way the comparison in the test
        // fails.
        QWidget* w = QApplication::focusWidget();
        if (!w) break;
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, together with the Shift modifier.
        if (backwards) QTest::keyClick(w, Qt::Key_Backtab, Qt::ShiftModifier);
        else QTest::keyClick(w, Qt::Key_Tab);
        names.push_back(QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    }
    return names;
}

class WindowKeys : public AppTest {
protected:
    // Tests that send keys to the focused control need an active window, since focusWidget() is
    // null until the window has been activated. Activation is only a request to the window system,
    // hence the wait.
    void ShowActive(std::vector<AnsiString> args = {}) {
        Show(std::move(args));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

TEST_F(WindowKeys, TabGoesThroughEveryControlInOrderInBothModes) {
    const std::string path = testdb::createDatabase("tabs");
    struct Case {
        const char* name;
        std::vector<AnsiString> args;
        bool connected;
        std::vector<std::string> chain;  // from Edit1, the disabled controls skipped
    };
    const Case cases[] = {
        {"normal", {}, false, {"Edit2", "Button1", "Memo1", "Edit3", "Button6", "Edit1"}},
        {"developer, connected",
         {"-dev"},
         true,
         {"Edit2", "Button1", "Memo1", "Edit3", "Memo2", "DBGrid1", "Button4", "Button5", "Button6", "Button7", "Edit1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowActive(c.args);
        if (c.connected) Connect(path);
        // The idle pass enables Button7 once the database is open. Without it the last stop of the
        // developer chain would still be disabled and Tab would skip it.
        Application->RunIdleUpdates();
        form->Memo1.SetText("log");
        form->Memo2.SetText("select 1 from rdb$database");
        ASSERT_EQ(QApplication::focusWidget(), form->Edit1.widget()) << "the window opens in the user-name field";
        EXPECT_EQ(TabChain(int(c.chain.size()), false), c.chain);
        // Backwards the same stops come in reverse. The chain ends with Edit1, where the walk
        // starts, so rbegin() + 1 leaves it out and it is added again as the last stop: {Edit2,
        // Button1, ..., Button6, Edit1} becomes {Button6, ..., Button1, Edit2, Edit1}.
        std::vector<std::string> back(c.chain.rbegin() + 1, c.chain.rend());
        back.push_back("Edit1");
        EXPECT_EQ(TabChain(int(back.size()), true), back);
        EXPECT_EQ(form->Memo1.Text(), "log") << "no tab typed into the log";
        EXPECT_EQ(form->Memo2.Text(), "select 1 from rdb$database");
        form.reset();
    }
}

TEST_F(WindowKeys, EnterOnTheFocusedButtonRunsItsCommand) {
    const std::string path = testdb::createDatabase("enterkey");
    ShowActive();
    Type(path);
    form->Button1.widget()->setFocus(Qt::TabFocusReason);
    // A QPushButton is pressed by Space, but by Return only when it is a default or auto-default
    // button, so Return needs a check of its own.
    QTest::keyClick(form->Button1.widget(), Qt::Key_Return);
    EXPECT_TRUE(form->IBDatabase1.Connected());
    ExpectLog({U("БД: ") + testdb::connString(path), U("Диалект: 3")});
}

TEST_F(WindowKeys, TheUserNameIsSelectedWhenTheWindowOpensSoTypingReplacesIt) {
    ShowActive();
    ASSERT_EQ(QApplication::focusWidget(), form->Edit1.widget());
    EXPECT_EQ(form->Edit1.widget()->selectedText(), "SYSDBA");
    // Typed keys replace a selection; without one, the letters would be added to SYSDBA. The field
    // turns them into capitals, hence ADMIN.
    QTest::keyClicks(form->Edit1.widget(), "admin");
    EXPECT_EQ(form->Edit1.Text(), "ADMIN");
    // Tab into the connection string selects it whole.
    for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The four stops after Edit1 are Edit2, Button1, Memo1 and Edit3, so a change in the tab order
    // also breaks the count in the loop.
    ASSERT_EQ(QApplication::focusWidget(), form->Edit3.widget());
    EXPECT_EQ(form->Edit3.widget()->selectedText(), QString::fromUtf8("127.0.0.1:<Полный_путь_к_БД>"));
}

TEST_F(AppTest, TheLogShowsBothScrollBarsAlwaysAndTheConsoleTextWraps) {
    Show({"-dev"});
    QPlainTextEdit* log = form->Memo1.widget();
    EXPECT_TRUE(log->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(log->verticalScrollBar()->isVisible());
    form->Memo1.Lines().Add("line 110 UPDATE RDB$RELATION_FIELDS SET RDB$NULL_FLAG=1 WHERE RDB$FIELD_NAME='NAME'");
    QApplication::processEvents();
    form->Memo1.Text();
    // lineCount() counts the lines a block takes up on the screen, not line breaks in the text.
    // One line, together with a scroll range above 0, means that the text is wider than the view
    // and was not wrapped.
    EXPECT_EQ(log->document()->firstBlock().layout()->lineCount(), 1) << "the log scrolls sideways";
    EXPECT_GT(log->horizontalScrollBar()->maximum(), 0);

    QPlainTextEdit* sql = form->Memo2.widget();
    form->Memo2.SetText("select id, fio, tab_num, post, enter, boss from employs where id > 100");
    QApplication::processEvents();
    // The same measure the other way round: one paragraph laid out on several lines has been
    // wrapped.
    EXPECT_GT(sql->document()->firstBlock().layout()->lineCount(), 1);
    EXPECT_FALSE(sql->horizontalScrollBar()->isVisible());
}

TEST_F(AppTest, InitialPasswordComesFromIscPassword) {
    setenv("ISC_PASSWORD", "секрет", 1);
    Show();
    // Show has read the variable by now. It is removed before the check so that it cannot reach
    // later tests in the same process.
    unsetenv("ISC_PASSWORD");
    EXPECT_EQ(form->Edit2.Text(), U("секрет"));
}

TEST_F(AppTest, UserNameTypedBecomesUpperCase) {
    Show();
    form->Edit1.widget()->clear();
    // Typed key by key; keyClicks only knows Latin keys.
    for (QChar ch : QString::fromUtf8("sysdba_ёжик"))
        QTest::sendKeyEvent(QTest::Click, form->Edit1.widget(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    EXPECT_EQ(form->Edit1.Text(), U("SYSDBA_ЁЖИК"));
}

TEST_F(AppTest, IdlePassSetsTheCaptionsAndEnablesTheCorrectionOnlyWhileConnected) {
    const std::string path = testdb::createDatabase("caption");
    Show();
    Application->RunIdleUpdates();
    EXPECT_EQ(form->Button1.Caption(), U("Подключиться"));
    EXPECT_EQ(form->Button7.Caption(), U("Коррекция БД..."));
    EXPECT_FALSE(form->Button7.Enabled());
    Connect(path);
    Application->RunIdleUpdates();
    EXPECT_EQ(form->Button1.Caption(), U("Разъединить"));
    EXPECT_TRUE(form->Button7.Enabled());
    // Execute() works as a switch: it connects a closed database and disconnects an open one, as
    // here.
    form->Conn.Execute();
    Application->RunIdleUpdates();
    EXPECT_FALSE(form->IBDatabase1.Connected());
    EXPECT_EQ(form->Button1.Caption(), U("Подключиться"));
    EXPECT_FALSE(form->Button7.Enabled());
}

TEST_F(AppTest, ConnectLogsTheTwoLinesAndDialectIsNeverRaised) {
    const std::string d1 = testdb::createDatabase("dlg1", {}, 1);
    const std::string d3 = testdb::createDatabase("dlg3");
    Show();
    // A line already in the log must survive the connection, which adds its own lines below it.
    form->Memo1.Lines().Add("typed by the user");
    Connect(d3);
    ExpectLog({"typed by the user", U("БД: ") + testdb::connString(d3), U("Диалект: 3")});
    form->Conn.Execute();
    form->Memo1.Lines().Clear();
    // The order of databases carries the test. Dialect 3 is logged for d3 at first; opening d1
    // lowers the setting to 1; d3 opened again then logs 1, although the database itself has
    // dialect 3.
    Connect(d1);
    form->Conn.Execute();
    Connect(d3);
    ExpectLog({U("БД: ") + testdb::connString(d1), U("Диалект: 1"), U("БД: ") + testdb::connString(d3), U("Диалект: 1")});
}

// One way to make a connection fail. `type` runs after the form has been filled with data that
// would connect, so each case spoils a single field and the rest stays valid.
struct ConnectFailure {
    const char* name;
    std::function<void(TForm1&, const std::string& path)> type;
    const char* boxText;  // the start of the box's text
};

class ConnectFailures : public AppTest, public ::testing::WithParamInterface<ConnectFailure> {};

TEST_P(ConnectFailures, ErrorBoxNothingLoggedStillClosed) {
    const std::string path = testdb::createDatabase("connfail");
    Show();
    Type(path);
    GetParam().type(*form, path);
    // Must exist before Execute: the error box is modal and holds the call until it is answered.
    ModalAnswerer boxes;
    // Execute may return true even here; what must not happen is that it returns true and the
    // database is open as well.
    EXPECT_FALSE(form->Conn.Execute() && form->IBDatabase1.Connected());
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(boxes.Seen().size(), 1u);
    const BoxSeen& box = boxes.Seen()[0];
    EXPECT_EQ(box.title, "Tarvel");
    EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(GetParam().boxText))) << box.text.toStdString();
    // The exception for a missing database name, for one, has no full stop at its end, as the
    // database tests check, so the stop belongs to the box.
    EXPECT_TRUE(box.text.endsWith(".")) << box.text.toStdString();
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    // The three cases that spoil the password all put "secret-pw" into it, so that a password
    // repeated in the box would be found here.
    EXPECT_FALSE(box.text.contains("secret-pw"));
    EXPECT_FALSE(form->IBDatabase1.Connected());
    EXPECT_TRUE(Log().empty());
    Application->RunIdleUpdates();
    EXPECT_EQ(form->Button1.Caption(), U("Подключиться"));
    EXPECT_FALSE(form->Button7.Enabled());
}

// The overlong password has 9 + 250 = 259 bytes, above the 255 that its box names. The character
// U+4E2D does not exist in Windows-1251; it is set on the Qt widget itself, which holds Unicode
// text.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectFailures,
    ::testing::Values(
        ConnectFailure{"empty", [](TForm1& f, const std::string&) { f.Edit3.SetText(""); }, "Database name is missing."},
        ConnectFailure{"wrong_password", [](TForm1& f, const std::string&) { f.Edit2.SetText("secret-pw"); },
                       "Your user name and password are not defined."},
        ConnectFailure{"unreachable", [](TForm1& f, const std::string&) { f.Edit3.SetText("127.0.0.1/1:/x.fdb"); },
                       "Unable to complete network request to host"},
        ConnectFailure{"pattern_left_unchanged",
                       [](TForm1& f, const std::string&) { f.Edit3.SetText(W("127.0.0.1:<Полный_путь_к_БД>")); },
                       ""},
        ConnectFailure{"overlong_password",
                       [](TForm1& f, const std::string&) { f.Edit2.SetText("secret-pw" + AnsiString(250, 'p')); },
                       "The connection parameter password is longer than 255 bytes"},
        ConnectFailure{"not_windows_1251",
                       [](TForm1& f, const std::string&) { f.Edit2.widget()->setText(QString::fromUtf8("secret-pw\u4e2d")); },
                       "The field"}),
    CaseName());

TEST_F(AppTest, DisconnectAndClosingTheWindowCommitPendingWork) {
    const std::string path = testdb::createDatabase("closecommit");
    testdb::isql(path, "create table t (i int);\n");
    Show();
    Connect(path);
    form->IBTransaction1.StartTransaction();
    form->IBQuery1.SetSQLText("insert into t values (1)");
    form->IBQuery1.ExecSQL();
    // Nothing has committed the insert so far. A count of 1, read with Scalar rather than through
    // the form, therefore shows that disconnecting committed it.
    form->Conn.Execute();
    EXPECT_EQ(Scalar(path, "select count(*) from t"), "1");
    Connect(path);
    form->IBTransaction1.StartTransaction();
    form->IBQuery1.SetSQLText("insert into t values (2)");
    form->IBQuery1.ExecSQL();
    // The second insert is pending in the same way, but now the window goes away without a
    // disconnect. Row 2 must still arrive and no attachment may stay behind.
    form->close();
    form.reset();
    EXPECT_EQ(Scalar(path, "select count(*) from t"), "2");
    EXPECT_EQ(OtherAttachments(path), 0);
}

// The cursor over the program's windows: the wait cursor, the normal one
// over a modal box inside a wait, or none set by the program.
std::string Cursor() {
    // Qt keeps override cursors on a stack and returns the top one, or null when the stack is
    // empty. An arrow laid over a wait cursor thus reads "normal", which differs from "none",
    // where no override is set at all.
    const QCursor* c = QGuiApplication::overrideCursor();
    if (!c) return "none";
    return c->shape() == Qt::WaitCursor ? "wait" : c->shape() == Qt::ArrowCursor ? "normal" : "other";
}

// Rows 1..200 of t.
const char* const kTable200 =
    "create table t (i int);\n"
    "commit;\n"
    "set term ^ ;\n"
    "execute block as declare n int = 1; begin while (n <= 200) do begin insert into t values (:n); n = n + 1; end end^\n"
    "set term ; ^\n"
    "commit;\n";

// Notes the cursor at moments a test cannot reach after the fact: Click records it as each box
// appears and once more at the end, while `during` collects it from callbacks that run in the
// middle of the work. A command that asks one question gives {"box:normal", "after:none"}.
class WaitCursor : public AppTest {
protected:
    // Clicks the button as the user does, answering every box with OK or No;
    // returns the cursor at each box, then the cursor afterwards.
    std::vector<std::string> Click(TButton& b) {
        std::vector<std::string> seen;
        {
            // The block ends the answerer before the last entry is added, so its callback, which
            // writes to `seen` by reference, is gone when the vector is returned.
            ModalAnswerer boxes({"OK", "&No", "OK"});
            boxes.OnBox = [&](QWidget*) { seen.push_back("box:" + Cursor()); };
            QTest::mouseClick(b.widget(), Qt::LeftButton);
            QApplication::processEvents();
        }
        seen.push_back("after:" + Cursor());
        return seen;
    }
    // The cursor while the grid's rows change.
    void WatchTheGrid() {
        // The signals arrive while rows are being put into the grid, which is inside the wait.
        // Call this after Show, since it needs the form and watches the model the grid has at that
        // moment. With the form as context, the connections end when the form is destroyed.
        QAbstractItemModel* m = form->DBGrid1.widget()->model();
        QObject::connect(m, &QAbstractItemModel::rowsInserted, form.get(), [this] { during.push_back(Cursor()); });
        QObject::connect(m, &QAbstractItemModel::modelReset, form.get(), [this] { during.push_back(Cursor()); });
    }
    std::vector<std::string> during;
};

TEST_F(WaitCursor, WhileConnectingAndNoneAfterwardsAlsoAfterAFailure) {
    const std::string path = testdb::createDatabase("waitconn");
    Show();
    Type(path);
    // The form's own handler writes the log lines, so it is kept and called from the replacement.
    // The handler runs while the connection is being made, the moment at which the wait cursor
    // must be set.
    auto logLines = form->IBDatabase1.AfterConnect;
    form->IBDatabase1.AfterConnect = [&] {
        during.push_back(Cursor());
        logLines();
    };
    EXPECT_EQ(Click(form->Button1), std::vector<std::string>{"after:none"});
    EXPECT_EQ(during, std::vector<std::string>{"wait"}) << "connected while it waited";
    EXPECT_EQ(Click(form->Button1), std::vector<std::string>{"after:none"}) << "disconnected";
    form->Edit2.SetText("wrong");
    // "none" and not "normal": the wait is already over when the error box opens, so there is no
    // wait cursor to cover.
    EXPECT_EQ(Click(form->Button1), (std::vector<std::string>{"box:none", "after:none"}));
    EXPECT_FALSE(form->IBDatabase1.Connected());
}

TEST_F(WaitCursor, WhileACorrectionRunsNormalOverItsQuestionNoneAfterwards) {
    const std::string path = testdb::createDatabase("waitfix");
    testdb::isql(path,
                 "create table Options (VarName varchar(50) not null unique, Value_ blob sub_type text);\n"
                 "insert into Options values ('DBVersion', '02.00.02.01');\ncommit;\n");
    Show();
    Connect(path);
    Application->RunIdleUpdates();
    // Runs from the runner's first pump of the message queue.
    QTimer::singleShot(0, form.get(), [this] { during.push_back(Cursor()); });
    // The question opens in the middle of the wait, so an arrow is laid over the wait cursor until
    // it is answered.
    EXPECT_EQ(Click(form->Button7), (std::vector<std::string>{"box:normal", "after:none"}));
    EXPECT_EQ(during, std::vector<std::string>{"wait"});
    // A record that fails: its error box, then the normal cursor.
    testdb::isql(path, "update Options set Value_ = '02.00.02.01' where VarName = 'DBVersion';\n"
                       "create exception no_record 'refused';\nset term ^;\n"
                       "create trigger opt_refuse for Options before insert as begin exception no_record; end^\n"
                       "set term ;^\ncommit;\n");
    Application->RunIdleUpdates();
    // The trigger refuses each insert into Options, so this run ends in an error. Its box opens
    // after the wait, as with a failed connection.
    EXPECT_EQ(Click(form->Button7), (std::vector<std::string>{"box:none", "after:none"}));
}

TEST_F(WaitCursor, WhileTheConsoleWaitsForTheServer) {
    const std::string path = testdb::createDatabase("waitconsole");
    testdb::isql(path, kTable200);
    Show({"-dev"});
    Connect(path);
    WatchTheGrid();
    form->Memo2.SetText("select i from t order by i");
    EXPECT_EQ(Click(form->Button4), std::vector<std::string>{"after:none"});
    ASSERT_FALSE(during.empty());
    // The number of signals is not fixed, so the expected list is given the same length: every
    // entry must be "wait". The check for an empty list comes first, since two empty lists would
    // be equal.
    EXPECT_EQ(during, std::vector<std::string>(during.size(), "wait")) << "the first rows fetched";

    during.clear();
    form->DBGrid1.widget()->setFocus();
    // Ctrl+End moves to the last row, which makes the grid fetch all that the first click left at
    // the server. `during` was cleared, so it holds only the cursors of this fetch.
    QTest::keyClick(form->DBGrid1.widget(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(form->DBGrid1.widget()->model()->rowCount(), 200);
    ASSERT_FALSE(during.empty());
    EXPECT_EQ(during, std::vector<std::string>(during.size(), "wait")) << "every remaining row fetched";
    EXPECT_EQ(Cursor(), "none");

    form->Memo2.SetText("update t set i = i where i = 1");
    EXPECT_EQ(Click(form->Button5), (std::vector<std::string>{"box:normal", "after:none"})) << "the ok box";
    form->Memo2.SetText("select nothing from nowhere");
    EXPECT_EQ(Click(form->Button4), (std::vector<std::string>{"box:none", "after:none"}));
    EXPECT_EQ(Click(form->Button5), (std::vector<std::string>{"box:none", "after:none"}));

    // A fetch to the end that fails shows its box with the normal cursor.
    form->Memo2.SetText("select i, 100 / (150 - i) from t order by i");
    // The divisor becomes 0 at i = 150. The first rows come without an error and the click
    // succeeds; only the fetch to the end reaches the failing row.
    EXPECT_EQ(Click(form->Button4), std::vector<std::string>{"after:none"});
    ModalAnswerer boxes;
    std::vector<std::string> atBox;
    boxes.OnBox = [&](QWidget*) { atBox.push_back(Cursor()); };
    QTest::keyClick(form->DBGrid1.widget(), Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    // This error arises while rows are still being fetched, so its box opens inside the wait and
    // needs the arrow, unlike the box of a statement that fails at once.
    EXPECT_EQ(atBox, std::vector<std::string>{"normal"});
    EXPECT_EQ(Cursor(), "none");
}

// A display of its own, with a window manager: Xvfb and openbox.
class WindowManagerDisplay {
public:
    // Tells three outcomes apart: no X server leaves both flags false, an X server without its
    // window manager sets only started_, and a full start sets both. The placement test skips on
    // the first and fails on the second.
    WindowManagerDisplay() {
        const auto result = session_.Start();
        started_ = result != xtest::XSession::NoXServer;
        managed_ = result == xtest::XSession::Started;
        name_ = QString::fromStdString(session_.display);
    }
    bool Started() const { return started_; }
    bool Managed() const { return managed_; }

    // Only child processes get this display and the xcb platform; the environment of the test
    // process stays as it is.
    QProcessEnvironment Env() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name_);
        env.insert("QT_QPA_PLATFORM", "xcb");
        return env;
    }
    struct Result {
        bool ok;
        QString out;
    };
    // ok means a normal exit with code 0. A program that cannot be started, or still runs after 5
    // seconds, gives false and no output; the wait after kill() lets the process end before `p` is
    // destroyed.
    Result Run(const QString& program, const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(Env());
        p.start(program, args);
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
            return {false, {}};
        }
        return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, QString::fromLocal8Bit(p.readAllStandardOutput())};
    }

private:
    xtest::XSession session_;
    QString name_;
    bool started_ = false, managed_ = false;
};

// A number that follows `label` in the text ("Absolute upper-left X:  193").
int NumberAfter(const QString& text, const QString& label) {
    // The label is escaped so that its characters match literally; spaces and an optional minus
    // sign may follow. "Width: 395" gives 395. Without a match the result is INT_MIN, which cannot
    // be mistaken for a real 0.
    const QRegularExpressionMatch m = QRegularExpression(QRegularExpression::escape(label) + R"(\s*(-?\d+))").match(text);
    return m.hasMatch() ? m.captured(1).toInt() : INT_MIN;
}

TEST(WindowPlacement, TheOuterFrameSitsAt192x107InBothModes) {
    const QString program = qEnvironmentVariable("OMBRIX_PROGRAM");
    ASSERT_FALSE(program.isEmpty()) << "OMBRIX_PROGRAM names the program";
    WindowManagerDisplay display;
    if (!display.Started()) {
        GTEST_SKIP() << "no X display could be started";
    }
    ASSERT_TRUE(display.Managed()) << "openbox did not start";
    struct Case {
        const char* name;
        QStringList args;
        bool shift;
        int clientWidth;
    };
    const Case cases[] = {
        {"normal", {}, false, 395},
        {"-dev", {"-dev"}, false, 832},
        {"Shift held", {}, true, 832},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.shift) {
            // The mode is chosen at the start, so the key must be down on the display before the
            // program runs.
            ASSERT_TRUE(display.Run("xdotool", {"keydown", "Shift_L"}).ok);
        }
        QProcess app;
        app.setProcessEnvironment(display.Env());
        app.start(program, c.args);
        ASSERT_TRUE(app.waitForStarted(5000));
        QString window;
        // Waits for two things: a visible window of this very process, and the frame extents that
        // a window manager sets on it. xdotool prints one window per line and the first is taken;
        // xprop prints an equals sign only when the property exists.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            window = display.Run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(app.processId()), "--name", "Ombrix"})
                         .out.section('\n', 0, 0)
                         .trimmed();
            return !window.isEmpty() &&
                   display.Run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}).out.contains("=");
        })) << "the window is managed";
        // Released only after the wait for the window, so that the program can see the key during
        // its start.
        if (c.shift) display.Run("xdotool", {"keyup", "Shift_L"});
        // The window manager places the frame after it maps the window; a
        // frame never placed shows in the checks below.
        QString info, extents;
        QStringList e;
        int left = 0, top = 0;
        static_cast<void>(QTest::qWaitFor([&] {
            info = display.Run("xwininfo", {"-id", window}).out;
            extents = display.Run("xprop", {"-id", window, "_NET_FRAME_EXTENTS"}).out;
            // The property lists left, right, top and bottom, hence indexes 0 and 2. xwininfo
            // gives the corner of the client area, so the extents are taken off to get the outer
            // frame. With extents 1, 1, 22, 5 and a client corner at 193, 129, the frame sits at
            // 193 - 1 = 192 and 129 - 22 = 107.
            e = extents.section('=', 1).split(',');
            if (e.size() != 4) return false;
            left = e[0].trimmed().toInt();
            top = e[2].trimmed().toInt();
            return NumberAfter(info, "Absolute upper-left X:") - left == 192 &&
                   NumberAfter(info, "Absolute upper-left Y:") - top == 107;
        }, 5000));
        ASSERT_EQ(e.size(), 4) << extents.toStdString();
        EXPECT_GT(top, 0) << "a title bar";
        EXPECT_EQ(NumberAfter(info, "Absolute upper-left X:") - left, 192) << info.toStdString();
        EXPECT_EQ(NumberAfter(info, "Absolute upper-left Y:") - top, 107) << info.toStdString();
        EXPECT_EQ(NumberAfter(info, "Width:"), c.clientWidth);
        EXPECT_EQ(NumberAfter(info, "Height:"), 196);
        // terminate() asks the program to close; if it still runs after 5 seconds it is killed.
        // The last wait sees it end before `app` is destroyed.
        app.terminate();
        if (!app.waitForFinished(5000)) app.kill();
        app.waitForFinished();
    }
}

// Runs `answer` on the file dialog once it is on the screen.
void WhenFileDialogShows(std::function<void(QFileDialog*)> answer) {
    // The dialog blocks the click that opens it, so the answer has to be arranged beforehand. The
    // timer fires inside the dialog's own event loop and looks every 10 ms for a visible file
    // dialog.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<QFileDialog*>(w); dlg && dlg->isVisible()) {
                // Stopped before the answer runs, so that the answer is given once even if it lets
                // events through. deleteLater() is needed because the timer is still sending its
                // own signal.
                poll->stop();
                poll->deleteLater();
                answer(dlg);
                return;
            }
    });
    poll->start(10);
}

TEST_F(AppTest, FileChoiceFillsTheConnectionString) {
    Show();
    // The folder must exist for the dialog to select a file in it. The spaces in its name must
    // reach Edit3 unchanged and without quotes.
    QDir().mkpath("/tmp/ombrix file choice");
    QString filter;
    // The dialog itself is Qt's; only what the program makes of its answer is ours.
    WhenFileDialogShows([&](QFileDialog* dlg) {
        // This is the name of the filter list inside the dialog Qt draws itself; a native dialog
        // has no such child.
        filter = dlg->findChild<QComboBox*>("fileTypeCombo")->currentText();
        dlg->selectFile("/tmp/ombrix file choice/db.fdb");
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dlg)->accept();
    });
    form->Button6.Click();
    EXPECT_EQ(filter, "GDB, FDB");
    EXPECT_EQ(form->Edit3.Text(), "127.0.0.1:/tmp/ombrix file choice/db.fdb");
    WhenFileDialogShows([](QFileDialog* dlg) { dlg->reject(); });
    form->Button6.Click();
    EXPECT_EQ(form->Edit3.Text(), "127.0.0.1:/tmp/ombrix file choice/db.fdb");
}

}  // namespace
