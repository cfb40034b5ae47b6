// Answers the message boxes that code under test shows, and records them.
#pragma once

#include "ModalResponder.h"

#include <functional>
#include <vector>

// While alive, every message box that becomes the active modal widget is
// recorded and answered: the next answer from the queue (a button's text,
// "&Yes", "&No", "OK"), or its escape button when the queue is empty or the
// box has no such button.
class ModalAnswerer {
public:
    explicit ModalAnswerer(std::vector<QString> answers = {});
    const std::vector<BoxSeen>& Seen() const { return seen_; }
    // Runs on every box before it is answered (e.g. to look at the screen).
    std::function<void(QWidget*)> OnBox;

private:
    std::vector<QString> answers_;
    std::vector<BoxSeen> seen_;
    ModalResponder responder_;
};
