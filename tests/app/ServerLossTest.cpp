// The server process dies in the middle of a correction.
#include "AppFixture.h"
#include "OwnServer.h"

#include <QTimer>

namespace {

TEST_F(AppTest, ServerKilledMidRunEndsTheRunAtOnceAndALaterCorrectionCompletes) {
    testdb::OwnServer s;
    ASSERT_TRUE(s.Start());
    const std::string conn = s.CreateDatabase("loss", testdb::readFile(testdb::sourcePath("tests/fixtures/v1.sql")));
    Show();
    form->Edit3.SetText(conn);
    form->Edit1.SetText("SYSDBA");
    form->Edit2.SetText(testdb::server().password);
    form->Conn.Execute();
    ASSERT_TRUE(form->IBDatabase1.Connected());

    // Between two statements of the second stretch of script 1 (after its first commit).
    bool killed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!killed && form->ProgressBar1.Max() == 266 && form->ProgressBar1.Position() >= 130) {
            killed = true;
            s.Kill();
        }
    });
    watch.start(0);
    {
        ModalAnswerer boxes;
        form->Button7.Click();
        watch.stop();
        ASSERT_TRUE(killed);
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_EQ(boxes.Seen()[0].title, "Tarvel");
        EXPECT_EQ(boxes.Seen()[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes.Seen()[0].text.contains("connection") || boxes.Seen()[0].text.contains("network"))
            << boxes.Seen()[0].text.toStdString();
    }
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

    // The window stays usable: the idle pass shows "Разъединить", which closes the dead connection.
    Application->RunIdleUpdates();
    EXPECT_EQ(form->Button1.Caption(), U("Разъединить"));
    EXPECT_TRUE(form->Button1.Enabled());
    {
        ModalAnswerer boxes;
        form->Button1.Click();
        EXPECT_TRUE(boxes.Seen().empty());
    }
    EXPECT_FALSE(form->IBDatabase1.Connected());

    // The server comes back on the same folder and port; connect and correct again.
    ASSERT_TRUE(s.Launch());
    form->Conn.Execute();
    ASSERT_TRUE(form->IBDatabase1.Connected());
    {
        ModalAnswerer boxes({"&No"});
        form->Button7.Click();
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_EQ(boxes.Seen()[0].title, "Information");
    }
    EXPECT_EQ(Log().back(), U("ОК."));
    EXPECT_EQ(Scalar(conn, "select Value_ from Options where VarName = 'DBVersion'"), "02.00.05.01");
    form.reset();
}

}  // namespace
