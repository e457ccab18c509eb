/*
 * Sets up and steps a ground unit that stays where it is placed. The constructor runs onInit,
 * which links sensors and weapons to the unit, looks up its type, makes the model and stands it on
 * the terrain before components, AI and sounds are set up. Update then steps these parts in a
 * fixed order. They work on the unit's shared state, so the links and the type must be in place
 * first.
 */
#include "objects/Landfixture/static_ground_unit.h"

#include "objects/groundunit/ground_module.h"
#include "objects/module_state.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"

StaticGroundUnit::StaticGroundUnit(const ObjectCreateParams* params, ObjectType* typeObject)
    : typeObject_(typeObject) {
    // The members are already initialised here, so nothing resets what onInit stores in them.
    onInit(params);
}

int StaticGroundUnit::getInterface(int32_t kind, void** out) {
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

void StaticGroundUnit::onInit(const ObjectCreateParams* params) {
    // 1, 2. The base, then the links: a static unit stands still for good.
    GroundUnit::onInit(params);
    linksRecord = GroundUnitLinks{&sensor, &weapons, kLinkStationary, nullptr};
    // Both pointers lead to the member itself, so a flag set through either is seen by
    // getVisibleDistance.
    links = &linksRecord;
    state.typeData = &linksRecord;
    // 3. The type.
    if (params == nullptr) return;
    const auto* record = reinterpret_cast<const GroundUnitCreateParams*>(params);
    GroundTypeList* list = groundModule().typeList;
    type = list != nullptr ? list->getType(record->groundType, nullptr) : nullptr;
    // Leaves the links set but no model, which is what update tests.
    if (type == nullptr) return;
    ObjectModuleState& s = objectModuleState();
    // 4. The model.
    if (s.gfx != nullptr && type->modelId != -1) state.model = s.gfx->gfxCreateModelInstance(type->modelId);
    if (state.model != nullptr) {
        state.model->modelSetDrawAllNodes(1);
        state.model->modelSetCastShadow(groundModule().shadow > 1 ? 1 : 0);
    }
    // 5. On the ground, tilted to it for the heading.
    if (s.ter != nullptr) body.position.z = s.ter->terGetSurfaceHeight(body.position.x, body.position.y);
    if (s.wld != nullptr) {
        Matrix3 m = body.orientation;  // kept upright on its heading where the world answers nothing
        s.wld->wldGetGroundOrientation(&body.position.x, record->head.heading, &m.right.x);
        body.setOrientationMatrix(m);
    }
    // 6 - 9. Components, the AI, the controllers, the sounds.
    createComponents();
    setController(&ai, nullptr);
    sensor.init(&state, &type->detect);
    weapons.init(&state, &type->weapon, type->yawNode, type->pitchNode);
    initSounds();
    finishInit();
}

void StaticGroundUnit::update(float dt) {
    if (state.model == nullptr || !(dt > 0.0f)) return;
    // Stored before the parts are stepped, so that those reading the shared state find the length
    // of this step.
    state.stepTime = dt;
    sensor.step();
    updateController();
    weapons.step();
    stepComponents();
    updateComponentDamage();
}

float StaticGroundUnit::getVisibleDistance() {
    const float distance = GroundUnit::getVisibleDistance();
    return (linksRecord.flags & kLinkHasFired) != 0 ? 4.0f * distance : distance;
}
