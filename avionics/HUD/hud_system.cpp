/*
 * Sets up and tears down the head-up display and holds the state that its drawing code reads.
 * moduleInit fills one shared set of service pointers and status flags, hudInitHUD then turns the
 * data file and the game options into displays, colours, font, text table and box geometry, and
 * the two view setters copy in the camera's place. hudReleaseHUD gives back the displays and the
 * text file, and runs both before a new set-up and at moduleExit. An interface that could not be
 * had stays null, so its users here test the pointer first.
 */
#include "avionics/HUD/hud_system.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "avionics/HUD/hud_displays.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/im.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/interfaces/vmg.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "support/text_style.h"

namespace {

constexpr const char* kInfo = "InfoDisplay";
constexpr float kLineScale = 0.0020833334f;  // a text size in lines of a 480-line screen
constexpr float kThird = 0.333333f;
constexpr int32_t kDataReserve = 0xF000;

// One set for the whole module, not one per HudSystem: every HudSystem object draws on the same
// pointers.
HudServices g_services;

// The pointer is cleared before the lookup, so a lookup that writes nothing leaves null rather
// than an old value.
template <typename T>
void acquire(const char* code, T** out) {
    *out = nullptr;
    imGet(moduleGlobals().im, code, out);
}

// Clearing the pointer afterwards makes a second release of it do nothing.
template <typename T>
void release(const char* code, T** held) {
    if (*held != nullptr) imRelease(moduleGlobals().im, code, held);
    *held = nullptr;
}

// Screen fractions and heights are cut to this reach, so that sums and products of them stay finite.
constexpr float kReach = 1.0e6f;

// A NaN fails both comparisons and comes back unchanged, which is why readFloat and readPair test
// for finite numbers before they cut.
float cut(float v) { return v > kReach ? kReach : (v < -kReach ? -kReach : v); }

// A float key; a number that is not finite gives the default, others are cut to the reach.
float readFloat(IniFile& ini, const char* section, const char* key, float defaultValue) {
    const float v = ini.iniGetFloat(section, key, defaultValue);
    return std::isfinite(v) ? cut(v) : defaultValue;
}

// Two numbers x, y; 0, 0 when the value holds fewer than two (or one that is not finite).
void readPair(IniFile& ini, const char* key, float out[2]) {
    char text[260];
    ini.iniGetString(kInfo, key, "", text, sizeof text);
    out[0] = out[1] = 0.0f;
    // Without a comma there cannot be two numbers, so the pair stays 0, 0 and is not parsed at
    // all.
    if (std::strchr(text, ',') == nullptr) return;
    float x = 0.0f, y = 0.0f;
    ini.iniGetFloatPair(kInfo, key, x, y);
    if (std::isfinite(x) && std::isfinite(y)) {
        out[0] = cut(x);
        out[1] = cut(y);
    }
}

// All four components or nothing: when the key gives no colour, or one component is not finite,
// the colour keeps the value it had, which is white in a fresh HudSystem.
void readColor(IniFile& ini, const char* key, ColorRGBA& color) {
    float c[4] = {color.r, color.g, color.b, color.a};
    if (!iniGetColor4(c, &ini, kInfo, key)) return;
    for (float v : c)
        if (!std::isfinite(v)) return;
    color = ColorRGBA{c[0], c[1], c[2], c[3]};
}

HudSystem g_hud;

}  // namespace

HudServices& hudServices() { return g_services; }

HudSystem& hudSystem() { return g_hud; }

// --- Module set-up and exit

void HudSystem::moduleInit() {
    HudServices& s = g_services;
    s = HudServices{};
    acquire("FLT", &s.flt);
    acquire("GFX", &s.gfx);
    // The camera is looked up through GFX, so GFX must come first. It is not acquired by itself,
    // and moduleExit only drops the pointer.
    s.camera = s.gfx != nullptr ? s.gfx->gfxGetCamera() : nullptr;
    acquire("OBJ", &s.obj);
    acquire("VMG", &s.vmg);
    acquire("MSN", &s.msn);
    acquire("CLK", &s.clk);
    acquire("TXT", &s.txt);
    acquire("TER", &s.ter);
    acquire("INP", &s.inp);
    acquire("AVN", &s.avn);
    network_ = 0;
    // MSN must be held by now, as it decides whether NET is wanted at all.
    if (s.msn != nullptr && s.msn->msnIsMultiplayer()) {
        acquire("NET", &s.net);
        network_ = s.net != nullptr ? 1 : 0;
    }
    threeScreen_ = 0;
    if (s.obj != nullptr) {
        s.air = s.obj->objGetStatusFlags("AIR");
        s.ground = s.obj->objGetStatusFlags("GROUND");
        s.remoteObject = s.obj->objGetStatusFlags("REMOTEOBJECT");
    }
    lastTarget_ = kNoObject;
    colorControl_ = true;
    player_ = kNoObject;
}

