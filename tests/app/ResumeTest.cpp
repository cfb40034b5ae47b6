// A correction interrupted by a server that is killed, then corrected again
// once the server is back: the database ends as a clean correction leaves it.
#include "AppTest.h"
#include "OwnServer.h"
#include "rtl/Resources.h"
#include "ScriptStatement.h"
#include "XSession.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <regex>
#include <thread>

namespace {

const QString kSuccess = QString::fromUtf8("Коррекция базы данных проведена успешно.\nЗакрыть программу?");
const char* kPrefixHex = "CFF0E8EDFFF2FBE520ECE5F0FB3A20";  // "Принятые меры: "

// The number of lines of each script: the progress maximum tells which one runs.
constexpr int kLines[] = {0, 266, 78, 4};

// The structure as isql extracts it, one sorted line each, with the names
// that the server numbers itself made alike.
std::vector<std::string> Structure(const std::string& conn) {
    const std::string text = xtest::Capture("isql-fb -x -user '" + testdb::server().user + "' -password '" +
                                 testdb::server().password + "' '" + conn + "' 2>&1");
    static const std::regex numbered(R"((INTEG_|RDB\$[A-Z]*)[0-9]+)");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.find("CREATE DATABASE") != std::string::npos || line.empty()) continue;
        lines.push_back(std::regex_replace(line, numbered, "$1#"));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Every row of every table of the database's own, sorted within its table.
std::map<AnsiString, std::vector<AnsiString>> Data(const std::string& conn) {
    std::map<AnsiString, std::vector<AnsiString>> data;
    for (AnsiString table : Rows(conn, "select trim(rdb$relation_name) from rdb$relations "
                                       "where rdb$system_flag = 0 and rdb$view_blr is null")) {
        auto rows = Rows(conn, "select * from " + table);
        std::sort(rows.begin(), rows.end());
        data[table] = rows;
    }
    return data;
}

struct Snapshot {
    std::vector<std::string> structure;
    std::map<AnsiString, std::vector<AnsiString>> data;
};

Snapshot Take(const std::string& conn) { return {Structure(conn), Data(conn)}; }

struct KillCase {
    std::string fixture;  // v1 or v2
    int script;
    int statement;  // the number of the statement at which the server dies
};

std::string Name(const KillCase& c) {
    return c.fixture + "_script" + std::to_string(c.script) + "_at" + std::to_string(c.statement);
}

// Every statement of the scripts that each sample's road runs.
std::vector<KillCase> EveryStatement() {
    std::vector<KillCase> cases;
    const std::pair<const char*, int> roads[] = {{"v1", 1}, {"v2", 2}};
    for (const auto& [fixture, first] : roads)
        for (int script : {first, 3})
            for (const ScriptStatement& s : SplitStatements(LoadRcData(script))) cases.push_back({fixture, script, s.number});
    return cases;
}

// Each stretch's first and last statement, its commit, one inside it, and
// the closing statements; OMBRIX_RESUME_SWEEP=all takes every statement.
std::vector<KillCase> Cases() {
    const char* sweep = std::getenv("OMBRIX_RESUME_SWEEP");
    if (sweep && std::string(sweep) == "all") return EveryStatement();
    return {{"v1", 1, 3},   {"v1", 1, 112}, {"v1", 1, 116}, {"v1", 1, 120}, {"v1", 1, 154}, {"v1", 1, 156},
            {"v1", 1, 161}, {"v1", 1, 204}, {"v1", 1, 248}, {"v1", 1, 251}, {"v1", 1, 253}, {"v1", 1, 265},
            {"v1", 3, 1},   {"v1", 3, 3},   {"v2", 2, 6},   {"v2", 2, 8},   {"v2", 2, 13},  {"v2", 2, 45},
            {"v2", 2, 77},  {"v2", 3, 3}};
}

class ResumeTest : public AppTest {
protected:
    static void SetUpTestSuite() {
        own = new testdb::OwnServer;
        ASSERT_TRUE(own->Start());
    }
    static void TearDownTestSuite() {
        delete own;
        own = nullptr;
    }

