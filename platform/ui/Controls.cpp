/*
 * Puts a byte-string interface over Qt widgets that are handed in and not freed here, converting
 * text on the way in and out. Event filters held by the wrappers add select-all on entry, Enter as
 * a click, and the writing of waiting memo lines before user input. Lines added to a memo collect
 * in a batch that a timer writes to the document; reading the memo writes them at once, while
 * replacing its text discards them. A button's click goes to its action if it has one, otherwise
 * to OnClick, in both cases through RunHandler.
 */
#include "ui/Controls.h"

#include "ui/Application.h"
#include "rtl/Cp1251.h"
#include "internal/QtText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <stdexcept>

using namespace ombrix::ui::detail;

namespace {

AnsiString NameOf(const AnsiString& fieldName, const QObject* w) {
    return FieldSubject(fieldName.empty() ? QStringToAnsiLossy(w->objectName()) : fieldName);
}

// Upper case, letter by letter; a letter whose capital Windows-1251 has not
// (µ) stays as it is.
QString UpperCased(QString s) {
    for (QChar& c : s) {
        QChar u = c.toUpper();
        if (u == c) continue;
        unsigned char b;
        // The capital is taken when Windows-1251 has it, or when it lacks the small letter as well
        // and nothing is lost: "é" becomes "É" although the set holds neither.
        if (UnicodeToCp1251(u.unicode(), b) || !UnicodeToCp1251(c.unicode(), b)) c = u;
    }
    return s;
}

// Turns what is typed or pasted into upper case.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        // Letters are replaced one for one, so the length stays the same and the cursor position
        // needs no correction.
        input = UpperCased(input);
        return Acceptable;
    }
};

// The validator itself is the record of the upper-case mode; no separate flag has to be kept in
// step with it.
bool IsUpperCase(const QLineEdit* edit) { return dynamic_cast<const UpperCaseValidator*>(edit->validator()); }

AnsiString BlockText(const QTextBlock& block, const AnsiString& subject) {
    QString t = block.text();
    // A line break within a block is one LineSeparator in Qt and would otherwise reach the byte
    // conversion as such.
    t.replace(QChar::LineSeparator, QLatin1String("\r\n"));
    return QStringToAnsi(t, subject);
}

}  // namespace

void SetWidgetEnabled(QWidget* w, bool enabled) {
    if (WidgetEnabled(w) != enabled) w->setEnabled(enabled);
}

// Reads the widget's own setting. isEnabled() is also false under a disabled parent, so
// SetWidgetEnabled(w, false) would then do nothing and w would come back enabled together with its
// parent.
bool WidgetEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// TEdit

class TEdit::AutoSelect : public QObject {
public:
    explicit AutoSelect(QLineEdit* edit) : edit_(edit) { edit_->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            // Remembers that focus left for another window or a popup, so that coming back keeps
            // the user's cursor and selection.
            returning_ = r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason;
        } else if (e->type() == QEvent::FocusIn) {
            const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
            // Both halves are needed: a window's first activation can focus a field that never
            // lost the focus this way, and that counts as entering it.
            const bool back = returning_ && (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason);
            returning_ = false;
            // A mouse click places the cursor itself, and selecting everything would undo that.
            if (r != Qt::MouseFocusReason && !back) edit_->selectAll();
        }
        return false;
    }

private:
    QLineEdit* edit_;
    bool returning_ = false;
};

// A text the program sets shows from its beginning, not scrolled to its end.
TEdit::TEdit(QLineEdit* edit) : edit_(edit), autoSelect_(new AutoSelect(edit)) { edit_->setCursorPosition(0); }

// The filter has no parent, so it must be freed here; Qt then stops passing it the edit's events.
TEdit::~TEdit() { delete autoSelect_; }

AnsiString TEdit::Text() const { return QStringToAnsi(edit_->text(), NameOf(fieldName_, edit_)); }

void TEdit::SetText(const AnsiString& text) {
    QString t = AnsiToQString(text);
    if (IsUpperCase(edit_)) t = UpperCased(t);
    // Compared after the upper-casing, and an equal text is left alone, because setText() would
    // drop the user's selection and undo history.
    if (edit_->text() == t) return;
    edit_->setText(t);
    edit_->setCursorPosition(0);
}

// Program-set text is turned too: setText() does not run the validator.
void TEdit::SetUpperCase(bool on) {
    if (on == IsUpperCase(edit_)) return;
    const QValidator* old = edit_->validator();
    edit_->setValidator(on ? new UpperCaseValidator(edit_) : nullptr);
    // Deleted only after the edit has let go of it, and only when it is an UpperCaseValidator;
    // another kind is merely replaced.
    if (dynamic_cast<const UpperCaseValidator*>(old)) delete old;
    if (on) {
        QString t = UpperCased(edit_->text());
        if (t != edit_->text()) edit_->setText(t);
    }
}

