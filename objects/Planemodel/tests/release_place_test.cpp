// Where what an aircraft lets go of ends the frame that lets it go, through the sample game's real
// object types: a Swift in level flight at 200 m/s drops the B250 of its centre station, fires its
// cannon or ejects a flare, and at the end of that frame the bomb hangs under its pylon, the round is
// at the muzzle and the flare at the dispenser, all three of the aircraft as it ends the frame. The
// aircraft lets them go after its motion, and none of them makes its first step of free flight in
// the pass that let it go: so the place does not hang on the order of the groups in the object list.
// Each case runs with the sample's list and with one that names the missiles', rounds' and
// countermeasures' groups before the aircraft's; with the guns and stations stepped before the motion,
// or the new objects stepped in the pass that made them, one of the two orders puts the object a
// step's flight ahead of or behind its place (a bomb or a flare 4 m at 0.02 s and 20 m at 0.1 s, a
// round 20 to 25 m and 100 to 120 m).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "objects/Planemodel/tests/air_combat_world.h"
#include "objects/Roundmodel/bullet.h"
#include "support/ini_file.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/rnd.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kOrderSelectBombs = 8;  // the bombs' selection mask, 4
constexpr int32_t kOrderRelease = 12;
constexpr int32_t kGunTrigger = 12;  // FIRE_GUN, the thirteenth control of the module's table

enum class Let { kBomb, kRound, kFlare };

const char* nameOf(Let what) { return what == Let::kBomb ? "Bomb" : what == Let::kRound ? "Round" : "Flare"; }

// The sample's object list with the groups named first moved, in this order, before the others.
std::string groupsFirst(const std::vector<std::string>& first) {
    std::ifstream in(fs::path(AIRHOST_GAME_DIR) / "ObjectList.ini", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file cut into its sections; the groups' kept apart with their names.
    std::string head;
    std::vector<std::pair<std::string, std::string>> groups;  // name, the section's lines after its header
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find("\n[", at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string section = text.substr(at, end - at);
        if (section.rfind("[ObjectGroup", 0) == 0) {
            const size_t key = section.find("GroupName=");
            const size_t stop = section.find_first_of("\r\n", key);
            groups.emplace_back(section.substr(key + 10, stop - key - 10),
                                section.substr(section.find('\n') + 1));
        } else {
            head += section;
        }
        at = end;
    }
    std::vector<std::string> bodies;
    for (const std::string& name : first)
        for (const auto& [n, body] : groups)
            if (n == name) bodies.push_back(body);
    for (const auto& [n, body] : groups)
        if (std::find(first.begin(), first.end(), n) == first.end()) bodies.push_back(body);
    for (size_t i = 0; i < bodies.size(); ++i) {
        char header[48];
        std::snprintf(header, sizeof header, "[ObjectGroup%03zu]\n", i + 1);
        head += header + bodies[i];
    }
    return head;
}

using Case = std::tuple<Let, float, bool>;  // what is let go, the step, the weapons' groups first

class ReleasePlaceTest : public AirCombatWorld, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        if (std::get<2>(GetParam())) {
            const std::string list =
                groupsFirst({"MissileGroup", "BulletGroup", "CounterMeasureGroup", "AircraftGroup"});
            std::ofstream(fs::path(core.dir.path()) / "WeaponsFirst.ini", std::ios::binary) << list;
            objectList = "WeaponsFirst.ini";
        }
        AirCombatWorld::SetUp();
        if (std::get<2>(GetParam())) {
            ASSERT_LT(obj->objFindObjectGroup("MissileGroup"), aircraftGroup);
            ASSERT_LT(obj->objFindObjectGroup("BulletGroup"), aircraftGroup);
            ASSERT_LT(obj->objFindObjectGroup("CounterMeasureGroup"), aircraftGroup);
        } else {
            ASSERT_GT(obj->objFindObjectGroup("MissileGroup"), aircraftGroup);
        }
    }
    // The objects of a group, in slot order.
    std::vector<GameObject*> objectsOf(const char* group) {
        std::vector<GameObject*> found;
        ObjectQuery q{};
        q.group = obj->objFindObjectGroup(group);
        for (ObjectHandle h = obj->objFindObject(kNoObject, 1, &q); h != kNoObject && found.size() < 64;
             h = obj->objFindObject(h, 1, &q)) {
            if (!found.empty() && h == found.front()->getObjectID()) break;
            found.push_back(object(h));
        }
        return found;
    }
    // A point of the Swift's data file in its body axes (from its centre of gravity).
    static Vec3 swiftPoint(const char* section, const char* key) {
        IniFile ini("Models\\Swift\\SwiftData.ini", 0, 0, kIniReadReserve);
        float p[3] = {0, 0, 0}, cg[3] = {0, 0, 0};
        char text[128];
        auto read = [&](const char* s, const char* k, float* out) {
            ini.iniGetString(s, k, "0,0,0", text, sizeof text);
            EXPECT_EQ(std::sscanf(text, "%f,%f,%f", &out[0], &out[1], &out[2]), 3) << s << " " << k;
        };
        read(section, key, p);
        read("AircraftData", "CGPosition", cg);
        return Vec3{p[0] - cg[0], p[1] - cg[1], p[2] - cg[2]};
    }
};

