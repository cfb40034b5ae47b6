// The real program on a real X server with a window manager, driven through
// its widgets by xdotool and ended by a real signal: a signal closes it like
// the close box, and the work pending on its connection is committed.
#include "AppTest.h"
#include "XSession.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace xtest;

// Shared by the whole suite and read by Program for the display name, so a Program may be built
// only between the suite's set-up and tear-down.
XSession* session = nullptr;

// Centres of the controls in the stored layout, client coordinates.
struct Point {
    int x, y;
};
// Edit3 takes the connection string and Edit2 the password, Memo2 takes SQL that Button5 executes,
// and Button7 starts the correction. Moving a control in the form means changing its point here.
constexpr Point kEdit3{116, 34}, kEdit2{116, 82}, kButton1{100, 116}, kButton7{100, 152}, kMemo2{492, 76},
    kButton5{525, 164};

// The program's process and its main window.
class Program {
public:
    // The program's path goes in front as the first argument. The process has to be spawned before
    // the window search, which filters by its pid; if no window shows within 20 seconds, window_
    // stays empty and HasWindow tells the test.
    explicit Program(std::vector<std::string> args = {}) {
        args.insert(args.begin(), OMBRIX_PROGRAM);
        pid_ = Spawn(args, {{"DISPLAY", session->display}, {"QT_QPA_PLATFORM", ""}, {"ISC_PASSWORD", ""}, {"ISC_USER", ""}},
                     "program.log");
        window_ = FindWindow("Ombrix");
    }
    ~Program() { Stop(pid_); }

    pid_t Pid() const { return pid_; }
    bool HasWindow() const { return !window_.empty(); }

    // A visible window of the program whose title matches; empty when none shows in time.
    std::string FindWindow(const std::string& title, std::chrono::milliseconds limit = std::chrono::seconds(20)) const {
        std::string id;
        Eventually(
            [&] {
                // With --all a window must match both pid and name, so windows of other processes
                // are left out. The name is a pattern, which is why callers write "^Tarvel$" for
                // an exact title.
                const std::string out = Xdo("search --all --onlyvisible --pid " + std::to_string(pid_) + " --name " +
                                            Quote(title));
                // Takes the first id when several windows match. Empty output gives an empty id,
                // and the search is tried again until the limit.
                id = out.substr(0, out.find('\n'));
                return !id.empty();
            },
            limit);
        return id;
    }

    void Click(Point p) const {
        // The window is activated and waited for first, so that the click and the keys after it do
        // not land in another window. The point is counted from the window's corner, not the
        // screen's.
        Xdo("windowactivate --sync " + window_);
        Xdo("mousemove --window " + window_ + " " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1");
    }
    void Fill(Point p, const std::string& text) const {
        Click(p);
        // Selecting all makes the typed text replace the old content.
        Xdo("key --clearmodifiers ctrl+a");
        // The "--" keeps a text that begins with a dash from being read as an option.
        Xdo("type --delay 5 -- " + Quote(text));
    }
    // Answers the box with the key, once it shows.
    bool Answer(const std::string& title, const std::string& key) const {
        // Waits as long as FindWindow does by default, and returns false without sending a key if
        // the box never shows.
        const std::string box = FindWindow(title);
        if (box.empty()) return false;
        Xdo("windowactivate --sync " + box + " key " + key);
        return true;
    }

    // Connects to the database through the fields and the connect button, and
    // waits until the server has the attachment.
    void Connect(const std::string& path) const {
        Fill(kEdit3, testdb::connString(path));
        Fill(kEdit2, testdb::server().password);
        Click(kButton1);
        ASSERT_TRUE(Eventually([&] { return Attachments(path) > 0; })) << "the program did not connect";
    }
    int Attachments(const std::string& path) const {
        // Filters by the program's pid, so the connection that asks this question is not counted.
        return std::stoi(Scalar(path, "select count(*) from mon$attachments where mon$remote_pid = " + std::to_string(pid_)));
    }

    // Sends the signal; the exit code once the program has ended, or nothing in time.
    std::optional<int> SignalAndWait(int sig, std::chrono::milliseconds limit) {
        kill(pid_, sig);
        const auto code = WaitFor(pid_, limit);
        // Once the process has ended, its number may be given to another one; -1 keeps the
        // destructor from stopping a stranger.
        if (code) pid_ = -1;
        return code;
    }

private:
    std::string Xdo(const std::string& args) const {
        // Error output is dropped, so a failed xdotool call shows just as missing output.
        return Capture("DISPLAY=" + session->display + " xdotool " + args + " 2>/dev/null");
    }

    pid_t pid_ = -1;
    std::string window_;
};

class SignalTest : public ::testing::Test {
protected:
    // The X server and window manager start once for all tests here; the result is kept in started
    // for SetUp to judge.
    static void SetUpTestSuite() {
        session = new XSession;
        started = session->Start();
    }
    static void TearDownTestSuite() {
        delete session;
        session = nullptr;
    }
    void SetUp() override {
        // A machine without an X server skips these tests, but a window manager that fails to
        // start on a working X server is a failure.
        if (started == XSession::NoXServer) GTEST_SKIP() << "no X server can be started here (see xvfb.log)";
        ASSERT_EQ(started, XSession::Started) << "the window manager did not start (see openbox.log)";
    }

