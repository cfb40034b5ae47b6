// Answers modal widgets from a zero-interval timer, the way a user would,
// and tells what a message box showed.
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
