// The open-file dialog and the modal message boxes.
#pragma once

#include "rtl/AnsiString.h"
#include "ui/MessageBox.h"

#include <QString>
#include <QStringList>

class QWidget;

// "GDB, FDB|*.gdb;*.fdb|*.*|*.*" -> {"GDB, FDB (*.gdb *.fdb)", "*.* (*)"}:
// description and pattern pairs; "*.*" matches every file.
QStringList VclFilterToQt(const AnsiString& vclFilter);

class TOpenDialog {
public:
    explicit TOpenDialog(QWidget* owner) : owner_(owner) {}
    void SetFilter(const AnsiString& vclFilter) { filters_ = VclFilterToQt(vclFilter); }
    // Shows the dialog with the first filter selected; true when a file was
    // chosen. Returns false at once while a close of the main form is pending.
    bool Execute();
    // Full path of the chosen file; ECodePageError when Windows-1251 cannot hold it.
    AnsiString FileName() const;

private:
    QWidget* owner_;
    QStringList filters_;
    QString fileName_;
};

enum TMsgDlgType { mtInformation, mtError, mtConfirmation, mtWarning };

// Titles "Information", "Error", "Confirm", "Warning" with the matching icon.
// mbOK: "OK" (default and Escape); mbYesNo: "&Yes" (default) and "&No"
// (Escape). Returns mrOk, mrYes or mrNo; mrCancel at once, without a box,
// while a close of the main form is pending. A lone CR shows as a line break.
int MessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgBtn buttons);

// Start-up failure before any window exists: caption "Application Error",
// stop icon, "OK" (default and Escape), the text as given.
void ShowApplicationError(const AnsiString& text);

// Caption = application title, no icon, "OK" (default and Escape), centred on
// the screen. Returns at once while a close of the main form is pending.
void ShowMessage(const AnsiString& text);
