// The settings file of mission control, its summary templates and the squadron list, read on the
// test's module globals with the core's file manager and counting doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "missions/core/mission_control_base.h"
#include "missions/core/squadron_list.h"
#include "support/ini_file.h"
#include "support/interfaces/mmg.h"
#include "support/module_entry.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/recording_spc.h"

namespace {

// The mission manager's folders; nothing else is asked of it here.
class FolderMmg final : public MmgInterface {
public:
    void mmgLoadMissionControlList(const char*) override {}
    void mmgUnloadAll() override {}
    void mmgSetMissionControlDirectory(const char*) override {}
    void mmgGetMissionControlDirectory(char* buffer, int size) override {
        strCopy(buffer, controlFolder, size);
    }
    int mmgIsMissionControlLoaded() override { return 0; }
    void mmgLoadMissionControl(const char*) override {}
    void mmgUnloadMissionControl() override {}
    void mmgSetMissionDirectory(const char*) override {}
    void mmgGetMissionDirectory(char* buffer, int size) override { strCopy(buffer, "", size); }
    void mmgSetCampaignDirectory(const char*) override {}
    void mmgGetCampaignDirectory(char* buffer, int size) override { strCopy(buffer, "", size); }
    void mmgSetNetworkLayerName(const char*) override {}
    int mmgIsNetworkLayerLoaded() override { return 0; }
    int mmgLoadNetworkLayer() override { return 0; }
    void mmgUnloadNetworkLayer() override {}
    void mmgSetPilotDirectory(const char*) override {}
    void mmgGetPilotDirectory(char* buffer, int size) override { strCopy(buffer, pilotFolder, size); }
    void mmgSetPilotListFile(const char*) override {}
    int mmgOpenPilotList(IniFile** out) override {
        *out = nullptr;
        return 0;
    }
    void mmgReleasePilotList(IniFile**) override {}

    const char* controlFolder = "Control";
    const char* pilotFolder = "Pilots";
};

// The base object with its settings reader open to the test.
class SettingsObject : public MissionControlBase {
public:
    using MissionControlBase::freeMissionControlSettings;
    using MissionControlBase::readMissionControlSettings;
};

class MissionSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dirPush();  // the file manager's folder stack keeps its block once it has one
        dirPop();
        baselineBlocks = mem.liveBlocks();
    }
    void read(const std::string& settings) {
        core.dir.write("Control/MissionControl.ini", settings);
        object.mmg = &mmg;
        object.readMissionControlSettings();
    }
    void TearDown() override {
        object.freeMissionControlSettings();
        object.mmg = nullptr;
        EXPECT_EQ(mem.liveBlocks(), baselineBlocks) << "the settings were freed";
    }

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    FolderMmg mmg;
    SettingsObject object;
    size_t baselineBlocks = 0;
};

TEST_F(MissionSettingsTest, AnEmptyFileGivesTheDefaults) {
    read("");
    const SpeechSettings& speech = object.radio.settings;
    EXPECT_EQ(speech.handOffDelay, 12.0f);
    EXPECT_EQ(speech.maxWingmanVoice, 3);
    EXPECT_EQ(speech.speedUnit, 1.0f);
    EXPECT_EQ(speech.distUnit, 1.0f);
    EXPECT_EQ(speech.normalDelay + speech.departContactAlt + speech.chatterTime, 0.0f);
    EXPECT_EQ(speech.clearToLandDist, 0.0);
    EXPECT_EQ(object.waypoints.ipAngle, 0.0f);
    EXPECT_EQ(object.waypoints.minBaseRange, 0);
    EXPECT_EQ(object.altitudes.veryHigh, 0.0);
    EXPECT_EQ(object.promotion[9].score, 0);
    EXPECT_EQ(object.callsigns.callsignPerSet, 0);
    EXPECT_EQ(object.resultModifiers.outstandingLossRate, 0);
    EXPECT_STREQ(object.debriefingScreenName, "");
    EXPECT_EQ(object.convoy.truckFormation, -1);
    EXPECT_EQ(object.convoy.shipFormation, -1);
    for (int i = 0; i < kMapIconCount; ++i) {
        EXPECT_EQ(object.map.iconNames[i], nullptr) << i;
        EXPECT_EQ(object.map.iconTextures[i], -1) << i;
    }
    EXPECT_EQ(object.map.fontHandle, -1);
    EXPECT_EQ(object.map.gridLineColor[3], 0.0f);
    EXPECT_EQ(object.status.events.count(), 0);  // no event log
    EXPECT_TRUE(log.contains("Block memory of size 0 not allocated..."));
    EXPECT_EQ(object.summaryTemplates.loaded, 0);
    EXPECT_EQ(object.squadrons.count(), 0);
}

