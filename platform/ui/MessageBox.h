// The one place where the layer's modal message boxes are built and shown. It
// knows no application object: the caller names the box's owner.
#pragma once

#include <QMessageBox>

class QWidget;

enum TModalResult { mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
enum TMsgDlgBtn { mbOK = 1, mbYesNo = 2 };

// mbOK: "OK" (default and Escape); mbYesNo: "&Yes" (default) and "&No"
// (Escape). The box is as wide as its longest line and its title, centred on
// the screen, over `owner` when there is one. Returns mrOk, mrYes or mrNo.
int ExecMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& title, const QString& text,
                   TMsgDlgBtn buttons);
