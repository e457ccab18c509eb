// The test mission-control module loaded as the menus load one: through the real mission manager,
// with the real object manager, text manager and speech system, a terrain double under TER and a
// recording double of the sound manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/core/dll_manager.h"
#include "host/core/interface_manager.h"
#include "missions/core/mission_records.h"
#include "missions/core/tests/modules/test_mission_control_api.h"
#include "platform/os/file.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/spc.h"
#include "support/paths.h"
#include "testing/core_bringup.h"
#include "testing/recording_snd.h"
#include "testing/terrain_double.h"

namespace {

constexpr const char* kSettings = "[MissionControl]\r\n"
                                  "MaxEventLog=64\r\n"
                                  "[MenuScreens]\r\n"
                                  "DebriefingScreenName=TestDebriefing\r\n"
                                  "[Speech]\r\n"
                                  "SpeedUnit=KNOTS\r\n";

class Recorder final : public ScreenRecorder {
public:
    void recNote(const char* event) override { events.emplace_back(event); }
    std::vector<std::string> events;
};

class MissionModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* module : {"Sortiebook", "Entityhub", "LexiconA", "Voiceover"})
            core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
        core.install(TEST_MISSION_MODULE, "MissionControl/Testmissioncontrol.so");
        core.install(std::string(SAMPLE_GAME_DIR) + "/ObjectList.ini", "ObjectList.ini");
        core.dir.write("MissionControl/List.ini", "[MissionControl001]\r\nDLLName=Testmissioncontrol\r\n");
        core.dir.write("MissionControl/MissionControl.ini", kSettings);
        core.dir.write("MissionControl/TestMode.ini", "[Mode]\r\nName=Test\r\n");
        core.dir.write("Pilots/SquadronList.ini", "[Squadron001]\r\nName=VF-1\r\n");
        core.install(std::string(SAMPLE_GAME_DIR) + "/Speech.ini", "Speech.ini");
        im.imRegisterInterface("MCR", static_cast<ScreenRecorder*>(&recorder), nullptr);
    }
    void TearDown() override {
        if (speech != nullptr) {
            speech->spcUnloadSpeechData();
            core.release("SPC", speech);
        }
        if (msn != nullptr) core.release("MSN", msn);
        if (probe != nullptr) core.release("MCP", probe);
        if (mmg != nullptr) {
            mmg->mmgUnloadAll();
            core.release("MMG", mmg);
        }
        if (obj != nullptr) {
            obj->objUnloadAll();
            core.release("OBJ", obj);
        }
        core.dll().dllFreeAllLibraries();
        EXPECT_FALSE(core.registered("MSN"));
        for (const char* code : {"MCR", "TER", "SND"}) im.imUnregisterInterface(code);
    }
    // The services a mission-control module starts on; each can be left out.
    void startServices(const std::vector<std::string>& without = {}) {
        auto wanted = [&](const char* code) {
            return std::find(without.begin(), without.end(), code) == without.end();
        };
        if (wanted("TER")) im.imRegisterInterface("TER", static_cast<TerInterface*>(&terrain), nullptr);
        if (wanted("SND")) im.imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr);
        if (wanted("TXT")) {
            ASSERT_EQ(core.load("LexiconA"), 1);
        }
        // The speech system with the sample game's fragments, as a flight loads it.
        ASSERT_EQ(core.load("Voiceover"), 1);
        speech = core.acquire<SpcInterface>("SPC");
        speech->spcLoadSpeechData("Speech.ini");
        if (wanted("OBJ")) {
            ASSERT_EQ(core.load("Entityhub"), 1);
            obj = core.acquire<ObjInterface>("OBJ");
            obj->objSetObjectDLLDirectory(core.dir.path().c_str());
            ASSERT_EQ(obj->objLoadObjectList("ObjectList.ini"), 1);
        }
        if (wanted("MMG")) {
            ASSERT_EQ(core.load("Sortiebook"), 1);
            mmg = core.acquire<MmgInterface>("MMG");
            mmg->mmgSetMissionControlDirectory("MissionControl");
            mmg->mmgSetPilotDirectory("Pilots");
            mmg->mmgLoadMissionControlList("List.ini");
        }
    }
    // Loads the module as the menus do; the MSN and probe of the module when it registered them.
    void loadMissionControl() {
        mmg->mmgLoadMissionControl("Testmissioncontrol");
        msn = core.acquire<MsnInterface>("MSN");
        probe = core.acquire<MissionControlProbe>("MCP");
    }
    std::vector<int> counts() {
        std::vector<int> c;
        for (const char* code : {"OBJ", "TER", "MMG", "TXT", "SND"}) c.push_back(core.count(code));
        return c;
    }
    // The position of the first log line that holds the text; -1 when none does.
    int logIndex(const std::string& text) const {
        const auto& lines = core.log.lines;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    const LoadedModule* missionModule() {
        for (ListNode* n = core.dll().modules.first(); n; n = n->next) {
            auto* m = static_cast<const LoadedModule*>(n->data);
            if (std::string(m->name).find("Testmissioncontrol") != std::string::npos) return m;
        }
        return nullptr;
    }

    testkit::FakeTerrain terrain;
    testkit::RecordingSnd snd;
    Recorder recorder;
    testkit::CoreBringup core;
    InterfaceManager& im = core.im();
    ObjInterface* obj = nullptr;
    MmgInterface* mmg = nullptr;
    MsnInterface* msn = nullptr;
    MissionControlProbe* probe = nullptr;
    SpcInterface* speech = nullptr;
};

