// The player's avionics on doubles: the aircraft that becomes the player's has its type's avionics
// module loaded (from the flight folder, with its data file), attached, stepped and handed the radar
// events; a second aircraft of the type loads nothing again; the flight's end gives the avionics, the
// interface and the module back. A type without avionics and a module that does not load leave the
// aircraft without, and the control events do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/Planemodel/cockpit/cockpit_resources.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/material.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "testing/noop_services.h"
#include "testing/recording_avn.h"
#include "testing/recording_dll.h"

namespace planetest {
namespace {

class FolderFlt final : public testkit::NoopFlt {
public:
    void fltGetFlightFolder(char* buffer, int size) override { strCopy(buffer, "Game", size); }
};

const char* kOwnAvionics = "CockpitDataFile=Pit.ini\nAvionicsDLL=Radar\nAvionicsDataFilename=Radar.ini\n";

class PlayerAvionicsTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        previousDll = moduleGlobals().dll;
        moduleGlobals().dll = &dll;
        im.registered["FLT"] = static_cast<FltInterface*>(&flt);
        im.registered["AVN"] = static_cast<AvnInterface*>(&avn);
        write("Types/Jet/Pit.ini", "[CockpitSeat001]\nPosition=0,2,1\n");
    }
    void TearDown() override {
        AircraftTest::TearDown();
        moduleGlobals().dll = previousDll;
        EXPECT_EQ(dll.loaded, 0) << "every module loaded is freed";
    }
    // A flight of the Jet with the Avionics option and main file; the player's aircraft.
    Aircraft* fly(int avionicsOption, const std::string& main, const std::string& settings = "") {
        start("[GameplayOptions]\nFlightModel=1\nAvionics=" + std::to_string(avionicsOption) + "\n",
              jetData(), mainText(main), settings);
        Aircraft* a = make(airborne());
        if (a != nullptr) playerControl(a);
        return a;
    }

    testkit::RecordingDll dll;
    testkit::RecordingAvn avn;
    FolderFlt flt;
    DllInterface* previousDll = nullptr;
};

TEST_F(PlayerAvionicsTest, ThePlayersTypeCarriesItsAvionicsForTheFlight) {
    Aircraft* player = fly(1, kOwnAvionics);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(dll.calls, std::vector<std::string>{"dllLoadLibrary Game\\Radar"});
    ASSERT_GE(avn.calls.size(), 2u);
    EXPECT_EQ(avn.calls[0], "avnLoadAvionicsData Radar.ini") << "the data file of the type's folder";
    EXPECT_EQ(avn.calls[1], "avnSetOwnerObject (object)");
    EXPECT_EQ(avn.owner, player);
    EXPECT_EQ(aircraftModuleType().typeList().avionicsTypeIndex(), 0);

    // Stepped with the aircraft; the radar's events 24 to 33 go through unchanged, their neighbours not.
    player->update(0.02f);
    EXPECT_EQ(avn.countOf("avnUpdate 0.02"), 1);
    for (int index : {23, 24, 28, 33, 34}) player->onControlEvent(index);
    EXPECT_EQ(avn.countOf("avnHandleCommand 24"), 1);
    EXPECT_EQ(avn.countOf("avnHandleCommand 28"), 1);
    EXPECT_EQ(avn.countOf("avnHandleCommand 33"), 1);
    EXPECT_EQ(avn.countOf("avnHandleCommand 23") + avn.countOf("avnHandleCommand 34"), 0);

    // Control passes to a second aircraft of the type: detached, attached, nothing loaded again.
    Aircraft* second = make(airborne(1500.0));
    ASSERT_NE(second, nullptr);
    player->setPlayerControl(0);
    EXPECT_EQ(avn.owner, nullptr);
    playerControl(second);
    EXPECT_EQ(avn.owner, second);
    EXPECT_EQ(dll.calls.size(), 1u);
    EXPECT_EQ(avn.countOf("avnLoadAvionicsData Radar.ini"), 1);

    // The flight's end: the avionics released, AVN given back, the module freed by the same name.
    for (GameObject* o : aircraft) o->destroyObject();
    aircraft.clear();
    aircraftModuleType().unload();
    EXPECT_EQ(avn.countOf("avnReleaseAvionics"), 1);
    EXPECT_EQ(im.holds["AVN"], 0);
    EXPECT_EQ(dll.calls.back(), "dllFreeLibrary Game\\Radar");
    EXPECT_EQ(aircraftModuleType().typeList().avionicsTypeIndex(), -1);
    EXPECT_EQ(aircraftModule().avn, nullptr);
}

