// The aircraft's armament systems: the fixed gun (fired by the pilot through an input control and
// by gun group), the flexible gun (fired by its gunner station) and the weapon station (a hard
// point that carries stores, a rack, a pod or a tank and releases them when the aircraft asks).
// Included by systems/aircraft_systems.h; the pilot's side (selection, release sequence, gun
// groups) is in armament.h.
#pragma once

#include <memory>

#include "objects/Planemodel/cockpit/seeker_search.h"
#include "objects/Planemodel/systems/aircraft_systems.h"
#include "support/interfaces/object_handle.h"
#include "support/interfaces/pts.h"

struct GunRecord;
struct WeaponRecord;
class GameObject;
class Aircraft;

// A fixed gun: rounds through OBJ while its input control is held and its gun group is selected,
// at the gun record's rate; ammunition, tracer order, muzzle flash, sound, recoil, shell cases, the
// gun port and one shots event of the mission log per burst.
class FixedGunSystem final : public AircraftSystem<FixedGunData> {
public:
    FixedGunSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    // Before the motion, the ammunition's mass (addAmmoMass): the rounds carried weigh in the step
    // that carries them.
    void stepSystem() override;
    // After the motion, the gun's step (stepGun): a round leaves the muzzle where the motion left it,
    // and the object manager gives it its first step in the next pass.
    void updateSystem() override;
    void renderSystem() override;
    // The rounds left into the step's mass sum, from flight-model level 2 on.
    void addAmmoMass();
    // Trigger, bursts, rounds, flash, sound, recoil, shell cases and the gun port.
    void stepGun();
    // Lowers the ammunition to percent of it (truncated); 100 and above change nothing.
    void scaleAmmo(int32_t percent);
    // GunGroup - 1; -1 without a record.
    int32_t getGunGroup() const;
    // The gun type's full name; null without a gun record.
    const char* getGunTypeFullName() const;

    const GunRecord* gun = nullptr;  // null when the gun type did not resolve: the gun never fires
    float shotTimer = 0.0f;
    float flashTimer = 0.0f;
    int16_t trigger = 0;
    int16_t burstCount = 0;
    int16_t ammo = 0;
    int16_t tracerCounter = 0;
    int16_t tracerCycle = 6;
    int16_t halfRound = 0;
    int32_t shotsEvent = -1;
    int32_t flashEffect = -1;
    int32_t soundSlot = -1;
    float gunPortPosition = 0.0f;  // 0 closed .. 1 open

private:
    bool oneRoundPerStep_ = false;  // a time between rounds of 0 or less: at most one round a step
};

class GunnerStationSystem;

// A flexible gun: linked to the gunner station of its GunnerID (Aircraft::linkGunners), it fires
// from its muzzle on the turret as the station turns it, along the station's aim direction, while the
// station's firing flag is set and for the rest of the burst (BurstAmount rounds) after it: rounds
// through OBJ at the gun record's rate, ammunition (one a round for every aircraft), tracers every
// TracerLoading-th round, flash, sound and one shots event a burst; no recoil and no shell cases.
class FlexibleGunSystem final : public AircraftSystem<FlexibleGunData> {
public:
    FlexibleGunSystem(SystemData* record, ObjectState* owner);
    int wantsStep() override { return 1; }
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    void stepSystem() override;    // the ammunition's mass, before the motion as above
    void updateSystem() override;  // the burst, after the motion as above
    void renderSystem() override;
    // GunnerID; -1 without a record.
    int32_t getGunnerId() const { return record() != nullptr ? record()->gunnerId : -1; }

    GunnerStationSystem* gunner = nullptr;  // null when no station has its GunnerID
    const GunRecord* gun = nullptr;         // null when the gun type did not resolve: never fires
    Vec3 muzzleOffset{};                    // from the aircraft's centre, world axes, at the last shot
    float shotTimer = 0.0f;
    float flashTimer = 0.0f;
    int16_t trigger = 0;
    int16_t burstCount = 0;
    int16_t burstLeft = 0;
    int16_t ammo = 0;
    int16_t tracerCounter = -1;  // -1: no tracers
    int16_t tracerCycle = 0;
    int32_t shotsEvent = -1;
    int32_t flashEffect = -1;
    int32_t soundSlot = -1;

private:
    // The muzzle in body axes from the centre of gravity: on the turret, whose pivot and pitch node
    // were measured on the model, as its gunner has turned it; MuzzlePosition without turret nodes.
    Vec3 turretMuzzle(const FlexibleGunData& r) const;
    bool oneRoundPerStep_ = false;
};

