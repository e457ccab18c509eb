/*
 * Runs a vehicle's step and ties the player, the AI controller, the cockpit and the view manager
 * to it. update() goes through controller, components, motion and damage in that order, and
 * updateController() either lets the AI think or steps the player and refreshes the control
 * values. One static module state serves all vehicles, and onInit() sizes the control array from
 * its counts, so they must be set first. The player-control bit decides the view notices, the
 * hand-over on removal and whether the head moves. Without a cockpit the view calls fall back to
 * the body or do nothing.
 */
#include "objects/vehicle_object.h"

#include <cstring>

#include "objects/ai_controller.h"
#include "objects/module_state.h"
#include "objects/vehicle_module.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/vmg.h"
#include "support/module_globals.h"

VehicleModuleState& vehicleModuleState() {
    static VehicleModuleState state;
    return state;
}

// onRelease() clears the pointer after freeing, so a released vehicle frees nothing here a second
// time.
VehicleObject::~VehicleObject() {
    if (controlValues_ != nullptr) modFree(controlValues_);
}

// Each part is a separate base at its own address inside the object, so the cast must come before
// the pointer turns into void*; the caller has to read it back as that same part type.
int VehicleObject::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    case kInterfaceVehicle: *out = static_cast<VehiclePart*>(this); return 1;
    case kInterfacePlayerControl: *out = static_cast<PlayerControlPart*>(this); return 1;
    case kInterfaceView: *out = static_cast<ViewPart*>(this); return 1;
    default: return DamageableObject::getInterface(kind, out);
    }
}

void VehicleObject::update(float dt) {
    // Written as a negated comparison so that a NaN step is refused along with zero and negative
    // ones.
    if (!(dt > 0.0f) || state.model == nullptr) return;
    state.stepTime = dt;
    updateController();
    stepComponents();
    integrateMotion();
    updateComponentDamage();
    if ((state.stateBits & kStatePlayerControl) != 0 && cockpit_ != nullptr) cockpit_->updateHead();
}

void VehicleObject::render(float frameTime) {
    VmgInterface* vmg = vehicleModuleState().vmg;
    // The answer is kept in insideView, and viewedByPlayer() reads it later, so between two
    // renders it reports the state of the last one.
    insideView =
        (state.stateBits & kStatePlayerControl) != 0 && vmg != nullptr && vmg->vmgIsInsideView() != 0;
    DamageableObject::render(frameTime);
}

bool VehicleObject::viewedByPlayer() {
    VmgInterface* vmg = vehicleModuleState().vmg;
    return insideView != 0 || (vmg != nullptr && vmg->vmgGetViewObject() == objectId_);
}

void VehicleObject::renderSecond() {
    if ((state.stateBits & kStatePlayerControl) != 0) {
        // The hooks run on each call and not just when the view changes, so an override has to
        // bear repeated calls.
        if (viewedByPlayer())
            playerViewOn();
        else
            playerViewOff();
    }
    DamageableObject::renderSecond();
}

// More than a query: while its conditions hold, a call also clears the player object and switches
// the view.
int VehicleObject::isRemovable() {
    const int removable = DamageableObject::isRemovable();
    // The player's vehicle that goes while the player looks from or at it hands the view over to
    // the death view; one removed while another object is viewed leaves view and player alone.
    if (removable != 0 && (state.stateBits & kStatePlayerControl) != 0 && viewedByPlayer()) {
        if (ObjInterface* obj = objectModuleState().obj) obj->objSetPlayerObject(kNoObject);
        const VehicleModuleState& module = vehicleModuleState();
        if (module.vmg != nullptr) module.vmg->vmgSetView(module.deathView, 0);
    }
    return active_ == 0 ? 1 : 0;
}

void VehicleObject::onInit(const ObjectCreateParams* params) {
    DamageableObject::onInit(params);
    // A second onInit() on the same object would otherwise leak the first array.
    if (controlValues_ != nullptr) modFree(controlValues_);
    controlValues_ = nullptr;
    controlCount_ = 0;
    const VehicleModuleState& module = vehicleModuleState();
    // updateControls gets no array length and writes stateControlCount values, so the larger count
    // is taken: 12 state controls with a value count of 0 still give 12 floats.
    const int32_t count = module.controlValueCount > module.stateControlCount ? module.controlValueCount
                                                                              : module.stateControlCount;
    if (count <= 0) return;
    controlValues_ = static_cast<float*>(modAlloc(static_cast<size_t>(count) * sizeof(float)));
    if (controlValues_ == nullptr) return;
    std::memset(controlValues_, 0, static_cast<size_t>(count) * sizeof(float));
    // Set last, so a count above 0 implies an allocated, zeroed array; after a failed allocation
    // getControlValue() returns 0.0.
    controlCount_ = count;
}

