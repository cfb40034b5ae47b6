/*
 * Tests how the form reads the version recorded in Options, together with the table's other rows,
 * and how it writes them back. The database tests build their own database with isql, connect the
 * window to it, run the probe and usually the record or the whole correction, then check the log,
 * the table as another connection sees it, or the number of attachments. The probe fills a list
 * inside the form and the record writes that list out, so a test probes a database before
 * recording into it.
 */
#include "AppTest.h"
#include "CaseName.h"
#include "ErrorText.h"

namespace {

// The text ends with a newline and no commit, so that inserts can be appended to it; Db adds the
// closing commit.
const char* kOptionsTable = "create table Options (VarName varchar(50) not null unique, Value_ blob sub_type text);\n";

class OptionsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        Show();
    }
    // A database whose setup SQL runs after creation, the window connected to it.
    std::string Db(const std::string& setup) {
        // Some tests call Db twice and read both databases afterwards, so each call has to yield a
        // database of its own.
        const std::string p = testdb::createDatabase("options");
        // Without this commit the rows would be invisible to the window and to Rows. An empty
        // setup skips isql and leaves a database with no Options table.
        if (!setup.empty()) testdb::isql(p, setup + "commit;\n");
        Reconnect(p, testdb::server().user, testdb::server().password);
        return p;
    }
    void Reconnect(const std::string& p, const AnsiString& user, const AnsiString& password) {
        // Conn.Execute is a toggle: on an open connection it disconnects. An old connection is
        // therefore closed first, or the call below would close it instead of opening the new one.
        if (form->IBDatabase1.Connected()) form->Conn.Execute();
        Type(p, password);
        form->Edit1.SetText(user);
        form->Conn.Execute();
        ASSERT_TRUE(form->IBDatabase1.Connected());
        // Entries logged while connecting are dropped, so that ExpectLog compares only what the
        // test itself causes.
        form->Memo1.Lines().Clear();
    }
    AnsiString Probe() { return TForm1TestAccess::ReadDBVersion(*form); }
    void Record() { TForm1TestAccess::WriteDBVersion(*form); }
    // The table as another connection sees it: name, value, value's byte length.
    std::vector<AnsiString> Table(const std::string& p) {
        // The byte length exposes what the text alone hides: an empty value reads "||0" and a null
        // one "|<null>|<null>". Names sort with capitals first, so "DBVersion" comes before "a".
        return Rows(p, "select VarName, Value_, octet_length(Value_) from Options order by VarName");
    }
};

struct ProbeCase {
    const char* name;
    std::string setup;
    AnsiString version;
};

class ProbeCases : public OptionsTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeCases, ReadsTheRecordedVersion) {
    const std::string p = Db(GetParam().setup);
    EXPECT_EQ(Probe(), GetParam().version);
    ExpectLog({U("Получение версии БД..."), "OK."});
    // Compared by bytes because the probe's "OK." is in Latin letters, while the record's
    // look-alike entry is in Cyrillic ones.
    EXPECT_EQ(Log().back(), AnsiString("\x4F\x4B\x2E"));
    EXPECT_EQ(OtherAttachments(p), 1) << "the probe's attachment is gone, the window's stays";
}

