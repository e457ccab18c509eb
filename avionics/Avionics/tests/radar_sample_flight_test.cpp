// Headless flights of the host on the sample game as it ships, the player's Swift carrying the radar
// its type names (the Avionics option 1 of the sample's Options.ini): the ground map over Selkie
// stepped to by the radar's mode key, and the warning receiver's lock tone when the Rubha site's radar
// locks the player, heard in the headless run's recorded sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/airhost/host_program.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/im.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kLockFrames = 900;

bool logged(const testkit::CoreLog& log, const std::string& part) {
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&part](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The radar's mode in every frame, read through AVN while the player's aircraft holds it.
struct ModeTrace {
    std::vector<int> modes;
};

void traceMode(void* context, ImInterface* im, int64_t) {
    auto* trace = static_cast<ModeTrace*>(context);
    AvnInterface* avn = nullptr;
    if (!imGet(im, "AVN", &avn) || avn == nullptr) {
        trace->modes.push_back(-1);
        return;
    }
    trace->modes.push_back(avn->avnGetRadarMode());
    imRelease(im, "AVN", &avn);
}

// The player flying north at 1500 m from the south coast of Selkie towards Gull Camp, with the
// enemy column on the attack road 8 km ahead and the Rubha site as the flight's target area.
const char* kMapMission =
    "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
    "StartDate=6/21/1956\r\nMissionType=STRIKE\r\n"
    "[MissionData]\r\nPlayerMissionID=1\r\nPlayerPositionID=1\r\nEnemyAirDefenseActivity=0\r\n"
    "[Weather]\r\nWeatherType=CLEAR\r\n"
    "[AircraftMission001]\r\nAircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Falcon\r\n"
    "MissionType=STRIKE\r\nTargetArea=Rubha Missile Site\r\nObjectiveID=1\r\nSize=1\r\n"
    "Position=16300,9000,1500\r\nHeading=0\r\nSpeed=150\r\nAlignment=FRIENDLY\r\n"
    "Waypoint[01].Position=16300,30000,1500\r\nWaypoint[01].Speed=150\r\n"
    "[GroundMission001]\r\nLandfixtureType=Truck\r\nName=Red Column\r\nSize=4\r\nFormationType=Column\r\n"
    "Position=16300,16850,0\r\nHeading=160\r\nSpeed=8\r\nAlignment=ENEMY\r\n"
    "Waypoint[01].Position=16200,15600,0\r\nWaypoint[01].Size=25\r\n";

// The HUD's radar display in a screenshot (HUD.ini: 0.745, 0.015, 0.24 x 0.32 of the screen).
testkit::Picture radarDisplayOf(const testkit::Picture& shot) {
    const int x0 = static_cast<int>(shot.width * 0.745), y0 = static_cast<int>(shot.height * 0.015);
    const int w = static_cast<int>(shot.width * 0.24), h = static_cast<int>(shot.height * 0.32);
    testkit::Picture crop;
    crop.width = w;
    crop.height = h;
    crop.pixels.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) crop.pixels[static_cast<size_t>(y) * w + x] = shot.at(x0 + x, y0 + y);
    return crop;
}

struct MapRun {
    int exitCode = -1;
    ModeTrace trace;
    testkit::Picture display;  // the radar display of the last screenshot
    bool held = false;
};

MapRun flyMapMission(const std::string& script) {
    MapRun run;
    testkit::TempDir dir;
    testkit::linkGameWithMissions(AIRHOST_GAME_DIR, dir.path(), {{"RadarMap.MSN", kMapMission}});
    testkit::CoreLog log(false);
    HostOptions options;
    options.gameDir = dir.path();
    options.headless = true;
    options.flight = true;
    options.mission = "RadarMap";
    options.frames = 300;
    options.screenshotEvery = 100;
    if (!script.empty()) {
        dir.write("radar.txt", script);
        options.inputFile = dir.file("radar.txt");
    }
    HostHooks hooks;
    hooks.frame = traceMode;
    hooks.context = &run.trace;
    run.exitCode = runHost(options, hooks);
    run.held = logged(log, "has reference count") || logged(log, "Register count for Interface");
    testkit::Picture shot;
    if (testkit::readGoldenPicture(dir.path() + "/Screenshots/shot00002.bmp", &shot))
        run.display = radarDisplayOf(shot);
    return run;
}

