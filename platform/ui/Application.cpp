/*
 * Runs the message loop and puts handlers through one nesting counter, which decides whether the
 * main window may close. Invoke raises the counter, turns exceptions into an error box and, once
 * the counter is back at zero, carries out a close that was refused meanwhile. A close goes from
 * the window's event filter to MainFormClosing, which either lets it end the loop or records it
 * for the outermost Invoke.
 */
#include "ui/Application.h"

#include "ui/MessageBox.h"
#include "internal/QtText.h"
#include "internal/TerminationSignals.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWindow>

#include <stdexcept>

using namespace ombrix::ui::detail;

TApplication* Application = nullptr;

namespace {

// The counter goes down also when the handler or the error box throws.
struct Nesting {
    int& n;
    explicit Nesting(int& c) : n(c) { ++n; }
    ~Nesting() { --n; }
};

AnsiString ErrorBoxText(AnsiString message) {
    // Compared as an unsigned byte, so letters above 127 get a period too: "Disk full" becomes
    // "Disk full.", while a text ending in "." or "!" stays as it is.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

AnsiString BaseName(const char* path) {
    AnsiString s = path ? path : "";
    size_t slash = s.find_last_of('/');
    return slash == AnsiString::npos ? s : s.substr(slash + 1);
}

}  // namespace

TMainWindow::~TMainWindow() {
    if (Application) Application->MainFormFreed(this);
}

void RunHandler(const std::function<void()>& handler) {
    if (!handler) return;
    if (Application) Application->Invoke(handler);
    else handler();
}

// Sees the main form's close event before the form does.
class TApplication::CloseWatch : public QObject {
public:
    CloseWatch(TApplication& app, QWidget& window) : app_(app), window_(window) { window_.installEventFilter(this); }
    ~CloseWatch() override { window_.removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // When MainFormClosing agrees, the form gets the event as usual; when it refuses, the
        // event is swallowed and the form never sees it.
        if (e->type() != QEvent::Close || app_.MainFormClosing()) return false;
        e->ignore();
        return true;
    }

private:
    TApplication& app_;
    QWidget& window_;
};

TApplication::TApplication(int& argc, char** argv) {
    // Taken before Qt removes its own options from argv.
    for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
    title_ = BaseName(argc > 0 ? argv[0] : nullptr);
    app_ = std::make_unique<QApplication>(argc, argv);
    // Only the main form's close ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    // The dispatcher sends this when no events are left and the loop is about to sleep, which
    // makes it the idle signal.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, app_.get(),
                     [this] { RunIdleUpdates(); });
    Application = this;
}

TApplication::~TApplication() {
    if (Application == this) Application = nullptr;
}

void TApplication::SetMainForm(TMainWindow* form) {
    closeWatch_.reset();
    mainForm_ = form;
    mainClosed_ = false;
    closeRequested_ = false;
    if (form) closeWatch_ = std::make_unique<CloseWatch>(*this, form->Window());
}

void TApplication::MainFormFreed(TMainWindow* form) {
    if (mainForm_ != form) return;
    // This runs from the base destructor, when the derived Window() can no longer be called; the
    // watch takes its filter off through the reference it kept.
    closeWatch_.reset();
    mainForm_ = nullptr;
}

QWidget* TApplication::BoxOwner() const {
    QWidget* w = mainForm_ ? &mainForm_->Window() : nullptr;
    return w && w->isVisible() ? w : nullptr;
}

int TApplication::Run(TMainWindow& mainForm) {
    SetMainForm(&mainForm);
    if (!terminationSignals_) terminationSignals_ = std::make_unique<TTerminationSignals>([this] { RequestClose(); });
    QWidget& window = mainForm.Window();
    window.show();
    // The form's show handler may already have closed it. As running_ was still false, no exit was
    // called, and exec() would wait for one in vain.
    if (mainClosed_ || !window.isVisible()) return 0;
    running_ = true;
    const int code = QApplication::exec();
    running_ = false;
    return code;
}

void TApplication::ProcessMessages() {
    Nesting pumping(pumping_);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::HandleException(const std::exception& e) {
    if (closeRequested_) return;
    ExecMessageBox(BoxOwner(), QMessageBox::Critical, AnsiToQString(title_),
                   AnsiLinesToQString(ErrorBoxText(e.what())), mbOK);
}

void TApplication::Invoke(const std::function<void()>& handler) {
    {
        // The inner block ends this count before the check below; otherwise busy_ could not be 0
        // there and a recorded close would stay waiting.
        Nesting busy(busy_);
        try {
            try {
                if (handler) handler();
            } catch (const std::exception& e) {
                HandleException(e);
            } catch (...) {
                HandleException(std::runtime_error("Unknown exception"));
            }
        } catch (...) {
            // The error box itself failed; nothing is left to tell the user with.
        }
    }
    // When handler A invokes handler B, busy_ goes 1, 2, 1, 0, so a close asked for in B waits
    // until A has returned.
    if (busy_ == 0 && closeRequested_) CloseDeferred();
}

void TApplication::RequestClose() {
    // Closing comes before rejecting the dialog: with a handler busy it records the request, so
    // the handler finds it standing when the dialog hands control back.
    if (mainForm_) mainForm_->Window().close();
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
}

// False when the close must wait for the running handler.
bool TApplication::MainFormClosing() {
    if (Busy()) {
        closeRequested_ = true;
        return false;
    }
    mainClosed_ = true;
    // Ends Run's loop; a form shown without Run (tests) just closes.
    if (running_) QCoreApplication::exit(0);
    return true;
}

void TApplication::CloseDeferred() {
    // Cleared before the close, so that handlers run by it can show error boxes again.
    closeRequested_ = false;
    if (!mainForm_) return;
    QWidget* form = &mainForm_->Window();
    // Not from inside the form's own show (visible to Qt, not yet on the
    // screen); the loop closes it right after.
    const QWindow* native = form->windowHandle();
    if (form->isVisible() && !(native && native->isVisible())) {
        // With the form as context, the call is dropped if the form is destroyed first.
        QTimer::singleShot(0, form, [form] { form->close(); });
        return;
    }
    form->close();
}

void TApplication::RunIdleUpdates() {
    if (!mainForm_) return;
    const QWidget& form = mainForm_->Window();
    if (!form.isVisible() || !form.isEnabled()) return;
    // The nested loop of a modal box goes idle too, so an idle signal alone does not mean that the
    // form is free.
    if (QApplication::activeModalWidget() || pumping_ > 0 || Busy()) return;
    mainForm_->UpdateActions();
}

bool TApplication::ShiftDown() const {
    if (shiftProvider_) return shiftProvider_();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}
