/*
 * Runs the whole correction through the program's window against real Firebird databases. A test
 * builds a database, shows the window, connects and clicks Button7; the click returns when the run
 * is over, so the checks follow directly. The run opens modal boxes inside that click, so a
 * ModalAnswerer has to be in place beforehand. The result is then read from the boxes seen, the
 * window's log and the database. The cases go from choosing scripts by the stored version, through
 * full runs on sample databases, to failures, restarts and input during a run.
 */
#include "AppTest.h"
#include "CaseName.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const char* kOptionsTable = "create table Options (VarName varchar(50) not null unique, Value_ blob sub_type text);\n";
// The program separates the two sentences by a lone CR, which the box shows as a line break.
const QString kSuccess = QString::fromUtf8("Коррекция базы данных проведена успешно.\nЗакрыть программу?");
const QString kTooNew = QString::fromUtf8("Версия базы данных старше версии корректора или совпадает с ней.\nПрограмма будет закрыта.");

class CorrectionTest : public AppTest {
protected:
    // setup runs after the fixtures, with the commit added here, so its last statement must be
    // closed, and a terminator changed with set term must be a semicolon again by the end.
    std::string Db(const std::string& stem, const std::vector<std::string>& fixtures, const std::string& setup = "") {
        const std::string p = testdb::createDatabase(stem, fixtures);
        if (!setup.empty()) testdb::isql(p, setup + "commit;\n");
        return p;
    }
    AnsiString Version(const std::string& p) { return Scalar(p, "select Value_ from Options where VarName = 'DBVersion'"); }
    // name has to be in upper case, as Firebird stores unquoted names; a lower-case one would
    // match nothing and read as a missing table.
    bool HasTable(const std::string& p, const char* name) {
        return Scalar(p, AnsiString("select count(*) from rdb$relations where rdb$relation_name = '") + name + "'") == "1";
    }
    // Script 3's log on a database without ORDERS and SC_ORDERS.
    std::vector<AnsiString> Script3OnEmpty() {
        return {"line 1", "alter table ORDERS alter start to start_;", U("Ошибка! unsuccessful metadata update"),
                "ALTER TABLE ORDERS failed", "SQL error code = -607", "Invalid command", "Table ORDERS does not exist",
                "line 3", "alter table SC_ORDERS alter start to start_;", U("Ошибка! unsuccessful metadata update"),
                "ALTER TABLE SC_ORDERS failed", "SQL error code = -607", "Invalid command", "Table SC_ORDERS does not exist",
                U("Коррекция завершена.")};
    }
};

struct RouteCase {
    const char* name;
    const char* stored;  // nullptr: no Options; "": Options without DBVersion
    int scripts;         // 13: 1 then 3, 23, 3, 0: none, -1: close message
};

