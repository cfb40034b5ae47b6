#include "Application.h"
#include "Cp1251.h"
#include "Dialogs.h"
#include "ModalAnswer.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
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
            selectedFilter = fd->selectedNameFilter();
            choose(*fd);
        });
        chosen = dialog.Execute();
        EXPECT_EQ(answer.Count(), 1);
        return chosen;
    }
    QString MakeFile(const char* utf8Name) {
        QString path = QDir(dir.path()).filePath(U(utf8Name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }
    QTemporaryDir dir;
    QStringList filters;
    QString selectedFilter;
};

TEST_F(OpenDialogRunTest, ChosenFileWithBlanksAndCyrillicComesBackAsBytes) {
    const QString path = MakeFile("моя база.fdb");
    TOpenDialog dialog(nullptr);
    dialog.SetFilter("GDB, FDB|*.gdb;*.fdb|*.*|*.*");
    EXPECT_TRUE(Run(dialog, [&](QFileDialog& fd) {
        fd.selectFile(path);
        static_cast<QDialog&>(fd).accept();  // the Open button
    }));
    EXPECT_EQ(filters, (QStringList{"GDB, FDB (*.gdb *.fdb)", "*.* (*)"}));
    EXPECT_EQ(selectedFilter, "GDB, FDB (*.gdb *.fdb)");
    EXPECT_EQ(dialog.FileName(), W(path.toUtf8().constData()));
}

TEST_F(OpenDialogRunTest, CancelChoosesNothing) {
    TOpenDialog dialog(nullptr);
    EXPECT_FALSE(Run(dialog, [](QFileDialog& fd) { fd.reject(); }));
    EXPECT_EQ(dialog.FileName(), "");
}

TEST_F(OpenDialogRunTest, APathWindows1251CannotHoldIsAClearError) {
    const QString path = MakeFile("数据.fdb");
    TOpenDialog dialog(nullptr);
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

TEST(MessageDlgTest, ALoneCarriageReturnShowsAsTwoLines) {
    BoxSeen seen = AnswerBox(
        [] {
            MessageDlg(W("Версия базы данных старше версии корректора или совпадает с ней.\rПрограмма будет закрыта."),
                       mtInformation, mbOK);
        },
        [](QWidget* w) { ClickButton(w, "OK"); });
    EXPECT_EQ(seen.text, U("Версия базы данных старше версии корректора или совпадает с ней.\nПрограмма будет закрыта."));
}

TEST(ShowMessageTest, PlainBoxCaptionedWithTheTitleAndCentred) {
    BoxSeen seen = AnswerBox([] { ShowMessage("ok"); }, [](QWidget* w) { PressKey(w, Qt::Key_Escape); });
    EXPECT_TRUE(seen.isMessageBox);
    EXPECT_EQ(seen.title, "Tarvel");
    EXPECT_EQ(seen.text, "ok");
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_EQ(seen.defaultButton, "OK");
    EXPECT_EQ(seen.escapeButton, "OK");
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