void TEdit::SetPasswordChar(char c) {
    static const QString kRule = QStringLiteral("QLineEdit { lineedit-password-character: %1 }");
    QString sheet = edit_->styleSheet();
    qsizetype at = sheet.indexOf(QLatin1String("QLineEdit { lineedit-password-character:"));
    // The rule is appended last, so cutting from its start removes the earlier one and keeps the
    // styles before it. Styles appended after the rule by others would be cut as well.
    if (at >= 0) sheet.truncate(at);
    if (c == 0) {
        edit_->setEchoMode(QLineEdit::Normal);
    } else {
        // The style sheet takes the character as its Unicode number, so '*' is written as 42.
        sheet += kRule.arg(int(Cp1251ToUnicode(static_cast<unsigned char>(c))));
        edit_->setEchoMode(QLineEdit::Password);
    }
    edit_->setStyleSheet(sheet);
}

// TMemo

// Lines added but not yet in the document, and what writes them there. The
// view sticks to the end while it was there when lines came, until the user
// scrolls or works in the field; Qt may change the scroll range after an
// insert (a scroll bar appearing), so the range is watched too.
class TMemo::Batch : public QObject {
public:
    explicit Batch(QPlainTextEdit* edit) : edit_(edit) {
        timer_.setSingleShot(true);
        timer_.setInterval(15);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Flush(); });
        QScrollBar* bar = edit_->verticalScrollBar();
        QObject::connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
            if (follow_) bar->setValue(max);
        });
        // Sent for the user's actions on the bar but not for setValue(), so the scrolling done
        // here does not end the following.
        QObject::connect(bar, &QScrollBar::actionTriggered, this, [this] { follow_ = false; });
        edit_->installEventFilter(this);
        // Mouse and wheel events arrive at the viewport and keys at the edit itself, so both are
        // watched.
        edit_->viewport()->installEventFilter(this);
    }
    ~Batch() override {
        // Lines still waiting are written out, so the edit must still exist when the batch is
        // destroyed.
        Flush();
        edit_->removeEventFilter(this);
        edit_->viewport()->removeEventFilter(this);
    }

    void Add(const QString& line) {
        text_ += line;
        // Each added line ends in a break, which leaves an empty last block after a flush;
        // TMemoLines::Count does not count it.
        text_ += QLatin1Char('\n');
        ++lines_;
        // Later lines do not restart the timer, so a steady stream cannot put off the write. The
        // timer fires only while events are processed; a handler that runs long without that shows
        // its lines afterwards.
        if (!timer_.isActive()) timer_.start();
    }
    void Drop() {
        text_.clear();
        lines_ = 0;
        timer_.stop();
        // Otherwise the range change that a new text brings would throw the view to its end.
        follow_ = false;
    }
    void Flush() {
        timer_.stop();
        if (lines_ == 0) return;
        QString text = std::move(text_);
        // Emptied before the document changes, so a Flush called from a textChanged handler finds
        // nothing and cannot write the lines twice.
        text_.clear();
        lines_ = 0;
        QScrollBar* bar = edit_->verticalScrollBar();
        // Asked before the insert, which raises the maximum: a view at 40 of 40 is at the end, but
        // would stand at 40 of 45 afterwards. Once set, follow_ stays until the user acts or the
        // text is replaced.
        if (!follow_) follow_ = bar->value() >= bar->maximum();
        QTextCursor c(edit_->document());
        c.movePosition(QTextCursor::End);
        // The edit block makes the whole batch one undo step and one update of the layout.
        c.beginEditBlock();
        if (c.block().length() > 1) c.insertBlock();  // the last line was left unfinished
        c.insertText(text);
        c.endEditBlock();
        if (follow_) bar->setValue(bar->maximum());
    }

protected:
    // What the user does to the field must find the added lines there already.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        // Comes ahead of the key press, and also for keys that end as a shortcut and never arrive
        // as one.
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::Drop:
            Flush();
            follow_ = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPlainTextEdit* edit_;
    QString text_;
    int lines_ = 0;
    bool follow_ = false;
    QTimer timer_;
};

TMemo::TMemo(QPlainTextEdit* edit) : edit_(edit), lines_(*this), batch_(std::make_unique<Batch>(edit)) {
    // Tab moves on to the next control instead of being typed into the text.
    edit_->setTabChangesFocus(true);
    SetWordWrap(true);
    SetScrollBars(ssNone);
}

TMemo::~TMemo() = default;

void TMemo::Flush() const { batch_->Flush(); }

AnsiString TMemo::Subject() const { return NameOf(fieldName_, edit_); }

AnsiString TMemo::Text() const {
    Flush();
    const AnsiString subject = Subject();
    const QTextDocument* doc = edit_->document();
    AnsiString out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // The break goes between blocks and not after the last, so the blocks "a" and "" give
        // "a\r\n" and a final break survives.
        if (b != doc->begin()) out += "\r\n";
        out += BlockText(b, subject);
    }
    return out;
}

void TMemo::SetText(const AnsiString& text) {
    // Dropped first, or the timer would later append lines meant for the former text.
    batch_->Drop();
    edit_->setPlainText(AnsiLinesToQString(text));
}

