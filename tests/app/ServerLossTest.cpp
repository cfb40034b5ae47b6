// The server process dies in the middle of a correction.
#include "AppFixture.h"

#include <QTimer>

#include <csignal>
#include <fstream>

namespace {

// A server of this test's own, so that killing it harms no other test.
struct OwnServer {
    std::string dir = "/tmp/ombrix_serverloss_" + std::to_string(getpid());
    int port = 0;
    int Run(const char* verb) const {
        return std::system((testdb::sourcePath("tests/support/fbserver.sh") + " " + verb + " " + dir + " >/dev/null").c_str());
    }
    void Start() {
        ASSERT_EQ(Run("start"), 0);
        std::ifstream env(dir + "/server.env");
        std::string line;
        while (std::getline(env, line))
            if (line.rfind("FB_TEST_PORT=", 0) == 0) port = std::stoi(line.substr(13));
    }
    std::string Conn(const std::string& path) const { return "127.0.0.1/" + std::to_string(port) + ":" + path; }
};

TEST_F(AppTest, ServerKilledMidRunNoCrashNoHangAndALaterCorrectionCompletes) {
    OwnServer s;
    s.Start();
    ASSERT_GT(s.port, 0);
    const std::string path = s.dir + "/db/loss.fdb";
    const std::string pw = testdb::server().password;
    testdb::isql("", "SET SQL DIALECT 3;\nCREATE DATABASE '" + s.Conn(path) + "' USER 'SYSDBA' PASSWORD '" + pw +
                         "';\n" + testdb::readFile(testdb::sourcePath("tests/fixtures/v1.sql")) + "\nCOMMIT;\n");
    Show();
    form->Edit3.SetText(s.Conn(path));
    form->Edit1.SetText("SYSDBA");
    form->Edit2.SetText(pw);
    form->Conn.Execute();
    ASSERT_TRUE(form->IBDatabase1.Connected());

    // Between two statements of the second stretch of script 1 (after its first commit).
    bool killed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!killed && form->ProgressBar1.Max() == 266 && form->ProgressBar1.Position() >= 130) {
            killed = true;
            s.Run("kill");
        }
    });
    watch.start(0);
    {
        ModalAnswerer boxes;
        form->Button7.Click();
        watch.stop();
        ASSERT_TRUE(killed);
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_EQ(boxes.Seen()[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes.Seen()[0].text.contains("network") || boxes.Seen()[0].text.contains("connection"))
            << boxes.Seen()[0].text.toStdString();
    }
    EXPECT_NE(Log().back(), U("ОК.")) << "the version is not recorded";

    // The server comes back on the same folder and port; reconnect and correct again.
    ASSERT_EQ(s.Run("launch"), 0);
    {
        ModalAnswerer boxes;
        form->Conn.Execute();  // closes the broken connection
        EXPECT_FALSE(form->IBDatabase1.Connected());
    }
    form->Conn.Execute();
    ASSERT_TRUE(form->IBDatabase1.Connected());
    // Stretch 1 stayed committed: the methods were merged once, before the kill.
    {
        ModalAnswerer boxes({"&No"});
        form->Button7.Click();
        ASSERT_EQ(boxes.Seen().size(), 1u);
        EXPECT_EQ(boxes.Seen()[0].title, "Information");
    }
    EXPECT_EQ(Log().back(), U("ОК."));
    form.reset();
    s.Run("stop");
}

}  // namespace
