// The ground formation with a test unit type: names by unit, section and position, the leader
// chain and the offsets, the member type by the record's flags, the state the units read, the
// activation commands, and groups of no size, too many members or unit records without a type.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "objects/Convoygroup/land_formation.h"
#include "objects/formation/formation_services.h"
#include "support/interfaces/mission_records.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/module_doubles.h"
#include "testing/part_doubles.h"
#include "testing/recording_msn.h"

namespace {

// An arbitrary bit for the tests. SetUp hands it to the formation services, and since the record's
// flags are zeroed, a unit can show it only if the formation added it.
constexpr ObjectFlags kTargetable = 0x400;
// Four different values, so that a test can tell from a created unit's type which of them the
// formation chose.
constexpr int32_t kStatic = 1, kVehicle = 2, kShip = 3, kUnitGroup = 7;

// The test unit type: an object with an order part that keeps its leader and offset.
class TestUnit final : public GameObject, public testkit::IdleOrderPart {
public:
    // The creation hook in SetUp runs no initialisation on the unit, so it is made active here.
    TestUnit() { active_ = 1; }
    int getInterface(int32_t kind, void** out) override {
        // The cast before the store matters: the order part is a second base class, so its address
        // differs from that of the object, and a void pointer would not correct this later.
        if (out != nullptr && kind == kInterfaceAIOrder) {
            *out = static_cast<AIOrderPart*>(this);
            return 1;
        }
        return GameObject::getInterface(kind, out);
    }
    void setWaypointSource(ObjectHandle source) override { leader = source; }
    void setVector(const float v[3]) override { offset = {v[0], v[1], v[2]}; }