class Routes : public CorrectionTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Routes, VersionChoosesTheScripts) {
    const RouteCase& c = GetParam();
    std::string setup;
    if (c.stored) {
        setup = kOptionsTable;
        // The 'other' row keeps Options from being empty, so the "" case tests a missing
        // DBVersion, not a table without rows.
        setup += "insert into Options values ('other', 'x');\n";
        if (*c.stored) setup += std::string("insert into Options values ('DBVersion', '") + c.stored + "');\n";
    }
    const std::string p = Db("route", {}, setup);
    Show();
    Connect(p);
    const auto before = Log();
    ModalAnswerer boxes({"&No"});
    form->Button7.Click();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    const BoxSeen& box = boxes.Seen()[0];
    EXPECT_EQ(box.title, "Information");
    EXPECT_EQ(box.icon, QMessageBox::Information);
    // The tables left behind tell the routes apart: 13 leaves both, 23 leaves only PRINTFORMS, and
    // 3, 0 and -1 leave neither. Routes 3 and 0 differ in the log checked further down.
    EXPECT_EQ(HasTable(p, "PATTERNS"), c.scripts == 13) << "script 1 creates patterns";
    EXPECT_EQ(HasTable(p, "PRINTFORMS"), c.scripts == 13 || c.scripts == 23) << "scripts 1 and 2 create PrintForms";
    if (c.scripts < 0) {
        EXPECT_EQ(box.text, kTooNew);
        EXPECT_EQ(box.buttons, QStringList{"OK"});
        auto log = before;
        log.push_back(U("Получение версии БД..."));
        log.push_back("OK.");
        ExpectLog(log);
        EXPECT_EQ(Version(p), c.stored ? AnsiString(c.stored) : AnsiString("<no row>")) << "nothing written";
        EXPECT_FALSE(form->isVisible()) << "the window closes";
        return;
    }
    EXPECT_EQ(box.text, kSuccess);
    EXPECT_EQ(box.buttons, (QStringList{"&Yes", "&No"}));
    EXPECT_EQ(box.defaultButton, "&Yes");
    EXPECT_EQ(box.escapeButton, "&No");
    std::vector<AnsiString> log;
    // Routes 13, 23 and 3 share one expected log, since script 3 comes last in each and finds
    // neither ORDERS nor SC_ORDERS.
    if (c.scripts) log = Script3OnEmpty();
    else {
        log = before;
        log.push_back(U("Получение версии БД..."));
        log.push_back("OK.");
    }
    log.push_back("OK.");
    log.push_back(U("Обновление версии БД..."));
    log.push_back(U("ОК."));
    ExpectLog(log);
    EXPECT_EQ(Version(p), "02.00.05.01");
    EXPECT_TRUE(form->isVisible()) << "No leaves the window open";
    EXPECT_TRUE(form->IBDatabase1.Connected());
    Application->RunIdleUpdates();
    EXPECT_TRUE(form->Button7.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Table, Routes,
                         ::testing::Values(RouteCase{"no_options", nullptr, 13}, RouteCase{"no_dbversion", "", 23},
                                           RouteCase{"v020001", "02.00.01.01", 3}, RouteCase{"v020201", "02.00.02.01", 3},
                                           RouteCase{"v020001_blank", "02.00.00.01 ", 3},
                                           RouteCase{"v010500", "01.05.00.01", 3}, RouteCase{"v020301", "02.00.03.01", 0},
                                           RouteCase{"v0200005", "02.00.05", 0}, RouteCase{"v020501", "02.00.05.01", -1},
                                           RouteCase{"v020502", "02.00.05.02", -1}, RouteCase{"v030001", "03.00.00.01", -1},
                                           RouteCase{"v2001", "2.0.0.1", -1}),
                         CaseName());

TEST_F(CorrectionTest, YesClosesTheWindow) {
    const std::string p = Db("yes", {}, std::string(kOptionsTable) + "insert into Options values ('DBVersion', '02.00.03.01');\n");
    Show();
    Connect(p);
    ModalAnswerer boxes({"&Yes"});
    form->Button7.Click();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CorrectionTest, SampleV1EndToEndThenTheCloseMessage) {
    const std::string p = Db("e2e_v1", {"tests/fixtures/v1.sql"});
    Show();
    Connect(p);
    // One answer per box, in order: No keeps the window open for the second click, OK then
    // dismisses the close message.
    ModalAnswerer boxes({"&No", "OK"});
    form->Button7.Click();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text, kSuccess);
    ExpectLog({U("Коррекция завершена."), "OK.", U("Обновление версии БД..."), U("ОК.")});
    EXPECT_EQ(Version(p), "02.00.05.01");
    EXPECT_EQ(Rows(p, "select count(*) from rdb$relation_fields where rdb$relation_name = 'ORDERS' and rdb$field_name = 'START_'"),
              (std::vector<AnsiString>{"1"}));
    EXPECT_EQ(Scalar(p, "select count(*) from corrects where measures is not null"), "0");
    // Counts the rows whose investig begins with the prefix once but not twice and compares them
    // with all non-null rows, so it catches both a row the script missed and a row it prefixed
    // again.
    EXPECT_EQ(Scalar(p, "select count(*) from corrects where investig starting with x'CFF0E8EDFFF2FBE520ECE5F0FB3A20' "
                        "and not investig starting with x'CFF0E8EDFFF2FBE520ECE5F0FB3A20CFF0E8EDFFF2FBE520ECE5F0FB3A20'"),
              Scalar(p, "select count(*) from corrects where investig is not null"));
    EXPECT_EQ(Scalar(p, "select count(*) from patterns"), "3");
    EXPECT_FALSE(HasTable(p, "REP_PTRNS"));
    // A second correction finds the corrector's own version.
    form->Button7.Click();
    ASSERT_EQ(boxes.Seen().size(), 2u);
    EXPECT_EQ(boxes.Seen()[1].text, kTooNew);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CorrectionTest, SampleV2EndToEnd) {
    const std::string p = Db("e2e_v2", {"tests/fixtures/v2.sql"});
    const auto rowsBefore = Rows(p, "select VarName, Value_ from Options order by VarName");
    Show();
    Connect(p);
    ModalAnswerer boxes({"&No"});
    form->Button7.Click();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text, kSuccess);
    ExpectLog({U("Коррекция завершена."), "OK.", U("Обновление версии БД..."), U("ОК.")});
    auto rows = rowsBefore;
    // DBVersion sorts before the fixture's own names, so it goes in front. Comparing the whole
    // table also shows that the old settings are unchanged and that no DBCorrectPoint row is left.
    rows.insert(rows.begin(), "DBVersion|02.00.05.01");
    EXPECT_EQ(Rows(p, "select VarName, Value_ from Options order by VarName"), rows);
    EXPECT_EQ(Scalar(p, "select count(*) from corrects where measures is not null"), "0");
    EXPECT_EQ(Scalar(p, "select count(*) from rdb$relation_fields where rdb$relation_name = 'SC_ORDERS' and rdb$field_name = 'START_'"), "1");
}

