// Aircraft: the object class of the aircraft type, the player's and every AI aircraft. A vehicle
// object of the framework with the aircraft's type record, its cockpit and pilot members, its
// FlightState, force sums and sensor state; its step is the aircraft's flight dynamics (the rigid
// body at flight-model levels 1 and 2, the simple model at level 0), its components compute their
// aerodynamics (AircraftComponent), and it answers the aircraft's values to other modules through
// its parts.
//
// Its AI pilot (pilot/aircraft_ai.h) flies it when no human does; its cockpit (cockpit/aircraft_cockpit.h)
// gives the inside view its eye and draws the instruments.
#pragma once

#include <cstdint>

#include "objects/Planemodel/aircraft/flight_control_assist.h"
#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/aircraft/sensor_state.h"
#include "objects/Planemodel/cockpit/aircraft_cockpit.h"
#include "objects/Planemodel/pilot/aircraft_ai.h"
#include "objects/creator_link.h"
#include "objects/vehicle_object.h"
#include "support/interfaces/pts.h"

class WldInterface;
struct AircraftTypeRecord;
struct AircraftRecord;

// The creator link of an aircraft whose creation record names its crew but no creator: the pilot's
// reaction time as the think interval and its skill level, copied when the aircraft is made (the
// crew object belongs to mission control).
class CrewCreatorLink final : public CreatorLink {
public:
    void set(float thinkInterval, int32_t level) {
        interval_ = thinkInterval;
        level_ = level;
    }
    float getThinkInterval() override { return interval_; }
    int32_t getLevel() override { return level_; }

private:
    float interval_ = 4.0f;
    int32_t level_ = 1;
};

class Aircraft final : public VehicleObject {
public:
    Aircraft() = default;
    ~Aircraft() override;

    // --- GameObject
    int getInterface(int32_t kind, void** out) override;
    void update(float dt) override;
    void renderSecond() override;
    int isRemovable() override;
    void onInit(const ObjectCreateParams* params) override;

    // --- DamageableObject
    void stepComponents() override;
    void updateComponentDamage() override;
    void integrateMotion() override;
    // The framework's heading and speed, then the aircraft's air data and black-out.
    void updateHeadingAndSpeed() override;
    void updateModel() override;
    void playSounds() override;
    void explode() override;
    void reportDeath() override;
    // Hits and blasts (gear/ground_contact.cpp): the framework's damage, through the hit filter of
    // the player's aircraft (EnemySkill 0: a 25 % chance, 1: 50 % or else 25 %, in a network game
    // every hit); a blast also pushes the player's aircraft. The attacker is recorded and offered to
    // the AI pilot either way.
    void applyHitDamage(const Vec3& point, const Vec3& from, float damage, ObjectHandle attacker,
                        int32_t weapon) override;
    void applyBlastDamage(const Vec3& position, float energy, float maxDistanceSquared, ObjectHandle attacker,
                          int32_t weapon) override;
    // Whether a hit on this aircraft does damage (the hit filter).
    bool hitCounts();
    // Another object ran into the aircraft (offset: the aircraft's position less the other's): nothing
    // for the deck it stands on; otherwise the components meet the other's collision part.
    void setKiller(const Vec3& offset, ObjectHandle other) override;
    // The aircraft hit the ground or the water whole and is lost (gear/ground_contact.cpp): mission
    // control hears of the crash (event kind 9, where it came down), once, from the aircraft's own
    // game (not from a network copy), and not for an aircraft already blown up or about to be. (A
    // wreck destroyed in the air does not crash: the callers leave it out.)
    void reportCrash();

    // --- VehicleObject
    int isPlayerControlled() override;
    void playerViewOn() override;
    void playerViewOff() override;
    // The player's control events: handleControlEvent.
    void onControlEvent(int32_t index) override;

    // --- ObjectInfo (kind 3)
    const char* getTypeFullName() override;
    void getTypeRecord(void** out) override;
    float getFloatValue(int32_t id) override;
    int32_t getProperty(int32_t id) override;

    // --- CollisionPart (kind 8)
    int checksCollisions() override;
    float getBoundingRadius() override { return groundClearance_; }
    int acceptsCollision(ObjectHandle other) override;

