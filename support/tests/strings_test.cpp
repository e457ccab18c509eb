#include "support/strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/packed_string_buffer.h"
#include "testing/module_doubles.h"

namespace {

TEST(Strings, EqualFollowsTheEmptyAndCaseRules) {
    struct Case {
        const char* a;
        const char* b;
        int caseSensitive;
        int expected;
    } cases[] = {
        {"Alpha", "alpha", 0, 1}, {"Alpha", "alpha", 1, 0}, {"", "", 0, 0},         {nullptr, "a", 0, 0},
        {"a", nullptr, 1, 0},     {"abc", "abcd", 0, 0},    {"\xC4", "\xE4", 0, 1},  // Latin-1 letters fold
        {"\x8A", "\x9A", 0, 1},   {"\xD7", "\xF7", 0, 0},  // multiplication and division signs do not
    };
    for (const Case& c : cases)
        EXPECT_EQ(strEqual(c.a, c.b, c.caseSensitive), c.expected)
            << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
}

TEST(Strings, EqualNComparesAPrefix) {
    EXPECT_EQ(strEqualN("JOYSTICK01", "joystick", 8, 0), 1);
    EXPECT_EQ(strEqualN("JOYSTICK01", "joystick", 8, 1), 0);
    EXPECT_EQ(strEqualN("ab", "abc", 3, 1), 0);
    EXPECT_EQ(strEqualN("ab", "ab", 5, 1), 1);
    EXPECT_EQ(strEqualN("ab", "ab", 0, 1), 0);
}

}  // namespace

namespace {

struct BoundedCase {
    const char* start;  // destination text before the call (null: destination null)
    const char* source;
    int size;
    const char* expected;  // null: destination untouched / null result
};

TEST(Strings, CopyIsBoundedAndAlwaysTerminated) {
    const BoundedCase cases[] = {
        {"", "abcdefghijklmnopqrst", 8, "abcdefg"},  // 20 characters into 8 bytes: the first 7
        {"old", nullptr, 8, ""},
        {"old", "", 8, ""},
        {"old", "abc", 1, ""},
        {"old", "abc", 0, "old"},  // no byte may be written
        {"old", "abc", -5, "old"},
        {"old", "abc", 4, "abc"},
    };
    for (const BoundedCase& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.start);
        EXPECT_EQ(strCopy(buffer, c.source, c.size), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.source << " size " << c.size;
    }
    EXPECT_EQ(strCopy(nullptr, "abc", 4), nullptr);
}

TEST(Strings, AppendKeepsWhatFits) {
    const BoundedCase cases[] = {
        {"abc", "defgh", 6, "abcde"},  // five characters to three with size 6: the first two
        {"abc", "de", 16, "abcde"},   {"abc", nullptr, 16, "abc"},
        {"abcde", "x", 6, "abcde"},  // already full
        {"abc", "x", 0, "abc"},
    };
    for (const BoundedCase& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.start);
        strAppend(buffer, c.source, c.size);
        EXPECT_STREQ(buffer, c.expected);
    }
    char unterminated[4] = {'w', 'x', 'y', 'z'};  // no terminator within size: cut at size - 1
    strAppend(unterminated, "q", 4);
    EXPECT_STREQ(unterminated, "wxy");
}