// A weapon station: builds its load from the aircraft's store entry (single stores, stores in bay
// positions, stores on a mirrored rack, a gun pod with its gun, a jammer or decoy pod with its
// system, a drop tank with its fuel tank), adds the load's mass and drag, runs its bomb-bay doors,
// releases one store when the aircraft asks for it and jettisons everything on demand (a drop tank
// also when the drop tanks alone are jettisoned, unless the station keeps its tank).
class WeaponStationSystem final : public AircraftSystem<WeaponStationData> {
public:
    static constexpr int kPlaces = 32;

    WeaponStationSystem(SystemData* record, ObjectState* owner);
    ~WeaponStationSystem() override;
    int wantsStep() override { return 1; }
    int wantsUpdate() override { return 1; }
    int wantsRender() override { return 1; }
    int wantsPostRender() override { return movingPylon != nullptr ? 1 : 0; }
    // Before the motion: the mass and drag of the load (stationMassAndDrag) and the attached system's
    // step before the motion.
    void stepSystem() override;
    // After the motion: a store let go in the last step leaves, then the doors, jettison, release,
    // the pod's firing effect and the attached gun's or system's step after the motion. A store
    // released leaves from where it hangs as the motion left the aircraft, with the aircraft's
    // velocity, and ends the frame there (see releaseOne).
    void updateSystem() override;
    void renderSystem() override;      // the bomb-bay animation
    void postRenderSystem() override;  // the stores on a moving pylon follow it
    void destroySystem(int32_t cause, int notify) override;
    void onObjectRemoved() override;

    // Before the motion: a store scraping the ground is torn off; the mass and drag of the load
    // (stores, rack or pod, the pylon) at the station; the attached gun's rounds or system's mass.
    void stationMassAndDrag();
    // StationID - 1; -1 without a record.
    int32_t getStationNumber() const;
    // A gun pod's gun group and the pod's full name; -1 and null for any other load.
    int32_t getGunPodGunGroup() const;
    const char* getGunPodName() const;
    // 1 while the station is ready to release (always for external and semi-recessed stations).
    bool isReady() const;
    // Drops the carrier and every store (debris with effects) and empties the station.
    void jettison(bool effects);

    const WeaponRecord* weapon = nullptr;   // the stores still to release
    const WeaponRecord* carrier = nullptr;  // the rack that carries them
    float doorPosition = 0.0f;              // 0 closed, 1 open, 2 open and ready
    GameObject* stores[kPlaces] = {};
    int32_t placed = 0;  // places in use (the last placed is released first)
    GameObject* carrierObject = nullptr;
    float storeRadius = 0.0f;
    int32_t weaponMask = 0;
    bool pylonShown = false;
    bool podCovers = false;  // the pod still has its front and rear cover nodes
    int32_t target = -1;
    int32_t targetReady = 0;
    // A pod's firing effect after each release: its type (-1 none), handle, seconds left and place
    // (body axes, the pod's rear).
    int32_t releaseEffectType = -1;
    EffectHandle releaseEffect = -1;
    float releaseEffectTimer = 0.0f;
    Vec3 releaseEffectPosition{};
    SeekerState seeker;  // an infrared missile's search while the station is selected
    // A gun pod's gun: a fixed gun attached to the station, whose hooks run with the station's.
    std::unique_ptr<FixedGunSystem> podGun;
    // A jammer or decoy pod's system (an ECM_JAMMER or DECOY_DISPENSER), attached the same way.
    struct RecordDeleter {
        void operator()(SystemData* r) const;
    };
    std::unique_ptr<SystemData, RecordDeleter> podSystemData;
    std::unique_ptr<ObjectSystem> podSystem;
    // The flares (kind 0) or chaff (kind 1) left in a decoy pod; 0 for any other load.
    int32_t getDecoyCount(int32_t kind) const;
    // The fuel tank of a drop tank carried here; null for any other load.
    FuelTankSystem* dropTank() const;