void HudSystem::moduleExit() {
    // This has to run before TXT is released below, because unloading the text file goes through
    // that interface.
    hudReleaseHUD();  // what a missing release left
    HudServices& s = g_services;
    release("AVN", &s.avn);
    release("NET", &s.net);
    release("INP", &s.inp);
    release("TER", &s.ter);
    release("TXT", &s.txt);
    release("CLK", &s.clk);
    release("MSN", &s.msn);
    release("VMG", &s.vmg);
    release("OBJ", &s.obj);
    release("GFX", &s.gfx);
    release("FLT", &s.flt);
    s = HudServices{};
    network_ = 0;
}

// --- The data file

void HudSystem::hudInitHUD(const char* dataFile) {
    hudReleaseHUD();  // a second set-up replaces the first
    HudServices& s = g_services;
    if (dataFile == nullptr || !fileExists(dataFile, 0))
        dbgPrint("...the flight goes on without the head-up display's file %s: none of its displays is drawn",
                 logText(dataFile));
    IniFile ini(dataFile != nullptr ? dataFile : "", 1, 0, kDataReserve);
    // The three-screen setting must be known before readInfoDisplay, which scales the boxes by it.
    threeScreen_ = 0;
    if (s.camera != nullptr) {
        CameraParams* params = nullptr;
        s.camera->cameraGetParams(&params);
        if (params != nullptr) threeScreen_ = params->tripleWide;
    }
    debug_ = ini.iniGetBool("Debug", "DisplayDebug", 0) != 0;
    readDisplays(ini);
    TextFontSettings font{};
    iniGetTextFont(&font, &ini, "Font");
    font_ = s.gfx != nullptr ? s.gfx->gfxCreateFont(&font) : -1;
    readInfoDisplay(ini);
    // Needs the vertical border that readInfoDisplay has just read. A font size of 16 with a
    // border of 0.005 gives 16/480 + 2 x 0.005, about 0.043 of the screen height.
    lineHeight_ = cut(static_cast<float>(font.size) * kLineScale + 2.0f * verticalBorder_);
    readColor(ini, "EnemyTargetColor", enemyColor_);
    readColor(ini, "FriendlyTargetColor", friendlyColor_);
    readColor(ini, "UnknownTargetColor", unknownColor_);
    readColor(ini, "WaypointColor", waypointColor_);
    readColor(ini, "NormalColor", normalColor_);
    readColor(ini, "WarningColor1", warningColor1_);
    readColor(ini, "WarningColor2", warningColor2_);
    // The name is a copy of its own, so it outlives the local ini; hudReleaseHUD needs it again
    // for the unload and then frees it.
    textFile_ = ini.iniGetStringDup(kInfo, "TextFile");
    if (textFile_ != nullptr && s.txt != nullptr) s.txt->txtLoadTextFile(textFile_);
    aglStart_ = readFloat(ini, kInfo, "AGLAltStart", 0.0f);
    aglWarning_ = readFloat(ini, kInfo, "AGLAltWarning", 0.0f);
    screenFlash_ = 0;
    readMissionFlags();
    readOptions();
}

// Sections are numbered from Display001. The displays are built while the ini is open and belong
// to displays_ until deleteDisplays.
void HudSystem::readDisplays(IniFile& ini) {
    const int32_t n = ini.iniCountSections("Display%03d");
    for (int32_t i = 1; i <= n; ++i) {
        char section[32];
        std::snprintf(section, sizeof section, "Display%03d", i);
        char type[kHudNameLength * 4];
        ini.iniGetString(section, "DisplayType", "", type, sizeof type);
        HudDisplay* display = nullptr;
        switch (hudDisplayTypeByName(type)) {
        case kHudDisplayDirector: display = new HudDirectorDisplay(*this, ini, section); break;
        case kHudDisplayRadar: display = new HudRadarDisplay(*this, ini, section); break;
        default: continue;  // a missing or unknown type: the section is skipped
        }
        if (display == nullptr) continue;
        // The array grows from 0 to 8, then 16, 32 and so on. Only pointers move, the displays
        // themselves stay where they are. If memory runs out, the new display is dropped and those
        // already listed are kept.
        if (displayCount_ == displayCapacity_) {
            const int32_t capacity = displayCapacity_ > 0 ? displayCapacity_ * 2 : 8;
            auto** grown = static_cast<HudDisplay**>(modAlloc(sizeof(HudDisplay*) * capacity));
            if (grown == nullptr) {
                delete display;
                continue;
            }
            if (displays_ != nullptr) {
                std::memcpy(grown, displays_, sizeof(HudDisplay*) * displayCount_);
                modFree(displays_);
            }
            displays_ = grown;
            displayCapacity_ = capacity;
        }
        displays_[displayCount_++] = display;
    }
}

