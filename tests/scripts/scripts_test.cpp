// The embedded correction scripts: their bytes, lines and statements as the
// runner will see them.
#include "rtl/AnsiString.h"
#include "rtl/Cp1251.h"
#include "rtl/Resources.h"
#include "ScriptStatement.h"
#include "rtl/StringList.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// "Принятые меры: " in Windows-1251.
const std::string_view kMeasuresTaken = "\xCF\xF0\xE8\xED\xFF\xF2\xFB\xE5\x20\xEC\xE5\xF0\xFB\x3A\x20";

// Index i of the list is line i + 1 of the script; the tables below count lines from 1.
TStringList LoadLines(int id) {
    TStringList list;
    list.SetText(LoadRcData(id));
    return list;
}

// The splitter that the script tests share, on the runner's line and blank-line rules.
TEST(SplitStatements, LineBreaksBlankLinesAndTheTail) {
    const auto numbersAndLines = [](std::string_view text) {
        std::vector<std::string> out;
        for (const ScriptStatement& s : SplitStatements(text)) {
            std::string joined = std::to_string(s.number) + ":";
            for (const AnsiString& line : s.lines) joined += "[" + line + "]";
            out.push_back(joined);
        }
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(numbersAndLines("a\r\nb\r\n\r\nc\r\n\r\n"), (V{"2:[a][b]", "4:[c]"}));
    EXPECT_EQ(numbersAndLines("a\nb\rc\r\n\n"), (V{"3:[a][b][c]"})) << "CR, LF and CR LF end lines alike";
    EXPECT_EQ(numbersAndLines(std::string_view("a \r\n \t\x01\x1f\r\nb\r\n\r\n", 15)), (V{"1:[a ]", "3:[b]"}))
        << "a line of codes 0 to 32 is blank; trailing blanks stay";
    EXPECT_EQ(numbersAndLines("\r\na\r\n\r\n\r\nb\r\n\r\n"), (V{"2:[a]", "5:[b]"})) << "empty statements send nothing";
    EXPECT_EQ(numbersAndLines("a\r\n\r\ntail\r\n"), (V{"1:[a]"})) << "no blank line after it: no statement";
    EXPECT_EQ(numbersAndLines("a\r\n\xA0\r\n\r\n"), (V{"2:[a][\xA0]"})) << "a no-break space is not blank";
}

// What each script must look like. Any edit to a script that moves lines has to be matched here.
// Script 3 shows how the counts fit: two statements of 41 and 44 characters, each followed by two
// CR LF pairs, make 41 + 44 + 8 = 93 bytes, and each statement line with its blank line makes 4
// lines.
struct ScriptFacts {
    int id;
    size_t bytes;
    // Includes the blank line that closes the last statement.
    int lines;
    int statements;
    std::vector<int> commitLines;         // numbers of the "commit;" statements
    // Blank lines are not listed, even one that holds a space.
    std::vector<int> trailingBlankLines;  // 1-based lines ending with one blank
    std::vector<int> measuresLines;       // 1-based lines holding the Cyrillic literal
};

const ScriptFacts kScripts[] = {
    {1, 6427, 266, 54, {116, 156, 248}, {5, 20, 94, 100, 106, 200, 250, 251, 259}, {260, 264}},
    {2, 1718, 78, 17, {8}, {34, 71}, {72, 76}},
    {3, 93, 4, 2, {}, {}, {}},
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace; without it
// a failure would print the raw bytes of the struct.
void PrintTo(const ScriptFacts& f, std::ostream* os) { *os << "script " << f.id; }

class ScriptTest : public ::testing::TestWithParam<ScriptFacts> {};

TEST_P(ScriptTest, SizeLinesAndStatements) {
    const ScriptFacts& f = GetParam();
    std::string_view bytes = LoadRcData(f.id);
    EXPECT_EQ(bytes.size(), f.bytes);
    TStringList list = LoadLines(f.id);
    EXPECT_EQ(list.Count(), f.lines);
    EXPECT_EQ(static_cast<int>(SplitStatements(LoadRcData(f.id)).size()), f.statements);
}

// The closing blank line matters because SplitStatements drops a tail that no blank line follows:
// without it the last statement would vanish silently.
TEST_P(ScriptTest, LineBreaksAreCrLfAndTextEndsWithBlankLine) {
    const ScriptFacts& f = GetParam();
    std::string_view bytes = LoadRcData(f.id);
    // Guards the subtraction below: with fewer than four bytes the unsigned result would wrap
    // around.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\n\r\n");
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            // Stops the test before the next line could read past the end.
            ASSERT_LT(i + 1, bytes.size()) << "CR at the very end";
            EXPECT_EQ(bytes[i + 1], '\n') << "lone CR at byte " << i;
        } else if (bytes[i] == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "lone LF at byte " << i;
        }
    }
    TStringList list = LoadLines(f.id);
    ASSERT_GT(list.Count(), 0);
    // A final break adds no line, so the last entry is the empty line between the two closing CR
    // LF pairs.
    EXPECT_EQ(list[list.Count() - 1], "");
}