TEST_F(CorrectionTest, ProbeThatCannotConnectChangesNothing) {
    // The probe connects with the window's settings; the password has changed on the server since.
    const std::string p = Db("probefail", {"tests/fixtures/v1.sql"});
    // Users belong to the server, not to one database, so the process id keeps parallel test runs
    // from sharing a login.
    const std::string user = "OMBRIX_PROBE" + std::to_string(getpid());
    testdb::isql(p, "create or alter user " + user + " password 'before';\ncommit;\n");
    Show();
    Type(p, "before");
    form->Edit1.SetText(user);
    form->Conn.Execute();
    ASSERT_TRUE(form->IBDatabase1.Connected());
    // The open connection survives the change of password; a new one, such as the probe's, is
    // refused.
    testdb::isql(p, "alter user " + user + " password 'after';\ncommit;\n");
    ModalAnswerer boxes;
    form->Button7.Click();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].title, "Tarvel");
    EXPECT_EQ(boxes.Seen()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes.Seen()[0].text.startsWith("Your user name and password are not defined"));
    // No "OK." follows this line: the run stopped at the probe, before a script or the final
    // record.
    EXPECT_EQ(Log().back(), U("Получение версии БД..."));
    EXPECT_FALSE(HasTable(p, "OPTIONS"));
    Application->RunIdleUpdates();
    EXPECT_TRUE(form->Button7.Enabled());
    form.reset();
    testdb::isql(p, "drop user " + user + ";\ncommit;\n", true);
}

TEST_F(CorrectionTest, FailedFinalRecordKeepsThePointAndNothingRunsTwice) {
    // The final record is refused once; the points recorded with the scripts' work are not.
    const std::string p = Db("checkpoint", {"tests/fixtures/v2.sql"},
                             "create exception not_now 'not now';\n"
                             "set term ^;\n"
                             "create trigger opt_refuse for Options before insert as begin "
                             "if (new.VarName = 'DBVersion' and cast(new.Value_ as varchar(20)) = '02.00.05.01') "
                             "then exception not_now; end^\n"
                             "set term ;^\n");
    const auto investig = [&] { return Rows(p, "select id, investig, measures from corrects order by id"); };
    const auto point = [&] { return Scalar(p, "select Value_ from Options where VarName = 'DBCorrectPoint'"); };
    Show();
    Connect(p);
    {
        ModalAnswerer boxes;
        form->Button7.Click();
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_TRUE(boxes.Seen()[0].text.contains("not now")) << boxes.Seen()[0].text.toStdString();
        EXPECT_EQ(Log().back(), U("Обновление версии БД..."));
    }
    EXPECT_EQ(Version(p), "02.00.00.01") << "the route of the road under way";
    EXPECT_EQ(point(), "3:4") << "script 3 committed to its end";
    const auto afterFirst = investig();
    testdb::isql(p, "drop trigger opt_refuse;\ncommit;\n");
    // Emptied so that the log checked below holds the second run alone.
    form->Memo1.Lines().Clear();
    ModalAnswerer boxes({"&No"});
    form->Button7.Click();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text, kSuccess);
    ExpectLog({U("Получение версии БД..."), "OK.", "OK.", U("Обновление версии БД..."), U("ОК.")});
    EXPECT_EQ(investig(), afterFirst) << "no data statement acted twice";
    EXPECT_EQ(Version(p), "02.00.05.01");
    EXPECT_EQ(point(), "<no row>") << "a completed road removes its point";
}

