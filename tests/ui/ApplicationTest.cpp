/*
 * Checks the application object, actions and form closing by driving real widgets through an event
 * loop. RunWith runs a body with a form, Spin lets events pass for a while, and AnswerBox deals
 * with the error and message boxes on the way. The tests share the one Application, so several of
 * them also check that its busy and close states are clear again at the end.
 */
#include "ui/Actions.h"
#include "ui/Application.h"
#include "ui/Controls.h"
#include "rtl/Cp1251.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ModalResponder.h"
#include "RunLoop.h"
#include "WidgetInput.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Expected texts are written as UTF-8 literals and compared as QString.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

void ClickOk(QWidget* w) { ClickButton(w, "OK"); }

}  // namespace

// Holds only when the test program is started with exactly these arguments. The last one is not
// valid UTF-8, so it would not survive a round trip through Unicode decoding.
TEST(ApplicationTest, ArgumentsAfterTheProgramNameAsBytes) {
    const std::vector<AnsiString> expected = {"-dev", "-platform", "offscreen", "\xE0\xE1"};
    EXPECT_EQ(Application->Args(), expected);
}

TEST(ApplicationTest, ShiftProviderReplacesTheKeyboardState) {
    Application->SetShiftStateProvider([] { return true; });
    EXPECT_TRUE(Application->ShiftDown());
    Application->SetShiftStateProvider([] { return false; });
    EXPECT_FALSE(Application->ShiftDown());
    // An empty provider puts the real keyboard state back, which also keeps the replacement from
    // reaching later tests.
    Application->SetShiftStateProvider({});
    EXPECT_FALSE(Application->ShiftDown());  // no key is held on the offscreen platform
}

// The rule goes by the last character's code: '.' is 0x2E, so '!' (0x21), '-' (0x2D) and a blank
// (0x20) get nothing, while '/' (0x2F), '0' (0x30) and Cyrillic letters get a full stop. An empty
// message stays empty. CR LF and a lone CR both show as one line feed.
TEST(ApplicationTest, ErrorBoxAddsAFullStopAfterACharacterAboveThePoint) {
    struct Case {
        AnsiString message;
        QString shown;
    };
    const Case cases[] = {
        {"Database name is missing", "Database name is missing."},
        {"Ends with a point.", "Ends with a point."},
        {"Ends with a blank ", "Ends with a blank "},
        {"", ""},
        {"Ends with !", "Ends with !"},
        {"Ends with -", "Ends with -"},
        {"Ends with /", "Ends with /."},
        {"Ends with 0", "Ends with 0."},
        {W("Ошибка"), U("Ошибка.")},
        {"Dynamic SQL Error\r\nSQL error code = -204\r\nTable unknown", "Dynamic SQL Error\nSQL error code = -204\nTable unknown."},
        {W("Первая.\rВторая"), U("Первая.\nВторая.")},
    };
    for (const Case& c : cases) {
        // Names the failing message, since all cases share the same expectations.
        SCOPED_TRACE(c.message);
        BoxSeen seen = AnswerBox([&] { Application->HandleException(std::runtime_error(c.message)); }, ClickOk);
        EXPECT_TRUE(seen.isMessageBox);
        EXPECT_EQ(seen.text, c.shown);
        EXPECT_EQ(seen.title, "Tarvel");
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(seen.buttons, QStringList{"OK"});
        EXPECT_EQ(seen.defaultButton, "OK");
        EXPECT_EQ(seen.escapeButton, "OK");
    }
}