    std::string NewDb(const std::string& fixture, const std::string& extra = "") {
        return own->CreateDatabase(fixture, testdb::readFile(testdb::sourcePath("tests/fixtures/" + fixture + ".sql")) +
                                                extra);
    }
    void ConnectTo(const std::string& conn) {
        form->Edit3.SetText(conn);
        form->Edit1.SetText(testdb::server().user);
        form->Edit2.SetText(testdb::server().password);
        form->Conn.Execute();
        ASSERT_TRUE(form->IBDatabase1.Connected());
    }
    // A correction that runs to its end, answering No to the success question.
    void CorrectToTheEnd() {
        ModalAnswerer boxes({"&No"});
        form->Button7.Click();
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_EQ(boxes.Seen()[0].text, kSuccess) << boxes.Seen()[0].text.toStdString();
    }
    // After a kill: the server back, the dead connection closed, a new one opened.
    void ServerBack(const std::string& conn) {
        ASSERT_TRUE(own->Launch());
        {
            ModalAnswerer boxes;
            form->Conn.Execute();
        }
        ASSERT_FALSE(form->IBDatabase1.Connected());
        ConnectTo(conn);
    }
    // Starts a correction and kills the server in the pass over line `index`
    // of the script with `lines` lines, before that line is handled; returns
    // the box that ended the correction.
    BoxSeen CorrectKillingAt(int lines, int index) {
        bool killed = false;
        QTimer watch;
        // Each pass's pump sees the position of the pass before.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!killed && form->ProgressBar1.Max() == lines && form->ProgressBar1.Position() == index - 1) {
                killed = true;
                own->Kill();
            }
        });
        watch.start(0);
        ModalAnswerer boxes;
        form->Button7.Click();
        EXPECT_TRUE(killed);
        EXPECT_EQ(boxes.Seen().size(), 1u);
        return boxes.Seen().empty() ? BoxSeen{} : boxes.Seen()[0];
    }
    // What a clean correction of the sample leaves, taken once per sample.
    const Snapshot& Clean(const std::string& fixture) {
        static std::map<std::string, Snapshot> clean;
        if (!clean.count(fixture)) {
            const std::string conn = NewDb(fixture);
            ConnectTo(conn);
            CorrectToTheEnd();
            form->Conn.Execute();
            clean[fixture] = Take(conn);
        }
        return clean[fixture];
    }

    static testdb::OwnServer* own;
};

testdb::OwnServer* ResumeTest::own = nullptr;

class KillAtStatement : public ResumeTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillAtStatement, CorrectingAgainEndsAsACleanCorrection) {
    const KillCase& c = GetParam();
    Show();
    const Snapshot& clean = Clean(c.fixture);
    const std::string conn = NewDb(c.fixture);
    ConnectTo(conn);

    // In the pass of the statement's blank line, before the statement runs.
    EXPECT_EQ(CorrectKillingAt(kLines[c.script], c.statement).title, "Tarvel");
    // The run ends with the failing statement's entry.
    const auto log = Log();
    const auto lastEntry = std::find_if(log.rbegin(), log.rend(), [](const AnsiString& l) { return l.rfind("line ", 0) == 0; });
    ASSERT_NE(lastEntry, log.rend());
    EXPECT_EQ(*lastEntry, "line " + IntToStr(c.statement));
    EXPECT_EQ(std::find(log.begin(), log.end(), W("Коррекция завершена.")), log.end()) << "the run ended at once";

    ServerBack(conn);
    CorrectToTheEnd();
    EXPECT_EQ(Log().back(), U("ОК."));
    form->Conn.Execute();
    const Snapshot after = Take(conn);
    EXPECT_EQ(after.structure, clean.structure);
    for (const auto& [table, rows] : clean.data) EXPECT_EQ(after.data.at(table), rows) << table;
    EXPECT_EQ(after.data.size(), clean.data.size());
    EXPECT_EQ(Scalar(conn, "select Value_ from Options where VarName = 'DBVersion'"), "02.00.05.01");
}

INSTANTIATE_TEST_SUITE_P(Statements, KillAtStatement, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return Name(param.param); });

TEST_F(ResumeTest, AContinuedRunKeepsTheScriptsLineNumbers) {
    Show();
    const std::string conn = NewDb("v1");
    ConnectTo(conn);
    // Killed in the third stretch of script 1; the next run starts after the commit of line 156.
    CorrectKillingAt(266, 204);
    ServerBack(conn);
    form->ProgressBar1.SetMax(0);
    QTimer watch;

    // The log of script 1's continued run, read just before script 3 clears it.
    std::vector<AnsiString> continued;
    std::vector<int> positions;  // each pass's pump sees the position of the pass before
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (form->ProgressBar1.Max() != 266) return;
        positions.push_back(form->ProgressBar1.Position());
        continued = Log();
    });
    watch.start(0);
    CorrectToTheEnd();
    watch.stop();
    ASSERT_GE(positions.size(), 2u);
    EXPECT_EQ(positions[1], 157) << "the first line after the commit of line 156";
    std::vector<int> numbers;
    for (const auto& line : continued)
        if (line.rfind("line ", 0) == 0) numbers.push_back(std::stoi(line.substr(5)));
    // The system-table statements of the third stretch, which the server refuses.
    EXPECT_EQ(numbers, (std::vector<int>{198, 204}));
    EXPECT_EQ(Scalar(conn, "select count(*) from Options where VarName = 'DBCorrectPoint'"), "0");
    EXPECT_EQ(Scalar(conn, "select count(*) from rdb$generators where rdb$generator_name starting with 'DBCORRECTPOINT'"), "0");
}

TEST_F(ResumeTest, BeforeOptionsIsCommittedThePointIsAGenerator) {
    Show();
    const std::string conn = NewDb("v1");
    ConnectTo(conn);
    CorrectKillingAt(266, 160);
    ServerBack(conn);
    // Options exists and is empty: the generator, not the version, tells the route.
    EXPECT_EQ(Scalar(conn, "select count(*) from Options"), "0");
    EXPECT_EQ(Rows(conn, "select trim(rdb$generator_name) from rdb$generators where rdb$generator_name starting with "
                         "'DBCORRECTPOINT'"),
              std::vector<AnsiString>{"DBCORRECTPOINT_1_156"});
    CorrectToTheEnd();
    EXPECT_EQ(Scalar(conn, "select count(*) from claims where invest_res is not null"),
              Scalar(conn, "select count(*) from claims where measures is not null"))
        << "script 1's third and fourth stretches ran, not script 2";
    EXPECT_EQ(Scalar(conn, "select count(*) from rdb$generators where rdb$generator_name starting with 'DBCORRECTPOINT'"), "0");
}

