// The application object: start-up, title, message loop, handler wrapper,
// default error box, idle updates of actions, keyboard state.
#pragma once

#include "AnsiString.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QApplication;
class TForm;
class TTerminationSignals;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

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
    int Run(TForm& mainForm);
    TForm* MainForm() const { return mainForm_; }
    // Makes the form the main form without running the loop (Run does this too).
    void SetMainForm(TForm* form);

    // Dispatches every pending event, without idle work.
    void ProcessMessages();

    // The default error box: stop icon, OK, captioned with the title.
    void HandleException(const std::exception& e);

    // Runs a handler: counts nesting, catches everything and shows the error
    // box; when the outermost handler returns and a close of the main form was
    // requested meanwhile, the main form closes then.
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

private:
    friend class TForm;
    void MainFormCloseEvent(TForm& form, bool& accept);
    void MainFormDestroyed(TForm& form);
    void CloseDeferred();

    std::vector<AnsiString> args_;
    std::unique_ptr<QApplication> app_;
    AnsiString title_;
    TForm* mainForm_ = nullptr;
    int busy_ = 0;
    int pumping_ = 0;
    bool closeRequested_ = false;
    bool mainClosed_ = false;
    bool running_ = false;
    std::function<bool()> shiftProvider_;
    std::unique_ptr<TTerminationSignals> terminationSignals_;
};

extern TApplication* Application;
