// The optical sight of the player's aircraft type, drawn in the cockpit view: a fixed reticle, or a
// reticle with a lead-computing pipper for guns (air-to-air), a depressed reticle for ground attack,
// roll tabs level with the horizon and a radar range bar. Every image is one textured quad of the
// graphics engine's primitive batcher, one unit in front of the eye. One module-wide object, bound
// to the aircraft that gets player control. Game thread only.
#pragma once

#include <cstdint>

#include "support/material.h"
#include "support/vector_math.h"

class AvnInterface;
class GfxInterface;
struct GunsightData;
struct ObjectState;

// The values of the player's aircraft that steer the sight this frame.
struct GunsightInputs {
    int32_t hudMode = 1;        // 0 caged, 1 air-to-air, 2 air-to-ground
    int32_t weaponKind = 0;     // 1 guns
    int32_t depression = 0;     // mils
    int32_t wheelContacts = 0;  // of the step
    float gravity = 9.81f;
};

// The four images of a sight.
enum GunsightImage : int32_t { kSightImage = 0, kSightPipper = 1, kSightRollTabs = 2, kSightRangeBar = 3 };

class GunsightDrawer {
public:
    // The [Gunsight] material copied into all four materials, their textures -1.
    void copyMaterial(const MaterialDefinition& material);
    void resetTextures();
    // Keeps both; a present sight with its sight texture gives each material its loaded texture.
    void bind(GunsightData* sight, ObjectState* owner);
    // Draws the sight for the view (rows right, forward, up, world axes relative to the eye).
    void draw(GfxInterface* gfx, AvnInterface* avn, const Matrix3& view, const GunsightInputs& in);

    // The lead-computed aim direction for a range (unit vector, world axes).
    Vec3 leadDirection(const Matrix3& view, float range, const GunsightInputs& in) const;
    // The range bar's turn: 0 at or beyond the maximum, pi at or inside the minimum, linear between;
    // 0 when the scale spans 1 m or less.
    static float rangeBarAngle(float range, float minimum, float maximum);

    GunsightData* sight = nullptr;
    ObjectState* owner = nullptr;
    MaterialDefinition materials[4]{};

private:
    void drawImage(GfxInterface* gfx, int32_t image, const Vec3& at, const Vec3& right, const Vec3& up,
                   float angle = 0.0f, int32_t layout = 0);
};

GunsightDrawer& gunsightDrawer();
