// What a player sees of the stores on the Jet's stations, read from its data file: a rocket pod's
// covers shot away by its first rocket, jettisoned stores falling away as debris of their own
// models (the carrier always, of the stores as many as the effects detail allows, none unseen),
// and stores that ride a pylon the model moves (a bay's cradle), turned with a rotating one.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "objects/Planemodel/tests/armament_fixture.h"
#include "objects/debris.h"
#include "testing/recording_model.h"

namespace planetest {
namespace {

constexpr int32_t kDebrisType = 60;
constexpr int32_t kPodType = 3, kTankType = 4;  // after the bomb, the Dart and the rack

class StationEffectsTest : public ArmamentTest {
protected:
    void SetUp() override {
        ArmamentTest::SetUp();
        pod = &weapons.add("Pod", kWeaponDispenser, kStoreType, 51);
        pod->mass = 100.0f;
        pod->diameter = 0.4f;
        pod->length = 2.0f;
        pod->dispenser.carried = missile;
        pod->dispenser.carriedIndex = 1;
        pod->dispenser.carriedCount = 6;
        pod->dispenser.effectId = -1;
        pod->dispenser.firstNodeIndex = 1;
        pod->dispenser.secondNodeIndex = 2;
        tank = &weapons.add("Tank", kWeaponTank, kStoreType, 51);
        tank->mass = 150.0f;
        tank->tank.contentMass = 120.0f;
        tank->length = 3.0f;
        tank->diameter = 0.4f;
        obj.types["Fragmentmodel"] = kDebrisType;
        obj.groups["DebrisGroup"] = 61;
        for (const char* name : {"Cradle", "Swing"}) {
            testkit::RecordingModel::Node pylon;
            pylon.name = name;
            model->nodes.push_back(pylon);
        }
        // Every store has a model of its own (the pod's with its covers); a debris piece is kept by
        // where it starts and let go at once.
        auto made = obj.onCreate;
        obj.onCreate = [this, made](int32_t type, int32_t group, const void* record) -> ObjectHandle {
            if (type == kDebrisType) {
                const auto* p = static_cast<const DebrisParams*>(record);
                debris.push_back(p->position);
                testkit::RecordingModel::deleteIfPiece(p->model);
                return 3000 + static_cast<ObjectHandle>(debris.size());
            }
            const ObjectHandle h = made(type, group, record);
            if (type == kStoreType && !stores.empty()) {
                models.push_back(std::make_unique<testkit::RecordingModel>(
                    std::vector<std::string>{"Body", "FrontCover", "RearCover"}));
                stores.back()->model = models.back().get();
            }
            return h;
        };
    }
    // The Jet with the left pylon's keys added.
    void beginWith(const std::string& pylonKeys, const std::string& options = "") {
        std::string data = armedJetData();
        const std::string pylon = "[Pylon1]\nSystemType=WEAPON_STATION\n";
        data.replace(data.find(pylon), pylon.size(), pylon + pylonKeys);
        begin("[GameplayOptions]\nFlightModel=1\n" + options, data);
    }
    testkit::RecordingModel& storeModel(size_t i) { return *models.at(i); }

