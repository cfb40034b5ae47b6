/*
 * A zero-interval timer watches for the active modal widget and hands each new one to a callback;
 * Describe turns a message box into plain values that outlast it. The timer also fires in the
 * event loop that a modal box runs while its caller waits.
 */
#include "ModalResponder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

ModalResponder::ModalResponder(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == last_) return;
        // Set before the callback, which may spin an event loop and let the timer fire again for
        // this widget. The QPointer goes null when the widget dies, so a later box at the same
        // address still counts.
        last_ = w;
        ++count_;
        answer_(w);
    });
    timer_.start();
}

BoxSeen Describe(QWidget* w) {
    BoxSeen seen;
    auto* box = qobject_cast<QMessageBox*>(w);
    // A null or other widget gives the defaults, with isMessageBox false.
    if (!box) return seen;
    seen.isMessageBox = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
    // The layout's order: what the user sees from left to right.
    std::sort(seen.buttons.begin(), seen.buttons.end(), [box](const QString& a, const QString& b) {
        auto x = [box](const QString& t) {
            for (QAbstractButton* btn : box->buttons())
                if (btn->text() == t) return btn->mapTo(box, QPoint(0, 0)).x();
            return 0;
        };
        return x(a) < x(b);
    });
    if (box->defaultButton()) seen.defaultButton = box->defaultButton()->text();
    if (box->escapeButton()) seen.escapeButton = box->escapeButton()->text();
    if (QScreen* s = box->screen()) seen.centreOffset = box->geometry().center() - s->availableGeometry().center();
    return seen;
}