TEST_F(MissionModuleTest, StartsOnTheServicesAndStopsHoldingNothing) {
    startServices();
    const std::vector<int> before = counts();
    loadMissionControl();
    ASSERT_NE(msn, nullptr);
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(core.log.contains("Testmissioncontrol DLL Initialized..."));
    std::vector<int> held = before;
    for (int& c : held) ++c;
    EXPECT_EQ(counts(), held) << "OBJ, TER, MMG, TXT and SND held once each";
    EXPECT_EQ(probe->probeIsCurrent(), 1);
    EXPECT_EQ(probe->probeScreenCount(), 2);

    // The settings file of the mission-control folder.
    void* block = nullptr;
    msn->msnGetMissionStatus(&block);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<MissionStatus*>(block)->events.count(), 64);
    msn->msnEndMission();
    char name[300];
    msn->msnGetNextScreenName(name, sizeof name);
    EXPECT_STREQ(name, "TestDebriefing");
    ASSERT_NE(msn->msnGetModeIni(), nullptr);

    // The base's answers in a single-player mode.
    EXPECT_EQ(msn->msnIsMultiplayer(), 0);
    EXPECT_EQ(msn->msnCanPause(), 1);
    EXPECT_EQ(msn->msnCanChangeTimeCompression(), 1);
    EXPECT_EQ(msn->msnCanChangeTimeOfDay(), 1);
    EXPECT_EQ(msn->msnCanSkipTime(), 0);
    EXPECT_EQ(msn->msnGetFlightStatus(0), 2);
    double position[3] = {7, 7, 7};
    EXPECT_EQ(msn->msnGetTargetAreaPosition(0, position), 0);  // no theatre: no area
    EXPECT_EQ(position[0], 7);

    // The flight's speech concepts, their fragments found by the speech system.
    core.log.clear();
    msn->msnLoadSpeechConcepts("Speech.ini");
    EXPECT_EQ(logIndex("not found"), -1);
    ASSERT_EQ(probe->probeConceptCount(), 107) << "codes 0 to 106";
    for (int c = 0; c < 107; ++c) EXPECT_GE(probe->probeConceptFragment(c, 0), 0) << c;
    EXPECT_EQ(probe->probeConceptFragment(3, -1), speech->spcFindFragment("Tacc"));
    EXPECT_EQ(probe->probeConceptFragment(3, -2), speech->spcFindFragment("Callsign"));
    EXPECT_EQ(probe->probeConceptFragment(3, 0), speech->spcFindFragment("Group"));
    EXPECT_EQ(probe->probeConceptFragment(3, 4), speech->spcFindFragment("Heading"));
    EXPECT_EQ(probe->probeConceptFragment(3, 6), -1);
    EXPECT_EQ(probe->probeConceptFragment(46, -2), -1) << "a wingman's call names nobody";
    // A taxi call through the speech system: the player's callsign, the tower, the runway, the wind
    // from six o'clock (calm, no mission loaded) and the words, queued for speaker 1 in that order.
    ASSERT_EQ(probe->probeUseSpeech(), 1);
    EXPECT_EQ(msn->msnSendRadioMessage(-1, -1, 21, nullptr), 1);
    for (int i = 0; i < 8; ++i) {
        speech->spcUpdate();
        snd.streamPlaying = 0;  // each file ends before the next update
    }
    const std::vector<std::string> said = {"Callsign1_",   "Tower1_01",     "Runway1_",
                                           "WindFrom1_07", "WindSpeed1_01", "Taxi1_01"};
    ASSERT_EQ(snd.streams.size(), said.size());
    for (size_t i = 0; i < said.size(); ++i)
        EXPECT_NE(snd.streams[i].find(said[i]), std::string::npos) << snd.streams[i];
    msn->msnFreeSpeechConcepts();
    EXPECT_EQ(probe->probeConceptCount(), 0);

    // The mission-control folder as the working folder, for the readers.
    const std::string cwd = plat::os::getCurrentDir();
    EXPECT_EQ(probe->probeEnterMissionControlDirectory(), 1);
    EXPECT_NE(plat::os::getCurrentDir().find("MissionControl"), std::string::npos);
    pathChangeDirectory(cwd.c_str());

    // Stop: the screens deleted, nothing held, no current object.
    msn->msnShutdown();
    EXPECT_EQ(probe->probeIsCurrent(), 0);
    EXPECT_EQ(probe->probeScreenCount(), 0);
    EXPECT_EQ(counts(), before);
    const std::vector<std::string> deleted{"briefing deleted", "debriefing deleted"};
    EXPECT_EQ(recorder.events, deleted);

    // Only the mission manager's hold on MSN keeps the module: when it lets go, the loader finds
    // nothing of the module held and unloads it.
    core.release("MSN", msn);
    core.release("MCP", probe);
    ASSERT_NE(missionModule(), nullptr);
    EXPECT_EQ(core.count("MSN"), 1);
    mmg->mmgUnloadMissionControl();
    EXPECT_EQ(missionModule(), nullptr);
    EXPECT_FALSE(core.registered("MSN"));
    EXPECT_EQ(counts(), before);
}