    static inline XSession::Result started = XSession::NoXServer;
};

const char* SignalName(int sig) { return sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "SIGHUP"; }

TEST_F(SignalTest, EndsLikeTheCloseBoxAndCommitsThePendingConsoleWork) {
    struct Case {
        int sig;
        bool connect;
        bool answerOk;  // false: the "ok" box is still open when the signal comes
    };
    // All three signals are sent with work pending; two also come before a connect, and one comes
    // while the "ok" box still waits for an answer.
    const Case cases[] = {
        {SIGTERM, true, true}, {SIGINT, true, true}, {SIGHUP, true, true},
        {SIGTERM, false, true}, {SIGINT, false, true}, {SIGTERM, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SignalName(c.sig)) + (c.connect ? " connected" : " before a connect") +
                     (c.answerOk ? "" : ", box open"));
        // A database for each case, so the counts of 0 and 1 below come from this case's insert
        // alone.
        const std::string path = testdb::createDatabase("signal");
        testdb::isql(path, "create table t (i int);\ncommit;\n");
        Program program({"-dev"});
        ASSERT_TRUE(program.HasWindow());
        if (c.connect) {
            program.Connect(path);
            program.Fill(kMemo2, "insert into t values (1)");
            program.Click(kButton5);
            // Return closes the box in the usual cases; otherwise the box is just seen to be open
            // and left so for the signal.
            if (c.answerOk) ASSERT_TRUE(program.Answer("^Tarvel$", "Return"));
            else ASSERT_FALSE(program.FindWindow("^Tarvel$").empty());
            // Read over another connection, which cannot see uncommitted rows. Without this check,
            // a 1 at the end could come from an insert committed long before the signal.
            ASSERT_EQ(Scalar(path, "select count(*) from t"), "0") << "the insert is pending";
        }
        const auto start = Clock::now();
        const auto code = program.SignalAndWait(c.sig, std::chrono::seconds(5));
        ASSERT_TRUE(code.has_value()) << "still running 5 s after the signal";
        // A process killed by the signal's default action would not exit normally with 0.
        EXPECT_EQ(*code, 0);
        // For information alone; the limit that counts is the 5 seconds given to the wait.
        std::printf("%s: ended %lld ms after the signal\n", SignalName(c.sig),
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
        if (c.connect) {
            EXPECT_EQ(Scalar(path, "select count(*) from t"), "1") << "the pending insert is committed";
        }
    }
}

TEST_F(SignalTest, DuringACorrectionTheRoadCompletesThenTheProgramEnds) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(SignalName(sig));
        // Enough rows that the statements on corrects run for a good while.
        const std::string path = testdb::createDatabase("signal_v1", {"tests/fixtures/v1.sql"});
        // The terminator is switched to ^ so that isql does not cut the block at its inner
        // semicolons. i runs from 100 to 200099, which adds 200,000 rows.
        testdb::isql(path,
                     "set term ^;\n"
                     "execute block as declare i int = 100; begin\n"
                     "  while (i < 200100) do begin\n"
                     "    insert into corrects (id, num, measures) values (:i, 'K', 'Measure ' || :i); i = i + 1;\n"
                     "  end\n"
                     "end^\n"
                     "set term ;^\ncommit;\n");
        // Counted before the program starts, as the number of texts that must have moved to
        // investig by the end.
        const AnsiString measures = Scalar(path, "select count(*) from corrects where measures is not null");
        Program program;
        ASSERT_TRUE(program.HasWindow());
        program.Connect(path);
        program.Click(kButton7);
        // State 1 marks a statement being executed. The pid condition also keeps this query from
        // finding itself, since its own text contains 'corrects'.
        const std::string running = "select count(*) from mon$statements s join mon$attachments a "
                                    "on a.mon$attachment_id = s.mon$attachment_id where a.mon$remote_pid = " +
                                    std::to_string(program.Pid()) +
                                    " and s.mon$state = 1 and s.mon$sql_text containing 'corrects'";
        ASSERT_TRUE(Eventually([&] { return Scalar(path, running) != "0"; })) << "no statement on corrects was seen running";
        // The long limit leaves room for the rest of the correction, which has to finish before
        // the program may end.
        const auto code = program.SignalAndWait(sig, std::chrono::seconds(120));
        ASSERT_TRUE(code.has_value()) << "still running 120 s after the signal";
        EXPECT_EQ(*code, 0);
        // The recorded version shows that the correction went on to its end after the signal, not
        // just to the end of the running statement.
        EXPECT_EQ(Scalar(path, "select value_ from options where varname = 'DBVersion'"), "02.00.05.01");
        EXPECT_EQ(Scalar(path, "select count(*) from corrects where investig is not null"), measures);
        EXPECT_EQ(Scalar(path, "select count(*) from corrects where measures is not null"), "0");
    }
}

}  // namespace
