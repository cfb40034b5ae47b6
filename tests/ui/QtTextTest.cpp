#include "QtText.h"
#include "rtl/Cp1251.h"

#include <gtest/gtest.h>

using namespace ombrix::ui::detail;

// The widget edge and the runtime layer read and write every byte alike,
// 0x98 (no character in Windows-1251) too.
TEST(QtTextTest, EveryByteMeansWhatTheRuntimeLayerSaysAndReadsBack) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const AnsiString byte(1, static_cast<char>(b));
        const QString shown = AnsiToQString(byte);
        EXPECT_EQ(shown.toStdString(), AnsiToUtf8(byte));
        EXPECT_EQ(QStringToAnsi(shown, "The byte"), byte);
        EXPECT_EQ(QStringToAnsiLossy(shown), byte);
    }
    EXPECT_EQ(AnsiToQString("\x98"), QString(QChar(0x98)));
}
