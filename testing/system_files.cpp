#include "testing/system_files.h"

#include <fontconfig/fontconfig.h>

namespace testkit {

namespace {

struct FontNeed {
    const char* face;    // as the data names it
    const char* family;  // what fontconfig must match it to
    const char* package;
};

const FontNeed kFonts[] = {
    {"Arial", "Liberation Sans", "fonts-liberation2"},
    {"Courier New", "Liberation Mono", "fonts-liberation2"},
    {"Times New Roman", "Liberation Serif", "fonts-liberation2"},
};

// The family fontconfig matches the face to, empty when it matches none.
std::string matchedFamily(FcConfig* config, const char* face) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face));
    if (pattern == nullptr) return "";
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    std::string family;
    FcChar8* name = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
        name != nullptr)
        family = reinterpret_cast<const char*>(name);
    if (match != nullptr) FcPatternDestroy(match);
    return family;
}

}  // namespace

std::string missingSystemFiles() {
    // A configuration of its own, read as the platform's font layer reads it (FONTCONFIG_FILE and
    // the system's files), and given back at once.
    FcConfig* config = FcInitLoadConfigAndFonts();
    std::string missing;
    for (const FontNeed& need : kFonts) {
        const std::string found = config != nullptr ? matchedFamily(config, need.face) : "";
        if (found == need.family) continue;
        missing += std::string("the font ") + need.family + " (for \"" + need.face + "\") is missing" +
                   (found.empty() ? std::string() : ", \"" + found + "\" is used in its place") +
                   ": install the package " + need.package + " (scripts/deps installs it)\n";
    }
    if (config != nullptr) FcConfigDestroy(config);
    return missing;
}

}  // namespace testkit
