// The displays of the HUD's data file: a director marks one object on the screen with a box, or
// with a cone model pointing at it from the screen's edge when the object is off the screen; a
// radar display shows the avionics module's radar texture, opening and closing over InitTime drawn
// frames as the radar is switched on and off.
#pragma once

#include <cstdint>

#include "support/interfaces/graphics_records.h"
#include "support/interfaces/object_handle.h"
#include "support/module_new.h"

class HudSystem;
class IniFile;
class ModelObject;

inline constexpr int kHudNameLength = 32;
inline constexpr int kHudBoxNameLength = 16;

enum HudDisplayType : int32_t { kHudDisplayDirector = 0, kHudDisplayRadar = 1, kHudDisplayTypeCount };
enum HudObjectType : int32_t {
    kHudObjectPlayer = 0,
    kHudObjectTargetEnemy = 1,
    kHudObjectTargetFriendly = 2,
    kHudObjectTargetUnknown = 3,
    kHudObjectNextWaypoint = 4,
    kHudObjectMissileTarget = 5,
    kHudObjectRadarTarget = 6,
    kHudObjectTypeCount
};
enum HudBoxType : int32_t {
    kHudBoxSquare = 0,
    kHudBoxDiamond = 1,
    kHudBoxTriangle = 2,
    kHudBoxCircle = 3,
    kHudBoxTypeCount
};

extern const char kHudDisplayTypeNames[kHudDisplayTypeCount][kHudNameLength];
extern const char kHudObjectTypeNames[kHudObjectTypeCount][kHudNameLength];
extern const char kHudBoxTypeNames[kHudBoxTypeCount][kHudBoxNameLength];

// The number of a display type name (letter case ignored); -1 for another name.
int32_t hudDisplayTypeByName(const char* name);

// Displays live in the module's memory and are deleted through the base (its deleting destructor).
class HudDisplay : public ModuleObject {
public:
    virtual ~HudDisplay() = default;
    virtual void draw() = 0;
};

class HudDirectorDisplay final : public HudDisplay {
public:
    // Reads ObjectType, ObjectFlag, ConeSize, BoxSize, BoxType, BoxColor and ConeModelName of the
    // section; the cone model and its instance only when ConeModelName names one that loads.
    HudDirectorDisplay(HudSystem& hud, IniFile& ini, const char* section);
    ~HudDirectorDisplay() override;
    void draw() override;

    int32_t objectType() const { return objectType_; }
    int32_t boxType() const { return boxType_; }
    int32_t coneModel() const { return coneModel_; }
    ModelObject* coneInstance() const { return coneInstance_; }
    const ColorRGBA& drawColor() const { return drawColor_; }

private:
    // The marked point of this frame; false when there is none.
    bool markedPoint(double out[3]);
    void drawBox(float x, float y);
    void queueCone(const float edge[3], const double point[3]);

    HudSystem& hud_;
    int32_t objectType_ = -1;
    ObjectFlags objectFlag_ = 0;
    int32_t coneSize_ = 0;
    int32_t boxSize_ = 0;
    int32_t boxType_ = kHudBoxSquare;
    ColorRGBA boxColor_{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA drawColor_{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t coneModel_ = -1;
    ModelObject* coneInstance_ = nullptr;
};

class HudRadarDisplay final : public HudDisplay {
public:
    // Reads PosX, PosY, Width, Height, Alpha and InitTime of the section when AVN is held.
    HudRadarDisplay(HudSystem& hud, IniFile& ini, const char* section);
    void draw() override;

    int32_t texture() const { return texture_; }
    float level() const { return level_; }
    float fadeRate() const { return fadeRate_; }

private:
    HudSystem& hud_;
    int32_t texture_ = -1;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float alpha_ = 0.0f;
    float fadeRate_ = 1.0f;
    float level_ = 0.0f;
};
