// RWRDisplay, the radar warning receiver of the player's aircraft, which both avionics modules
// carry: a symbol on its own texture for every aircraft or ground unit whose radar searches, or
// tracks or locks the aircraft, placed by bearing around the centre and flashing by threat kind, and
// a warning tone while the aircraft is tracked (level 1) or locked (level 2). A draw collects the
// threats; the next warning call plays the tone for them and consumes them.
#pragma once

#include <cstdint>

class GameObject;
class IniFile;

enum RwrThreat : int32_t { kRwrSearch = 0, kRwrTrack = 1, kRwrLock = 2, kRwrKinds = 3 };

struct RwrFlash {
    int16_t on = 0;       // the symbols of the kind flash
    int16_t visible = 1;  // the kind's symbols show now
    float timer = 0.0f;
    float rate = 0.0f;  // seconds per toggle
};

class RWRDisplay {
public:
    // From the avionics data file: [TextureData] RWRTexture and its render target; with the render
    // target, the [RWR] symbols, positions, sizes and flashes; always the two tones of [RWR].
    void load(IniFile& ini);
    // Every texture and sound type given back, a playing tone stopped.
    void release();
    void setOwner(GameObject* owner);
    void update(float dt);
    // Inside the avionics' begin and end of drawing.
    void draw();
    // The tone for the threats of the last draw; the threat level (0 none, 1 tracked, 2 locked).
    int warning();

    // The render target, -1 when none.
    int texture() const { return renderTarget_; }
    GameObject* owner() const { return owner_; }
    const RwrFlash& flash(int kind) const { return flash_[kind]; }
    int32_t threatLevel() const { return threatLevel_; }
    int32_t toneChannel() const { return toneChannel_; }
    int symbolTexture(int i) const { return symbols_[i]; }
    float position(int kind) const { return position_[kind]; }
    float size(int kind) const { return size_[kind]; }
    int trackTone() const { return tones_[0]; }
    int lockTone() const { return tones_[1]; }

    // One object of a group visited by the draw (air: the aircraft symbols; else the ground ones).
    void visit(GameObject* object, bool air);

private:
    void placeSymbol(GameObject* object, int symbolTexture, int kind);

    GameObject* owner_ = nullptr;
    int32_t ownerId_ = -1;
    double ownerPosition_[3] = {0.0, 0.0, 0.0};
    float ownerAttitude_[3] = {0.0f, 0.0f, 0.0f};
    int renderTarget_ = -1;
    int background_ = -1;
    int32_t width_ = 0;
    int32_t height_ = 0;
    float position_[kRwrKinds] = {0.0f, 0.0f, 0.0f};
    float size_[kRwrKinds] = {0.0f, 0.0f, 0.0f};
    RwrFlash flash_[kRwrKinds];
    int tones_[2] = {-1, -1};  // track, lock
    int32_t threatSeen_ = 0;
    int32_t threatLevel_ = 0;
    int32_t previousLevel_ = 0;
    int toneChannel_ = -1;
    // Air search, air track, air lock, ground search, ground track, ground lock.
    int symbols_[6] = {-1, -1, -1, -1, -1, -1};
    int32_t clearCount_ = 0;
};
