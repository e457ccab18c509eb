#include "platform/gdi/face_library.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace plat::gdi {
namespace {

// The process-wide font state. Never destroyed: fonts may live until the process ends.
struct Library {
    FT_Library freetype = nullptr;
    FcConfig* config = nullptr;
    std::map<std::string, const FaceFile*> byRequest;        // "name|bold|italic" -> face (or null)
    std::map<std::string, std::unique_ptr<FaceFile>> byFile; // "file|index" -> face
};

Library& library() {
    static Library* lib = [] {
        auto* l = new Library;
        if (FT_Init_FreeType(&l->freetype) != 0)
            l->freetype = nullptr;
        l->config = FcInitLoadConfigAndFonts();
        return l;
    }();
    // The opened faces stay (fonts may be used until the very end); the font configuration, needed
    // only to match names, is given back when the process ends (or the module holding this copy is
    // unloaded). The font library's own process-wide state is left alone: other copies of this layer
    // (in other modules) may still be using it.
    static struct ConfigRelease {
        ~ConfigRelease() {
            if (lib->config == nullptr)
                return;
            FcConfigDestroy(lib->config);
            lib->config = nullptr;
        }
    } release;
    return *lib;
}

std::string lower(const std::string& s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::unique_ptr<FaceFile> openFace(Library& lib, const std::string& file, int index,
                                   const std::string& family, bool bold, bool italic) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib.freetype, file.c_str(), index, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto f = std::make_unique<FaceFile>();
    f->face = face;
    f->file = file;
    f->family = family;
    f->bold = bold;
    f->italic = italic;
    f->unitsPerEm = face->units_per_EM;
    f->hheaAscent = face->ascender;
    f->hheaDescent = -face->descender;
    f->lineGap = std::max(0, face->height - face->ascender + face->descender);
    f->maxAdvance = face->max_advance_width;
    f->underlinePosition = face->underline_position;
    f->underlineThickness = face->underline_thickness;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        f->winAscent = os2->usWinAscent;
        f->winDescent = os2->usWinDescent;
        f->avgCharWidth = os2->xAvgCharWidth;
        f->strikeOutPosition = os2->yStrikeoutPosition;
        f->strikeOutSize = os2->yStrikeoutSize;
    } else {
        f->winAscent = f->hheaAscent;
        f->winDescent = f->hheaDescent;
    }
    if (f->winAscent + f->winDescent <= 0) {
        f->winAscent = f->unitsPerEm * 4 / 5;
        f->winDescent = f->unitsPerEm / 5;
    }
    if (f->strikeOutSize <= 0) {
        f->strikeOutPosition = f->unitsPerEm * 3 / 10;
        f->strikeOutSize = std::max(1, f->unitsPerEm / 20);
    }
    if (f->underlineThickness <= 0)
        f->underlineThickness = std::max(1, f->unitsPerEm / 20);
    return f;
}

} // namespace

const FaceFile* findFace(const std::string& name, int weight, bool italic) {
    Library& lib = library();
    if (lib.freetype == nullptr || lib.config == nullptr)
        return nullptr;
    const bool wantBold = weight >= 600;
    const std::string key = lower(name) + (wantBold ? "|b" : "|r") + (italic ? "|i" : "|u");
    if (auto it = lib.byRequest.find(key); it != lib.byRequest.end())
        return it->second;

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(name.empty() ? "sans-serif" : name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight <= 0 ? 400 : std::min(weight, 1000)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(lib.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(lib.config, pattern, &result);
    FcPatternDestroy(pattern);

    const FaceFile* found = nullptr;
    if (match != nullptr) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        int matchedWeight = FC_WEIGHT_REGULAR;
        int matchedSlant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
        FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
        FcPatternGetString(match, FC_FAMILY, 0, &family);
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            const std::string path = reinterpret_cast<const char*>(file);
            const std::string fileKey = path + "|" + std::to_string(index);
            auto it = lib.byFile.find(fileKey);
            if (it == lib.byFile.end()) {
                auto face = openFace(lib, path, index, family ? reinterpret_cast<const char*>(family) : "",
                                     matchedWeight >= FC_WEIGHT_DEMIBOLD, matchedSlant != FC_SLANT_ROMAN);
                if (face)
                    it = lib.byFile.emplace(fileKey, std::move(face)).first;
            }
            if (it != lib.byFile.end())
                found = it->second.get();
        }
        FcPatternDestroy(match);
    }
    lib.byRequest[key] = found;
    return found;
}

} // namespace plat::gdi
