// GroundUnit: the base of the ground-unit classes (the static unit of Landfixture, later the ship and
// the vehicle). It adds to the damageable object its ground type, the sensor and weapon
// controllers, the wreck and effect it leaves, its looping sounds and the network state of its
// sensor and turret. The derived class fetches the type, wires the links and runs the steps.
// Game thread only.
#pragma once

#include <cstdint>

#include "objects/damageable_object.h"
#include "objects/groundunit/ground_sensor_control.h"
#include "objects/groundunit/ground_unit_links.h"
#include "objects/groundunit/ground_weapon_control.h"
#include "support/interfaces/net.h"

struct GroundTypeRecord;

// The network state of a ground unit (40 bytes: ten little-endian int32).
struct GroundUnitNetState {
    uint32_t objectFlags;  // without NETOBJECT and REMOTEOBJECT
    int32_t damageState;
    uint32_t stateBits;  // bits 0 and 31 cleared
    uint32_t linkFlags;
    int32_t trackState;    // 0 .. 3
    NetObjectRef contact;  // while acquiring or tracking an active contact, else {0, -1}
    NetObjectRef killer;   // {0, -1} for none
    int32_t killValue;
};
inline constexpr int32_t kGroundNetStateSize = 40;

void encodeGroundNetState(const GroundUnitNetState& s, uint8_t out[kGroundNetStateSize]);
GroundUnitNetState decodeGroundNetState(const uint8_t in[kGroundNetStateSize]);

// Weapon message 2 (to a copy): a missile launch of the launcher with that MissileID (4 bytes).
inline constexpr int32_t kWeaponMessageLaunch = 2;
inline constexpr int32_t kWeaponLaunchSize = 4;

// The unit's sound entries: the engine, the movement and three for looped gun sounds.
inline constexpr int32_t kGroundSoundEntries = 5;

// Kinds 2, 3, 4, 8, 9, 10, 12 and 14 are the damageable object's; the derived class answers 0 and
// 1 first.
class GroundUnit : public DamageableObject {
public:
    // The wreck and the destruction effect, then the base's decision.
    int isRemovable() override;
    // The base's set-up, the state bit 0x100, no links yet.
    void onInit(const ObjectCreateParams* params) override;
    void playSounds() override;

    // Own operations.
    // Five sound entries: 0 the engine, 1 the movement sound (off when the type has it); the
    // audible distance from the type's largest sound range.
    virtual void initSounds();
    // A turret message: the selection both -1 aims (19) or targets (20) the turret; others do
    // nothing.
    virtual void selectWeapon(const WeaponSelection& selection);
    virtual void selectWeaponTarget(const WeaponSelection& selection);

    // --- ObjectInfo
    const char* getTypeFullName() override;
    void getTypeRecord(void** out) override;
    int32_t getProperty(int32_t id) override;

    // --- DamagePart: a round along the segment hits the components from the highest down, on
    // every copy alike (nothing is sent).
    void applyHit(const double point[3], const double from[3], float damage, ObjectHandle attacker,
                  int weapon) override;

    // --- AIOrderPart
    int32_t executeCommand(int32_t code, int32_t objectId, void* argument) override;

    // --- SensorTargetPart
    void getSensorPoint(double out[3]) override;
    float getVisibleDistance() override;
    float getInfraredSignature(const double observer[3]) override;
    float getRadarCrossSection(const double observer[3]) override;
    float getRadarSignalAt(const double point[3]) override;
    int32_t getTrackState() override;
    int32_t getTargetFlagsB() override;  // 1 when the unit has a radar
    ObjectHandle getTrackedObjectId() override;
    void offerDecoy(ObjectHandle tracked, int32_t decoyKind, ObjectHandle decoy) override;

    // --- NetworkObjectPart: the weapon messages and the 40-byte state.
    void handleNetworkMessage(int32_t type, const void* payload, int32_t size) override;
    int32_t getStateSizeB() override { return kGroundNetStateSize; }
    // Null: the active flag. Otherwise 1 after writing a state that differs from the buffer's, 0
    // when it is the same.
    int32_t writeStateB(void* buffer) override;
    void readStateB(const void* buffer) override;

    // The state as it would be sent.
    GroundUnitNetState netState();
    void applyNetState(const GroundUnitNetState& s);
    // One GroundComponent per present component of the type, in type order, each marked active.
    void createComponents();

    GroundTypeRecord* type = nullptr;
    GroundSensorControl sensor;
    GroundWeaponControl weapons;
    GroundUnitLinks* links = nullptr;
    // The unit's component index of each type component (-1: not made).
    int32_t componentOfType[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

protected:
    bool hasRadar() const;
};
