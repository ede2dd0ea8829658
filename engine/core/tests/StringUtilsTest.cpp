/*
 * Checks the text helpers in both directions: numbers to text and back, code page 1252, UTF-8 and
 * UTF-16LE to wide strings and back, and the in-place edits for case, trimming, replacing and
 * splitting. Outputs often start from a marker such as -1, "stale" or 9, so that a slot left alone
 * can be told from one that was written. Some literals are cut in two behind a hex escape, because
 * a following letter like b or c would be read as another hex digit.
 */
#include "engine/core/StringUtils.h"

#include "engine/core/math/Point.h"

#include <gtest/gtest.h>

using namespace Kestrix;

TEST(StringUtils, NumbersFormatWithWidthAndDecimals) {
    struct Case {
        int32_t value, width;
        const char* expected;
    };
    // The width is a minimum and counts digits without the sign: -5 at width 2 is "-05", and 123
    // is not cut. Zero keeps its one digit even at width 0. The lowest value is written as a
    // subtraction because 2147483648 alone does not fit in int32_t.
    const Case cases[] = {{5, 2, "05"}, {-5, 2, "-05"}, {123, 2, "123"}, {5, 0, "5"}, {0, 0, "0"},
                          {0, 3, "000"}, {-2147483647 - 1, 0, "-2147483648"}};
    for (const Case& c : cases) EXPECT_EQ(IntToString(c.value, c.width), c.expected) << c.value << "/" << c.width;
    EXPECT_EQ(IntToWString(7, 3), L"007");
    EXPECT_EQ(UIntToString(4294967295u, 0), "4294967295");
    EXPECT_EQ(UIntToWString(9, 2), L"09");
    EXPECT_EQ(UShortToString(65535), "65535");
    EXPECT_EQ(FloatToString(2.25f, 0), "2");
    EXPECT_EQ(FloatToString(2.25f, 6), "2.250000");
    EXPECT_EQ(FloatToWString(-0.5f, 1), L"-0.5");
    // A width wider than the old fixed buffer still prints every digit.
    EXPECT_EQ(IntToString(1, 80).size(), 80u);
    // 3.0e38 has 39 digits before the point; the point and 30 decimals bring the text to 70
    // characters.
    EXPECT_EQ(FloatToString(3.0e38f, 30).size(), 39u + 1 + 30);
}

TEST(StringUtils, Booleans) {
    EXPECT_EQ(BoolToString(true), "1");
    EXPECT_EQ(BoolToWString(false), L"0");
    struct Case {
        const char* text;
        bool expected;
    };
    // A leading number decides, and anything but zero is true: "12abc" reads as 12, while "true"
    // and "yes" hold no number and give false. The long row of nines does not fit in 32 bits and
    // must still not come out as zero.
    const Case cases[] = {{"1", true},     {"2", true},  {"-1", true}, {"12abc", true}, {"99999999999999", true},
                          {"0", false},    {"", false},  {"true", false}, {"yes", false}, {"00", false}};
    for (const Case& c : cases) EXPECT_EQ(StringToBool(c.text), c.expected) << c.text;
}

