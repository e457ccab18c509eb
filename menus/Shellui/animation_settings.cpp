/*
 * Turns one INI section into an AnimationSettings, built in a local copy and handed over only at
 * the end, so a result of 0 leaves the caller's record untouched.
 */
#include "menus/Shellui/animation_settings.h"

#include "menus/Shellui/menu_names.h"
#include "support/ini_file.h"
#include "support/interfaces/dsp.h"
#include "support/strings.h"

int readAnimationSettings(IniFile* ini, const char* section, int offsetX, int offsetY,
                          AnimationSettings* out) {
    if (ini == nullptr || out == nullptr || strIsEmpty(section) || !ini->iniSectionExists(section)) return 0;
    AnimationSettings settings{};
    if (!readMenuName(ini, section, "AnimationFilename", "", settings.fileName, sizeof settings.fileName))
        return 0;
    settings.loop = ini->iniGetBool(section, "LoopingAnimation", 0);
    settings.frameTime = ini->iniGetInt(section, "TicksPerFrame", 0);
    settings.frameCount = ini->iniGetInt(section, "NumFrames", 0);
    settings.transparent = ini->iniGetBool(section, "TransparentBackground", 0);
    int32_t x = 0, y = 0;
    ini->iniGetIntPair(section, "Position", x, y);
    // Added in 64 bits, as a large Position plus the offset could overflow a signed int; the cast
    // then narrows the sum.
    settings.x = static_cast<int32_t>(static_cast<int64_t>(x) + offsetX);
    settings.y = static_cast<int32_t>(static_cast<int64_t>(y) + offsetY);
    *out = settings;
    return 1;
}
