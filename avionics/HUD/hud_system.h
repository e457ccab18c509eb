// HudSystem, the head-up display: the one static object of the HUD module, both the module object
// and its HUD interface. It reads its data file (displays, font, info boxes, colours, texts) and the
// options at hudInitHUD, and every frame draws over the 3-D view (hudDrawHUD) or over the map
// (hudDrawOverlay): status lines, the info boxes of the viewed object and of the player's target,
// the displays of the data file, the screen tint and the debug lines.
//
// Files: hud_system.cpp (module set-up, the data file, the operations), hud_displays.cpp (the
// target markers and the radar picture), hud_draw.cpp (the frame's passes, status and debug lines,
// tint, crosshair), hud_boxes.cpp (the info boxes and their lines).
#pragma once

#include <cstdint>

#include "support/interfaces/graphics_records.h"
#include "support/interfaces/hud.h"
#include "support/interfaces/object_handle.h"

class AvnInterface;
class CameraObject;
class ClkInterface;
class FltInterface;
class GameObject;
class GfxInterface;
class HudDisplay;
class IniFile;
class InpInterface;
class MsnInterface;
class NetInterface;
class ObjInterface;
class ObjectInfo;
class TerInterface;
class TxtInterface;
class VmgInterface;

// What the module acquires when it is loaded, and what it looks up then.
struct HudServices {
    FltInterface* flt = nullptr;
    GfxInterface* gfx = nullptr;
    CameraObject* camera = nullptr;  // the current camera when the module was loaded: the HUD camera
    ObjInterface* obj = nullptr;
    VmgInterface* vmg = nullptr;
    MsnInterface* msn = nullptr;
    ClkInterface* clk = nullptr;
    TxtInterface* txt = nullptr;
    TerInterface* ter = nullptr;
    InpInterface* inp = nullptr;  // acquired and released, never called
    AvnInterface* avn = nullptr;  // only when an avionics module registered it first
    NetInterface* net = nullptr;  // only in a multiplayer mission
    ObjectFlags air = 0;
    ObjectFlags ground = 0;
    ObjectFlags remoteObject = 0;
};

HudServices& hudServices();

// The HUD's texts by index (every visible text but the debug lines).
enum HudText : int {
    kHudTextMissionState1 = 0,
    kHudTextMissionState2 = 1,
    kHudTextWaypoint = 2,  // waypoint number (int), distance in nautical miles (double)
    kHudTextValue29 = 5,
    kHudTextValue30 = 6,
    kHudTextCompression = 7,  // factor (double)
    kHudTextSpeed = 8,        // knots (double)
    kHudTextAltitude = 9,     // feet (double)
    kHudTextHeading = 10,     // degrees (double)
    kHudTextRangeNear = 11,   // nautical miles below 10 (double)
    kHudTextRangeFar = 12,    // nautical miles from 10 (double)
    kHudTextNoRange = 13,
    kHudTextPlayerLast = 14,  // the throttle (float value 4) x 100 (double)
    kHudTextUnknownTitle = 15,
    kHudTextEnemyFirst = 16,
    kHudTextLowAltitude = 17,
    kHudTextValue19 = 18,
    kHudTextValue34 = 19,
    kHudTextValue32 = 20,
    kHudTextValue35And32 = 21,
    kHudTextValue31 = 22,
};

class HudSystem final : public HudInterface {
public:
    HudSystem() = default;
    HudSystem(const HudSystem&) = delete;
    HudSystem& operator=(const HudSystem&) = delete;

    // --- HUD
    void hudInitHUD(const char* dataFile) override;
    void hudReleaseHUD() override;
    void hudSetViewPosition(const double position[3]) override;
    void hudSetViewOrientation(const float orientation[9]) override;
    void hudDrawHUD() override;
    void hudDrawOverlay() override;
    void hudNotify(int value) override;

    // The module's set-up and exit (in this order of the interfaces, released in reverse).
    void moduleInit();
    void moduleExit();

    // --- What the displays read of the frame (and the tests of the module).
    ObjectHandle playerHandle() const { return player_; }
    const double* playerPosition() const { return playerPosition_; }
    const double* viewPosition() const { return viewPosition_; }
    bool waypointMarker() const { return waypointMarker_; }
    bool waypointTarget() const { return waypointTarget_; }
    const double* waypointTargetPosition() const { return waypointTargetPosition_; }
    bool targetKnown() const { return targetKnown_; }
    ObjectHandle lastTarget() const { return lastTarget_; }
    bool remotePlayer() const { return remotePlayer_; }
    const float* remoteColor() const { return remoteColor_; }
    double targetRange() const { return targetRange_; }
    int32_t displayCount() const { return displayCount_; }
    HudDisplay* display(int32_t index) const;
    int32_t threeScreen() const { return threeScreen_; }
    int32_t targeting() const { return targeting_; }
    int32_t hudDisplayOption() const { return hudDisplay_; }
    bool showWaypoints() const { return showWaypoints_; }
    bool showMissionState() const { return showMissionState_; }
    bool screenFlash() const { return screenFlash_ != 0; }
    int font() const { return font_; }
    float lineHeight() const { return lineHeight_; }
    float displayWidth() const { return displayWidth_; }
    float horizontalBorder() const { return horizontalBorder_; }
    const float* bottomLeft() const { return bottomLeft_; }
    const float* bottomRight() const { return bottomRight_; }
    const char* textFile() const { return textFile_; }
    bool debug() const { return debug_; }

private:
    // hud_system.cpp
    void readDisplays(IniFile& ini);
    void readInfoDisplay(IniFile& ini);
    void readMissionFlags();
    void readOptions();
    void deleteDisplays();