    // --- SensorTargetPart (kind 12; sensors/aircraft_sensor_target.cpp)
    void getHeatSourcePosition(const double observer[3], double out[3]) override;
    float getVisibleDistance() override;
    float getCloseVisibleDistance() override;
    float getInfraredSignature(const double observer[3]) override;
    float getRadarCrossSection(const double observer[3]) override;
    float getRadarSignalAt(const double point[3]) override;
    int32_t getTrackState() override;
    ObjectHandle getTrackedObjectId() override;
    void notifyRadarIllumination(ObjectHandle emitter, int32_t level) override;
    // The jammer's answers (armament/countermeasures.cpp): the switch, then the strengths of the
    // noise and deceptive jammers running in this step.
    int32_t isJammerOn() override;
    float getNoiseJamming(const double point[3]) override;
    float getDeceptiveJamming(const double point[3]) override;

    // --- AIOrderPart (kind 10)
    // The armament's orders (5 to 14, armament/weapon_selection.cpp); the aircraft's other own
    // requests come with its switches; the pilot answers the others.
    int32_t executeCommand(int32_t command, int32_t a, void* value) override;
    int32_t offerThreat(ObjectHandle other) override;
    ObjectHandle getPlayerTargetID() override { return kNoObject; }

    // --- NetworkObjectPart (kind 14): as a network object its motion goes to the other players ten
    // times a second (the network layer's motion packets); the states and the owner's messages are
    // aircraft/aircraft_replication.cpp.
    float getUpdateInterval() override { return 0.1f; }
    // The owner's messages 0 to 2 (applyOwnerMessage), the gunner stations' 19 and 20
    // (crew/gunner_messages.cpp), then the framework's.
    void handleNetworkMessage(int32_t type, const void* payload, int32_t size) override;
    // Small state: the four control values packed to 16 bits (1 when any differs from the buffer).
    int32_t getStateSizeA() override;
    int32_t writeStateA(void* buffer) override;
    void readStateA(const void* buffer) override;
    // Full state, 44 bytes: written when a word differs from the buffer or sendInterval has passed
    // since the last time it was (mission time); a null buffer answers the active flag.
    int32_t getStateSizeB() override;
    int32_t writeStateB(void* buffer) override;
    void readStateB(const void* buffer) override;
    // Seconds between the full state's sends: 0.5 while the gun trigger is held, else 2.5 falling to
    // 0.5 from 30 to 400 m/s true airspeed, shortened by the pitch and roll sticks' deflection, at
    // least 0.5, doubled unless under player control.
    float sendInterval() const;
    // Messages 0 and 1 (the owner's gun trigger pulled and let go) and 2 (a store released from the
    // station in the payload's low 16 bits) on a network copy; 1 when the type is one of them.
    int applyOwnerMessage(int32_t type, const void* payload, int32_t size);

    // --- PlayerControlPart (kind 7)
    void setPlayerControl(int on) override;

    // --- ViewPart (kind 11): the camera shake, then the cockpit's drawing.
    void drawCockpit(int32_t value, int32_t flag) override;

    // --- 36: a discrete control event by index of the control list (the player's, and the AI
    // orders that work the same switches): the momentary controls, flaps, airbrake, gear, hook,
    // lights, brakes, AI control, autopilot, the stores and the target keys; 24 to 33 go to the
    // avionics while a module is loaded. Indices without an entry do nothing.
    void handleControlEvent(int32_t index);
    // The carrier the aircraft starts on hears of its catapult: the launch request (mode 0 ready the
    // catapult, 1 launch after the hold, 2 launch at once) for the aircraft's catapult; the carrier's
    // answer, 0 without a carrier that takes orders.
    int32_t notifyCarrier(int32_t mode);
    // Order 72, the start on a carrier's catapult: the aircraft moves to the position's x and y, its
    // pilot hears the same request (its answer is the result), the aircraft is on the carrier and,
    // with a catapult, waits for the launch while the carrier readies it. Nothing without a position.
    int32_t takeCatapult(const double* position);

    // --- 39 onwards
    // Fuel below 100 percent, taken from the tanks from the current tank number down.
    void setFuelPercent(int32_t percent);
    void setAmmoPercent(int32_t percent);
    void linkGunners();

    // The stores and guns (armament/weapon_selection.cpp).
    void resetStoreStates();
    void markSelectedWeapon();
    int selectNextWeapon(uint32_t groupMask, int32_t step);
    void stepHudMode(int32_t step);
    int setHudMode(int32_t mode);
    void startRelease();
    void stopRelease();
    void updateReleaseSequence();
    void stepRippleQuantity(int32_t step);
    void stepRippleInterval(int32_t step);
    void markGunPodStations();
    void showGunLoadout();
    void refreshGunSelection();
    void stepGunGroups(int32_t step);
    void updateSelectedWeapon();