// The first click throws a standard exception, the second an int, which has no message and so gets
// a fixed text. The third click throws nothing and shows that handlers still run after both
// failures.
TEST(ApplicationTest, AThrowingHandlerShowsTheBoxAndTheProgramGoesOn) {
    TForm form;
    TButton button(new QPushButton(&form));
    int clicks = 0;
    button.OnClick = [&] {
        ++clicks;
        if (clicks == 1) throw std::runtime_error(W("Нет связи с сервером"));
        if (clicks == 2) throw 42;
    };
    BoxSeen first, second;
    bool busyAfter = true;
    int rc = RunWith(form, [&] {
        first = AnswerBox([&] { button.Click(); }, ClickOk);
        // Read between the clicks: the busy state has to be released even when the handler leaves
        // by an exception.
        busyAfter = Application->Busy();
        second = AnswerBox([&] { button.Click(); }, ClickOk);
        button.Click();
        form.Close();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(clicks, 3);
    EXPECT_FALSE(busyAfter);
    EXPECT_EQ(first.text, U("Нет связи с сервером."));
    EXPECT_EQ(first.icon, QMessageBox::Critical);
    EXPECT_EQ(first.title, "Tarvel");
    EXPECT_EQ(second.text, "Unknown exception.");
}

// The third value is the telling one: the end of the inner call must not clear the busy state of
// the outer call. A plain flag in place of a count would give false there.
TEST(ApplicationTest, InvokeCountsNesting) {
    std::vector<bool> busy;
    Application->Invoke([&] {
        busy.push_back(Application->Busy());
        Application->Invoke([&] { busy.push_back(Application->Busy()); });
        busy.push_back(Application->Busy());
    });
    busy.push_back(Application->Busy());
    EXPECT_EQ(busy, (std::vector<bool>{true, true, true, false}));
}

// Counts the updates of one action whose list is attached to the form. The list is declared before
// the action reference because the reference is bound to what list.Add() returns.
class IdleUpdateTest : public ::testing::Test {
protected:
    IdleUpdateTest() {
        action.OnUpdate = [this] { ++updates; };
        form.AddActionList(&list);
    }
    TForm form;
    TActionList list;
    TAction& action = list.Add();
    int updates = 0;
};

// Takes the update counter at each stage inside the running loop and compares the values
// afterwards. The start values of -1 make the checks for zero fail if a stage was never reached.
TEST_F(IdleUpdateTest, RunWhenIdleButNotFromProcessMessagesNorUnderAModalBox) {
    int afterIdle = 0, afterPump = -1, atOpen = -1, atClose = -1, afterBox = 0, whileDisabled = -1, afterEnable = 0;
    RunWith(form, [&] {
        Spin(30);
        afterIdle = updates;

        int before = updates;
        // Posted events and repaints give ProcessMessages real work in each of 200 rounds, so an
        // update tied to event handling would show up in the counter.
        for (int i = 0; i < 200; ++i) {
            QCoreApplication::postEvent(&form, new QEvent(QEvent::User));
            form.update();
            Application->ProcessMessages();
        }
        afterPump = updates - before;

        // The box is kept open for 100 ms instead of being answered at once, which leaves time for
        // a wrong idle update between atOpen and atClose.
        ModalResponder answer([&](QWidget* box) {
            atOpen = updates;
            QTimer::singleShot(100, box, [&, box] {
                atClose = updates;
                ClickOk(box);
            });
        });
        MessageDlg("wait", mtInformation, mbOK);
        Spin(30);
        afterBox = updates;

        form.setEnabled(false);
        // Lets updates already under way run out before the baseline is taken; after that a
        // disabled form must add none.
        Spin(10);
        int b = updates;
        Spin(30);
        whileDisabled = updates - b;
        form.setEnabled(true);
        Spin(30);
        afterEnable = updates;
        form.Close();
    });
    EXPECT_GT(afterIdle, 0);
    EXPECT_EQ(afterPump, 0);
    EXPECT_GE(atOpen, 0);
    EXPECT_EQ(atClose, atOpen);
    EXPECT_GT(afterBox, atClose);
    EXPECT_EQ(whileDisabled, 0);
    EXPECT_GT(afterEnable, afterBox);
}

// Only the second update throws, so the single box that AnswerBox expects appears and the later
// updates show that idle work resumes.
TEST_F(IdleUpdateTest, AThrowingUpdateHandlerShowsTheBoxAndIdleGoesOn) {
    action.OnUpdate = [this] {
        if (++updates == 2) throw std::runtime_error("update failed");
    };
    BoxSeen seen;
    int after = 0;
    RunWith(form, [&] {
        // Nothing is shown by the call itself: spinning the loop lets an idle update run and raise
        // the box.
        seen = AnswerBox([] { Spin(100); }, ClickOk);
        int b = updates;
        Spin(30);
        after = updates - b;
        form.Close();
    });
    EXPECT_EQ(seen.text, "update failed.");
    EXPECT_GT(after, 0);
}

// The update handler decides at the last moment whether the action may run, so Execute has to look
// at the enabled state after the update, not before it.
TEST(ActionTest, UpdateRunsRightBeforeExecuteAndADisabledActionDoesNotExecute) {
    TActionList list;
    TAction& action = list.Add();
    bool allow = true;
    std::vector<std::string> calls;
    action.OnUpdate = [&] {
        calls.push_back("update");
        action.SetEnabled(allow);
    };
    action.OnExecute = [&] { calls.push_back("execute"); };

    EXPECT_TRUE(action.Execute());
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "execute"}));

    calls.clear();
    allow = false;
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(calls, (std::vector<std::string>{"update"}));

    // Through a button: enabled at the last update, disabled by the fresh one.
    QPushButton widget;
    TButton button(&widget);
    // Enabled by hand while allow is still false, so the button looks usable until the click runs
    // the update.
    action.SetEnabled(true);
    button.SetAction(&action);
    EXPECT_TRUE(widget.isEnabled());
    calls.clear();
    button.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"update"}));
    EXPECT_FALSE(widget.isEnabled());

    // A disabled button is not clicked at all.
    calls.clear();
    button.Click();
    EXPECT_TRUE(calls.empty());

    allow = true;
    // Needed as well as allow: a click on a disabled button does not even run the update that
    // could enable it.
    action.SetEnabled(true);
    calls.clear();
    button.Click();
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "execute"}));
}

