/*
 * Opens the file dialog and the message boxes for real and answers them from inside their own
 * modal loops. The opening call blocks until the dialog closes, so a callback is set up
 * beforehand; it inspects the widget, then presses a button or key as a user would. Whatever the
 * callback needs to know about the dialog it must copy out before closing it, and the checks on
 * those copies mostly run after the call has returned.
 */
#include "ui/Application.h"
#include "rtl/Cp1251.h"
#include "ui/Dialogs.h"
#include "ModalResponder.h"
#include "WidgetInput.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TEST(OpenDialogTest, FilterBecomesQtNameFilters) {
    struct Case {
        AnsiString vcl;
        QStringList qt;
    };
    // The text holds pairs of name and masks. Semicolons between masks become blanks, and "*.*"
    // becomes "*", because in Qt the former matches only names with a dot. A name without masks at
    // the end, like "B", is dropped.
    const Case cases[] = {
        {"GDB, FDB|*.gdb;*.fdb|*.*|*.*", {"GDB, FDB (*.gdb *.fdb)", "*.* (*)"}},
        {"Text|*.txt", {"Text (*.txt)"}},
        {W("Базы|*.fdb"), {U("Базы (*.fdb)")}},
        {"A|*.a|B", {"A (*.a)"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vcl);
        EXPECT_EQ(VclFilterToQt(c.vcl), c.qt);
    }
    EXPECT_EQ(VclFilterToQt("GDB, FDB|*.gdb;*.fdb|*.*|*.*").join(";;"), "GDB, FDB (*.gdb *.fdb);;*.* (*)");
}

