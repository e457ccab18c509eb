/*
 * Builds the world the environment module runs in during a test and takes it apart again. Set-up
 * registers the view and particle doubles and hands over the graphics double before it starts the
 * module; the helpers then feed it a file, weather and a camera position. Weather goes through the
 * module's own interface, while the camera is written straight into the view double. Tear-down
 * stops the module first, then checks that what it took has come back.
 */
#include "world/Skyweather/tests/sky_fixture.h"

#include "host/core/interface_manager.h"

namespace skytest {

// The lighting tests take their expected numbers from these values, so a change here moves them. A
// sun height of 0.175 lies half way between Twilight1 (0.05, light 0.5) and Day (0.3, light 0.9),
// which gives 0.7. Some entries are deliberately partial: LensFlare002 has no PositionFactor and
// WindChange[02] only a ChangeTime.
const char* const kFullEnvironmentFile = R"([Skyweather]
UpdateRate=30
InclinationAngle=20
Latitude=50

[Day]
SunHeight=0.3
SunBrightness=1.0
SunLightLevel=0.9
SunRadiance=0.5
TwilightLensFlare=0.1
SunColor=1.0, 0.95, 0.9
AmbientColor=0.4, 0.4, 0.45
SkyColor=0.3, 0.5, 0.9
HorizonColor=0.7, 0.8, 0.9
FogColor=0.6, 0.7, 0.8
SunSpecularColor=1.0, 1.0, 0.9

[Twilight1]
SunHeight=0.05
SunLightLevel=0.5

[Twilight2]
SunHeight=-0.05
SunLightLevel=0.2

[Night]
SunHeight=-0.2
SunLightLevel=0.0
SkyColor=0.01, 0.01, 0.05

[Fog]
StartClear=0.25
EndClear=40000
StartOvercast=2000
EndOvercast=0.3
OvercastColor=0.5, 0.5, 0.55
StartInclement=-3000
EndInclement=8000
InclementColor=0.4, 0.4, 0.42
StartCloud=0.0
EndCloud=500
CloudColor=0.9, 0.9, 0.9
HazeFogColor=0.7, 0.7, 0.7

[Sky]
SkyDistance=50000
SkyHeightPosition=-2000
SkyPanelHeight=8000
HorizonVertexHeight=0.2
SkyPanelCount=6
SkyMaterial=SkyDome
HorizonCloud=HorizonBand
HorizonCloudTexture=Horizon%d_%d.tga

[Weather]
OvercastLight=0.6
InclementLight=0.4
OvercastHorizonColor=0.55, 0.55, 0.6
InclementHorizonColor=0.45, 0.45, 0.5
InclementEffect=Rain

[Moon]
MoonMaterial=MoonSprite
MoonSize=900
MoonMaxLightLevel=0.2
MoonLightColor=0.5, 0.5, 0.7
OvercastAmbientModifier=0.5
OvercastDirectModifier=0.25
NumMoonPhase=30
NewMoonDate=1/6/2000
MoonTextureFormat=Moon%02d.tga

[Sun]
DaySunMaterial=SunSprite
TwilightSunMaterial=SunSprite
TwilightSunAnimation=3
TwilightSunFormat=SunFrame%d.tga
SunAngle=0.95
DaySunSize=2000
TwilightSunSize=3000
SunFlareMaterial=FlareSprite
SunFlareSize=5000
TwilightSunFlareMaterial=FlareSprite
TwilightSunFlareSize=6000
TwilightSunFlareObliqueness=0.5
OvercastAmbientModifier=0.7
OvercastDirectModifier=0.3

[LensFlare001]
PositionFactor=0.5
Size=40
Fade=NORMAL
Color=1.0, 0.8, 0.6, 0.5
Material=FlareSprite

[LensFlare002]
Size=60
Fade=reverse
Color=0.6, 0.8, 1.0
Material=FlareSprite

[BaseWindSection]
BaseWindSpeed=4
BaseWindDirection=90
WindChange[01].ChangeTime=10
WindChange[01].ChangeChance=50
WindChange[01].SpeedRate=1
WindChange[01].SpeedAmount=3
WindChange[01].DirectionRate=2
WindChange[01].DirectionAmount=20
WindChange[02].ChangeTime=60

[Reflection]
NumSunLightLevel=2
NumReflectionLevel=2
TextureNameFormat=Reflect%d_%d_%d.tga

[Gravity]
Acceleration=9.80665
ForceVector=0, 0, -1

[Stars]
StarMaterial=StarSprite
UpdateRate=20
SizeFactor=0.1
SizeDeviation=0.3
MinSize=0.05
MinHeight=0.1
TextureCoordinate=0.5
OClassColor=0.6, 0.7, 1.0, 1.0
MClassColor=1.0, 0.6, 0.5

[Clouds]
MaxClouds=4
MaxCloudParticles=8
3DCloudMaterial=CloudPuff
3DCloudHorizontalSize=800
3DCloudVerticalSize=300
3DCloudSizeDeviation=0.2
3DCloudParticleDensity=0.01
ParticleColor=1, 1, 1
ParticleSize=120
ParticleSizeDeviation=0.3
ShadowColor=0.5, 0.5, 0.6

[CloudLayer]
TopTexture=CloudTop%d.tga
BottomTexture=CloudBottom%d.tga
Material=CloudDeck
TileCount=12
NearTileCount=4
TileSize=2000

[SkyDome]
NumTextureStages=1
TextureStage[01].TextureName=Dome.tga

[HorizonBand]
NumTextureStages=1
TextureStage[01].TextureName=Band.tga

[MoonSprite]
NumTextureStages=1
TextureStage[01].TextureName=Moon.tga

[SunSprite]
NumTextureStages=1
TextureStage[01].TextureName=Sun.tga

[FlareSprite]
NumTextureStages=1
TextureStage[01].TextureName=Flare.tga

[StarSprite]
NumTextureStages=1
TextureStage[01].TextureName=Star.tga

[CloudPuff]
NumTextureStages=1
TextureStage[01].TextureName=Puff.tga

[CloudDeck]
NumTextureStages=1
TextureStage[01].TextureName=Deck.tga
)";

