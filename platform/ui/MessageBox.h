// The one place where the layer's modal message boxes are built and shown.
#pragma once

#include "Dialogs.h"

#include <QMessageBox>

// Shows a QMessageBox centred on the screen, over the main form when it is
// visible; returns mrOk, mrYes or mrNo.
int ExecMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text, TMsgDlgBtn buttons);