// A missing table or a missing Value_ column gives 01.00.00.01. A readable table with no row of
// that name, or with an empty or null value, gives 02.00.00.01. Any other value is returned
// untrimmed, so a trailing blank or line break survives. The list keeps "name=value" entries, so
// the row named "DBVersion=x" could pass for DBVersion with a value starting "x="; the last case
// expects it to be passed over.
INSTANTIATE_TEST_SUITE_P(
    Table, ProbeCases,
    ::testing::Values(
        ProbeCase{"no_table", "", "01.00.00.01"},
        ProbeCase{"table_without_value_column", "create table Options (VarName varchar(50));\n", "01.00.00.01"},
        ProbeCase{"empty_table", kOptionsTable, "02.00.00.01"},
        ProbeCase{"no_dbversion_row", std::string(kOptionsTable) + "insert into Options values ('a', 'x');\n", "02.00.00.01"},
        ProbeCase{"empty_value", std::string(kOptionsTable) + "insert into Options values ('DBVersion', '');\n", "02.00.00.01"},
        ProbeCase{"null_value", std::string(kOptionsTable) + "insert into Options values ('DBVersion', null);\n", "02.00.00.01"},
        ProbeCase{"trailing_blank", std::string(kOptionsTable) + "insert into Options values ('DBVersion', '02.00.03.01 ');\n",
                  "02.00.03.01 "},
        ProbeCase{"line_break", std::string(kOptionsTable) + "insert into Options values ('DBVersion', '02.00.03.01' || x'0D0A');\n",
                  "02.00.03.01\r\n"},
        ProbeCase{"name_in_capitals", std::string(kOptionsTable) + "insert into Options values ('DBVERSION', '02.00.01.01');\n",
                  "02.00.01.01"},
        ProbeCase{"name_with_equals_is_not_looked_up",
                  std::string(kOptionsTable) + "insert into Options values ('DBVersion=x', '03.00.00.01');\n", "02.00.00.01"}),
    CaseName());

TEST_F(OptionsTest, ProbeOfADatabaseWithoutOptionsEmptiesAnEarlierList) {
    Db(std::string(kOptionsTable) + "insert into Options values ('a', '1');\n");
    Probe();
    EXPECT_EQ(TForm1TestAccess::OptionList(*form).Count(), 1);
    // The window moves to a database without Options. The count must drop from 1 to 0, or a later
    // record would carry the first database's row into this one.
    Db("");
    EXPECT_EQ(Probe(), "01.00.00.01");
    EXPECT_EQ(TForm1TestAccess::OptionList(*form).Count(), 0);
}

TEST_F(OptionsTest, ProbeFailuresPropagateWithoutOK) {
    // A user without rights on Options, and a password changed since connecting.
    const std::string p = Db(std::string(kOptionsTable));
    testdb::isql(p, "create or alter user OMBRIX_NORIGHTS password 'nr-pw';\ncommit;\n", true);
    Reconnect(p, "OMBRIX_NORIGHTS", "nr-pw");
    form->Memo1.Lines().Clear();
    // Caught by type here, since ErrorOf gives only the text, and the exception class and SQL code
    // matter too.
    try {
        Probe();
        FAIL();
    } catch (const EIBInterBaseRoleError& e) {
        EXPECT_EQ(e.SQLCode(), -551);
        EXPECT_NE(e.Message().find("no permission"), AnsiString::npos) << e.Message();
    }
    ExpectLog({U("Получение версии БД...")});
    // Server users are shared by all databases, so the process id keeps parallel runs from
    // changing each other's password.
    const std::string user = "OMBRIX_PW" + std::to_string(getpid());
    testdb::isql(p, "create or alter user " + user + " password 'before';\ncommit;\n");
    Reconnect(p, user, "before");
    // The password changes only after the window has connected. Its open attachment lives on,
    // while the probe logs in anew with the old password and is refused.
    testdb::isql(p, "alter user " + user + " password 'after';\ncommit;\n");
    form->Memo1.Lines().Clear();
    EXPECT_NE(ErrorOf([&] { Probe(); }).find("Your user name and password are not defined"), AnsiString::npos);
    ExpectLog({U("Получение версии БД...")});
    // This disconnects the window, so a count of 0 proves that the failed probe left no attachment
    // behind.
    form->Conn.Execute();
    EXPECT_EQ(OtherAttachments(p), 0);
    testdb::isql(p, "drop user " + user + ";\ncommit;\n", true);
}