// `--flight --frames 300 --screenshot-every 100` with a script that steps the radar from its start
// mode (search) over boresight to the ground map: the run ends well with nothing held, the radar is
// in GROUND_MAP for the last frames, and the scope in the last screenshot is the ground picture of
// Selkie (golden), not the search's.
TEST(RadarSampleFlight, TheModeKeyStepsTheRadarToTheGroundMapOfSelkie) {
    const MapRun map = flyMapMission("frame 90 key tap K\nframe 96 key tap K\n");
    ASSERT_EQ(map.exitCode, 0);
    EXPECT_FALSE(map.held);
    ASSERT_GE(map.trace.modes.size(), 300u);
    EXPECT_EQ(map.trace.modes[80], kRadarSearch) << "the radar starts searching";
    EXPECT_EQ(map.trace.modes.back(), kRadarGroundMap);

    const MapRun search = flyMapMission("");
    ASSERT_EQ(search.exitCode, 0);
    EXPECT_EQ(search.trace.modes.back(), kRadarSearch);

    ASSERT_GT(map.display.width, 0);
    ASSERT_EQ(map.display.pixels.size(), search.display.pixels.size());
    int differing = 0;
    for (size_t i = 0; i < map.display.pixels.size(); ++i)
        differing += map.display.pixels[i] != search.display.pixels[i];
    EXPECT_GT(differing * 4, static_cast<int>(map.display.pixels.size()))
        << "the ground map's scope looks like the search's";
    testkit::expectGoldenPicture(map.display,
                                 std::string(AIRHOST_AVIONICS_GOLDEN_DIR) + "/selkie_ground_map.bmp");
}

// The strongest hold a ground radar has on the player in every frame (0 none, 2 track, 3 lock).
struct ThreatTrace {
    std::vector<int> states;
    int playerId = -1;
    int strongest = 0;
};

int noteThreat(GameObject* object, intptr_t user) {
    auto* trace = reinterpret_cast<ThreatTrace*>(user);
    void* part = nullptr;
    object->getInterface(kInterfaceSensorTarget, &part);
    auto* sensor = static_cast<SensorTargetPart*>(part);
    if (sensor != nullptr && sensor->getTrackState() >= 2 && sensor->getTrackedObjectId() == trace->playerId)
        trace->strongest = std::max(trace->strongest, static_cast<int>(sensor->getTrackState()));
    return 0;
}

void traceThreat(void* context, ImInterface* im, int64_t) {
    auto* trace = static_cast<ThreatTrace*>(context);
    trace->strongest = 0;
    ObjInterface* obj = nullptr;
    if (imGet(im, "OBJ", &obj) && obj != nullptr) {
        GameObject* player = obj->objGetObject(obj->objGetPlayerObject());
        trace->playerId = player != nullptr ? player->getObjectID() : -1;
        ObjectQuery query{};
        query.kind = kQueryNextMatch;
        query.group = obj->objFindObjectGroup("LandfixtureGroup");
        query.filter = noteThreat;
        query.userValue = reinterpret_cast<intptr_t>(trace);
        if (player != nullptr && query.group >= 0) obj->objFindObject(0, 1, &query);
        imRelease(im, "OBJ", &obj);
    }
    trace->states.push_back(trace->strongest);
}

// The recorded mix (16-bit stereo) folded to one channel, and its rate.
struct Mix {
    int rate = 0;
    std::vector<float> mono;
};

Mix mixOf(const std::string& wav) {
    Mix mix;
    if (wav.size() < 44) return mix;
    mix.rate = static_cast<uint8_t>(wav[24]) | static_cast<uint8_t>(wav[25]) << 8 |
               static_cast<uint8_t>(wav[26]) << 16;
    auto sample = [&wav](size_t i) {
        return static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8);
    };
    for (size_t at = 44; at + 3 < wav.size(); at += 4)
        mix.mono.push_back((sample(at) + sample(at + 2)) * 0.5f);
    return mix;
}

