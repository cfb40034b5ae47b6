/*
 * Drives the control wrappers against real Qt widgets: each test hands a wrapper a widget pointer,
 * acts on one side and checks the other. Literals are UTF-8; U turns them into Qt strings and W
 * into the Windows-1251 bytes that the wrappers take and return. Lines added to a memo reach its
 * widget through the event loop, so tests call Spin or ProcessMessages before they look at the
 * widget itself, while reads through the wrapper need no wait. The focus tests work on a window
 * that must first become active.
 */
#include "ui/Application.h"
#include "ui/Controls.h"
#include "rtl/Cp1251.h"
#include "RunLoop.h"
#include "WidgetInput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Every byte but NUL: each must come back as it went in.
AnsiString AllBytes() {
    AnsiString s;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end. CR and LF are left out since a one-line edit has no line breaks and a memo gives them
    // all back as CR LF; 253 bytes remain.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n') s.push_back(static_cast<char>(b));
    return s;
}

// Turns the outcome of a read into a string, so that a missing exception shows up as "no error" in
// the failed comparison. Only ECodePageError is caught; another exception leaves the helper and
// fails the test.
AnsiString CodePageMessage(const std::function<void()>& read) {
    try {
        read();
    } catch (const ECodePageError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(EditTest, TextsTravelAsWindows1251) {
    QLineEdit widget;
    widget.setObjectName("Edit3");
    TEdit edit(&widget);
    edit.SetText(W("127.0.0.1:<Полный_путь_к_БД>"));
    EXPECT_EQ(widget.text(), U("127.0.0.1:<Полный_путь_к_БД>"));
    EXPECT_EQ(edit.Text(), W("127.0.0.1:<Полный_путь_к_БД>"));

    // The set includes 0x98, to which Windows-1251 assigns no character, and the control codes;
    // these too must survive the way to Unicode and back.
    edit.SetText(AllBytes());
    EXPECT_EQ(edit.Text(), AllBytes());

    // The text is set behind the wrapper's back: Text() has to read the widget, not a copy kept by
    // SetText.
    widget.setText(U("ключ €№ё"));
    EXPECT_EQ(edit.Text(), W("ключ €№ё"));
}

TEST(EditTest, ACharacterWindows1251CannotHoldIsAClearError) {
    QLineEdit widget;
    widget.setObjectName("Edit2");
    TEdit edit(&widget);
    // One character outside the code page is enough to fail the whole read, though the six letters
    // before it convert. The widget accepts the text; the error comes when the wrapper reads it.
    widget.setText(U("пароль中"));
    EXPECT_EQ(CodePageMessage([&] { edit.Text(); }),
              W("The field «Edit2» holds a character that Windows-1251 cannot represent"));
    // Until a field name is set the message falls back on the widget's object name; afterwards the
    // given name takes its place.
    edit.SetFieldName(W("Пароль"));
    EXPECT_EQ(CodePageMessage([&] { edit.Text(); }),
              W("The field «Пароль» holds a character that Windows-1251 cannot represent"));
}

TEST(EditTest, UpperCaseTurnsEveryTypedLetter) {
    QLineEdit widget;
    TEdit edit(&widget);
    edit.SetText("sysdba");
    // The switch also converts text that is already in the field, not just what comes later.
    edit.SetUpperCase(true);
    EXPECT_EQ(edit.Text(), "SYSDBA");

    struct Case {
        const char* typed;
        const char* shown;
    };
    // A fixed distance between small and capital letters would not pass these cases: а to я lie
    // 0x20 above their capitals, but ё is 0xB8 with its capital at 0xA8, and і is 0xB3 with its
    // capital at 0xB2.
    const Case cases[] = {
        {"sysdba", "SYSDBA"},
        {"логин ёж", "ЛОГИН ЁЖ"},
        {"user_1.x", "USER_1.X"},
        {"ґєії ўђ", "ҐЄІЇ ЎЂ"},
        {"µ", "µ"},  // its capital is Greek, which Windows-1251 has not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        widget.clear();
        TypeText(&widget, U(c.typed));
        EXPECT_EQ(widget.text(), U(c.shown));
        EXPECT_EQ(edit.Text(), W(c.shown));
    }

    widget.clear();
    // insert() sends no key events, so a conversion tied to key presses alone would miss this
    // text.
    widget.insert(U("вставка"));  // as a paste does
    EXPECT_EQ(widget.text(), U("ВСТАВКА"));

    edit.SetText(W("sysdba логин"));
    EXPECT_EQ(widget.text(), U("SYSDBA ЛОГИН"));

    edit.SetUpperCase(false);
    widget.clear();
    TypeText(&widget, U("abc где"));
    EXPECT_EQ(widget.text(), U("abc где"));
}

TEST(EditTest, PasswordCharMasksEveryCharacter) {
    QLineEdit widget;
    TEdit edit(&widget);
    edit.SetPasswordChar('*');
    TypeText(&widget, U("masterkey"));
    // displayText() is what the user sees, nine stars for nine letters, while Text() still returns
    // what was typed.
    EXPECT_EQ(widget.displayText(), QString(9, QLatin1Char('*')));
    EXPECT_EQ(edit.Text(), "masterkey");
    edit.SetText(W("пароль"));
    EXPECT_EQ(widget.displayText(), "******");

    // A zero character turns the masking off and shows the text again.
    edit.SetPasswordChar(0);
    EXPECT_EQ(widget.displayText(), U("пароль"));
}

// The fixture gives each test a fresh memo over its own widget. The widget is declared first
// because the memo takes its address, and so it is also destroyed last. Its name is set after the
// memo is built, so error messages that quote "Memo1" depend on the name being looked up later.
class MemoTest : public ::testing::Test {
protected:
    MemoTest() { widget.setObjectName("Memo1"); }
    std::vector<AnsiString> LinesOf() {
        std::vector<AnsiString> v;
        for (int i = 0; i < memo.Lines().Count(); ++i) v.push_back(memo.Lines()[i]);
        return v;
    }
    QPlainTextEdit widget;
    TMemo memo{&widget};
};

TEST_F(MemoTest, AddGoesOnALineOfItsOwn) {
    struct Case {
        const char* typed;  // by the user before the Add
        std::vector<AnsiString> lines;
    };
    // Add completes an unfinished last line but adds no blank one after a finished line: "abc" and
    // "abc\n" both end as two lines. A line the user left blank on purpose stays, so "abc\n\n"
    // gives three.
    const Case cases[] = {
        {"", {"X"}},
        {"abc", {"abc", "X"}},  // the last line left unfinished
        {"abc\n", {"abc", "X"}},
        {"abc\n\n", {"abc", "", "X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        memo.Lines().Clear();
        TypeText(&widget, U(c.typed));
        memo.Lines().Add("X");
        EXPECT_EQ(LinesOf(), c.lines);
        EXPECT_EQ(memo.Lines().Count(), static_cast<int>(c.lines.size()));
    }
}

TEST_F(MemoTest, LinesAndText) {
    // A QPlainTextEdit without text still holds one empty block; the memo must count that as no
    // lines.
    EXPECT_EQ(memo.Lines().Count(), 0);
    EXPECT_EQ(memo.Text(), "");

    memo.Lines().Add(W("БД: 127.0.0.1:/db/x.fdb"));
    memo.Lines().Add("");
    // A break inside the added string splits it, so three calls to Add make four lines. The two
    // from the list below bring the count to six, and the valid indexes are 0 to 5.
    memo.Lines().Add("Error\r\nSecond line");
    EXPECT_EQ(LinesOf(), (std::vector<AnsiString>{W("БД: 127.0.0.1:/db/x.fdb"), "", "Error", "Second line"}));
    // Each added line carries its own ending, the last one included, hence the CR LF at the very
    // end.
    EXPECT_EQ(memo.Text(), W("БД: 127.0.0.1:/db/x.fdb\r\n\r\nError\r\nSecond line\r\n"));
    EXPECT_EQ(memo.Lines().Text(), memo.Text());

    TStringList list;
    list.Add("line 3");
    list.Add("insert into t values (1)");
    memo.Lines().AddStrings(list);
    EXPECT_EQ(memo.Lines().Count(), 6);
    EXPECT_EQ(memo.Lines()[5], "insert into t values (1)");
    EXPECT_THROW(memo.Lines()[6], std::out_of_range);
    EXPECT_THROW(memo.Lines()[-1], std::out_of_range);

    memo.Lines().Clear();
    EXPECT_EQ(memo.Lines().Count(), 0);
    EXPECT_EQ(memo.Text(), "");
}

TEST_F(MemoTest, AddedLinesReachTheWidgetSoonAndBeforeTheUsersInput) {
    memo.Lines().Add("first");
    // Add does not have to touch the widget at once; running the event loop for a moment lets the
    // waiting line arrive.
    Spin(60);
    EXPECT_EQ(widget.toPlainText(), "first\n");

    // There is no Spin between the Add and the typing. The waiting line must go in ahead of the
    // first keystroke, or "typed" would stand before "second".
    memo.Lines().Add("second");
    TypeText(&widget, "typed");
    EXPECT_EQ(LinesOf(), (std::vector<AnsiString>{"first", "second", "typed"}));

    // Clear, and SetText below, must also drop a line that is still waiting; otherwise it would
    // turn up in the widget during the Spin that follows.
    memo.Lines().Add("dropped");
    memo.Lines().Clear();
    Spin(60);
    EXPECT_EQ(widget.toPlainText(), "");
    memo.Lines().Add("dropped");
    memo.SetText("replaced");
    Spin(60);
    EXPECT_EQ(memo.Text(), "replaced");
}

TEST_F(MemoTest, TheViewFollowsTheEndUnlessTheUserScrolledAway) {
    widget.resize(185, 161);
    widget.show();
    QScrollBar* bar = widget.verticalScrollBar();
    for (int i = 0; i < 100; ++i) memo.Lines().Add("line " + IntToStr(i) + " of a log wider than the field is");
    Spin(60);
    // Without this check the next one would prove nothing, since value and maximum are both 0 when
    // there is nothing to scroll.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // triggerAction moves the bar as a user's action does and emits actionTriggered, which a plain
    // setValue would not.
    bar->triggerAction(QAbstractSlider::SliderToMinimum);  // the user scrolls to the top
    memo.Lines().Add("one more");
    Spin(60);
    EXPECT_EQ(bar->value(), 0);

    bar->triggerAction(QAbstractSlider::SliderToMaximum);  // and back to the end
    memo.Lines().Add("and another");
    Spin(60);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(memo.Lines().Count(), 102);
}

TEST_F(MemoTest, TextSeparatesLinesWithCrLfAsTheFieldHoldsThem) {
    struct Case {
        const char* typed;
        AnsiString text;
        int count;
    };
    // A final break ends the last line and starts no new one, so the first two cases both count 2
    // and differ only in the closing CR LF. Two bare breaks are two empty lines.
    const Case cases[] = {
        {"select 1\nfrom rdb$database", "select 1\r\nfrom rdb$database", 2},
        {"select 1\nfrom rdb$database\n", "select 1\r\nfrom rdb$database\r\n", 2},
        {"\n\n", "\r\n\r\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        widget.clear();
        TypeText(&widget, U(c.typed));
        EXPECT_EQ(memo.Text(), c.text);
        EXPECT_EQ(memo.Lines().Count(), c.count);
    }

    // A lone CR, a lone LF and a CR LF pair each count as one break; taking the pair as two would
    // put an empty line between "c" and "d".
    memo.SetText("a\rb\nc\r\nd");
    EXPECT_EQ(LinesOf(), (std::vector<AnsiString>{"a", "b", "c", "d"}));
    EXPECT_EQ(memo.Text(), "a\r\nb\r\nc\r\nd");

    memo.SetText(AllBytes());
    // QPlainTextEdit::toPlainText() turns a no-break space into an ordinary one, so the memo
    // cannot rely on it to give this text back.
    EXPECT_EQ(memo.Text(), AllBytes());  // the no-break space (0xA0) too
}

TEST_F(MemoTest, ACharacterWindows1251CannotHoldIsAClearError) {
    widget.setPlainText(U("select '中' from rdb$database"));
    const AnsiString expected = W("The field «Memo1» holds a character that Windows-1251 cannot represent");
    EXPECT_EQ(CodePageMessage([&] { memo.Text(); }), expected);
    // Reading a single line goes through the same check as reading the whole text and names the
    // same field.
    EXPECT_EQ(CodePageMessage([&] { memo.Lines()[0]; }), expected);
}

// Visual lines of the memo's first line, as the widget lays it out.
int ShownLinesOfFirstLine(const QPlainTextEdit& w) { return w.document()->firstBlock().layout()->lineCount(); }

TEST_F(MemoTest, LongLinesWrapUnlessToldAndTheScrollBarsNamedAlwaysShow) {
    widget.resize(185, 121);
    widget.show();
    const AnsiString longLine = "select id, fio, tab_num, post, enter, boss from employs where id > 100 order by fio";
    memo.SetText(longLine);
    // The line count comes from the widget's layout, so the event loop gets time to show and lay
    // out the text first.
    Spin(20);
    EXPECT_GT(ShownLinesOfFirstLine(widget), 1) << "wraps at the field's width";
    EXPECT_FALSE(widget.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(widget.verticalScrollBar()->isVisible());
    EXPECT_EQ(memo.Text(), longLine) << "wrapping adds no line break";

    memo.SetWordWrap(false);
    memo.SetScrollBars(ssBoth);
    Spin(20);
    EXPECT_EQ(ShownLinesOfFirstLine(widget), 1);
    EXPECT_GT(widget.horizontalScrollBar()->maximum(), 0) << "scrolls sideways";
    // An empty text needs no scrolling at all, which tells bars that always show from bars that
    // appear on demand.
    memo.SetText("");
    Spin(20);
    EXPECT_TRUE(widget.horizontalScrollBar()->isVisible()) << "also with nothing to scroll";
    EXPECT_TRUE(widget.verticalScrollBar()->isVisible());

    // The new choice replaces the earlier one: the horizontal bar goes away again although ssBoth
    // had turned it on.
    memo.SetScrollBars(ssVertical);
    Spin(20);
    EXPECT_FALSE(widget.horizontalScrollBar()->isVisible());
    EXPECT_TRUE(widget.verticalScrollBar()->isVisible());

    memo.SetEnabled(false);
    EXPECT_FALSE(memo.Enabled());
    EXPECT_FALSE(widget.isEnabled());
}

// Pumping after every Add keeps lines from piling up and going to the widget in one batch, so each
// has to be cheap by itself however long the log has grown. The limit of 5000 ms allows half a
// millisecond a line.
TEST_F(MemoTest, TenThousandLinesWithAPumpAfterEach) {
    widget.resize(185, 161);
    widget.show();
    Application->ProcessMessages();
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= 10000; ++i) {
        memo.Lines().Add("line " + IntToStr(i) + " alter table ORDERS add X integer");
        Application->ProcessMessages();
    }
    // The time is taken before the checks, so reading lines back does not count towards it.
    const qint64 ms = t.elapsed();
    std::printf("[ memo ] 10000 lines added, ProcessMessages after each: %lld ms\n", static_cast<long long>(ms));
    EXPECT_LT(ms, 5000);
    EXPECT_EQ(memo.Lines().Count(), 10000);
    EXPECT_EQ(memo.Lines()[9999], "line 10000 alter table ORDERS add X integer");
    EXPECT_GT(widget.verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(widget.verticalScrollBar()->value(), widget.verticalScrollBar()->maximum());  // the log follows its end
}

namespace {

// Counts the paint events sent to one widget. The filter returns false, so the widget still
// handles each event and paints as usual.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

TEST(ButtonTest, CaptionAndEnabledRepaintOnlyWhenTheyChange) {
    QWidget window;
    // The window owns the button widget and deletes it. The wrapper and the counter are declared
    // after the window, so they are gone before that happens.
    auto* widget = new QPushButton(&window);
    TButton button(widget);
    button.SetCaption(W("Подключиться"));
    window.show();
    // The first showing paints the button; those paints must be over before the counter is
    // installed, or the check for zero would fail.
    Spin(50);
    PaintCounter counter(widget);

    // Both calls set what the button already has, so neither may cause a repaint.
    button.SetCaption(W("Подключиться"));
    button.SetEnabled(true);
    Application->ProcessMessages();
    EXPECT_EQ(counter.paints, 0);

    button.SetCaption(W("Разъединить"));
    Application->ProcessMessages();
    EXPECT_GT(counter.paints, 0);
    EXPECT_EQ(button.Caption(), W("Разъединить"));

    // Starts afresh, since the caption change has already been counted and would satisfy the next
    // check by itself.
    counter.paints = 0;
    button.SetEnabled(false);
    Application->ProcessMessages();
    EXPECT_GT(counter.paints, 0);
    EXPECT_FALSE(button.Enabled());
}

TEST(ButtonTest, ClickRunsOnClickThroughTheHandlerWrapper) {
    QPushButton widget;
    TButton button(&widget);
    bool busyInside = false;
    // Busy() is read inside the handler because it has to be true while the handler runs; a
    // handler called without the wrapper would leave the flag false.
    button.OnClick = [&] { busyInside = Application->Busy(); };
    widget.click();
    EXPECT_TRUE(busyInside);

    int clicks = 0;
    // The handler is replaced after the button was built, so the click has to look up the current
    // OnClick. A disabled button must not run it, not even when Click() is called from code.
    button.OnClick = [&] { ++clicks; };
    button.SetEnabled(false);
    button.Click();
    EXPECT_EQ(clicks, 0);
    button.SetEnabled(true);
    button.Click();
    EXPECT_EQ(clicks, 1);
}

// A window holding an edit, a memo and a button, in that tab order, shown and active.
struct FocusWindow {
    // The window comes first because the widgets are created as its children, and the order of
    // their creation is the tab order. The wrappers are declared last and so are destroyed before
    // the window deletes the widgets.
    QWidget window;
    QLineEdit* editWidget = new QLineEdit(&window);
    QPlainTextEdit* memoWidget = new QPlainTextEdit(&window);
    QPushButton* buttonWidget = new QPushButton(&window);
    TEdit edit{editWidget};
    TMemo memo{memoWidget};
    TButton button{buttonWidget};
    FocusWindow() {
        editWidget->setGeometry(0, 0, 100, 21);
        memoWidget->setGeometry(0, 30, 100, 60);
        buttonWidget->setGeometry(0, 100, 75, 25);
        window.resize(120, 130);
        window.show();
        window.activateWindow();
        // A constructor cannot use ASSERT_TRUE, so a window that never becomes active is recorded
        // as a failure and the test runs on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    static QWidget* Focus() { return QApplication::focusWidget(); }
};

TEST(FocusTest, TabLeavesTheMemoAndTypesNothingIntoIt) {
    FocusWindow f;
    f.memo.SetText("select 1");
    f.memoWidget->setFocus(Qt::MouseFocusReason);
    // A QPlainTextEdit takes Tab as text by default; here it must move the focus on to the button.
    // The way back leads through the memo to the edit, and the unchanged text at the end shows
    // that neither key left a character.
    QTest::keyClick(f.memoWidget, Qt::Key_Tab);
    EXPECT_EQ(FocusWindow::Focus(), f.buttonWidget);
    QTest::keyClick(f.buttonWidget, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusWindow::Focus(), f.memoWidget);
    QTest::keyClick(f.memoWidget, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusWindow::Focus(), f.editWidget);
    EXPECT_EQ(f.memo.Text(), "select 1");
}

TEST(FocusTest, EnterOrSpaceOnTheFocusedButtonClicksIt) {
    FocusWindow f;
    int clicks = 0;
    f.button.OnClick = [&] { ++clicks; };
    f.buttonWidget->setFocus(Qt::TabFocusReason);
    // Return and the keypad's Enter are separate keys in Qt, so both are tried. The window is a
    // plain QWidget, so the QDialog rule by which Enter presses a button does not help here.
    QTest::keyClick(f.buttonWidget, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(f.buttonWidget, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 2);
    QTest::keyClick(f.buttonWidget, Qt::Key_Space);
    EXPECT_EQ(clicks, 3);
    // Enter elsewhere clicks nothing: there is no default button.
    f.editWidget->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.editWidget, Qt::Key_Return);
    EXPECT_EQ(clicks, 3);
}

TEST(FocusTest, AnEditSelectsItsTextWhenTheFocusEntersOtherThanByTheMouse) {
    FocusWindow f;
    f.edit.SetText("SYSDBA");
    struct Case {
        const char* name;
        Qt::FocusReason reason;
        bool selected;
    };
    const Case cases[] = {
        {"Tab", Qt::TabFocusReason, true},
        {"Shift+Tab", Qt::BacktabFocusReason, true},
        {"window opened", Qt::ActiveWindowFocusReason, true},
        {"by the program", Qt::OtherFocusReason, true},
        {"mouse", Qt::MouseFocusReason, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The focus must leave the edit first: setFocus on a widget that already has it sends no
        // focus event, and the reason under test would never arrive.
        f.buttonWidget->setFocus(Qt::TabFocusReason);
        // Clears what the previous case selected, or the mouse case could see an old selection.
        f.editWidget->deselect();
        f.editWidget->setFocus(c.reason);
        EXPECT_EQ(f.editWidget->selectedText(), c.selected ? "SYSDBA" : "");
    }
    // Typing then replaces the text.
    f.buttonWidget->setFocus(Qt::TabFocusReason);
    // Two steps back, past the memo, reach the edit by real keys. With "SYSDBA" selected the first
    // letter typed replaces it; otherwise "ADMIN" would be added to it.
    QTest::keyClick(f.buttonWidget, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(f.memoWidget, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(FocusWindow::Focus(), f.editWidget);
    QTest::keyClicks(f.editWidget, "ADMIN");
    EXPECT_EQ(f.edit.Text(), "ADMIN");

    // The focus coming back with its window leaves the caret where it was.
    f.editWidget->setCursorPosition(2);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Qt reports a returning window with ActiveWindowFocusReason, the same reason that selects the
    // text in the "window opened" case. The reason alone therefore cannot decide; a focus that
    // merely comes back must keep the caret at 2.
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    EXPECT_EQ(FocusWindow::Focus(), f.editWidget);
    EXPECT_EQ(f.editWidget->selectedText(), "");
    EXPECT_EQ(f.editWidget->cursorPosition(), 2);
}

TEST(LabelTest, CaptionAsWindows1251) {
    QLabel widget;
    TLabel label(&widget);
    label.SetCaption(W("Логин"));
    EXPECT_EQ(widget.text(), U("Логин"));
}

TEST(ProgressBarTest, RangeAndClampedPosition) {
    QProgressBar widget;
    TProgressBar bar(&widget);
    // A new QProgressBar reports -1 until it is given a value; the wrapper has to show 0 instead.
    EXPECT_EQ(bar.Position(), 0);
    bar.SetMin(0);
    bar.SetMax(250);
    bar.SetPosition(17);
    EXPECT_EQ(bar.Position(), 17);
    EXPECT_EQ(bar.Max(), 250);
    // QProgressBar ignores a value outside its range, which would leave the position at 17. The
    // wrapper has to clamp instead: 1000 becomes 250 and -5 becomes 0.
    bar.SetPosition(1000);
    EXPECT_EQ(bar.Position(), 250);
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 0);
    EXPECT_EQ(bar.Min(), 0);
}
