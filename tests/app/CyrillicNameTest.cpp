// Connection strings with Cyrillic letters reach the client library in the
// locale's character set. Registered under a UTF-8 locale and under the C
// locale, where the program reads text as UTF-8 first, as at start-up.
#include "AppTest.h"
#include "Program.h"

#include <filesystem>

namespace {

class CyrillicNameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ReadTextAsUtf8UnderPlainLocale();
    }
    void TearDown() override {
        AppTest::TearDown();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    // A database of the version that needs no script, in a folder with a
    // Cyrillic name; its path as the file system spells it (UTF-8).
    std::string CyrillicDatabase() {
        const std::string made = testdb::createDatabase("cyrillic");
        testdb::isql(made,
                     "create table Options (VarName varchar(50) not null unique, Value_ blob sub_type text);\n"
                     "insert into Options values ('DBVersion', '02.00.03.01');\ncommit;\n");
        folder = testdb::server().dbDir + "/Базы данных Омбрикс " + std::to_string(getpid());
        std::filesystem::create_directory(folder);
        const std::string path = folder + "/корректор.fdb";
        std::filesystem::rename(made, path);
        return path;
    }
    std::vector<BoxSeen> ClickConnect() {
        ModalAnswerer boxes;
        form->Button1.Click();
        return boxes.Seen();
    }

    std::string folder;
};

TEST_F(CyrillicNameTest, TheDatabaseOpensForTheWindowTheProbeAndTheRecordAndTheLogShowsTheNameAsTyped) {
    const std::string path = CyrillicDatabase();
    const AnsiString typed = W(testdb::connString(path));  // Windows-1251, as the field holds it
    Show();
    form->Edit3.SetText(typed);
    form->Edit1.SetText(testdb::server().user);
    form->Edit2.SetText(testdb::server().password);
    ASSERT_TRUE(ClickConnect().empty());
    ASSERT_TRUE(form->IBDatabase1.Connected());
    EXPECT_EQ(Log().at(0), W("БД: ") + typed);

    ModalAnswerer boxes({"&No"});
    form->Button7.Click();
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].text.toStdString(), "Коррекция базы данных проведена успешно.\nЗакрыть программу?");
    EXPECT_EQ(Log().back(), W("ОК."));
    EXPECT_EQ(Scalar(W(path), "select Value_ from Options where VarName = 'DBVersion'"), "02.00.05.01");
}

TEST_F(CyrillicNameTest, TheUntouchedPatternReachesTheServerOrTheNetwork) {
    Show();
    form->Edit2.SetText(testdb::server().password);
    // The pattern with the test server's port: the server's own error, the name shown as typed.
    form->Edit3.SetText(W(testdb::connString("<Полный_путь_к_БД>")));
    auto boxes = ClickConnect();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.toStdString(), "I/O error during \"open\" operation for file \"<Полный_путь_к_БД>\"\n"
                                           "Error while trying to open file\nNo such file or directory.");
    // Untouched, on the default port: whatever answers there, the name itself passes.
    Show();
    form->Edit2.SetText(testdb::server().password);
    ASSERT_EQ(form->Edit3.Text(), W("127.0.0.1:<Полный_путь_к_БД>"));
    boxes = ClickConnect();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].text.contains("transliterate")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("No such file") || boxes[0].text.contains("network request"))
        << boxes[0].text.toStdString();
    EXPECT_FALSE(form->IBDatabase1.Connected());
}

}  // namespace
