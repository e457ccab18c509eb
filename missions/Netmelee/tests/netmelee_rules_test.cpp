// The dogfight's rules and its session block: the respawn countdown's announced seconds, the delay
// after an ejection, kill scores, the start placement, and the 324-byte block as a peer sends it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "missions/Netmelee/netmelee_rules.h"
#include "missions/netplay/dogfight_session_data.h"

namespace {

// The seconds announced and the frame of the respawn for a countdown run at dt.
struct CountdownRun {
    std::vector<int32_t> announced;
    // Stays -1 when the frame limit ends the run before a respawn, so a countdown that hangs fails
    // the comparison instead of looping for good.
    int respawnFrame = -1;
    int frames = 0;
};

// Steps a fresh countdown frame by frame until the step that reports the respawn. Frames count
// from 1, so a respawn on the very first step is frame 1.
CountdownRun runCountdown(int32_t respawnTime, bool ejected, float dt) {
    DogfightRespawn r;
    dogfightStartRespawn(r, respawnTime, ejected);
    CountdownRun run;
    for (int frame = 1; frame < 100000 && run.respawnFrame < 0; ++frame) {
        const DogfightRespawnStep s = dogfightRespawnStep(r, dt);
        // A negative value means nothing to announce in this frame. 0 is a real announcement, and
        // with a delay of 0 it comes in the same step as the respawn.
        if (s.announce >= 0) run.announced.push_back(s.announce);
        if (s.respawn) run.respawnFrame = frame;
        run.frames = frame;
    }
    return run;
}

TEST(DogfightRules, CountdownAnnouncesTensAndTheLastTenSeconds) {
    // 25 itself is missing because above ten only multiples of ten are announced; a countdown from
    // 30 does announce its first second.
    const std::vector<int32_t> from25 = {20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const struct {
        int32_t respawnTime;
        bool ejected;
        std::vector<int32_t> announced;
        float seconds;  // when the new aircraft comes
    } cases[] = {
        {25, false, from25, 25.0f},
        {30, true, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 10.0f},  // at most 10 s after an ejection
        {30, false, {30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 30.0f},
        {5, true, {5, 4, 3, 2, 1, 0}, 5.0f},
        {0, false, {0}, 0.0f},
        {-4, false, {0}, 0.0f},  // a negative delay counts as 0
    };
    for (const auto& c : cases) {
        // A quarter second is exact in binary, so the timer meets whole seconds without rounding
        // drift. From 25 s, 100 frames bring it to exactly 0, which is not yet below 0, and frame
        // 101 respawns.
        const CountdownRun run = runCountdown(c.respawnTime, c.ejected, 0.25f);
        EXPECT_EQ(run.announced, c.announced) << c.respawnTime << " " << c.ejected;
        // The frame in which the timer falls below 0: the first after c.seconds of frames.
        EXPECT_EQ(run.respawnFrame, static_cast<int>(c.seconds / 0.25f) + 1) << c.respawnTime;
    }
}

// Values beyond the int32_t range must be clamped and NaN must give 0, since converting such a
// float directly to an integer is undefined in C++.
TEST(DogfightRules, ShownSecondsRoundUpWhilePositive) {
    const struct {
        float timer;
        int32_t shown;
    } cases[] = {{25.0f, 25}, {24.9f, 25}, {20.0f, 20},         {0.01f, 1},        {0.0f, 0},
                 {-0.5f, 0},  {-1.5f, -1}, {2.2e9f, INT32_MAX}, {-3e9f, INT32_MIN}};
    for (const auto& c : cases) EXPECT_EQ(dogfightShownSecond(c.timer), c.shown) << c.timer;
    EXPECT_EQ(dogfightShownSecond(std::numeric_limits<float>::quiet_NaN()), 0);
}

// The score is the value times 100 / rating, cut toward zero and then narrowed to 16 bits. For
// rating 1 and value 32767 that is 3,276,700 - 50 * 65,536 = -100.
TEST(DogfightRules, KillScoresByValueAndTheTypesRating) {
    const struct {
        int32_t rating;
        int16_t field;
        int16_t score;
    } cases[] = {
        {50, 150, 300},    // 100 / 50 = 2
        {100, 150, 150},   //
        {0, 150, 0},       // no rating: no score
        {-5, 150, 0},      //
        {3, 10, 333},      // trunc(333.33)
        {1, 32767, -100},  // 3,276,700 truncated to 16 bits
        {200, -40, -20},   // a negative value counts against
    };
    for (const auto& c : cases)
        EXPECT_EQ(dogfightKillScore(c.field, dogfightScoreFactor(c.rating)), c.score)
            << c.rating << " " << c.field;
}

// The aircraft is set back from the start position by the respawn distance, against its heading:
// heading 0 gives z = 2000 - 500. The rating picks the height between the limits and the last
// argument is added: 1000 + 50% of 2000 + 25 = 2025.
TEST(DogfightRules, StartsLieAroundTheStartPositionAtTheRatingsHeight) {
    DogfightSessionData d;
    d.startX = 1000.0f;
    d.startZ = 2000.0f;
    d.respawnDistance = 500.0f;
    d.minHeight = 1000.0f;
    d.maxHeight = 3000.0f;
    const DogfightStart north = dogfightPlace(d, 50, 0.0f, 25.0f);
    EXPECT_DOUBLE_EQ(north.x, 1000.0);
    EXPECT_DOUBLE_EQ(north.z, 1500.0);  // behind the heading
    EXPECT_DOUBLE_EQ(north.altitude, 2025.0);
    // The float nearest to a quarter turn is not exact, so its cosine is not quite 0 and the
    // position is compared with a tolerance.
    const DogfightStart east = dogfightPlace(d, 0, static_cast<float>(M_PI / 2), 0.0f);
    EXPECT_NEAR(east.x, 500.0, 1e-3);
    EXPECT_NEAR(east.z, 2000.0, 1e-3);
    EXPECT_DOUBLE_EQ(east.altitude, 1000.0);
    // The block's extremes stay finite.
    d.minHeight = -std::numeric_limits<float>::max();
    d.maxHeight = std::numeric_limits<float>::max();
    d.respawnDistance = std::numeric_limits<float>::max();
    // The span between these two height limits overflows a float, and the last argument is itself
    // infinite; the placement must still come out finite.
    const DogfightStart far = dogfightPlace(d, 32767, 1.0f, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isfinite(far.x) && std::isfinite(far.z) && std::isfinite(far.altitude));
}

// The round trip alone would miss an offset that writer and reader both get wrong, so some bytes
// are also checked at fixed places. Multi-byte fields go low byte first: 1956 is 0x07A4, sent as
// A4 07.
TEST(DogfightSessionBlock, WritesAndReadsBackFieldByField) {
    DogfightSessionData d;
    std::strcpy(d.missionMap, "SELKIE");
    d.startTime[0] = 10;
    d.startTime[1] = 30;
    d.startTime[3] = 2;
    d.year = 1956;
    d.weather = 5;
    d.loadout = 1;
    d.respawnTime = 25;
    d.screenshotsDelay = 7;
    d.respawnDistance = 800.0f;
    d.minHeight = 1500.0f;
    d.maxHeight = 3000.0f;
    d.heightDeviation = 200.0f;
    d.contrailAlt = 8000.0f;
    d.startX = 15850.0f;
    d.startZ = -14550.5f;
    d.complete = 1;
    uint8_t bytes[kDogfightSessionDataSize];
    dogfightWrite(d, bytes);
    // A few fields where the wire puts them.
    EXPECT_EQ(bytes[276] | bytes[277] << 8, 1956);
    EXPECT_EQ(bytes[278], 5);
    EXPECT_EQ(bytes[284], 25);
    EXPECT_EQ(bytes[320], 1);
    DogfightSessionData back;
    ASSERT_TRUE(dogfightRead(bytes, sizeof bytes, &back));
    EXPECT_STREQ(back.missionMap, "SELKIE");
    EXPECT_EQ(back.startTime[1], 30);
    EXPECT_EQ(back.startTime[3], 2);
    EXPECT_EQ(back.year, 1956);
    EXPECT_EQ(back.weather, 5);
    EXPECT_EQ(back.loadout, 1);
    EXPECT_EQ(back.respawnTime, 25);
    EXPECT_EQ(back.screenshotsDelay, 7);
    EXPECT_FLOAT_EQ(back.respawnDistance, 800.0f);
    EXPECT_FLOAT_EQ(back.heightDeviation, 200.0f);
    EXPECT_FLOAT_EQ(back.contrailAlt, 8000.0f);
    EXPECT_FLOAT_EQ(back.startZ, -14550.5f);
    EXPECT_EQ(back.complete, 1);
}

TEST(DogfightSessionBlock, APeersBadValuesReadSafely) {
    uint8_t bytes[kDogfightSessionDataSize];
    std::memset(bytes, 'A', sizeof bytes);  // an unterminated map name, nonsense everywhere
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float floats[7] = {nan, inf, -inf, nan, inf, nan, -inf};
    // The seven floats fill bytes 292 to 319, ending just before the complete flag at 320.
    std::memcpy(bytes + 292, floats, sizeof floats);
    const int32_t negative = -30;
    std::memcpy(bytes + 284, &negative, 4);
    DogfightSessionData d;
    ASSERT_TRUE(dogfightRead(bytes, sizeof bytes, &d));
    // The reader ends the name in its last byte and keeps the characters before it.
    EXPECT_EQ(std::strlen(d.missionMap), sizeof d.missionMap - 1);
    EXPECT_EQ(d.respawnTime, 0);
    EXPECT_EQ(d.weather, 0);  // 0x4141 is no keyword's index
    for (float v :
         {d.respawnDistance, d.minHeight, d.maxHeight, d.heightDeviation, d.contrailAlt, d.startX, d.startZ})
        EXPECT_EQ(v, 0.0f);
    // A block of another size is refused and leaves the destination as it was.
    DogfightSessionData untouched;
    // A marker value that shows whether a refused read wrote to the destination.
    untouched.respawnTime = 9;
    // The buffer holds only 324 bytes, so for 325 and 796 the size has to be refused before
    // anything is copied.
    for (int32_t size : {0, 323, 325, 796}) {
        EXPECT_FALSE(dogfightRead(bytes, size, &untouched)) << size;
        EXPECT_EQ(untouched.respawnTime, 9);
    }
    EXPECT_FALSE(dogfightRead(nullptr, kDogfightSessionDataSize, &untouched));
}

// The whole text must match a keyword: the trailing blank in "CLEAR " already makes it unknown.
// Unknown, empty and null texts give 0, the same index as RANDOM.
TEST(DogfightSessionBlock, WeatherKeywordsReadWithoutRegardToCase) {
    const struct {
        const char* text;
        int32_t index;
    } cases[] = {{"RANDOM", 0},    {"clear", 1}, {"Scattered", 2}, {"BROKEN", 3}, {"overcast", 4},
                 {"INCLEMENT", 5}, {"", 0},      {"FOGGY", 0},     {"CLEAR ", 0}, {nullptr, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(dogfightWeatherIndex(c.text), c.index) << (c.text ? c.text : "null");
}

}  // namespace
