// Answers modal widgets from a zero-interval timer, the way a user would.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

// While it lives, calls `answer` once for every modal widget that becomes active.
class ModalResponder {
public:
    explicit ModalResponder(std::function<void(QWidget*)> answer);
    int Count() const { return count_; }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    QPointer<QWidget> last_;
    int count_ = 0;
};

// What a message box showed.
struct BoxSeen {
    bool isMessageBox = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton, escapeButton;
    QPoint centreOffset;  // box centre minus the screen's centre
};
BoxSeen Describe(QWidget* w);

// Answers: a click on the button with this text, or a key press.
void ClickButton(QWidget* box, const QString& text);
void PressKey(QWidget* w, int key);

// Shows a box by calling `show`, answers it with `answer`, and returns what it showed.
BoxSeen AnswerBox(const std::function<void()>& show, const std::function<void(QWidget*)>& answer);

// Types text into a widget as key presses.
void TypeText(QWidget* w, const QString& text);
