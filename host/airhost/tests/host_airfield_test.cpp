// An AI four-ship's circuit of Selkie Field flown headless with the player's aircraft left to its own
// pilot (ForceAIPilot), at eight times the time: the four taxi out, take off one after another in
// the flight's order (each once the one before has left the runway), fly the circuit and come
// down the approach to land, each in its place of the landing queue; those whose queue point lies
// back past the approach come round onto the final. On the ground no two of them come closer than
// 12 m centre to centre (a wingspan and a little): the queue's moving up sends the second to the
// runway's point past the third's place, and it taxies round the third.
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
// take-off: an aircraft counts until it first rises 3 m above where it stood.
struct GroundSeen {
    bool started = false;
    double startHeight[4] = {0, 0, 0, 0};
    bool lifted[4] = {false, false, false, false};
    double closest = 1e9;
};

void watchGround(void* context, ImInterface* im, int64_t) {
    auto* seen = static_cast<GroundSeen*>(context);
    ObjInterface* obj = nullptr;
    if (!imGet(im, "OBJ", &obj)) return;
    DVec3 p[4] = {};
    int found = 0;
    for (int id = 0; id < 4; ++id) {
        void* motion = nullptr;
        obj->objGetObjectInterface(id, kInterfaceMotionState, &motion);
        if (motion == nullptr) break;
        static_cast<MotionState*>(motion)->getPosition(&p[id]);
        ++found;
    }
    imRelease(im, "OBJ", &obj);
    if (found < 4) return;
    for (int i = 0; i < 4; ++i) {
        if (!seen->started) seen->startHeight[i] = p[i].z;
        if (p[i].z > seen->startHeight[i] + 3.0) seen->lifted[i] = true;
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
    HostOptions options = headlessFlight(dir, 4500);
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
    for (int w = 3; w <= 7; ++w)
        EXPECT_GE(firstLineStarting(log, "Formation FALCON: waypoint " + std::to_string(w) + " passed"), 0)
            << w;
    // All four touch down, roll out on the runway and stop; nobody crashes. The lead stops on the
    // centre line (y 15400) past the touchdown point.
    int wentAround = 0;
    for (int id = 0; id < 4; ++id) wentAround += log.countOf("AI " + std::to_string(id) + " goes around");
    std::printf("circuit: %d of 4 landed, %d go-arounds\n", landed, wentAround);
    EXPECT_EQ(landed, 4);
    for (int id = 0; id < 4; ++id) EXPECT_FALSE(began(begun.at(id), "DESTROYED")) << id;
    const std::vector<PlayerFix> fixes = playerFixes(log);
    ASSERT_FALSE(fixes.empty());
    EXPECT_NEAR(fixes.back().position[1], 15400.0, 10.0);
    EXPECT_GT(fixes.back().position[0], 15350.0);
    EXPECT_LT(fixes.back().speed, 2.0);
}