void VehicleObject::onRelease() {
    if (controlValues_ != nullptr) modFree(controlValues_);
    controlValues_ = nullptr;
    controlCount_ = 0;
    if (cockpit_ != nullptr) {
        cockpit_->releaseModel();
        cockpit_ = nullptr;
    }
    if ((state.stateBits & kStatePlayerControl) != 0) playerViewOff();
    DamageableObject::onRelease();
}

void VehicleObject::updateController() {
    if (isRemoteCopy()) return;
    // A vehicle without a controller has nothing to think with.
    if (controllerLink_ == nullptr) return;
    // State bits 0x1 alone mean the player steers; 0x3 adds the type hold, and the AI thinks
    // although the player bit is set.
    if (isPlayerControlled() == 0) {
        controllerLink_->think();
        return;
    }
    controllerLink_->playerStep();
    const VehicleModuleState& module = vehicleModuleState();
    if (module.updateControls != nullptr && controlValues_ != nullptr)
        module.updateControls(module.controlTable, controlValues_);
}

void VehicleObject::setPilot(CockpitView* cockpit, RecordArray<CockpitSeatData*>* seats) {
    cockpit_ = cockpit;
    if (cockpit_ != nullptr) cockpit_->attach(seats, &state);
}

// updateController() thinks through controllerLink_, so calling setController() alone would not
// change who steers.
void VehicleObject::setControllerLink(AIController* controller, GameObject* group) {
    controllerLink_ = controller;
    setController(controller, group);
}

int VehicleObject::isPlayerControlled() {
    return (state.stateBits & kStatePlayerControl) != 0 && (state.stateBits & kStateTypeHold) == 0 ? 1 : 0;
}

void VehicleObject::setPlayerControl(int on) {
    const ObjectStatusBits& status = objectModuleState().status;
    if (on != 0) {
        // Switching on twice does nothing the second time, so the seat is not selected again;
        // switching off has no such check.
        if ((state.stateBits & kStatePlayerControl) != 0) return;
        objectFlags_ |= status.playerObject;
        state.stateBits |= kStatePlayerControl;
        objectFlags_ &= ~status.remoteObject;
        if (cockpit_ != nullptr) cockpit_->selectSeat(seatIndex);
        return;
    }
    // Called while the player bit is still set, so the hook still sees the vehicle as the
    // player's.
    playerViewOff();
    objectFlags_ &= ~status.playerObject;
    state.stateBits &= ~static_cast<uint32_t>(kStatePlayerControl);
}

void VehicleObject::onControl(int32_t controlId, int32_t) {
    const VehicleModuleState& module = vehicleModuleState();
    if (module.findControl == nullptr) return;
    const int32_t index = module.findControl(module.controlTable, controlId);
    if (index != -1) onControlEvent(index);
}

float VehicleObject::getControlValue(int32_t index) {
    if (controlValues_ == nullptr || index < 0 || index >= controlCount_) return 0.0f;
    return controlValues_[index];
}

// Slots below the state control count are overwritten at the next player step; values kept by
// control events belong above them.
void VehicleObject::setControlValue(int32_t index, float value) {
    if (controlValues_ == nullptr || index < 0 || index >= controlCount_) return;
    controlValues_[index] = value;
}

// The eye frame is relative to the vehicle: the view turns it with the vehicle's own orientation.
// Without a cockpit the eye looks along the body.
void VehicleObject::getViewOrientation(float out[9]) {
    if (out == nullptr) return;
    if (cockpit_ != nullptr) {
        cockpit_->getOrientation(out);
        return;
    }
    static constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(out, kIdentity, sizeof kIdentity);
}

void VehicleObject::getEyePosition(double out[3]) {
    if (out == nullptr) return;
    if (cockpit_ != nullptr) {
        cockpit_->getEyePosition(out);
        return;
    }
    out[0] = body.position.x;
    out[1] = body.position.y;
    out[2] = body.position.z;
}

void VehicleObject::drawCockpit(int32_t value, int32_t flag) {
    if (flag != 0 && cockpit_ != nullptr) cockpit_->draw(value);
}

// Without a cockpit the result is 0 and the four outputs stay untouched.
int VehicleObject::getViewLimits(const float angles[3], float* a, float* b, float* c, float* d) {
    return cockpit_ != nullptr ? cockpit_->getViewLimits(angles, a, b, c, d) : 0;
}
