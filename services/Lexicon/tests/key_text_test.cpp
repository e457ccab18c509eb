/*
 * Checks how the text manager turns key messages into characters and yes/no answers, and how it
 * joins words and key labels. No text table is loaded: each test starts its own manager for a
 * language, calls it directly and stops it at the end. The expected values are tied to key codes
 * and modifier bits, so they change with the keyboard layout behind the manager.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/Lexicon/text_manager.h"

namespace {

InputMessage key(int32_t code, int32_t state = 1) { return {kControlKey, 0, code, state}; }

// The buffer starts as "garbage", so an expected "" passes only if the manager really wrote a
// terminator.
std::string keyText(TextManager& manager, const InputMessage& message, int size = 16) {
    char out[16] = "garbage";
    manager.txtGetKeyText(&message, out, size);
    return out;
}

TEST(KeyTextTest, KeysTypeTheirCharactersWithTheHeldModifiers) {
    TextManager manager;
    manager.start(Language::kBritish);
    struct Case {
        int32_t code;
        int32_t state;
        const char* text;  // "" when the key types nothing printable
    };
    // The state holds shift in 0x10, control in 0x20 and alt in 0x40; {30, 0x10} still gives "A",
    // so the low bit does not matter. Control leaves nothing printable of key 30, yet key 14 with
    // control gives 0x7f, which counts as printable. Codes 0, 256 and -1 must be taken as keys
    // that type nothing.
    const Case cases[] = {
        {30, 1, "a"},    {30, 0x11, "A"},    {30, 0x10, "A"}, {30, 0x41, "a"}, {30, 0x21, ""},
        {30, 0x61, ""},  {44, 0x11, "Z"},    {3, 1, "2"},     {3, 0x11, "@"},  {11, 1, "0"},
        {11, 0x11, ")"}, {12, 0x11, "_"},    {53, 0x11, "?"}, {41, 0x11, "~"}, {57, 1, " "},
        {57, 0x21, " "}, {14, 0x21, "\x7f"}, {59, 1, ""},     {59, 0x11, ""},  {68, 1, ""},
        {88, 1, ""},     {28, 1, ""},        {1, 1, ""},      {15, 1, ""},     {14, 1, ""},
        {71, 1, "7"},    {55, 1, "*"},       {181, 1, "/"},   {156, 1, ""},    {200, 1, ""},
        {42, 0x11, ""},  {0, 1, ""},         {256, 1, ""},    {-1, 1, ""},
    };
    for (const Case& c : cases) {
        InputMessage m = key(c.code, c.state);
        EXPECT_EQ(keyText(manager, m), c.text) << "code " << c.code << " state " << c.state;
        EXPECT_EQ(manager.txtIsPrintableKey(&m), *c.text ? 1 : 0)
            << "code " << c.code << " state " << c.state;
    }
    // Code 30 would type "a" as a key, so the empty result shows that the control kind is tested
    // too.
    const InputMessage button{kControlMouseButton, 0, 30, 1};
    EXPECT_EQ(keyText(manager, button), "");
    EXPECT_EQ(manager.txtIsPrintableKey(&button), 0);
    EXPECT_EQ(manager.txtIsPrintableKey(nullptr), 0);
    EXPECT_EQ(keyText(manager, key(30), 1), "");  // no room beside the terminator
    manager.stop();
}

TEST(KeyTextTest, YesAndNoKeysOfEachBuild) {
    struct Case {
        Language language;
        int32_t yes;  // the key code of the build's yes letter
    };
    const Case cases[] = {{Language::kBritish, 21},
                          {Language::kAmerican, 21},
                          {Language::kGerman, 36},
                          {Language::kSpanish, 31},
                          {Language::kFrench, 24}};
    // Each build is tried with all four letters: 21 is yes for the British build but must give -1,
    // not 0, in the German one.
    const int32_t letters[] = {21, 36, 31, 24};  // Y, J, S, O
    for (const Case& c : cases) {
        TextManager manager;
        manager.start(c.language);
        for (int32_t code : letters) {
            // Neither the low state bit nor shift may change the answer.
            for (int32_t state : {1, 0, 0x11}) {
                InputMessage m = key(code, state);
                EXPECT_EQ(manager.txtGetYesNoKey(&m), code == c.yes ? 1 : -1) << code;
            }
        }
        InputMessage no = key(49);
        EXPECT_EQ(manager.txtGetYesNoKey(&no), 0);
        InputMessage other = key(28);
        EXPECT_EQ(manager.txtGetYesNoKey(&other), -1);
        InputMessage button{kControlJoystickButton, 0, c.yes, 1};
        EXPECT_EQ(manager.txtGetYesNoKey(&button), -1);
        EXPECT_EQ(manager.txtGetYesNoKey(nullptr), -1);
        manager.stop();
    }
}

TEST(KeyTextTest, JoinedWordsAndKeyedItems) {
    TextManager manager;
    manager.start(Language::kBritish);
    char out[16];
    manager.txtJoinWords("Smith", "Captain", out, sizeof out);
    EXPECT_STREQ(out, "Captain Smith");
    manager.txtJoinWords("Smith", "Lieutenant", out, sizeof out);
    // The full text has 16 characters, one too many for 16 bytes with the terminator, so the "h"
    // is lost.
    EXPECT_STREQ(out, "Lieutenant Smit");
    manager.txtJoinWords(out, "Major", out, sizeof out);  // the output may be an input
    EXPECT_STREQ(out, "Major Lieutenan");
    manager.txtFormatKeyedItem("Attack", "2", out, sizeof out);
    EXPECT_STREQ(out, "2. Attack");
    // Only the first character of the key label is used.
    manager.txtFormatKeyedItem("Attack", "F10", out, sizeof out);
    EXPECT_STREQ(out, "F. Attack");
    manager.txtFormatKeyedItem(out, "3", out, sizeof out);
    EXPECT_STREQ(out, "3. F. Attack");
    manager.stop();
}

}  // namespace
