/*
 * Runs the GoogleTest suites while a single application object stays alive.
 */
#include "ui/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TApplication app(argc, argv);
    app.SetTitle("Tarvel");
    return RUN_ALL_TESTS();
}