TEST(Strings, EscapedControlsCannotMoveTheCursorOrStartALine) {
    const BoundedCase cases[] = {
        {"", "Bob\nAirhost: forged", 32, "Bob^JAirhost: forged"},
        {"", "\x1B[2J\x07\r\x7F\x01\x1F", 32, "^[[2J^G^M^?^A^_"},
        {"", "\b\b\b\bAlice", 32, "^H^H^H^HAlice"},
        {"", "caf\xE9 \xA9\xFF", 32, "caf\xE9 \xA9\xFF"},  // Windows-1252 letters and signs stay
        // C1 controls, as bytes of their own and in UTF-8: 0x9B starts a control sequence, 0x85 a line.
        {"", "\x9Bm\x85x\x80", 32, "<9B>m<85>x<80>"},
        {"", "a\xC2\x9Bmb\xC2\x85", 32, "a<U+009B>mb<U+0085>"},
        // The bidirectional overrides, embeddings and isolates turn the text around them.
        {"", "Ann\xE2\x80\xAEtxt.exe", 32, "Ann<U+202E>txt.exe"},
        {"", "\xE2\x80\xAA\xE2\x80\xAD\xE2\x81\xA6\xE2\x81\xA9", 40, "<U+202A><U+202D><U+2066><U+2069>"},
        // The line and paragraph separators start a line in viewers; the direction marks turn the
        // text around them (left-to-right, right-to-left, Arabic letter).
        {"",
         "a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c",
         32, "a<U+2028>b<U+2029>c"},
        {"", "\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C", 32, "<U+200E><U+200F><U+061C>"},
        // UTF-8 text stays whole, its continuation bytes in 0x80 to 0x9F too ("\xC5\x81", an emoji);
        // the neighbours of the ranges stay (U+00A0, U+202F, U+2065, U+206A, U+200D, U+2010, U+2027,
        // U+061B, U+061D).
        {"", "\xC5\x81\xF0\x9F\x98\x80\xC2\xA0\xE2\x80\xAF", 32,
         "\xC5\x81\xF0\x9F\x98\x80\xC2\xA0\xE2\x80\xAF"},
        {"", "\xE2\x81\xA5\xE2\x81\xAA", 32, "\xE2\x81\xA5\xE2\x81\xAA"},
        {"", "\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA7\xD8\x9B\xD8\x9D", 32,
         "\xE2\x80\x8D\xE2\x80\x90\xE2\x80\xA7\xD8\x9B\xD8\x9D"},
        // None of them has a Windows-1252 byte: the letters and signs of the bytes their UTF-8 forms
        // begin and end with stay when they stand alone.
        {"", "\xE2\xA8\xD8", 32, "\xE2\xA8\xD8"},
        // Broken and overlong forms are bytes of their own: their C1 bytes are escaped.
        {"", "\xC0\x9B\xE2\x80\xE0\x82\x9B", 32, "\xC0<9B>\xE2<80>\xE0<82><9B>"},
        {"", "ab\xE2\x80\xAE", 10, "ab"},     // an escape that does not fit is left out whole
        {"", "ab\xF0\x9F\x98\x80", 6, "ab"},  // and so is a character of four bytes
        {"", "ab\n", 4, "ab"},                // an escape that does not fit is left out whole
        {"", "abc\n", 6, "abc^J"},
        {"old", nullptr, 8, ""},
        {"old", "x", 0, "old"},
    };
    for (const BoundedCase& c : cases) {
        char buffer[48];
        std::strcpy(buffer, c.start);
        EXPECT_EQ(strEscapeControls(buffer, c.source, c.size), buffer);
        EXPECT_STREQ(buffer, c.expected) << c.source;
    }
    char same[16] = "a\tb\nc";  // in place
    EXPECT_STREQ(strEscapeControls(same, same, sizeof same), "a^Ib^Jc");
    char twice[32] = "\x9B\xE2\x80\xAE\n";  // in place, and what is escaped once stays as it is
    strEscapeControls(twice, twice, sizeof twice);
    EXPECT_STREQ(strEscapeControls(twice, twice, sizeof twice), "<9B><U+202E>^J");
}

TEST(Strings, CaseAndTrimInPlace) {
    struct Case {
        const char* text;
        char* (*routine)(char*);
        const char* expected;
    } cases[] = {
        // The sharp s and the division sign have no other case.
        {"Abc \xE4\xFF\x9A\xDF\xF7", strToUpper, "ABC \xC4\x9F\x8A\xDF\xF7"},
        {"ABC \xC4\x9F\x8A\xD7", strToLower, "abc \xE4\xFF\x9A\xD7"},
        {"   ", strTrim, ""},
        {" \t a b \r\n", strTrim, "a b"},
        {"  a ", strTrimLeft, "a "},
        {"  a ", strTrimRight, "  a"},
        {"", strTrim, ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.text);
        EXPECT_STREQ(c.routine(buffer), c.expected) << c.text;
    }
    EXPECT_EQ(strTrim(nullptr), nullptr);
    EXPECT_EQ(strToUpper(nullptr), nullptr);
}

