// The player's aircraft flown by keys in the sample game: its cannon and rockets, its decoy
// dispenser, its throttle up to the afterburner, and its cockpit shown and hidden.
#include "host/airhost/host_program.h"
#include "host/airhost/tests/sample_game_flight.h"
#include "platform/ad8/device_state.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The 16-bit samples of a wave file written by --sound-wav (both channels in turn).
std::vector<int16_t> waveSamples(const std::string& wav) {
    std::vector<int16_t> out;
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        out.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8));
    return out;
}

double rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = from; i < s.size() && n < count; ++i, ++n) sum += static_cast<double>(s[i]) * s[i];
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// SelkieStrikeAir with the player's pair on the air-to-air loadout, rockets on every station (the
// strike loadout carries bombs and missiles).
std::string rocketArmedStrike() {
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Missions/SelkieStrikeAir.MSN", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string msn = text.str();
    const size_t at = msn.find("Loadout=Strike");
    if (at != std::string::npos) msn.replace(at, 14, "Loadout=AirToAir");
    return msn;
}

}  // namespace

// The player's Swift of the air start, on its air-to-air loadout, carries rockets on its pylons and in
// its bay, and its nose cannon: W twice steps off the selected rocket and back onto it, Space held for
// 60 frames fires the cannon (one shots event, its count the rounds fired at 0.06 s between rounds), C
// drops a flare, Return releases a pylon's rocket; D opens the bay, whose doors are ready 2.4 s later,
// and Return releases a second rocket. The mission-control double flies it, since its lines of every logged
// event tell the shots. The same flight without Space is mixed the same up to the first round: from
// there, for the second Space is held, the run that fires is the louder by the cannon's sound.
TEST(HostFlight, TheSwiftFiresItsCannonAndReleasesItsRockets) {
    std::vector<int16_t> mixes[2];
    uint32_t rate = 0;
    for (int firing = 1; firing >= 0; --firing) {
        SCOPED_TRACE(firing ? "Space held" : "without Space");
        testkit::TempDir dir;
        linkSampleGameWithMissions(dir, {{"SwiftArmament.MSN", rocketArmedStrike()}});
        testkit::withMissionControlDouble(AIRHOST_GAME_DIR, dir.path(), STANDIN_MISSION_MODULE);
        withSmallDisplay(dir);
        dir.write("armament.txt", std::string("frame 10 key tap W\nframe 20 key tap W\n") +
                                      (firing ? "frame 30 key down SPACE\nframe 90 key up SPACE\n" : "") +
                                      "frame 95 key tap C\nframe 100 key tap D\nframe 110 key tap RETURN\n"
                                      "frame 260 key tap RETURN\n");
        testkit::CoreLog log(false);
        HostOptions options = headlessFlight(dir, 300);
        options.mission = "SwiftArmament";
        options.inputFile = dir.file("armament.txt");
        options.soundWav = dir.file("armament.wav");
        ASSERT_EQ(runHost(options), 0);
        int shots = 0;
        int rounds = 0;
        int fired = 0;
        int flares = 0;
        for (const std::string& line : log.lines) {
            int index = 0, kind = 0, n = 0, value = 0;
            if (std::sscanf(line.c_str(), "Planemodel: decoy %d of kind %d", &index, &kind) == 2 && kind == 0)
                ++flares;
            if (std::sscanf(line.c_str(), "Mission control: event %d kind %d count %d value %d", &index,
                            &kind, &n, &value) != 4)
                continue;
            // The Swift's cannon is gun type 1 of the sample gun list; the anti-aircraft guns below,
            // which see the aircraft and fire at it, are type 0.
            if (kind == 0 && value == 1 && n == 1) ++shots;
            if (kind == 0 && value == 1) rounds = n;
            if (kind == 1) ++fired;
        }
        EXPECT_EQ(shots, firing) << "one burst, one entry";
        if (firing) {
            EXPECT_GE(rounds, 14);
            EXPECT_LE(rounds, 18);
        }
        EXPECT_EQ(fired, 2) << "both rockets left";
        EXPECT_EQ(flares, 1);
        EXPECT_FALSE(anyHeld(log));
        const std::string wav = dir.read("armament.wav");
        ASSERT_GT(wav.size(), 44u);
        rate = static_cast<uint32_t>(static_cast<uint8_t>(wav[24]) | static_cast<uint8_t>(wav[25]) << 8 |
                                     static_cast<uint8_t>(wav[26]) << 16) *
               static_cast<uint8_t>(wav[22]);  // samples a second, all channels
        mixes[firing] = waveSamples(wav);
    }
    const std::vector<int16_t>& with = mixes[1];
    const std::vector<int16_t>& without = mixes[0];
    ASSERT_GT(rate, 0u);
    ASSERT_GT(with.size(), static_cast<size_t>(rate) * 2u);
    size_t first = 0;
    while (first < with.size() && first < without.size() && with[first] == without[first]) ++first;
    ASSERT_LT(first, static_cast<size_t>(rate) * 2u) << "the cannon was not heard";
    EXPECT_GT(rms(with, first, rate), 1.2 * rms(without, first, rate))
        << "louder for the second Space is held, from the first round on";
}

