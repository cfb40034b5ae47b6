#include "AppFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

struct ModeCase {
    std::vector<AnsiString> args;
    bool shift;
    bool developer;
};

class ModeChoice : public AppTest, public ::testing::WithParamInterface<ModeCase> {};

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
    for (size_t i = 1; i < std::size(order); ++i) {
        w = w->nextInFocusChain();
        while (w && w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName().toStdString(), order[i]);
    }
}

TEST_F(AppTest, InitialPasswordComesFromIscPassword) {
    setenv("ISC_PASSWORD", "секрет", 1);
    Show();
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
    form->Memo1.Lines().Add("typed by the user");
    Connect(d3);
    ExpectLog({"typed by the user", U("БД: ") + testdb::connString(d3), U("Диалект: 3")});
    form->Conn.Execute();
    form->Memo1.Lines().Clear();
    Connect(d1);
    form->Conn.Execute();
    Connect(d3);
    ExpectLog({U("БД: ") + testdb::connString(d1), U("Диалект: 1"), U("БД: ") + testdb::connString(d3), U("Диалект: 1")});
}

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
    ModalAnswerer boxes;
    EXPECT_FALSE(form->Conn.Execute() && form->IBDatabase1.Connected());
    ASSERT_EQ(boxes.Seen().size(), 1u);
    const BoxSeen& box = boxes.Seen()[0];
    EXPECT_EQ(box.title, "Tarvel");
    EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(GetParam().boxText))) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(".")) << box.text.toStdString();
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_FALSE(box.text.contains("secret-pw"));
    EXPECT_FALSE(form->IBDatabase1.Connected());
    EXPECT_TRUE(Log().empty());
    Application->RunIdleUpdates();
    EXPECT_EQ(form->Button1.Caption(), U("Подключиться"));
    EXPECT_FALSE(form->Button7.Enabled());
}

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
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppTest, DisconnectAndClosingTheWindowCommitPendingWork) {
    const std::string path = testdb::createDatabase("closecommit");
    testdb::isql(path, "create table t (i int);\n");
    Show();
    Connect(path);
    form->IBTransaction1.StartTransaction();
    form->IBQuery1.SetSQLText("insert into t values (1)");
    form->IBQuery1.ExecSQL();
    form->Conn.Execute();
    EXPECT_EQ(Scalar(path, "select count(*) from t"), "1");
    Connect(path);
    form->IBTransaction1.StartTransaction();
    form->IBQuery1.SetSQLText("insert into t values (2)");
    form->IBQuery1.ExecSQL();
    form->close();
    form.reset();
    EXPECT_EQ(Scalar(path, "select count(*) from t"), "2");
    EXPECT_EQ(OtherAttachments(path), 0);
}

// Runs `answer` on the file dialog once it is on the screen.
void WhenFileDialogShows(std::function<void(QFileDialog*)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<QFileDialog*>(w); dlg && dlg->isVisible()) {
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
    QDir().mkpath("/tmp/ombrix file choice");
    QString filter;
    // The dialog itself is Qt's; only what the program makes of its answer is ours.
    WhenFileDialogShows([&](QFileDialog* dlg) {
        filter = dlg->findChild<QComboBox*>("fileTypeCombo")->currentText();
        dlg->selectFile("/tmp/ombrix file choice/db.fdb");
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
