// A blast handed by the world manager to real damageable objects of the object framework: the one
// within reach is damaged through its damage part, the one beyond the radius is untouched.
#include <cstring>
#include <memory>

#include "objects/component_data.h"
#include "objects/damage_model.h"
#include "objects/damageable_object.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "support/interfaces/object_create_params.h"
#include "testing/scripted_rnd.h"
#include "world_fixture.h"

namespace wldtest {
namespace {

class Target final : public DamageableObject {
public:
    Target(ObjectHandle id, const char* label, double x, double y, ComponentData* hull) {
        setObjectID(id);
        ObjectCreateParams params{};
        std::strncpy(params.name, label, sizeof params.name - 1);
        params.position = DVec3{x, y, 0.0};
        onInit(&params);
        addComponent(new ObjectComponent(hull, &state));
        finishInit();  // enters the world grid
    }
};

TEST(WorldDamage, ABlastDamagesTheDamageableObjectInReachOnly) {
    WorldHost host;
    host.wld->wldCreateGrid(64, 64, 4);
    // The blast's draws for the object in reach: no armour-piercing chance, no armour, half the
    // most damage.
    testkit::ScriptedRnd rnd{0.99f, 0.0f, 0.5f};
    RndInterface* previousRnd = moduleGlobals().rnd;
    moduleGlobals().rnd = &rnd;
    ObjectModuleState& s = objectModuleState();
    s = ObjectModuleState{};
    s.wld = host.wld;
    s.msn = &host.msn;
    s.pts = &host.pts;
    s.snd = &host.snd;
    s.settings.volumeStructurePoint = 1.0f;

    ComponentData hull;
    hull.ownIndex = 0;
    hull.box = Box3{{2, 2, 2}, {-2, -2, -2}};
    hull.radius = 2.0f;
    hull.strength = 1000.0f;
    hull.mass = 10.0f;
    {
        Target inReach(0x05000010, "Near", 2030, 2000, &hull);  // 30 m from the blast
        Target beyond(0x05000011, "Far", 2080, 2000, &hull);    // 80 m: beyond the 50 m radius and its own
        ASSERT_NE(inReach.worldCell, -1);
        ASSERT_NE(beyond.worldCell, -1);
        ASSERT_EQ(inReach.worldCell & 0xFFFF, beyond.worldCell & 0xFFFF) << "both in one cell";

        HitEvent e = WorldHost::blast(2000, 2000, 0, 50.0f);
        e.energy = 2.0e5f;
        host.wld->wldAddHitEvent(&e);
        host.wld->wldUpdate(0.1f);

        EXPECT_LT(inReach.component(0)->strength, 1000.0f);
        EXPECT_EQ(inReach.getDamageState(), kDamageLight);
        EXPECT_EQ(inReach.attacker, 0x05000001) << "value B names the attacker";
        EXPECT_EQ(inReach.attackerWeapon, 7) << "value A is the weapon";
        EXPECT_FLOAT_EQ(beyond.component(0)->strength, 1000.0f);
        EXPECT_EQ(beyond.getDamageState(), kDamageNone);
        EXPECT_EQ(beyond.attacker, kNoObject);

        inReach.onRelease();
        beyond.onRelease();
        EXPECT_EQ(inReach.worldCell, -1) << "left the grid";
    }
    hull.systems.arrClear();
    objectModuleState() = ObjectModuleState{};
    moduleGlobals().rnd = previousRnd;
}

}  // namespace
}  // namespace wldtest
