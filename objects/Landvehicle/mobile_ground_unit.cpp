/*
 * Ties the base ground unit to a movement control, so that one creation record yields a unit that
 * can drive. onInit sets up linksRecord first and, once the ground type is found, the model, the
 * components, the AI, the sensors, the weapons and the movement. An update runs sensors, AI,
 * weapons and components before the drive step, so the movement acts on orders given in the same
 * step. The stationary and has-fired bits in linksRecord.flags then decide the sound request, the
 * visible distance and the update interval.
 */
#include "objects/Landvehicle/mobile_ground_unit.h"

#include "objects/groundunit/ground_module.h"
#include "objects/module_state.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"

namespace {

// Stands in for a null settings pointer, so update can dereference settings_ unchecked; both of
// its values are 0.
const GroundMobileSettings kNoSettings{};

}  // namespace

MobileGroundUnit::MobileGroundUnit(const ObjectCreateParams* params, ObjectType* typeObject,
                                   const GroundMobileSettings* settings)
    : typeObject_(typeObject), settings_(settings != nullptr ? settings : &kNoSettings) {
    // The virtual call lands in this class's own onInit, since the class is final; typeObject_ and
    // settings_ are already set by then.
    onInit(params);
}

int MobileGroundUnit::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    if (kind == kInterfaceObject) {
        *out = this;
        return 1;
    }
    if (kind == kInterfaceObjectType) {
        *out = typeObject_;
        return typeObject_ != nullptr ? 1 : 0;
    }
    return GroundUnit::getInterface(kind, out);
}

void MobileGroundUnit::onInit(const ObjectCreateParams* params) {
    // The base, then the links: a vehicle starts out not stationary and moves through its control.
    GroundUnit::onInit(params);
    linksRecord = GroundUnitLinks{&sensor, &weapons, 0, static_cast<MovementControl*>(&movement)};
    links = &linksRecord;
    state.typeData = &linksRecord;
    if (params == nullptr) return;
    // The cast holds only when params is the head of a full GroundUnitCreateParams; a bare
    // ObjectCreateParams would be read past its end.
    const auto* record = reinterpret_cast<const GroundUnitCreateParams*>(params);
    GroundTypeList* list = groundModule().typeList;
    type = list != nullptr ? list->getType(record->groundType, nullptr) : nullptr;
    if (type == nullptr) return;
    ObjectModuleState& s = objectModuleState();
    if (s.gfx != nullptr && type->modelId != -1) state.model = s.gfx->gfxCreateModelInstance(type->modelId);
    if (state.model != nullptr) {
        state.model->modelSetDrawAllNodes(1);
        // Vehicles need a shadow option of 2 or more; at 1 they cast none.
        state.model->modelSetCastShadow(groundModule().shadow > 1 ? 1 : 0);
    }
    // On the ground, tilted to it for the heading.
    if (s.ter != nullptr) body.position.z = s.ter->terGetSurfaceHeight(body.position.x, body.position.y);
    if (s.wld != nullptr) {
        // Starts from the present orientation, so a call that writes nothing leaves the unit
        // upright on its heading.
        Matrix3 m = body.orientation;
        s.wld->wldGetGroundOrientation(&body.position.x, record->head.heading, &m.right.x);
        body.setOrientationMatrix(m);
        body.setBodyVelocity(Vec3{0.0f, record->head.speed, 0.0f});
    }
    createComponents();
    setController(&ai, record->formation);
    sensor.init(&state, &type->detect);
    weapons.init(&state, &type->weapon, type->yawNode, type->pitchNode);
    movement.init(&type->movement, &state);
    initSounds();
    finishInit();
}

void MobileGroundUnit::update(float dt) {
    // Written as a negated comparison so that a NaN step is turned away too.
    if (state.model == nullptr || !(dt > 0.0f)) return;
    state.stepTime = dt;
    sensor.step();
    updateController();
    weapons.step();
    stepComponents();
    WldInterface* wld = objectModuleState().wld;
    if (isRemoteCopy()) {
        if (wld != nullptr) wld->wldUpdateObjectCell(this, &body.position.x, &worldCell);
    } else if (movement.step(dt, *settings_) != 0 && wld != nullptr) {
        wld->wldUpdateObjectCell(this, &body.position.x, &worldCell);
    }
    updateComponentDamage();
}

void MobileGroundUnit::playSounds() {
    if ((linksRecord.flags & kLinkStationary) == 0) state.sounds[1].request = 4;
    GroundUnit::playSounds();
}

float MobileGroundUnit::getVisibleDistance() {
    const float distance = GroundUnit::getVisibleDistance();
    // Tested first because having fired outranks standing: a 3000 m unit is seen at 12000 m even
    // when stationary.
    if ((linksRecord.flags & kLinkHasFired) != 0) return 4.0f * distance;
    return (linksRecord.flags & kLinkStationary) != 0 ? distance : 2.0f * distance;
}

float MobileGroundUnit::getUpdateInterval() {
    return (linksRecord.flags & kLinkStationary) != 0 ? 10.0f : 5.0f;
}
