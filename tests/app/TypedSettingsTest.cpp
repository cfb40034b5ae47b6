// What the user types into the connection fields, and what the window does
// around a correction.
#include "AppTest.h"
#include "CaseName.h"
#include "XSession.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// VarName is unique, so a test that seeds DBVersion expects the run to change that row, not to add
// a second one.
const char* kOptionsTable = "create table Options (VarName varchar(50) not null unique, Value_ blob sub_type text);\n";

// Reads in binary mode for an exact comparison. A file that cannot be opened gives an empty
// string, so callers must rule that out before comparing two results.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the field's text as a user does: select all, type anew.
void Retype(TEdit& edit, const std::string& text) {
    // Keys go to the widget itself, so the edit passes through the same handling as real typing
    // instead of SetText.
    QWidget* w = edit.widget();
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, QString::fromStdString(text));
}

// Pastes text into the field through the clipboard and Ctrl+V.
void Paste(TEdit& edit, const QString& text) {
    // The clipboard delivers the text in one piece, line breaks included.
    QApplication::clipboard()->setText(text);
    QWidget* w = edit.widget();
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

class TypedSettingsTest : public AppTest {};

TEST_F(TypedSettingsTest, EditsAfterConnectingDoNotRedirectTheProbeOrTheRecord) {
    const std::string a = testdb::createDatabase("typed_a", {"tests/fixtures/v2.sql"});
    const std::string b = testdb::createDatabase("typed_b");
    testdb::isql(b, std::string(kOptionsTable) + "insert into Options values ('DBVersion', '02.00.03.01');\ncommit;\n");
    // Taken once isql is done with B; from here on nothing in the test may change that file.
    const std::string bBefore = FileBytes(b);
    ASSERT_FALSE(bBefore.empty());
    const auto aOptionsBefore = Rows(a, "select VarName, Value_ from Options order by VarName");

    Show();
    Connect(a);
    // Before the run, the fields are retyped to name database B.
    Retype(form->Edit3, testdb::connString(b));
    Retype(form->Edit2, "another-password");
    // During the run, once more.
    int typed = 0;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        // Acts once, and only when the bar has reached 20, so the edit falls well inside the run.
        if (typed || form->ProgressBar1.Position() < 20) return;
        ++typed;
        // The extra "x" makes this differ from the text typed before the run, so it is a real
        // change.
        Retype(form->Edit3, testdb::connString(b) + "x");
    });
    // An interval of 0 fires whenever events are processed; the run has to do that for the edit to
    // happen at all.
    during.start(0);
    ModalAnswerer boxes({"&No"});
    form->Button7.Click();
    during.stop();
    // Without this check the test would also pass if the edit during the run had never taken
    // place.
    EXPECT_EQ(typed, 1);
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].title, "Information");
    EXPECT_EQ(Scalar(a, "select Value_ from Options where VarName = 'DBVersion'"), "02.00.05.01");
    auto expected = aOptionsBefore;
    // The run adds one row and leaves the others as they were; it goes first because the query
    // sorts by VarName.
    expected.insert(expected.begin(), "DBVersion|02.00.05.01");
    EXPECT_EQ(Rows(a, "select VarName, Value_ from Options order by VarName"), expected);
    // Destroys the form before B is compared, so that whatever it does on closing is covered as
    // well.
    form.reset();
    EXPECT_EQ(FileBytes(b), bBefore) << "database B untouched";
}

TEST_F(TypedSettingsTest, TwoDatabasesInOneRunOfTheProgram) {
    const std::string a = testdb::createDatabase("two_a", {"tests/fixtures/v2.sql"});
    const std::string b = testdb::createDatabase("two_b");
    // B gets a row of its own, 'b', which tells the two databases apart: it must survive here and
    // must not appear in A.
    testdb::isql(b, std::string(kOptionsTable) + "insert into Options values ('DBVersion', '02.00.03.01');\n"
                                                 "insert into Options values ('b', 'mine');\ncommit;\n");
    Show();
    Connect(a);
    {
        ModalAnswerer boxes({"&No"});
        form->Button7.Click();
    }
    form->Conn.Execute();  // disconnect
    // The field may be retyped here because the first connection is closed; the next Execute has
    // to use the new text.
    Retype(form->Edit3, testdb::connString(b));
    form->Conn.Execute();
    ASSERT_TRUE(form->IBDatabase1.Connected());
    {
        ModalAnswerer boxes({"&No"});
        form->Button7.Click();
        ASSERT_EQ(boxes.Seen().size(), 1u);
    }
    EXPECT_EQ(Rows(b, "select VarName, Value_ from Options order by VarName"),
              (std::vector<AnsiString>{"DBVersion|02.00.05.01", "b|mine"}));
    EXPECT_EQ(Scalar(a, "select count(*) from Options where VarName = 'b'"), "0");
}

struct LineBreakCase {
    const char* name;
    int field;  // 1 user name, 2 password, 3 connection string
    const char* pasted;
    const char* message;
};

class LineBreaks : public TypedSettingsTest, public ::testing::WithParamInterface<LineBreakCase> {};

