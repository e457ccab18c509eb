// The lighting state by the sun's height and the weather, the moon's phase, the ambient colour and
// the sun light, the reflection textures of the light level, and what the passes draw, on the
// recording GFX.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "graphics/camera/frustum_camera.h"
#include "support/interfaces/light.h"
#include "world/Skyweather/tests/sky_fixture.h"

namespace skytest {
namespace {

class SkyLightingTest : public SkyweatherTest {
protected:
    void SetUp() override {
        SkyweatherTest::SetUp();
        ASSERT_EQ(load(kFullEnvironmentFile), 1);
        // On the equator with an upright axis the sun's height is -cos of the day's angle.
        ienv.envSetLatitude(0.0f);
        ienv.envSetInclination(0.0f);
        CameraParams* p = nullptr;
        camera.cameraGetParams(&p);
        p->viewportRight = 639;
        p->viewportBottom = 479;
        p->fieldOfView = 70.0f;
        p->aspect = 640.0f / 480.0f;
        p->nearDistance = 1.0f;
        p->farDistance = 100000.0f;
    }
    // The time of day at which the sun stands at a height (within a few hundred-thousandths), and an
    // update there.
    void sunAt(float height) {
        const double seconds = std::acos(-static_cast<double>(height)) / 0.000072722054;
        const auto t = static_cast<int32_t>(std::lround(seconds));
        const TimeOfDay time{t / 3600, t / 60 % 60, t % 60, 0};
        ienv.envSetTime(&time);
        ienv.envUpdate(0.0f);
    }
    static void expectColor(const float* c, float r, float g, float b, const std::string& what) {
        EXPECT_NEAR(c[0], r, 1e-4) << what;
        EXPECT_NEAR(c[1], g, 1e-4) << what;
        EXPECT_NEAR(c[2], b, 1e-4) << what;
    }
    PerspectiveCamera camera;
};

TEST_F(SkyLightingTest, TheStateBlendsTheRecordsAroundTheSunsHeight) {
    // Night -0.2, Twilight2 -0.05, Twilight1 0.05, Day1 (a copy of Day) and Day 0.3.
    const struct {
        float height, lightLevel;
    } cases[] = {{0.8f, 0.9f}, {0.3f, 0.9f}, {0.175f, 0.7f}, {0.0f, 0.35f}, {-0.125f, 0.1f}, {-0.5f, 0.0f}};
    for (const auto& c : cases) {
        sunAt(c.height);
        EXPECT_NEAR(env.lighting().SunLightLevel, c.lightLevel, 2e-3) << c.height;
    }
    expectColor(env.lighting().SkyColor, 0.01f, 0.01f, 0.05f, "the night sky");
    sunAt(0.5f);
    expectColor(env.lighting().SkyColor, 0.3f, 0.5f, 0.9f, "the day sky");
    EXPECT_EQ(env.lighting().SunBrightness, 1.0f);
    EXPECT_EQ(env.visibility(), 1.0f);
}

TEST_F(SkyLightingTest, BelowTheNightHeightTheStateIsTheNightRecordWhateverTheWeather) {
    const struct {
        int32_t type;
        double cameraHeight;
    } cases[] = {{0, 1000},
                 {kWeatherScattered, 1000},
                 {kWeatherOvercast, 1000},
                 {kWeatherOvercast, 3000},
                 {kWeatherInclement, 1000},
                 {kWeatherInclement, 3000}};
    for (const auto& c : cases) {
        setWeather(c.type, 2000.0f, 300.0f, 0.6f);
        placeCamera(0, 0, c.cameraHeight);
        sunAt(-0.5f);
        const std::string what = std::to_string(c.type) + " at " + std::to_string(c.cameraHeight);
        EXPECT_EQ(env.lighting().SunLightLevel, 0.0f) << what;
        EXPECT_EQ(env.lighting().SunBrightness, 0.0f) << what;
        expectColor(env.lighting().SkyColor, 0.01f, 0.01f, 0.05f, what);
    }
}

TEST_F(SkyLightingTest, AnOvercastLayerDimsTheDayBelowAndFadesInAboveIt) {
    // Level 3 (OVERCAST) takes the overcast colours and light.
    setWeather(kWeatherOvercast, 2000.0f, 300.0f, 0.5f);
    // Below: the layer's colours and fog, no sun to see, its light factor.
    placeCamera(0, 0, 1000);
    gfx.calls.clear();
    sunAt(0.5f);
    expectColor(env.lighting().SkyColor, 0.5f, 0.5f, 0.55f, "below");
    EXPECT_FLOAT_EQ(env.lighting().SunLightLevel, 0.9f * 0.6f);
    EXPECT_EQ(env.lighting().SunBrightness, 0.0f);
    EXPECT_EQ(env.visibility(), 0.0f);
    // StartOvercast 2000 m of the 50 km sky times the fog amount 0.5; EndOvercast 0.3 of it.
    EXPECT_EQ(gfx.callsOf("gfxSetFogRange"), std::vector<std::string>{"gfxSetFogRange 1000 15000"});
    // 150 m above the 300 m thick layer: half way to its colours and light, the clear fog halved.
    placeCamera(0, 0, 2150);
    sunAt(0.5f);
    expectColor(env.lighting().SkyColor, 0.4f, 0.5f, 0.725f, "half way in");
    EXPECT_FLOAT_EQ(env.lighting().SunLightLevel, 0.9f * (1.0f - 0.4f * 0.5f));
    EXPECT_FLOAT_EQ(env.lighting().cloudFade, 0.5f);
    EXPECT_FLOAT_EQ(env.fogStart(), 12500.0f * 0.5f);
    EXPECT_FLOAT_EQ(env.fogEnd(), 40000.0f * 0.5f);
    // Clear of it: the day as it is, with the haze colour for horizon and fog.
    placeCamera(0, 0, 5000);
    sunAt(0.5f);
    expectColor(env.lighting().SkyColor, 0.3f, 0.5f, 0.9f, "above");
    expectColor(env.lighting().FogColor, 0.7f, 0.7f, 0.7f, "haze");
    EXPECT_EQ(env.lighting().SunLightLevel, 0.9f);
}

// Just above an inclement layer the sky, the fog and the horizon all move toward the layer's colour,
// as they all take it below the layer: the horizon does not jump to another colour as the camera
// climbs out of the cloud.
TEST_F(SkyLightingTest, AboveAnInclementLayerTheHorizonMovesTowardTheLayersColourWithTheFog) {
    setWeather(kWeatherInclement, 2000.0f, 300.0f, 0.5f);
    for (const double height : {2075.0, 2150.0, 2290.0}) {
        placeCamera(0, 0, height);
        sunAt(0.5f);
        const std::string what = "at " + std::to_string(height);
        expectColor(env.lighting().HorizonColor, env.lighting().FogColor[0], env.lighting().FogColor[1],
                    env.lighting().FogColor[2], what);
    }
    // Half way in: the haze half way to the layer's colour, then half way to the lit cloud.
    placeCamera(0, 0, 2150);
    sunAt(0.5f);
    const float tint = 0.9f + env.moonBrightness() * 0.1f;
    const float expected = (0.7f + 0.4f) / 2.0f * 0.5f + 0.4f * tint * 0.5f;
    EXPECT_NEAR(env.lighting().HorizonColor[0], expected, 1e-4);
}

TEST_F(SkyLightingTest, TheMoonsPhaseFollowsTheDateFromTheNewMoon) {
    // NewMoonDate 1/6/2000, 30 days a cycle.
    const struct {
        CalendarDate date;
        float offset, brightness;
        const char* texture;
    } cases[] = {{{2000, 1, 6}, 1.0f, 0.0f, nullptr},
                 {{2000, 1, 21}, 0.5f, 0.2f, "gfxLoadTexture Moon15.tga 1 2"},
                 {{1999, 12, 22}, 0.5f, 0.2f, "gfxLoadTexture Moon15.tga 1 2"},
                 {{2000, 1, 12}, 0.8f, 0.08f, "gfxLoadTexture Moon24.tga 1 2"}};
    for (const auto& c : cases) {
        ASSERT_EQ(load(kFullEnvironmentFile), 1);  // the phase is taken at the first turn after a load
        gfx.calls.clear();
        ienv.envSetDate(&c.date);
        ienv.envUpdate(0.0f);
        const std::string what = std::to_string(c.date.month) + "/" + std::to_string(c.date.day);
        EXPECT_NEAR(env.moonPhaseOffset(), c.offset, 1e-5) << what;
        EXPECT_NEAR(env.moonBrightness(), c.brightness, 1e-5) << what;
        const std::vector<std::string> loads = gfx.callsOf("gfxLoadTexture Moon");
        if (c.texture == nullptr) {
            EXPECT_TRUE(loads.empty()) << what << ": no sprite on the new moon";
            EXPECT_EQ(env.moonPhaseTexture(), -1) << what;
        } else {
            EXPECT_EQ(loads, std::vector<std::string>{c.texture}) << what;
            EXPECT_GE(env.moonPhaseTexture(), 0) << what;
        }
    }
}

TEST_F(SkyLightingTest, TheSunLightsTheSceneAndTheLayerDimsItAndTheAmbient) {
    sunAt(0.5f);
    placeCamera(0, 0, 5000);
    ienv.envUpdate(0.0f);
    gfx.calls.clear();
    ienv.envRenderBackground();
    float sun[3];
    ienv.envGetSunDirection(sun);
    ASSERT_EQ(gfx.callsOf("lightAdd").size(), 1u);
    EXPECT_EQ(gfx.callsOf("lightAdd")[0].substr(0, 23), "lightAdd 0.9,0.855,0.81") << "SunColor x 0.9";
    EXPECT_EQ(gfx.callsOf("lightAdd")[0].back(), '1') << "specular on above the clouds";
    LightRecord* record = nullptr;
    ienv.envGetSunLight()->lightGetRecord(&record);
    EXPECT_FLOAT_EQ(record->direction[2], -sun[2]) << "the light travels away from the sun";
    EXPECT_EQ(gfx.callsOf("gfxSetAmbientColor"), std::vector<std::string>{"gfxSetAmbientColor 0.4,0.4,0.45"});

    // Under an overcast layer: the direct light by the sun's modifier, no specular, a dimmer ambient.
    setWeather(kWeatherOvercast, 2000.0f, 300.0f, 0.5f);
    placeCamera(0, 0, 1000);
    ienv.envUpdate(0.0f);
    gfx.calls.clear();
    ienv.envRenderBackground();
    const float level = 0.9f * 0.6f * 0.3f;
    ASSERT_EQ(gfx.callsOf("lightAdd").size(), 1u);
    ienv.envGetSunLight()->lightGetRecord(&record);
    EXPECT_FLOAT_EQ(record->diffuse.r, 1.0f * level);
    EXPECT_FLOAT_EQ(record->diffuse.b, 0.9f * level);
    EXPECT_EQ(record->specularOn, 0);
    EXPECT_EQ(gfx.callsOf("gfxSetAmbientColor"),
              std::vector<std::string>{"gfxSetAmbientColor 0.28,0.28,0.315"});
}

TEST_F(SkyLightingTest, ReflectionTexturesFollowTheLightLevelAndTheWeather) {
    // Two light levels by two reflection levels; the group is level + 2 x weather class.
    sunAt(0.5f);  // light 0.9: level trunc(0.1 x 2) = 0
    ienv.envUpdate(0.1f);
    EXPECT_EQ(gfx.callsOf("gfxSetStateList"), std::vector<std::string>{"gfxSetStateList 0 2 (ptr)"})
        << "set once while the group stays";
    sunAt(-0.5f);  // night: level 1
    EXPECT_EQ(env.reflectionGroup(), 1);
    setWeather(kWeatherScattered);
    ienv.envUpdate(0.1f);
    EXPECT_EQ(env.reflectionGroup(), 1 + 2 * 1);
    setWeather(kWeatherOvercast, 2000.0f, 300.0f);
    placeCamera(0, 0, 1000);
    ienv.envUpdate(0.1f);
    EXPECT_EQ(env.reflectionGroup(), 1 + 2 * 2) << "under the layer";
    placeCamera(0, 0, 5000);
    ienv.envUpdate(0.1f);
    EXPECT_EQ(env.reflectionGroup(), 1) << "above it";
}

TEST_F(SkyLightingTest, TheSunIsDrawnAboveTheCloudsOnlyAndItsFlaresWhenItGlares) {
    // Looking at the sun from above the weather: its sprites, and the lens flares over the scene.
    sunAt(0.2f);
    float sun[3];
    ienv.envGetSunDirection(sun);
    const float forward[3] = {sun[0], sun[1], sun[2]};
    const float right[3] = {0.0f, 1.0f, 0.0f};
    const float up[3] = {right[1] * forward[2] - right[2] * forward[1],
                         right[2] * forward[0] - right[0] * forward[2],
                         right[0] * forward[1] - right[1] * forward[0]};
    const float m[9] = {right[0],   right[1], right[2], forward[0], forward[1],
                        forward[2], up[0],    up[1],    up[2]};
    camera.cameraSetOrientation(m);
    camera.cameraUpdateProjection();
    gfx.camera = &camera;
    gfx.calls.clear();
    ienv.envRenderBackground();
    ienv.envRender();
    EXPECT_GE(gfx.count("gfxAddQuads"), 2) << "the day sun and its flare";
    gfx.calls.clear();
    ienv.envRenderOverlay();
    EXPECT_EQ(gfx.count("gfxAddQuads"), 2) << "both lens flares";

    // Under an overcast layer neither the sun nor its flares are drawn.
    setWeather(kWeatherOvercast, 2000.0f, 300.0f);
    placeCamera(0, 0, 1000);
    ienv.envUpdate(0.0f);
    gfx.calls.clear();
    ienv.envRenderBackground();
    ienv.envRender();
    ienv.envRenderOverlay();
    EXPECT_EQ(gfx.count("gfxAddQuads"), 0);
    gfx.camera = nullptr;
}

}  // namespace
}  // namespace skytest