// A loud scene of the sample game (its own mission controls): the Swift's engine, its cannon held for
// most of it, both rockets, a flare, the anti-aircraft guns below and the radio, all at once. The mix
// keeps headroom: the output's limiter bends only the peaks, under 0.1 % of the samples pass its knee,
// and the scene is still loud (not made quiet to pass).
TEST(HostFlight, ALoudSceneMixesBelowTheLimitersKnee) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    withSmallDisplay(dir);
    dir.write("loud.txt", "frame 10 key tap W\nframe 20 key tap W\nframe 30 key down SPACE\n"
                          "frame 95 key tap C\nframe 100 key tap D\nframe 110 key tap RETURN\n"
                          "frame 250 key up SPACE\nframe 260 key tap RETURN\n");
    HostOptions options = headlessFlight(dir, 400);
    options.mission = "SelkieStrikeAir";
    options.inputFile = dir.file("loud.txt");
    options.soundWav = dir.file("loud.wav");
    ASSERT_EQ(runHost(options), 0);
    const std::vector<int16_t> mix = waveSamples(dir.read("loud.wav"));
    ASSERT_GT(mix.size(), 100000u);
    const double knee = plat::ad8::OutputLimiter::kKnee * 32768.0;
    size_t past = 0;
    for (int16_t v : mix) past += std::abs(static_cast<double>(v)) > knee ? 1 : 0;
    const double share = static_cast<double>(past) / static_cast<double>(mix.size());
    EXPECT_LT(share, 0.001) << past << " of " << mix.size() << " samples past the knee";
    const double level = 20.0 * std::log10(rms(mix, 0, mix.size()) / 32768.0);
    EXPECT_GT(level, -24.0) << "dBFS";
    EXPECT_LT(level, -9.0) << "dBFS: the mix keeps headroom";
}

// The player's Swift of the air start drops flares and chaff from its dispenser: E switches the
// jammer on, C asks for a flare (twice) and V for chaff; each becomes a countermeasure object of the
// world (the dispenser's log line names the object made). The run ends well, with no interface held.
TEST(HostFlight, TheSwiftDropsFlaresAndChaff) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    dir.write("decoys.txt",
              "frame 10 key tap E\nframe 20 key tap C\nframe 40 key tap V\nframe 60 key tap C\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 100);
    options.mission = "SelkieStrikeAir";
    options.inputFile = dir.file("decoys.txt");
    ASSERT_EQ(runHost(options), 0);
    int flares = 0, chaff = 0;
    for (const std::string& line : log.lines) {
        int decoy = -1, kind = -1, by = -1;
        if (std::sscanf(line.c_str(), "Planemodel: decoy %d of kind %d ejected by %d", &decoy, &kind, &by) !=
            3)
            continue;
        EXPECT_GE(decoy, 0);
        flares += kind == 0 ? 1 : 0;
        chaff += kind == 1 ? 1 : 0;
    }
    EXPECT_EQ(flares, 2);
    EXPECT_EQ(chaff, 1);
    EXPECT_FALSE(anyHeld(log));
}

namespace {

// The afterburner's flame: bright, warm pixels (red at least green, well above blue), which neither
// the sky, the sea, the island's sand nor the grey exhaust gives.
size_t flamePixels(const testkit::Picture& p) {
    size_t n = 0;
    for (uint32_t c : p.pixels) {
        const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
        if (r > 230 && g > 180 && r >= g && g > b + 30) ++n;
    }
    return n;
}

// How much bluer than red a box of the picture is, on average: the sea's blue, less where grey
// exhaust lies over it.
double blueOverRed(const testkit::Picture& p, int x0, int x1, int y0, int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = p.at(x, y);
            sum += static_cast<double>(c & 255) - static_cast<double>((c >> 16) & 255);
        }
    return sum / ((x1 - x0) * (y1 - y0));
}

}  // namespace

