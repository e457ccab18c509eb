// The sample campaign saved, loaded and moved on, in a test's copy of the sample game (the pilot folder
// copied, so saves and the pilot list are the test's own): the byte layout's round trip, the header,
// refused files, a failed write, save names, the current pilot, and the days the campaign runs.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "missions/Campaign/campaign_engine.h"
#include "missions/core/mission_records.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"
#include "support/pilot_profile.h"
#include "support/pilot_records.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/failing_fmg.h"
#include "testing/game_copy.h"
#include "testing/sample_mission_world.h"
#include "testing/scripted_rnd.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string linkedGame(const testkit::TempDir& dir) {
    testkit::linkGameWithMissions(SAMPLE_GAME_DIR, dir.path(), {});
    return dir.path();
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class CampaignSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Draws high in their ranges: the offensives' battles are held, so the campaign goes on.
        rnd.whenEmpty = 0.9f;
        ASSERT_NO_FATAL_FAILURE(world.open(core, ter, obj, mmg));
        mmg->mmgSetCampaignDirectory("Campaigns");
        mmg->mmgSetPilotListFile("Pilots\\Pilots.ini");
        ASSERT_EQ(engine.engineStart(), 1);
        engine.seedFixed = true;
    }
    void TearDown() override {
        engine.engineStop();
        world.close(core, ter, obj, mmg);
    }
    void startSample() {
        CampaignStartRecord r{};
        strCopy(r.pilotName, "Robin Hale", sizeof r.pilotName);
        strCopy(r.campaignName, "Selkie Island", sizeof r.campaignName);
        strCopy(r.service, "Northern Air Arm", sizeof r.service);
        strCopy(r.unitName, "Night Herons", sizeof r.unitName);
        r.length = kLengthNormal;
        r.difficulty = 1;
        r.aircraftSupply = 1;
        r.weaponSupply = 1;
        ASSERT_EQ(engine.cmpStartNewCamapign(&r), 1);
        engine.cmpSetCampaignName("Herons");
    }
    // A prepared mission left unflown taken through the result, the update and the next mission.
    void advanceDays(int n) {
        for (int i = 0; i < n; ++i) {
            engine.cmpCreateNextMission();
            CampaignResult* result = nullptr;
            engine.cmpGetCampaignResult(&result);
            ASSERT_NE(result, nullptr);
            engine.cmpUpdateCampaign();
        }
    }
    // The next mission built and evaluated as the last one the campaign has (out of missions).
    CampaignResult* runOutOfMissions() {
        engine.cmpCreateNextMission();
        engine.missionsFlown = 1000;
        CampaignResult* result = nullptr;
        engine.cmpGetCampaignResult(&result);
        return result;
    }
    std::string savePath(const std::string& name) const { return dir.file("Pilots/" + name); }
    bool logged(const std::string& part) const { return core.log.mentions(part); }
    int32_t currentPilotInList() const {
        // The first PilotID after [CurrentPilot].
        const std::string text = readBytes(dir.file("Pilots/Pilots.ini"));
        const size_t section = text.find("[CurrentPilot]");
        const size_t key = text.find("PilotID=", section == std::string::npos ? 0 : section);
        if (section == std::string::npos || key == std::string::npos) return -99;
        return std::atoi(text.c_str() + key + 8);
    }

    testkit::ScriptedRnd rnd;
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{linkedGame(dir)};
    testkit::CoreBringup core{testkit::CoreOptions().inCurrentFolder().use(&rnd)};
    testkit::SampleMissionWorld world;
    TerInterface* ter = nullptr;
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
    CampaignEngine engine;
};

