// The components and systems of a ground unit. GroundComponent is the framework's component with the
// ground systems (made by createGroundSystem, support/interfaces/ground_unit.h); losing it kills the
// unit. The systems carry out what the controllers ask: guns fire bursts of rounds or flak bursts,
// launchers deploy and release their missile, radar antennas turn; the flight-deck, catapult and
// arrester-cable systems hold a carrier's deck data for the ship. Each runs in the hook lists its
// capability answers choose: per step (wantsStep), damage time (wantsUpdate) and render time
// (wantsRender). Game thread only.
#pragma once

#include <cstdint>

#include "objects/groundunit/ground_system_data.h"
#include "objects/object_component.h"
#include "objects/object_system.h"
#include "support/interfaces/object_handle.h"
#include "support/interfaces/pts.h"

class GameObject;
struct TriangleList;

// The turret's body-frame rotation (yaw, then pitch) applied to a vector.
Vec3 turretTurned(const Vec3& v, float yaw, float pitch);

class GroundComponent final : public ObjectComponent {
public:
    GroundComponent(ComponentData* record, ObjectState* owner);
    // The base's destruction, then the owner's killed bit (0x20): the unit explodes at its next
    // damage step.
    void destroyComponent(int32_t cause, int notify) override;
};

class GroundEngineSystem final : public ObjectSystem {
public:
    using ObjectSystem::ObjectSystem;
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    // The exhaust emitter at ExhaustPosition, none while burning or destroyed.
    void updateSystem() override;
    // The engine sound (the unit's sound entry 0) asked on.
    void renderSystem() override;

    EffectHandle exhaust = kNoEffect;
    int32_t exhaustType = -1;
};

class GroundGunSystem final : public ObjectSystem {
public:
    GroundGunSystem(SystemData* record, ObjectState* owner);
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    // Bursts: fire requests, shot timing, rounds or flak bursts, tracers, the muzzle effect, the
    // mission's shot events.
    void updateSystem() override;
    // The muzzle flash's light and the looped gun sound.
    void renderSystem() override;

    const GroundGunData& gunData() const { return *static_cast<const GroundGunData*>(data); }

    DVec3 muzzle{};
    float nextShotTimer = 0.0f;
    float flashTimer = 0.0f;
    int16_t firing = 0;
    int16_t shotsFired = 0;
    int32_t shotsLeft = 0;
    int16_t ammo = 0;
    int16_t tracerCounter = 0;
    int16_t tracerLoading = 0;
    int32_t shotEvent = -1;   // the open mission event of the burst, -1 none
    int32_t soundEntry = -1;  // the unit's sound entry of a looped gun sound, -1 none
    EffectHandle muzzleEffect = kNoEffect;
    bool refused = false;  // a gun that never fires (a shot interval not above 0); logged once

private:
    void placeMuzzle();
    void fireShot(GameObject* target, bool tracer);
    void flakBurst(GameObject* target);
};

class GroundMissileSystem final : public ObjectSystem {
public:
    GroundMissileSystem(SystemData* record, ObjectState* owner);
    ~GroundMissileSystem() override;
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    // Deploy, place the held missile on the rail, launch when asked and the seeker sees the target.
    void updateSystem() override;
    // The deploy animation at the deploy progress.
    void renderSystem() override;
    // A loaded launcher drops its missile first.
    void destroySystem(int32_t cause, int notify) override;

    const GroundMissileData& launcherData() const { return *static_cast<const GroundMissileData*>(data); }
    // Releases the held missile at the target (the launch's network announcement and mission event).
    void release(GameObject* target);
    // The held missile (looked up by its id each time: the object manager may have removed it).
    GameObject* heldMissile() const;

    ObjectHandle missileId = kNoObject;
    float deployProgress = 0.0f;
    int32_t deployed = 0;
    int32_t loaded = 0;

private:
    void createMissile();
    void dropMissile();
    void placeMissile();
    bool launchAllowed(GameObject* missile, GameObject* target) const;
};

class GroundRadarSystem final : public ObjectSystem {
public:
    GroundRadarSystem(SystemData* record, ObjectState* owner);
    int wantsRender() override { return 1; }
    // The antenna turns (in turns, kept in (0, 1]) and the yaw node with it.
    void renderSystem() override;

    float angle = 0.0f;
};

class FlightDeckSystem final : public ObjectSystem {
public:
    FlightDeckSystem(SystemData* record, ObjectState* owner);
    ~FlightDeckSystem() override;

    TriangleList* deck = nullptr;  // the collision mesh's triangles, or none
    int32_t deckModel = -1;
};

class CatapultSystem final : public ObjectSystem {
public:
    using ObjectSystem::ObjectSystem;
    int wantsStep() override { return 1; }
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    void stepSystem() override;
    void updateSystem() override;
    void renderSystem() override;
    // Back to idle: timers 0, the shuttle at its start, no command, no effects.
    void reset();

    const CatapultData& catapultData() const { return *static_cast<const CatapultData*>(data); }

    int32_t state = 0;  // 0 idle, 1 preparing, 2 launching, 3 returning
    int32_t reserved = 0;
    float launchTime = 0.0f;
    float readyTimer = 0.0f;
    float holdTimer = 0.0f;
    int32_t command = 0;  // 1 launch after the hold, 2 at once
    Vec3 shuttle{};
    EffectHandle catapultEffect = kNoEffect;
    EffectHandle launchEffect = kNoEffect;
};

class ArresterCableSystem final : public ObjectSystem {
public:
    using ObjectSystem::ObjectSystem;
    int wantsRender() override { return 1; }
    void renderSystem() override {}
};

// The system types' flight resources (gun and weapon records, turret geometry, radar nodes, deploy
// and ready animations, catapult effects) of one type's systems, and their sound ranges (squared,
// raising `largest`). The model is the type's loaded model.
void loadGroundSystemResources(SystemData* system, int32_t model, int32_t typePitchNode, int32_t typeYawNode,
                               float typeSearchTime, float* largest);
