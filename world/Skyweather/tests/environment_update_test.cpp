// envUpdate: the lighting state and the scene state it hands GFX, where the camera
// comes from, and the inclement effect around the camera through the particle system.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/camera/frustum_camera.h"
#include "world/Skyweather/tests/sky_fixture.h"

namespace skytest {
namespace {

using EnvironmentUpdateTest = SkyweatherTest;

std::vector<std::string> sceneCalls(const testkit::RecordingGfx& gfx) {
    std::vector<std::string> out;
    for (const std::string& line : gfx.calls)
        if (line.rfind("gfxSetFog", 0) == 0 || line.rfind("gfxSetBackground", 0) == 0 ||
            line.rfind("gfxSetShadow", 0) == 0)
            out.push_back(line);
    return out;
}

TEST_F(EnvironmentUpdateTest, TheSceneStateFollowsTheDayRecordAndTheClearFogRange) {
    ASSERT_EQ(load(kFullEnvironmentFile), 1);
    const CalendarDate midsummer{2004, 6, 21};
    const TimeOfDay noon{12, 0, 0, 0};
    ienv.envSetDate(&midsummer);
    ienv.envSetTime(&noon);
    gfx.calls.clear();
    ienv.envUpdate(0.1f);
    // Fog 0.25 and 0.8 of the 50 km sky; the Day record's sky and fog colours; shadows at its light.
    EXPECT_EQ(sceneCalls(gfx),
              (std::vector<std::string>{"gfxSetFogRange 12500 40000", "gfxSetBackgroundColor 0.3,0.5,0.9",
                                        "gfxSetFogColor 0.6,0.7,0.8", "gfxSetShadowsEnabled 1",
                                        "gfxSetShadowAlpha 0.9"}));
    // The light level adds what the moon gives while the sun leaves room for it.
    EXPECT_FLOAT_EQ(ienv.envGetLightLevel(), 0.9f + 0.1f * env.moonBrightness());
    EXPECT_EQ(ienv.envGetSunLight(), env.data().sun.light);
    EXPECT_NE(ienv.envGetSunLight(), nullptr);

    // A Day without light: shadows off, no sun light.
    ASSERT_EQ(load("[Day]\nSunLightLevel=0\nSkyColor=0.1, 0.1, 0.2\n[Fog]\nStartClear=0.1\nEndClear=0.5\n"),
              1);
    ienv.envSetTime(&noon);
    gfx.calls.clear();
    ienv.envUpdate(0.1f);
    EXPECT_EQ(sceneCalls(gfx),
              (std::vector<std::string>{"gfxSetFogRange 8000 40000", "gfxSetBackgroundColor 0.1,0.1,0.2",
                                        "gfxSetFogColor 0,0,0", "gfxSetShadowsEnabled 0"}));
    EXPECT_EQ(ienv.envGetSunLight(), nullptr);
}

TEST_F(EnvironmentUpdateTest, TheSunTurnsWithTheTimeOfDayAndCanBeSetUntilTheNextTurn) {
    float sun[3] = {};
    ienv.envGetSunDirection(sun);
    EXPECT_EQ(sun[2], 1.0f) << "straight up before the first turn";
    // At latitude 0 and inclination 0 the sun moves in the x-z plane: up at noon, rising in the east
    // at six, setting in the west at six in the evening, straight down at midnight.
    ienv.envSetLatitude(0.0f);
    ienv.envSetInclination(0.0f);
    const struct {
        int hours;
        float x, z;
    } cases[] = {{12, 0, 1}, {6, 1, 0}, {18, -1, 0}, {0, 0, -1}};
    for (const auto& c : cases) {
        const TimeOfDay time{c.hours, 0, 0, 0};
        ienv.envSetTime(&time);
        ienv.envUpdate(0.0f);
        ienv.envGetSunDirection(sun);
        EXPECT_NEAR(sun[0], c.x, 1e-4) << c.hours;
        EXPECT_NEAR(sun[1], 0.0f, 1e-6) << c.hours;
        EXPECT_NEAR(sun[2], c.z, 1e-4) << c.hours;
    }
    // A direction set by hand holds until the sky turns again; bad ones are refused.
    const float east[3] = {1, 0, 0}, bad[3] = {0, NAN, 1};
    ienv.envSetSunDirection(east);
    ienv.envSetSunDirection(bad);
    ienv.envSetSunDirection(nullptr);
    ienv.envUpdate(0.1f);
    ienv.envGetSunDirection(sun);
    EXPECT_EQ(sun[0], 1.0f);
    EXPECT_EQ(sun[2], 0.0f);
}

TEST_F(EnvironmentUpdateTest, TheCameraComesFromTheViewsElseTheGraphicsCameraElseStays) {
    placeCamera(100, 200, 3000, 50, 0, 0);
    vmg.views[0].camera.orientation[4] = 0.5f;
    ienv.envUpdate(0.1f);
    EXPECT_EQ(vmg.positionReads, 1);
    EXPECT_EQ(vmg.matrixReads, 1);
    EXPECT_EQ(vmg.velocityReads, 1);
    EXPECT_EQ(env.camera().position[2], 3000.0);
    EXPECT_EQ(env.camera().velocity[0], 50.0f);
    EXPECT_EQ(env.camera().orientation[4], 0.5f);

    // Without views: the graphics engine's camera (no velocity); without that too, the last one.
    env.useViews(nullptr);
    PerspectiveCamera camera;
    const double at[3] = {0.0, 0.0, 1200.0};
    camera.cameraSetPosition(at);
    gfx.camera = &camera;
    ienv.envUpdate(0.1f);
    EXPECT_EQ(env.camera().position[2], 1200.0);
    EXPECT_EQ(env.camera().velocity[0], 0.0f);
    EXPECT_EQ(env.camera().orientation[4], 1.0f);
    gfx.camera = nullptr;
    ienv.envUpdate(0.1f);
    EXPECT_EQ(env.camera().position[2], 1200.0);
}

TEST_F(EnvironmentUpdateTest, TheInclementEffectFollowsTheCameraBelowAnInclementLayerOnly) {
    ASSERT_EQ(load(kFullEnvironmentFile), 1);
    ASSERT_EQ(env.inclementEffectType(), 1);
    // Heading north at 100 m/s, 500 m below an INCLEMENT layer: two starts of "Rain".
    setWeather(kWeatherInclement, 2000.0f, 300.0f);
    placeCamera(1000, 2000, 1500, 0, 100, 0);
    ienv.envUpdate(0.1f);
    auto starts = pts.effectStarts();
    ASSERT_EQ(starts.size(), 2u);
    for (const auto& s : starts) {
        EXPECT_EQ(s.type, 1);
        EXPECT_TRUE(s.fresh);
        EXPECT_EQ(s.record.scale, 1.0f);
        EXPECT_EQ(s.timeOffset, 0.0f);
    }
    // 0.6 s ahead and 20 m up; ten metres along the view's forward row.
    EXPECT_DOUBLE_EQ(starts[0].record.position[1], 2000.0 + 0.6 * 100.0);
    EXPECT_DOUBLE_EQ(starts[0].record.position[2], 1520.0);
    EXPECT_DOUBLE_EQ(starts[1].record.position[0], 1000.0);
    EXPECT_DOUBLE_EQ(starts[1].record.position[1], 2010.0);
    EXPECT_DOUBLE_EQ(starts[1].record.position[2], 1500.0);
    const EffectHandle first = env.inclementHandles()[0], second = env.inclementHandles()[1];
    EXPECT_NE(first, kNoEffect);
    EXPECT_NE(first, second);

    // The next frame moves the same two instances.
    placeCamera(1000, 2010, 1500, 0, 100, 0);
    ienv.envUpdate(0.1f);
    starts = pts.effectStarts();
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_FALSE(starts[2].fresh);
    EXPECT_EQ(starts[2].given, first);
    EXPECT_EQ(starts[3].given, second);
    EXPECT_DOUBLE_EQ(starts[3].record.position[1], 2020.0);

    // Above the layer, or under an overcast one, nothing is started; at the layer's altitude the
    // camera is not above it.
    struct Case {
        int32_t type;
        double z;
        size_t starts;
    } cases[] = {{kWeatherInclement, 2600, 0},
                 {kWeatherInclement, 2000, 2},
                 {kWeatherOvercast, 1500, 0},
                 {kWeatherBroken, 1500, 0},
                 {kWeatherClear, 1500, 0}};
    for (const Case& c : cases) {
        pts.starts.clear();
        setWeather(c.type, 2000.0f, 300.0f);
        placeCamera(0, 0, c.z);
        ienv.envUpdate(0.1f);
        EXPECT_EQ(pts.effectStarts().size(), c.starts) << c.type << " at " << c.z;
    }
}

TEST_F(EnvironmentUpdateTest, WithoutParticlesOrAnEffectNameNothingIsStarted) {
    ASSERT_EQ(load("[Weather]\nInclementEffect=Hail\n"), 1);
    EXPECT_EQ(env.inclementEffectType(), -1) << "an effect the particle system does not know";
    setWeather(kWeatherInclement);
    placeCamera(0, 0, 100);
    ienv.envUpdate(0.1f);
    EXPECT_TRUE(pts.starts.empty());
    ASSERT_EQ(load(kFullEnvironmentFile), 1);
    env.useParticles(nullptr);
    ienv.envUpdate(0.1f);
    EXPECT_TRUE(pts.starts.empty());
}

// The module's start without views and particles: both are optional and logged as missing.
class EnvironmentAloneTest : public SkyweatherTest {
protected:
    EnvironmentAloneTest() { registerViews = registerParticles = false; }
};

TEST_F(EnvironmentAloneTest, StartsWithoutViewsAndParticlesAndUpdates) {
    EXPECT_TRUE(core.log.contains("Unable to get Interface VMG!"));
    EXPECT_TRUE(core.log.contains("Unable to get Interface PTS!"));
    ASSERT_EQ(load(kFullEnvironmentFile), 1);
    EXPECT_EQ(env.inclementEffectType(), -1);
    setWeather(kWeatherInclement);
    ienv.envUpdate(0.1f);
    EXPECT_EQ(env.camera().orientation[0], 1.0f) << "the start's identity camera stays";
    EXPECT_EQ(gfx.callsOf("gfxSetFogRange").size(), 1u);
}

}  // namespace
}  // namespace skytest