TEST_F(CampaignSaveTest, SaveLoadSaveIsByteIdenticalAfterThreeDaysAndTheHeaderTellsTheDate) {
    ASSERT_NO_FATAL_FAILURE(startSample());
    const CalendarDate first = engine.date;
    ASSERT_NO_FATAL_FAILURE(advanceDays(3));
    EXPECT_TRUE(dateGreater(engine.date, first)) << "three days moved the date on";
    engine.missionsFlown = 2;
    engine.cmpSaveCampaign("A");
    ASSERT_TRUE(fs::exists(savePath("A.SAV"))) << "the default extension";
    EXPECT_FALSE(fs::exists(savePath("A.SAV.new"))) << "the temporary file is gone";
    const CalendarDate saved = engine.date;

    CampaignStartRecord header{};
    engine.cmpReadSaveHeader("A", &header);
    EXPECT_EQ(header.date.year, saved.year);
    EXPECT_EQ(header.date.month, saved.month);
    EXPECT_EQ(header.date.day, saved.day);
    EXPECT_EQ(header.missionsFlown, 2);
    EXPECT_STREQ(header.unitName, "Night Herons");
    EXPECT_EQ(header.hasPilotId, 1);
    EXPECT_EQ(header.pilotId, 1);
    EXPECT_STREQ(header.aircraftType, "Wren");

    // A fresh engine state from the file, saved again under another name: the same bytes.
    ASSERT_EQ(engine.cmpLoadCampaign("A"), 1);
    EXPECT_STREQ(engine.saveName, "A");
    EXPECT_EQ(engine.missionsFlown, 2);
    ASSERT_NE(engine.playerUnit, nullptr);
    EXPECT_STREQ(engine.playerUnit->definition()->unitName, "Night Herons");
    CampaignStateRecord* state = nullptr;
    ASSERT_NE(engine.cmpGetCampaignState(&state), nullptr);
    EXPECT_STREQ(state->screen, "Airfieldpage");
    engine.cmpSaveCampaign("B.dat");
    ASSERT_TRUE(fs::exists(savePath("B.dat"))) << "a name's own extension is kept";
    EXPECT_EQ(readBytes(savePath("B.dat")), readBytes(savePath("A.SAV")));

    // And the loaded campaign goes on.
    ASSERT_NO_FATAL_FAILURE(advanceDays(1));
    EXPECT_TRUE(dateGreater(engine.date, saved));
}

// Each force's four role types are the core's draw for the role in the start year and the force's
// nation: the Northern Air Arm's fighter is the Wren, its attack aircraft the Swift and its transport
// the Zephyr; the Skerry Republic has only its
// Tern fighter. The save names
// them (empty for none) and the load finds them again; a replacement day draws them again, keeping a role
// that finds nothing better.
TEST_F(CampaignSaveTest, EachForceDrawsItsRoleTypesAndTheSaveNamesThem) {
    ASSERT_NO_FATAL_FAILURE(startSample());
    const int32_t wren = engine.aircraftType("Wren"), swift = engine.aircraftType("Swift"),
                  tern = engine.aircraftType("Tern"), zephyr = engine.aircraftType("Zephyr");
    ASSERT_GE(wren, 0);
    ASSERT_GE(swift, 0);
    ASSERT_GE(tern, 0);
    ASSERT_GE(zephyr, 0);
    const int32_t expected[2][4] = {{wren, swift, -1, zephyr}, {tern, -1, -1, -1}};
    ASSERT_EQ(engine.forces.size(), 2u);
    for (int f = 0; f < 2; ++f)
        for (int role = 0; role < 4; ++role)
            EXPECT_EQ(engine.forces[f]->roleTypes[role], expected[f][role]) << f << " " << role;
    engine.cmpSaveCampaign("Roles");
    const std::string bytes = readBytes(savePath("Roles.SAV"));
    const size_t names =
        1332 + 16 + 4 + 4 + 4 + 224 * static_cast<size_t>(engine.squadronRoster.count()) + 80;
    ASSERT_GT(bytes.size(), names + 4 * 260);
    const char* written[4] = {"Wren", "Swift", "", "Zephyr"};
    for (int role = 0; role < 4; ++role)
        EXPECT_STREQ(bytes.c_str() + names + 260 * role, written[role]) << role;
    ASSERT_EQ(engine.cmpLoadCampaign("Roles"), 1);
    for (int role = 0; role < 4; ++role) EXPECT_EQ(engine.forces[0]->roleTypes[role], expected[0][role]);
    // Past the Northern force's first replacement day (seven days on) the draw keeps the same types.
    const CalendarDate first = engine.forces[0]->lastAircraftReplacement;
    for (int day = 0; day < 12 && !dateGreater(engine.forces[0]->lastAircraftReplacement, first); ++day)
        ASSERT_NO_FATAL_FAILURE(advanceDays(1));
    EXPECT_TRUE(dateGreater(engine.forces[0]->lastAircraftReplacement, first));
    for (int role = 0; role < 4; ++role) EXPECT_EQ(engine.forces[0]->roleTypes[role], expected[0][role]);
}

