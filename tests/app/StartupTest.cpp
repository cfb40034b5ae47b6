// Start-up without the database client library.
#include "ui/Application.h"
#include "ModalAnswerer.h"
#include "Program.h"

#include <QApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(Startup, MissingClientLibraryIsAnApplicationErrorAndExitCodeOne) {
    bool windowShown = false;
    ModalAnswerer boxes;
    // Looks for the form while the box is open; a look after RunProgram returns could miss a
    // window that was shown and closed again.
    boxes.OnBox = [&](QWidget*) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "TForm1" && w->isVisible()) windowShown = true;
    };
    EXPECT_EQ(RunProgram(*Application), 1);
    ASSERT_EQ(boxes.Seen().size(), 1u);
    const BoxSeen& box = boxes.Seen()[0];
    EXPECT_EQ(box.title, "Application Error");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList{"OK"});
    EXPECT_TRUE(box.text.contains("/nonexistent/libfbclient.so.2")) << box.text.toStdString();
    EXPECT_FALSE(windowShown);
}

}  // namespace

int main(int argc, char** argv) {
    // Set before any test runs, so that RunProgram finds this path when it looks for the library.
    // The box must name the same path.
    setenv("OMBRIX_FBCLIENT", "/nonexistent/libfbclient.so.2", 1);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
