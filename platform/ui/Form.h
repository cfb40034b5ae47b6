// The main window base.
//
// A form class built on TForm sets its handlers in its constructor, after its
// components exist, and then calls DoCreate(); its destructor calls
// DoDestroy() first thing, while its components still exist:
//
//   TForm1::TForm1() { ui.setupUi(this); ...; OnCreate = ...; OnDestroy = ...; DoCreate(); }
//   TForm1::~TForm1() { DoDestroy(); }
#pragma once

#include "rtl/AnsiString.h"
#include "ui/Application.h"

#include <QWidget>

#include <functional>
#include <vector>

class TActionList;

class TForm : public QWidget, public TMainWindow {
    Q_OBJECT
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // OnCreate: from DoCreate(). OnShow: once, on the first show, before the
    // window is on the screen. OnDestroy: from DoDestroy(). Each runs once,
    // through RunHandler.
    std::function<void()> OnCreate, OnShow, OnDestroy;
    void DoCreate();
    void DoDestroy();

    void SetCaption(const AnsiString& caption);
    // The window's position is that of its outer frame (move() before the
    // first show); a change of the client size keeps the frame in place.
    void SetClientSize(int w, int h);
    int ClientWidth() const { return width(); }
    void SetClientWidth(int w) { SetClientSize(w, height()); }
    int ClientHeight() const { return height(); }

    // Fixed size; system menu, minimize and close boxes; no maximize box.
    void SetFixedSingleBorder();

    // As the close box: as the main form, while a handler runs the close
    // waits for it to return (see TApplication::Invoke).
    void Close() { close(); }

    // Action lists whose update handlers the idle pass calls.
    void AddActionList(TActionList* list) { actionLists_.push_back(list); }
    const std::vector<TActionList*>& ActionLists() const { return actionLists_; }

    QWidget& Window() override { return *this; }
    void UpdateActions() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::vector<TActionList*> actionLists_;
    bool fixedSize_ = false;
    bool created_ = false, shown_ = false, destroyed_ = false;
};
