// The warning receiver (the shared RWRDisplay) as the simplified radar carries it: its data, the
// threats a draw collects, the tone of the warning call, the flashes and the symbols' bearings.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "avionics/Simplesensors/tests/simple_rig.h"

namespace simpletest {
namespace {

const char* const kRwrFile =
    "[TextureData]\r\nRadarTextureSize=32\r\nRWRTexture=Rwr.bmp\r\n"
    "[RWR]\r\nAirSearchTexture=AS.bmp\r\nAirTrackTexture=AT.bmp\r\nAirLockTexture=AL.bmp\r\n"
    "GroundSearchTexture=GS.bmp\r\nGroundTrackTexture=GT.bmp\r\nGroundLockTexture=GL.bmp\r\n"
    "SearchPosition=0.8\r\nTrackPosition=0.6\r\nLockPosition=0.4\r\nSearchSize=0.1\r\nTrackSize=0.1\r\n"
    "LockSize=0.1\r\nSearchFlash=TRUE\r\nSearchFlashRate=0\r\nLockFlash=TRUE\r\nLockFlashRate=0.5\r\n"
    "TrackSound=Track.wav\r\nLockSound=Lock.wav\r\n";

class RwrTest : public SimpleTest {
protected:
    void SetUp() override {
        SimpleTest::SetUp();
        gfx.textureWidth = 100;
        gfx.textureHeight = 100;
    }
    // An emitter of the group at a bearing, 10 km out, its radar in the state k on the owner.
    testkit::OrderedObject& emitter(int32_t group, int32_t index, float bearing, int32_t k) {
        testkit::OrderedObject& o = objectAt(group, index, bearing, 10000.0f);
        o.trackState = k;
        o.trackedObject = kOwnerId;
        o.radarSignal = 1.0f;
        return o;
    }
    int textureId(const char* name) const {
        return static_cast<int>(std::find(gfx.textures.begin(), gfx.textures.end(), name) -
                                gfx.textures.begin());
    }
    // The symbols of the last draw: texture id and the sprite's centre.
    struct Symbol {
        int texture;
        float x, y;
    };
    std::vector<Symbol> drawSymbols() {
        gfx.calls.clear();
        gfx.vertices.clear();
        radar.avnDrawRadarDisplay();
        std::vector<Symbol> out;
        size_t quad = 0;
        for (const std::string& line : gfx.callsOf("gfxSetPrimitiveTexture")) {
            const int texture = std::stoi(line.substr(line.find(' ') + 1));
            float x = 0.0f, y = 0.0f;
            for (size_t k = 0; k < 4; ++k) {
                const PrimitiveVertex& v = gfx.vertices[quad * 4 + k];
                x += v.position[0] / v.position[1] / 4.0f;
                y += v.position[2] / v.position[1] / 4.0f;
            }
            ++quad;
            if (texture != textureId("Rwr.bmp")) out.push_back(Symbol{texture, x, y});
        }
        return out;
    }
};

TEST_F(RwrTest, WithoutItsTextureNothingIsClassifiedAndNoToneSounds) {
    load("[TextureData]\r\nRadarTextureSize=32\r\n[RWR]\r\nTrackSound=Track.wav\r\nLockSound=Lock.wav\r\n"
         "AirLockTexture=AL.bmp\r\n");
    attachOwner();
    emitter(kAircraftGroup, 1, 0.0f, 3);
    EXPECT_EQ(radar.avnGetRWRTexture(), -1);
    EXPECT_EQ(radar.rwr().symbolTexture(2), -1);
    for (int i = 0; i < 3; ++i) {
        radar.avnDrawRadarDisplay();
        EXPECT_EQ(radar.avnUpdateRWRWarning(), 0);
    }
    EXPECT_TRUE(snd.callsOf("sndPlaySound").empty());
    radar.avnReleaseAvionics();
    EXPECT_EQ(snd.callsOf("sndReleaseSoundType").size(), 2u);
}

// The level and the tone follow the threats of the last draw.
TEST_F(RwrTest, TheToneFollowsTheThreatsOfTheLastDraw) {
    load(kRwrFile);
    testkit::OrderedObject& owner = attachOwner();
    (void)owner;
    testkit::OrderedObject& search = emitter(kAircraftGroup, 1, 0.0f, 1);
    testkit::OrderedObject& tracker = emitter(kGroundGroup, 0, 1.0f, 0);
    testkit::OrderedObject& locker = emitter(kGroundGroup, 1, 2.0f, 0);
    const int trackTone = radar.rwr().trackTone(), lockTone = radar.rwr().lockTone();
    ASSERT_GE(trackTone, 0);
    ASSERT_GE(lockTone, 0);
    struct Case {
        int32_t track, lock;
        int level;
        std::vector<std::string> sounds;  // the sound calls of the warning
    };
    const std::string play = "sndPlaySound ";
    const Case cases[] = {
        {0, 0, 0, {}},                                                          // a search raises nothing
        {2, 0, 1, {play + std::to_string(trackTone) + " 0"}},                   // tracked
        {2, 0, 1, {play + std::to_string(trackTone) + " 0"}},                   // the same tone goes on
        {2, 3, 2, {"sndStopSound 1", play + std::to_string(lockTone) + " 0"}},  // locked, also tracked
        {0, 0, 0, {"sndStopSound 2"}},                                          // silence
        {0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        tracker.trackState = c.track;
        locker.trackState = c.lock;
        radar.avnDrawRadarDisplay();
        snd.calls.clear();
        EXPECT_EQ(radar.avnUpdateRWRWarning(), c.level);
        EXPECT_EQ(snd.calls, c.sounds);
    }
    // A warning without a draw finds no threat: the tone stops.
    tracker.trackState = 2;
    radar.avnDrawRadarDisplay();
    EXPECT_EQ(radar.avnUpdateRWRWarning(), 1);
    snd.calls.clear();
    EXPECT_EQ(radar.avnUpdateRWRWarning(), 0);
    EXPECT_EQ(snd.calls.size(), 1u);
    // A radar tracking another aircraft is no threat.
    tracker.trackedObject = objectHandleMake(kAircraftGroup, 7);
    radar.avnDrawRadarDisplay();
    EXPECT_EQ(radar.avnUpdateRWRWarning(), 0);
    (void)search;
    radar.avnReleaseAvionics();
    EXPECT_EQ(snd.callsOf("sndReleaseSoundType").size(), 2u);
}

TEST_F(RwrTest, SymbolsByKindGroupAndBearing) {
    load(kRwrFile);
    const float heading = 0.7f;
    attachOwner(heading);
    emitter(kAircraftGroup, 1, heading, 1);             // air search dead ahead
    emitter(kGroundGroup, 0, heading + kPi / 2.0f, 2);  // ground track to the right
    emitter(kGroundGroup, 1, heading + kPi, 3);         // ground lock behind
    testkit::OrderedObject& silent = emitter(kAircraftGroup, 2, 0.0f, 1);
    silent.radarSignal = 0.0f;  // searching elsewhere: no symbol
    step(1, 0.01f);
    std::vector<Symbol> symbols = drawSymbols();
    ASSERT_EQ(symbols.size(), 3u);
    // Air symbols first; the ground units come in the walk's order.
    if (symbols[1].texture > symbols[2].texture) std::swap(symbols[1], symbols[2]);
    EXPECT_EQ(symbols[0].texture, textureId("AS.bmp"));
    EXPECT_NEAR(symbols[0].x, 0.0f, 1e-4f);
    EXPECT_NEAR(symbols[0].y, 0.8f, 1e-4f);
    EXPECT_EQ(symbols[1].texture, textureId("GT.bmp"));
    EXPECT_NEAR(symbols[1].x, 0.6f, 1e-4f);
    EXPECT_NEAR(symbols[1].y, 0.0f, 1e-4f);
    EXPECT_EQ(symbols[2].texture, textureId("GL.bmp"));
    EXPECT_NEAR(symbols[2].x, 0.0f, 1e-4f);
    EXPECT_NEAR(symbols[2].y, -0.4f, 1e-4f);
    radar.avnReleaseAvionics();
}

// The lock symbols flash every 0.5 s; the search flash with a rate of 0 stays steady.
TEST_F(RwrTest, FlashesToggleByTheirRate) {
    load(kRwrFile);
    attachOwner();
    emitter(kAircraftGroup, 1, 0.0f, 1);
    emitter(kGroundGroup, 0, 1.0f, 3);
    EXPECT_EQ(radar.rwr().flash(kRwrSearch).on, 0);
    EXPECT_EQ(radar.rwr().flash(kRwrLock).on, 1);
    std::vector<size_t> counts;
    for (int i = 0; i < 4; ++i) {
        step(1, 0.3f);
        counts.push_back(drawSymbols().size());
        EXPECT_EQ(radar.avnUpdateRWRWarning(), 2);  // the lock counts whether its symbol shows or not
    }
    EXPECT_EQ(counts, (std::vector<size_t>{2, 1, 1, 2}));  // toggles after 0.6 s and 1.2 s
    radar.avnReleaseAvionics();
}

}  // namespace
}  // namespace simpletest