TEST_P(LineBreaks, AreRefusedBeforeTheServerNamingTheFieldNotItsText) {
    const LineBreakCase& c = GetParam();
    const std::string p = testdb::createDatabase("linebreak");
    Show();
    Type(p);
    // Type has filled in working values, and just the field under test is replaced, so the line
    // break is the one reason to refuse.
    TEdit& edit = c.field == 1 ? form->Edit1 : c.field == 2 ? form->Edit2 : form->Edit3;
    QString text = QString::fromUtf8(c.pasted);
    // The break follows a connection string that works, so a program that cut the text there could
    // still connect.
    if (c.field == 3) text = QString::fromStdString(testdb::connString(p)) + text;
    Paste(edit, text);
    // If the field itself dropped the break on pasting, the refusal below would not be tested.
    ASSERT_NE(edit.Text().find_first_of("\r\n"), AnsiString::npos) << "the field holds the pasted line break";
    ModalAnswerer boxes;
    form->Button1.Click();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text.toStdString(), c.message);
    // The text after the break may be part of a password, so the message must not repeat it.
    EXPECT_FALSE(boxes.Seen()[0].text.contains("SecretTail99"));
    EXPECT_FALSE(form->IBDatabase1.Connected());
    EXPECT_EQ(OtherAttachments(p), 0) << "no contact with the server";
}

// Both LF and CR count as a line break. In the user name case the second line reads like a
// password setting of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, LineBreaks,
    ::testing::Values(LineBreakCase{"password_lf", 2, "FirstPart\nSecretTail99", "The password must not hold a line break."},
                      LineBreakCase{"password_cr", 2, "FirstPart\rSecretTail99", "The password must not hold a line break."},
                      LineBreakCase{"user_name_adds_a_parameter", 1, "SYSDBA\npassword=SecretTail99",
                                    "The user name must not hold a line break."},
                      LineBreakCase{"connection_string", 3, "\r\nSecretTail99",
                                    "The connection string must not hold a line break."}),
    CaseName());

TEST_F(TypedSettingsTest, TheInitialPasswordLeavesTheEnvironment) {
    // Must be set before Show, which puts it in the password field and removes the variable.
    setenv("ISC_PASSWORD", "from-env-pw", 1);
    Show();
    EXPECT_EQ(form->Edit2.Text(), "from-env-pw");
    EXPECT_EQ(std::getenv("ISC_PASSWORD"), nullptr);
    // A process started now does not inherit it.
    const std::string env = xtest::Capture("env");
    EXPECT_EQ(env.find("ISC_PASSWORD"), std::string::npos);
    EXPECT_EQ(env.find("from-env-pw"), std::string::npos);
}

TEST_F(TypedSettingsTest, TheBoxesAfterARunSeeTheCommandsFreeAndTheFocusGoesBack) {
    const std::string p = testdb::createDatabase("focus");
    testdb::isql(p, std::string(kOptionsTable) + "insert into Options values ('DBVersion', '02.00.03.01');\ncommit;\n");
    Show();
    Connect(p);
    // The idle pass brings captions and enabled states up to date after connecting, before the
    // button is given the focus.
    Application->RunIdleUpdates();
    form->Button7.widget()->setFocus();
    bool enabledDuringBox = false;
    QString captionDuringBox;
    ModalAnswerer boxes({"&No"});
    // Samples the buttons while the box is open, since their state after the click would not show
    // what the user saw behind it.
    boxes.OnBox = [&](QWidget*) {
        enabledDuringBox = form->Button1.Enabled() && form->Button7.Enabled();
        captionDuringBox = form->Button1.widget()->property("text").toString();
    };
    // Pressed by key, so the run starts from the focused button as it does for a user.
    QTest::keyClick(form->Button7.widget(), Qt::Key_Space);
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_TRUE(enabledDuringBox);
    EXPECT_EQ(captionDuringBox, QString::fromUtf8("Разъединить"));
    // Lets focus changes still waiting in the event queue take place before the focus is checked.
    QApplication::processEvents();
    EXPECT_EQ(form->focusWidget(), form->Button7.widget()) << "not the user name";
}

TEST_F(TypedSettingsTest, DuringARunTheLogKeepsItsScrollBarsAndNoFieldTakesTheFocus) {
    const std::string p = testdb::createDatabase("duringrun", {"tests/fixtures/v1.sql"});
    Show();
    Connect(p);
    Application->RunIdleUpdates();
    form->Button7.widget()->setFocus();
    auto* log = qobject_cast<QPlainTextEdit*>(form->Memo1.widget());
    ASSERT_TRUE(log);
    int passes = 0, barsShown = 0;
    QWidget* focusDuring = nullptr;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        // Max of 266 picks out script 1, and from position 100 on its first failure entries are in
        // the log.
        if (form->ProgressBar1.Max() != 266 || form->ProgressBar1.Position() < 100) return;
        ++passes;
        if (log->verticalScrollBar()->isVisible() && log->horizontalScrollBar()->isVisible()) ++barsShown;
        focusDuring = form->focusWidget();
    });
    during.start(0);
    ModalAnswerer boxes({"&No"});
    form->Button7.Click();
    during.stop();
    // With no pass at all, the comparison of barsShown with passes would hold as 0 == 0 and prove
    // nothing.
    ASSERT_GT(passes, 0);
    EXPECT_EQ(barsShown, passes);
    EXPECT_NE(focusDuring, form->Edit1.widget()) << "the user name is not selected for typing over";
}

}  // namespace