    int32_t type = -1;
    std::string name;
    GameObject* formation = nullptr;
    ObjectFlags flags = 0;
    // Keeps this value when the formation names no leader, which is how the tests recognise the
    // lead.
    ObjectHandle leader = kNoObject;
    std::array<float, 3> offset{};
};

class LandFormationTest : public ::testing::Test {
protected:
    void SetUp() override {
        FormationServices& s = formationServices();
        s.obj = &obj;
        s.msn = &msn;
        s.targetable = kTargetable;
        // Plays the mission module's object creation: it checks the group, copies what the
        // formation wrote into the unit record, and registers the new unit so that the formation
        // can reach its order part by handle.
        msn.onCreate = [this](int32_t type, int32_t group, void* params) -> ObjectHandle {
            EXPECT_EQ(group, kUnitGroup);
            if (type == -1) return kNoObject;
            const auto* record = static_cast<GroundUnitCreateParams*>(params);
            // Each unit is held by its own pointer, so the addresses registered in obj stay good
            // while the vector grows.
            units.push_back(std::make_unique<TestUnit>());
            TestUnit* u = units.back().get();
            u->type = type;
            u->name = record->head.name;
            u->formation = record->formation;
            u->flags = record->head.flags;
            // The size after the push, so handles start at 1: the first unit is 1, the second 2.
            const ObjectHandle handle = static_cast<ObjectHandle>(units.size());
            u->setObjectID(handle);
            obj.add(handle, u);
            return handle;
        };
        record = std::make_unique<GroundMissionRecord>();
        // Zero is a usable formation type and ground type, so after the clearing both are set to
        // -1 to mean none.
        std::memset(record.get(), 0, sizeof(GroundMissionRecord));
        strCopy(record->name, "RED COLUMN", sizeof record->name);
        record->formationType = -1;
        record->flags = kGroupMobileObjects;
        for (GroundObjectRecord& u : record->objects) u.groundType = -1;
    }
    void TearDown() override {
        // The services and units must still exist while the formation lets go of its members, so
        // this comes before the services are reset.
        if (formation != nullptr) formation->onRelease();
        formation.reset();
        formationServices() = FormationServices{};
    }
    void members(int16_t size) {
        record->size = size;
        // The size goes into the record as given, but the loop stops at the array's end. This lets
        // a test ask for 40 members without writing past the record.
        for (int16_t i = 0; i < size && i < kMissionMembers; ++i) record->objects[i].groundType = 0;
    }
    // A formation type whose members sit at these level indices and offsets.
    void slots(const std::vector<FormationSlot>& s, const std::vector<std::array<float, 3>>& offsets) {
        record->formationType = 0;
        msn.formationSlots = s;
        msn.formationPositions = offsets;
    }
    LandFormation& build() {
        formation = std::make_unique<LandFormation>(nullptr,
                                                    LandFormationTypes{kStatic, kVehicle, kShip, kUnitGroup});
        formation->initFromRecord(record.get());
        return *formation;
    }
    TestUnit* unit(ObjectHandle h) {
        return h >= 1 && h <= static_cast<ObjectHandle>(units.size()) ? units[h - 1].get() : nullptr;
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg dbg;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    testkit::FakeObj obj;
    testkit::RecordingMsn msn;
    std::unique_ptr<GroundMissionRecord> record;
    std::unique_ptr<LandFormation> formation;
    // Members are destroyed in reverse order, so the units go before the formation. TearDown
    // therefore releases the formation itself while they still exist.
    std::vector<std::unique_ptr<TestUnit>> units;
};

TEST_F(LandFormationTest, AOneLevelColumnNamesEveryUnitAndAllFollowTheFirst) {
    members(4);
    // The first level index differs for each member, so each begins a unit of its own. Names count
    // from 1: index 2 gives "3-1-1".
    slots({{{0, 0, 0, 0}}, {{1, 0, 0, 0}}, {{2, 0, 0, 0}}, {{3, 0, 0, 0}}},
          {{{0, 10, 0}}, {{0, -20, 0}}, {{0, -50, 0}}, {{0, -80, 0}}});
    LandFormation& f = build();
    ASSERT_EQ(units.size(), 4u);
    const char* names[] = {"RED COLUMN 1-1-1", "RED COLUMN 2-1-1", "RED COLUMN 3-1-1", "RED COLUMN 4-1-1"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(units[i]->name, names[i]);
        EXPECT_EQ(units[i]->type, kVehicle);
        EXPECT_EQ(units[i]->formation, &f);
        EXPECT_NE(units[i]->flags & kTargetable, 0u);
        EXPECT_EQ(f.getMember(static_cast<int32_t>(i)), units[i]->getObjectID());
    }
    EXPECT_EQ(units[0]->leader, kNoObject);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(units[i]->leader, units[0]->getObjectID()) << i;
        // The first member's own offset of 10 is taken off: -20 - 10 = -30, -50 - 10 = -60 and -80
        // - 10 = -90.
        EXPECT_FLOAT_EQ(units[i]->offset[1], -30.0f * static_cast<float>(i)) << "relative to the first's";
    }
    EXPECT_TRUE(dbg.contains("Convoygroup: formation RED COLUMN with 4 of 4 units"));
}

TEST_F(LandFormationTest, UnitsAndSectionsFollowTheMemberThatBeganThem) {
    // 2 units x 2 sections x 2 positions.
    members(8);
    std::vector<FormationSlot> s;
    std::vector<std::array<float, 3>> o;
    // Splits the member number into its three levels. Member 5 gives unit 5 / 4 = 1, section (5 /
    // 2) % 2 = 0 and position 5 % 2 = 1, hence the name "2-1-2".
    for (int16_t b = 0; b < 8; ++b) {
        s.push_back(FormationSlot{{static_cast<int16_t>(b / 4), static_cast<int16_t>((b / 2) % 2),
                                   static_cast<int16_t>(b % 2), 0}});
        o.push_back({static_cast<float>(b), static_cast<float>(-10 * b), 0.0f});
    }
    slots(s, o);
    build();
    ASSERT_EQ(units.size(), 8u);
    const char* names[] = {"1-1-1", "1-1-2", "1-2-1", "1-2-2", "2-1-1", "2-1-2", "2-2-1", "2-2-2"};
    // Leader slot of each member: the group's first, the unit's first, the section's first.
    const int leaders[] = {-1, 0, 0, 2, 0, 4, 4, 6};
    for (int b = 0; b < 8; ++b) {
        EXPECT_EQ(units[b]->name, std::string("RED COLUMN ") + names[b]) << b;
        const int l = leaders[b];
        EXPECT_EQ(units[b]->leader, l < 0 ? kNoObject : units[l]->getObjectID()) << b;
        if (l >= 0) {
            // Offsets grow evenly with the member number, so the difference to the leader depends
            // on b - l alone. Member 6 behind leader 4 gives 2 and -20.
            EXPECT_FLOAT_EQ(units[b]->offset[0], static_cast<float>(b - l)) << b;
            EXPECT_FLOAT_EQ(units[b]->offset[1], static_cast<float>(-10 * (b - l))) << b;
        }
    }
}

TEST_F(LandFormationTest, OneUnitOrNoFormationTypeGivesEveryUnitTheGroupsName) {
    // The untyped case has to run first: slots() sets the formation type and nothing sets it back
    // to -1.
    for (const bool typed : {false, true}) {
        units.clear();
        members(typed ? 1 : 3);
        if (typed) slots({{{0, 0, 0, 0}}}, {{{0, 0, 0}}});
        build();
        for (const auto& u : units) EXPECT_EQ(u->name, "RED COLUMN") << typed;
        // Released here because the next round clears the units, which the formation must not
        // outlive as their holder.
        formation->onRelease();
        formation.reset();
    }
}

TEST_F(LandFormationTest, TheRecordsFlagsChooseTheMembersType) {
    // With neither flag the members are static, and with both the naval flag wins.
    const std::pair<int32_t, int32_t> cases[] = {{0, kStatic},
                                                 {kGroupMobileObjects, kVehicle},
                                                 {kGroupNavalUnits, kShip},
                                                 {kGroupMobileObjects | kGroupNavalUnits, kShip}};
    for (const auto& [flags, type] : cases) {
        units.clear();
        members(1);
        record->flags = flags;
        LandFormation& f = build();
        ASSERT_EQ(units.size(), 1u) << flags;
        EXPECT_EQ(units[0]->type, type) << flags;
        EXPECT_EQ(f.isStatic(), flags == 0 ? 1 : 0) << flags;
        formation->onRelease();
        formation.reset();
    }
}

TEST_F(LandFormationTest, BadGroupsMakeWhatTheyCanAndNoMore) {
    // No size: inactive, nothing made.
    members(0);
    EXPECT_EQ(build().isActive(), 0);
    EXPECT_TRUE(units.empty());
    formation.reset();
    // Unit records without a type leave their slots empty; a refused creation too.
    members(3);
    // The middle record loses its type after members() filled it. Two units are made, and slot 1
    // stays empty instead of being closed up.
    record->objects[1].groundType = -1;
    LandFormation& f = build();
    EXPECT_EQ(units.size(), 2u);
    EXPECT_EQ(f.getMember(1), kNoObject);
    EXPECT_EQ(f.isActive(), 1);
    formation->onRelease();
    formation.reset();
    // More than 32: 32 made, and the log says so.
    units.clear();
    members(40);
    EXPECT_EQ(build().getSlotCount(), kGroupMaxMembers);
    EXPECT_EQ(units.size(), 32u);
    EXPECT_TRUE(dbg.contains("Convoygroup: the group RED COLUMN asks for 40 units: 32 made at most"));
}

TEST_F(LandFormationTest, TheGroupsStateAndItsActivationCommands) {
    members(1);
    record->startTime = 30.0f;
    LandFormation& f = build();
    EXPECT_EQ(f.getOrder(nullptr), 5) << "no waypoints";
    EXPECT_FLOAT_EQ(f.activationTime(), 30.0f);
    // Command 0 sets the activation time to the value, command 1 adds it: 12, then 12 + 12 = 24. A
    // null value or command 2 returns 0 and leaves 24.
    float t = 12.0f;
    EXPECT_EQ(f.executeCommand(0, -1, &t), 1);
    EXPECT_FLOAT_EQ(f.activationTime(), 12.0f);
    EXPECT_EQ(f.executeCommand(1, -1, &t), 1);
    EXPECT_FLOAT_EQ(f.activationTime(), 24.0f);
    EXPECT_EQ(f.executeCommand(0, -1, nullptr), 0);
    EXPECT_EQ(f.executeCommand(2, -1, &t), 0);
    EXPECT_FLOAT_EQ(f.activationTime(), 24.0f);
    formation->onRelease();
    formation.reset();
    // With a route: state 1 until the last point is reached.
    record->waypointCount = 2;
    record->waypoints[0].position[1] = 0.0;
    record->waypoints[0].size = 10.0f;
    record->waypoints[1].position[1] = 100.0;
    record->waypoints[1].size = 10.0f;
    LandFormation& g = build();
    EXPECT_EQ(g.getOrder(nullptr), 1);
    const double start[3] = {0.0, 0.0, 0.0};
    const double end[3] = {0.0, 100.0, 0.0};
    // Passing the first point leaves the state at 1; the update at the second, which is the last,
    // turns it to 5.
    g.route()->update(start, 0.1f);
    EXPECT_EQ(g.getOrder(nullptr), 1);
    g.route()->update(end, 0.1f);
    EXPECT_EQ(g.getOrder(nullptr), 5);
}

}  // namespace
