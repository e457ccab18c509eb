// The radar texture on the recording graphics double: the draw's calls (camera remembered and given
// back, the render target cleared and drawn), the radar off, no render target, the picture's pixels,
// the aim symbols against a hand-solved intercept, the launch circle over the weapon's ranges, the
// break rule and the horizon bar.
#include <cmath>
#include <string>
#include <vector>

#include "avionics/Avionics/tests/radar_rig.h"
#include "avionics/shared/radar_drawing.h"
#include "support/vector_math.h"
#include "testing/fixed_camera.h"

namespace radartest {
namespace {

struct Sprite {
    std::string texture;
    float x, y;   // centre, normalised coordinates
    float a, b;   // half width and height (unturned quads)
    float angle;  // of the top edge
};

class RadarDisplayTest : public RadarTest {
protected:
    void SetUp() override {
        RadarTest::SetUp();
        gfx.nextCamera = &radarCamera;
        gfx.camera = &sceneCamera;
        gfx.textureWidth = gfx.textureHeight = kSide;
        gfx.createdTextureBits = 32;
    }

    // The data file: every overlay image, the symbols of SEARCH and TRACK, a 20 km range that
    // allows a lock, a still beam as wide as the front hemisphere.
    void loadDisplay(const std::string& display, const std::string& track) {
        load(
            {"SearchRangeSetting=2\r\nScanPattern[1].ScanRate=0\r\nScanPattern[1].ScanBeamAngle=180\r\n"
             "ScanPattern[1].ScanArc=30\r\n",
             "[TextureData]\r\nRadarTexture=Scope.tga\r\n[RadarDisplay]\r\n" + display +
                 "NoiseLevel=0\r\nElevationScale=30\r\nAimDotTexture=Dot.tga\r\nAimDotSize=0.03\r\n"
                 "SteeringCircleTexture=Steer.tga\r\nSteeringCircleSize=0.15\r\n"
                 "ASERadarCircleTexture=Launch.tga\r\nASERadarCircleMinSize=0.1\r\nASERadarCircleMaxSize=0."
                 "3\r\n"
                 "ASERadarCircleMaxSizeRange=0.6\r\nASEHeatCircleTexture=Heat.tga\r\nASEHeatCircleSize=0."
                 "2\r\n"
                 "RangeRateCircleTexture=Rate.tga\r\nRangeRateCircleSize=0.12\r\nRangeRateCircleScale=300\r\n"
                 "HorizonBarTexture=Bar.tga\r\nHorizonBarSize=0.3\r\n"
                 "[RadarDisplaySEARCH]\r\nSymbol[01]=HORIZON_LINE\r\nSymbol[02]=B_SWEEP\r\n"
                 "[RadarDisplayTRACK]\r\n" +
                 track});
    }

    // The owner and a target at the distance straight ahead, tracked (the still beam of the file sees
    // it at once).
    testkit::OrderedObject& track(float distance, const Vec3& velocity = Vec3{}) {
        testkit::OrderedObject& owner = attachOwner();
        testkit::OrderedObject& target = aircraftAt(1, 0.0f, distance);
        target.velocity = velocity;
        radar.avnUpdate(0.05f);
        radar.avnHandleCommand(kAvionicsNextTarget);
        wld.lineOfSight = 0;  // a refreshed contact sends the cursor after it again
        for (int i = 0; i < 60 && !radar.cursorOnContact(); ++i) radar.avnUpdate(0.05f);
        wld.lineOfSight = 1;
        radar.avnHandleCommand(kAvionicsLockSelected);
        radar.avnUpdate(0.05f);
        EXPECT_EQ(radar.avnGetRadarMode(), kRadarTrack);
        EXPECT_EQ(radar.avnGetTargetID(), target.getObjectID());
        return owner;
    }