// The first force's record follows the start record, the saved time, the two flags and the roster: its
// ninth and tenth int32 are the day's transport flight and the day flag. A save of the earlier layout
// (the day flag and the resupply flag there) still loads, and a field no save holds names no flight.
TEST_F(CampaignSaveTest, TheForceRecordsWorkingFieldsAreTheDaysTransportAndItsDayFlag) {
    ASSERT_NO_FATAL_FAILURE(startSample());
    engine.cmpCreateNextMission();
    engine.cmpSaveCampaign("Force");
    std::string bytes = readBytes(savePath("Force.SAV"));
    const size_t force = 1332 + 16 + 4 + 4 + 4 + 224 * static_cast<size_t>(engine.squadronRoster.count());
    ASSERT_GT(bytes.size(), force + 40);
    auto field = [&](int i) {
        int32_t v = 0;
        std::memcpy(&v, bytes.data() + force + 4 * i, 4);
        return v;
    };
    EXPECT_EQ(field(8), engine.forces[0]->transportMission);
    const AircraftMissionRecord* transport = engine.msnGetAircraftMission(field(8));
    ASSERT_NE(transport, nullptr) << "the Northern force's transport of the day";
    EXPECT_EQ(transport->missionType, kCmpTransport);
    EXPECT_EQ(transport->type, engine.aircraftType("Zephyr"));
    EXPECT_EQ(field(9), 1) << "the day flag of a day prepared";
    const struct {
        int32_t transport, dayFlag;
        int32_t loadedTransport, loadedDayFlag;
    } cases[] = {{1, 1, 1, 1}, {0x7fffffff, 0, -1, 0}, {-5, 7, -1, 1}};
    for (const auto& c : cases) {
        std::memcpy(&bytes[force + 32], &c.transport, 4);
        std::memcpy(&bytes[force + 36], &c.dayFlag, 4);
        writeBytes(savePath("Old.SAV"), bytes);
        ASSERT_EQ(engine.cmpLoadCampaign("Old"), 1) << c.transport;
        EXPECT_EQ(engine.forces[0]->transportMission, c.loadedTransport) << c.transport;
        EXPECT_EQ(engine.forces[0]->dayFlag, c.loadedDayFlag) << c.transport;
    }
    // The next day's mission makes both again: the day's own transport.
    engine.cmpCreateNextMission();
    transport = engine.msnGetAircraftMission(engine.forces[0]->transportMission);
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->missionType, kCmpTransport);
}

TEST_F(CampaignSaveTest, ShortLongAndDamagedFilesAreRefusedAndLeaveNoCampaign) {
    ASSERT_NO_FATAL_FAILURE(startSample());
    engine.cmpSaveCampaign("Whole");
    const std::string whole = readBytes(savePath("Whole.SAV"));
    ASSERT_GT(whole.size(), 1332u);
    // Truncations: through the header, then across the rest in steps, and every one of the last bytes.
    std::vector<size_t> lengths;
    for (size_t n = 0; n < whole.size(); n += (n < 1400 ? 97 : 61)) lengths.push_back(n);
    for (size_t n = whole.size() > 300 ? whole.size() - 300 : 0; n < whole.size(); ++n) lengths.push_back(n);
    for (size_t n : lengths) {
        writeBytes(savePath("Cut.SAV"), whole.substr(0, n));
        ASSERT_EQ(engine.cmpLoadCampaign("Cut"), 0) << n;
        ASSERT_FALSE(engine.campaignExists) << n;
    }
    EXPECT_TRUE(logged("is short, long or damaged: not loaded"));
    // One byte too many, another campaign's name, a roster count beyond the file.
    const struct {
        const char* what;
        std::string bytes;
    } damaged[] = {
        {"a byte more", whole + std::string(1, '\0')},
        {"another campaign",
         [&] {
             std::string b = whole;
             std::memcpy(&b[260], "Other War\0", 10);
             return b;
         }()},
        {"a huge roster count",
         [&] {
             std::string b = whole;
             b[1332 + 16 + 8 + 3] = '\x7f';
             return b;
         }()},
    };
    for (const auto& d : damaged) {
        writeBytes(savePath("Bad.SAV"), d.bytes);
        EXPECT_EQ(engine.cmpLoadCampaign("Bad"), 0) << d.what;
        EXPECT_FALSE(engine.campaignExists) << d.what;
    }
    // The header of a whole header is read; a shorter one leaves the record untouched.
    writeBytes(savePath("Head.SAV"), whole.substr(0, 1332));
    CampaignStartRecord header{};
    engine.cmpReadSaveHeader("Head", &header);
    EXPECT_STREQ(header.campaignName, "Selkie Island");
    writeBytes(savePath("Head.SAV"), whole.substr(0, 1331));
    CampaignStartRecord untouched{};
    untouched.missionsFlown = 77;
    engine.cmpReadSaveHeader("Head", &untouched);
    EXPECT_EQ(untouched.missionsFlown, 77);
    EXPECT_EQ(untouched.campaignName[0], 0);
    // A missing file: nothing loaded, nothing read.
    EXPECT_EQ(engine.cmpLoadCampaign("Nowhere"), 0);
    engine.cmpReadSaveHeader("Nowhere", &untouched);
    EXPECT_EQ(untouched.missionsFlown, 77);
}