    // hud_draw.cpp
    // The player's root object when it exists and is active; null otherwise.
    GameObject* livePlayer(ObjectHandle handle) const;
    void findPlayer();
    float statusLines(float y);
    float debugLines(float y);
    float flightDebugLines(GameObject* viewed, float y);
    void screenTint();
    void groundCrosshair(float y);
    void targetSection();
    void remotePlayerCheck(GameObject* object);

    // hud_boxes.cpp
    // Every text the display draws: at a place relative to the screen, or at a pixel; a figure that
    // shows as zero is drawn without its minus sign (hudcommon::unsignZeros). Null draws nothing.
    void drawTextRel(const char* line, float x, float y, int flags);
    void drawTextAt(const char* line, int x, int y, int flags);
    // A text of the text file; null when the file or the index has none.
    const char* text(int index) const;
    // The text formatted with one double (or none, with kinds ""); false when the text is missing.
    bool formatText(char* out, int size, int index, const char* kinds, double value) const;
    void beginBox(float x, float y, int lines, const ColorRGBA& color);
    void boxLine(const char* line);
    void endBox();
    void flightLines(ObjectInfo* info, bool targeted);
    void groundLines(ObjectInfo* info, bool targeted);
    void rangeLine(double range);
    void playerBox(GameObject* player);
    void aircraftBox(GameObject* object, bool friendly, bool targeted, const float corner[2]);
    void groundBox(GameObject* object, bool friendly, bool targeted, const float corner[2]);
    void unknownBox(GameObject* object, const float corner[2], int lines);
    void waypointTargetBox(int32_t target);
    bool enemyTitleShown(bool forTarget) const;

    // --- The object's fields
    int font_ = -1;
    int backgroundImage_ = -1;
    float lineHeight_ = 0.0f;
    float displayWidth_ = 0.0f;
    float horizontalBorder_ = 0.0f;
    float verticalBorder_ = 0.0f;
    float bottomLeft_[2] = {0.0f, 0.0f};
    float bottomRight_[2] = {0.0f, 0.0f};
    ColorRGBA enemyColor_{1, 1, 1, 1};
    ColorRGBA friendlyColor_{1, 1, 1, 1};
    ColorRGBA unknownColor_{1, 1, 1, 1};
    ColorRGBA waypointColor_{1, 1, 1, 1};
    ColorRGBA normalColor_{1, 1, 1, 1};
    ColorRGBA warningColor1_{1, 1, 1, 1};
    ColorRGBA warningColor2_{1, 1, 1, 1};
    int32_t screenFlash_ = 0;
    float aglStart_ = 0.0f;
    float aglWarning_ = 0.0f;
    ObjectHandle player_ = kNoObject;
    double playerPosition_[3] = {0.0, 0.0, 0.0};
    double targetRange_ = -1.0;
    char* textFile_ = nullptr;
    HudDisplay** displays_ = nullptr;  // in file order
    int32_t displayCount_ = 0;
    int32_t displayCapacity_ = 0;
    int32_t network_ = 0;

    // --- Module-wide state
    bool debug_ = false;
    int32_t threeScreen_ = 0;
    int32_t targeting_ = 0;
    int32_t hudDisplay_ = 0;
    bool showWaypoints_ = false;
    bool showMissionState_ = false;
    double viewPosition_[3] = {0.0, 0.0, 0.0};
    float viewOrientation_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    // --- Per-frame state of the draw pass
    bool overlayPass_ = false;
    bool waypointMarker_ = false;
    bool waypointTarget_ = false;
    double waypointTargetPosition_[3] = {0.0, 0.0, 0.0};
    bool remotePlayer_ = false;
    char remoteName_[64] = {};
    float remoteColor_[3] = {1.0f, 1.0f, 1.0f};
    bool targetKnown_ = false;
    ObjectHandle lastTarget_ = kNoObject;
    bool colorControl_ = true;

    // --- The open text block of a box
    float boxX_ = 0.0f;
    float boxY_ = 0.0f;
};

HudSystem& hudSystem();
