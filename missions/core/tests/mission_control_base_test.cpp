// The base object's own operations, on the test's module globals (no services acquired), and the
// texture-set look-up of the aircraft types.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/tests/theatre_builder.h"
#include "missions/selection/texture_sets.h"
#include "platform/os/file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/module_entry.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"

namespace {

// mem and log are declared before core so that they are in place while it is set up and torn down.
class BaseObjectTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
};

TEST_F(BaseObjectTest, AnswersOfTheBaseAndItsTheatre) {
    MissionControlBase base;
    EXPECT_EQ(base.msnGetModeIni(), nullptr);
    EXPECT_EQ(base.msnIsMultiplayer(), 0);
    EXPECT_EQ(base.msnCanPause() + base.msnCanChangeTimeCompression() + base.msnCanChangeTimeOfDay(), 3);
    base.msnSetMissionState(5);
    base.msnSetMissionTime(12.5f);
    EXPECT_EQ(base.msnGetMissionState(), 5);
    EXPECT_EQ(base.msnGetMissionTime(), 12.5f);
    EXPECT_EQ(base.msnGetPlayerObject(), -1);
    EXPECT_EQ(base.msnCreateObject(1, 2, nullptr), -1);  // no object manager
    // Both calls hand out the address of the object's own member, not a copy, so the pointer is
    // good only as long as the object is.
    void* block = nullptr;
    base.msnGetMissionData(&block);
    EXPECT_EQ(block, &base.missionData);
    base.msnGetMissionStatus(&block);
    EXPECT_EQ(block, &base.status);

    // The next screen keeps at most 259 characters.
    const std::string longName(300, 'M');
    // 300 characters go in and 259 come back: the name is cut without an error.
    base.msnSetNextScreenName(longName.c_str());
    char name[400];
    base.msnGetNextScreenName(name, sizeof name);
    EXPECT_EQ(std::strlen(name), 259u);
    // The size given includes the terminator, so 5 leaves room for four characters.
    base.msnGetNextScreenName(name, 5);
    EXPECT_STREQ(name, "MMMM");

    // The theatre model's answers.
    theatretest::buildTheatre(base.targetModel, {{{kKindAaa}}, {{kKindHangar}, {kKindTower}}});
    // Area numbers count from 0 here: record 1 is the second of the two areas, the one with the
    // hangar and the tower.
    base.targetModel.areas.record(1)->alignment = 0x20;
    // The sevens show that a refused area leaves the output alone. Index 2 is one past the last
    // area.
    double out[3] = {7, 7, 7};
    EXPECT_EQ(base.msnGetTargetAreaPosition(2, out), 0);
    EXPECT_EQ(base.msnGetTargetAreaPosition(-1, out), 0);
    EXPECT_EQ(out[0], 7);
    ASSERT_EQ(base.msnGetTargetAreaPosition(1, out), 1);
    EXPECT_EQ(out[0], 1000.0);
    EXPECT_EQ(out[1], -500.0);
    EXPECT_EQ(out[2], 0.0);
    EXPECT_EQ(base.msnGetTargetAreaAlignment(1), 0x20);
    EXPECT_EQ(base.msnGetTargetAreaAlignment(5), 0);
    EXPECT_EQ(base.msnGetTargetAreaCount(), 2);
    EXPECT_EQ(base.msnGetTargetTypeCount(), kTargetKindCount);
    // The answer is a pointer into the model's own table of kinds, so it is compared by address.
    EXPECT_EQ(base.msnGetTargetType(kKindTower), base.targetModel.types.record(kKindTower));
    EXPECT_EQ(base.msnGetTargetType(kTargetKindCount), nullptr);
    // Target 1 of area 1 is the tower. A handle of -1 names nothing and gives -1.
    EXPECT_EQ(base.msnGetTargetTypeIndex(targetHandleMake(1, 1)), kKindTower);
    EXPECT_EQ(base.msnGetTargetTypeIndex(-1), -1);

    // Destruction frees what the object holds; the module's own object is not freed.
    base.msnDestroy(1);
    // The argument 1 asks for the object's memory to be freed as well, but this object lives on
    // the stack. Its contents go and its memory stays, which is why it can still be asked for its
    // area count.
    EXPECT_EQ(base.msnGetTargetAreaCount(), 0);
    EXPECT_TRUE(log.contains("...the module's own mission-control object is not freed."));
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST_F(BaseObjectTest, TheOpposingSideOfAnAlignmentMask) {
    // The side masks are module globals shared with other tests, so they are saved here and put
    // back at the end. The checks between are EXPECTs, which do not leave the function early.
    const MissionModuleValues saved = missionModule();
    missionModule().friendly = 0x10000;
    missionModule().enemy = 0x20000;
    missionModule().neutral = 0x40000;
    MissionControlBase base;
    // The enemy bit decides: a mask that has it is opposed by the friendly side, even when the
    // friendly bit is set too (0x30000). Any other mask here, neutral and 0 included, is opposed
    // by the enemy.
    const struct {
        int32_t mask, opposing;
    } cases[] = {
        {0x10000, 0x20000}, {0x20000, 0x10000}, {0x30000, 0x10000}, {0x40000, 0x20000}, {0, 0x20000}};
    for (const auto& c : cases) EXPECT_EQ(base.msnGetOpposingAlignment(c.mask), c.opposing) << c.mask;
    missionModule() = saved;
}

TEST_F(BaseObjectTest, AHeapObjectIsFreedByItsDestruction) {
    MissionControlBase* object = MissionControlBase::createOnHeap<MissionControlBase>();
    ASSERT_NE(object, nullptr);
    theatretest::buildTheatre(object->targetModel, {{{kKindAaa}}});
    // Gives the object a second thing to free besides the theatre, so the block count below covers
    // both.
    ASSERT_NE(object->speechConcepts.blockArrayAlloc(3), 0);
    EXPECT_GT(mem.liveBlocks(), 0u);
    object->msnDestroy(0);  // torn down, still there
    EXPECT_EQ(object->msnGetTargetAreaCount(), 0);
    // The one block left is the object itself. The second destruction then works on contents that
    // are already freed, and releases that block.
    EXPECT_EQ(mem.liveBlocks(), 1u);
    object->msnDestroy(1);
    EXPECT_EQ(mem.liveBlocks(), 0u);

    // With allocations failing, creation answers null instead of a half-built object. This comes
    // last because the failure is not switched off again.
    mem.failAllocations(true);
    EXPECT_EQ(MissionControlBase::createOnHeap<MissionControlBase>(), nullptr);
}

// An aircraft type list of one type, "Jet", whose paths the test sets.
class OneTypeList final : public ObjectTypeList {
public:
    int32_t getTypeCount() override { return 1; }
    const char* getTypeFullName(int32_t i) override { return i == 0 ? "Test Jet" : nullptr; }
    const char* getTypeName(int32_t i) override { return i == 0 ? "Jet" : nullptr; }
    int32_t findType(const char*) override { return 0; }
    // Hands out a null record and reports 0: this list knows its type by name and paths, without
    // any record behind it.
    int getType(int32_t, AircraftTypeRecord** out) override {
        *out = nullptr;
        return 0;
    }
    int findTypeRecord(const char*, AircraftTypeRecord**) override { return 0; }
    const char* getDataFileName() override { return "Planemodel.ini"; }
    int reloadTypeData(int32_t, const char*) override { return 0; }
    int getTypeValue(int32_t) override { return 0; }
    uint32_t hasRole(int32_t, int32_t, int) override { return 0; }
    int checkTypeValue(int32_t, const int32_t*) override { return 0; }
    // The pointer leads into the test's string, so it holds only until the test assigns that path
    // again.
    const char* getTypePathA(int32_t i) override { return i == 0 ? pathA.c_str() : nullptr; }
    const char* getTypePathB(int32_t i) override { return i == 0 ? pathB.c_str() : nullptr; }
    const char* getTypePathC(int32_t i) override { return i == 0 ? pathC.c_str() : nullptr; }
    int32_t markTypeUsed(int32_t i) override { return i; }
    void loadTypes() override {}
    int loadType(ObjectCreateParams*) override { return 0; }

    std::string pathA, pathB, pathC;
};

TEST_F(BaseObjectTest, TextureSetsOfAnAircraftTypeByDirectory) {
    core.dir.write("Aircraft/Jet/Jet.INI", "[TextureSet001]\r\nName=Grey\r\nDirectory=Grey\r\n"
                                           "[TextureSet002]\r\nName=Desert\r\nDirectory=Sand\r\n"
                                           "[TextureSet003]\r\nName=Desert again\r\nDirectory=sand\r\n"
                                           "[TextureSet005]\r\nName=Lost\r\nDirectory=Lost\r\n");
    // The look-up finds the type's INI file through the folder of one of the type's paths.
    // Hangar.bmp is never written: only the folder part of its path counts.
    std::string folder = core.dir.path() + "/Aircraft/Jet";
    std::replace(folder.begin(), folder.end(), '/', '\\');
    OneTypeList list;
    list.pathA = folder + "\\Hangar.bmp";
    const std::string cwd = core.dir.path();
    // The index counts from 0 while the section names count from 1. SAND matches TextureSet002 and
    // TextureSet003 and the first gives 1. TextureSet005 is not reached, since 004 is missing.
    struct Case {
        const char* what;
        int32_t type;
        const char* directory;
        int32_t index;
    } cases[] = {
        {"the first set of the name, any case", 0, "SAND", 1},
        {"the first set", 0, "Grey", 0},
        {"a set after a gap", 0, "Lost", -1},
        {"an unknown directory", 0, "Snow", -1},
        {"an empty name", 0, "", -1},
        {"an unknown type", 1, "Grey", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(textureSetFind(c.type, c.directory, &list), c.index) << c.what;

    // The hangar image names no file: the loadout file's folder serves.
    list.pathA = "";
    // Path B is consulted once path A is empty, and leads to the same folder and so to the same
    // index.
    list.pathB = folder + "\\Loadout.ini";
    EXPECT_EQ(textureSetFind(0, "Sand", &list), 1);
    // A folder without the type's file: nothing.
    list.pathB = core.dir.path() + "\\Loadout.ini";
    // This folder exists but holds no Jet.INI, so the look-up ends with -1.
    std::replace(list.pathB.begin(), list.pathB.end(), '/', '\\');
    EXPECT_EQ(textureSetFind(0, "Sand", &list), -1);
    EXPECT_EQ(textureSetFind(0, "Sand", nullptr), -1);  // no aircraft type list
    // The look-up must leave the process's working folder where it was, within the test's folder.
    EXPECT_NE(plat::os::getCurrentDir().find(cwd), std::string::npos) << "the working folder is kept";
}

}  // namespace