TEST_P(ScriptTest, OnlyPrintableAsciiBesidesTheCyrillicLiteral) {
    const ScriptFacts& f = GetParam();
    // Only whole CR LF pairs are removed, so a lone CR or LF stays in the text and fails the range
    // check, as does a tab.
    AnsiString text = ReplaceAll(LoadRcData(f.id), "\r\n", "");
    text = ReplaceAll(text, kMeasuresTaken, "");
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        EXPECT_TRUE(c >= 32 && c <= 126) << "byte " << int(c) << " in script " << f.id;
    }
    // A double quote would open quoted text for PreprocessParams, and a ? outside quotes and
    // comments would be refused by it.
    EXPECT_EQ(text.find('"'), AnsiString::npos);
    EXPECT_EQ(text.find('?'), AnsiString::npos);
}

TEST_P(ScriptTest, CyrillicLiteralStandsOnItsLinesOnly) {
    const ScriptFacts& f = GetParam();
    TStringList list = LoadLines(f.id);
    std::vector<int> found;
    for (int i = 0; i < list.Count(); ++i) {
        std::string_view line = list[i];
        size_t at = line.find(kMeasuresTaken);
        if (at == std::string_view::npos) continue;
        // Turns the index into a line number: index 259 is recorded as 260.
        found.push_back(i + 1);
        // The search restarts one byte after the first hit, so a second copy on the same line is
        // caught.
        EXPECT_EQ(line.find(kMeasuresTaken, at + 1), std::string_view::npos) << "line " << i + 1;
        // The colon is inside the quoted literal, the only one of the script.
        EXPECT_EQ(line[at - 1], '\'');
        EXPECT_EQ(line[at + kMeasuresTaken.size()], '\'');
    }
    EXPECT_EQ(found, f.measuresLines);
    // With the literal taken out no colon may be left, as PreprocessParams reads a colon outside
    // quotes as the start of a parameter name.
    AnsiString all = ReplaceAll(LoadRcData(f.id), kMeasuresTaken, "");
    EXPECT_EQ(all.find(':'), AnsiString::npos);
}

// Goes through the lines once with two rules: a blank line may not follow another, and a line that
// is not blank may end with one space at most, and only where the table lists it.
TEST_P(ScriptTest, BlankLinesAndTrailingBlanks) {
    const ScriptFacts& f = GetParam();
    TStringList list = LoadLines(f.id);
    std::vector<int> trailing;
    bool previousBlank = true;  // a blank first line would be an empty statement
    for (int i = 0; i < list.Count(); ++i) {
        const AnsiString& line = list[i];
        const int number = i + 1;
        if (IsBlank(line)) {
            EXPECT_FALSE(previousBlank) << "empty statement at line " << number;
            // This single line is blank but not empty: it holds one space and still separates the
            // statements around it.
            if (f.id == 1 && number == 249)
                EXPECT_EQ(line, " ");
            else
                EXPECT_EQ(line, "") << "line " << number;
            previousBlank = true;
            // Skips the checks below, so the space of a blank line is not recorded as a trailing
            // one.
            continue;
        }
        previousBlank = false;
        // The line is not blank here, so some other character exists; its index is the width of
        // the indent.
        size_t indent = line.find_first_not_of(' ');
        EXPECT_TRUE(indent == 0 || indent == 2) << "line " << number;
        if (line.back() == ' ') {
            trailing.push_back(number);
            // A line that is not blank but ends with a space has at least two characters, so this
            // index is valid.
            EXPECT_NE(line[line.size() - 2], ' ') << "line " << number;
        }
    }
    EXPECT_EQ(trailing, f.trailingBlankLines);
}

TEST_P(ScriptTest, CommitStatements) {
    const ScriptFacts& f = GetParam();
    std::vector<int> commits;
    // Only a statement that is exactly this one line counts; another case, or a commit joined to
    // other lines, would be missed and show up as a difference from the table.
    for (const ScriptStatement& s : SplitStatements(LoadRcData(f.id)))
        if (s.lines.size() == 1 && s.lines[0] == "commit;") commits.push_back(s.number);
    EXPECT_EQ(commits, f.commitLines);
}

// The suffix becomes part of the test name, which may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptTest, ::testing::ValuesIn(kScripts),
                         [](const auto& testCase) { return "Script" + std::to_string(testCase.param.id); });

struct StatementFacts {
    int script;
    int ordinal;  // 1-based position of the statement in its script
    // The 1-based line on which the statement ends, as SplitStatements reports it.
    int number;
    int lineCount;
    // Compared in full, so a trailing space in the table is deliberate and must be kept.
    std::string_view firstLine;
    std::string_view lastLine;
};