// The exception ends in a box inside Execute, so the assignment to executed is still reached; true
// means the handler was run, not that it succeeded.
TEST(ActionTest, ThrowingExecuteIsCaughtAndCountsAsExecuted) {
    TActionList list;
    TAction& action = list.Add();
    action.OnExecute = [] { throw std::runtime_error("boom"); };
    bool executed = false;
    BoxSeen seen = AnswerBox([&] { executed = action.Execute(); }, ClickOk);
    EXPECT_TRUE(executed);
    EXPECT_EQ(seen.text, "boom.");
}

TEST(ActionTest, LinkedButtonsFollowCaptionAndEnabledState) {
    TActionList list;
    TAction& action = list.Add();
    QPushButton w1, w2;
    TButton b1(&w1), b2(&w2);
    action.SetCaption(W("Подключиться"));
    // Linking takes over the caption the action already has; the changes below reach both buttons
    // later.
    b1.SetAction(&action);
    b2.SetAction(&action);
    EXPECT_EQ(w1.text(), U("Подключиться"));
    action.SetCaption(W("Разъединить"));
    action.SetEnabled(false);
    for (QPushButton* w : {&w1, &w2}) {
        EXPECT_EQ(w->text(), U("Разъединить"));
        EXPECT_FALSE(w->isEnabled());
    }
    EXPECT_EQ(b1.Caption(), W("Разъединить"));
    // An unlinked button keeps the last caption it was given and no longer follows the action.
    b2.SetAction(nullptr);
    action.SetCaption("Other");
    EXPECT_EQ(w1.text(), "Other");
    EXPECT_EQ(w2.text(), U("Разъединить"));
}

// Either end of the link may be freed first; the other lets go of it.
TEST(ActionTest, ActionAndButtonMayBeFreedInEitherOrder) {
    // The widget outlives both the button object and the actions, so its text and state can still
    // be checked after either is gone.
    QPushButton widget;
    auto button = std::make_unique<TButton>(&widget);
    int executed = 0;
    {
        // The inner scope frees the action while the button still refers to it.
        TAction action;
        action.OnExecute = [&] { ++executed; };
        action.SetCaption("Linked");
        button->SetAction(&action);
        button->Click();
    }
    EXPECT_EQ(executed, 1);
    button->Click();  // the action is gone: nothing runs
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(widget.text(), "Linked");

    TAction action;
    action.SetCaption("Second");
    button->SetAction(&action);
    // The opposite order: the button goes first, and the action's later changes must not reach the
    // widget.
    button.reset();
    action.SetCaption("No button");  // the button is gone: nothing is told
    action.SetEnabled(false);
    EXPECT_EQ(widget.text(), "Second");
    EXPECT_TRUE(widget.isEnabled());
}

