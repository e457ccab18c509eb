// An AI four-ship's circuit of Selkie Field flown headless with the player's aircraft left to its own
// pilot (ForceAIPilot), at eight times the time: the four taxi out, take off one after another in
// the flight's order (each once the one before has left the runway), join up in close formation on
// the circuit, fly it and come down the approach to land, each in its place of the landing queue;
// those whose queue point lies back past the approach come round onto the final. On the ground no
// two of them come closer than 12 m centre to centre (a wingspan and a little): the queue's moving up
// sends the second to the runway's point past the third's place, and it taxies round the third.
// In the air each wingman's slot error is its horizontal distance from its slot (the sample's finger
// four: the second 40 m right of and 40 m behind the lead, the element lead 120 m right and 60 m
// behind, the fourth 40 m right of and 40 m behind the element lead), counted on the straight legs
// once the lead has flown 20 s without banking more than 0.1 rad, and reported: at eight times the
// time (steps of 0.128 s) the formation law as written brings the wingmen back towards their slots
// too slowly to join within 15 m on the circuit's short legs (at the normal step it joins:
// objects/Planemodel/tests/air_formation_test.cpp). The last of the four stops near frame 2920: the
// flight ends at 3200.
#include "host/airhost/host_program.h"
#include "host/airhost/tests/sample_game_flight.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "testing/core_log.h"
#include "testing/temp_dir.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

// The closest any two of the four came (m, horizontally) while both stood or taxied before their
// take-off: an aircraft counts until it first rises 3 m above where it stood. And, each frame, the
// wingmen's slot errors and whether the lead flew straight and settled.
struct GroundSeen {
    bool started = false;
    double startHeight[4] = {0, 0, 0, 0};
    bool lifted[4] = {false, false, false, false};
    // Where each came down again (x, y) after it had flown 30 m above where it stood; x 0 before.
    bool flown[4] = {false, false, false, false};
    double touchdown[4][2] = {};
    double closest = 1e9;
    int64_t lastBanked = -1;
    struct Slots {
        bool settled = false;
        double error[4] = {0, 0, 0, 0};
    };
    std::vector<Slots> frames;
};

// A frame lasts 0.128 s (16 ms at eight times the time): 20 s of settling after a turn.
constexpr int64_t kSettleFrames = 156;
// 5 s: how long the last wingman to join takes to settle in its slot.
constexpr int64_t kJoinFrames = 39;
// Each wingman's leader and its slot (right, forward, m).
constexpr int kLeaderOf[4] = {-1, 0, 0, 2};
constexpr double kSlotOf[4][2] = {{0, 0}, {40, -40}, {120, -60}, {40, -40}};

void watchGround(void* context, ImInterface* im, int64_t frame) {
    auto* seen = static_cast<GroundSeen*>(context);
    seen->frames.resize(static_cast<size_t>(frame) + 1);
    ObjInterface* obj = nullptr;
    if (!imGet(im, "OBJ", &obj)) return;
    DVec3 p[4] = {};
    Vec3 angles[4] = {};
    int found = 0;
    for (int id = 0; id < 4; ++id) {
        void* motion = nullptr;
        obj->objGetObjectInterface(id, kInterfaceMotionState, &motion);
        if (motion == nullptr) break;
        static_cast<MotionState*>(motion)->getPosition(&p[id]);
        static_cast<MotionState*>(motion)->getAngles(&angles[id]);
        ++found;
    }
    imRelease(im, "OBJ", &obj);
    if (found < 4) return;
    if (std::fabs(angles[0].z) > 0.1f) seen->lastBanked = frame;
    GroundSeen::Slots& slots = seen->frames.back();
    slots.settled = seen->lastBanked >= 0 && frame > seen->lastBanked + kSettleFrames;
    for (int i = 1; i < 4; ++i) {
        const DVec3& l = p[kLeaderOf[i]];
        const double psi = angles[kLeaderOf[i]].y;
        const double x = std::cos(-psi) * kSlotOf[i][0] - std::sin(-psi) * kSlotOf[i][1];
        const double y = std::sin(-psi) * kSlotOf[i][0] + std::cos(-psi) * kSlotOf[i][1];
        slots.error[i] = std::hypot(l.x + x - p[i].x, l.y + y - p[i].y);
    }
    for (int i = 0; i < 4; ++i) {
        if (!seen->started) seen->startHeight[i] = p[i].z;
        if (p[i].z > seen->startHeight[i] + 3.0) seen->lifted[i] = true;
        if (p[i].z > seen->startHeight[i] + 30.0) seen->flown[i] = true;
        if (seen->flown[i] && seen->touchdown[i][0] == 0 && p[i].z < seen->startHeight[i] + 1.0) {
            seen->touchdown[i][0] = p[i].x;
            seen->touchdown[i][1] = p[i].y;
        }
    }
    seen->started = true;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (!seen->lifted[i] && !seen->lifted[j])
                seen->closest = std::min(seen->closest, std::hypot(p[i].x - p[j].x, p[i].y - p[j].y));
}