TEST_F(MissionSettingsTest, ValuesAreStoredInTheirUnits) {
    read("[MissionControl]\r\n"
         "FormationFile=Formations.ini\r\n"
         "NationList=Nations.ini\r\n"
         "MaxEventLog=200\r\n"
         "[Altitude]\r\nNormal=3000\r\nVeryLow=60\r\n"
         "[Waypoint]\r\nIPAngle=90\r\nMaxApproachAngle=30\r\nMaxInitialClimbAngle=-45\r\nIPDist=15000\r\n"
         "MinBaseRange=40\r\nMinFacRange=12.7\r\nLandfixtureWaypointSize=250\r\n"
         "[PR]\r\nSR005=1200\r\nMR005=15\r\nSR010=9000\r\nSR011=1\r\n"
         "[Callsign]\r\nNumCallsignSet=4\r\nCallsignPerSet=12\r\nNumTACCCallsign=2\r\n"
         "[MenuScreens]\r\nDebriefingScreenName=DebriefMenu\r\n"
         "[ResultModifiers]\r\nPartialRating=40\r\nOutstandingLossRate=70000\r\n"
         "[Speech]\r\nSpeedUnit=KNOTS\r\nDistUnit=nm\r\nHandOffDelay=8\r\nClearToLandDist=5000\r\n"
         "MaxWingmanVoice=2\r\n"
         "[Convoy]\r\nTruckConvoyFormation=Column\r\nTruckConvoyBaseSize=4\r\nShipConvoySizeVariation=2\r\n"
         "[Map]\r\nMapIconSize=16\r\nFriendlyIcon=Blue.tga\r\nEnemyRunwayIcon=RedStrip.tga\r\n"
         "GridLineColor=0.5,2,0.25\r\nWaypointLineColor=1,1\r\nGridTextColor=0,0,0,7\r\n"
         "TextFontName=Arial\r\nTextSize=9\r\nTextBold=TRUE\r\n");
    EXPECT_STREQ(object.formationFileName, "Formations.ini");
    EXPECT_STREQ(object.nationListFileName, "Nations.ini");
    EXPECT_EQ(object.status.events.count(), 200);
    EXPECT_EQ(object.altitudes.normal, 3000.0);
    EXPECT_EQ(object.altitudes.veryLow, 60.0);
    EXPECT_FLOAT_EQ(object.waypoints.ipAngle, 1.5707963f);
    EXPECT_FLOAT_EQ(object.waypoints.maxApproachAngle, 30 * 0.017453292f);
    EXPECT_FLOAT_EQ(object.waypoints.maxInitialClimbAngle, -45 * 0.017453292f);
    EXPECT_EQ(object.waypoints.ipDist, 15000.0f);
    EXPECT_EQ(object.waypoints.minBaseRange, 40);
    EXPECT_EQ(object.waypoints.minFacRange, 12);
    EXPECT_EQ(object.waypoints.landfixtureWaypointSize, 250.0f);
    EXPECT_EQ(object.promotion[4].score, 1200);  // the requirement of rank index 4
    EXPECT_EQ(object.promotion[4].missions, 15);
    EXPECT_EQ(object.promotion[3].score, 0);
    EXPECT_EQ(object.promotion[9].score, 9000);
    EXPECT_EQ(object.callsigns.numCallsignSet, 4);
    EXPECT_EQ(object.callsigns.callsignPerSet, 12);
    EXPECT_EQ(object.callsigns.numTaccCallsign, 2);
    EXPECT_STREQ(object.debriefingScreenName, "DebriefMenu");
    EXPECT_EQ(object.resultModifiers.partialRating, 40);
    EXPECT_EQ(object.resultModifiers.outstandingLossRate, static_cast<int16_t>(70000));
    EXPECT_FLOAT_EQ(object.radio.settings.speedUnit, 1.0f / 0.514444f);
    EXPECT_FLOAT_EQ(object.radio.settings.distUnit, 1.0f / 1852.0f);
    EXPECT_EQ(object.radio.settings.handOffDelay, 8.0f);
    EXPECT_EQ(object.radio.settings.clearToLandDist, 5000.0);
    EXPECT_EQ(object.radio.settings.maxWingmanVoice, 2);
    EXPECT_EQ(object.convoy.truckFormation, -1);  // no formation type has the name yet
    EXPECT_EQ(object.convoy.truckBaseSize, 4);
    EXPECT_EQ(object.convoy.shipSizeVariation, 2);
    EXPECT_EQ(object.map.mapIconSize, 16);
    EXPECT_STREQ(object.map.iconNames[kIconFriendly], "Blue.tga");
    EXPECT_STREQ(object.map.iconNames[kIconEnemyRunway], "RedStrip.tga");
    EXPECT_EQ(object.map.iconNames[kIconTarget], nullptr);
    const float grid[4] = {0.5f, 2, 0.25f, 1};  // alpha 1 when missing
    for (int i = 0; i < 4; ++i) EXPECT_EQ(object.map.gridLineColor[i], grid[i]) << i;
    for (float part : object.map.waypointLineColor) EXPECT_EQ(part, 0.0f);  // fewer than three parts
    EXPECT_EQ(object.map.gridTextColor[3], 1.0f);
    EXPECT_STREQ(object.map.font.fontName, "Arial");
    EXPECT_EQ(object.map.font.size, 9);
    EXPECT_EQ(object.map.font.flags, kTextBold);
}