// The sample patrol from the chase camera (F3) with the throttle keys: '=' held to about a third of
// the throttle (dry), then to the end of its travel (full afterburner). The Swift's engine spools: in
// the dry shot (frame 140) its exhaust trails grey over the sea behind it, in the afterburner's shot
// (frame 420) its flame shows; the speed grows once the afterburner is lit.
TEST(HostFlight, TheThrottleKeysSpoolTheSwiftsEngineToItsAfterburner) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    dir.write("throttle.txt", "frame 5 key tap F3\n"
                              "frame 20 key down EQUALS\nframe 70 key up EQUALS\n"
                              "frame 110 key down EQUALS\nframe 330 key up EQUALS\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 420);
    options.mission = "SouthernPatrol";
    options.screenshotEvery = 140;
    options.inputFile = dir.file("throttle.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    testkit::CountingMem pictureMemory;
    std::vector<testkit::Picture> shots(3);
    for (int i = 0; i < 3; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "/Screenshots/shot%05d.bmp", i);
        ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + name, &shots[i])) << name;
    }
    const testkit::Picture& dry = shots[0];
    const testkit::Picture& wet = shots[2];
    ASSERT_EQ(dry.width, 800);
    ASSERT_EQ(dry.height, 600);
    // Behind the aircraft (below it on the screen) the sea is greyer than beside it.
    EXPECT_LT(blueOverRed(dry, 392, 408, 380, 560) + 10.0, blueOverRed(dry, 600, 616, 380, 560)) << "exhaust";
    EXPECT_EQ(flamePixels(dry), 0u) << "no flame while dry";
    EXPECT_GT(flamePixels(wet), 500u) << "the afterburner's flame";
    const std::vector<PlayerFix> fixes = playerFixes(log);
    ASSERT_GE(fixes.size(), 10u);
    double lit = -1.0, last = 0.0;
    for (const PlayerFix& f : fixes) {
        if (lit < 0 && f.frame >= 300) lit = f.speed;
        last = f.speed;
    }
    ASSERT_GT(lit, 0.0);
    EXPECT_GT(last, lit + 5.0) << "the afterburner's thrust accelerates the Swift";
}

// The sample patrol starts in the cockpit view: the Swift's cockpit model with its instruments and
// the gunsight before F1 (the first screenshot as the golden picture), the view without the
// cockpit model after it (the panel below the horizon gives way to the sea); no interface is left
// held.
TEST(HostFlight, F1HidesTheCockpitOfTheStartView) {
    testkit::TempDir dir;
    linkSampleGame(dir);
    withoutHeadUpDisplay(dir);  // the cockpit, not the display's lines over it
    dir.write("cockpit.txt", "frame 50 key tap F1\n");
    testkit::CoreLog log(false);
    HostOptions options = headlessFlight(dir, 80);
    options.mission = "SouthernPatrol";
    options.screenshotEvery = 20;
    options.inputFile = dir.file("cockpit.txt");
    ASSERT_EQ(runHost(options), 0);
    EXPECT_FALSE(anyHeld(log));
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find("Unable to load new model"), std::string::npos) << line;
    testkit::CountingMem pictureMemory;  // the host's MEM is gone: the picture reader's blocks come back here
    // Shots at frames 20, 40 (cockpit), 60 and 80 (without).
    std::vector<testkit::Picture> shots(4);
    for (int i = 0; i < 4; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "/Screenshots/shot%05d.bmp", i);
        ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + name, &shots[i])) << name;
    }
    // The panel fills the lower middle of the picture while the cockpit is shown.
    auto panelPixels = [](const testkit::Picture& p) {
        unsigned n = 0;
        for (int y = p.height * 3 / 4; y < p.height; ++y)
            for (int x = p.width / 4; x < p.width * 3 / 4; ++x) {
                const uint32_t c = p.at(x, y);
                const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                if (std::abs(r - b) < 24 && std::abs(g - b) < 24 && b < 110) ++n;
            }
        return n;
    };
    const unsigned area = static_cast<unsigned>(shots[0].width * shots[0].height / 8);
    EXPECT_GT(panelPixels(shots[0]), area / 2);
    EXPECT_GT(panelPixels(shots[1]), area / 2);
    EXPECT_LT(panelPixels(shots[2]), area / 10);
    EXPECT_LT(panelPixels(shots[3]), area / 10);
    testkit::expectGoldenPicture(shots[0], std::string(FLIGHT_GOLDEN_DIR) + "/cockpit_flight.bmp");
}
