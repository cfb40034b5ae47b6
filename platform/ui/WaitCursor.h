// The hourglass over the program's windows while it waits for the server.
//
//   void TForm1::ConnExecute() {
//       TWaitCursor wait;  // the normal cursor again when the handler leaves, however it leaves
//       ...
//   }
#pragma once

class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// The normal cursor while a modal box or dialog waits for the user inside a
// wait; the hourglass returns when it closes. Changes nothing outside a wait.
class TNormalCursorForModal {
public:
    TNormalCursorForModal();
    ~TNormalCursorForModal();
    TNormalCursorForModal(const TNormalCursorForModal&) = delete;
    TNormalCursorForModal& operator=(const TNormalCursorForModal&) = delete;

private:
    bool set_ = false;
};
