// The ground targets at flight load, in every frame and at unload: the types' resources, the model
// each target gets for its damage, bridge runs, ground units (a test object type behind the
// mission-control double) with the air defences' draw and the SAM sites, drawing by distance with
// billboards, windsocks, animations and looping effects, and the release.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "missions/core/targets/tests/target_fixture.h"
#include "missions/core/tests/test_constants.h"
#include "missions/core/theatre_reader.h"
#include "support/ini_file.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/ground_unit.h"
#include "support/material.h"
#include "testing/part_doubles.h"
#include "testing/recording_camera.h"

namespace {

using targettest::TargetTest;

using missiontest::kRad;
constexpr float kPi = 3.14159265f;

// The ground type list as the placement sees it: full names by index.
class NamedGroundTypes final : public GroundTypeList {
public:
    int32_t count() override { return 8; }
    // Null for an index below 0 or above 7; getTypeName passes the same answer on, null included.
    const char* getTypeFullName(int32_t index) override {
        // The index is the ground type number used throughout these tests: a draw that answers 5
        // must end in the name "Tracked Gun", one that answers 4 in "Twin Gun".
        static const char* names[8] = {"T0", "T1", "T2", "T3", "Twin Gun", "Tracked Gun", "T6", "T7"};
        return index >= 0 && index < 8 ? names[index] : nullptr;
    }
    const char* getTypeName(int32_t index) override { return getTypeFullName(index); }
    // A linear search by exact name; -1 both for a name not in the list and for a null one, which
    // is never handed to strcmp.
    int32_t findType(const char* name) override {
        for (int32_t i = 0; i < 8; ++i)
            if (name != nullptr && std::strcmp(getTypeName(i), name) == 0) return i;
        return -1;
    }
    // The list has names but no records, so the out pointer is nulled and a caller cannot go on
    // with an old value.
    GroundTypeRecord* getType(int32_t, GroundTypeRecord** out) override {
        if (out != nullptr) *out = nullptr;
        return nullptr;
    }
    int findTypeRecord(const char*, GroundTypeRecord** out) override {
        if (out != nullptr) *out = nullptr;
        return 0;
    }
    const char* getDataFileName() override { return ""; }
    void reload() override {}
    void markTypeUsed(int32_t) override {}
    void loadMarkedTypes() override {}
    void requestType(GroundUnitCreateParams*) override {}
};

// A ground unit that takes orders: executeCommand written down with the object it was handed.
class Unit final : public GameObject, public testkit::IdleOrderPart {
public:
    // The cast to AIOrderPart must come before the conversion to void*: with two base classes the
    // parts can lie at different addresses. Any other kind nulls the out pointer and returns 0.
    int getInterface(int32_t kind, void** out) override {
        *out = kind == kInterfaceAIOrder ? static_cast<AIOrderPart*>(this) : nullptr;
        return *out != nullptr;
    }
    int32_t executeCommand(int32_t code, int32_t objectId, void* argument) override {
        // The argument is kept as the bare pointer, not owned and not followed, so a test can
        // compare it with the address of the unit it expects.
        commands.push_back({code, objectId, argument});
        return 1;
    }
    struct Command {
        int32_t code;
        int32_t objectId;
        void* argument;
    };
    std::vector<Command> commands;
};

// Replaces the two outside answers the placement depends on: object creation makes real Unit
// objects and writes down their parameters, and the draw of a ground unit type is answered from a
// table by role. The tests fill the table, load, and then compare the records with the targets.
class TargetPlacementTest : public TargetTest {
protected:
    void SetUp() override {
        TargetTest::SetUp();
        // The test object type: every creation makes a unit under the next handle.
        msn.onCreate = [this](int32_t type, int32_t group, void* params) {
            // A copy, because the parameters belong to the caller and the tests read them after
            // the load has returned.
            records.push_back(*static_cast<GroundUnitCreateParams*>(params));
            creations.push_back({type, group});
            // Taken from the size before the unit is added, so the first unit gets 0x2000. The
            // units stay until TearDown, so the numbers go on counting over several loads in one
            // test.
            const ObjectHandle h = 0x2000 + static_cast<ObjectHandle>(units.size());
            units.push_back(std::make_unique<Unit>());
            // The object table holds a bare pointer; the unit itself belongs to the units vector.
            obj.add(h, units.back().get());
            return h;
        };
        // The hook gets the fixture through its first argument, since a lambda stored as a plain
        // function pointer can capture nothing. Every request is written down before it is
        // answered.
        model.flight.pickGroundUnit = [](void* self, int32_t role, int32_t alignment, int32_t fallBack) {
            auto* test = static_cast<TargetPlacementTest*>(self);
            test->picks.push_back({role, alignment, fallBack});
            const auto it = test->pickAnswers.find(role);
            // A role without an entry in pickAnswers gives -1, which the placement takes as "no
            // such unit".
            return it != test->pickAnswers.end() ? it->second : -1;
        };
        // Must go with the hook: the lambda casts this pointer back to the fixture and uses it
        // without a check.
        model.flight.pickContext = this;
    }
    void TearDown() override {
        // The table is emptied before the units are destroyed, so it never holds pointers to dead
        // units while the base class tears down.
        obj.objects.clear();
        units.clear();
        TargetTest::TearDown();
    }
    // Valid only for targets whose object came from the creation hook above; the cast is not
    // checked.
    Unit* unitOf(const TargetRecord& t) { return static_cast<Unit*>(t.groundObject); }

