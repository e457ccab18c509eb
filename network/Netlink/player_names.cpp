#include "network/Netlink/player_names.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "support/strings.h"

namespace {

// Characters that show nothing (Unicode's default-ignorable ones), but for the isolates U+2066 to
// U+2069, which turn the text around them and are escaped to show (as the overrides are).
bool invisible(uint32_t c) {
    return c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 ||
           c == 0x17B5 || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0x2060 && c <= 0x2065) || (c >= 0x206A && c <= 0x206F) || c == 0x3164 ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8) ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// Spaces, and the separators that end a line in some viewers.
bool space(uint32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

char* tidyPlayerName(char* destination, const char* source, int size) {
    if (destination == nullptr || size <= 0) return destination;
    // Built aside first: the source may be the destination.
    std::string name;
    const auto limit = static_cast<size_t>(size) - 1;
    bool spaceBefore = false;
    const auto* p = reinterpret_cast<const unsigned char*>(source != nullptr ? source : "");
    while (*p != 0) {
        uint32_t code = 0;
        const int sequence = strUtf8Sequence(p, &code);
        const int used = sequence > 0 ? sequence : 1;
        if (sequence == 0) code = *p;  // Windows-1252 agrees with Unicode from 0xA0 on
        const unsigned char* character = p;
        p += used;
        if (invisible(code)) continue;
        if (space(code)) {
            spaceBefore = !name.empty();
            continue;
        }
        const size_t needed = (spaceBefore ? 1u : 0u) + static_cast<size_t>(used);
        if (name.size() + needed > limit) break;
        if (spaceBefore) name += ' ';
        spaceBefore = false;
        name.append(reinterpret_cast<const char*>(character), static_cast<size_t>(used));
    }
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
    std::string tidied(length + 1, '\0');
    tidyPlayerName(tidied.data(), source, static_cast<int>(tidied.size()));
    std::string escaped(8 * length + 1, '\0');
    strEscapeControls(escaped.data(), tidied.c_str(), static_cast<int>(escaped.size()));
    return tidyPlayerName(destination, escaped.c_str(), size);
}