namespace {

// Records whether the form was hidden only after the handler had returned.
class HideWatch : public QObject {
public:
    // Keeps a reference, not a copy, so the flag is read at the moment of hiding; the flag has to
    // outlive the watcher.
    HideWatch(QWidget* w, const bool& handlerReturned) : returned_(handlerReturned) { w->installEventFilter(this); }
    bool hidden = false, hiddenAfterReturn = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Only the first hide counts, so a later one cannot overwrite the result.
        if (e->type() == QEvent::Hide && !hidden) {
            hidden = true;
            hiddenAfterReturn = returned_;
        }
        // The event is only observed and goes on to the form.
        return false;
    }

private:
    const bool& returned_;
};

}  // namespace

// A close asked for during a handler is put off: the form stays visible, message calls return
// without a box, and the form hides after the handler has returned. Both ways of closing have to
// behave alike.
TEST(CloseTest, CloseWhileBusyWaitsForTheHandlerAndBoxesReturnAtOnce) {
    struct Way {
        const char* name;
        std::function<void(TForm&)> close;
    };
    const Way ways[] = {
        {"the window's close box",
         [](TForm& f) { QCoreApplication::postEvent(f.windowHandle(), new QCloseEvent); }},
        {"Close() from the program", [](TForm& f) { f.Close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TForm form;
        TButton button(new QPushButton(&form));
        bool handlerReturned = false, requested = false, visibleAtEnd = false, afterClick = true;
        int result = -1, boxes = -1;
        HideWatch watch(&form, handlerReturned);
        button.OnClick = [&] {
            way.close(form);
            // Delivers the posted close event while the handler is still running; Close() has
            // already made its request by then.
            Application->ProcessMessages();
            requested = Application->CloseRequested();
            // Guards against a hang: a box that does appear fails the test and is rejected, so the
            // handler can go on.
            ModalResponder answer([](QWidget* w) {
                ADD_FAILURE() << "a box was shown";
                qobject_cast<QDialog*>(w)->reject();
            });
            // Returns mrCancel although the box offers only Yes and No, so a caller that tests for
            // Yes does not take its action.
            result = MessageDlg(W("Коррекция базы данных проведена успешно.\rЗакрыть программу?"), mtInformation, mbYesNo);
            ShowMessage("ok");
            Application->HandleException(std::runtime_error("late"));
            Application->ProcessMessages();
            boxes = answer.Count();
            visibleAtEnd = form.isVisible();
            // Set as the handler's last step, so HideWatch can tell a hide during the handler from
            // one after it.
            handlerReturned = true;
        };
        int rc = RunWith(form, [&] {
            button.Click();
            // Read right after Click returns: the delayed close has already been carried out by
            // then.
            afterClick = form.isVisible();
        });
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(requested);
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(boxes, 0);
        EXPECT_TRUE(visibleAtEnd);
        EXPECT_TRUE(watch.hidden);
        EXPECT_TRUE(watch.hiddenAfterReturn);
        EXPECT_FALSE(afterClick);
        // The request is cleared once done, so the second way starts from a clean state.
        EXPECT_FALSE(Application->CloseRequested());
    }
}

// With no handler to wait for, the form is already hidden when Close returns.
TEST(CloseTest, CloseWithNoHandlerRunningClosesAtOnce) {
    TForm form;
    bool visibleAfterClose = true;
    int rc = RunWith(form, [&] {
        form.Close();
        visibleAfterClose = form.isVisible();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(visibleAfterClose);
}

// The close requested in the handler ends with RunWith; the box afterwards must be shown and
// return its own button's result, not the mrCancel given during a pending close.
TEST(CloseTest, BoxesShowAgainOnceTheCloseIsDone) {
    TForm form;
    TButton button(new QPushButton(&form));
    button.OnClick = [&] { form.Close(); };
    RunWith(form, [&] { button.Click(); });
    BoxSeen seen = AnswerBox([] { EXPECT_EQ(MessageDlg("again", mtInformation, mbOK), mrOk); }, ClickOk);
    EXPECT_EQ(seen.text, "again");
}
