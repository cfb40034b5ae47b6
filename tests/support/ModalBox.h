// Answers the modal boxes that code under test shows, and records them.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
#include <vector>

struct SeenBox {
    QString title, text;
    int icon = 0;  // QMessageBox::Icon
    QStringList buttons;
    QString defaultButton, escapeButton;
};

// While alive, every QMessageBox that becomes the active modal widget is
// recorded and answered: the next answer from the queue ("&Yes", "&No", "OK",
// or "<escape>"), or the escape button when the queue is empty.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::vector<QString> answers = {});
    ~ModalAnswerer();
    const std::vector<SeenBox>& Seen() const { return seen_; }
    // Runs `f` on every box before it is answered (e.g. to look at the screen).
    std::function<void(QWidget*)> OnBox;

private:
    void Poll();
    std::vector<QString> answers_;
    std::vector<SeenBox> seen_;
    class QTimer* timer_;
};