TEST_P(ReleasePlaceTest, WhatTheAircraftLetsGoEndsTheFrameWhereItLeft) {
    const auto [what, step, weaponsFirst] = GetParam();
    rnd->rndSetSeed(7);
    const DVec3 at{12000.0, 9000.0, 3000.0};
    // The Striker carries a bomb on its centre station. For the flare a wingman far off carries an
    // infrared missile, which the Striker is told is aimed at it (the dispenser's cue); an enemy in
    // sight would have the Striker drop its bomb for the fight.
    const ObjectHandle h = swift(patrol(at, 0.0f), "Striker", at, 0.0f, "FRIENDLY", 2, {"", "B250"});
    ASSERT_NE(h, kNoObject);
    ObjectHandle wingman = kNoObject;
    if (what == Let::kFlare) {
        const DVec3 far{at.x + 15000.0, at.y, at.z};
        wingman = swift(patrol(far, 0.0f), "Wingman", far, 0.0f, "FRIENDLY", 2, {"Sting"});
        ASSERT_NE(wingman, kNoObject);
    }
    auto* motion = part<MotionState>(object(h), kInterfaceMotionState);
    auto* orders = part<AIOrderPart>(object(h), kInterfaceAIOrder);
    auto* controls = part<PlayerControlPart>(object(h), kInterfacePlayerControl);
    ASSERT_NE(motion, nullptr);
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(controls, nullptr);
    // A second of flight first: the pilots have taken up their route.
    for (float t = 0.0f; t < 1.0f; t += step) frame(step);

    // What leaves, where it hangs in the body axes, and how it is let go.
    std::vector<GameObject*> before;
    const char* group = "MissileGroup";
    Vec3 place{};
    GameObject* bomb = nullptr;
    if (what == Let::kBomb) {
        for (GameObject* o : objectsOf(group)) {
            auto* mount = part<StoreMountPart>(o, kInterfaceStoreMount);
            if (mount != nullptr && mount->getCarrierId() == h) bomb = o;
        }
        ASSERT_NE(bomb, nullptr);
        float hung[3];
        part<StoreMountPart>(bomb, kInterfaceStoreMount)->getMountOffset(hung);
        place = Vec3{hung[0], hung[1], hung[2]};
        ASSERT_EQ(orders->executeCommand(kOrderSelectBombs, -1, nullptr), 1);
        ASSERT_EQ(orders->executeCommand(kOrderRelease, -1, nullptr), 1);
    } else if (what == Let::kRound) {
        group = "BulletGroup";
        place = swiftPoint("NoseGun", "MuzzlePosition");
        controls->setControlValue(kGunTrigger, 1.0f);
    } else {
        group = "CounterMeasureGroup";
        place = swiftPoint("Dispenser", "EjectPosition");
        GameObject* sting = nullptr;
        for (GameObject* o : objectsOf("MissileGroup")) {
            auto* mount = part<StoreMountPart>(o, kInterfaceStoreMount);
            if (mount != nullptr && mount->getCarrierId() == wingman) sting = o;
        }
        ASSERT_NE(sting, nullptr);
        orders->offerThreat(sting->getObjectID());
    }
    if (what != Let::kBomb) before = objectsOf(group);
    // The frame that lets it go.
    int frames = 0;
    std::vector<GameObject*> left;
    while (frames < 100 && left.empty()) {
        frame(step);
        ++frames;
        if (what == Let::kBomb) {
            if (eventsBy(kMissionEventWeaponLaunched, h) > 0) left.push_back(bomb);
        } else {
            for (GameObject* o : objectsOf(group))
                if (std::find(before.begin(), before.end(), o) == before.end()) left.push_back(o);
        }
    }
    ASSERT_FALSE(left.empty()) << nameOf(what) << " never left";
    controls->setControlValue(kGunTrigger, 0.0f);

    // Each object's place from the aircraft's centre, in the aircraft's axes, against where it left.
    DVec3 p{};
    Matrix3 o{};
    Vec3 v{};
    motion->getPosition(&p);
    motion->getOrientation(&o);
    motion->getVelocity(&v);
    const double speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    EXPECT_GT(speed, 150.0);
    double ahead = 0.0, aside = 0.0, below = 0.0;
    for (GameObject* gone : left) {
        // A round answers no motion state: its body is read as the round type's own tests read it.
        DVec3 b{};
        if (what == Let::kRound)
            b = static_cast<const Bullet*>(gone)->body().position;
        else
            part<MotionState>(gone, kInterfaceMotionState)->getPosition(&b);
        const double d[3] = {b.x - p.x, b.y - p.y, b.z - p.z};
        const auto along = [&d](const Vec3& axis) { return d[0] * axis.x + d[1] * axis.y + d[2] * axis.z; };
        const double a = along(o.forward) - place.y, s = along(o.right) - place.x, w = place.z - along(o.up);
        if (std::fabs(a) >= std::fabs(ahead)) ahead = a;
        if (std::fabs(s) >= std::fabs(aside)) aside = s;
        if (std::fabs(w) >= std::fabs(below)) below = w;
    }
    std::printf("%s, step %.2f s, %s groups: %zu left in frame %d at %.0f m/s, %.2f m ahead of its place, "
                "%.2f m aside, %.2f m below\n",
                nameOf(what), static_cast<double>(step), weaponsFirst ? "weapons' first" : "sample's",
                left.size(), frames, speed, ahead, aside, below);
    EXPECT_LT(std::fabs(ahead), 0.5) << "a step's flight is " << speed * step << " m";
    EXPECT_LT(std::fabs(aside), 0.5);
    EXPECT_LT(std::fabs(below), 0.5);
}

// The combat tests' step (50 frames a second) and the game's longest step; the sample's group order
// and the weapons' groups before the aircraft's.
INSTANTIATE_TEST_SUITE_P(Cases, ReleasePlaceTest,
                         ::testing::Combine(::testing::Values(Let::kBomb, Let::kRound, Let::kFlare),
                                            ::testing::Values(0.02f, 0.1f), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(nameOf(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) < 0.05f ? "Step002" : "Step01") +
                                    (std::get<2>(info.param) ? "WeaponsFirst" : "SampleOrder");
                         });

}  // namespace
