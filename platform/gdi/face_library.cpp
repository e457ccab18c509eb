#include "platform/gdi/face_library.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include <dlfcn.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace plat::gdi {
namespace {

// The font state of this copy of the layer (each module that links it has its own).
struct Library {
    FT_Library freetype = nullptr;
    FcConfig* config = nullptr;
    std::map<std::string, const FaceFile*> byRequest;         // "name|bold|italic" -> face (or null)
    std::map<std::string, std::unique_ptr<FaceFile>> byFile;  // "file|index" -> face
};

// Fonts alive that use faces of this copy (changed with fontMutex() held).
int g_liveFonts = 0;

// Fontconfig keeps process-wide caches that only FcFini gives back, and FcFini must not run while
// another copy of this layer still uses fontconfig. So fontconfig stays loaded for the life of the
// process (its caches stay reachable) even when the module that brought it in is unloaded.
void keepFontconfigLoaded() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&FcInitLoadConfigAndFonts), &info) != 0 && info.dli_fname != nullptr)
        dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Null once the library was given back (at the end of the process, or when the module holding this
// copy is unloaded).
Library* library() {
    static Library* lib = [] {
        keepFontconfigLoaded();
        auto* l = new Library;
        if (FT_Init_FreeType(&l->freetype) != 0) l->freetype = nullptr;
        l->config = FcInitLoadConfigAndFonts();
        return l;
    }();
    // Objects made after the first use of the library are destroyed before this runs. The faces
    // stay while a font still uses them; the font configuration goes in any case.
    static struct Release {
        ~Release() {
            if (lib == nullptr) return;
            if (lib->config != nullptr) FcConfigDestroy(lib->config);
            lib->config = nullptr;
            if (g_liveFonts > 0) return;
            for (auto& entry : lib->byFile)
                if (entry.second != nullptr && entry.second->face != nullptr)
                    FT_Done_Face(static_cast<FT_Face>(entry.second->face));
            if (lib->freetype != nullptr) FT_Done_FreeType(lib->freetype);
            delete lib;
            lib = nullptr;
        }
    } release;
    return lib;
}

std::string lower(const std::string& s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::unique_ptr<FaceFile> openFace(Library& lib, const std::string& file, int index,
                                   const std::string& family, bool bold, bool italic) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib.freetype, file.c_str(), index, &face) != 0) return nullptr;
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
    if (f->underlineThickness <= 0) f->underlineThickness = std::max(1, f->unitsPerEm / 20);
    return f;
}

}  // namespace

void faceLibraryFontCreated() { ++g_liveFonts; }

void faceLibraryFontDestroyed() { --g_liveFonts; }

const FaceFile* findFace(const std::string& name, int weight, bool italic) {
    Library* libPointer = library();
    if (libPointer == nullptr || libPointer->freetype == nullptr || libPointer->config == nullptr)
        return nullptr;
    Library& lib = *libPointer;
    const bool wantBold = weight >= 600;
    const std::string key = lower(name) + (wantBold ? "|b" : "|r") + (italic ? "|i" : "|u");
    if (auto it = lib.byRequest.find(key); it != lib.byRequest.end()) return it->second;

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
                if (face) it = lib.byFile.emplace(fileKey, std::move(face)).first;
            }
            if (it != lib.byFile.end()) found = it->second.get();
        }
        FcPatternDestroy(match);
    }
    lib.byRequest[key] = found;
    return found;
}

}  // namespace plat::gdi
