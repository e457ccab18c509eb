/*
 * Checks the target area model on small theatres made by buildTheatre, from target handles through
 * recounts and snapshots to area and airfield lookups. Tests change records directly and then ask
 * the model, so counts and feature masks that depend on a changed field are stale until a recount
 * or a restore. Bad input is expected to give a default answer (null, 0 or -1) and leave the data
 * as it was. Memory and log doubles show which blocks are still held and which messages an
 * allocation wrote.
 */
#include "missions/core/target_area_model.h"

#include <gtest/gtest.h>

#include "missions/core/module_values.h"
#include "missions/core/tests/theatre_builder.h"
#include "testing/module_doubles.h"

namespace {

using theatretest::buildTheatre;
using theatretest::TargetSetup;

class TargetModelTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the model goes first, while the memory and log
    // doubles it was used with still exist.
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    TargetAreaModel model;
};

TEST_F(TargetModelTest, HandlesNameAnAreaAndATargetOfItsList) {
    std::vector<std::vector<TargetSetup>> areas(4);
    // Target index 5 is the hangar, the last of six; areas 0 and 2 stay empty for the case of an
    // area without targets.
    areas[3] = {{1}, {2}, {3}, {4}, {5}, {kKindHangar}};
    areas[1] = {{kKindAaa}};
    buildTheatre(model, areas);
    // The target index with 0x4000 added fills the upper 16 bits and the area the lower 16, so
    // area 3, target 5 gives 0x40050003. An index must stay below 0x4000 or it would run into the
    // marker bit.
    EXPECT_EQ(targetHandleMake(3, 5), (5 | 0x4000) * 65536 + 3);
    EXPECT_EQ(targetHandleArea(targetHandleMake(3, 5)), 3);
    EXPECT_EQ(targetHandleTarget(targetHandleMake(3, 5)), 5);
    const TargetRecord* hangar = model.areas.record(3)->targets.items[5];

    struct Case {
        const char* what;
        TargetHandle handle;
        // Null means the handle must be refused; the type index and value expected in the loop
        // follow from it.
        const TargetRecord* record;
    } cases[] = {
        {"area 3, target 5", targetHandleMake(3, 5), hangar},
        {"the same without bit 30", 5 * 65536 + 3, hangar},
        {"no target", -1, nullptr},
        {"area beyond the count", targetHandleMake(4, 0), nullptr},
        {"target beyond the area's list", targetHandleMake(3, 6), nullptr},
        {"an area without targets", targetHandleMake(0, 0), nullptr},
        {"bit 31 set", static_cast<TargetHandle>(0x80000000u | static_cast<uint32_t>(targetHandleMake(3, 5))),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(model.tamGetTargetRecord(c.handle), c.record);
        EXPECT_EQ(model.tamGetTargetTypeIndex(c.handle), c.record ? kKindHangar : -1);
        EXPECT_EQ(model.tamGetTargetValue(c.handle), c.record ? 10 * kKindHangar : 0);
    }

    // A list entry that is not there, and a target without a type.
    model.areas.record(3)->targets.items[2] = nullptr;
    EXPECT_EQ(model.tamGetTargetRecord(targetHandleMake(3, 2)), nullptr);
    model.areas.record(3)->targets.items[0]->type = nullptr;
    // A target without a type still resolves to its record; just the answers read from the type
    // fall back to -1 and 0.
    EXPECT_NE(model.tamGetTargetRecord(targetHandleMake(3, 0)), nullptr);
    EXPECT_EQ(model.tamGetTargetTypeIndex(targetHandleMake(3, 0)), -1);
    EXPECT_EQ(model.tamGetTargetValue(targetHandleMake(3, 0)), 0);

    // The side mask is a module global and not part of the fixture, so a test that depends on it
    // sets it first.
    missionModule().allSides = 0x70;
    model.areas.record(3)->alignment = 0x10;
    // A target has the alignment of its area: 0x10 was set on area 3, not on target 1.
    EXPECT_EQ(model.tamGetTargetAlignment(targetHandleMake(3, 1)), 0x10);
    EXPECT_EQ(model.tamGetTargetAlignment(-1), 0);
    model.tamMarkMissionTarget(targetHandleMake(1, 0));
    // Marking through an invalid handle must do nothing.
    model.tamMarkMissionTarget(-1);
    EXPECT_EQ(model.areas.record(1)->targets.items[0]->missionTarget, 1);
    model.tamClearMissionTargets();
    EXPECT_EQ(model.areas.record(1)->targets.items[0]->missionTarget, 0);
}

// Each row lists targets as kind, detection, damage and active flag. The order within a row
// matters, because a launcher joins the site of a radar listed before it unless something between
// them closes that site.
TEST_F(TargetModelTest, RecountFindsKnownSitesAirDefencesAndFeatures) {
    const int16_t R = kKindSamRadar, L = kKindSamLauncher, A = kKindAaa, E = kKindEwRadar;
    struct Case {
        const char* what;
        std::vector<TargetSetup> targets;
        int16_t knownSam;
        int16_t knownAaa;
        // Counts live air defences whether detected or not, early-warning radars included, so it
        // can exceed the two known counts together.
        int32_t defences;
        // In these rows 0x200 means a known SAM site, 0x100 an early-warning radar and 0x400 at
        // least two known AAA. The radar, early-warning radar and launcher row thus gives 0x200 +
        // 0x100 = 0x300.
        uint32_t features;
    } cases[] = {
        {"a radar and its two launchers are one site", {{R, 1}, {L, 1}, {L, 1}}, 1, 0, 3, 0x200},
        {"a launcher after an AAA is a site of its own", {{A, 1}, {L, 1}}, 1, 1, 2, 0x200},
        {"an undetected radar keeps its launchers", {{R, 0}, {L, 1}}, 0, 0, 2, 0},
        {"an early-warning radar ends the radar's site", {{R, 1}, {E}, {L, 1}}, 2, 0, 3, 0x300},
        {"other targets leave the site open", {{R, 1}, {kKindHangar}, {L, 1}}, 1, 0, 2, 0x200},
        {"a destroyed AAA leaves the site open", {{R, 1}, {A, 1, 100}, {L, 1}}, 1, 0, 2, 0x200},
        {"one detected AAA", {{A, 1}, {A, 0}}, 0, 1, 2, 0},
        {"two detected AAA", {{A, 1}, {A, 2}}, 0, 2, 2, 0x400},
        {"only destroyed targets", {{kKindCityBuilding, 0, 100}, {R, 1, 120}}, 0, 0, 0, 0},
        {"inactive and untyped targets do not count",
         {{kKindBridge, 0, 0, 0}, {-1}, {L, 1, 0, 0}},
         0,
         0,
         0,
         0},
        {"power plants share a bit, runways have their own",
         {{kKindPowerPlant},
          {kKindNuclearPowerPlant},
          {kKindLargeRunway},
          {kKindMediumRunway},
          {kKindSmallRunway}},
         0,
         0,
         0,
         0x78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildTheatre(model, {c.targets});
        // The record is fetched after buildTheatre, since each case replaces the theatre of the
        // one before.
        const TargetAreaRecord& area = *model.areas.record(0);
        EXPECT_EQ(area.knownSamSites, c.knownSam);
        EXPECT_EQ(area.knownAaa, c.knownAaa);
        EXPECT_EQ(area.airDefencesAlive, c.defences);
        EXPECT_EQ(model.tamGetAreaAirDefenceCount(0), c.defences);
        EXPECT_EQ(area.featureMask, c.features);
    }

    // Every kind once: the bits of the feature table.
    std::vector<TargetSetup> all;
    // With no detection given, the SAM and AAA targets are not known, so 0x200 and 0x400 are
    // missing from the mask although all four kinds of air defence count as alive.
    for (int16_t k = 0; k < kTargetKindCount; ++k) all.push_back({k});
    buildTheatre(model, {all});
    EXPECT_EQ(model.areas.record(0)->featureMask, 0x1DF17Fu);
    EXPECT_EQ(model.areas.record(0)->airDefencesAlive, 4);
}

TEST_F(TargetModelTest, SnapshotRestoresTheStateBeforeADayOfDamage) {
    buildTheatre(model, {{{kKindSamRadar, 1}, {kKindSamLauncher, 1}, {kKindWarehouse}},
                         {{kKindAaa, 1}, {kKindAaa, 1}}});
    model.areas.record(1)->age = 2;
    TargetModelSnapshot* saved = nullptr;
    ASSERT_EQ(model.tamCreateCopy(&saved), 1);
    ASSERT_NE(saved, nullptr);

    // A day of war: the radar and a warehouse destroyed, an AAA gone, the second area aged and lost.
    TargetAreaRecord& first = *model.areas.record(0);
    first.targets.items[0]->damage = 100;
    first.targets.items[0]->repairProgress = 40;
    first.targets.items[2]->damage = 100;
    TargetAreaRecord& second = *model.areas.record(1);
    second.targets.items[1]->active = 0;
    second.age = 3;
    second.active = 0;
    second.alignment = 0x20;
    // Writing damage or active flags does not touch the derived counts; without this call the
    // masks below would still describe the undamaged areas.
    model.tamRecountAll();
    EXPECT_EQ(first.featureMask, 0x200u);  // the launcher is a site of its own now
    EXPECT_EQ(second.featureMask, 0u);

    // The saved state is written back into the existing records, so the references first and
    // second stay usable. The first mask returns to 0x2200: 0x200 for the site and 0x2000 for the
    // warehouse.
    ASSERT_EQ(model.tamCopyFrom(saved), 1);
    EXPECT_EQ(first.targets.items[0]->damage, 0);
    EXPECT_EQ(first.targets.items[0]->repairProgress, 0);
    EXPECT_EQ(first.featureMask, 0x2200u);
    EXPECT_EQ(first.knownSamSites, 1);
    EXPECT_EQ(second.targets.items[1]->active, 1);
    EXPECT_EQ(second.age, 2);
    EXPECT_EQ(second.active, 1);
    EXPECT_EQ(second.alignment, 0);
    EXPECT_EQ(second.featureMask, 0x400u);

    // A new copy replaces (and frees) the old one.
    TargetModelSnapshot* kept = saved;
    ASSERT_EQ(model.tamCreateCopy(&saved), 1);
    EXPECT_NE(saved, nullptr);
    (void)kept;
    // Destroying a snapshot also clears the caller's pointer.
    tamDestroySnapshot(&saved);
    EXPECT_EQ(saved, nullptr);
}

TEST_F(TargetModelTest, SnapshotOfAnotherTheatreIsRefused) {
    buildTheatre(model, {{{kKindAaa}, {kKindAaa}}});
    TargetModelSnapshot* other = nullptr;
    ASSERT_EQ(model.tamCreateCopy(&other), 1);
    // Two areas instead of one and three targets instead of two: the snapshot no longer fits, and
    // a refused copy must not write even the part that would.
    buildTheatre(model, {{{kKindAaa, 1}, {kKindAaa, 1}, {kKindAaa, 1}}, {}});
    EXPECT_EQ(model.tamCopyFrom(other), 0);
    EXPECT_EQ(model.tamCopyFrom(nullptr), 0);
    EXPECT_EQ(model.areas.record(0)->targets.items[0]->detection, 1);  // nothing changed
    EXPECT_EQ(model.areas.record(0)->knownAaa, 3);
    tamDestroySnapshot(&other);

    // A theatre without areas gives a snapshot of two empty arrays.
    model.tamFreeAll();
    ASSERT_EQ(model.tamCreateCopy(&other), 1);
    EXPECT_EQ(other->areas.count(), 0);
    EXPECT_TRUE(log.contains("Block memory of size 0 not allocated..."));
    // An empty snapshot matches an empty model, so this copy succeeds, unlike the null one above.
    EXPECT_EQ(model.tamCopyFrom(other), 1);
    tamDestroySnapshot(&other);
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST_F(TargetModelTest, AreaAccessorsAnswerTheirDefaultsOutOfRange) {
    buildTheatre(model, {{{kKindCityBuilding}}, {}, {}});
    // Index 3 is the first beyond the three areas; -1 and 65535 are the values just below zero and
    // at the 16-bit limit.
    for (int32_t area : {-1, 3, 65535}) {
        SCOPED_TRACE(area);
        double out[2] = {7, 7};
        EXPECT_EQ(model.tamGetArea(area), nullptr);
        EXPECT_EQ(model.tamIsAreaActive(area), 0);
        EXPECT_EQ(model.tamGetAreaAlignment(area), 0);
        EXPECT_EQ(model.tamGetAreaLocation(area), -1);
        EXPECT_EQ(model.tamGetAreaPosition(area, out), 0);
        // On failure the caller's position buffer keeps its old contents.
        EXPECT_EQ(out[0], 7);
        EXPECT_EQ(model.tamGetAreaAirfield(area), nullptr);
        EXPECT_EQ(model.tamIsCarrierStation(area), 0);
        EXPECT_EQ(model.tamGetAreaAge(area), 0);
        EXPECT_EQ(model.tamGetAreaAirDefenceCount(area), 0);
        // 3 is out of range as an area but a valid target type, so 32 is used for the type lookup
        // instead.
        EXPECT_EQ(model.tamGetTargetType(area == 3 ? 32 : area), nullptr);
        // The setters return nothing to check; they only have to ignore the bad index.
        model.tamClearAreaAge(area);
        model.tamSetAreaAlignment(area, 1);
    }
    double out[2];
    ASSERT_EQ(model.tamGetAreaPosition(2, out), 1);
    EXPECT_EQ(out[0], 2000.0);
    EXPECT_EQ(out[1], -1000.0);
    EXPECT_EQ(model.tamGetArea(2), model.areas.record(2));
    EXPECT_EQ(model.areas.currentIndex(), 2);
    EXPECT_EQ(model.tamGetAreaLocation(2), 2);

    // Names: any case, the current area first, nothing for an empty or unknown name.
    EXPECT_EQ(model.tamFindArea("area002"), 1);
    EXPECT_EQ(model.tamFindArea("AREA001"), 0);
    EXPECT_EQ(model.tamFindArea(""), -1);
    EXPECT_EQ(model.tamFindArea(nullptr), -1);
    EXPECT_EQ(model.tamFindArea("Area004"), -1);

    // Side bits are replaced; other bits stay.
    missionModule().allSides = 0x70;
    model.areas.record(0)->alignment = 0x10 | 0x1;
    // 0x11 loses the side bits in 0x70, leaving 0x01, and gains 0x20, which makes 0x21.
    model.tamSetAreaAlignment(0, 0x20);
    EXPECT_EQ(model.tamGetAreaAlignment(0), 0x21);
}

TEST_F(TargetModelTest, AirfieldsBelongToTheirAreas) {
    buildTheatre(model, {{}, {}, {}});
    ASSERT_EQ(model.airfields.blockArrayAlloc(2), 1);
    // Airfield and area numbers are deliberately different (airfield 0 in area 2, airfield 1 in
    // area 0), so mixing up the two kinds of index would fail the checks.
    model.airfields.record(0)->ownerArea = 2;
    model.airfields.record(0)->parentArea = -1;
    model.airfields.record(1)->ownerArea = 0;
    model.airfields.record(1)->parentArea = 1;
    model.areas.record(2)->airfield = model.airfields.record(0);
    model.areas.record(0)->airfield = model.airfields.record(1);
    EXPECT_EQ(model.tamGetAirfieldCount(), 2);
    EXPECT_EQ(model.tamGetAirfieldArea(1), 0);
    EXPECT_EQ(model.tamGetAirfieldArea(2), -1);
    EXPECT_EQ(model.tamGetAirfieldRecord(-1), nullptr);
    EXPECT_EQ(model.tamFindAirfieldOfArea(2), 0);
    EXPECT_EQ(model.tamFindAirfieldOfArea(1), -1);
    EXPECT_EQ(model.tamGetAreaAirfield(2), model.airfields.record(0));
    model.tamMarkAllAirfields();
    EXPECT_EQ(model.airfields.record(0)->marked, 1);
    EXPECT_EQ(model.airfields.record(1)->marked, 1);
}

TEST_F(TargetModelTest, TargetListsAreSizedWithinTheHandleRange) {
    TargetAreaRecord area{};
    EXPECT_EQ(model.areaTargetsAllocate(area, 0), 0);
    EXPECT_TRUE(log.contains("Block memory of size 0 not allocated..."));
    // A list longer than the limit is refused, because its last targets could not be named by a
    // handle.
    EXPECT_EQ(model.areaTargetsAllocate(area, kMaxTargetsPerArea + 1), 0);
    mem.failAllocations(true);
    EXPECT_EQ(model.areaTargetsAllocate(area, 3), 0);
    EXPECT_TRUE(log.contains("Unable to allocate block memory of size 3!"));
    mem.failAllocations(false);
    ASSERT_EQ(model.areaTargetsAllocate(area, kMaxTargetsPerArea), 1);
    EXPECT_EQ(area.targets.count, kMaxTargetsPerArea);
    // A new list starts with null entries, which is why handle lookups must cope with an entry
    // that is not there.
    EXPECT_EQ(area.targets.items[kMaxTargetsPerArea - 1], nullptr);
    model.areaTargetsAllocate(area, 0);  // frees the list
    EXPECT_EQ(area.targets.items, nullptr);
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST_F(TargetModelTest, TargetsTurnAboutTheAreaCentre) {
    TargetRecord t{};
    t.x = 10;
    t.y = 0;
    t.heading = 0.5f;
    // A positive angle turns clockwise, as headings do: a quarter turn takes (10, 0) to (0, -10),
    // and the same angle is added to the heading, 0.5 + 1.5708 = 2.0708.
    targetRotateAboutArea(t, 1.5707963f);
    EXPECT_NEAR(t.x, 0, 1e-5);
    EXPECT_NEAR(t.y, -10, 1e-5);
    EXPECT_NEAR(t.heading, 0.5 + 1.5707963, 1e-6);
}

}  // namespace
