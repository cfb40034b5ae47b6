/*
 * Reads test databases over a separate connection and drives one TForm1 window. Rows opens a new
 * database, transaction and query on each call, so it does not see work the window has yet to
 * commit; Scalar and OtherAttachments build on it. On the window's side Show must come before Type
 * and Connect, which use the form it creates, and ExpectLog compares the lines that Log reads from
 * Memo1.
 */
#include "AppFixture.h"

#include "IBQuery.h"

std::vector<AnsiString> Rows(const std::string& path, const AnsiString& select) {
    TIBDatabase db;
    TIBTransaction tr;
    db.SetDefaultTransaction(&tr);
    tr.SetDefaultDatabase(&db);
    db.DatabaseName = testdb::connString(path);
    db.Params.Add("user_name=" + testdb::server().user);
    db.Params.Add("password=" + testdb::server().password);
    db.Open();
    TIBQuery q;
    q.SetDatabase(&db);
    q.SetTransaction(&tr);
    q.SetSQLText(select);
    q.Open();
    // RecordCount counts the rows fetched so far, so the whole result must be in before the loop.
    q.FetchAll();
    std::vector<AnsiString> rows;
    for (int r = 0; r < q.RecordCount(); ++r) {
        AnsiString line;
        for (int c = 0; c < q.FieldCount(); ++c) {
            // The separator stands before each column but the first: 1 and NULL give "1|<null>".
            if (c) line += '|';
            line += q.IsNull(r, c) ? AnsiString("<null>") : q.AsString(r, c);
        }
        rows.push_back(line);
    }
    return rows;
}

AnsiString Scalar(const std::string& path, const AnsiString& select) {
    auto rows = Rows(path, select);
    return rows.empty() ? "<no row>" : rows[0];
}

int OtherAttachments(const std::string& path) {
    return std::stoi(Scalar(path, "select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                                  "and mon$remote_protocol is not null"));
}

void AppTest::SetUp() { Application->SetShiftStateProvider([] { return false; }); }

void AppTest::TearDown() {
    // The application lets go of the form before it is destroyed, so it is not left with a
    // dangling pointer.
    Application->SetMainForm(nullptr);
    form.reset();
    Application->SetShiftStateProvider({});
    Application->SetArgs({});
}

void AppTest::Show(std::vector<AnsiString> args, bool shift) {
    Application->SetArgs(std::move(args));
    Application->SetShiftStateProvider([shift] { return shift; });
    form = std::make_unique<TForm1>();
    Application->SetMainForm(form.get());
    form->show();
    QApplication::processEvents();
}

void AppTest::Type(const std::string& path, const AnsiString& password) {
    form->Edit3.SetText(testdb::connString(path));
    form->Edit1.SetText(testdb::server().user);
    form->Edit2.SetText(password);
}

void AppTest::Connect(const std::string& path) {
    Type(path);
    form->Conn.Execute();
    ASSERT_TRUE(form->IBDatabase1.Connected());
}

std::vector<AnsiString> AppTest::Log() const {
    std::vector<AnsiString> lines;
    auto& l = const_cast<TForm1&>(*form).Memo1.Lines();
    for (int i = 0; i < l.Count(); ++i) lines.push_back(l[i]);
    return lines;
}

void AppTest::ExpectLog(const std::vector<AnsiString>& expected) const {
    auto actual = Log();
    EXPECT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const AnsiString a = i < actual.size() ? actual[i] : "<missing>";
        const AnsiString e = i < expected.size() ? expected[i] : "<none>";
        EXPECT_EQ(AnsiToUtf8(a), AnsiToUtf8(e)) << "log line " << i;
    }
}