TEST_F(OptionsTest, RecordRewritesEveryLoadedRowThenDBVersionInListOrder) {
    // The triggers number each insert and delete through a generator, which makes the order of the
    // record's statements visible. The two setup inserts fire them as well, hence the closing
    // delete from trail.
    const std::string p = Db(std::string(kOptionsTable) +
                             "create table trail (n int, op varchar(1), name varchar(50));\n"
                             "create generator trail_n;\n"
                             "set term ^;\n"
                             "create trigger opt_ai for Options after insert as begin "
                             "insert into trail values (gen_id(trail_n, 1), 'I', new.VarName); end^\n"
                             "create trigger opt_ad for Options after delete as begin "
                             "insert into trail values (gen_id(trail_n, 1), 'D', old.VarName); end^\n"
                             "set term ;^\n"
                             "insert into Options values ('a', '1');\n"
                             "insert into Options values ('b', '2');\n"
                             "commit;\n"
                             "delete from trail;\n");
    Probe();
    form->Memo1.Lines().Clear();
    Record();
    ExpectLog({U("Обновление версии БД..."), U("ОК.")});
    EXPECT_EQ(Log().back(), AnsiString("\xCE\xCA\x2E"));
    // A loaded row is rewritten as a delete followed by an insert. DBVersion shows no "D" because
    // there was no such row to delete.
    EXPECT_EQ(Rows(p, "select op, name from trail order by n"),
              (std::vector<AnsiString>{"D|a", "I|a", "D|b", "I|b", "I|DBVersion"}));
    EXPECT_EQ(Table(p), (std::vector<AnsiString>{"DBVersion|02.00.05.01|11", "a|1|1", "b|2|1"}));
    EXPECT_EQ(OtherAttachments(p), 1) << "the record's attachment is gone, the window's stays";
}

TEST_F(OptionsTest, ValuesAndNamesComeBackByteForByte) {
    const std::string p = Db(std::string(kOptionsTable) +
                             "insert into Options values ('eq', 'x=y=z');\n"
                             "insert into Options values ('crlf', 'l1' || x'0D0A' || 'l2');\n"
                             "insert into Options values (x'CFE0EFEAE0', x'D2E5EAF1F2');\n"  // cp1251 Russian
                             "insert into Options values ('', 'empty name');\n"
                             "insert into Options values ('empty', '');\n"
                             "insert into Options values ('null', null);\n"
                             "insert into Options values ('odd=name', 'kept');\n"
                             "insert into Options values ('DBVERSION', '02.00.03.01');\n");
    const auto before = Table(p);
    EXPECT_EQ(Probe(), "02.00.03.01");
    Record();
    auto after = Table(p);
    // The entry found under "DBVERSION" is written back as "DBVersion"; the
    // row spelled otherwise is not among the rows rewritten and stays.
    std::vector<AnsiString> expected;
    // A null value comes back as an empty one, the only change expected in the rows that were
    // there before.
    for (const auto& r : before) expected.push_back(r == "null|<null>|<null>" ? AnsiString("null||0") : r);
    expected.push_back("DBVersion|02.00.05.01|11");
    // Both sides are sorted the same way, because the new DBVersion row was simply appended to the
    // expected ones.
    std::sort(expected.begin(), expected.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, expected);
}

TEST_F(OptionsTest, BinaryValuesComeBackByteForByteAfterACorrection) {
    // Value_ as a binary blob; the version itself stored in one, and values
    // with NUL, CR, LF and every byte from 0x80 to 0xFF.
    AnsiString high;
    for (int b = 0x80; b <= 0xFF; ++b) high += static_cast<char>(b);
    // The rows stand in the order of Table's query. The explicit length 10 is needed because a
    // literal taken without one ends at its first NUL, which would leave just "nul|x".
    const std::vector<AnsiString> expected = {
        "DBVersion|02.00.05.01|11", AnsiString("crlf|a\r\nb\rc\nd|8"), AnsiString("high|") + high + "|128",
        AnsiString("nul|x\0y\0|4", 10)};
    const std::string p = Db(
        "create table Options (VarName varchar(50) not null unique, Value_ blob sub_type 0);\n"
        "insert into Options values ('DBVersion', '02.00.03.01');\n"
        "insert into Options values ('crlf', x'610D0A620D630A64');\n"
        "insert into Options values ('nul', x'78007900');\n"
        "insert into Options values ('high', x'" +
        [] {
            std::string hex;
            // Each byte becomes two digits, high half first: 0x80 gives "80" and 0xFF gives "FF",
            // 128 bytes in all.
            for (int b = 0x80; b <= 0xFF; ++b) hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15];
            return hex;
        }() + "');\n");
    ASSERT_EQ(Table(p)[3], expected[3]) << "the fixture holds the NUL bytes";
    // "&No" declines the offer to close the program, so the test can go on to read the table.
    ModalAnswerer boxes({"&No"});
    form->Button7.Click();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text.toStdString(), "Коррекция базы данных проведена успешно.\nЗакрыть программу?");
    EXPECT_EQ(Table(p), expected);
}

