// The embedded scripts on the sample databases of the old structure versions.
#include "AppTest.h"

#include "rtl/Resources.h"
#include "ScriptStatement.h"

namespace {

// The server refuses these direct writes to its system tables. The tests expect the refusals as
// ordinary log entries, after which the script carries on.
const AnsiString kUpdateRefused = "UPDATE operation is not allowed for system table RDB$RELATION_FIELDS";
const AnsiString kDeleteRefused = "DELETE operation is not allowed for system table RDB$DEPENDENCIES";
// Kept as single-byte text because it is compared with column values read from the database; the
// expected log texts go through W() instead.
const AnsiString kPrefix = "\xCF\xF0\xE8\xED\xFF\xF2\xFB\xE5 \xEC\xE5\xF0\xFB: ";  // "Принятые меры: "

// The failure entry of the statement that ends at blank line `number` of script `script`.
std::vector<AnsiString> Entry(int script, int number, const AnsiString& message) {
    // An entry is the label, the statement's own lines, then the message. The lines come from
    // splitting the same resource the run uses, so a test names just the number and the message. A
    // number that matches no statement gives an entry without statement text.
    std::vector<AnsiString> entry{"line " + IntToStr(number)};
    for (const ScriptStatement& s : SplitStatements(LoadRcData(script)))
        if (s.number == number) entry.insert(entry.end(), s.lines.begin(), s.lines.end());
    entry.push_back(W("Ошибка! ") + message);
    return entry;
}

// Builds the whole expected log. Failures are joined in the order given, so they must be listed in
// script order; an empty list leaves just the closing line.
std::vector<AnsiString> Entries(int script, const std::vector<std::pair<int, AnsiString>>& failures) {
    std::vector<AnsiString> log;
    for (const auto& [number, message] : failures) {
        auto e = Entry(script, number, message);
        log.insert(log.end(), e.begin(), e.end());
    }
    log.push_back(W("Коррекция завершена."));
    return log;
}

// "id|value" rows of `measures`, as investig|measures should read after the move:
// the prefix put before every text once, measures emptied.
std::vector<AnsiString> MovedWithPrefix(const std::vector<AnsiString>& idAndMeasures) {
    std::vector<AnsiString> rows;
    for (const auto& row : idAndMeasures) {
        // Cuts at the first bar, so a bar inside the text survives. "7|abc" becomes "7|", prefix,
        // "abc|<null>", while "8|<null>" becomes "8|<null>|<null>": a null gets no prefix, as
        // joining text to null in SQL gives null.
        const auto bar = row.find('|');
        const AnsiString measures = row.substr(bar + 1);
        rows.push_back(row.substr(0, bar + 1) + (measures == "<null>" ? measures : kPrefix + measures) + "|<null>");
    }
    return rows;
}

class ScriptsEndToEnd : public AppTest {
protected:
    // Returns the path so that a test can query the database beside the form's connection, which
    // is open on return.
    std::string Sample(const std::vector<std::string>& fixtures) {
        const std::string p = testdb::createDatabase("sample", fixtures);
        Show();
        Connect(p);
        return p;
    }
    // The server stores unquoted names in upper case, so table and column must be passed that way;
    // a lower-case name would report a missing column.
    bool HasColumn(const std::string& p, const char* table, const char* column) {
        return Scalar(p, AnsiString("select count(*) from rdb$relation_fields where rdb$relation_name = '") + table +
                             "' and rdb$field_name = '" + column + "'") == "1";
    }
    std::vector<AnsiString> Corrects(const std::string& p) { return Rows(p, "select id, investig, measures from corrects order by id"); }
};

TEST_F(ScriptsEndToEnd, Script1Then3OnVersion1) {
    const std::string p = Sample({"tests/fixtures/v1.sql"});
    // These snapshots must come before the run: the scripts empty corrects.measures and drop
    // rep_ptrns, so the old contents cannot be read afterwards.
    const auto measuresBefore = Rows(p, "select id, measures from corrects order by id");
    const auto claimsBefore = Rows(p, "select id, measures from claims order by id");
    const auto patternsFrom = Rows(p, "select name, document from rep_ptrns order by name");
    form->RunScript(1);
    // Six statements fail and the rest take effect. The numbers follow the script's lines, so
    // adding or removing a line above one of them shifts the number expected here.
    ExpectLog(Entries(1, {{9, kUpdateRefused}, {24, kUpdateRefused}, {98, kUpdateRefused}, {110, kUpdateRefused},
                          {198, kDeleteRefused}, {204, kUpdateRefused}}));
    EXPECT_EQ(form->ProgressBar1.Max(), 266);
    EXPECT_EQ(form->ProgressBar1.Position(), 265);
    form->RunScript(3);
    // Script 3 runs on the structure script 1 left behind, and has to pass without a single
    // failure.
    ExpectLog({W("Коррекция завершена.")});

    EXPECT_EQ(Corrects(p), MovedWithPrefix(measuresBefore));
    std::vector<AnsiString> claims;
    for (const auto& row : claimsBefore) {
        const auto bar = row.find('|');
        const AnsiString measures = row.substr(bar + 1);
        // Unlike corrects, claims keeps its old text: "5|x" becomes "5|", prefix, "x|x", with the
        // prefixed copy in invest_res and measures unchanged.
        claims.push_back(row.substr(0, bar + 1) + (measures == "<null>" ? measures : kPrefix + measures) + "|" + measures);
    }
    EXPECT_EQ(Rows(p, "select id, invest_res, measures from claims order by id"), claims);
    // The former rep_ptrns rows must turn up in patterns under typ 0 before the absence of the old
    // table counts as a success.
    EXPECT_EQ(Rows(p, "select name, document from patterns where typ = 0 order by name"), patternsFrom);
    EXPECT_EQ(Scalar(p, "select count(*) from rdb$relations where rdb$relation_name = 'REP_PTRNS'"), "0");
    // START has to be replaced by START_, not joined by it, hence a check for each name.
    for (const char* t : {"ORDERS", "SC_ORDERS"}) {
        EXPECT_TRUE(HasColumn(p, t, "START_")) << t;
        EXPECT_FALSE(HasColumn(p, t, "START")) << t;
    }
    for (const auto& [t, c] : std::vector<std::pair<const char*, const char*>>{
             {"CORRECTS", "INVESTIG"}, {"CORRECTS", "REGLIST"}, {"CLAIMS", "INVEST_RES"}, {"DOCS", "DESTR_NUM"},
             {"EMPLOYS", "NEXT_STUDY"}, {"STUDIES", "FIN"}, {"OPTIONS", "VARNAME"}, {"OPTIONS", "VALUE_"},
             {"ROOMS", "CNTRL_MEAS"}, {"PAYOFF_ARCH", "GOAL"}, {"PRINTFORMS", "FR3"}})
        EXPECT_TRUE(HasColumn(p, t, c)) << t << "." << c;
    EXPECT_EQ(Rows(p, "select id from methods order by id"), (std::vector<AnsiString>{"1", "2", "6"}));
    // The scripts create Options but put no row in it; a version record is not their work.
    EXPECT_EQ(Scalar(p, "select count(*) from Options"), "0");
}

TEST_F(ScriptsEndToEnd, Script2Then3OnVersion2) {
    const std::string p = Sample({"tests/fixtures/v2.sql"});
    const auto measuresBefore = Rows(p, "select id, measures from corrects order by id");
    form->RunScript(2);
    // Version 2 enters at script 2 and meets two refusals; script 3 is then the same last step as
    // for version 1.
    ExpectLog(Entries(2, {{32, kDeleteRefused}, {38, kUpdateRefused}}));
    form->RunScript(3);
    ExpectLog({W("Коррекция завершена.")});
    EXPECT_EQ(Corrects(p), MovedWithPrefix(measuresBefore));
    EXPECT_EQ(Scalar(p, "select rdb$field_position from rdb$relation_fields where rdb$relation_name = 'CORRECTS' "
                        "and rdb$field_name = 'INVESTIG'"),
              "3") << "position 4, counted from 0 by the server";
    EXPECT_TRUE(HasColumn(p, "ROOMS", "SQUARE"));
    EXPECT_TRUE(HasColumn(p, "SC_ORDERS", "START_"));
}

TEST_F(ScriptsEndToEnd, RowsThatDoNotFitPatternsAreNotDroppedWithTheirTable) {
    const std::string p = Sample({"tests/fixtures/v1.sql", "tests/fixtures/v1_bad_rep_ptrns.sql"});
    const auto rows = Rows(p, "select name, document from rep_ptrns order by name");
    form->RunScript(1);
    auto log = Log();
    const std::vector<AnsiString> skipped{"line 253", "drop table rep_ptrns;",
                                          W("Ошибка! Пропущено: предыдущая инструкция (line 251) не выполнена")};
    // Looks for the three lines as one unbroken block, so the label, statement and message must
    // belong to the same entry.
    auto at = std::search(log.begin(), log.end(), skipped.begin(), skipped.end());
    ASSERT_NE(at, log.end()) << "the drop's entry";
    // Guards the step back of four lines below. The copy's entry is four lines long: label, two
    // lines of statement, message.
    ASSERT_GE(at - log.begin(), 4);
    EXPECT_EQ(*(at - 4), "line 251") << "the copy's entry comes right before";
    EXPECT_EQ(Rows(p, "select name, document from rep_ptrns order by name"), rows);
    // The copy is all or nothing: the rows that would have fitted are not left behind in patterns
    // either.
    EXPECT_EQ(Scalar(p, "select count(*) from patterns"), "0");
    EXPECT_EQ(log.back(), W("Коррекция завершена.")) << "the rest of the script runs";
    EXPECT_EQ(Scalar(p, "select count(*) from rdb$relation_fields where rdb$relation_name = 'SOAS_O' "
                        "and rdb$field_name = 'ORDER_ID'"), "1");
}

}  // namespace
