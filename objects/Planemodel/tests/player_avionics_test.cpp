// The player's avionics on doubles: the aircraft that becomes the player's has its type's avionics
// module loaded (from the flight folder, with its data file), attached, stepped and handed the radar
// events; a second aircraft of the type loads nothing again; the flight's end gives the avionics, the
// interface and the module back. A type without avionics and a module that does not load leave the
// aircraft without, and the control events do nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/Planemodel/tests/aircraft_fixture.h"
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

}  // namespace
}  // namespace planetest