void HudSystem::readInfoDisplay(IniFile& ini) {
    HudServices& s = g_services;
    char image[260];
    ini.iniGetString(kInfo, "BackgroundImage", "", image, sizeof image);
    // A handle of -1 stands for no background image.
    backgroundImage_ = !strIsEmpty(image) && s.gfx != nullptr ? s.gfx->gfxLoadTexture(image, 1, 0) : -1;
    horizontalBorder_ = readFloat(ini, kInfo, "HorizontalBorder", 0.0f);
    verticalBorder_ = readFloat(ini, kInfo, "VerticalBorder", 0.0f);
    displayWidth_ = readFloat(ini, kInfo, "DisplayWidth", 0.0f);
    readPair(ini, "BottomLeftPosition", bottomLeft_);
    readPair(ini, "BottomRightPosition", bottomRight_);
    // The file gives the box's right edge, while the field holds its left edge: 0.98 with a width
    // of 0.25 becomes 0.73. This must precede the scaling below, which treats the position as a
    // left edge.
    bottomRight_[0] -= displayWidth_;
    // Only horizontal measures change. A left edge of 0.73 becomes 1.73/3, about 0.577, and a
    // width of 0.25 becomes 0.083, so the right edge lands at 0.66, which is (0.98 + 1)/3.
    if (threeScreen_) {
        // The boxes move into the middle third of the screen.
        bottomLeft_[0] = (bottomLeft_[0] + 1.0f) * kThird;
        bottomRight_[0] = (bottomRight_[0] + 1.0f) * kThird;
        displayWidth_ *= kThird;
        horizontalBorder_ *= kThird;
    }
}

void HudSystem::readMissionFlags() {
    showWaypoints_ = false;
    showMissionState_ = false;
    MsnInterface* msn = g_services.msn;
    void* data = nullptr;
    if (msn != nullptr) msn->msnGetMissionData(&data);
    if (data == nullptr) return;
    const int32_t origin = static_cast<const MissionData*>(data)->header.missionKind;
    // Kind 0 shows neither, kind 3 shows waypoints only, and other kinds show both. Without
    // mission data both stay off.
    showWaypoints_ = origin != 0;
    showMissionState_ = origin != 0 && origin != 3;
}

// OPT is held only for this call. The two numbers are copied out, so later changes to the options
// are not seen until the next hudInitHUD.
void HudSystem::readOptions() {
    targeting_ = 0;
    hudDisplay_ = 0;
    OptInterface* opt = nullptr;
    acquire("OPT", &opt);
    if (opt == nullptr) return;
    IniFile* options = nullptr;
    if (opt->optGetOptions(&options) && options != nullptr) {
        targeting_ = options->iniGetInt("GameplayOptions", "Targeting", 0);
        hudDisplay_ = options->iniGetInt("GameplayOptions", "HUDDisplay", 0);
    }
    // Tested apart from the result above, so options handed out by a call that reported failure
    // are still given back, and before OPT itself goes.
    if (options != nullptr) opt->optReleaseOptions(&options);
    release("OPT", &opt);
}

void HudSystem::deleteDisplays() {
    for (int32_t i = 0; i < displayCount_; ++i) delete displays_[i];
    if (displays_ != nullptr) modFree(displays_);
    displays_ = nullptr;
    // With the count and capacity at zero a repeated call does nothing, and the next readDisplays
    // starts a new array.
    displayCount_ = displayCapacity_ = 0;
}

// The display remains owned by the HudSystem, so the pointer is good only until the next release
// or set-up.
HudDisplay* HudSystem::display(int32_t index) const {
    return index >= 0 && index < displayCount_ ? displays_[index] : nullptr;
}

// --- Operations

void HudSystem::hudReleaseHUD() {
    if (textFile_ != nullptr) {
        // The unload takes the name, so it comes before the name is freed.
        if (g_services.txt != nullptr) g_services.txt->txtUnloadTextFile(textFile_);
        modFree(textFile_);
        textFile_ = nullptr;
    }
    deleteDisplays();
}

void HudSystem::hudSetViewPosition(const double position[3]) {
    // The size is taken from the member array, three doubles; the parameter is really a pointer
    // and its sizeof would be too small. A null argument keeps the last position.
    if (position != nullptr) std::memcpy(viewPosition_, position, sizeof viewPosition_);
}

void HudSystem::hudSetViewOrientation(const float orientation[9]) {
    if (orientation != nullptr) std::memcpy(viewOrientation_, orientation, sizeof viewOrientation_);
}

void HudSystem::hudNotify(int) {}