TEST_F(PlayerAvionicsTest, WhichModuleLoads) {
    struct Case {
        const char* name;
        int option;
        const char* main;
        const char* settings;
        bool refuse;
        const char* load;  // the load asked for, "" for none
        const char* data;  // the data file handed to the avionics, "" when none are loaded
    };
    const Case cases[] = {
        {"the simple avionics at option 0", 0, kOwnAvionics,
         "[Avionics]\nSimpleAvionicsDLL=Basic\nSimpleAvionicsData=Basic.ini\n", false, "Game\\Basic.DLL",
         "Game\\Basic.ini"},
        {"no simple avionics named", 0, kOwnAvionics, "", false, "", ""},
        {"a type without a cockpit of its own", 1, "AvionicsDLL=Radar\nAvionicsDataFilename=Radar.ini\n", "",
         false, "", ""},
        {"a type without an avionics module", 1, "CockpitDataFile=Pit.ini\n", "", false, "", ""},
        {"a module that does not load", 1, kOwnAvionics, "", true, "Game\\Radar", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dll = testkit::RecordingDll{};
        dll.refuse = c.refuse;
        avn = testkit::RecordingAvn{};
        log.lines.clear();
        Aircraft* player = fly(c.option, c.main, c.settings);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(dll.calls, strIsEmpty(c.load)
                                 ? std::vector<std::string>{}
                                 : std::vector<std::string>{std::string("dllLoadLibrary ") + c.load});
        EXPECT_EQ(avn.countOf(std::string("avnLoadAvionicsData ") + c.data), strIsEmpty(c.data) ? 0 : 1);
        EXPECT_EQ(logged("Unable to load Avionics DLL!"), c.refuse);
        EXPECT_EQ(aircraftModule().avn != nullptr, !strIsEmpty(c.data));
        // Without avionics the radar's events and the step call nothing.
        player->onControlEvent(24);
        player->update(0.02f);
        EXPECT_EQ(avn.countOf("avnHandleCommand 24"), strIsEmpty(c.data) ? 0 : 1);
        for (GameObject* o : aircraft) o->destroyObject();
        aircraft.clear();
        aircraftModuleType().unload();
        aircraftModuleType().detach();
        started = false;
        opt.ini.reset();
        EXPECT_EQ(dll.loaded, 0);
        EXPECT_EQ(im.holds["AVN"], 0);
    }
}

// A module name of the data file that leaves the flight folder loads nothing and is said.
TEST_F(PlayerAvionicsTest, AModuleNameWithAPathLoadsNothing) {
    for (const char* name : {"..\\Radar", "Sub/Radar", "C:Radar", "Ra..dar"}) {
        SCOPED_TRACE(name);
        dll = testkit::RecordingDll{};
        log.lines.clear();
        Aircraft* player = fly(1, std::string("CockpitDataFile=Pit.ini\nAvionicsDLL=") + name +
                                      "\nAvionicsDataFilename=Radar.ini\n");
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(dll.calls.empty());
        EXPECT_EQ(logged("Unable to load Avionics DLL!"), 1);
        for (GameObject* o : aircraft) o->destroyObject();
        aircraft.clear();
        aircraftModuleType().unload();
        aircraftModuleType().detach();
        started = false;
        opt.ini.reset();
    }
}

// The cockpit's displays, set up on their nodes' materials when the player's cockpit loads (the double
// hands out the Jet's model for the cockpit model): the radar scope and the warning receiver show the
// avionics' pictures unlit, in place of the model's own texture; the head-up display glass's depth
// offset goes from 1 to 2; a mirror shows the render target the cockpit's mirrors share, which the
// aircraft hands the flight (values 27 and 28); a moving map shows the current terrain's first map,
// scaled to the terrain. The flight's end releases the map and the mirror's target.
TEST_F(PlayerAvionicsTest, TheCockpitsDisplaysShowTheAvionicsAMirrorAndTheMap) {
    write("Types/Jet/Pit.ini",
          "[CockpitSeat001]\nPosition=0,2,1\nModelName=Pit\nInstrument[001]=Scope\nInstrument[002]=Warning\n"
          "Instrument[003]=Glass\nInstrument[004]=Mirror\nInstrument[005]=Map\n"
          "[Scope]\nType=RADAR_SCOPE\nNodeName=ScopeFace\n[Warning]\nType=RWR\nNodeName=RwrFace\n"
          "[Glass]\nType=HUD\nNodeName=HudGlass\n[Mirror]\nType=MIRROR\nNodeName=MirrorFace\n"
          "[Map]\nType=MOVING_MAP\nMovementType=TEXTURE_U\nNodeName=MapFace\n");
    const char* faces[] = {"ScopeFace", "RwrFace", "HudGlass", "MirrorFace", "MapFace"};
    MaterialDefinition materials[5] = {};
    for (int i = 0; i < 5; ++i) {
        testkit::RecordingModel::Node node;
        node.name = faces[i];
        materials[i].flags = kMaterialLightEnabled;
        materials[i].stageCount = 1;
        materials[i].stages[0].flags = kStageMipMap | kStageTileU | kStageTileV;
        materials[i].stages[0].textureIndex = gfx.gfxLoadTexture(faces[i], 1, 1);  // the model's own
        node.material = &materials[i];
        model->nodes.push_back(node);
    }
    materials[2].zBufferOffset = 1;
    avn.radarTexture = gfx.gfxLoadTexture("RadarPicture", 1, 1);
    avn.rwrTexture = gfx.gfxLoadTexture("WarningPicture", 1, 1);
    terrain.entry.folder = const_cast<char*>("Isle");
    terrain.entry.FilenameFormat = const_cast<char*>("IsleMap%d.bmp");
    terrain.entry.Width = 40000.0f;
    terrain.entry.Height = 20000.0f;
    ASSERT_EQ(terrain.terSelectTerrain("FAKE"), 1);
    start("[GameplayOptions]\nFlightModel=1\nAvionics=1\n[GraphicsOptions]\nCockpitMirrors=1\n", jetData(),
          mainText(kOwnAvionics));
    Aircraft* player = make(airborne());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getProperty(27), 0) << "no mirror before the cockpit loads";
    playerControl(player);

    const struct {
        int picture;
        int ownTexture;
    } displays[] = {{avn.radarTexture, 0}, {avn.rwrTexture, 1}};
    for (const auto& d : displays) {
        const MaterialDefinition& m = materials[d.ownTexture];
        EXPECT_EQ(m.stages[0].textureIndex, d.picture) << faces[d.ownTexture];
        EXPECT_EQ(m.flags & kMaterialLightEnabled, 0) << "unlit";
        EXPECT_EQ(m.stages[0].flags & kStageMipMap, 0);
        EXPECT_EQ(gfx.callsOf("gfxReleaseTexture " + std::to_string(d.ownTexture)).size(), 1u);
    }
    EXPECT_EQ(materials[2].zBufferOffset, 2) << "the head-up display glass";
    const int mirror = player->getProperty(28);
    EXPECT_GE(mirror, 0);
    EXPECT_EQ(player->getProperty(27), 1);
    EXPECT_EQ(gfx.callsOf("gfxCreateRenderTarget 256 256 24").size(), 1u);
    EXPECT_EQ(materials[3].stages[0].textureIndex, mirror);
    const int map = materials[4].stages[0].textureIndex;
    ASSERT_EQ(gfx.callsOf("gfxLoadTexture Isle\\IsleMap1.bmp 1 0").size(), 1u);
    EXPECT_EQ(gfx.textures[static_cast<size_t>(map)], "Isle\\IsleMap1.bmp");
    EXPECT_EQ(materials[4].stages[0].flags & (kStageTileU | kStageTileV), 0) << "the map is not repeated";
    const InstrumentData& mapInstrument = *(*player->type()->cockpit.seats.record(0))->instruments.record(4);
    EXPECT_EQ(mapInstrument.movement, 16);
    EXPECT_FLOAT_EQ(mapInstrument.values[1], 1.0f / 40000.0f);
    EXPECT_FLOAT_EQ(mapInstrument.values[2], 1.0f / 20000.0f);

    for (GameObject* o : aircraft) o->destroyObject();
    aircraft.clear();
    aircraftModuleType().unload();
    EXPECT_EQ(gfx.callsOf("gfxReleaseTexture " + std::to_string(mirror)).size(), 1u);
    EXPECT_EQ(gfx.callsOf("gfxReleaseTexture " + std::to_string(map)).size(), 1u);
    EXPECT_EQ(cockpitMirrorTexture(), -1);
}

}  // namespace
}  // namespace planetest
