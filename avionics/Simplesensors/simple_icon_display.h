// SimpleIconDisplay, the icon style of the simplified radar: a background image with one icon per
// aircraft, friendly or hostile, placed by bearing and distance around the aircraft (8 km reach the
// display's 1.0 ring; nothing is drawn beyond 0.8) and turned by its heading relative to the
// aircraft's. Drawn into its own render target, which is then the radar texture.
#pragma once

#include <cstdint>

class GameObject;
class IniFile;

enum SimpleIcon : int {
    kFriendlyIcon = 0,
    kEnemyIcon,
    kFriendlyGroundIcon,
    kEnemyGroundIcon,
    kSimpleIconCount
};

class SimpleIconDisplay {
public:
    // [TextureData] RadarTexture and its render target; with the render target, the four icons and
    // [RadarDisplay] TargetIconSize.
    void load(IniFile& ini);
    void release();
    void setOwner(GameObject* owner);
    void update();
    // Inside the avionics' begin and end of drawing.
    void draw();

    // The render target, -1 when none.
    int texture() const { return renderTarget_; }
    bool exists() const { return renderTarget_ >= 0; }
    int icon(int i) const { return icons_[i]; }
    float iconHalfSize() const { return iconHalfSize_; }

    // Where an aircraft's icon goes: display coordinates (-1 .. 1 across, y up) of a horizontal
    // world offset from the owner seen with the owner's heading (radians, clockwise from north).
    static void iconPlace(double dx, double dy, float ownerHeading, float* x, float* y);
    // One aircraft visited by the draw.
    void visitAircraft(GameObject* object);

private:
    GameObject* owner_ = nullptr;
    double ownerPosition_[3] = {0.0, 0.0, 0.0};
    float ownerAttitude_[3] = {0.0f, 0.0f, 0.0f};
    int renderTarget_ = -1;
    int background_ = -1;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t clearCount_ = 0;
    int icons_[kSimpleIconCount] = {-1, -1, -1, -1};
    float iconHalfSize_ = 0.0f;
};
