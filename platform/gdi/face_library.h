// The font library behind the fonts: face names matched through the font configuration, face files
// opened once and kept until the process ends (or the module holding this copy is unloaded).
#pragma once

#include <string>

namespace plat::gdi {

struct FaceFile {
    void* face = nullptr;  // the opened face
    std::string family;
    std::string file;
    bool bold = false;    // the file's own weight is bold or heavier
    bool italic = false;  // the file's own slant is italic or oblique
    // Design metrics in font units.
    int unitsPerEm = 0;
    int winAscent = 0;
    int winDescent = 0;
    int lineGap = 0;
    int hheaAscent = 0;
    int hheaDescent = 0;  // positive
    int avgCharWidth = 0;
    int maxAdvance = 0;
    int underlinePosition = 0;  // negative below the baseline
    int underlineThickness = 0;
    int strikeOutPosition = 0;
    int strikeOutSize = 0;
};

// Fonts tell the library while they use its faces (call with fontMutex() held): the faces are
// given back when the process ends or the module holding this copy is unloaded, unless a font is
// still alive then.
void faceLibraryFontCreated();
void faceLibraryFontDestroyed();

// The face for a name, weight and slant, or null when none can be found or opened.
// Call with fontMutex() held.
const FaceFile* findFace(const std::string& name, int weight, bool italic);

}  // namespace plat::gdi