TEST_F(CampaignSaveTest, AFailedWriteKeepsTheOldSaveByteIdentical) {
    ASSERT_NO_FATAL_FAILURE(startSample());
    engine.cmpSaveCampaign("Keep");
    const std::string before = readBytes(savePath("Keep.SAV"));
    ASSERT_FALSE(before.empty());
    ASSERT_NO_FATAL_FAILURE(advanceDays(1));
    FmgInterface* real = moduleGlobals().fmg;
    testkit::FailingFmg failing(real);
    // The save's writes: the first blocks, the roster, the forces, the theatre's state, the rest.
    for (int32_t n : {1, 2, 3, 4, 5}) {
        failing.writes = 0;
        failing.failWrite = n;
        moduleGlobals().fmg = &failing;
        engine.cmpSaveCampaign("Keep");
        moduleGlobals().fmg = real;
        EXPECT_EQ(readBytes(savePath("Keep.SAV")), before) << "write " << n;
        EXPECT_FALSE(fs::exists(savePath("Keep.SAV.new"))) << "write " << n;
    }
    EXPECT_TRUE(logged("could not be written whole, the old save is kept"));
}

// Building the next mission clears the mission control's own copy of the theatre; the campaign's copy
// stays, so a campaign saved between building its mission and flying it saves whole and loads back.
TEST_F(CampaignSaveTest, ACampaignWithItsNextMissionBuiltSavesAndLoads) {
    ASSERT_NO_FATAL_FAILURE(startSample());
    engine.cmpCreateNextMission();
    engine.cmpSaveCampaign("Built");
    EXPECT_FALSE(logged("could not be written whole"));
    ASSERT_TRUE(fs::exists(savePath("Built.SAV")));
    EXPECT_EQ(engine.cmpLoadCampaign("Built"), 1);
}

// The log lines of a save and a load count the missions flown, one in the singular.
TEST_F(CampaignSaveTest, TheSaveAndLoadLinesSayOneMissionInTheSingular) {
    ASSERT_NO_FATAL_FAILURE(startSample());
    for (const int flown : {1, 2}) {
        SCOPED_TRACE(flown);
        const std::string missions = std::to_string(flown) + (flown == 1 ? " mission" : " missions");
        engine.missionsFlown = flown;
        engine.cmpSaveCampaign("Count");
        ASSERT_EQ(engine.cmpLoadCampaign("Count"), 1);
        EXPECT_TRUE(logged(", " + missions + ")"));
        const std::vector<std::string>& lines = core.log.lines;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.starts_with("Campaign: loaded ") && line.ends_with(" after " + missions);
        }));
    }
}

TEST_F(CampaignSaveTest, SaveNamesThatLeaveThePilotFolderAreRefused) {
    ASSERT_NO_FATAL_FAILURE(startSample());
    for (const char* name : {"../Escape", "..\\Escape", "Sub/Escape", "Sub\\Escape", "C:Escape", "..", ""}) {
        engine.cmpSaveCampaign(name);
        EXPECT_EQ(engine.cmpLoadCampaign(name), 0) << name;
        ASSERT_NO_FATAL_FAILURE(startSample());
    }
    EXPECT_FALSE(fs::exists(dir.file("Escape.SAV")));
    EXPECT_FALSE(fs::exists(dir.file("Pilots/Sub")));
    EXPECT_TRUE(logged("is not a plain file name, refused"));
}

TEST_F(CampaignSaveTest, TheCurrentPilotFollowsTheSaveByIdOrGoesToMinusOne) {
    ASSERT_NO_FATAL_FAILURE(startSample());
    engine.cmpSaveCampaign("Pilot");
    std::string bytes = readBytes(savePath("Pilot.SAV"));
    ASSERT_EQ(engine.cmpLoadCampaign("Pilot"), 1);
    EXPECT_EQ(currentPilotInList(), 1);
    // The id at offset 1172 names a pilot the list no longer has.
    bytes[1172] = '\x2a';
    writeBytes(savePath("Gone.SAV"), bytes);
    ASSERT_EQ(engine.cmpLoadCampaign("Gone"), 1);
    EXPECT_EQ(currentPilotInList(), -1);
    // Without the id flag the display name finds the pilot again.
    bytes[1168] = 0;
    writeBytes(savePath("ByName.SAV"), bytes);
    ASSERT_EQ(engine.cmpLoadCampaign("ByName"), 1);
    EXPECT_EQ(currentPilotInList(), 1);
}

