// Every sample weapon names a model that the generator wrote beside the weapon list, and the model
// list reads it by that name from the list's folder, as the missile type does: sized by the record,
// and the rocket pod's model has the cover nodes its record names.
#include <gtest/gtest.h>

#include <string>

#include "graphics/model/gfx_model.h"
#include "graphics/model/model_list.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "support/interfaces/weapon_types.h"
#include "testing/core_bringup.h"
#include "testing/temp_dir.h"
#include "tools/weapongen/sample_weapons.h"

namespace {

TEST(WeaponModels, EachSampleWeaponsModelLoadsByItsRecordsNameFromTheListsFolder) {
    gfxModuleState() = GfxModuleState();
    testkit::ScopedWorkingDir weapons(std::string(AIRHOST_GAME_DIR) + "/Objects/Weapons");
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder()};
    ModelList list;
    int pods = 0;
    for (const WeaponRecord& r : weapongen::sampleWeapons()) {
        ASSERT_NE(r.modelName[0], '\0') << r.name;
        const int index = list.modelListLoad(r.modelName, nullptr, 1);
        ASSERT_GE(index, 0) << r.name;
        GfxModel* m = list.modelListGet(index);
        float box[6];
        m->modelGetBoundingBox(box);
        EXPECT_NEAR(box[4] - box[1], r.length, r.length * 0.05f) << r.name << ": as long as the record";
        if (r.weaponClass == kWeaponDispenser) {
            ++pods;
            EXPECT_GE(m->modelFindNode(r.dispenser.firstNode), 0) << r.name;
            EXPECT_GE(m->modelFindNode(r.dispenser.secondNode), 0) << r.name;
        }
        list.modelListUnload(index);
    }
    EXPECT_EQ(pods, 1) << "the rocket pod";
}

}  // namespace
