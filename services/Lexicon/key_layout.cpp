#include "services/Lexicon/key_layout.h"

#include <array>
#include <cstddef>

namespace {

struct KeyChars {
    char normal;
    char shifted;
};

using CharTable = std::array<KeyChars, 256>;

constexpr CharTable buildCharTable() {
    CharTable t{};
    constexpr const char* kDigits = "1234567890";
    constexpr const char* kShiftedDigits = "!@#$%^&*()";
    for (int i = 0; i < 10; ++i) t[static_cast<size_t>(2 + i)] = {kDigits[i], kShiftedDigits[i]};
    // Letter rows: codes 16.., 30.., 44..
    constexpr struct {
        int first;
        const char* letters;
    } kRows[] = {{16, "QWERTYUIOP"}, {30, "ASDFGHJKL"}, {44, "ZXCVBNM"}};
    for (const auto& row : kRows)
        for (int i = 0; row.letters[i] != 0; ++i)
            t[static_cast<size_t>(row.first + i)] = {static_cast<char>(row.letters[i] - 'A' + 'a'),
                                                     row.letters[i]};
    constexpr struct {
        int code;
        KeyChars chars;
    } kOthers[] = {
        {1, {27, 27}},     {12, {'-', '_'}},  {13, {'=', '+'}},  {14, {8, 8}},     {15, {9, 9}},
        {26, {'[', '{'}},  {27, {']', '}'}},  {28, {13, 13}},    {39, {';', ':'}}, {40, {'\'', '"'}},
        {41, {'`', '~'}},  {43, {'\\', '|'}}, {51, {',', '<'}},  {52, {'.', '>'}}, {53, {'/', '?'}},
        {55, {'*', '*'}},  {57, {' ', ' '}},  {71, {'7', '7'}},  {72, {'8', '8'}}, {73, {'9', '9'}},
        {74, {'-', '-'}},  {75, {'4', '4'}},  {76, {'5', '5'}},  {77, {'6', '6'}}, {78, {'+', '+'}},
        {79, {'1', '1'}},  {80, {'2', '2'}},  {81, {'3', '3'}},  {82, {'0', '0'}}, {83, {'.', '.'}},
        {86, {'\\', '|'}}, {156, {13, 13}},   {181, {'/', '/'}},
    };
    for (const auto& key : kOthers) t[static_cast<size_t>(key.code)] = key.chars;
    return t;
}

constexpr CharTable kChars = buildCharTable();

bool isLetter(char c) { return c >= 'a' && c <= 'z'; }

uint32_t usVirtualKey(uint32_t keyCode) {
    if (keyCode > 255) return 0;
    const KeyChars& k = kChars[keyCode];
    if (k.normal == 0) return 0;
    if (isLetter(k.normal)) return static_cast<uint32_t>(k.shifted);            // 'A'..'Z'
    if (keyCode >= 2 && keyCode <= 11) return static_cast<uint32_t>(k.normal);  // '0'..'9'
    return 0x100 + keyCode;  // our own numbers for the other keys
}

// The control character a key types with control held; 0 for none.
char controlChar(const KeyChars& k, bool shift) {
    if (isLetter(k.normal)) return static_cast<char>(k.normal - 'a' + 1);
    switch (k.normal) {
    case '[': return 27;
    case '\\': return 28;
    case ']': return 29;
    case '6': return shift ? 30 : 0;
    case '-': return shift ? 31 : 0;
    case 13: return 10;
    case 8: return 127;
    case ' ': return ' ';
    default: return 0;
    }
}

int usTranslate(uint32_t virtualKey, uint32_t keyCode, uint32_t modifiers, char* out, int size) {
    if (out != nullptr && size > 0) *out = 0;
    if (virtualKey == 0 || keyCode > 255) return 0;
    const KeyChars& k = kChars[keyCode];
    const bool shift = (modifiers & 0x10) != 0;
    const bool control = (modifiers & 0x20) != 0;
    const bool alt = (modifiers & 0x40) != 0;
    if (control && alt) return 0;
    const char c = control ? controlChar(k, shift) : shift ? k.shifted : k.normal;
    if (c == 0) return 0;
    if (out != nullptr && size > 1) {
        out[0] = c;
        out[1] = 0;
    }
    return 1;
}

constexpr KeyboardLayoutFunctions kUsLayout{usVirtualKey, usTranslate};

}  // namespace

const KeyboardLayoutFunctions& usKeyboardLayout() { return kUsLayout; }

const KeyboardLayoutFunctions& lexiconKeyboardLayout() { return kUsLayout; }
