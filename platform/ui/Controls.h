// Thin adapters over widgets that a Designer form has created. The widget must
// outlive its adapter. Text crosses as Windows-1251 bytes; reading a text that
// Windows-1251 cannot hold throws ECodePageError naming the field.
#pragma once

#include "ui/Actions.h"
#include "rtl/AnsiString.h"
#include "rtl/StringList.h"

#include <QMetaObject>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// Its text is selected whenever the focus enters it other than by the mouse,
// and left as it was when the focus comes back to it with its window.
class TEdit {
public:
    explicit TEdit(QLineEdit* edit);
    ~TEdit();
    TEdit(const TEdit&) = delete;
    TEdit& operator=(const TEdit&) = delete;

    AnsiString Text() const;
    void SetText(const AnsiString& text);
    // Every letter typed becomes upper case (Cyrillic too), and so does the
    // text already there and what SetText puts in.
    void SetUpperCase(bool on);
    // Masked input, each character shown as c; 0 shows the text.
    void SetPasswordChar(char c);
    QLineEdit* widget() const { return edit_; }
    // The name in the code-page error; the widget's object name until set.
    void SetFieldName(AnsiString name) { fieldName_ = std::move(name); }

private:
    class AutoSelect;
    QLineEdit* edit_;
    AnsiString fieldName_;
    AutoSelect* autoSelect_;
};

class TMemo;

// The lines of a memo. A trailing line break ends the last line and adds no
// empty one, so the memo's text "a\r\nb\r\n" holds two lines.
class TMemoLines {
public:
    int Count() const;
    AnsiString operator[](int i) const;  // std::out_of_range outside 0..Count()-1
    // A line at the end, as a line of its own also after an unfinished last
    // line; the text then ends with a line break. CR, LF or CR LF inside
    // the text break it into several lines.
    void Add(const AnsiString& line);
    void AddStrings(const TStringList& lines);
    void Clear();
    // The memo's whole text, as TMemo::Text.
    AnsiString Text() const;

private:
    friend class TMemo;
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}
    TMemo& memo_;
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Added lines reach the widget in batches, at most some 60 times a second
// (the widget repaints all of itself on every change), and always before the
// text is read or the user types or clicks into the field. Tab moves the
// focus on; it types no tab character.
class TMemo {
public:
    // Long lines wrap at the field's width; no scroll bars.
    explicit TMemo(QPlainTextEdit* edit);
    ~TMemo();
    TMemo(const TMemo&) = delete;
    TMemo& operator=(const TMemo&) = delete;

    TMemoLines& Lines() { return lines_; }
    // Lines separated by CR LF, a break after the last line only when the field has one.
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetWordWrap(bool on);
    // The bars named are shown at all times, the others never.
    void SetScrollBars(TScrollStyle bars);
    QPlainTextEdit* widget() const { return edit_; }
    void SetFieldName(AnsiString name) { fieldName_ = std::move(name); }

private:
    friend class TMemoLines;
    class Batch;
    void Flush() const;
    AnsiString Subject() const;
    QPlainTextEdit* edit_;
    AnsiString fieldName_;
    TMemoLines lines_;
    std::unique_ptr<Batch> batch_;
};

// Enter or Space on the focused button clicks it.
class TButton final : public TActionClient {
public:
    explicit TButton(QPushButton* button);
    ~TButton();
    TButton(const TButton&) = delete;
    TButton& operator=(const TButton&) = delete;

    void SetCaption(const AnsiString& caption);
    AnsiString Caption() const;
    void SetEnabled(bool enabled);
    bool Enabled() const;
    // Runs through RunHandler; not used while an action is linked.
    std::function<void()> OnClick;
    // Shows the action's caption and enabled state; a click executes it.
    void SetAction(TAction* action);
    // As a user's click: nothing happens while the button is disabled.
    void Click();
    QPushButton* widget() const { return button_; }

private:
    void ActionChanged(const TAction& action) override;
    void ActionFreed() override { action_ = nullptr; }
    void Clicked();
    class EnterClicks;
    QPushButton* button_;
    EnterClicks* enterClicks_;
    TAction* action_ = nullptr;
    QMetaObject::Connection connection_;
};

class TLabel {
public:
    explicit TLabel(QLabel* label) : label_(label) {}
    void SetCaption(const AnsiString& caption);

private:
    QLabel* label_;
};

class TProgressBar {
public:
    explicit TProgressBar(QProgressBar* bar) : bar_(bar) {}
    void SetMin(int v);
    int Min() const;
    void SetMax(int v);
    int Max() const;
    // Clamped to Min..Max.
    void SetPosition(int v);
    int Position() const;

private:
    QProgressBar* bar_;
};

// Shared by the adapters: enabled state and text set only when different.
void SetWidgetEnabled(QWidget* w, bool enabled);
bool WidgetEnabled(const QWidget* w);
