// The aircraft type list: the module settings and the data folder's types, the lookups of the
// interface, the paths, the cockpits, re-reading one type or all, and the per-flight marks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objects/Planemodel/typedata/aircraft_type_list.h"
#include "objects/Planemodel/typedata/input_object.h"
#include "objects/module_state.h"
#include "support/interfaces/mission_records.h"
#include "testing/recording_gfx.h"
#include "type_data_fixture.h"

namespace planetest {
namespace {

class TypeListTest : public TypeDataTest {
protected:
    void TearDown() override {
        list.releaseTypeList();
        EXPECT_EQ(mem.liveBlocks(), baseline) << "the released list leaves no block";
        objectModuleState() = ObjectModuleState{};
    }
    // The settings, then the list read.
    int readList(const std::string& settings = settingsText()) {
        write("Planemodel.ini", settings);
        return list.readModuleSettings();
    }
    AircraftTypeRecord* type(int32_t index) {
        AircraftTypeRecord* r = nullptr;
        list.getType(index, &r);
        return r;
    }

    AircraftTypeList list;
};

// Without its file or data folder the list is empty and the read says so; an earlier list is gone,
// and the folders of the working folder are never taken for types.
TEST_F(TypeListTest, NoSettingsOrDataFolderGiveAnEmptyList) {
    writeType("Jet");
    write("Stray/Stray.ini", mainText());
    write("Stray/Data.ini", dataText());
    const struct {
        const char* settings;  // null: no file
        const char* why;
    } cases[] = {
        {nullptr, "Planemodel.ini not found"},
        {"[AircraftData]\nDataDirectory=\n", "aircraft data folder (none) not found"},
        {"[AircraftData]\nDataDirectory=Nowhere\n", "aircraft data folder Nowhere not found"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(readList(), 1);
        ASSERT_EQ(list.getTypeCount(), 1);
        if (c.settings == nullptr)
            std::remove(core.dir.file("Planemodel.ini").c_str());
        else
            write("Planemodel.ini", c.settings);
        log.lines.clear();
        EXPECT_EQ(list.readModuleSettings(), 0) << c.why;
        EXPECT_EQ(list.getTypeCount(), 0) << c.why;
        EXPECT_EQ(list.findType("Stray"), -1);
        EXPECT_TRUE(logged(c.why)) << c.why;
    }
}

TEST_F(TypeListTest, AnEmptyDataFolderHasNoTypes) {
    write("Types/Notes.txt", "no types yet");
    ASSERT_EQ(readList(), 1);
    EXPECT_EQ(list.getTypeCount(), 0);
    EXPECT_EQ(list.findType("Jet"), -1);
    AircraftTypeRecord* r = reinterpret_cast<AircraftTypeRecord*>(1);
    EXPECT_EQ(list.getType(0, &r), 0);
    EXPECT_EQ(r, nullptr);
    EXPECT_STREQ(list.getDataFileName(), "Planemodel.ini");
}

// Only folders with a main file naming a data file with a main component are types, numbered
// without gaps in folder order; a model folder without a data file is left untouched.
TEST_F(TypeListTest, WhichFoldersAreTypes) {
    writeType("Alpha");
    write("Types/Beta/Other.ini", mainText());
    write("Types/Beta/Data.ini", dataText());
    const std::string model = "[LOD001]\nFilename=GAMMA.LOD\n[TextureSet001]\nDirectory=Missing\n";
    write("Types/Gamma/Gamma.ini", model);
    writeType("Delta", "[AircraftData]\nEmptyMass=10\n");
    writeType("Epsilon");
    writeType(std::string(64, 'L'));
    ASSERT_EQ(readList(), 1);
    ASSERT_EQ(list.getTypeCount(), 2);
    EXPECT_STREQ(list.getTypeName(0), "Alpha");
    EXPECT_STREQ(list.getTypeName(1), "Epsilon");
    EXPECT_EQ(type(1)->index, 1);
    EXPECT_EQ(type(1)->modelIndex, -1);
    EXPECT_EQ(read("Types/Gamma/Gamma.ini"), model);
    EXPECT_TRUE(logged("Delta: its data file Data.ini gives no main component"));
    EXPECT_TRUE(logged("the name is longer than 63 characters"));
}

TEST_F(TypeListTest, CaseTwinsAreFoundInFolderOrder) {
    writeType("Jet", dataText(), mainText("AircraftFullName=first\n"));
    writeType("JET", dataText(), mainText("AircraftFullName=second\n"));
    ASSERT_EQ(readList(), 1);
    ASSERT_EQ(list.getTypeCount(), 2);
    EXPECT_EQ(list.findType("jet"), 0);
    EXPECT_EQ(list.findType("JET"), 0);
    EXPECT_STRNE(list.getTypeName(0), list.getTypeName(1));
    AircraftTypeRecord* r = nullptr;
    ASSERT_EQ(list.findTypeRecord("jEt", &r), 1);
    EXPECT_EQ(r, type(0));
    EXPECT_EQ(list.findTypeRecord("Prop", &r), 0);
    EXPECT_EQ(r, type(0));  // left as it was
}

TEST_F(TypeListTest, LookupsOutOfRange) {
    writeType("Jet", dataText("[MissionData]\nPrimaryRoles=CAP\n"), mainText("AircraftFullName=Jet One\n"));
    ASSERT_EQ(readList(), 1);
    const int32_t hour = 12;
    for (int32_t index : {-1, 1, 1000}) {
        EXPECT_EQ(list.getTypeFullName(index), nullptr);
        EXPECT_EQ(list.getTypeName(index), nullptr);
        EXPECT_EQ(list.getTypeValue(index), 0);
        EXPECT_EQ(list.hasRole(index, 1, 1), 0u);
        EXPECT_EQ(list.checkTypeValue(index, &hour), 0);
        EXPECT_EQ(list.getTypePathA(index), nullptr);
        EXPECT_EQ(list.getTypePathC(index), nullptr);
        EXPECT_EQ(list.markTypeUsed(index), index);
    }
    EXPECT_STREQ(list.getTypeFullName(0), "Jet One");
    EXPECT_EQ(type(0)->usedInFlight, 0);
    EXPECT_EQ(list.checkTypeValue(0, nullptr), 0);
}

TEST_F(TypeListTest, HoursAndRoles) {
    writeType(
        "Day",
        dataText("[MissionData]\nAircraftCapability=DAY_ONLY\nPrimaryRoles=CAP\nSecondaryRoles=STRIKE\n"));
    writeType("Night", dataText("[MissionData]\nAircraftCapability=NIGHT_ONLY\n"));
    writeType("Both", dataText("[MissionData]\nAircraftCapability=DAY_AND_NIGHT\n"));
    ASSERT_EQ(readList(), 1);
    const int32_t day = list.findType("Day"), night = list.findType("Night"), both = list.findType("Both");
    const struct {
        int32_t hour;
        int day, night, both;
    } hours[] = {{0, 0, 1, 1},  {4, 0, 1, 1},  {5, 1, 1, 1}, {6, 1, 0, 1},
                 {15, 1, 0, 1}, {16, 1, 1, 1}, {17, 0, 1, 1}};
    for (const auto& h : hours) {
        EXPECT_EQ(list.checkTypeValue(day, &h.hour), h.day) << h.hour;
        EXPECT_EQ(list.checkTypeValue(night, &h.hour), h.night) << h.hour;
        EXPECT_EQ(list.checkTypeValue(both, &h.hour), h.both) << h.hour;
    }
    EXPECT_EQ(list.hasRole(day, 1, 1), 0x2u);
    EXPECT_EQ(list.hasRole(day, 4, 1), 0u);
    EXPECT_EQ(list.hasRole(day, 4, 0), 0x10u);
    EXPECT_EQ(list.hasRole(day, 33, 1), 0x2u);  // the bit number is taken modulo 32
}

TEST_F(TypeListTest, NamesAndPathsOfAType) {
    writeType(
        "Jet", dataText(),
        mainText("AircraftFullName=Jet Trainer\nBaypage=Bay.bmp\nLoadoutFile=Loads.ini\nLoadingScreen=" +
                 std::string(63, 'S') + "\nAvionicsDLL=Radar\n"));
    writeType("Prop", dataText(), mainText("Baypage=Hangar.bmp\n"));
    ASSERT_EQ(readList(), 1);
    AircraftTypeRecord* r = type(0);
    ASSERT_NE(r, nullptr);
    const std::string folder = std::string(list.dataFolder()) + "\\Jet";
    EXPECT_EQ(std::string(r->folder), folder);
    EXPECT_STREQ(r->dataFile, "Data.ini");
    EXPECT_STREQ(r->avionicsModule, "");  // no cockpit of its own
    const char* a = list.getTypePathA(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(a), folder + "\\Bay.bmp");
    const char* again = list.getTypePathA(1);
    EXPECT_EQ(a, again);  // one buffer, overwritten by the next call
    EXPECT_EQ(std::string(a), std::string(list.dataFolder()) + "\\Prop\\Hangar.bmp");
    EXPECT_EQ(std::string(list.getTypePathB(0)), folder + "\\Loads.ini");
    // A path that does not fit in 260 characters is no path at all.
    const bool fits = folder.size() + 1 + 63 < 260;
    const char* c = list.getTypePathC(0);
    EXPECT_EQ(c != nullptr, fits);
}

TEST_F(TypeListTest, PathsLongerThanTheirBufferAreRefused) {
    // A data folder deep enough that the type folder and a 63-character name pass 259 characters.
    std::string deep = "Types";
    const size_t base = core.dir.path().size();
    while (base + deep.size() < 200) deep += "\\" + std::string(40, 'd');
    std::string deepPath = deep;
    for (char& ch : deepPath)
        if (ch == '\\') ch = '/';
    write(deepPath + "/Jet/Jet.ini", mainText("Baypage=" + std::string(63, 'B') + "\nLoadoutFile=L.ini\n"));
    write(deepPath + "/Jet/Data.ini", dataText());
    ASSERT_EQ(readList("[AircraftData]\nDataDirectory=" + deep + "\n"), 1);
    ASSERT_EQ(list.getTypeCount(), 1);
    EXPECT_EQ(list.getTypePathA(0), nullptr);
    EXPECT_TRUE(logged("longer than 259 characters"));
    EXPECT_NE(list.getTypePathB(0), nullptr);
}

TEST_F(TypeListTest, OwnCockpitOrTheDefaultOne) {
    writeType("Own", dataText(),
              mainText("CockpitDataFile=Pit.ini\nAvionicsDLL=Radar\nAvionicsDataFilename=Radar.ini\n"));
    write("Types/Own/Pit.ini", "[CockpitSeat001]\nPosition=0,3,1\n[CockpitSeat003]\nPosition=0,1,1\n");
    // A cockpit file without seats: the default cockpit, whose eye is the seat of the data file.
    writeType("Seatless",
              dataText("SystemName[001]=Seat\n[Seat]\nSystemType=PILOT_COCKPIT\nPosition=0,2,"
                       "1\nSetCockpitPosition=TRUE\n"),
              mainText("CockpitDataFile=Pit.ini\nAvionicsDLL=Radar\n"));
    write("Types/Seatless/Pit.ini", "[CockpitData]\nHUDMode=AA\n");
    write("Default.ini", "[CockpitSeat001]\nPosition=9,9,9\n");
    ASSERT_EQ(readList(settingsText("[Views]\nDefaultCockpit=..\\..\\Default.ini\n")), 1);
    AircraftTypeRecord* own = type(list.findType("Own"));
    AircraftTypeRecord* seatless = type(list.findType("Seatless"));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(seatless, nullptr);
    EXPECT_EQ(own->hasOwnCockpit, 1);
    EXPECT_EQ(own->cockpit.seats.count(), 1);  // 001 and 003: one seat in a row
    EXPECT_FLOAT_EQ((*own->cockpit.seats.record(0))->position.y, 3.0f);
    EXPECT_STREQ(own->avionicsModule, "Radar");
    EXPECT_STREQ(own->avionicsDataFile, "Radar.ini");
    EXPECT_EQ(list.getTypeValue(own->index), 1);
    EXPECT_EQ(seatless->hasOwnCockpit, 0);
    EXPECT_EQ(list.getTypeValue(seatless->index), 0);
    EXPECT_STREQ(seatless->avionicsModule, "");
    ASSERT_EQ(seatless->cockpit.seats.count(), 1);
    EXPECT_FLOAT_EQ((*seatless->cockpit.seats.record(0))->position.y, 2.0f);
    EXPECT_FLOAT_EQ((*seatless->cockpit.seats.record(0))->position.z, 1.0f);
}

// Re-reading: the whole list from the start folder, or one type whose new record replaces the old
// only when it reads, keeping the old one's names, paths, index, model and in-flight mark.
TEST_F(TypeListTest, ReloadingTheListOrOneType) {
    writeType("Jet", dataText(), mainText("AircraftFullName=Jet\nBaypage=Bay.bmp\n"));
    ASSERT_EQ(readList(), 1);
    writeType("Prop");
    EXPECT_EQ(list.reloadTypeData(-1, nullptr), 1);
    EXPECT_EQ(list.getTypeCount(), 2);

    AircraftTypeRecord* old = type(0);
    old->modelIndex = 7;
    old->usedInFlight = 1;
    write("Types/Jet/New.ini", dataText("[MissionData]\nCeiling=7000\n"));
    const std::string path = std::string(old->folder) + "\\New.ini";
    ASSERT_EQ(list.reloadTypeData(0, path.c_str()), 1);
    AircraftTypeRecord* fresh = type(0);
    EXPECT_FLOAT_EQ(fresh->ceiling, 7000.0f);
    EXPECT_STREQ(fresh->name, "Jet");
    EXPECT_STREQ(fresh->fullName, "Jet");
    EXPECT_STREQ(fresh->dataFile, "Data.ini");
    EXPECT_STREQ(fresh->hangarImage, "Bay.bmp");
    EXPECT_EQ(fresh->modelIndex, 7);
    EXPECT_EQ(fresh->usedInFlight, 1);
    EXPECT_EQ(fresh->index, 0);

    // A file that does not read leaves the type as it was.
    write("Types/Jet/Broken.ini", "[AircraftData]\nEmptyMass=1\n");
    EXPECT_EQ(list.reloadTypeData(0, (std::string(fresh->folder) + "\\Broken.ini").c_str()), 0);
    EXPECT_EQ(type(0), fresh);
    EXPECT_FLOAT_EQ(type(0)->ceiling, 7000.0f);
    EXPECT_TRUE(logged("the type keeps its data"));
    EXPECT_EQ(list.reloadTypeData(0, "Nothing.ini"), 0);
    EXPECT_EQ(list.reloadTypeData(5, path.c_str()), 0);
    EXPECT_EQ(list.reloadTypeData(0, nullptr), 0);
}

TEST_F(TypeListTest, TheFlightsMarksAndTheDefaultPilot) {
    writeType("Jet");
    writeType("Prop");
    ASSERT_EQ(readList(settingsText("[DefaultPilot]\nDefaultPilotModel=Pilot\nDefaultPilotHeadNode=Head\n")),
              1);
    testkit::RecordingGfx gfx;
    gfx.modelNames = {"Pilot"};
    objectModuleState().gfx = &gfx;
    const int32_t prop = list.findType("Prop");
    EXPECT_EQ(list.markTypeUsed(prop), prop);
    type(prop)->modelIndex = 3;
    list.resetTypesForFlight();
    EXPECT_EQ(type(prop)->usedInFlight, 0);
    EXPECT_EQ(type(prop)->modelIndex, -1);
    EXPECT_EQ(list.pilotModel(), 0);
    EXPECT_EQ(gfx.callsOf("gfxLoadModel"), std::vector<std::string>{"gfxLoadModel Pilot (null) 1"});
    EXPECT_EQ(gfx.callsOf("gfxFindModelNode"), std::vector<std::string>{"gfxFindModelNode 0 Head"});

    // A type asked for by name gets its index; an unloaded type is marked; the graphics data path
    // is the data folder.
    int32_t index = -1;
    EXPECT_EQ(list.loadTypeRequest(&index, 1, "prop"), 1);
    EXPECT_EQ(index, prop);
    EXPECT_EQ(type(prop)->usedInFlight, 1);
    EXPECT_EQ(gfx.callsOf("gfxSetDataPath").back(), std::string("gfxSetDataPath ") + list.dataFolder());
    index = -1;
    EXPECT_EQ(list.loadTypeRequest(&index, 0, "Prop"), 1);  // not by name: stays -1
    EXPECT_EQ(index, -1);
    AircraftRecord aircraft{};
    aircraft.aircraftType = 1 - prop;
    EXPECT_EQ(list.loadType(&aircraft.head), 1);
    EXPECT_EQ(type(1 - prop)->usedInFlight, 1);
    EXPECT_EQ(list.loadType(nullptr), 0);

    list.releaseFlightData();
    EXPECT_EQ(gfx.callsOf("gfxUnloadModel"), std::vector<std::string>{"gfxUnloadModel 0"});
    EXPECT_EQ(list.pilotModel(), -1);
}

}  // namespace
}  // namespace planetest