TEST_F(MissionModuleTest, ScreensOpenWhereTheModeCreatedThem) {
    startServices();
    loadMissionControl();
    ASSERT_NE(msn, nullptr);
    struct Case {
        const char* what;
        int (MsnInterface::*open)(void**);
        void (MsnInterface::*close)();
        const char* name;  // null for an empty place
    } cases[] = {
        {"briefing", &MsnInterface::msnOpenBriefingScreen, &MsnInterface::msnCloseBriefingScreen, "briefing"},
        {"debriefing", &MsnInterface::msnOpenDebriefScreen, &MsnInterface::msnCloseDebriefScreen,
         "debriefing"},
        {"roster", &MsnInterface::msnOpenRosterScreen, &MsnInterface::msnCloseRosterScreen, nullptr},
        {"planning map", &MsnInterface::msnOpenPlanningMapScreen, &MsnInterface::msnClosePlanningMapScreen,
         nullptr},
        {"loadout", &MsnInterface::msnOpenLoadoutScreen, &MsnInterface::msnCloseLoadoutScreen, nullptr},
    };
    void* firstDebriefing = nullptr;
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            recorder.events.clear();
            void* screen = &recorder;
            EXPECT_EQ((msn->*c.open)(&screen), c.name ? 1 : 0);
            EXPECT_EQ(screen != nullptr, c.name != nullptr);
            (msn->*c.close)();
            std::vector<std::string> expected;
            if (c.name) expected = {std::string(c.name) + " init", std::string(c.name) + " exit"};
            EXPECT_EQ(recorder.events, expected);
            if (c.open == &MsnInterface::msnOpenDebriefScreen) {
                if (round == 0) firstDebriefing = screen;
                EXPECT_EQ(screen, firstDebriefing) << "the same object each time";
            }
        }
    }
}

class MissingServiceTest : public MissionModuleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingServiceTest, WithoutAServiceItNeedsTheModuleRegistersNoMsn) {
    const std::string missing = GetParam();
    startServices({missing});
    const std::vector<int> before = counts();
    core.log.clear();
    loadMissionControl();
    EXPECT_EQ(msn, nullptr);
    EXPECT_EQ(probe, nullptr);
    EXPECT_TRUE(core.log.contains("Unable to get Interface " + missing + "!"));
    EXPECT_TRUE(core.log.contains("...mission control cannot start without " + missing + "!"));
    EXPECT_TRUE(core.log.contains("Unable to get Interface MSN!"));  // the mission manager's report
    EXPECT_EQ(counts(), before) << "what was acquired is released again";
}

INSTANTIATE_TEST_SUITE_P(FirstFour, MissingServiceTest, ::testing::Values("OBJ", "TER", "TXT"));

TEST_F(MissionModuleTest, AcquiresItsServicesInOrder) {
    // Loaded alone, with nothing registered: each service is asked for in turn.
    core.log.clear();
    ASSERT_EQ(core.load("MissionControl\\Testmissioncontrol"), 1);
    EXPECT_FALSE(core.registered("MSN"));
    EXPECT_FALSE(core.registered("MCP"));
    int previous = -1;
    for (const char* code : {"OBJ", "TER", "MMG", "TXT", "SND"}) {
        const int at = logIndex(std::string("Unable to get Interface ") + code + "!");
        EXPECT_GT(at, previous) << code;
        previous = at;
    }
    for (const char* code : {"OBJ", "TER", "MMG", "TXT"})
        EXPECT_GE(logIndex(std::string("...mission control cannot start without ") + code + "!"), 0) << code;
}

TEST_F(MissionModuleTest, WithoutSoundTheModuleStillStarts) {
    startServices({"SND"});
    loadMissionControl();
    ASSERT_NE(msn, nullptr);
    EXPECT_GE(logIndex("...mission control starts without SND: no sounds."), 0);
}

}  // namespace