TEST_F(CorrectionTest, PointsThatCannotBeRecordedDoNotCutTheRoadShort) {
    // Options without Value_: the probe takes the oldest route, no setting can be written.
    const std::string p = Db("novalue", {"tests/fixtures/v2.sql"},
                             "drop table Options;\ncommit;\ncreate table Options (VarName varchar(50) not null unique);\n");
    Show();
    Connect(p);
    ModalAnswerer boxes;
    form->Button7.Click();
    // One box for the whole run: points that fail to be written raise none, and only the failed
    // final record is shown.
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].title, "Tarvel");
    EXPECT_EQ(boxes.Seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(form->ProgressBar1.Max(), 4) << "script 3 ran";
    const auto log = Log();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], U("Коррекция завершена."));
    EXPECT_EQ(log[log.size() - 2], "OK.");
    EXPECT_EQ(log.back(), U("Обновление версии БД..."));
}

TEST_F(CorrectionTest, InputDuringARunIsHeldOff) {
    const std::string p = Db("input", {"tests/fixtures/v1.sql"});
    Show({"-dev"});
    Connect(p);
    form->Memo2.SetText("insert into patterns (name, document) values ('console', 'x')");
    int clicks = 0;
    QTimer poke;
    // The timer can fire only while the run processes events inside Click(). It waits for position
    // 20 so that the run is under way, and clicks makes it act once although it ticks every
    // millisecond.
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (form->ProgressBar1.Position() < 20 || clicks) return;
        ++clicks;
        EXPECT_FALSE(form->Button7.Enabled());
        EXPECT_FALSE(form->Button1.Enabled());
        EXPECT_FALSE(form->Button4.Enabled());
        EXPECT_FALSE(form->Button5.Enabled());
        for (auto* b : {form->Button7.widget(), form->Button1.widget(), form->Button4.widget(), form->Button5.widget()})
            QTest::mouseClick(b, Qt::LeftButton);
        // Calling the actions directly goes round the disabled buttons, so the actions themselves
        // must refuse.
        EXPECT_FALSE(form->FixCommon.Execute());
        EXPECT_FALSE(form->Conn.Execute());
    });
    poke.start(1);
    ModalAnswerer boxes({"&No"});
    form->Button7.Click();
    poke.stop();
    // Without this the test could pass with the timer never having acted and none of its checks
    // made.
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(boxes.Seen().size(), 1u) << "only the success question";
    EXPECT_TRUE(form->IBDatabase1.Connected());
    EXPECT_EQ(Scalar(p, "select count(*) from patterns where name = 'console'"), "0");
    ExpectLog({U("Коррекция завершена."), "OK.", U("Обновление версии БД..."), U("ОК.")});
    EXPECT_TRUE(form->Button1.Enabled());
    EXPECT_TRUE(form->Button4.Enabled());
    EXPECT_TRUE(form->Button5.Enabled());
}

TEST_F(CorrectionTest, CloseDuringARunEndsAfterTheRecord) {
    const std::string p = Db("closerun", {"tests/fixtures/v1.sql"});
    Show();
    Connect(p);
    // Queued before the click, it fires when the run first processes events, so the close request
    // arrives inside Click(). The run still has to reach its final record before the window goes.
    QTimer::singleShot(0, [&] { form->close(); });
    ModalAnswerer boxes;
    form->Button7.Click();
    EXPECT_TRUE(boxes.Seen().empty()) << "the success question returns at once";
    EXPECT_EQ(Version(p), "02.00.05.01");
    ExpectLog({U("Коррекция завершена."), "OK.", U("Обновление версии БД..."), U("ОК.")});
    EXPECT_FALSE(form->isVisible());
}

}  // namespace