// Runs an open dialog over a temporary folder, which is deleted together with the fixture. Run
// also records the filters, both as the dialog holds them and as its combo box shows them, for
// checks after the dialog has closed.
class OpenDialogRunTest : public ::testing::Test {
protected:
    // Runs the dialog; `choose` gets the file dialog the user sees.
    bool Run(TOpenDialog& dialog, const std::function<void(QFileDialog&)>& choose) {
        bool chosen = false;
        ModalResponder answer([&](QWidget* w) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            if (!fd) {
                ADD_FAILURE() << "not a file dialog";
                return;
            }
            filters = fd->nameFilters();
            // This is the object name Qt's own dialog gives to its filter list. If there is no
            // such child, the recorded list and the current filter stay empty and the checks on
            // them fail.
            auto* combo = fd->findChild<QComboBox*>("fileTypeCombo");
            shownFilters.clear();
            for (int i = 0; combo && i < combo->count(); ++i) shownFilters << combo->itemText(i);
            shownFilter = combo ? combo->currentText() : QString();
            // Must come last: the callback usually closes the dialog, and the filters have to be
            // read before that.
            choose(*fd);
        });
        chosen = dialog.Execute();
        // Exactly one dialog may appear for each Execute; none, or a second one, is a failure.
        EXPECT_EQ(answer.Count(), 1);
        return chosen;
    }
    // Creates an empty file in the temporary folder and returns its full path; the file is closed
    // when f goes out of scope.
    QString MakeFile(const char* utf8Name) {
        QString path = QDir(dir.path()).filePath(U(utf8Name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    QTemporaryDir dir;
    QStringList filters, shownFilters;
    QString shownFilter;
};

TEST_F(OpenDialogRunTest, ChosenFileWithBlanksAndCyrillicComesBackAsBytes) {
    const QString path = MakeFile("моя база.fdb");
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("GDB, FDB|*.gdb;*.fdb|*.*|*.*");
    EXPECT_TRUE(Run(dialog, [&](QFileDialog& fd) {
        fd.selectFile(path);
        // QFileDialog declares accept() protected while QDialog has it public. The cast gets past
        // that, and since the function is virtual, the file dialog's own version still runs.
        static_cast<QDialog&>(fd).accept();  // the Open button
    }));
    EXPECT_EQ(filters, (QStringList{"GDB, FDB (*.gdb *.fdb)", "*.* (*)"}));
    EXPECT_EQ(shownFilters, (QStringList{"GDB, FDB", "*.*"})) << "the names alone, as the filter text gives them";
    EXPECT_EQ(shownFilter, "GDB, FDB");
    EXPECT_EQ(dialog.FileName(), W(path.toUtf8().constData()));
}

// The files that the dialog's list shows in its folder once it has read it.
QStringList ListedFiles(QFileDialog& fd) {
    auto* model = fd.findChild<QFileSystemModel*>();
    if (!model) return {};
    const QModelIndex folder = model->index(fd.directory().absolutePath());
    QElapsedTimer t;
    t.start();
    // The model reads the folder in the background and delivers the entries through the event
    // loop, so the loop pumps events until there are rows and nothing more to fetch. An empty
    // folder never meets that condition and costs the full three seconds.
    while (t.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (model->rowCount(folder) > 0 && !model->canFetchMore(folder)) break;
    }
    QStringList names;
    for (int r = 0; r < model->rowCount(folder); ++r) names << model->index(r, 0, folder).data().toString();
    // Sorted, so that callers can compare the names without depending on the order of the view.
    names.sort();
    return names;
}

TEST_F(OpenDialogRunTest, EachFilterShowsItsFiles) {
    MakeFile("a.fdb");
    // The capitals check that masks ignore case: "*.gdb" has to list this file. The file without
    // an extension below appears under "*.*" only if that mask has become "*".
    MakeFile("b.GDB");
    MakeFile("c.txt");
    MakeFile("noext");
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("GDB, FDB|*.gdb;*.fdb|*.*|*.*");
    QStringList first, all;
    Run(dialog, [&](QFileDialog& fd) {
        fd.setDirectory(dir.path());
        first = ListedFiles(fd);
        auto* combo = fd.findChild<QComboBox*>("fileTypeCombo");
        ASSERT_TRUE(combo);
        combo->setFocus();
        // A key press makes the combo box emit activated, as a user's choice does; setCurrentIndex
        // would not.
        QTest::keyClick(combo, Qt::Key_Down);  // the user picks "*.*"
        EXPECT_EQ(combo->currentText(), "*.*");
        all = ListedFiles(fd);
        fd.reject();
    });
    EXPECT_EQ(first, (QStringList{"a.fdb", "b.GDB"}));
    EXPECT_EQ(all, (QStringList{"a.fdb", "b.GDB", "c.txt", "noext"}));
}

TEST_F(OpenDialogRunTest, CancelChoosesNothing) {
    TOpenDialog dialog(nullptr);
    EXPECT_FALSE(Run(dialog, [](QFileDialog& fd) { fd.reject(); }));
    EXPECT_EQ(dialog.FileName(), "");
}

TEST_F(OpenDialogRunTest, APathWindows1251CannotHoldIsAClearError) {
    const QString path = MakeFile("数据.fdb");
    TOpenDialog dialog(nullptr);
    // Choosing the file succeeds and Execute returns true; the conversion error comes when
    // FileName() is read.
    EXPECT_TRUE(Run(dialog, [&](QFileDialog& fd) {
        fd.selectFile(path);
        static_cast<QDialog&>(fd).accept();  // the Open button
    }));
    EXPECT_THROW(dialog.FileName(), ECodePageError);
}

TEST(MessageDlgTest, ButtonsDefaultAndEscape) {
    struct Case {
        const char* name;
        TMsgDlgBtn buttons;
        std::function<void(QWidget*)> answer;
        int result;
    };
    // Escape has to give an answer on both kinds of box: OK where that is the sole button, No
    // where there are two. Closing the window counts the same as Escape. The "&" belongs to the
    // button's text and marks its shortcut letter.
    const Case cases[] = {
        {"OK clicked", mbOK, [](QWidget* w) { ClickButton(w, "OK"); }, mrOk},
        {"OK by Escape", mbOK, [](QWidget* w) { PressKey(w, Qt::Key_Escape); }, mrOk},
        {"Yes clicked", mbYesNo, [](QWidget* w) { ClickButton(w, "&Yes"); }, mrYes},
        {"Yes by Enter", mbYesNo, [](QWidget* w) { PressKey(w, Qt::Key_Return); }, mrYes},
        {"No clicked", mbYesNo, [](QWidget* w) { ClickButton(w, "&No"); }, mrNo},
        {"No by Escape", mbYesNo, [](QWidget* w) { PressKey(w, Qt::Key_Escape); }, mrNo},
        {"box closed", mbYesNo, [](QWidget* w) { w->close(); }, mrNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int result = -1;
        BoxSeen seen = AnswerBox([&] { result = MessageDlg(W("Программа будет закрыта."), mtInformation, c.buttons); },
                                 c.answer);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(seen.isMessageBox);
        EXPECT_EQ(seen.title, "Information");
        EXPECT_EQ(seen.icon, QMessageBox::Information);
        EXPECT_EQ(seen.text, U("Программа будет закрыта."));
        if (c.buttons == mbOK) {
            EXPECT_EQ(seen.buttons, QStringList{"OK"});
            EXPECT_EQ(seen.defaultButton, "OK");
            EXPECT_EQ(seen.escapeButton, "OK");
        } else {
            EXPECT_EQ(seen.buttons, (QStringList{"&Yes", "&No"}));
            EXPECT_EQ(seen.defaultButton, "&Yes");
            EXPECT_EQ(seen.escapeButton, "&No");
        }
    }
}

// What a message box shows, measured on the shown widget.
struct BoxLook {
    int lines = 0;       // lines of text as the label lays them out
    int width = 0;       // of the box
    int titleWidth = 0;  // of the title in a title bar's bold font
    int screenWidth = 0;
};

BoxLook LookAt(QWidget* box) {
    BoxLook look;
    // Qt gives this object name to the label with the box's text. Without it the zeros are
    // returned, and the checks on the number of lines fail.
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    if (!label) return look;
    const QFontMetrics fm(label->font());
    const QRect r = fm.boundingRect(label->contentsRect(), Qt::TextWordWrap | Qt::AlignLeft, label->text());
    // Adding half a line rounds to the nearest whole number. With a spacing of 16, two lines
    // measured as 31 pixels give 39 / 16 = 2, where 31 / 16 alone would give 1.
    look.lines = (r.height() + fm.lineSpacing() / 2) / fm.lineSpacing();
    look.width = box->width();
    QFont bold = QApplication::font("QMdiSubWindowTitleBar");
    bold.setBold(true);
    look.titleWidth = QFontMetrics(bold).horizontalAdvance(box->windowTitle());
    look.screenWidth = box->screen()->availableGeometry().width();
    return look;
}

// Measures the box while it is still open, as the click on OK closes it.
BoxLook ShowAndLook(const std::function<void()>& show) {
    BoxLook look;
    AnswerBox(show, [&](QWidget* w) {
        look = LookAt(w);
        ClickButton(w, "OK");
    });
    return look;
}

TEST(MessageDlgTest, ALoneCarriageReturnShowsAsTwoLinesAndTheBoxIsAsWideAsThey) {
    BoxLook look;
    BoxSeen seen = AnswerBox(
        [] {
            MessageDlg(W("Версия базы данных старше версии корректора или совпадает с ней.\rПрограмма будет закрыта."),
                       mtInformation, mbOK);
        },
        [&](QWidget* w) {
            look = LookAt(w);
            ClickButton(w, "OK");
        });
    // The lone CR reaches the box as LF. Two lines in all means that only this break divides the
    // text; a wrapped first sentence would make at least three.
    EXPECT_EQ(seen.text, U("Версия базы данных старше версии корректора или совпадает с ней.\nПрограмма будет закрыта."));
    EXPECT_EQ(look.lines, 2) << "the first sentence does not wrap";
}

TEST(MessageDlgTest, ABoxHasRoomForItsTitleAndWrapsOnlyLinesWiderThanTheScreen) {
    // The title bar holds the title beside an icon and its buttons.
    const BoxLook ok = ShowAndLook([] { ShowMessage("ok"); });
    EXPECT_EQ(ok.lines, 1);
    // The 100 pixels on top of the title's own width are the room left for the icon and the
    // buttons.
    EXPECT_GE(ok.width, ok.titleWidth + 100);

    // Grows by five characters at a time and stops at 400, where 400 * 4 is no longer below 1600:
    // 80 words without a single line break, so any second line comes from wrapping.
    AnsiString wide;
    while (int(wide.size()) * 4 < 2 * 800) wide += "word ";
    const BoxLook wrapped = ShowAndLook([&] { ShowMessage(wide); });
    EXPECT_GT(wrapped.lines, 1);
    EXPECT_LE(wrapped.width, wrapped.screenWidth);
    // The box should use the width it has before it wraps; a narrow box with many short lines
    // would pass the two checks above but not this one.
    EXPECT_GT(wrapped.width, wrapped.screenWidth / 2);
}

TEST(ShowMessageTest, PlainBoxCaptionedWithTheTitleAndCentred) {
    // Escape is enough to close a box with OK alone, since that button also serves as its escape
    // button.
    BoxSeen seen = AnswerBox([] { ShowMessage("ok"); }, [](QWidget* w) { PressKey(w, Qt::Key_Escape); });
    EXPECT_TRUE(seen.isMessageBox);
    EXPECT_EQ(seen.title, "Tarvel");
    EXPECT_EQ(seen.text, "ok");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(seen.defaultButton, "OK");
    EXPECT_EQ(seen.escapeButton, "OK");
    // The offset may go either way, so its size is compared, with two pixels of leeway on each
    // axis.
    EXPECT_LE(std::abs(seen.centreOffset.x()), 2);
    EXPECT_LE(std::abs(seen.centreOffset.y()), 2);
}

TEST(ShowApplicationErrorTest, StopBoxCaptionedApplicationError) {
    BoxSeen seen = AnswerBox([] { ShowApplicationError("Cannot load the client library libfbclient.so.2"); },
                             [](QWidget* w) { ClickButton(w, "OK"); });
    EXPECT_TRUE(seen.isMessageBox);
    EXPECT_EQ(seen.title, "Application Error");
    EXPECT_EQ(seen.text, "Cannot load the client library libfbclient.so.2");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(seen.defaultButton, "OK");
    EXPECT_EQ(seen.escapeButton, "OK");
}
