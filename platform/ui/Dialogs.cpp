/*
 * Shows modal message boxes and a file dialog, turning Windows-1251 text into Qt strings on the
 * way in. The box functions end in ExecMessageBox and differ in icon, title and buttons.
 * MessageDlg, ShowMessage and TOpenDialog::Execute first test for a pending close and then return
 * without showing anything; ShowApplicationError skips that test.
 */
#include "ui/Dialogs.h"

#include "ui/Application.h"
#include "internal/QtText.h"
#include "ui/WaitCursor.h"

#include <QFileDialog>

using namespace ombrix::ui::detail;

namespace {

// While a close of the main form waits for the running handler (see
// TApplication), no box or dialog is shown.
bool ClosePending() { return Application && Application->CloseRequested(); }

// Null while there is no application object; the box then has no parent.
QWidget* BoxOwner() { return Application ? Application->BoxOwner() : nullptr; }

}  // namespace

int MessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgBtn buttons) {
    if (ClosePending()) return mrCancel;
    // These defaults serve mtInformation and also a value outside the enum.
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title = QStringLiteral("Information");
    switch (type) {
    case mtInformation: break;
    case mtError: icon = QMessageBox::Critical; title = QStringLiteral("Error"); break;
    case mtConfirmation: icon = QMessageBox::Question; title = QStringLiteral("Confirm"); break;
    case mtWarning: icon = QMessageBox::Warning; title = QStringLiteral("Warning"); break;
    }
    return ExecMessageBox(BoxOwner(), icon, title, AnsiLinesToQString(text), buttons);
}

void ShowMessage(const AnsiString& text) {
    if (ClosePending()) return;
    ExecMessageBox(BoxOwner(), QMessageBox::NoIcon, AnsiToQString(Application ? Application->Title() : AnsiString()),
                   AnsiLinesToQString(text), mbOK);
}

void ShowApplicationError(const AnsiString& text) {
    ExecMessageBox(BoxOwner(), QMessageBox::Critical, QStringLiteral("Application Error"), AnsiLinesToQString(text),
                   mbOK);
}

QStringList VclFilterToQt(const AnsiString& vclFilter) {
    const QStringList parts = AnsiToQString(vclFilter).split(QLatin1Char('|'));
    QStringList out;
    // Steps by pairs and drops a description without a pattern: "A|*.a;*.b|B" gives only "A (*.a
    // *.b)". An empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QString t = p.trimmed();
            // As a Qt wildcard "*.*" needs a dot and would miss a name like README.
            patterns << (t == QLatin1String("*.*") ? QStringLiteral("*") : t);
        }
        out << parts[i] + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

bool TOpenDialog::Execute() {
    if (ClosePending()) return false;
    QFileDialog dialog(owner_);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts a typed name that does not exist, so callers must still handle a
    // failing open.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The filter list shows the names as the filter text gives them.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!filters_.isEmpty()) {
        dialog.setNameFilters(filters_);
        dialog.selectNameFilter(filters_.first());
    }
    TNormalCursorForModal cursor;
    // Cancelling keeps the name from an earlier successful call.
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return false;
    fileName_ = files.first();
    return true;
}

// Converted only here, so Execute can return true for a name that then throws.
AnsiString TOpenDialog::FileName() const { return QStringToAnsi(fileName_, "The chosen file name"); }