TEST_F(MissionSettingsTest, FormationsAndNationsAnswerThroughTheOperations) {
    core.dir.write("Control/Forms.ini",
                   "[FormationType001]\r\nName=Column\r\nLevel[01].Name=Line\r\n"
                   "Level[01].Size=3\r\nLevel[01].Formation[01]=Trail\r\n"
                   "[Trail]\r\nPosition[01].Offset=0,0,0\r\nPosition[02].Offset=0,-40,0\r\n"
                   "Position[02].Heading=90\r\n");
    core.dir.write("Control/Sides.ini", "[NationData]\r\nGenericNationName=Any\r\n"
                                        "[Nation001]\r\nName=North\r\nDisplayName=The North\r\n"
                                        "PlayerFlyable=TRUE\r\nFormation.Tank=column\r\n"
                                        "[Nation002]\r\nName=South\r\nMercenary=TRUE\r\n");
    read("[MissionControl]\r\nFormationFile=Forms.ini\r\nNationList=Sides.ini\r\n"
         "[Convoy]\r\nTruckConvoyFormation=COLUMN\r\nShipConvoyFormation=Line\r\n");
    EXPECT_EQ(object.convoy.truckFormation, 0);
    EXPECT_EQ(object.convoy.shipFormation, -1);
    MsnInterface& msn = object;
    EXPECT_EQ(msn.msnFindFormationType("column"), 0);
    EXPECT_EQ(msn.msnGetFormationLevelCount(0), 1);
    EXPECT_EQ(msn.msnGetFormationPositionCount(0, 0), 3);
    ASSERT_NE(msn.msnGetFormationSlot(0, 2), nullptr);
    EXPECT_EQ(msn.msnGetFormationSlot(0, 2)->levelPosition[0], 2);
    const int16_t choices[4] = {0, 0, 0, 0};
    float offset[3];
    float heading = 0;
    msn.msnGetFormationPosition(0, 1, choices, offset);
    msn.msnGetFormationHeading(0, 1, choices, &heading);
    EXPECT_EQ(offset[1], -40.0f);
    EXPECT_FLOAT_EQ(heading, 1.5707963f);
    EXPECT_EQ(msn.msnGetNationCount(), 2);
    EXPECT_EQ(msn.msnGetNationID("SOUTH"), 2);
    char name[32];
    msn.msnGetNationName(1, name, sizeof name);
    EXPECT_STREQ(name, "North");
    EXPECT_STREQ(msn.msnGetNationDisplayName(1), "The North");
    EXPECT_EQ(msn.msnGetNationPlayerFlyable(1), 1);
    EXPECT_EQ(msn.msnGetNationMercenary(2), 1);
    EXPECT_EQ(object.nations.nations.record(0)->formations[kFormationTank], 0);
    // The theatre's name and owners come with a theatre's nations file.
    msn.msnGetTheaterName(name, sizeof name);
    EXPECT_STREQ(name, "");
    msn.msnGetTargetAreaNationName(0, name, sizeof name);
    EXPECT_STREQ(name, "");
}