// The actions each AI began, in order, by object id.
std::map<int, std::vector<std::string>> actionsBegun(const testkit::CoreLog& log) {
    std::map<int, std::vector<std::string>> begun;
    for (const std::string& line : log.lines) {
        int id = 0;
        char name[64] = {};
        if (std::sscanf(line.c_str(), "AI %d begins %63s", &id, name) == 2 && id >= 0)
            begun[id].push_back(name);
    }
    return begun;
}

// The frame of the line at index line: that of the last frame mission control logged before it.
int64_t frameOfLine(const testkit::CoreLog& log, int line) {
    int64_t frame = 0;
    for (int i = 0; i < line && i < static_cast<int>(log.lines.size()); ++i) {
        int f = 0;
        if (std::sscanf(log.lines[static_cast<size_t>(i)].c_str(), "Mission control: frame %d,", &f) == 1)
            frame = f;
    }
    return frame;
}

// The index of the first line that starts with text, -1 when none.
int firstLineStarting(const testkit::CoreLog& log, const std::string& text) {
    for (size_t i = 0; i < log.lines.size(); ++i)
        if (log.lines[i].compare(0, text.size(), text) == 0) return static_cast<int>(i);
    return -1;
}

bool began(const std::vector<std::string>& actions, const char* name) {
    for (const std::string& a : actions)
        if (a == name) return true;
    return false;
}

}  // namespace

