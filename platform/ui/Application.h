// The application object: start-up, title, message loop, the one way a
// handler runs, the default error box, the idle pass, keyboard state.
#pragma once

#include "rtl/AnsiString.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QApplication;
class QWidget;
namespace ombrix::ui::detail {
class TTerminationSignals;
}

// What the application needs of its main window (a TForm).
class TMainWindow {
public:
    virtual QWidget& Window() = 0;
    // The idle pass over the window's actions: each update handler through RunHandler.
    virtual void UpdateActions() = 0;

protected:
    ~TMainWindow();  // the application forgets a main window that goes
};

class TApplication {
public:
    // Creates the QApplication; argc and argv must outlive the object.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void SetTitle(const AnsiString& title) { title_ = title; }
    AnsiString Title() const { return title_; }

    // Shows the main form (its OnShow runs before it is visible) and runs the
    // message loop until the main form closes; returns 0. From then on SIGTERM,
    // SIGINT and SIGHUP are a RequestClose.
    int Run(TMainWindow& mainForm);
    TMainWindow* MainForm() const { return mainForm_; }
    // Makes the form the main form without running the loop (Run does this too).
    void SetMainForm(TMainWindow* form);
    // The owner of message boxes: the main form while it is visible.
    QWidget* BoxOwner() const;

    // Dispatches every pending event, without idle work.
    void ProcessMessages();

    // The default error box: stop icon, OK, captioned with the title.
    void HandleException(const std::exception& e);

    // Runs a handler: counts nesting, catches everything and shows the error
    // box, so that no exception reaches Qt's event loop.
    //
    // Closing while busy: a close of the main form (its close box, Close(),
    // RequestClose) while a handler runs is refused and recorded; while the
    // request stands, message boxes and dialogs return at once as cancelled
    // and the error box stays away, so that the handler can run to its end.
    // When the outermost handler returns, the main form closes.
    void Invoke(const std::function<void()>& handler);
    bool Busy() const { return busy_ > 0; }
    bool CloseRequested() const { return closeRequested_; }
    // A close of the main form from outside, as by its close box; a modal box
    // or dialog that is open answers as cancelled, so the command can return.
    void RequestClose();

    // Command-line arguments after the program name, bytes as given.
    const std::vector<AnsiString>& Args() const { return args_; }
    // Replaces the arguments (tests).
    void SetArgs(std::vector<AnsiString> args) { args_ = std::move(args); }

    // The idle pass: the update handlers of the main form's actions, when the
    // main form is visible and enabled, no modal widget is active, no handler
    // runs and ProcessMessages is not running.
    void RunIdleUpdates();

    // Replaces the keyboard state (tests); an empty function restores it.
    void SetShiftStateProvider(std::function<bool()> provider) { shiftProvider_ = std::move(provider); }
    // Either Shift key held down.
    bool ShiftDown() const;

    // The main window's destructor tells its going.
    void MainFormFreed(TMainWindow* form);

private:
    class CloseWatch;
    bool MainFormClosing();
    void CloseDeferred();

    std::vector<AnsiString> args_;
    std::unique_ptr<QApplication> app_;
    AnsiString title_;
    TMainWindow* mainForm_ = nullptr;
    std::unique_ptr<CloseWatch> closeWatch_;
    int busy_ = 0;
    int pumping_ = 0;
    bool closeRequested_ = false;
    bool mainClosed_ = false;
    bool running_ = false;
    std::function<bool()> shiftProvider_;
    std::unique_ptr<ombrix::ui::detail::TTerminationSignals> terminationSignals_;
};

extern TApplication* Application;

// The one way a handler that Qt calls runs: through Application->Invoke; the
// handler alone when there is no application object; an empty one not at all.
void RunHandler(const std::function<void()>& handler);