void SkyweatherTest::SetUp() {
    ASSERT_TRUE(core.up());
    if (registerViews) {
        vmg.addView("Test");
        vmg.current = 0;
        vmg.views[0].camera.position[2] = 1000.0;  // clear of a layer at 0 m of thickness 1
        ASSERT_EQ(core.im().imRegisterInterface("VMG", static_cast<VmgInterface*>(&vmg), nullptr), 1);
    }
    if (registerParticles) {
        // Rain is the InclementEffect of kFullEnvironmentFile; it stands at index 1, so finding it
        // differs from merely taking the first entry.
        pts.effectTypes = {"Smoke", "Rain"};
        ASSERT_EQ(core.im().imRegisterInterface("PTS", static_cast<PtsInterface*>(&pts), nullptr), 1);
    }
    // Both switches and the graphics double have to be in place before the start below.
    gfx.readMaterials = gfx.makeLights = true;
    env.useGraphics(&gfx);
    env.start();
}

void SkyweatherTest::TearDown() {
    // The stop comes before the counts, since they check what the module still holds once it has
    // ended.
    env.stop();
    if (registerViews) {
        // An EXPECT, so that a wrong count still lets the double be unregistered.
        EXPECT_EQ(core.count("VMG"), 0) << "the environment gives the view manager back";
        core.im().imUnregisterInterface("VMG");
    }
    if (registerParticles) {
        EXPECT_EQ(core.count("PTS"), 0) << "the environment gives the particle system back";
        core.im().imUnregisterInterface("PTS");
    }
    // Tests may end with an environment loaded, so this also covers what the stop itself has to
    // free.
    EXPECT_EQ(gfx.liveTextures(), 0) << "every texture given back";
    EXPECT_EQ(gfx.liveLights(), 0) << "every light given back";
}

int32_t SkyweatherTest::load(const std::string& text, const std::string& name) {
    core.dir.write(name, text);
    return env.envLoadEnvironmentData(name.c_str());
}

void SkyweatherTest::setWeather(int32_t type, float altitude, float thickness, float fog) {
    // Fields not set below go out as zero. Defaults are sent too: setWeather(kWeatherScattered)
    // after a call with fog 0.5 sends fog 0.
    WeatherBlock block{};
    block.WeatherType = type;
    block.WeatherAlt = altitude;
    block.WeatherThickness = thickness;
    block.FogAmount = fog;
    env.envSetOptions(&block);
}

// The lighting tests run an update after this to see its effect. With a layer at 2000 m, 300 m
// thick, a z of 2150 gives a cloud fade of 150 / 300 = 0.5.
void SkyweatherTest::placeCamera(double x, double y, double z, float vx, float vy, float vz) {
    CameraState* c = vmg.camera();
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_NE(c, nullptr);
    c->position[0] = x;
    c->position[1] = y;
    c->position[2] = z;
    // Velocity is written on every call, so leaving it out brings a moving camera to rest.
    c->velocity[0] = vx;
    c->velocity[1] = vy;
    c->velocity[2] = vz;
}

}  // namespace skytest
