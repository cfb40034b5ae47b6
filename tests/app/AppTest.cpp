/*
 * Drives one TForm1 window through its life in a test and looks at the server from outside it.
 * Show hands arguments and shift state to Application before it creates the form, since the form
 * may read them as it starts. Connect fills the fields through Type, runs Conn and requires a
 * connection; TearDown undoes what Show set.
 */
#include "AppTest.h"

int OtherAttachments(const std::string& path) {
    // The null test leaves out attachments without a remote protocol, such as the server's own
    // workers.
    return std::stoi(Scalar(path, "select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                                  "and mon$remote_protocol is not null"));
}

void AppTest::SetUp() { Application->SetShiftStateProvider([] { return false; }); }

void AppTest::TearDown() {
    // Detached first, because Application holds a plain pointer to the form.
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
    // Going to the longer size reports surplus lines as well as absent ones, each with its text.
    for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const AnsiString a = i < actual.size() ? actual[i] : "<missing>";
        const AnsiString e = i < expected.size() ? expected[i] : "<none>";
        EXPECT_EQ(AnsiToUtf8(a), AnsiToUtf8(e)) << "log line " << i;
    }
}
