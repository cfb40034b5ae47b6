#include "ui/MessageBox.h"

#include "ui/WaitCursor.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

// Room that a window manager's title bar takes beside the title: an icon
// and up to three buttons at each end, each about as wide as the bar is high.
int TitleBarWidth(const QWidget& w) {
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true);
    const QFontMetrics fm(f);
    const int barHeight = std::max(fm.height() + 8, w.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &w));
    return fm.horizontalAdvance(w.windowTitle()) + fm.averageCharWidth() * 4 + 5 * barHeight;
}

// A QMessageBox as wide as its longest line (lines wrap only where the screen
// is too narrow for them) and as its title, in the middle of its screen.
class CentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        Fit();
        if (QScreen* s = Screen()) move(s->availableGeometry().center() - rect().center());
    }
    // QMessageBox sizes itself anew on every layout request.
    bool event(QEvent* e) override {
        const bool done = QMessageBox::event(e);
        if (e->type() == QEvent::LayoutRequest && isVisible()) Fit();
        return done;
    }

private:
    QScreen* Screen() const { return screen() ? screen() : QGuiApplication::primaryScreen(); }
    void Fit() {
        if (QScreen* s = Screen()) FitToLines(s->availableGeometry().width() - 16);
    }
    void FitToLines(int widthLimit) {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QLayout* grid = layout();
        if (!label || !grid) return;
        label->setWordWrap(false);
        grid->activate();
        int w = grid->totalMinimumSize().width();
        if (w > widthLimit) {
            label->setWordWrap(true);
            w = widthLimit;
        }
        w = std::min(std::max(w, TitleBarWidth(*this)), std::max(widthLimit, 1));
        grid->activate();
        const int h = grid->hasHeightForWidth() ? grid->totalHeightForWidth(w) : grid->totalMinimumSize().height();
        setFixedSize(w, h);
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }
};

}  // namespace

int ExecMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
                   TMsgDlgBtn buttons) {
    CentredMessageBox box(owner);
    box.setIcon(icon);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (buttons == mbYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Fixed texts, whatever the platform theme or a translation would say.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    TNormalCursorForModal cursor;
    switch (box.exec()) {
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    case QMessageBox::Ok: return mrOk;
    default: return buttons == mbYesNo ? mrNo : mrOk;
    }
}
