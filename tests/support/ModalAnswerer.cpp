/*
 * Records each message box that a ModalResponder hands over and clicks a button on it; other modal
 * widgets are left alone.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>

ModalAnswerer::ModalAnswerer(std::vector<QString> answers)
    : answers_(std::move(answers)), responder_([this](QWidget* w) {
          auto* box = qobject_cast<QMessageBox*>(w);
          if (!box) return;
          seen_.push_back(Describe(box));
          if (OnBox) OnBox(box);
          // The next answer when the box has that button, else its escape button.
          QAbstractButton* target = box->escapeButton();
          if (!answers_.empty()) {
              for (QAbstractButton* b : box->buttons())
                  if (b->text() == answers_.front()) target = b;
              // One answer is used up per box, even when no button matched it.
              answers_.erase(answers_.begin());
          }
          if (target) target->click();
          else box->reject();
      }) {}