    // The sprites of one draw, in order, with their texture names.
    std::vector<Sprite> draw() {
        gfx.calls.clear();
        gfx.vertices.clear();
        radar.avnDrawRadarDisplay();
        std::vector<Sprite> sprites;
        const std::vector<std::string> textures = gfx.callsOf("gfxSetPrimitiveTexture");
        for (size_t q = 0; q < textures.size() && 4 * q + 3 < gfx.vertices.size(); ++q) {
            const PrimitiveVertex* v = &gfx.vertices[4 * q];
            const float d = v[0].position[1];
            Sprite s{};
            const int index = std::stoi(textures[q].substr(textures[q].find(' ') + 1));
            s.texture = gfx.textures.at(index);
            s.x = (v[0].position[0] + v[2].position[0]) / 2.0f / d;
            s.y = (v[0].position[2] + v[2].position[2]) / 2.0f / d;
            s.a = (v[1].position[0] - v[0].position[0]) / 2.0f / d;
            s.b = (v[0].position[2] - v[3].position[2]) / 2.0f / d;
            s.angle = std::atan2(v[1].position[2] - v[0].position[2], v[1].position[0] - v[0].position[0]);
            sprites.push_back(s);
        }
        return sprites;
    }

    const Sprite* find(const std::vector<Sprite>& sprites, const std::string& texture) {
        for (const Sprite& s : sprites)
            if (s.texture == texture) return &s;
        return nullptr;
    }

    testkit::FixedCamera radarCamera;
    testkit::FixedCamera sceneCamera;
};

// The operation names of the calls made, in order.
std::vector<std::string> names(const std::vector<std::string>& calls) {
    std::vector<std::string> out;
    for (const std::string& c : calls) out.push_back(c.substr(0, c.find(' ')));
    return out;
}

TEST_F(RadarDisplayTest, TheDrawRendersIntoTheTargetAndGivesTheSceneItsCameraBack) {
    loadDisplay("", "");
    ASSERT_EQ(radarCamera.params.fieldOfView, 90.0f);
    EXPECT_EQ(radarCamera.params.aspect, 1.0f);
    EXPECT_EQ(radarCamera.params.nearDistance, 0.1f);
    EXPECT_EQ(radarCamera.params.farDistance, 1.0f);
    EXPECT_EQ(radarCamera.params.viewportLeft, 1);
    EXPECT_EQ(radarCamera.params.viewportRight, 254);
    ASSERT_NE(radarCamera.params.sceneSettings, nullptr);
    EXPECT_EQ(radarCamera.params.sceneSettings->lightingOn, 0);
    EXPECT_EQ(radarCamera.params.sceneSettings->background.r, 0.0f);

    radar.avnDrawRadarDisplay();
    EXPECT_EQ(gfx.count("gfxSetCamera"), 0) << "nothing without an owner";

    attachOwner();
    const std::vector<Sprite> sprites = draw();
    const std::vector<std::string> expected = {
        "gfxSetCamera",       "gfxLockTexture",         "gfxUnlockTexture",
        "gfxGetTextureSize",  "gfxSetRenderTarget",     "gfxClearBackground",
        "gfxSetFPUControl",   "gfxSetupView",           "gfxSetPrimitiveTransformed",
        "gfxBeginPrimitives", "gfxSetPrimitiveTexture", "gfxAddQuads",
        "gfxEndPrimitives",  // background
        "gfxBeginPrimitives", "gfxSetPrimitiveTexture", "gfxAddQuads",
        "gfxEndPrimitives",  // picture
        "gfxBeginPrimitives", "gfxSetPrimitiveTexture", "gfxAddQuads",
        "gfxEndPrimitives",  // horizon bar
        "gfxRenderMeshes",    "gfxEndFrameStatistics",  "gfxSetCamera",
        "gfxSetRenderTarget",
    };
    EXPECT_EQ(names(gfx.calls), expected);
    EXPECT_EQ(gfx.callsOf("gfxSetRenderTarget").front(),
              "gfxSetRenderTarget " + std::to_string(radar.avnGetRadarTexture()));
    EXPECT_EQ(gfx.callsOf("gfxSetRenderTarget").back(), "gfxSetRenderTarget -1");
    EXPECT_EQ(gfx.callsOf("gfxSetPrimitiveTransformed").front(), "gfxSetPrimitiveTransformed 1");
    ASSERT_EQ(sprites.size(), 3u);
    EXPECT_EQ(sprites[0].texture, "Scope.tga");
    EXPECT_EQ(sprites[1].texture, "(created)");
    EXPECT_EQ(sprites[2].texture, "Bar.tga");
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(sprites[i].x, 0.0f, 1e-6f);
        EXPECT_NEAR(sprites[i].a, 1.0f, 1e-6f) << "a full sprite";
        EXPECT_NEAR(sprites[i].b, 1.0f, 1e-6f);
    }
    EXPECT_EQ(gfx.camera, &sceneCamera) << "the scene's camera is current again";
    EXPECT_EQ(radarCamera.params.viewportLeft, 0);
    EXPECT_EQ(radarCamera.params.viewportRight, kSide - 2);
    EXPECT_EQ(radarCamera.params.viewportBottom, kSide - 2);