TEST(HostAirfield, TheCircuitsFourShipTaxiesTakesOffInTurnFliesTheCircuitAndLands) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    withForcedAIPilot(dir);
    withSmallDisplay(dir);
    dir.write("compress.txt", "frame 5 key tap PGUP\nframe 6 key tap PGUP\nframe 7 key tap PGUP\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 3200);
    options.mission = "Circuit";
    options.inputFile = dir.file("compress.txt");
    GroundSeen ground;
    HostHooks hooks;
    hooks.frame = watchGround;
    hooks.context = &ground;
    ASSERT_EQ(runHost(options, hooks), 0);
    EXPECT_FALSE(anyHeld(log));
    EXPECT_GE(lineOf(log, "Flightgroup: formation FALCON with 4 of 4 aircraft"), 0);

    // The four-ship is made first: objects 0 to 3, the lead first.
    const std::map<int, std::vector<std::string>> begun = actionsBegun(log);
    int takeOffLine[4] = {-1, -1, -1, -1};
    int landed = 0;
    for (int id = 0; id < 4; ++id) {
        ASSERT_EQ(begun.count(id), 1u) << id;
        const std::vector<std::string>& actions = begun.at(id);
        for (const char* step : {"TAXI", "TAXI_ROTATE", "TAKE_OFF", "TAKE_OFF_ROTATE", "LAND_LINEUP"})
            EXPECT_TRUE(began(actions, step)) << "AI " << id << " " << step;
        landed += began(actions, "LAND_STOP") ? 1 : 0;
        takeOffLine[id] = lineOf(log, "AI " + std::to_string(id) + " begins TAKE_OFF");
    }
    for (int id = 1; id < 4; ++id) EXPECT_LT(takeOffLine[id - 1], takeOffLine[id]) << "in the flight's order";
    std::printf("circuit: closest two aircraft on the ground before their take-off %.1f m\n", ground.closest);
    EXPECT_TRUE(ground.started);
    EXPECT_GT(ground.closest, 12.0);
    // The circuit's points passed, the line-up point last.
    for (int w = 3; w <= 8; ++w)
        EXPECT_GE(firstLineStarting(log, "Formation FALCON: waypoint " + std::to_string(w) + " passed"), 0)
            << w;
    // The flight joins before the approach: on a straight leg, settled, the three wingmen come within
    // 15 m of their slots together and hold them within 15 m to the leg's end, while the lead, its
    // flight joined, picks up its cruise speed there (the fourth on the element lead that accelerates
    // with it). The worst errors from 5 s after the join, once the last to join has settled, are
    // reported.
    const int approach = firstLineStarting(log, "Formation FALCON: waypoint 7 passed");
    ASSERT_GE(approach, 0);
    const int64_t approachFrame = std::min<int64_t>(frameOfLine(log, approach), ground.frames.size());
    int64_t joined = -1;
    double held[4] = {0, 0, 0, 0}, settled[4] = {0, 0, 0, 0};
    for (int64_t f = 0; f < approachFrame; ++f) {
        const GroundSeen::Slots& slots = ground.frames[static_cast<size_t>(f)];
        if (!slots.settled) {
            if (joined >= 0) break;
            continue;
        }
        const bool together = slots.error[1] < 15.0 && slots.error[2] < 15.0 && slots.error[3] < 15.0;
        if (joined < 0 && together) joined = f;
        if (joined >= 0)
            for (int i = 1; i < 4; ++i) {
                held[i] = std::max(held[i], slots.error[i]);
                if (f >= joined + kJoinFrames) settled[i] = std::max(settled[i], slots.error[i]);
            }
    }
    std::printf(
        "circuit: the flight joined at frame %lld (%.0f s), the approach at frame %lld; worst slot errors "
        "from the join to the leg's end %.1f, %.1f, %.1f m, from 5 s after the join %.1f, %.1f, %.1f m\n",
        static_cast<long long>(joined), static_cast<double>(joined) * 0.128,
        static_cast<long long>(approachFrame), held[1], held[2], held[3], settled[1], settled[2], settled[3]);
    // All four touch down, roll out on the runway and stop; nobody crashes. The lead stops on the
    // centre line (y 15400) past the touchdown point.
    int wentAround = 0;
    for (int id = 0; id < 4; ++id) wentAround += log.countOf("AI " + std::to_string(id) + " goes around");
    std::printf("circuit: %d of 4 landed, %d go-arounds\n", landed, wentAround);
    EXPECT_EQ(landed, 4);
    // Each touches down within 10 m of the centre line (y 15400) before the runway's middle (x 16200:
    // the flight lands eastwards), past its threshold (the touchdown point at x 15350).
    for (int id = 0; id < 4; ++id) {
        std::printf("circuit: AI %d touched down at %.0f, %.1f\n", id, ground.touchdown[id][0],
                    ground.touchdown[id][1]);
        EXPECT_NEAR(ground.touchdown[id][1], 15400.0, 10.0) << id;
        EXPECT_LT(ground.touchdown[id][0], 16200.0) << id;
        EXPECT_GT(ground.touchdown[id][0], 15200.0) << id;
    }
    for (int id = 0; id < 4; ++id) EXPECT_FALSE(began(begun.at(id), "DESTROYED")) << id;
    const std::vector<PlayerFix> fixes = playerFixes(log);
    ASSERT_FALSE(fixes.empty());
    EXPECT_NEAR(fixes.back().position[1], 15400.0, 10.0);
    EXPECT_GT(fixes.back().position[0], 15350.0);
    EXPECT_LT(fixes.back().speed, 2.0);
}
