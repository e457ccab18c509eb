// VehicleObject: the damageable object a player can fly or drive. It adds motion integration to the
// step, the cockpit (setPilot), the AI controller link, the player-control switch with the control
// values the player's controls fill every step, and three more parts: VehiclePart (kind 6: forces
// and motion values of the rigid body), PlayerControlPart (7) and ViewPart (11: the cockpit's view).
// Module-wide values (view manager, death view, control table) come from vehicle_module.h.
#pragma once

#include <cstdint>

#include "objects/damageable_object.h"

class CockpitView;
struct CockpitSeatData;
template <typename T>
class RecordArray;

class VehicleObject : public DamageableObject, public VehiclePart, public PlayerControlPart, public ViewPart {
public:
    VehicleObject() = default;
    ~VehicleObject() override;

    int getInterface(int32_t kind, void** out) override;
    void update(float dt) override;
    void render(float frameTime) override;
    void renderSecond() override;
    int isRemovable() override;
    void onInit(const ObjectCreateParams* params) override;
    void onRelease() override;
    void updateController() override;

    // --- 33 onwards
    // Keeps the cockpit and attaches it to this object's state.
    virtual void setPilot(CockpitView* cockpit, RecordArray<CockpitSeatData*>* seats);
    virtual void setControllerLink(AIController* controller, GameObject* group);
    // 1 while state bit 0x1 is set and 0x2 clear.
    virtual int isPlayerControlled();
    // The object type's hooks: a control event by its index in the control table, and the player
    // looking from or at this vehicle (on) or at something else (off).
    virtual void onControlEvent(int32_t) {}
    virtual void playerViewOn() {}
    virtual void playerViewOff() {}

    // --- VehiclePart (kind 6)
    void setPresetForce(const Vec3* force) override { body.presetForce = *force; }
    void addForce(const Vec3* force) override { body.addForce(*force); }
    void addForceAtPoint(const Vec3* force, const Vec3* point) override {
        body.addForceAtPoint(*force, *point);
    }
    void addMoment(const Vec3* moment) override { body.addMoment(*moment); }
    void getWorldAcceleration(Vec3* out) override { *out = body.worldAcceleration; }
    void getBodyVelocity(Vec3* out) override { *out = body.bodyVelocity; }
    void getBodyAcceleration(Vec3* out) override { *out = body.bodyAcceleration; }
    void getAngularVelocity(Vec3* out) override { *out = body.angularVelocity; }
    void getAngularAcceleration(Vec3* out) override { *out = body.angularAcceleration; }
    void setBodyVelocity(const Vec3* velocity) override { body.setBodyVelocity(*velocity); }
    void setAngularVelocity(const Vec3* rate) override { body.angularVelocity = *rate; }

    // --- PlayerControlPart (kind 7)
    void setPlayerControl(int on) override;
    void onControl(int32_t controlId, int32_t value) override;
    // 0.0 outside 0 .. count - 1.
    float getControlValue(int32_t index) override;
    void setControlValue(int32_t index, float value) override;

    // --- ViewPart (kind 11), through the cockpit; without one: the body's orientation, the object's
    // position, nothing drawn and no limits.
    void getViewOrientation(float out[9]) override;
    void getEyePosition(double out[3]) override;
    void drawCockpit(int32_t value, int32_t flag) override;
    int getViewLimits(const float angles[3], float* a, float* b, float* c, float* d) override;

    int32_t controlValueCount() const { return controlCount_; }
    CockpitView* cockpit() const { return cockpit_; }

    int32_t seatIndex = 0;

protected:
    bool viewedByPlayer();

    CockpitView* cockpit_ = nullptr;
    AIController* controllerLink_ = nullptr;
    float* controlValues_ = nullptr;
    int32_t controlCount_ = 0;
};
