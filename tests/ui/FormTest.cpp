/*
 * Checks when TForm fires OnCreate, OnShow and OnDestroy, and what happens when an OnShow handler
 * resizes the form, closes it or throws. The creation test needs only a scope; the others hand the
 * form to RunWith, which queues the steps and then enters Application->Run. Lambdas store what
 * they see in locals while the loop runs, and most checks follow once Close has ended it.
 */
#include "ui/Application.h"
#include "rtl/Cp1251.h"
#include "ui/Form.h"
#include "ModalResponder.h"
#include "RunLoop.h"
#include "WidgetInput.h"

#include <QLineEdit>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// A form built the way the program builds its window.
class TestForm : public TForm {
public:
    // The log is held by reference and must outlive the form, because destruction still appends to
    // it.
    explicit TestForm(std::vector<std::string>& log) : log_(log) {
        edit = new QLineEdit(this);
        edit->setText("component");
        OnCreate = [this] { log_.push_back("create:" + edit->text().toStdString()); };
        OnDestroy = [this] { log_.push_back("destroy:" + edit->text().toStdString()); };
        DoCreate();
    }
    // Called here because the QWidget base destructor deletes children, after which OnDestroy
    // could not read edit.
    ~TestForm() override { DoDestroy(); }
    QLineEdit* edit;

private:
    std::vector<std::string>& log_;
};

}  // namespace

TEST(FormTest, OnCreateAfterTheComponentsAndOnDestroyWhileTheyStillExist) {
    std::vector<std::string> log;
    {
        TestForm form(log);
        // The constructor already called DoCreate, so this second call must leave the log at one
        // entry.
        form.DoCreate();
        EXPECT_EQ(log, std::vector<std::string>{"create:component"});
    }
    EXPECT_EQ(log, (std::vector<std::string>{"create:component", "destroy:component"}));
}

TEST(FormTest, OnShowRunsOnceBeforeTheWindowIsOnTheScreen) {
    TForm form;
    form.SetCaption(W("Корректор БД Ombrix"));
    form.SetClientSize(832, 196);
    form.SetFixedSingleBorder();
    int shows = 0;
    bool onScreenInOnShow = true;
    form.OnShow = [&] {
        ++shows;
        // windowHandle() is null until a native window exists, hence the check before isVisible().
        onScreenInOnShow = form.windowHandle() && form.windowHandle()->isVisible();
        form.SetClientWidth(395);
    };
    int width = 0, height = 0, minWidth = 0, maxWidth = 0;
    bool onScreen = false;
    int rc = RunWith(form, [&] {
        onScreen = form.windowHandle() && form.windowHandle()->isVisible();
        width = form.ClientWidth();
        height = form.ClientHeight();
        minWidth = form.minimumWidth();
        maxWidth = form.maximumWidth();
        // Showing again within the same run must leave shows at 1.
        form.hide();
        form.show();
        form.Close();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(onScreenInOnShow);
    EXPECT_TRUE(onScreen);
    EXPECT_EQ(width, 395);
    EXPECT_EQ(height, 196);
    // Both limits must follow the width set in OnShow, from 832 to 395.
    EXPECT_EQ(minWidth, 395);
    EXPECT_EQ(maxWidth, 395);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Корректор БД Ombrix"));
    const Qt::WindowFlags f = form.windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST(FormTest, CloseFromOnShowEndsTheRun) {
    TForm form;
    form.OnShow = [&] { form.Close(); };
    // With empty steps, only the Close in OnShow ends the run; otherwise RunWith's guard exits
    // with 1 after 10000 ms.
    EXPECT_EQ(RunWith(form, [] {}), 0);
    EXPECT_FALSE(form.isVisible());
}

TEST(FormTest, AThrowingOnShowShowsTheBoxAndTheWindowStays) {
    TForm form;
    form.OnShow = [] { throw std::runtime_error("show failed"); };
    BoxSeen seen;
    bool visible = false;
    ModalResponder answer([&](QWidget* w) {
        seen = Describe(w);
        ClickButton(w, "OK");
    });
    RunWith(form, [&] {
        visible = form.isVisible();
        form.Close();
    });
    EXPECT_EQ(answer.Count(), 1);
    // The box adds a full stop to the exception's text.
    EXPECT_EQ(seen.text, "show failed.");
    EXPECT_TRUE(visible);
}