TEST_F(MissionSettingsTest, EventLogThatCannotBeAllocatedStaysEmpty) {
    mem.failRequestsOf(size_t{2000000000} * sizeof(MissionEvent));
    read("[MissionControl]\r\nMaxEventLog=2000000000\r\n");
    mem.failRequestsOf(0);
    EXPECT_EQ(object.status.events.count(), 0);
    EXPECT_TRUE(log.contains("Unable to allocate block memory of size 2000000000!"));
    object.freeMissionControlSettings();
    read("[MissionControl]\r\nMaxEventLog=-3\r\n");
    EXPECT_EQ(object.status.events.count(), 0);
    EXPECT_TRUE(log.contains("Block memory of size -3 not allocated..."));
}

TEST_F(MissionSettingsTest, SummaryTemplatesByMissionTypeAndSubtype) {
    core.dir.write("Control/Summary.ini", "[STRIKE]\r\n"
                                          "NumLines=3\r\n"
                                          "HasSubType=TRUE\r\n"
                                          "ObjectiveFlight=2\r\n"
                                          "NumVariation[1]=4\r\n"
                                          "NumVariation[02]=9\r\n"
                                          "NumVariation[3]=2\r\n"
                                          "[recon_bda]\r\n"
                                          "NumLines=1\r\n"
                                          "TargetObject=3\r\n"
                                          "[CAP]\r\n"
                                          "NumLines=2000000000\r\n"
                                          "[SWEEP]\r\n"
                                          "NumLines=-2\r\n");
    read("[MissionControl]\r\nMissionSummary=Summary.ini\r\n");
    const SummaryTemplateTable& table = object.summaryTemplates;
    ASSERT_EQ(table.loaded, 1);
    ASSERT_EQ(table.templates.count(), 24);
    const MissionSummaryTemplate& strike = *table.templates.record(4);
    EXPECT_EQ(strike.numLines, 3);
    EXPECT_EQ(strike.hasSubType, 1);
    EXPECT_EQ(strike.objectiveFlight, 1);
    EXPECT_EQ(strike.targetObject, -1);
    EXPECT_EQ(strike.variations[0], 4);
    EXPECT_EQ(strike.variations[1], 0);  // the key is written NumVariation[02]
    EXPECT_EQ(strike.variations[2], 2);
    EXPECT_EQ(strike.chosen[0] + strike.chosen[1] + strike.chosen[2], 0);
    const MissionSummaryTemplate& bda = *table.templates.record(23);
    EXPECT_EQ(bda.numLines, 1);
    EXPECT_EQ(bda.targetObject, 2);
    EXPECT_EQ(bda.objectiveFlight, -1);
    const MissionSummaryTemplate& cap = *table.templates.record(1);
    EXPECT_EQ(cap.numLines, 0);  // far more lines than a summary holds
    EXPECT_EQ(cap.variations, nullptr);
    EXPECT_TRUE(log.contains("Unable to allocate block memory of size 2000000000!"));
    EXPECT_EQ(table.templates.record(0)->numLines, -2);
    EXPECT_EQ(table.templates.record(0)->variations, nullptr);
    for (int k : {2, 3, 5, 16, 17, 22}) {
        const MissionSummaryTemplate& t = *table.templates.record(k);
        EXPECT_EQ(t.numLines, 0) << k;
        EXPECT_EQ(t.objectiveFlight, -1) << k;
        EXPECT_EQ(t.targetObject, -1) << k;
    }

    // Reading again frees the loaded table first; a missing file leaves it empty.
    EXPECT_EQ(readSummaryTemplates(object.summaryTemplates, "Control\\Summary.ini"), 1);
    EXPECT_EQ(readSummaryTemplates(object.summaryTemplates, "Control\\Nothing.ini"), 0);
    EXPECT_EQ(object.summaryTemplates.loaded, 0);
    EXPECT_EQ(object.summaryTemplates.templates.count(), 0);
}