TEST(Strings, EmptyClearDuplicateAndFree) {
    testkit::CountingMem mem;
    EXPECT_EQ(strIsEmpty(nullptr), 1);
    EXPECT_EQ(strIsEmpty(""), 1);
    EXPECT_EQ(strIsEmpty(" "), 0);
    char text[] = "abc";
    EXPECT_STREQ(strClear(text), "");
    EXPECT_EQ(strClear(nullptr), nullptr);

    EXPECT_EQ(strDuplicate(nullptr), nullptr);
    char* copy = strDuplicate("Mission");
    char* empty = strDuplicate("");
    ASSERT_TRUE(copy && empty);
    EXPECT_STREQ(copy, "Mission");
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(mem.liveBlocks(), 2u);
    strFree(&copy);
    freeAndClear(&empty);
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(mem.liveBlocks(), 0u);
    strFree(&copy);  // null pointer: left alone
    strFree(nullptr);
}

TEST(PackedStringBuffer, AppendLeavesTheLastByteFree) {
    testkit::CountingMem mem;
    PackedStringBuffer buffer;
    EXPECT_EQ(buffer.strbufFreeSpace(), 0);
    EXPECT_EQ(buffer.strbufAppend("a"), 0);  // no block
    ASSERT_EQ(buffer.strbufAllocate(9), 1);
    EXPECT_EQ(buffer.capacity(), 10);
    EXPECT_EQ(buffer.strbufAppend("12345678"), 1);  // 0 + 8 + 1 < 10
    buffer.strbufReset();
    EXPECT_EQ(buffer.strbufAppend("a"), 1);
    EXPECT_EQ(buffer.strbufAppend("12345678"), 0);  // 2 + 8 + 1 >= 10
    EXPECT_EQ(buffer.strbufAppend("123456"), 1);    // 2 + 6 + 1 < 10
    EXPECT_STREQ(buffer.strbufCurrent(), "123456");
    EXPECT_EQ(buffer.strbufFreeSpace(), 1);
    EXPECT_EQ(buffer.strbufAppend(""), 0);
    EXPECT_EQ(buffer.strbufAppend(nullptr), 0);
    EXPECT_EQ(buffer.strbufAllocate(-1), 0);  // refused; the old block is gone
    EXPECT_EQ(buffer.start(), nullptr);
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST(PackedStringBuffer, WalkSeekAndDirectWrites) {
    testkit::CountingMem mem;
    PackedStringBuffer buffer;
    ASSERT_EQ(buffer.strbufAllocate(32), 1);
    for (const char* t : {"alpha", "", "bravo"}) ASSERT_EQ(buffer.strbufAppend(t), 1);
    const char* bravo = buffer.strbufCurrent();
    // Bytes written at the end directly, then taken in.
    std::memcpy(buffer.strbufEnd(), "xy", 3);
    buffer.strbufAdvanceEnd(3);

    std::vector<std::string> seen;
    for (buffer.strbufRewind(); buffer.strbufHasMore(); buffer.strbufNext())
        seen.emplace_back(buffer.strbufCurrent());
    EXPECT_EQ(seen, (std::vector<std::string>{"alpha", "", "bravo", "xy"}));
    buffer.strbufNext();  // at the end: stays there
    EXPECT_EQ(buffer.strbufHasMore(), 0);

    EXPECT_EQ(buffer.strbufSeek(bravo), 1);
    EXPECT_STREQ(buffer.strbufCurrent(), "bravo");
    EXPECT_EQ(buffer.strbufSeek(bravo + 1), 0);  // inside a string
    EXPECT_STREQ(buffer.strbufCurrent(), "bravo");

    buffer.strbufAdvanceEnd(1000);  // never past the last byte of the block
    EXPECT_EQ(buffer.used(), buffer.capacity() - 1);
    EXPECT_EQ(buffer.strbufEnd()[0], 0);
    buffer.strbufReset();
    EXPECT_EQ(buffer.used(), 0);
    EXPECT_EQ(buffer.start()[0], 0);
    EXPECT_EQ(buffer.start()[5], 0);
    buffer.strbufFree();
    EXPECT_EQ(buffer.strbufHasMore(), 0);
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

}  // namespace