// The share of one frequency in a stretch of the mix (Goertzel's filter over the stretch's energy):
// near 1 for a pure tone, near 0 without it.
double toneShare(const Mix& mix, size_t from, size_t count, double hz) {
    const double c = 2.0 * std::cos(2.0 * 3.14159265358979 * hz / mix.rate);
    double s1 = 0, s2 = 0, energy = 0;
    for (size_t i = from; i < from + count && i < mix.mono.size(); ++i) {
        const double s0 = mix.mono[i] + c * s1 - s2;
        s2 = s1;
        s1 = s0;
        energy += static_cast<double>(mix.mono[i]) * mix.mono[i];
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    return energy > 0 ? 2.0 * power / (static_cast<double>(count) * energy) : 0.0;
}

// The Rubha site's radar finds the player flying towards it, tracks and locks it: the warning
// receiver sounds the lock tone (1500 Hz) once the radar holds its lock, and nothing of it before the
// radar holds the player at all. `--sound-wav` records the mix on the headless run's clock.
TEST(RadarSampleFlight, TheLockToneSoundsOnceTheRubhaRadarLocksThePlayer) {
    testkit::TempDir dir;
    testkit::linkGameWithMissions(
        AIRHOST_GAME_DIR, dir.path(),
        {{"RubhaLock.MSN",
          "[MissionHeader]\r\nAircraftType=Swift\r\nMissionMap=Selkie\r\nStartTime=10:30:00\r\n"
          "StartDate=6/21/2026\r\nMissionType=CAS\r\n[MissionData]\r\nPlayerMissionID=1\r\n"
          "PlayerPositionID=1\r\nFriendlyAirDefenseActivity=2\r\nEnemyAirDefenseActivity=3\r\n"
          "[Weather]\r\nWeatherType=CLEAR\r\n[AircraftMission001]\r\n"
          "AircraftType=Swift\r\nNation=Northern Air Arm\r\nName=Gannet\r\nMissionType=CAS\r\n"
          "Size=1\r\nPosition=15000,13000,1000\r\nHeading=45\r\nSpeed=150\r\nAlignment=FRIENDLY\r\n"
          "Waypoint[01].Position=20000,18360,1000\r\n"}});
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, dir.path());
    testkit::CoreLog log(false);
    HostOptions options;
    options.gameDir = dir.path();
    options.headless = true;
    options.flight = true;
    options.mission = "RubhaLock";
    options.frames = kLockFrames;
    options.soundWav = dir.file("mix.wav");
    ThreatTrace trace;
    HostHooks hooks;
    hooks.frame = traceThreat;
    hooks.context = &trace;
    ASSERT_EQ(runHost(options, hooks), 0);
    EXPECT_FALSE(logged(log, "has reference count"));

    const auto first = [&trace](int state) {
        const auto it = std::find(trace.states.begin(), trace.states.end(), state);
        return it == trace.states.end() ? -1 : static_cast<int>(it - trace.states.begin());
    };
    const int tracked = first(2), locked = first(3);
    ASSERT_GE(tracked, 0) << "the Rubha radar never tracked the player";
    ASSERT_GT(locked, tracked) << "the Rubha radar never locked the player after its track";
    EXPECT_EQ(*std::min_element(trace.states.begin() + locked, trace.states.end()), 3) << "the lock holds";

    // The recording runs on the real clock, so its stretches are matched to the frames by their
    // order only: silence first (no threat yet), the track tone (1000 Hz), then the lock tone
    // (1500 Hz) and no more track tone (the tone follows the last draw's level).
    const Mix mix = mixOf(dir.read("mix.wav"));
    ASSERT_GT(mix.rate, 0);
    const size_t window = static_cast<size_t>(mix.rate / 20);
    int firstTrack = -1, firstLock = -1, trackAfterLock = 0, lockWindows = 0;
    for (size_t w = 0; (w + 1) * window <= mix.mono.size(); ++w) {
        const bool track = toneShare(mix, w * window, window, 1000.0) > 0.3;
        const bool lock = toneShare(mix, w * window, window, 1500.0) > 0.3;
        const int at = static_cast<int>(w);
        if (track && firstTrack < 0) firstTrack = at;
        if (lock && firstLock < 0) firstLock = at;
        if (firstLock >= 0 && track) ++trackAfterLock;
        lockWindows += lock ? 1 : 0;
    }
    ASSERT_GE(firstTrack, 0) << "no track tone";
    ASSERT_GE(firstLock, 0) << "no lock tone";
    EXPECT_GT(firstTrack, 0) << "a tone before any radar held the player";
    EXPECT_LT(firstTrack, firstLock);
    EXPECT_EQ(trackAfterLock, 0);
    EXPECT_GT(lockWindows, 20) << "the lock tone beeps on while the lock holds";
}

}  // namespace