    struct Pick {
        int32_t role, alignment, fallBack;
    };
    std::map<int32_t, int32_t> pickAnswers;  // ground type by role
    std::vector<Pick> picks;
    // In order of creation, which follows the order of the targets. Tests that load more than once
    // clear this themselves.
    std::vector<GroundUnitCreateParams> records;
    std::vector<std::pair<int32_t, int32_t>> creations;
    // Held by pointer, so a unit keeps its address when the vector grows; the object table and the
    // targets rely on that.
    std::vector<std::unique_ptr<Unit>> units;
    // Has no effect until a test puts it into missionModule().groundTypes.
    NamedGroundTypes groundTypes;
};

TEST_F(TargetPlacementTest, TypesLoadTheirModelsEffectsAndCollisionTriangles) {
    build({{{kKindHangar}, {kKindWindsock}, {kKindAaa}}});
    // Offers three models, intact, damaged and destroyed, while the windsock's two false arguments
    // leave it the intact one only. That makes the four unloads counted at the end.
    modelType(kKindHangar);
    modelType(kKindWindsock, false, false);
    TargetTypeRecord& hangar = type(kKindHangar);
    std::snprintf(hangar.destroyedEffectName, 64, "Fire");
    std::snprintf(hangar.secondaryEffectName, 64, "Smoke");
    std::snprintf(hangar.effectName, 64, "Steam");
    std::snprintf(hangar.collisionMeshName, 64, "M10HIT");
    // "Smoke" is a known effect, so only the zero chance can account for the -1 expected after the
    // load.
    hangar.secondaryChance = 0;
    const int32_t mesh = offerModel("M10HIT");
    // The double has to hold its triangles before the load, which builds the type's collision list
    // from them.
    static_cast<testkit::RecordingModel*>(gfx.models[static_cast<size_t>(mesh)])->triangles.resize(3);
    type(kKindWindsock).animation = 0;  // its model has no sequences
    type(kKindAaa).useLandfixture = 1;
    // The type has a model name on purpose: that nothing is loaded must come from the ground unit
    // flag, not from a missing name.
    std::snprintf(type(kKindAaa).modelName, 64, "M14");
    // An effect's number is its place in this list: Fire 0, Smoke 1, Steam 2.
    pts.effectTypes = {"Fire", "Smoke", "Steam"};

    load();
    EXPECT_EQ(hangar.model, 0);
    EXPECT_EQ(hangar.damagedModel, 1);
    EXPECT_EQ(hangar.destroyedModel, 2);
    EXPECT_EQ(hangar.destroyedEffect, 0);
    EXPECT_EQ(hangar.secondaryEffect, -1) << "no chance, no second effect";
    EXPECT_EQ(hangar.effect, 2);
    ASSERT_NE(hangar.collisionTriangles, nullptr);
    EXPECT_EQ(hangar.collisionTriangles->count, 3);
    EXPECT_EQ(type(kKindWindsock).animation, -1) << "its model lacks the sequence";
    EXPECT_EQ(type(kKindAaa).model, -1) << "a ground unit's type loads no model";
    EXPECT_TRUE(gfx.callsOf("gfxLoadModel M14").empty());

    // The release must put the fields back to "none" as well as unload, as the type records live
    // on after it.
    model.tamReleaseFlightResources();
    EXPECT_EQ(hangar.model, -1);
    EXPECT_EQ(hangar.collisionTriangles, nullptr);
    EXPECT_EQ(static_cast<int>(gfx.callsOf("gfxUnloadModel").size()), 4)
        << "three of the hangar, one windsock";
}

TEST_F(TargetPlacementTest, EachTargetGetsTheModelOfItsDamage) {
    struct Case {
        const char* what;
        int16_t damage;
        bool damagedModel;
        bool destroyedModel;
        const char* shown;
        // The stage of damage, not the number of the model in use: at damage 30 without a damaged
        // model the intact M10 is shown, yet the value is 1.
        int16_t shownModel;
        bool hasBox;
    } cases[] = {
        {"intact", 0, true, true, "M10", 0, true},
        {"damage 30 with a damaged model", 30, true, true, "M10DMG", 1, true},
        {"damage 30 without one", 30, false, true, "M10", 1, true},
        {"destroyed", 100, true, true, "M10RUIN", 2, false},
        {"destroyed without a destroyed model: nothing", 100, true, false, "", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names, models and offers are all emptied together, as they belong to each other by
        // index; leftovers of the case before would also let a missing model be found.
        gfx.modelNames.clear();
        gfx.models.clear();
        offered.clear();
        build({{{kKindHangar, 0, c.damage}}});
        modelType(kKindHangar, c.damagedModel, c.destroyedModel);
        load();
        const TargetRecord& t = target(0, 0);
        EXPECT_EQ(shown(t), c.shown);
        EXPECT_EQ(t.shownModel, c.shownModel);
        // A box with no height stands for no box: a destroyed target has none, even when its ruin
        // is shown.
        EXPECT_EQ(t.box.maximum.z > 0.0f, c.hasBox);
        model.tamReleaseFlightResources();
    }
}

TEST_F(TargetPlacementTest, TheTypesDepthOffsetAndFlatLookGoToTheModelsNodes) {
    struct Case {
        const char* what;
        int16_t zBufferOffset;
        int16_t flat;
        uint32_t flags;  // of a node's material after placing
    } cases[] = {
        {"a plain type", 0, 0, kMaterialLightEnabled | kMaterialDepthBufferWrite},
        {"an offset", 12, 0, kMaterialLightEnabled | kMaterialDepthBufferWrite},
        {"a flat type: drawn in order, without writing depth", 3, 1,
         kMaterialLightEnabled | kMaterialRenderedInOrder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gfx.modelNames.clear();
        gfx.models.clear();
        offered.clear();
        build({{{kKindHangar}}});
        modelType(kKindHangar);
        type(kKindHangar).zBufferOffset = c.zBufferOffset;
        type(kKindHangar).flatObject = c.flat;
        MaterialDefinition paint{}, glass{};
        // All cases start from the same two flags, so the flat case shows that the depth write bit
        // is removed, the in-order bit added and the light bit left alone.
        paint.flags = glass.flags = kMaterialLightEnabled | kMaterialDepthBufferWrite;
        // The names and models run in parallel, so the place of the name is also the index of the
        // intact model.
        const auto at =
            std::find(gfx.modelNames.begin(), gfx.modelNames.end(), "M10") - gfx.modelNames.begin();
        auto* hangar = static_cast<testkit::RecordingModel*>(gfx.models[static_cast<size_t>(at)]);
        // The middle node keeps no material, so the placement has to pass over it and still reach
        // the third.
        hangar->nodes.resize(3);
        hangar->nodes[0].material = &paint;
        hangar->nodes[2].material = &glass;  // node 1 has no mesh
        load();
        for (const MaterialDefinition* m : {&paint, &glass}) {
            EXPECT_EQ(m->zBufferOffset, c.zBufferOffset);
            EXPECT_EQ(m->flags, c.flags);
        }
        // Within the loop, while paint and glass still exist, because the model's nodes point at
        // these locals.
        model.tamReleaseFlightResources();
    }
}

TEST_F(TargetPlacementTest, ARunOfBridgesLiesAtItsHighestDeck) {
    // Area 0 at (0, 0); bridges at x 10, 20, 30 over land 10, 14 and 12 m high, then a hangar, then
    // two bridges at x 50, 60 over 8 and 6 m.
    build({{{kKindBridge}, {kKindBridge}, {kKindBridge}, {kKindHangar}, {kKindBridge}, {kKindBridge}}});
    // Away from the origin, so the terrain must be asked in world coordinates. Asked with the bare
    // x of 10 to 60 it would give 10 m everywhere.
    area(0).position[0] = 1000;
    area(0).position[1] = 1000;
    const float xs[6] = {10, 20, 30, 40, 50, 60};
    for (int i = 0; i < 6; ++i) target(0, i).x = xs[i];
    terrain.height = [](double x, double) {
        const double local = x - 1000.0;
        return local < 15 ? 10.0f : local < 25 ? 14.0f : local < 35 ? 12.0f : local < 55 ? 8.0f : 6.0f;
    };
    modelType(kKindBridge, false, false);
    load();
    // The first run takes the greatest of 10, 14 and 12, the second the greater of 8 and 6. The
    // hangar stands on its own 8 m and parts the two runs.
    const float z[6] = {14, 14, 14, 8, 8, 8};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(target(0, i).z, z[i]) << i;
        if (i != 3) {
            EXPECT_FLOAT_EQ(target(0, i).box.minimum.z, z[i]) << "the box goes with bridge " << i;
        }
    }
    EXPECT_FLOAT_EQ(area(0).bounds.maximum.z, 24.0f) << "the bounds hold the lifted bridges";
}

TEST_F(TargetPlacementTest, AirDefencesOfAPlainTypeBecomeGroundUnitsOfTheirSide) {
    missionModule().groundTypes = &groundTypes;
    // Roles 7 and 6 are the static and the mobile gun, answered with types 4 and 5.
    pickAnswers = {{7, 4}, {6, 5}, {11, 2}, {9, 3}};
    build({{{kKindAaa},
            {kKindAaa},
            {kKindSamRadar},
            {kKindSamLauncher},
            {kKindSamLauncher},
            {kKindHangar},
            {kKindSamLauncher}}});
    area(0).alignment = 0x40;
    // The only mission target here; its record must lack the 0x20 flag that the first gun's has.
    target(0, 1).missionTarget = 1;
    target(0, 0).heading = 0.5f;
    // AAA: role 7; the chance test (26 in 100 pass) sends the first to role 6 and keeps the second.
    rnd.push({0.0f, 0.1f, 0.0f, 0.9f});
    load();

    EXPECT_STREQ(target(0, 0).groundTypeName, "Tracked Gun");
    EXPECT_STREQ(target(0, 1).groundTypeName, "Twin Gun");
    ASSERT_EQ(records.size(), 6u) << "every air defence, not the hangar";
    for (const auto& [type, group] : creations) {
        EXPECT_EQ(type, 7);
        EXPECT_EQ(group, 3);
    }
    const GroundUnitCreateParams& first = records[0];
    EXPECT_EQ(first.groundType, 5);
    EXPECT_EQ(first.placement, -1);
    EXPECT_DOUBLE_EQ(first.head.position.x, 0.0);
    EXPECT_FLOAT_EQ(first.head.heading, 0.5f);
    EXPECT_EQ(first.head.flags, 0x1u | 0x40u | 0x400u | 0x20u) << "ground, side, targetable, asleep";
    EXPECT_EQ(records[1].head.flags, 0x1u | 0x40u | 0x400u) << "a mission target is awake";
    EXPECT_EQ(target(0, 0).groundObjectId, 0x2000);

    // The launchers right after the radar join it; the one after the hangar does not.
    Unit* radar = unitOf(target(0, 2));
    // The two launchers follow the radar without a gap. Each must have had exactly one order,
    // carrying the radar's object.
    for (int launcher : {3, 4}) {
        ASSERT_EQ(unitOf(target(0, launcher))->commands.size(), 1u) << launcher;
        const Unit::Command& c = unitOf(target(0, launcher))->commands[0];
        EXPECT_EQ(c.code, 2);
        EXPECT_EQ(c.objectId, -1);
        // The order carries a void*, so the radar is turned into its GameObject part first and the
        // same address is compared.
        EXPECT_EQ(c.argument, static_cast<GameObject*>(radar));
    }
    // The hangar between ends the site, so this launcher is created but gets no order.
    EXPECT_TRUE(unitOf(target(0, 6))->commands.empty());

    // Every draw was for the area's side, without fall-back.
    for (const Pick& p : picks) {
        EXPECT_EQ(p.alignment, 0x40);
        EXPECT_EQ(p.fallBack, 0);
    }
}

TEST_F(TargetPlacementTest, TheAaaDrawFallsBackBetweenTheTwoRoles) {
    missionModule().groundTypes = &groundTypes;
    build({{{kKindAaa}}});
    struct Case {
        const char* what;
        // Role to ground type, copied into pickAnswers; a role left out has no unit to offer.
        std::map<int32_t, int32_t> answers;
        float chanceDraw;
        int32_t groundType;
        // Counts every random number of the load. One means that the chance was not drawn, because
        // role 7 had no answer.
        size_t draws;
    } cases[] = {
        {"no static gun: the mobile one, no chance drawn", {{6, 5}}, 0.9f, 5, 1},
        {"the chance passes but no mobile gun: the static one", {{7, 4}}, 0.1f, 4, 2},
        {"neither: a plain model", {}, 0.1f, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pickAnswers = c.answers;
        // The units are not cleared with the records, so their handles simply count on; the target
        // list is not rebuilt either, and each load starts from what the release left.
        records.clear();
        rnd.draws.clear();
        // The first and third cases leave their second value unused. Without this the next case
        // would take it as its phase and everything after would shift by one.
        rnd.script.clear();
        rnd.push({0.5f, c.chanceDraw});
        load();
        EXPECT_EQ(rnd.draws.size(), c.draws) << "the phase, then the chance";
        if (c.groundType == -1) {
            EXPECT_TRUE(records.empty());
        } else {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].groundType, c.groundType);
        }
        model.tamReleaseFlightResources();
    }
}

TEST_F(TargetPlacementTest, GroundUnitTypesAndTheTwoFlags) {
    missionModule().groundTypes = &groundTypes;
    build({{{kKindHangar}, {kKindHangar, 0, 100}, {kKindHangar}}});
    type(kKindHangar).useLandfixture = 1;
    // With a fixed ground type no role is drawn: the name T6 comes straight from this index.
    type(kKindHangar).groundObjectType = 6;
    target(0, 2).missionTarget = 1;

    load();
    EXPECT_EQ(records.size(), 2u) << "a destroyed ground unit is not created";
    EXPECT_STREQ(target(0, 0).groundTypeName, "T6");
    model.tamReleaseFlightResources();

    records.clear();
    // Now a target that is no mission target is kept from becoming a ground unit, whatever its
    // type says.
    model.plainModelsForNonMissionTargets = 1;
    load();
    ASSERT_EQ(records.size(), 1u) << "only the mission target is a ground unit";
    EXPECT_EQ(target(0, 0).groundObjectId, -1);
    // The first load used 0x2000 and 0x2001, so the only unit of the second gets 0x2002. The -1 of
    // the first target shows that its old handle is gone.
    EXPECT_EQ(target(0, 2).groundObjectId, 0x2002);
    model.tamReleaseFlightResources();

    records.clear();
    model.plainModelsForNonMissionTargets = 0;
    // No unit is made, and the type has no model to fall back on since ground unit types load
    // none.
    model.noGroundObjects = 1;
    load();
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(target(0, 0).modelInstance, nullptr) << "neither a ground unit nor a model";
}

TEST_F(TargetPlacementTest, TheTheatreReaderNamesGroundUnitTypesThroughTheList) {
    IniFile ini("Types.ini", 0, 1, 4096);
    // Three sections for three outcomes: flag and known name, known name without the flag, and
    // flag with a name the list lacks.
    ini.iniSetString("TargetType001", "Name", "Guns");
    ini.iniSetString("TargetType001", "UseLandfixture", "TRUE");
    ini.iniSetString("TargetType001", "LandfixtureType", "Twin Gun");
    ini.iniSetString("TargetType002", "Name", "Plain");
    ini.iniSetString("TargetType002", "LandfixtureType", "Twin Gun");
    ini.iniSetString("TargetType003", "Name", "Unknown");
    ini.iniSetString("TargetType003", "UseLandfixture", "TRUE");
    ini.iniSetString("TargetType003", "LandfixtureType", "Nothing");
    // Zeroed, and 0 is a valid index, so the -1 expected in the first pass must be written by the
    // reader.
    TargetTypeRecord types[3] = {};
    for (int i = 0; i < 3; ++i) {
        char section[32];
        std::snprintf(section, sizeof section, "TargetType%03d", i + 1);
        readTargetType(ini, section, types[i], 1.0f);
        EXPECT_EQ(types[i].groundObjectType, -1) << "without the list: none";
    }
    // Set between the two passes over the same sections and records, so the list is the only
    // difference: the first record goes from -1 to 4.
    missionModule().groundTypes = &groundTypes;
    const int32_t expected[3] = {4, -1, -1};
    for (int i = 0; i < 3; ++i) {
        char section[32];
        std::snprintf(section, sizeof section, "TargetType%03d", i + 1);
        readTargetType(ini, section, types[i], 1.0f);
        EXPECT_EQ(types[i].groundObjectType, expected[i]) << section;
    }
}

class TargetDrawingTest : public TargetPlacementTest {
protected:
    void SetUp() override {
        TargetPlacementTest::SetUp();
        gfx.camera = &camera;
        env.windDirection = 0.5f;
        env.lightLevel = 0.4f;
    }
    // Use only after a load, and only for a target that has a model; the pointer is followed
    // unchecked.
    testkit::RecordingModel& instance(int32_t a, int32_t t) {
        return *static_cast<testkit::RecordingModel*>(target(a, t).modelInstance);
    }
    testkit::RecordingCamera camera;
};

TEST_F(TargetDrawingTest, AreasAndTargetsWithinTheirDistances) {
    // Area 0 at (0, 0): a hangar at (100, 0) seen to 1000 m, a tower at (0, 900) seen to 1000 m, a
    // hangar at (0, 0) standing on a 990 m hill (3-D distance); area 1 at (1000, -500) drawn to 300 m.
    build({{{kKindHangar}, {kKindTower}, {kKindHangar}}, {{kKindHangar}}});
    modelType(kKindHangar);
    modelType(kKindTower);
    type(kKindHangar).maxVisibleDist = 1000.0f;
    type(kKindTower).maxVisibleDist = 1000.0f;
    target(0, 0).x = 100;
    target(0, 1).y = 900;
    // The field holds a square, so the distance of 2000 m is squared here.
    area(0).drawDistanceSquared = 2000.0f * 2000.0f;
    area(1).drawDistanceSquared = 300.0f * 300.0f;
    // The hill is only 1 m wide around the origin, so it lifts the third target alone. The camera
    // is 200 m from it on the map, which would be in range; with 990 m of height it is 1010 m.
    terrain.height = [](double x, double y) { return std::abs(x) < 1 && std::abs(y) < 1 ? 990.0f : 0.0f; };
    load();
    camera.position[0] = 0;
    camera.position[1] = -200;
    camera.position[2] = 0;
    model.lastFrameTime = 0.1f;
    model.tamDrawTargets();

    EXPECT_EQ(instance(0, 0).positionDrawCount, 1);
    EXPECT_FLOAT_EQ(instance(0, 0).lastDrawPosition[0], 100.0f) << "relative to the camera";
    EXPECT_FLOAT_EQ(instance(0, 0).lastDrawPosition[1], 200.0f);
    EXPECT_EQ(instance(0, 1).positionDrawCount, 0) << "1100 m away";
    EXPECT_EQ(instance(0, 2).positionDrawCount, 0) << "1010 m away in three dimensions";
    EXPECT_EQ(instance(1, 0).positionDrawCount, 0) << "its area is out of reach";
}

TEST_F(TargetDrawingTest, WindsocksBillboardsAnimationsAndLoopingEffects) {
    build({{{kKindWindsock}, {kKindMisc}, {kKindEwRadar}, {kKindEwRadar, 0, 20}}});
    modelType(kKindWindsock);
    modelType(kKindMisc);
    modelType(kKindEwRadar);
    // Set on the type, so every target of this kind would turn to the camera.
    type(kKindMisc).billboard = 1;
    TargetTypeRecord& radar = type(kKindEwRadar);
    radar.animation = 0;
    radar.animationRate = 0.5f;
    std::snprintf(radar.effectName, 64, "Steam");
    radar.effectOffset[1] = 2.0f;
    pts.effectTypes = {"Steam"};
    // Gives these models a sequence 0 before the load; without one the load would set the type's
    // animation to -1 and nothing would move.
    for (const char* name : {"M30", "M31", "M11", "M11DMG"})
        for (size_t i = 0; i < gfx.modelNames.size(); ++i)
            if (gfx.modelNames[i] == name)
                static_cast<testkit::RecordingModel*>(gfx.models[i])->lastAnimation = 0;
    // One value for each target in list order; only the third, the undamaged radar, starts at 0.9.
    rnd.push({0.0f, 0.0f, 0.9f, 0.0f});  // the phases
    target(0, 2).heading = 90.0f * kRad;
    target(0, 2).x = 10;
    area(0).drawDistanceSquared = 1e8f;
    load();
    // Looking east.
    const float east[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    // The second row is the view direction, here (1, 0, 0), and its first element is the sine of
    // the heading.
    std::memcpy(camera.orientation, east, sizeof east);
    // At a rate of 0.5 this moves the phase by 0.15: from 0.9 to 1.05, which wraps to 0.05.
    model.lastFrameTime = 0.3f;

    model.tamDrawTargets();
    const float* sock = instance(0, 0).rotation;
    // Half a turn is added to the wind's direction. Element 3 is the x of the forward row, hence
    // the sine.
    EXPECT_NEAR(sock[3], std::sin(0.5f + kPi), 1e-5) << "the windsock faces into the wind";
    const float* board = instance(0, 1).rotation;
    EXPECT_NEAR(board[3], std::sin(kPi / 2 + kPi), 1e-5) << "the billboard faces the camera";
    EXPECT_NEAR(instance(0, 2).animationTimes[0], 0.9f + 0.15f - 1.0f, 1e-5) << "wrapped past 1";
    EXPECT_FLOAT_EQ(instance(0, 3).animationTimes[0], 0.0f) << "a damaged target does not animate";
    ASSERT_EQ(pts.effectStarts().size(), 1u) << "a damaged target keeps no effect";
    const testkit::RecordingPts::Start start = pts.effectStarts()[0];
    // The offset of 2 m forward becomes 2 m east at heading 90 degrees, so 10 + 2 = 12 in x and
    // nothing in y.
    EXPECT_NEAR(start.record.position[0], 12.0, 1e-4) << "the offset turned with the instance";
    EXPECT_NEAR(start.record.position[1], 0.0, 1e-4);

    // The second frame must hand back the handle of the first; a fresh start each frame would pile
    // up effects.
    model.tamDrawTargets();
    ASSERT_EQ(pts.effectStarts().size(), 2u);
    EXPECT_EQ(pts.effectStarts()[1].given, pts.effectStarts()[0].handle) << "kept alive by its handle";
    EXPECT_FALSE(pts.effectStarts()[1].fresh);
}

TEST_F(TargetDrawingTest, TheAirfieldIsSetUpDrawnAndReleasedWithItsArea) {
    build({{{kKindLargeRunway}}});
    model.airfields.blockArrayAlloc(1);
    AirfieldRecord& f = *model.airfields.record(0);
    char name[] = "FIELD09";
    // Borrowed from the local array, so the pointer is taken back at the end of the test, before
    // the array is gone.
    f.modelName = name;
    // The airfield is reached through its area, so it is drawn only when that area is within its
    // draw distance.
    area(0).airfield = &f;
    area(0).drawDistanceSquared = 1e8f;
    offerModel("FIELD09");
    terrain.height = [](double, double) { return 7.0f; };
    load();
    ASSERT_NE(f.modelInstance, nullptr);
    EXPECT_FLOAT_EQ(f.groundHeight, 7.0f);
    model.tamDrawTargets();
    EXPECT_EQ(static_cast<testkit::RecordingModel*>(f.modelInstance)->positionDrawCount, 1);
    model.tamReleaseFlightResources();
    // Only the instance goes; the airfield record stays and can be set up again by another load.
    EXPECT_EQ(f.modelInstance, nullptr);
    f.modelName = nullptr;
}

}  // namespace