TEST_F(MissionSettingsTest, TemplateLinesThatCannotBeAllocatedAreNone) {
    core.dir.write("Control/Summary.ini", "[ESCORT]\r\nNumLines=1001\r\nNumVariation[1]=5\r\n"
                                          "[CAS]\r\nNumLines=2\r\nNumVariation[2]=3\r\n");
    mem.failRequestsOf(1001 * sizeof(int32_t));
    read("[MissionControl]\r\nMissionSummary=Summary.ini\r\n");
    mem.failRequestsOf(0);
    const MissionSummaryTemplate& escort = *object.summaryTemplates.templates.record(3);
    EXPECT_EQ(escort.numLines, 0);
    EXPECT_EQ(escort.variations, nullptr);
    EXPECT_EQ(escort.chosen, nullptr);
    EXPECT_TRUE(log.contains("Unable to allocate block memory of size 1001!"));
    const MissionSummaryTemplate& cas = *object.summaryTemplates.templates.record(5);
    EXPECT_EQ(cas.numLines, 2);
    EXPECT_EQ(cas.variations[1], 3);
}

TEST_F(MissionSettingsTest, SquadronsOfThePilotFolderInFileOrder) {
    core.dir.write("Pilots/SquadronList.ini", "[Squadron001]\r\nName=VF-11\r\nDisplayName=Red Rippers\r\n"
                                              "[Squadron002]\r\nName=VMA-2\r\n"
                                              "[Squadron003]\r\nName=\r\nDisplayName=Nobody\r\n"
                                              "[Squadron005]\r\nName=Lost\r\n");
    read("");
    ASSERT_EQ(object.squadrons.count(), 3);
    EXPECT_EQ(object.squadrons.currentIndex(), 2);  // the last one read
    EXPECT_STREQ(squadronListGet(object.squadrons, 1)->name, "VF-11");
    EXPECT_STREQ(squadronListGet(object.squadrons, 1)->displayName, "Red Rippers");
    EXPECT_EQ(squadronListGet(object.squadrons, 2)->displayName, nullptr);
    EXPECT_EQ(squadronListGet(object.squadrons, 3)->name, nullptr);
    EXPECT_EQ(squadronListGet(object.squadrons, 0), nullptr);
    EXPECT_EQ(squadronListGet(object.squadrons, 4), nullptr);

    // A pilot folder without a list, or no mission manager: nothing.
    List none;
    mmg.pilotFolder = "Elsewhere";
    EXPECT_EQ(readSquadronList(none, &mmg), 0);
    EXPECT_EQ(readSquadronList(none, nullptr), 0);
    EXPECT_EQ(none.count(), 0);
}