TEST(StringUtils, CodePage1252Conversions) {
    // Euro sign, a-grave and the trademark sign are in code page 1252.
    EXPECT_EQ(ToWide("\x80\xE0\x99"), L"\u20AC\u00E0\u2122");
    EXPECT_EQ(ToNarrow(L"\u20AC\u00E0\u2122"), "\x80\xE0\x99");
    // The five undefined bytes are dropped, and so are characters outside the page.
    EXPECT_EQ(ToWide("a\x81" "b\x8D\x8F\x90\x9D" "c"), L"abc");
    // Nothing takes the place of a dropped character, so the result can be shorter than the input.
    EXPECT_EQ(ToNarrow(L"a\u0416b\U0001F600c"), "abc");
    // Both stop at the first zero.
    EXPECT_EQ(ToWide(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(ToNarrow(std::wstring(L"ab\0cd", 5)), "ab");
    EXPECT_EQ(CharsToWide("x"), L"x");
    EXPECT_EQ(WideCharsToNarrow(L"y"), "y");
    // Every defined byte survives the round trip.
    for (int b = 1; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        std::wstring wide = ToWide(one);
        // A byte the page leaves undefined becomes an empty string and has no way back, so it is
        // skipped here.
        if (!wide.empty()) {
            EXPECT_EQ(ToNarrow(wide), one) << b;
        }
    }
}

TEST(StringUtils, Utf8AndUtf16) {
    // One character for each UTF-8 length, from one byte for A to four for the last.
    const std::wstring text = L"A\u00E9\u20AC\U0001F600";
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    EXPECT_EQ(ToUtf8(text), utf8);
    EXPECT_EQ(FromUtf8(utf8), text);
    // A surrogate pair held in a wide string is one four-byte sequence.
    EXPECT_EQ(ToUtf8(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), "\xF0\x9F\x98\x80");
    // Bad bytes, overlong forms and cut sequences each become U+FFFD.
    EXPECT_EQ(FromUtf8("a\xFF" "b\xC0\xAF" "c\xE2\x82"), L"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD");

    // The length is given because the text is full of zero bytes: three characters of two bytes
    // and one surrogate pair of four make 10.
    const std::string utf16("A\0\xE9\0\xAC\x20\x3D\xD8\x00\xDE", 10);
    EXPECT_EQ(ToUtf16LE(text), utf16);
    EXPECT_EQ(FromUtf16LE(utf16), text);
    // An odd trailing byte is ignored; a lone surrogate is kept as it is.
    EXPECT_EQ(FromUtf16LE(std::string("A\0\x3D\xD8" "B\0x", 7)), (std::wstring{L'A', wchar_t(0xD83D), L'B'}));
}

TEST(StringUtils, CaseAndTrimming) {
    // C0 and 8A have lower-case partners at E0 and 9A. D7 is the multiplication sign: it lies
    // among the letters but has no case, so a blanket shift by 0x20 would spoil it.
    std::string narrow = "AbC\xC0\x8A\xD7";
    ToLower(narrow);
    EXPECT_EQ(narrow, "abc\xE0\x9A\xD7");
    ToUpper(narrow);
    EXPECT_EQ(narrow, "ABC\xC0\x8A\xD7");
    EXPECT_EQ(ToLowerCopy("KEY_1"), "key_1");
    // The last letter, U+0178, has its lower case at U+00FF, far from any fixed distance between
    // the cases.
    EXPECT_EQ(ToLowerWideCopy(L"\u00C9T\u0416\u0178"), L"\u00E9t\u0436\u00FF");
    std::wstring wide = L"X";
    ToLowerWide(wide);
    EXPECT_EQ(wide, L"x");

    std::string s = " \t a b \r\n";
    TrimLeft(s);
    EXPECT_EQ(s, "a b \r\n");
    TrimRight(s);
    EXPECT_EQ(s, "a b");
    s = "//a/b//";
    TrimLeftChar(s, '/');
    TrimRightChar(s, '/');
    EXPECT_EQ(s, "a/b");
    // U+3000 is the ideographic space, which the wide trim treats like any other blank.
    EXPECT_EQ(TrimWideCopy(L"\u3000 x y\t"), L"x y");
    EXPECT_EQ(TrimLeftWideCopy(L" x "), L"x ");
    EXPECT_EQ(TrimRightWideCopy(L" x "), L" x");
    std::wstring w = L"  q  ";
    TrimLeftWide(w);
    TrimRightWide(w);
    EXPECT_EQ(w, L"q");

    // Blanks, tabs and line ends go as well as control characters, and so does A0, the no-break
    // space; 80, the euro sign, stays.
    std::string raw = "a b\tc\r\nd\x01\x7F" "e\xA0\x80";
    StripNonPrintable(raw);
    EXPECT_EQ(raw, "abcde\x80");
}

TEST(StringUtils, ReplaceAndRemove) {
    std::string text = "aaa";
    int32_t count = -1;
    // The replacement contains the searched text, so the search must go on behind what was
    // inserted or it would never end. Three hits of one letter become six letters.
    ReplaceAll(text, "a", "aa", &count);
    EXPECT_EQ(text, "aaaaaa");
    EXPECT_EQ(count, 3);

    // Empty searched texts replace nothing and return.
    ReplaceAll(text, "", "", &count);
    EXPECT_EQ(text, "aaaaaa");
    // The count is set anew by each call: the 3 from before must not survive.
    EXPECT_EQ(count, 0);
    RemoveAll(text, "");
    std::wstring wide = L"abc";
    RemoveAllWide(wide, L"");
    ReplaceAllNoCaseWide(wide, L"", L"");
    EXPECT_EQ(wide, L"abc");

    std::string mixed = "AbcaB";
    ReplaceAllNoCase(mixed, "ab", "x");
    EXPECT_EQ(mixed, "xcx");
    // The rest of the text keeps its case, and a longer replacement keeps the copy aligned.
    mixed = "XaBYAbZ";
    ReplaceAllNoCase(mixed, "ab", "long");
    EXPECT_EQ(mixed, "XlongYlongZ");
    // Case is ignored for accented letters too, so both halves match and each becomes one dash.
    std::wstring wmixed = L"\u00C9t\u00E9T";
    ReplaceAllNoCaseWide(wmixed, L"\u00E9t", L"-");
    EXPECT_EQ(wmixed, L"--");

    std::wstring w = L"one two one";
    ReplaceAllWide(w, L"one", L"1");
    EXPECT_EQ(w, L"1 two 1");
    RemoveAllWide(w, L"1");
    EXPECT_EQ(w, L" two ");
    std::string r = "a--b--c";
    RemoveAll(r, "--");
    EXPECT_EQ(r, "abc");
}

TEST(StringUtils, SplitString) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    // Separators at the ends open no items, but inner ones do: ",a,,b," gives "a", "" and "b". A
    // text of nothing but separators gives one empty item, an empty text none.
    const Case cases[] = {
        {",a,,b,", {"a", "", "b"}}, {"abc", {"abc"}}, {",", {""}}, {",,,", {""}}, {"", {}}, {"a,b", {"a", "b"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> items = {"stale"};
        SplitString(',', c.text, items);
        EXPECT_EQ(items, c.items) << c.text;
    }
}

TEST(StringUtils, WithTrailingBackslash) {
    EXPECT_EQ(WithTrailingBackslash("data"), "data\\");
    EXPECT_EQ(WithTrailingBackslash("data\\"), "data\\");
    // An empty folder also gets its backslash, so the result is never empty.
    EXPECT_EQ(WithTrailingBackslash(""), "\\");
}

TEST(StringUtils, NumberLists) {
    int32_t ints[3] = {7, 7, 7};
    // Two commas in a row count as one gap, which puts -3 in slot 1. The third slot has no number
    // to take and goes from 7 to 0.
    ParseInts("12,,-3 x", ints, 3);
    EXPECT_EQ(ints[0], 12);
    EXPECT_EQ(ints[1], -3);
    EXPECT_EQ(ints[2], 0);

    struct Case {
        const char* text;
        std::vector<float> expected;  // slots not written stay at 9
    };
    // Slots without a number keep their 9. A character that cannot continue the number ends the
    // reading, so "1-2" yields only 1, and a fourth number is not stored in an array of three.
    const Case cases[] = {
        {"1 2", {1, 2, 9}},     {"1,2", {1, 2, 9}},   {"1;2", {1, 2, 9}},        {"1-2", {1, 9, 9}},
        {"10px", {10, 9, 9}},   {"   ", {9, 9, 9}},   {"", {9, 9, 9}},           {"1.5e-3", {0.0015f, 9, 9}},
        {"1 2 3 4", {1, 2, 3}}, {"  -4.5", {-4.5f, 9, 9}},
    };
    for (const Case& c : cases) {
        float values[3] = {9, 9, 9};
        ParseFloats(c.text, values, 3);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(values[i], c.expected[i]) << c.text << " slot " << i;
    }

    float v[4] = {9, 9, 9, 9};
    // Unlike ParseFloats, this sets the missing fourth component to 0.
    ParseVector4("1,2.5;-3", v);
    EXPECT_FLOAT_EQ(v[0], 1);
    EXPECT_FLOAT_EQ(v[1], 2.5f);
    EXPECT_FLOAT_EQ(v[2], -3);
    EXPECT_FLOAT_EQ(v[3], 0);

    Point p(5, 5);
    ParsePoint("8", p);
    EXPECT_EQ(p, Point(8, 0));
    ParsePoint("3 x 4", p);
    // The letter stops the reading, so 4 is not reached and y becomes 0.
    EXPECT_EQ(p, Point(3, 0));

    float w[3] = {9, 9, 9};
    // The run of letters takes a slot of its own and reads as 0, which leaves no room for the -1.
    ParseFloatsWide(L"0.5, 2 \u00E9x  -1", w, 3);
    EXPECT_FLOAT_EQ(w[0], 0.5f);
    EXPECT_FLOAT_EQ(w[1], 2);
    EXPECT_FLOAT_EQ(w[2], 0);
    float w2[2] = {9, 9};
    ParseFloatsWide(L"4", w2, 2);
    EXPECT_FLOAT_EQ(w2[0], 4);
    EXPECT_FLOAT_EQ(w2[1], 9);
    // A run longer than any buffer is read whole.
    std::wstring longRun(300, L'0');
    // The only digit that matters comes last, behind 300 zeros; a run cut short would read as 0.
    longRun += L"1";
    ParseFloatsWide(longRun.c_str(), w2, 1);
    EXPECT_FLOAT_EQ(w2[0], 1);
}