    WeaponRecord* pod = nullptr;
    WeaponRecord* tank = nullptr;
    std::vector<DVec3> debris;
    std::vector<std::unique_ptr<testkit::RecordingModel>> models;  // of each store made, in order
};

// The pod's first rocket shoots both covers away; before it they stay, and a pod without cover nodes
// has nothing to hide.
TEST_F(StationEffectsTest, ThePodsFirstRocketShootsItsCoversAway) {
    beginWith("");
    for (bool covered : {true, false}) {
        SCOPED_TRACE(covered);
        pod->dispenser.firstNodeIndex = covered ? 1 : -1;
        const size_t first = models.size();
        Aircraft* a = armed({{0, kPodType, -1, 1}});
        ASSERT_NE(a, nullptr);
        WeaponStationSystem* s = station(a, 0);
        EXPECT_EQ(s->podCovers, covered);
        ASSERT_EQ(a->flight().stores[0].quantity, 6);
        testkit::RecordingModel& podModel = storeModel(first);
        stepStations(a, 0.1f);
        EXPECT_EQ(podModel.nodes[1].visible, 1);
        EXPECT_EQ(podModel.nodes[2].visible, 1);
        a->flight().selectedStation = 0;
        a->flight().flags |= kFlightReleaseStore;
        stepHooks(s);
        ASSERT_EQ(a->flight().stores[0].quantity, 5) << "a rocket left";
        EXPECT_EQ(podModel.nodes[1].visible, covered ? 0 : 1) << "front cover";
        EXPECT_EQ(podModel.nodes[2].visible, covered ? 0 : 1) << "rear cover";
        EXPECT_FALSE(s->podCovers);
    }
}

// Jettisoned in sight, the pod falls away as debris of its model and of its rockets the first one
// (effects detail 0), the first four (1) or all six (2); rockets that leave no effect only the pod;
// unseen, or by a destroyed internal station, nothing falls. A dropped tank falls away too.
struct JettisonCase {
    int detail;
    bool seen;
    bool quietRockets;
    size_t pieces;
};

class JettisonDebris : public StationEffectsTest, public ::testing::WithParamInterface<JettisonCase> {};

TEST_P(JettisonDebris, FallAwayAsTheEffectsDetailAllows) {
    const JettisonCase& c = GetParam();
    if (c.quietRockets) missile->flags |= kWeaponAlwaysPrepared;
    beginWith("", "[GraphicsOptions]\nEffectsDetail=" + std::to_string(c.detail) + "\n");
    Aircraft* a = armed({{0, kPodType, -1, 1}, {1, kTankType, -1, 1}});
    ASSERT_NE(a, nullptr);
    if (c.seen) a->state.stateBits |= kStateDrawn;
    a->flight().flags |= kFlightJettisonAll;
    stepStations(a, 0.1f);
    EXPECT_EQ(a->flight().stores[0].quantity, 0);
    EXPECT_EQ(a->flight().stores[1].quantity, 0);
    EXPECT_EQ(debris.size(), c.pieces);
    // Each piece starts where its store hung, below the wing.
    for (const DVec3& p : debris) EXPECT_LT(p.z, a->body.position.z) << "below the aircraft";
}

INSTANTIATE_TEST_SUITE_P(Detail, JettisonDebris,
                         ::testing::Values(JettisonCase{0, true, false, 1 + 1 + 1},
                                           JettisonCase{1, true, false, 1 + 4 + 1},
                                           JettisonCase{2, true, false, 1 + 6 + 1},
                                           JettisonCase{2, true, true, 1 + 1},
                                           JettisonCase{2, false, false, 0}));

// The drop tanks' key drops the tank in sight as a piece of its model where it hung.
TEST_F(StationEffectsTest, AJettisonedTankFallsAwayFromWhereItHung) {
    beginWith("", "[GraphicsOptions]\nEffectsDetail=0\n");
    Aircraft* a = armed({{0, kTankType, -1, 1}});
    ASSERT_NE(a, nullptr);
    a->state.stateBits |= kStateDrawn;
    const size_t tankModel = models.size() - 1;
    a->flight().flags |= kFlightJettisonTanks;
    stepStations(a, 0.1f);
    EXPECT_EQ(station(a, 0)->dropTank(), nullptr);
    ASSERT_EQ(storeModel(tankModel).detached, std::vector<int>{0});
    ASSERT_EQ(debris.size(), 1u);
    DVec3 hung;
    a->body.bodyToWorldPoint(hung, Vec3{-2.0f, 0.0f, -0.5f - 0.2f});
    EXPECT_NEAR(debris[0].x, hung.x, 1e-3);
    EXPECT_NEAR(debris[0].y, hung.y, 1e-3);
    EXPECT_NEAR(debris[0].z, hung.z, 1e-3);
}

// Near the ground, the player's aircraft with full collisions loses a station's load whose lowest
// point (the pod, the tank or the first store, half its diameter below where it hangs) lies below
// the surface, and its state shows the ground contact; a store clear of the ground, an internal
// bay, a lesser collision setting, an AI aircraft or an aircraft clear of the ground keep it.
struct GroundCheckCase {
    const char* what;
    int32_t station, load;
    int collision;
    bool player, nearGround;
    float height;  // of the centre of gravity over the flat ground; the pylon hangs 0.5 m below it
    bool torn;
};

void PrintTo(const GroundCheckCase& c, std::ostream* os) { *os << c.what; }

class StationGroundCheck : public StationEffectsTest,
                           public ::testing::WithParamInterface<GroundCheckCase> {};

TEST_P(StationGroundCheck, TearsOffAStoreBelowTheGround) {
    const GroundCheckCase& c = GetParam();
    bomb->diameter = 0.4f;
    beginWith("", "Collision=" + std::to_string(c.collision) + "\n");
    Aircraft* a = armed({{c.station, c.load, -1, 1}});
    ASSERT_NE(a, nullptr);
    if (c.player) playerControl(a);
    a->body.position.z = c.height;  // each store's lowest point lies 0.9 m below it
    if (c.nearGround) a->flight().flags |= kFlightNearGround;
    a->state.stateBits &= ~static_cast<uint32_t>(kStateOnGround);
    WeaponStationSystem* s = station(a, c.station);
    ASSERT_EQ(a->flight().stores[c.station].quantity, c.load == kPodType ? 6 : 1);
    s->stationMassAndDrag();
    EXPECT_EQ(a->flight().stores[c.station].quantity == 0, c.torn);
    EXPECT_EQ(s->placed == 0 && s->carrierObject == nullptr, c.torn);
    EXPECT_EQ((a->state.stateBits & kStateOnGround) != 0, c.torn);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, StationGroundCheck,
    ::testing::Values(GroundCheckCase{"a bomb below the ground", 0, 0, 2, true, true, 0.5f, true},
                      GroundCheckCase{"a pod", 0, kPodType, 2, true, true, 0.5f, true},
                      GroundCheckCase{"a tank", 1, kTankType, 2, true, true, 0.5f, true},
                      GroundCheckCase{"a bomb clear of the ground", 0, 0, 2, true, true, 1.0f, false},
                      GroundCheckCase{"a bomb in the bay", 2, 0, 2, true, true, 0.5f, false},
                      GroundCheckCase{"collisions 1", 0, 0, 1, true, true, 0.5f, false},
                      GroundCheckCase{"an AI aircraft", 0, 0, 2, false, true, 0.5f, false},
                      GroundCheckCase{"not near the ground", 0, 0, 2, true, false, 0.5f, false}));

// A moving pylon's stores keep their places relative to the pylon node as the model moves it: moved
// down with it (the left pylon's cradle), and with a rotating pylon (the right one's swing) also
// turned about it; each is drawn by the station after the pylon, not by itself.
TEST_F(StationEffectsTest, StoresRideAPylonTheModelMoves) {
    std::string data = armedJetData();
    for (const auto& [pylon, keys] :
         {std::pair<std::string, std::string>{"[Pylon1]", "ModelNodeName=Cradle\nMovingPylon=TRUE\n"},
          {"[Pylon2]", "ModelNodeName=Swing\nRotatingPylon=TRUE\n"}}) {
        const std::string at = pylon + "\nSystemType=WEAPON_STATION\n";
        data.replace(data.find(at), at.size(), at + keys);
    }
    begin("[GameplayOptions]\nFlightModel=1\n", data);
    Aircraft* a = armed({{0, 0, -1, 1}, {1, 0, -1, 1}});
    ASSERT_NE(a, nullptr);
    auto* instance = static_cast<testkit::RecordingModel*>(a->state.model);
    ASSERT_NE(instance, nullptr);
    auto place = [&](int node, const Vec3& body, const Vec3 rows[3]) {
        DVec3 w;
        a->body.bodyToWorldPoint(w, body);
        testkit::RecordingModel::Node& n = instance->nodes.at(static_cast<size_t>(node));
        n.worldPosition[0] = w.x;
        n.worldPosition[1] = w.y;
        n.worldPosition[2] = w.z;
        for (int r = 0; r < 3; ++r) {
            Vec3 world;
            a->body.bodyToWorldVector(world, rows[r]);
            n.worldRotation[3 * r] = world.x;
            n.worldRotation[3 * r + 1] = world.y;
            n.worldRotation[3 * r + 2] = world.z;
        }
    };
    // The model's origin at the body's position (the Jet's centre of gravity lies there).
    instance->worldPosition[0] = a->body.position.x;
    instance->worldPosition[1] = a->body.position.y;
    instance->worldPosition[2] = a->body.position.z;
    const int cradle = instance->modelFindNode("Cradle"), swing = instance->modelFindNode("Swing");
    ASSERT_GE(cradle, 0);
    ASSERT_GE(swing, 0);
    const Vec3 level[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    place(cradle, Vec3{-2.0f, 0.0f, -0.5f}, level);
    place(swing, Vec3{2.0f, -1.0f, -0.3f}, level);  // its pivot behind and above the store
    WeaponStationSystem* left = station(a, 0);
    WeaponStationSystem* right = station(a, 1);
    ASSERT_NE(left->movingPylon, nullptr);
    ASSERT_NE(right->movingPylon, nullptr);
    EXPECT_FALSE(left->movingPylon->rotating);
    EXPECT_TRUE(right->movingPylon->rotating);
    EXPECT_EQ(left->wantsPostRender(), 1);
    EXPECT_EQ(station(a, 2)->wantsPostRender(), 0) << "the bay's pylon does not move";
    auto* leftStore = static_cast<testkit::RecordingWeapon*>(left->stores[0]);
    auto* rightStore = static_cast<testkit::RecordingWeapon*>(right->stores[0]);
    const Vec3 leftRest{leftStore->mountOffset[0], leftStore->mountOffset[1], leftStore->mountOffset[2]};
    const Vec3 rightRest{rightStore->mountOffset[0], rightStore->mountOffset[1], rightStore->mountOffset[2]};
    left->postRenderSystem();
    right->postRenderSystem();
    EXPECT_EQ(leftStore->follow, 0) << "drawn by the station";
    // Both lowered by a metre, the swing also pitched 90 degrees nose down about its right axis: a
    // store ahead of its pivot now hangs below it, its nose down.
    place(cradle, Vec3{-2.0f, 0.0f, -1.5f}, level);
    const Vec3 pitched[3] = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    place(swing, Vec3{2.0f, -1.0f, -1.3f}, pitched);
    left->postRenderSystem();
    right->postRenderSystem();
    EXPECT_NEAR(leftStore->mountOffset[0], leftRest.x, 1e-3);
    EXPECT_NEAR(leftStore->mountOffset[1], leftRest.y, 1e-3);
    EXPECT_NEAR(leftStore->mountOffset[2], leftRest.z - 1.0f, 1e-3);
    const Vec3 kept{rightRest.x - 2.0f, rightRest.y + 1.0f, rightRest.z + 0.3f};  // from the pivot at rest
    EXPECT_NEAR(rightStore->mountOffset[0], 2.0f + kept.x, 1e-3);
    EXPECT_NEAR(rightStore->mountOffset[1], -1.0f + kept.z, 1e-3);
    EXPECT_NEAR(rightStore->mountOffset[2], -1.3f - kept.y, 1e-3);
    EXPECT_NEAR(rightStore->mountOrientation[4], 0.0f, 1e-4) << "the store's nose turned down";
    EXPECT_NEAR(rightStore->mountOrientation[5], -1.0f, 1e-4);
    EXPECT_EQ(rightStore->follow, 0);
}

}  // namespace
}  // namespace planetest

namespace planetest {
namespace {

// A store and its pylon weigh and drag in the step that carries them: one step of a clean Jet and
// of a Jet with a 250 kg bomb on its left pylon (PylonMass 50, PylonDragArea 0.2 in its data file; a
// pylon weighs while its model node shows it), side by side in level flight. The loaded one's mass (value 15,
// the mass its motion used) is larger by the load, half of it below flight-model level 2 (where the guns'
// rounds weigh too); its acceleration is the clean one's force plus the load's weight and drag, over its own
// mass.
class LoadInTheStep : public StationEffectsTest, public ::testing::WithParamInterface<int> {};

TEST_P(LoadInTheStep, TheLoadWeighsAndDragsInTheStepThatCarriesIt) {
    const int level = GetParam();
    std::string data = armedJetData();
    const std::string pylon = "[Pylon1]\nSystemType=WEAPON_STATION\n";
    data.replace(data.find(pylon), pylon.size(),
                 pylon + "ModelNodeName=Cradle\nPylonMass=50\nPylonDragArea=0.2\n");
    begin("[GameplayOptions]\nFlightModel=" + std::to_string(level) + "\nAmmoUsage=2\n", data);
    Aircraft* clean = armed({});
    ASSERT_NE(clean, nullptr);
    Aircraft* loaded = armed({{0, 0, -1, 1}});
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->flight().stores[0].quantity, 1);
    ASSERT_TRUE(station(loaded, 0)->pylonShown);
    // And a clean one whose guns carry no rounds.
    AircraftRecord empty = airborne();
    empty.ammoPercent = 0;
    Aircraft* unarmed = makeAirframe(empty);
    ASSERT_NE(unarmed, nullptr);
    for (Aircraft* a : {clean, loaded, unarmed}) {
        if (level >= 2) playerControl(a);
        a->updateFlightState();
    }
    const float q = loaded->flight().dynamicPressure;
    ASSERT_GT(q, 1000.0f);
    clean->update(0.02f);
    loaded->update(0.02f);
    unarmed->update(0.02f);
    const float share = level >= 2 ? 1.0f : 0.5f;
    const float m0 = clean->getFloatValue(15), m1 = loaded->getFloatValue(15);
    ASSERT_GT(m0, 0.0f);
    EXPECT_NEAR(m1 - m0, share * 300.0f, 0.01f) << "level " << level;
    // The guns' 2 x 100 rounds of 0.1 kg count 3.05 times, from level 2 on.
    EXPECT_NEAR(m0 - unarmed->getFloatValue(15), level >= 2 ? 61.0f : 0.0f, 0.01f) << "level " << level;
    const Vec3& a0 = clean->body.worldAcceleration;
    const Vec3& a1 = loaded->body.worldAcceleration;
    const float g = objectModuleState().gravityVector.z;
    // Along the path (north) the drag of 0.2 m2; downwards the load's weight.
    EXPECT_NEAR(a1.y, (m0 * a0.y - 0.2f * q) / m1, 1e-3f) << "level " << level;
    EXPECT_NEAR(a1.z, (m0 * a0.z + (m1 - m0) * g) / m1, 1e-3f) << "level " << level;
    EXPECT_LT(a1.y, a0.y - 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Levels, LoadInTheStep, ::testing::Values(1, 2));

}  // namespace
}  // namespace planetest