TEST_F(MissionSettingsTest, TheSampleGameSettingsAreComplete) {
    const std::string sample = SAMPLE_GAME_DIR;
    core.install(sample + "/MissionControl.ini", "Control/MissionControl.ini");
    core.install(sample + "/MissionSummary.ini", "Control/MissionSummary.ini");
    core.install(sample + "/Pilots/SquadronList.ini", "Pilots/SquadronList.ini");
    object.mmg = &mmg;
    object.readMissionControlSettings();
    EXPECT_EQ(object.status.events.count(), 512);
    EXPECT_STREQ(object.formationFileName, "Formations.ini");
    EXPECT_STREQ(object.nationListFileName, "Nations.ini");
    EXPECT_FLOAT_EQ(object.radio.settings.speedUnit, 1.0f / 0.514444f);
    EXPECT_FLOAT_EQ(object.radio.settings.distUnit, 1.0f / 1852.0f);
    for (int n = 1; n < kPromotionSteps; ++n) {
        EXPECT_GT(object.promotion[n].score, object.promotion[n - 1].score) << n;
        EXPECT_GT(object.promotion[n].missions, object.promotion[n - 1].missions) << n;
    }
    EXPECT_GT(object.altitudes.veryHigh, object.altitudes.high);
    EXPECT_GT(object.altitudes.normal, object.altitudes.low);
    EXPECT_GT(object.altitudes.low, object.altitudes.veryLow);
    EXPECT_STREQ(object.debriefingScreenName, "DebriefMenu");
    for (int i = 0; i < kMapIconCount; ++i) EXPECT_NE(object.map.iconNames[i], nullptr) << i;
    EXPECT_EQ(object.map.font.size, 10);
    EXPECT_EQ(object.summaryTemplates.loaded, 1);
    EXPECT_EQ(object.summaryTemplates.templates.record(4)->numLines, 3);  // STRIKE
    EXPECT_EQ(object.squadrons.count(), 3);
    EXPECT_STREQ(squadronListGet(object.squadrons, 2)->displayName, "Iron Kestrels");
}

TEST_F(MissionSettingsTest, TheSampleSpeechConceptsNameFragmentsOfTheSpeechFile) {
    core.install(std::string(SAMPLE_GAME_DIR) + "/Speech.ini", "Speech.ini");
    testkit::RecordingSpc spc;
    {
        IniFile speech("Speech.ini", 0, 0, kIniReadReserve);
        char section[32];
        char name[64];
        for (int n = 1; n <= speech.iniCountSections("Fragment%03d"); ++n) {
            std::snprintf(section, sizeof section, "Fragment%03d", n);
            spc.fragments.emplace_back(speech.iniGetString(section, "Name", "", name, sizeof name));
        }
    }
    SpeechConceptTable concepts;
    ASSERT_EQ(speechConceptsLoad(concepts, &spc, "Speech.ini"), 107);
    for (const SpeechConcept* c = concepts.begin(); c != concepts.end(); ++c) {
        const int64_t code = c - concepts.begin();
        SCOPED_TRACE(code);
        // Wingmen's calls (41 to 86) name their caller by their own rules; every other family says it.
        if (code < 41 || code > 86) {
            EXPECT_GE(c->callerFragment, 0);
        }
        EXPECT_GE(c->bodyCount, 1);
        for (int i = 0; i < c->bodyCount; ++i) EXPECT_GE(c->body[i], 0) << i;
    }
    speechConceptsFree(concepts);
}

}  // namespace