    // A pylon node that the model moves (a bay's cradle that a bay animation lowers): the stores and
    // the carrier keep their places relative to it, taken when it is first drawn (at rest), in
    // the body axes (and for a rotating pylon in the node's own axes, with their orientations).
    struct MovingPylonState {
        bool rotating = false;
        int32_t node = -1;
        bool based = false;  // the places are taken
        Vec3 storeOffsets[kPlaces] = {};
        Matrix3 storeTurns[kPlaces] = {};
        Vec3 carrierOffset{};
        Matrix3 carrierTurn{};
    };
    std::unique_ptr<MovingPylonState> movingPylon;

private:
    void build();
    // Shows the node of the aircraft's model; whether there is one.
    bool showNode(int32_t node) const;
    void buildGunPod(const WeaponRecord& pod);
    void buildSystemPod(const WeaponRecord& pod);
    // A drop tank's fuel as a FUEL_TANK of the tank number after the aircraft's own, fed from first.
    void buildDropTank(const WeaponRecord& tank);
    // A pod's or tank's extents: its length along y and its diameter around the attachment point.
    void setPodBox(SystemData& data, const WeaponRecord& pod) const;
    std::unique_ptr<FixedGunData> podGunData_;
    // The store object of the record at the offset from the station (in the given model of the
    // graphics engine, -1 the weapon's own).
    GameObject* createStore(const WeaponRecord* record, int32_t index, const Vec3& offset, const Vec3& angles,
                            bool visible, int32_t model = -1);
    // Puts the store into the next place (with the turn it was made with, for a moving pylon).
    void place(GameObject* store);
    Matrix3 lastTurn_{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // the mount turn of the store made last
    void releaseOne();
    // Whether the object manager, which steps the objects in the order of their handles (the groups
    // in number order, the slots of a group in index order), comes to the store after the aircraft.
    bool steppedAfterAircraft(GameObject* store) const;
    // The store released in the last step, still on its mount, leaves it (see releaseOne).
    void letLeavingStoreGo();
    GameObject* leaving = nullptr;
    // Whether the station's lowest store lies below the ground (the ground check of the load).
    bool scrapesGround() const;
    void announceLaunch(const WeaponRecord& w, GameObject& store, const DVec3& position, const Vec3& angles,
                        const Vec3& velocity);
    bool guidanceTest(const WeaponRecord* w, int32_t chosenTarget);
    int32_t groundWeaponTarget(Aircraft& a);
    // Drops a store or the carrier; with effects and the aircraft seen, its model falls away as
    // debris from where it hung.
    void dropObject(GameObject*& object, bool effects);
    // The pylon node's place (body axes, from the body's position) and axes as last drawn; false
    // when the model cannot tell.
    bool pylonPlace(Vec3& at, Matrix3& axes) const;
    // Moves the store to the pylon's place (its kept offset and turn) and draws it there.
    void followPylon(GameObject* store, const Vec3& kept, const Matrix3& turn, const Vec3& at,
                     const Matrix3& axes);
    // Keeps the store's place relative to the pylon.
    void keepOnPylon(GameObject* store, const Vec3& at, const Matrix3& axes, Vec3& kept, Matrix3& turn) const;
    void setExposed(bool exposed);
    void moveSelectionOn();
    // Keeps the pod's firing effect at its place while its time runs, then lets it go.
    void keepReleaseEffect(float dt);
};

// The ECM jammer: while the pilot's jammer switch is on it marks the step's jamming (noise or
// deceptive) for the aircraft's sensor answers; a deceptive jammer also jams, every 5 seconds, the
// missiles aimed at its aircraft. It marks the jammer fitted at creation and every step.
class EcmJammerSystem final : public AircraftSystem<EcmJammerData> {
public:
    static constexpr float kPulseInterval = 5.0f;

    EcmJammerSystem(SystemData* record, ObjectState* owner);
    int wantsUpdate() override { return 1; }
    void updateSystem() override;  // the jamming step, after the motion
    // A running jammer switches the jammer off.
    void destroySystem(int32_t cause, int notify) override;
    // 1 deceptive, 0 noise; 0 without a record.
    int32_t getJammerType() const;
    // JammerStrength; 0 without a record.
    float getJammerStrength() const;

    float jamTimer = 0.0f;
};

// The decoy dispenser: after the motion it ejects one flare and one chaff bundle per step while
// asked for and while it holds them, each a countermeasure object offered to the missiles aimed at
// the aircraft (chaff also to the ground radars tracking it), and adds what it holds to the
// aircraft's flare and chaff counts.
class DecoyDispenserSystem final : public AircraftSystem<DecoyDispenserData> {
public:
    DecoyDispenserSystem(SystemData* record, ObjectState* owner);
    int wantsUpdate() override { return 1; }
    void updateSystem() override;  // the dispensing step
    // Creates a decoy of the kind (0 flare, 1 chaff) at the ejection point and offers it; its handle
    // (-1 when it could not be made).
    ObjectHandle ejectDecoy(int32_t kind);

    int16_t chaffLeft = 0;
    int16_t flaresLeft = 0;

private:
    void addCounts();
};
