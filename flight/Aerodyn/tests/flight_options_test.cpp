// The player's options a flight reads, and the network override: the terrain detail option forced
// to 0 and the host's eleven game options written into the option file every module reads.
#include <gtest/gtest.h>

#include "flight/Aerodyn/tests/flight_settings_fixture.h"
#include "support/ini_file.h"

namespace aerodyntest {
namespace {

using aerodyn::FlightOptions;
using aerodyn::NetworkSession;
using aerodyn::readFlightOptions;

const char kOptions[] =
    "[GameplayOptions]\r\nCockpitView=2\r\nEnemySkill=1\r\n"
    "[GraphicsOptions]\r\nDisplayDeviceID=1\r\nDisplayWidth=1024\r\nDisplayHeight=768\r\n"
    "DisplayDepth=32\r\nObjectDetail=1\r\nShadow=1\r\nEffectsDetail=2\r\nTerrainDetail=2\r\n"
    "HorizonDistance=1\r\nLandfixtureDensity=3\r\nObjectTexture=2\r\nTerrainTexture=1\r\n"
    "CockpitTexture=0\r\nCockpitMirrors=1\r\nLensFlare=1\r\n"
    "[SoundOptions]\r\nSpeechSubtitles=1\r\n"
    "[ControlOptions]\r\nBindings=Controls\\Mine.ini\r\n";

TEST(FlightOptions, EveryOptionKeyIsReadAndMissingOnesAreZero) {
    FlightHost host;
    host.options(kOptions);
    FlightOptions o;
    ASSERT_EQ(readFlightOptions(host.opt, NetworkSession(), &o), 1);
    const int32_t read[] = {
        o.CockpitView,        o.DisplayDeviceID, o.DisplayWidth,   o.DisplayHeight,  o.DisplayDepth,
        o.ObjectDetail,       o.Shadow,          o.EffectsDetail,  o.TerrainDetail,  o.HorizonDistance,
        o.LandfixtureDensity, o.ObjectTexture,   o.TerrainTexture, o.CockpitTexture, o.CockpitMirrors,
        o.LensFlare,          o.SpeechSubtitles};
    const int32_t expected[] = {2, 1, 1024, 768, 32, 1, 1, 2, 2, 1, 3, 2, 1, 0, 1, 1, 1};
    for (size_t i = 0; i < std::size(read); ++i) EXPECT_EQ(read[i], expected[i]) << "key " << i;
    EXPECT_STREQ(o.Bindings, "Controls\\Mine.ini");

    host.options("[GraphicsOptions]\r\nDisplayWidth=640\r\n");
    ASSERT_EQ(readFlightOptions(host.opt, NetworkSession(), &o), 1);
    EXPECT_EQ(o.DisplayWidth, 640);
    EXPECT_EQ(o.DisplayDepth, 0);
    EXPECT_EQ(o.CockpitView, 0);
    EXPECT_STREQ(o.Bindings, "");
}

TEST(FlightOptions, ANetworkFlightTakesTheHostsGameOptionsAndNoTerrainDetail) {
    FlightHost host;
    host.options(kOptions);
    FlightOptions o;
    // A local flight keeps the player's choice.
    ASSERT_EQ(readFlightOptions(host.opt, NetworkSession(), &o), 1);
    EXPECT_EQ(o.TerrainDetail, 2);

    // A network flight without the host's options: only the terrain detail changes.
    NetworkSession session;
    session.networkFlight = 1;
    ASSERT_EQ(readFlightOptions(host.opt, session, &o), 1);
    EXPECT_EQ(o.TerrainDetail, 0);
    IniFile* ini = nullptr;
    ASSERT_EQ(host.opt->optGetOptions(&ini), 1);
    EXPECT_EQ(ini->iniGetInt("GameplayOptions", "EnemySkill", -1), 1);
    EXPECT_FALSE(ini->iniKeyExists("GameplayOptions", "FuelUsage"));
    host.opt->optReleaseOptions(&ini);

    // Session data too short to hold them carries none (and is not read past its size).
    const uint8_t hostOptions[12] = {2, 1, 0, 1, 2, 0, 1, 1, 0, 255, 3, 0};
    session.sessionData = hostOptions;
    session.sessionDataSize = 10;
    ASSERT_EQ(readFlightOptions(host.opt, session, &o), 1);
    ASSERT_EQ(host.opt->optGetOptions(&ini), 1);
    EXPECT_EQ(ini->iniGetInt("GameplayOptions", "EnemySkill", -1), 1);
    EXPECT_FALSE(ini->iniKeyExists("GameplayOptions", "FuelUsage"));
    host.opt->optReleaseOptions(&ini);

    // With them (the session's 12-byte block): the eleven keys, in order, each from one byte.
    session.sessionDataSize = 12;
    ASSERT_EQ(readFlightOptions(host.opt, session, &o), 1);
    ASSERT_EQ(host.opt->optGetOptions(&ini), 1);
    for (int i = 0; i < aerodyn::kHostGameOptionCount; ++i)
        EXPECT_EQ(ini->iniGetInt("GameplayOptions", aerodyn::kHostGameOptionKeys[i], -1), hostOptions[i])
            << aerodyn::kHostGameOptionKeys[i];
    EXPECT_EQ(ini->iniGetInt("GraphicsOptions", "TerrainDetail", -1), 0);
    host.opt->optReleaseOptions(&ini);

    // Reloading the file, as the flight engine does when the flight ends, drops the host's values.
    host.opt->optReloadOptions();
    ASSERT_EQ(readFlightOptions(host.opt, NetworkSession(), &o), 1);
    EXPECT_EQ(o.TerrainDetail, 2);
}

TEST(FlightOptions, WithoutTheOptionServiceEveryOptionIsZero) {
    FlightOptions o;
    o.DisplayDepth = 99;
    EXPECT_EQ(readFlightOptions(nullptr, NetworkSession(), &o), 0);
    EXPECT_EQ(o.DisplayDepth, 0);
    // OPT without a loaded file.
    FlightHost host;
    EXPECT_EQ(readFlightOptions(host.opt, NetworkSession(), &o), 0);
    EXPECT_EQ(host.core.count("OPT"), 1);  // the test's own hold only
}

}  // namespace
}  // namespace aerodyntest