void TMemo::SetEnabled(bool enabled) { SetWidgetEnabled(edit_, enabled); }

bool TMemo::Enabled() const { return WidgetEnabled(edit_); }

void TMemo::SetWordWrap(bool on) {
    edit_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle bars) {
    const bool h = bars == ssHorizontal || bars == ssBoth, v = bars == ssVertical || bars == ssBoth;
    edit_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// TMemoLines

int TMemoLines::Count() const {
    memo_.Flush();
    const QTextDocument* doc = memo_.edit_->document();
    // A block's length includes its separator, so an empty block has length 1. The text "a\nb\n"
    // makes three blocks but counts as two lines, and an empty document counts as none.
    return doc->blockCount() - (doc->lastBlock().length() <= 1 ? 1 : 0);
}

AnsiString TMemoLines::operator[](int i) const {
    // Count() also flushes, so the block lookup below finds lines that were still waiting.
    if (i < 0 || i >= Count()) throw std::out_of_range("Line index out of bounds (" + IntToStr(i) + ")");
    return BlockText(memo_.edit_->document()->findBlockByNumber(i), memo_.Subject());
}

void TMemoLines::Add(const AnsiString& line) { memo_.batch_->Add(AnsiLinesToQString(line)); }

void TMemoLines::AddStrings(const TStringList& lines) {
    for (int i = 0; i < lines.Count(); ++i) memo_.batch_->Add(AnsiLinesToQString(lines[i]));
}

void TMemoLines::Clear() {
    memo_.batch_->Drop();
    memo_.edit_->clear();
}

AnsiString TMemoLines::Text() const { return memo_.Text(); }

// TButton

class TButton::EnterClicks : public QObject {
public:
    explicit EnterClicks(QPushButton* button) : button_(button) { button_->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        // A held key clicks once; its repeats are swallowed without a click.
        if (!k->isAutoRepeat()) button_->click();
        // Taken here, so Enter does not travel on to a dialog and press its default button.
        return true;
    }

private:
    QPushButton* button_;
};

TButton::TButton(QPushButton* button) : button_(button), enterClicks_(new EnterClicks(button)) {
    connection_ = QObject::connect(button_, &QPushButton::clicked, button_, [this] { Clicked(); });
}

TButton::~TButton() {
    delete enterClicks_;
    // The connection's context is the widget, which may live longer than this object, so the
    // lambda holding this must be cut off by hand.
    QObject::disconnect(connection_);
    // Takes the button off the action's client list, so the action does not call a destroyed
    // client.
    SetAction(nullptr);
}

void TButton::SetCaption(const AnsiString& caption) {
    QString t = AnsiToQString(caption);
    if (button_->text() != t) button_->setText(t);
}

AnsiString TButton::Caption() const {
    return QStringToAnsi(button_->text(), FieldSubject(QStringToAnsiLossy(button_->objectName())));
}

void TButton::SetEnabled(bool enabled) { SetWidgetEnabled(button_, enabled); }

bool TButton::Enabled() const { return WidgetEnabled(button_); }

void TButton::SetAction(TAction* action) {
    if (action_ == action) return;
    if (action_) action_->RemoveClient(this);
    action_ = action;
    if (action_) {
        action_->AddClient(this);
        // AddClient reports nothing by itself, so the present caption and state are fetched at
        // once.
        ActionChanged(*action_);
    }
}

void TButton::ActionChanged(const TAction& action) {
    SetCaption(action.Caption());
    SetEnabled(action.Enabled());
}

// Goes through Qt's click, so a disabled button does nothing and an enabled one ends in Clicked as
// with the mouse.
void TButton::Click() { button_->click(); }

void TButton::Clicked() {
    // An action takes the click over, and OnClick is not run while one is set. Execute calls
    // RunHandler itself.
    if (action_) {
        action_->Execute();
        return;
    }
    RunHandler(OnClick);
}

// TLabel

void TLabel::SetCaption(const AnsiString& caption) {
    QString t = AnsiToQString(caption);
    if (label_->text() != t) label_->setText(t);
}

// TProgressBar

void TProgressBar::SetMin(int v) {
    if (bar_->minimum() != v) bar_->setMinimum(v);
}

int TProgressBar::Min() const { return bar_->minimum(); }

void TProgressBar::SetMax(int v) {
    if (bar_->maximum() != v) bar_->setMaximum(v);
}

int TProgressBar::Max() const { return bar_->maximum(); }

void TProgressBar::SetPosition(int v) {
    // QProgressBar ignores a value outside its range, so on a range of 0 to 50 a position of 70 is
    // set as 50 instead of leaving the bar where it was.
    v = std::clamp(v, bar_->minimum(), std::max(bar_->minimum(), bar_->maximum()));
    if (bar_->value() != v) bar_->setValue(v);
}

// A bar that was never set holds minimum - 1.
int TProgressBar::Position() const { return std::max(bar_->value(), bar_->minimum()); }