const StatementFacts kStatements[] = {
    {1, 1, 3, 3, "alter table sc_di", "drop constraint integ_57;"},
    {1, 2, 9, 5, "UPDATE RDB$RELATION_FIELDS ", "  RDB$RELATION_NAME='SC_DI';"},
    {1, 14, 81, 6, "CREATE TRIGGER rooms_ID_T FOR rooms", "end"},
    {1, 15, 88, 6, "CREATE TRIGGER r_params_ID_T FOR r_params", "end"},
    {1, 20, 112, 1,
     "update di_m set m_id=(select min(id) from methods m1 where m1.name=(select name from methods m2 where "
     "m2.id=di_m.m_id));",
     "update di_m set m_id=(select min(id) from methods m1 where m1.name=(select name from methods m2 where "
     "m2.id=di_m.m_id));"},
    {1, 50, 251, 2, "insert into patterns (name, document) ", "select name, document from rep_ptrns; "},
    {1, 54, 265, 3, "update CLAIMS", "where not (MEASURES is null);"},
    {2, 1, 6, 6, "alter table corrects", "alter handled position 10;"},
    {2, 10, 45, 3, "alter table EMPLOYS",
     "add NEXT_STUDY computed by ((select min(c_date) from studies where emp_id=EMPLOYS.id and fin!=1))"},
    {2, 17, 77, 3, "update CLAIMS", "where not (MEASURES is null);"},
    {3, 1, 1, 1, "alter table ORDERS alter start to start_;", "alter table ORDERS alter start to start_;"},
    {3, 2, 3, 1, "alter table SC_ORDERS alter start to start_;", "alter table SC_ORDERS alter start to start_;"},
};

void PrintTo(const StatementFacts& f, std::ostream* os) {
    *os << "script " << f.script << " statement " << f.ordinal;
}

class StatementTest : public ::testing::TestWithParam<StatementFacts> {};

TEST_P(StatementTest, NumberAndLines) {
    const StatementFacts& f = GetParam();
    std::vector<ScriptStatement> statements = SplitStatements(LoadRcData(f.script));
    // Stops here with a readable message if the script has too few statements.
    ASSERT_LE(f.ordinal, static_cast<int>(statements.size()));
    const ScriptStatement& s = statements.at(static_cast<size_t>(f.ordinal - 1));
    EXPECT_EQ(s.number, f.number);
    // Must be an assertion that ends the test: front() and back() below need at least one line.
    ASSERT_EQ(static_cast<int>(s.lines.size()), f.lineCount);
    EXPECT_EQ(s.lines.front(), f.firstLine);
    EXPECT_EQ(s.lines.back(), f.lastLine);
}

// Both script and position go into the name, since a position alone repeats between scripts.
INSTANTIATE_TEST_SUITE_P(Statements, StatementTest, ::testing::ValuesIn(kStatements), [](const auto& testCase) {
    return "Script" + std::to_string(testCase.param.script) + "_" + std::to_string(testCase.param.ordinal);
});

TEST(ScriptTextTest, PrefixUpdatesHoldTheLiteralBytes) {
    const AnsiString quoted = "'" + AnsiString(kMeasuresTaken) + "'";
    TStringList s1 = LoadLines(1);  // lines 260 and 264
    EXPECT_EQ(s1[259], "set INVESTIG=" + quoted + " || INVESTIG");
    EXPECT_EQ(s1[263], "set INVEST_RES=" + quoted + " || MEASURES");
    TStringList s2 = LoadLines(2);  // lines 72 and 76
    EXPECT_EQ(s2[71], "set INVESTIG=" + quoted + " || INVESTIG");
    EXPECT_EQ(s2[75], "set INVEST_RES=" + quoted + " || MEASURES");
    // The fifteen bytes are the Windows-1251 form of the Russian text.
    EXPECT_EQ(AnsiString(kMeasuresTaken), W("Принятые меры: "));
}

TEST(ScriptTextTest, LinesOfScriptTwoCopiedFromScriptOne) {
    // Statements of script 2 that are word for word those of script 1.
    const std::pair<int, int> pairs[] = {{2, 49}, {3, 32}, {4, 36}, {5, 37}, {6, 38}, {7, 39}, {8, 40},
                                         {11, 43}, {12, 44}, {13, 45}, {14, 46}, {16, 53}, {17, 54}};
    std::vector<ScriptStatement> s1 = SplitStatements(LoadRcData(1));
    std::vector<ScriptStatement> s2 = SplitStatements(LoadRcData(2));
    // The exact counts protect the positions below: a statement added or removed would shift the
    // pairs, and this says so first.
    ASSERT_EQ(s1.size(), 54u);
    ASSERT_EQ(s2.size(), 17u);
    for (auto [two, one] : pairs)
        EXPECT_EQ(s2.at(static_cast<size_t>(two - 1)).lines, s1.at(static_cast<size_t>(one - 1)).lines)
            << "script 2 statement " << two;
}

}  // namespace