TEST_F(ResumeTest, ALostConnectionEndsTheRunAtOnceAndLeavesTheWindowUsable) {
    Show();
    const std::string conn = NewDb("v1");
    ConnectTo(conn);
    // Between two statements of the second stretch of script 1 (after its first commit).
    const BoxSeen box = CorrectKillingAt(266, 131);
    EXPECT_EQ(box.title, "Tarvel");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(box.text.contains("connection") || box.text.contains("network")) << box.text.toStdString();
    // One entry for the statement that met the dead server, and the run ended there.
    const auto log = Log();
    int lostEntries = 0;
    for (const auto& line : log)
        if (line.rfind(W("Ошибка! "), 0) == 0 &&
            (line.find("connection") != AnsiString::npos || line.find("network") != AnsiString::npos))
            ++lostEntries;
    EXPECT_EQ(lostEntries, 1);
    EXPECT_EQ(std::find(log.begin(), log.end(), W("Коррекция завершена.")), log.end());
    EXPECT_NE(log.back(), U("ОК.")) << "the version is not recorded";

    // The idle pass shows "Разъединить", which closes the dead connection without a box.
    Application->RunIdleUpdates();
    EXPECT_EQ(form->Button1.Caption(), U("Разъединить"));
    EXPECT_TRUE(form->Button1.Enabled());
    {
        ModalAnswerer boxes;
        form->Button1.Click();
        EXPECT_TRUE(boxes.Seen().empty());
    }
    EXPECT_FALSE(form->IBDatabase1.Connected());
    ASSERT_TRUE(own->Launch());
    ConnectTo(conn);
    CorrectToTheEnd();
    EXPECT_EQ(Scalar(conn, "select Value_ from Options where VarName = 'DBVersion'"), "02.00.05.01");
}

TEST_F(ResumeTest, LargeSampleKilledAtARandomMomentLosesNoText) {
    Show();
    // 200,000 corrections more, each with a text of its own.
    const std::string conn = NewDb("v1", "set term ^;\n"
                                         "execute block as declare i int = 1000; begin "
                                         "while (i < 201000) do begin "
                                         "insert into corrects (id, num, measures) values (:i, 'L', 'measure ' || :i); "
                                         "i = i + 1; end end^\n"
                                         "set term ;^\n");
    ConnectTo(conn);
    std::random_device rd;
    const unsigned seed = rd();
    std::mt19937 gen(seed);
    const char* forced = std::getenv("OMBRIX_KILL_AFTER_MS");  // to repeat a case
    const int delayMs = forced ? std::atoi(forced) : std::uniform_int_distribution<int>(50, 2500)(gen);
    SCOPED_TRACE("killed after " + std::to_string(delayMs) + " ms (seed " + std::to_string(seed) + ")");
    std::thread killer([delayMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        own->Kill();
    });
    {
        ModalAnswerer boxes;
        form->Button7.Click();
        killer.join();
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_EQ(boxes.Seen()[0].title, "Tarvel") << "the kill interrupted the correction";
    }
    ServerBack(conn);
    // Killed early in the road's first stretch, the server may go on refusing
    // that stretch's commit ("object INDEX ... is in use"), over disconnects
    // too; the correction then reports it each time and commits nothing. The
    // texts must be safe either way.
    bool completed = false;
    for (int attempt = 1; attempt <= 3 && !completed; ++attempt) {
        ModalAnswerer boxes({"&No"});
        form->Button7.Click();
        ASSERT_EQ(boxes.Seen().size(), 1u);
        completed = boxes.Seen()[0].text == kSuccess;
        if (completed) break;
        EXPECT_NE(boxes.Seen()[0].text.indexOf("in use"), -1) << boxes.Seen()[0].text.toStdString();
        {
            ModalAnswerer closing;
            form->Conn.Execute();
        }
        ConnectTo(conn);
    }
    if (completed) {
        EXPECT_EQ(Scalar(conn, "select count(*) from corrects where measures is not null"), "0");
        EXPECT_EQ(Scalar(conn, std::string("select count(*) from corrects where id >= 1000 and investig is distinct from x'") +
                                   kPrefixHex + "' || 'measure ' || id"),
                  "0")
            << "every moved text is there, with the prefix once";
    } else {
        std::printf("the server refused the first stretch's commit on every attempt\n");
        EXPECT_EQ(Scalar(conn, "select count(*) from corrects where id >= 1000 and measures = 'measure ' || id"), "200000")
            << "nothing moved, nothing lost";
    }
    EXPECT_EQ(Scalar(conn, "select count(*) from corrects where id >= 1000"), "200000");
}

}  // namespace