    // The aircraft's own steps (also run by update).
    void updateFlightState();
    // The position kept inside the world's area (wldClampToArea); an aircraft of this game that flew
    // out across the border turns back there (its course mirrored), so it does not fly on pressed
    // against the border. A remote copy only has its position clamped: its owner turns it.
    void clampToWorldArea(WldInterface* wld);
    void stepSimpleModel();
    void stepAutopilot();

    const AircraftTypeRecord* type() const { return type_; }
    FlightState& flight() { return flight_; }
    FlightControlAssist& control() { return control_; }
    AircraftAIClass& pilot() { return pilot_; }
    AircraftSensorState& sensor() { return sensor_; }
    float lowFuelLevel() const { return lowFuelLevel_; }
    EffectHandle smokeEffect() const { return smokeEffect_; }
    int16_t previousWheelContacts() const { return previousWheelContacts_; }
    // The aircraft of the player (player control on), for the step's rules.
    bool isPlayers() const;
    bool isRemote() const { return isRemoteCopy(); }

private:
    void createComponents();
    // The stores on the stations whose weapon is a missile with a guidance kind in the range.
    int32_t missilesOfGuidance(int32_t lowest, int32_t highest) const;
    // The catapult that the pilot reserved on the deck the aircraft stands on becomes the aircraft's:
    // it waits on it, brakes on, while the carrier readies it (mode 0).
    void takePilotsCatapult();
    // The aircraft on its catapult: held on the shuttle (its place, the catapult's heading, the
    // type's standing pitch) and moving with the carrier, then with the shuttle's stroke; once the
    // carrier reports the launch done, or the aircraft is no longer on the catapult, it is off the
    // carrier and its pilot flies on (the after-take-off step).
    void placeOnCarrier();
    void leaveCatapult();
    void updateBlackout(float dt);
    void updateCameraShake();
    // In the inside view the module light lights the cockpit: the seat's own light in the dark
    // (below its NightLightOn level), else the sun's colour by the view's angle to the sun, at most the
    // seat's DiffuseLightFactor (that factor in every colour without a sun).
    void lightCockpit();
    void updateDamageSmoke();
    void readControls();
    // The AI pilot or the autopilot holds the stick and the type gives damper gains: the step's
    // assist works on the held stick for the step only.
    bool assistsHeldStick() const;

    AircraftTypeRecord* type_ = nullptr;
    AircraftCockpit cockpit_;
    AircraftAIClass pilot_;
    CrewCreatorLink crewLink_;
    int32_t catapultIndex_ = -1;
    // The launch on the shuttle: where on the carrier (ship axes, m) the shuttle began its stroke,
    // the stroke run so far (m) and the catapult's push (m/s2).
    Vec3 launchStart_{};
    double launchStroke_ = 0.0;
    float launchPush_ = 0.0f;
    float fullStateSent_ = -1.0e9f;  // mission time of the last full state written
    GameObject* carrier_ = nullptr;
    FlightState flight_{};
    FlightControlAssist control_;
    AircraftSensorState sensor_;
    EffectHandle smokeEffect_ = -1;
    int16_t creationValues_[2] = {0, 0};
    int16_t previousWheelContacts_ = 0;
    float lowFuelLevel_ = 0.0f;
    float groundClearance_ = 0.0f;  // the collision part's radius: at least the type's ground height
    float previousHeading_ = 0.0f;  // for the turn rate
    bool crashReported_ = false;
};

// What the aircraft's systems add while their component steps, at the step's flight-model level;
// point in body axes (m), relative to the centre of gravity.
// Below level 2 half the mass into the step's mass; from level 2 the mass and its moment along y.
void addMass(ObjectState* owner, const Vec3& point, float mass);
// addMass; from level 2 also the inertia sums and the roll moment of the off-centre weight.
void addPointMass(ObjectState* owner, const Vec3& point, float mass);
// A drag of area x dynamic pressure along the wind of the component stepped last; at the point
// from level 2.
void addDragArea(ObjectState* owner, const Vec3& point, float area);
// The module's effect start record at a body point (m, from the centre of gravity) turned into the
// world, with the aircraft's world velocity and a scale of 1.
EffectStartRecord effectStartAt(const ObjectState* owner, const Vec3& point);
// A control value of the small state: v x 32767 rounded away from 0, limited to the int16 range (0
// for a value that is not a number); and back.
int16_t packControlValue(float v);
float unpackControlValue(int16_t packed);