TEST_F(OptionsTest, FailedRewriteLeavesOptionsAsItWas) {
    // The trigger is inactive while "b" goes in and active afterwards. The record then rewrites
    // "a" before it is refused at "b", so an unchanged table shows that the work on "a" was undone
    // too.
    const std::string p = Db(std::string(kOptionsTable) +
                             "create exception no_b 'b is refused';\n"
                             "set term ^;\n"
                             "create trigger opt_bi for Options before insert as begin "
                             "if (new.VarName = 'b') then exception no_b; end^\n"
                             "set term ;^\n"
                             "commit;\n"
                             "alter trigger opt_bi inactive;\n"
                             "insert into Options values ('a', '1');\n"
                             "insert into Options values ('b', '2');\n"
                             "insert into Options values ('c', '3');\n"
                             "commit;\n"
                             "alter trigger opt_bi active;\n");
    const auto before = Table(p);
    Probe();
    form->Memo1.Lines().Clear();
    EXPECT_NE(ErrorOf([&] { Record(); }).find("b is refused"), AnsiString::npos);
    ExpectLog({U("Обновление версии БД...")});
    EXPECT_EQ(Table(p), before);
    EXPECT_EQ(OtherAttachments(p), 1) << "only the window's own";
    // An over-long name fails the same way, and Options missing is no exception either.
    form->SetOption(AnsiString(51, 'n'), "v");
    form->Memo1.Lines().Clear();
    EXPECT_NE(ErrorOf([&] { Record(); }), "<none>");
    EXPECT_EQ(Table(p), before);
    // No probe follows this switch, so the record runs against a database that has no Options
    // table.
    Db("");
    try {
        Record();
        FAIL();
    } catch (const EIBError& e) {
        EXPECT_EQ(e.IBErrorCode(), 335544569);
    }
}

TEST_F(OptionsTest, SecondDatabaseGetsOnlyItsOwnRows) {
    const std::string p1 = Db(std::string(kOptionsTable) + "insert into Options values ('first', '1');\n");
    Probe();
    Record();
    const std::string p2 = Db(std::string(kOptionsTable) + "insert into Options values ('second', '2');\n");
    // This probe must replace the list loaded from the first database, or "first" would turn up in
    // the second one.
    Probe();
    Record();
    EXPECT_EQ(Table(p2), (std::vector<AnsiString>{"DBVersion|02.00.05.01|11", "second|2|1"}));
    EXPECT_EQ(Table(p1), (std::vector<AnsiString>{"DBVersion|02.00.05.01|11", "first|1|1"}));
}

TEST(SettingsList, SetOptionReplacesTheFirstMatchInPlaceCaseIgnored) {
    TForm1 f;
    f.SetOption("Alpha", "1");
    f.SetOption(W("Бета"), "2");
    f.SetOption("ALPHA", "3");
    f.SetOption(W("БЕТА"), "x=y");
    auto& list = TForm1TestAccess::OptionList(f);
    ASSERT_EQ(list.Count(), 2);
    // The entry keeps its place but takes the new spelling and value: "Alpha=1" becomes "ALPHA=3"
    // at index 0. Cyrillic names are matched without regard to case as well.
    EXPECT_EQ(list[0], "ALPHA=3");
    // Only the first "=" ends the name, so a value may contain more of them.
    EXPECT_EQ(list[1], W("БЕТА=x=y"));
    EXPECT_EQ(list.Objects(0), 1);
    EXPECT_EQ(list.Objects(1), 1);
}

}  // namespace
