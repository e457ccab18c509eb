/*
 * Expands a text template in one pass over the source. campaignBuildText copies plain characters
 * and asks valueOf for the string behind each marker letter; the limit is checked before every
 * character, so a long value is cut in the middle rather than left out.
 */
#include "missions/Campaign/campaign_text.h"

#include <cctype>

namespace {

const std::string* valueOf(char letter, const CampaignTextValues& v) {
    // The cast keeps characters above 127 from reaching tolower as negative numbers, which is
    // undefined.
    switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'a': return &v.aircraft;
    case 'b': return &v.base;
    case 'd': return &v.date;
    case 's': return &v.service;
    case 'u': return &v.unit;
    default: return nullptr;
    }
}

}  // namespace

std::string campaignBuildText(const char* source, size_t size, const CampaignTextValues& values,
                              size_t limit) {
    std::string out;
    if (source == nullptr) return out;
    for (size_t i = 0; i < size && out.size() < limit; ++i) {
        const char c = source[i];
        if (c == 0) break;
        if (c != '#') {
            out.push_back(c);
            continue;
        }
        // A "#" with nothing after it ends the text.
        if (i + 1 >= size || source[i + 1] == 0) break;
        const char letter = source[++i];
        const std::string* value = valueOf(letter, values);
        // The letter is already consumed here, so "##a" gives just "a".
        if (value == nullptr) continue;
        const bool upper = std::isupper(static_cast<unsigned char>(letter)) != 0;
        for (char ch : *value) {
            if (out.size() >= limit) break;
            out.push_back(upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch);
        }
    }
    if (out.size() > limit) out.resize(limit);
    return out;
}
