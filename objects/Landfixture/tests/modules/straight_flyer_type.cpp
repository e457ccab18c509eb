// Straightflyer: a test object type of aircraft that fly straight lines at constant velocities
// (testing/straight_flyer.h), their height above the ground taken from the terrain at every step.
// Creation record: StraightFlyerParams (the common head, the world velocity, the radar
// cross-section). Used by the tests that run ground units through the object manager.
#include "objects/Landfixture/tests/modules/straight_flyer_params.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/module_entry.h"
#include "testing/straight_flyer.h"

namespace {

TerInterface* g_ter = nullptr;

class ModuleFlyer final : public testkit::StraightFlyer {
public:
    void update(float dt) override {
        if (!(dt > 0.0f)) return;
        StraightFlyer::update(dt);
        if (g_ter != nullptr) groundLevel = g_ter->terGetSurfaceHeight(position.x, position.y);
    }
};

class FlyerType final : public ObjectType {
public:
    int attach() override { return 1; }
    void detach() override {}
    int load() override {
        imGet(moduleGlobals().im, "TER", &g_ter);
        return 1;
    }
    int unload() override {
        if (g_ter != nullptr) imRelease(moduleGlobals().im, "TER", &g_ter);
        return 1;
    }
    void* getTypeList(void* value) override { return value; }
    GameObject* createObject(const void* params) override {
        if (params == nullptr) return nullptr;
        const auto* p = static_cast<const StraightFlyerParams*>(params);
        auto* f = new ModuleFlyer();
        if (f == nullptr) return nullptr;
        f->position = p->head.position;
        f->velocity = Vec3{p->velocity[0], p->velocity[1], p->velocity[2]};
        f->radarCrossSection = p->radarCrossSection;
        f->setObjectFlags(p->head.flags);
        f->update(1e-6f);
        return f;
    }
    int deleteObject(GameObject** object) override {
        if (object == nullptr || *object == nullptr) return 0;
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void preRender() override {}
    void postRender() override {}
    void postRenderSecond() override {}
};

FlyerType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue("FLYR", im);
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    return modExitGlue("FLYR");
}
