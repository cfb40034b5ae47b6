#include "Application.h"

#include "Actions.h"
#include "Form.h"
#include "MessageBox.h"
#include "QtText.h"
#include "TerminationSignals.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <stdexcept>

TApplication* Application = nullptr;

namespace {

// The counter goes down also when the handler or the error box throws.
struct Nesting {
    int& n;
    explicit Nesting(int& c) : n(c) { ++n; }
    ~Nesting() { --n; }
};

AnsiString ErrorBoxText(AnsiString message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

AnsiString BaseName(const char* path) {
    AnsiString s = path ? path : "";
    size_t slash = s.find_last_of('/');
    return slash == AnsiString::npos ? s : s.substr(slash + 1);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) {
    // Taken before Qt removes its own options from argv.
    for (int i = 1; i < argc; ++i) args_.emplace_back(argv[i]);
    title_ = BaseName(argc > 0 ? argv[0] : nullptr);
    app_ = std::make_unique<QApplication>(argc, argv);
    // Only the main form's close ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, app_.get(),
                     [this] { RunIdleUpdates(); });
    Application = this;
}

TApplication::~TApplication() {
    if (Application == this) Application = nullptr;
}

void TApplication::SetMainForm(TForm* form) {
    mainForm_ = form;
    mainClosed_ = false;
    closeRequested_ = false;
}

int TApplication::Run(TForm& mainForm) {
    SetMainForm(&mainForm);
    if (!terminationSignals_) terminationSignals_ = std::make_unique<TTerminationSignals>([this] { RequestClose(); });
    mainForm.show();
    if (mainClosed_ || !mainForm.isVisible()) return 0;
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
    ExecMessageBox(QMessageBox::Critical, AnsiToQString(title_), AnsiLinesToQString(ErrorBoxText(e.what())), mbOK);
}

void TApplication::Invoke(const std::function<void()>& handler) {
    {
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
    if (busy_ == 0 && closeRequested_) CloseDeferred();
}

void TApplication::RequestClose() {
    if (mainForm_) mainForm_->close();
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
}

void TApplication::CloseDeferred() {
    closeRequested_ = false;
    TForm* form = mainForm_;
    if (!form) return;
    if (form->inShowEvent_) {
        // Not from inside the form's own show; the loop closes it right after.
        QTimer::singleShot(0, form, [form] { form->close(); });
        return;
    }
    form->close();
}

void TApplication::MainFormCloseEvent(TForm& form, bool& accept) {
    if (&form != mainForm_) {
        accept = true;
        return;
    }
    if (Busy()) {
        closeRequested_ = true;
        accept = false;
        return;
    }
    accept = true;
    mainClosed_ = true;
    // Ends Run's loop; a form shown without Run (tests) just closes.
    if (running_) QCoreApplication::exit(0);
}

void TApplication::MainFormDestroyed(TForm& form) {
    if (mainForm_ == &form) mainForm_ = nullptr;
}

void TApplication::RunIdleUpdates() {
    if (!mainForm_ || !mainForm_->isVisible() || !mainForm_->isEnabled()) return;
    if (QApplication::activeModalWidget() || pumping_ > 0 || Busy()) return;
    // Copied: a handler may add or remove lists.
    const std::vector<TActionList*> lists = mainForm_->ActionLists();
    for (TActionList* list : lists)
        for (size_t i = 0; i < list->Actions().size(); ++i) {
            TAction& action = *list->Actions()[i];
            if (action.OnUpdate) Invoke(action.OnUpdate);
        }
}

bool TApplication::ShiftDown() const {
    if (shiftProvider_) return shiftProvider_();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}
