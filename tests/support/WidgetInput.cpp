/*
 * Sends synthetic clicks and key events straight to widgets, without going through the window
 * system or keyboard focus. AnswerBox joins this with a ModalResponder, so a blocking box can be
 * shown, described and answered in one call.
 */
#include "WidgetInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

void ClickButton(QWidget* box, const QString& text) {
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
        if (b->text() == text && b->isVisible()) {
            b->click();
            // Stops at the first match; the click may already have closed the box and its buttons.
            return;
        }
    ADD_FAILURE() << "no button " << text.toStdString();
}

void PressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

BoxSeen AnswerBox(const std::function<void()>& show, const std::function<void(QWidget*)>& answer) {
    BoxSeen seen;
    // Runs while show() blocks in the box's event loop. The box is described first, since the
    // answer may close it.
    ModalResponder answerer([&](QWidget* w) {
        seen = Describe(w);
        answer(w);
    });
    show();
    EXPECT_EQ(answerer.Count(), 1);
    return seen;
}

void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        // A line break is sent as Return with no text; other characters carry their text under
        // Key_unknown.
        int key = c == QLatin1Char('\n') ? int(Qt::Key_Return) : int(Qt::Key_unknown);
        QString t = c == QLatin1Char('\n') ? QString() : QString(c);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, t);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, t);
        QApplication::sendEvent(w, &release);
    }
}
