/*
 * Checks the base layer that the other code stands on: line lists, blank and byte comparison
 * rules, Windows-1251 conversion and numbered resources. Nothing here needs a database. Text is
 * held as Windows-1251 bytes, so expected values are given either as byte escapes or through W,
 * which converts from the UTF-8 of the source.
 */
#include "rtl/AnsiString.h"
#include "rtl/Cp1251.h"
#include "rtl/Resources.h"
#include "rtl/StringList.h"

#include <gtest/gtest.h>

namespace {

// Copies the list into a vector so that a whole split can be compared at once.
std::vector<AnsiString> Lines(std::string_view text) {
    TStringList l;
    l.SetText(text);
    std::vector<AnsiString> r;
    for (int i = 0; i < l.Count(); ++i) r.push_back(l[i]);
    return r;
}

TEST(StringList, SplitsAtCrLfOrCrLfAndAFinalBreakAddsNoLine) {
    struct Case {
        // A std::string, because one case has a zero byte inside: its 8 bytes are given by length,
        // and the split stops at the zero, leaving "a" and "b".
        std::string text;
        std::vector<AnsiString> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"\n\r\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {std::string("a\r\nb\0c\r\n", 8), {"a", "b"}},
        {" \r\n  x ", {" ", "  x "}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(c.text), c.lines) << c.text;
}

// Text() ends the last line too, although SetText adds no line for a final break, so the two
// round-trip.
TEST(StringList, TextEndsEveryLineWithCrLfAndNamesIgnoreCase) {
    TStringList l;
    l.Add("Alpha=1=2");
    // The second argument is a number kept beside the line; Objects(1) returns it.
    l.Add(W("Бета=x"), 1);
    l.Add("plain");
    EXPECT_EQ(l.Text(), W("Alpha=1=2\r\nБета=x\r\nplain\r\n"));
    EXPECT_EQ(l.IndexOfName("ALPHA"), 0);
    EXPECT_EQ(l.IndexOfName(W("бЕТА")), 1);
    // A line without an equals sign has no name, so even its full text is not found.
    EXPECT_EQ(l.IndexOfName("plain"), -1);
    EXPECT_EQ(l.ValueFromIndex(0), "1=2");
    EXPECT_EQ(l.Names(1), W("Бета"));
    EXPECT_EQ(l.Objects(1), 1);
}

TEST(StringList, NameLookupStaysTheFirstMatchThroughEveryChange) {
    TStringList l;
    l.Add("a=1");
    l.Add("plain");
    l.Add("A=2");
    l.Add(W("Я=3"));
    EXPECT_EQ(l.IndexOfName("a"), 0);
    EXPECT_EQ(l.IndexOfName(W("я")), 3);
    l.Put(0, "A=changed");  // the same name, case aside
    EXPECT_EQ(l.IndexOfName("a"), 0);
    l.Put(0, "b=renamed");  // the next line of the old name becomes the first
    EXPECT_EQ(l.IndexOfName("a"), 2);
    EXPECT_EQ(l.IndexOfName("B"), 0);
    // Every later line moves up by one: "A=2" goes from index 2 to 1.
    l.Delete(0);
    EXPECT_EQ(l.IndexOfName("a"), 1);
    EXPECT_EQ(l.IndexOfName("b"), -1);
    l.Put(0, "plain=now named");
    EXPECT_EQ(l.IndexOfName("PLAIN"), 0);
    l.Add("late=x");
    EXPECT_EQ(l.IndexOfName("late"), 3);
    l.Add("LATE=y");
    EXPECT_EQ(l.IndexOfName("late"), 3) << "a later line of the same name is not the first";
    // SetText replaces the whole list, so the old index 3 must not survive.
    l.SetText("x=1\r\nlate=2");
    EXPECT_EQ(l.IndexOfName("late"), 1);
    l.Clear();
    EXPECT_EQ(l.IndexOfName("late"), -1);
}

TEST(Text, BlanksAreCodesUpTo32) {
    EXPECT_TRUE(IsBlank(""));
    // The length 6 is needed to take in the final zero byte, which is a blank as well.
    EXPECT_TRUE(IsBlank(std::string(" \t\r\n\x01\0", 6)));
    EXPECT_FALSE(IsBlank(" ;"));
    EXPECT_FALSE(IsBlank("\xA0"));  // no-break space is above 32
    EXPECT_EQ(Trim("\r\n  a b \x1F"), "a b");
    EXPECT_EQ(ReplaceAll("a\r\nb\r\n", "\r\n", " "), "a b ");
}

TEST(Text, BytesCompareUnsignedAndAPrefixIsLower) {
    EXPECT_LT(CompareBytes("02.00.05", "02.00.05.01"), 0);
    EXPECT_GT(CompareBytes("2.0.0.1", "02.00.05.01"), 0);
    EXPECT_LT(CompareBytes("02.00.05.01", "02.00.05.01 "), 0);
    EXPECT_EQ(CompareBytes("02.00.05.01", "02.00.05.01"), 0);
    EXPECT_GT(CompareBytes("\xC0", "z"), 0) << "bytes above 127 are high, not negative";
}

TEST(Cp1251, RoundTripsEveryByteAndRefusesWhatItCantHold) {
    std::string all;
    // 0x98 is left out because it has no character of its own; the next test covers it.
    for (int b = 1; b < 256; ++b)
        if (b != 0x98) all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
    EXPECT_EQ(W("Принятые меры: "), "\xCF\xF0\xE8\xED\xFF\xF2\xFB\xE5 \xEC\xE5\xF0\xFB\x3A\x20");
    EXPECT_EQ(W("ОК."), "\xCE\xCA\x2E");
    EXPECT_THROW(Utf8ToAnsi("\xE4\xB8\xAD"), ECodePageError);  // a CJK character
    // These letters lie outside the main alphabet block, where the cases are 32 codes apart: Ё and
    // ё are 16 apart, Ў and ў just one.
    EXPECT_TRUE(AnsiSameText(W("ЁЖИК ў"), W("ёжик Ў")));
    EXPECT_FALSE(AnsiSameText("DBVersion", "DBVersio"));
}

// Windows-1251 leaves 0x98 without a character: it travels as U+0098.
TEST(Cp1251, TheByteWithoutACharacterReadsBackAsItWas) {
    EXPECT_EQ(Cp1251ToUnicode(0x98), u'\u0098');
    unsigned char b = 0;
    EXPECT_TRUE(UnicodeToCp1251(U'\u0098', b));
    EXPECT_EQ(b, 0x98);
    EXPECT_EQ(AnsiToUtf8("a\x98z"), "a\u0098z");
    EXPECT_EQ(Utf8ToAnsi("a\u0098z"), "a\x98z");
}

TEST(Cp1251, LiteralsAreTheBytesThatConversionWhileRunningGives) {
    // Evaluated while compiling; the size counts Windows-1251 bytes, not the four bytes of the
    // UTF-8 form.
    static_assert(cp1251::Literal("\u0401\u0436").size == 2, "two letters, two bytes");
    EXPECT_EQ("Принятые меры: "_cp1251, W("Принятые меры: "));
    EXPECT_EQ("ОК."_cp1251, "\xCE\xCA\x2E");
    EXPECT_EQ("Версия № 5 — «ёЁ»"_cp1251, "\xC2\xE5\xF0\xF1\xE8\xFF \xB9 5 \x97 \xAB\xB8\xA8\xBB");
    EXPECT_EQ(""_cp1251, "");
    // Compares addresses, not contents: equal literals must yield the same object.
    EXPECT_EQ(&"ОК."_cp1251, &"ОК."_cp1251) << "one text per literal, made once";
}

TEST(Resources, NumberedRawDataAndAClearMissingError) {
    static const unsigned char bytes[] = {'a', '\r', '\n', 0, 'b'};
    RegisterRcData(900, bytes, sizeof bytes);
    // The view carries its length, so the zero byte inside does not cut the data short.
    EXPECT_EQ(LoadRcData(900), std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
    // Frees the number, which the missing-resource check below relies on.
    UnregisterRcData(900);
    try {
        LoadRcData(900);
        FAIL();
    } catch (const EResNotFound& e) {
        EXPECT_STREQ(e.what(), "Resource 900 not found");
    }
}

}  // namespace