TEST_F(CampaignSaveTest, TheUpdateWritesTheOptionsAndAnEndedCampaignDeletesItsSave) {
    ASSERT_NO_FATAL_FAILURE(startSample());
    engine.cmpSaveCampaign("Herons");
    ASSERT_TRUE(fs::exists(savePath("Herons.SAV")));
    ASSERT_NO_FATAL_FAILURE(advanceDays(1));
    EXPECT_TRUE(logged("CampaignEngine::cmpUpdateCampaign"));
    // The campaign ends (out of missions): the save goes.
    CampaignResult* result = runOutOfMissions();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->endState, 3);
    engine.cmpUpdateCampaign();
    EXPECT_FALSE(fs::exists(savePath("Herons.SAV")));
}

// Starting a campaign counts it in the current pilot's record (the pilot record screen shows it and the
// rating reads it); a campaign won or run out of missions counts as completed. Both stop at the largest
// int16.
TEST_F(CampaignSaveTest, TheCurrentPilotCountsTheCampaignsStartedAndCompleted) {
    PilotProfile before{};
    ASSERT_EQ(pilotLoadCurrent(&before), 1);
    ASSERT_NO_FATAL_FAILURE(startSample());
    PilotProfile after{};
    ASSERT_EQ(pilotLoadCurrent(&after), 1);
    EXPECT_EQ(after.statistics.campaignsStarted, before.statistics.campaignsStarted + 1);
    EXPECT_EQ(after.statistics.campaignsCompleted, before.statistics.campaignsCompleted);
    EXPECT_EQ(after.multiplayer.campaignsStarted, before.multiplayer.campaignsStarted);
    ASSERT_NO_FATAL_FAILURE(startSample());
    ASSERT_EQ(pilotLoadCurrent(&after), 1);
    EXPECT_EQ(after.statistics.campaignsStarted, before.statistics.campaignsStarted + 2);
    // Out of missions: completed.
    CampaignResult* result = runOutOfMissions();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->endState, 3);
    engine.cmpUpdateCampaign();
    ASSERT_EQ(pilotLoadCurrent(&after), 1);
    EXPECT_EQ(after.statistics.campaignsCompleted, before.statistics.campaignsCompleted + 1);
    // At the largest int16 the counter stays.
    after.statistics.campaignsStarted = INT16_MAX;
    ASSERT_EQ(pilotSaveCurrent(&after), 1);
    ASSERT_NO_FATAL_FAILURE(startSample());
    ASSERT_EQ(pilotLoadCurrent(&after), 1);
    EXPECT_EQ(after.statistics.campaignsStarted, INT16_MAX);
}

TEST_F(CampaignSaveTest, TheStartAndEndTextsFillTheirLetters) {
    ASSERT_NO_FATAL_FAILURE(startSample());
    CampaignStateRecord* state = nullptr;
    ASSERT_NE(engine.cmpGetCampaignState(&state), nullptr);
    const std::string start = state->text;
    EXPECT_EQ(start.rfind("The Skerry Republic has landed on Selkie Island.", 0), 0u) << start;
    EXPECT_NE(start.find(": the Night Herons of the "), std::string::npos) << start;
    EXPECT_NE(start.find("1988"), std::string::npos) << "the date: " << start;
    EXPECT_EQ(start.find(" from ."), std::string::npos) << "the base (the carrier's): " << start;
    EXPECT_EQ(start.find('#'), std::string::npos) << start;
    // Out of missions: the stall screen and its text.
    CampaignResult* result = runOutOfMissions();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->endState, 3);
    const std::string stall = state->text;
    EXPECT_EQ(stall.rfind("The war for Selkie Island ends in a stalemate.", 0), 0u) << stall;
    EXPECT_NE(stall.find(" stand down their "), std::string::npos) << stall;
    EXPECT_EQ(stall.find('#'), std::string::npos) << stall;
    EXPECT_STREQ(state->screen, engine.unitScreens.endScreen[2]);
}

}  // namespace
