#include "ui/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The program sees these arguments; Qt's own options stay in Args().
    static char a1[] = "-dev", a2[] = "-platform", a3[] = "offscreen", a4[] = "\xE0\xE1";
    static char* args[] = {argv[0], a1, a2, a3, a4, nullptr};
    static int count = 5;
    TApplication app(count, args);
    app.SetTitle("Tarvel");
    return RUN_ALL_TESTS();
}
