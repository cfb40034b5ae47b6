// The version record's private transaction waits for a lock held by the
// window's own transaction a bounded time, then fails like any failure.
#include "AppTest.h"

#include <QPushButton>
#include <QTest>

#include <chrono>

namespace {

TEST_F(AppTest, TheRecordGivesUpOnTheConsolesLockAfterTheTimeoutAndChangesNothing) {
    const std::string p = testdb::createDatabase("locktimeout");
    testdb::isql(p,
                 "create table Options (VarName varchar(50) not null unique, Value_ blob sub_type text);\n"
                 "insert into Options values ('DBVersion', '02.00.03.01');\n"
                 "insert into Options values ('other', 'x');\ncommit;\n");
    const AnsiString options = "select VarName, Value_ from Options order by VarName";
    const auto before = Rows(p, options);
    Show({"-dev"});
    Connect(p);
    // The console's update stays uncommitted: its row is locked by the window's transaction.
    form->Memo2.widget()->setPlainText("update Options set Value_ = 'y' where VarName = 'other'");
    {
        ModalAnswerer boxes;
        QTest::mouseClick(form->Button5.widget(), Qt::LeftButton);
        ASSERT_EQ(boxes.Seen().size(), 1u);
        ASSERT_EQ(boxes.Seen()[0].text, "ok");
    }

    ModalAnswerer boxes;
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(form->Button7.widget(), Qt::LeftButton);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("the correction ended %.1f s after the click\n", seconds);
    EXPECT_GE(seconds, 8.5);  // the server looks at its lock waits once a second
    EXPECT_LT(seconds, 20.0);
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.Seen()[0].title, "Tarvel");
    // The server's message for a row locked by a concurrent transaction.
    EXPECT_TRUE(boxes.Seen()[0].text.startsWith("deadlock\nupdate conflicts with concurrent update"))
        << boxes.Seen()[0].text.toStdString();
    EXPECT_EQ(Log().back(), U("Обновление версии БД...")) << "the version is not recorded";
    EXPECT_EQ(Rows(p, options), before);

    // The window goes on: its own update is still pending and commits with the disconnect.
    EXPECT_TRUE(form->Conn.Enabled());
    form->Conn.Execute();
    EXPECT_FALSE(form->IBDatabase1.Connected());
    EXPECT_EQ(Rows(p, options), (std::vector<AnsiString>{"DBVersion|02.00.03.01", "other|y"}));
}

}  // namespace
