#include "network/Netlink/player_names.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uclean.h>
#include <unicode/uscript.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "support/strings.h"

namespace {

// Characters that show nothing (Unicode's default-ignorable ones), but for the isolates U+2066 to
// U+2069, which turn the text around them and are escaped to show (as the overrides are); and the
// characters that show as a blank, which a name of them alone, or a name with them after another's,
// would pass off as nobody's or as that other's (the braille blank).
bool invisible(uint32_t c) {
    return c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
           c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2060 && c <= 0x2065) || (c >= 0x206A && c <= 0x206F) || c == 0x2800 || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// Spaces, and the separators that end a line in some viewers.
bool space(uint32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The colon that ends a name in a chat line, and the characters that look like it (the fullwidth and
// small forms are colons once folded).
bool colon(uint32_t c) {
    return c == ':' || c == 0x2D0 || c == 0x2F8 || c == 0x589 || c == 0x5C3 || c == 0x703 || c == 0x704 ||
           c == 0x1804 || c == 0x205A || c == 0x2236 || c == 0xA789;
}

// The character a byte that starts no UTF-8 sequence stands for: Windows-1252's (from 0xA0 on it is
// Unicode's; of the range 0x80 to 0x9F only the letters matter here).
uint32_t windows1252(unsigned char byte) {
    switch (byte) {
    case 0x83: return 0x192;
    case 0x8A: return 0x160;
    case 0x8C: return 0x152;
    case 0x8E: return 0x17D;
    case 0x9A: return 0x161;
    case 0x9C: return 0x153;
    case 0x9E: return 0x17E;
    case 0x9F: return 0x178;
    default: return byte;
    }
}

// The character at p: its code point and its length in bytes (a byte of its own when no well-formed
// UTF-8 sequence starts there).
int characterAt(const unsigned char* p, uint32_t* code) {
    const int sequence = strUtf8Sequence(p, code);
    if (sequence > 0) return sequence;
    *code = windows1252(*p);
    return 1;
}

// UTF-8 text in Unicode's compatibility form (NFKC); the text as it was when that cannot be made.
void appendFolded(std::string* out, const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    std::string folded;
    if (U_SUCCESS(status)) {
        icu::StringByteSink<std::string> sink(&folded);
        nfkc->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink,
                            nullptr, status);
    }
    *out += U_SUCCESS(status) ? folded : text;
}

// The name without what nobody sees, its runs of UTF-8 folded (a byte of Windows-1252 between them
// stays as it is).
std::string foldVisible(const unsigned char* p) {
    std::string out, run;
    while (*p != 0) {
        uint32_t code = 0;
        const int sequence = strUtf8Sequence(p, &code);
        if (sequence == 0 && *p >= 0x80) {
            appendFolded(&out, run);
            run.clear();
            out += static_cast<char>(*p++);
            continue;
        }
        const int used = sequence > 0 ? sequence : 1;
        if (sequence == 0) code = *p;
        if (!invisible(code)) run.append(reinterpret_cast<const char*>(p), static_cast<size_t>(used));
        p += used;
    }
    appendFolded(&out, run);
    return out;
}

bool combiningMark(uint32_t c) {
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// The scripts whose letters pass for each other's, one bit each; 0 for a character of none of them.
unsigned lookAlikeScript(uint32_t c) {
    if (!u_isalpha(static_cast<UChar32>(c))) return 0;
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(static_cast<UChar32>(c), &status)) {
    case USCRIPT_LATIN: return 1;
    case USCRIPT_GREEK: return 2;
    case USCRIPT_CYRILLIC: return 4;
    default: return 0;
    }
}

}  // namespace

char* tidyPlayerName(char* destination, const char* source, int size) {
    if (destination == nullptr || size <= 0) return destination;
    // Built aside first: the source may be the destination.
    const std::string folded =
        foldVisible(reinterpret_cast<const unsigned char*>(source != nullptr ? source : ""));
    std::string name;
    const auto limit = static_cast<size_t>(size) - 1;
    bool spaceBefore = false;
    bool letterBefore = false;  // a letter, and the marks kept after it
    unsigned scripts = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(folded.c_str());
    while (*p != 0) {
        uint32_t code = 0;
        const int used = characterAt(p, &code);
        const unsigned char* character = p;
        p += used;
        if (invisible(code)) continue;
        if (space(code) || colon(code)) {
            spaceBefore = !name.empty();
            letterBefore = false;
            continue;
        }
        const bool mark = combiningMark(code);
        if (mark && !letterBefore) continue;
        const size_t needed = (spaceBefore ? 1u : 0u) + static_cast<size_t>(used);
        if (name.size() + needed > limit) break;
        if (spaceBefore) name += ' ';
        spaceBefore = false;
        name.append(reinterpret_cast<const char*>(character), static_cast<size_t>(used));
        if (!mark) letterBefore = u_isalpha(static_cast<UChar32>(code)) != 0;
        scripts |= lookAlikeScript(code);
    }
    // Letters of two scripts that look alike: a name made to pass for another.
    if ((scripts & (scripts - 1)) != 0) name.clear();
    std::memcpy(destination, name.c_str(), name.size() + 1);
    return destination;
}

char* cleanPeerName(char* destination, const char* source, int size) {
    if (destination == nullptr || size <= 0) return destination;
    // Tidied whole first: the escapes turn some of the characters nobody sees (the direction marks)
    // into text that shows, which is then no longer left out. Escaped after (an escape takes up to
    // eight bytes for one to three), then tidied again within the size, so that an escape cut short at
    // the end leaves no space behind.
    const size_t length = source != nullptr ? std::strlen(source) : 0;
    // Folding may lengthen a name (a ligature is its letters): the first tidying keeps it all.
    std::string tidied(18 * length + 1, '\0');
    tidyPlayerName(tidied.data(), source, static_cast<int>(tidied.size()));
    const size_t tidiedLength = std::strlen(tidied.c_str());
    std::string escaped(8 * tidiedLength + 1, '\0');
    strEscapeControls(escaped.data(), tidied.c_str(), static_cast<int>(escaped.size()));
    return tidyPlayerName(destination, escaped.c_str(), size);
}

void releasePlayerNameTables() { u_cleanup(); }