    // Off: the target is cleared and nothing else is drawn in it; the camera still comes back.
    radar.avnHandleCommand(kAvionicsPower);
    ASSERT_EQ(radar.avnGetRadarMode(), kRadarOff);
    EXPECT_TRUE(draw().empty());
    EXPECT_EQ(names(gfx.calls),
              (std::vector<std::string>{"gfxSetCamera", "gfxGetTextureSize", "gfxSetRenderTarget",
                                        "gfxClearBackground", "gfxSetCamera", "gfxSetRenderTarget"}));
    EXPECT_EQ(gfx.camera, &sceneCamera);

    radar.avnReleaseAvionics();
    EXPECT_EQ(gfx.count("gfxReleaseCamera"), 1) << "the radar camera is released";
    EXPECT_EQ(::radarCamera(), nullptr);
}

TEST_F(RadarDisplayTest, WithoutARenderTargetThePictureTextureIsTheRadarTextureAndCarriesNothingElse) {
    gfx.refuseRenderTargets = true;
    loadDisplay("", "");
    attachOwner();
    const int texture = radar.avnGetRadarTexture();
    ASSERT_GE(texture, 0);
    EXPECT_EQ(gfx.textures.at(texture), "(created)");
    radar.mutablePicture()[10 * kSide + 10] = 1.0f;
    EXPECT_TRUE(draw().empty()) << "no background, no overlay";
    EXPECT_EQ(gfx.count("gfxSetRenderTarget"), 1) << "only the return to the screen";
    EXPECT_EQ(gfx.texturePixels[texture][(10 * kSide + 10) * 4 + 1], 255);
}

TEST_F(RadarDisplayTest, PictureValuesBecomeGreenWithTheirBrightnessAsAlpha) {
    loadDisplay("", "");
    attachOwner();
    float* p = radar.mutablePicture();
    for (int i = 0; i < kSide * kSide; ++i) p[i] = 0.0f;
    struct Case {
        int x, y;
        float value;
        int alpha;  // -1: the pixel stays all 0
    };
    const Case cases[] = {{10, 10, 0.5f, 127}, {11, 10, 1.0f, 255}, {12, 10, 7.5f, 255}, {13, 10, 1e30f, 255},
                          {14, 10, 0.001f, 0}, {15, 10, -1.0f, -1}, {16, 10, NAN, -1},   {127, 10, 0.5f, 127},
                          {10, 0, 0.5f, -1},   {10, 127, 0.5f, -1}, {0, 20, 0.5f, -1}};
    for (const Case& c : cases) p[c.y * kSide + c.x] = c.value;
    int texture = -1;  // the dynamic texture
    for (size_t i = 0; i < gfx.textures.size(); ++i)
        if (gfx.textures[i] == "(created)") texture = static_cast<int>(i);
    ASSERT_GE(texture, 0);
    gfx.texturePixels[texture].assign(gfx.texturePixels[texture].size(), 0x55);  // what was there before
    draw();
    const std::vector<uint8_t>& pixels = gfx.texturePixels[texture];
    for (const Case& c : cases) {
        const uint8_t* px = &pixels[(static_cast<size_t>(c.y) * kSide + c.x) * 4];
        const bool lit = c.alpha >= 0;
        EXPECT_EQ(px[0], 0) << c.x << "," << c.y;
        EXPECT_EQ(px[1], lit ? 255 : 0) << c.x << "," << c.y;
        EXPECT_EQ(px[2], 0) << c.x << "," << c.y;
        EXPECT_EQ(px[3], lit ? c.alpha : 0) << c.x << "," << c.y;
    }
    EXPECT_EQ(pixels[(50 * kSide + 50) * 4 + 1], 0) << "every other pixel cleared";
}

TEST_F(RadarDisplayTest, TheAimSymbolsLeadTheTargetForARoundOf1000MetresASecond) {
    // A target 2 km ahead crossing at 300 m/s: |rel + v t| = 1000 t gives 750000 t^2 + 1600000 t -
    // 4000000 = 0 closing at 400 m/s (t = 1.4772 s, below D = 2), so the lead point's sideways share
    // is 300 t / 1000 t = 0.3; opening at 400 m/s the root 3.61 s is cut to D = 2 s: the lead point
    // (600, 2800) has a sideways share of 600 / 2863.56. Both scaled by 1 / sin 60 degrees.
    struct Case {
        Vec3 velocity;
        float share;
    };
    const Case cases[] = {{{300.0f, -400.0f, 0.0f}, 0.3f},
                          {{300.0f, 400.0f, 0.0f}, 600.0f / 2863.5642f},
                          {{0.0f, 0.0f, 200.0f}, 0.19611614f}};  // climbing: (0, 2000, 400) over its length
    for (const Case& c : cases) {
        loadDisplay("", "Symbol[01]=AIM_DOT\r\nSymbol[02]=STEERING_CIRCLE\r\n");
        track(2000.0f, c.velocity);
        const std::vector<Sprite> sprites = draw();
        const Sprite* dot = find(sprites, "Dot.tga");
        const Sprite* steer = find(sprites, "Steer.tga");
        ASSERT_NE(dot, nullptr);
        ASSERT_NE(steer, nullptr);
        const float k = 1.0f / std::sin(60.0f * kDegree);
        const bool sideways = c.velocity.x != 0.0f;
        EXPECT_NEAR(sideways ? dot->x : dot->y, c.share * k, 1e-4f);
        EXPECT_NEAR(sideways ? dot->y : dot->x, 0.0f, 1e-5f);
        EXPECT_NEAR(dot->a, 0.03f, 1e-6f);
        EXPECT_NEAR(sideways ? steer->x : steer->y, c.share * k * 0.5f, 1e-4f) << "half way out";
        EXPECT_NEAR(steer->a, 0.15f, 1e-6f);
    }
    // Without a target neither is drawn.
    radar.avnHandleCommand(kAvionicsBreakLock);
    const std::vector<Sprite> none = draw();
    EXPECT_EQ(find(none, "Dot.tga"), nullptr);
}

TEST_F(RadarDisplayTest, TheLaunchCircleIsLargestAtItsShareOfTheMaximumRange) {
    // Minimum 2 km, maximum 10 km, largest at 0.6 x 10 km; sizes 0.1 .. 0.3. Equal ranges draw the
    // least size; a largest-size range on the minimum (0.6 x 5 km = 3 km) grows the circle from there.
    struct Case {
        float range;
        int32_t kind;
        float minimum, maximum;
        float size;  // 0: not drawn
        const char* texture;
    };
    const Case cases[] = {
        {1500.0f, 3, 2000.0f, 10000.0f, 0.1f, "Launch.tga"},
        {4000.0f, 3, 2000.0f, 10000.0f, 0.2f, "Launch.tga"},
        {6000.0f, 3, 2000.0f, 10000.0f, 0.3f, "Launch.tga"},
        {8000.0f, 3, 2000.0f, 10000.0f, 0.2f, "Launch.tga"},
        {12000.0f, 3, 2000.0f, 10000.0f, 0.1f, "Launch.tga"},
        {5000.0f, 3, 5000.0f, 5000.0f, 0.1f, "Launch.tga"},
        {4000.0f, 3, 6000.0f, 6000.0f, 0.1f, "Launch.tga"},
        {4000.0f, 3, 3000.0f, 5000.0f, 0.2f, "Launch.tga"},
        {4000.0f, 2, 2000.0f, 10000.0f, 0.2f, "Heat.tga"},
        {4000.0f, 0, 2000.0f, 10000.0f, 0.0f, nullptr},
    };
    for (const Case& c : cases) {
        loadDisplay("", "Symbol[01]=ASE_CIRCLE\r\n");
        testkit::OrderedObject& owner = track(c.range);
        owner.properties[21] = c.kind;
        owner.floatValues[22] = c.minimum;
        owner.floatValues[23] = c.maximum;
        const std::vector<Sprite> sprites = draw();
        const Sprite* circle = c.texture != nullptr ? find(sprites, c.texture) : nullptr;
        if (c.size == 0.0f) {
            EXPECT_EQ(sprites.size(), 2u) << "only the background and the picture";
            continue;
        }
        ASSERT_NE(circle, nullptr) << c.range;
        EXPECT_NEAR(circle->a, c.size, 1e-5f) << c.range << " between " << c.minimum << " and " << c.maximum;
        EXPECT_TRUE(std::isfinite(circle->b));
    }
}

TEST_F(RadarDisplayTest, TheBreakRuleTakesAwayTheSymbolsItNames) {
    // A radar-guided weapon with its minimum range beyond the target: each flag removes its symbol.
    loadDisplay(
        "BreakXRemovesRangeRate=TRUE\r\nBreakXRemovesASECircle=TRUE\r\nBreakXRemovesSteeringCircle=FALSE\r\n",
        "Symbol[01]=RANGE_RATE_CIRCLE\r\nSymbol[02]=ASE_CIRCLE\r\nSymbol[03]=STEERING_CIRCLE\r\n"
        "Symbol[04]=AIM_DOT\r\n");
    testkit::OrderedObject& owner = track(3000.0f, Vec3{0.0f, -150.0f, 0.0f});
    owner.properties[21] = 3;
    owner.floatValues[22] = 3000.0f;  // the target is not beyond it
    owner.floatValues[23] = 9000.0f;
    radar.avnUpdate(0.05f);  // a tracking step measures the closing speed
    std::vector<Sprite> sprites = draw();
    EXPECT_EQ(find(sprites, "Rate.tga"), nullptr);
    EXPECT_EQ(find(sprites, "Launch.tga"), nullptr);
    EXPECT_NE(find(sprites, "Steer.tga"), nullptr);
    EXPECT_NE(find(sprites, "Dot.tga"), nullptr);
    owner.floatValues[22] = 2500.0f;  // now it is beyond the minimum
    sprites = draw();
    const Sprite* rate = find(sprites, "Rate.tga");
    ASSERT_NE(rate, nullptr);
    EXPECT_NE(find(sprites, "Launch.tga"), nullptr);
    // Turned by the closing speed (150 m/s) x pi / 300.
    EXPECT_NEAR(rate->angle, 150.0f * 3.14159265f / 300.0f, 1e-4f);
}

TEST_F(RadarDisplayTest, TheHorizonBarRisesWithThePitchAndTurnsAgainstTheRoll) {
    loadDisplay("", "");
    testkit::OrderedObject& owner = attachOwner();
    // Nose 10 degrees up, rolled 30 degrees: rows right, forward, up.
    const float p = 10 * kDegree, r = 30 * kDegree;
    Matrix3 m{};
    matFromAngles(m, 0.0f, p, r);
    owner.orientation = m;
    radar.avnUpdate(0.0f);
    const std::vector<Sprite> sprites = draw();
    const Sprite* bar = find(sprites, "Bar.tga");
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->y, m.forward.z / (30 * kDegree), 1e-4f) << "the sine of the pitch over the scale";
    EXPECT_NEAR(bar->x, 0.0f, 1e-5f);
    EXPECT_NEAR(bar->angle, -radar.roll(), 1e-4f);
    EXPECT_NEAR(std::fabs(radar.roll()), r, 1e-3f);

    // An elevation scale of 0 puts the bar at the edge of its side instead of dividing by 0.
    loadDisplay("ElevationScale=0\r\n", "");
    testkit::OrderedObject& level = attachOwner();
    level.orientation = m;
    radar.avnUpdate(0.0f);
    const std::vector<Sprite> bars = draw();
    const Sprite* edge = find(bars, "Bar.tga");
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->y, 1.0f);
}

}  // namespace
}  // namespace radartest
