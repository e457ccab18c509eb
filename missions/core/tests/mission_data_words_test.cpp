// The keyword tables, the speech concepts and the mission records.
#include <gtest/gtest.h>

#include "missions/core/keyword_tables.h"
#include "missions/core/mission_records.h"
#include "missions/core/speech_concepts.h"
#include "support/ini_file.h"
#include "testing/module_doubles.h"
#include "testing/recording_spc.h"
#include "testing/temp_dir.h"

namespace {

// cwd is built from dir and so has to follow it. In reverse order, cwd is destroyed before the
// folder it points to.
class MissionDataTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd{dir.path()};
};

TEST_F(MissionDataTest, KeywordsAreLookedUpWithoutRegardToCase) {
    dir.write("Words.ini", "[W]\r\n"
                           "Sead=sead\r\n"
                           "Seads=SEADS\r\n"
                           "Poor=POOR\r\n"
                           "NoSkill=\r\n"
                           "Bda=recon_bda\r\n"
                           "Touchdown=Land_Touchdown\r\n"
                           "Ambush=AMBUSH\r\n"
                           "Inclement=inclement\r\n"
                           "Misc=MISC\r\n"
                           "Attack=Ground_Attack\r\n"
                           "Padded= STRIKE \r\n");
    IniFile ini("Words", 0, 0, kIniReadReserve);
    using Reader = int32_t (*)(IniFile*, const char*, const char*);
    // A value has to match a whole word of its table: SEADS is no match for SEAD. An unknown,
    // empty or missing value gives the table's default, which is 0 for types, subtypes and weather
    // but 1 for skill.
    struct Case {
        const char* key;
        Reader reader;
        int32_t index;
    } cases[] = {
        {"Sead", iniGetMissionType, 6},
        {"Seads", iniGetMissionType, 0},  // not a word of the table: SWEEP
        {"Missing", iniGetMissionType, 0},
        {"Poor", iniGetSkill, 2},
        {"NoSkill", iniGetSkill, 1},  // empty: NORMAL
        {"Missing", iniGetSkill, 1},
        {"Bda", iniGetMissionSubType, 6},
        {"Sead", iniGetMissionSubType, 0},  // a type word is no subtype
        {"Touchdown", iniGetWaypointType, 9},
        {"Ambush", iniGetGroundOrder, 6},
        {"Ambush", iniGetMissionSubType, 2},
        {"Inclement", iniGetWeatherType, 5},
        {"Missing", iniGetWeatherType, 0},  // RANDOM
        {"Misc", iniGetTargetKind, 31},
        {"Attack", iniGetRouteType, 4},
        {"Padded", iniGetMissionType, 4},  // the reader trims the value
    };
    for (const Case& c : cases) EXPECT_EQ(c.reader(&ini, "W", c.key), c.index) << c.key;
    // Without a file the reader gives the same default as for a missing key.
    EXPECT_EQ(iniGetSkill(nullptr, "W", "Poor"), 1);

    // The summary templates walk the types and then the subtypes.
    EXPECT_STREQ(summaryTemplateSection(4), "STRIKE");
    // The index runs over the 17 types, 0 to 16, and goes on with the seven subtypes: 17 is
    // subtype 0 and 23 is subtype 6, the RECON_BDA read above. 24 is past both.
    EXPECT_STREQ(summaryTemplateSection(16), "SCRIPTED");
    EXPECT_STREQ(summaryTemplateSection(17), "NORMAL");
    EXPECT_STREQ(summaryTemplateSection(23), "RECON_BDA");
    EXPECT_EQ(summaryTemplateSection(24), nullptr);
    EXPECT_STREQ(keywordAt(kTargetKindWords, 3), "RADIOCHAT_BUILDING");
    // The skill table ends after index 2. An index outside a table gives null, so a caller has to
    // check before using the text.
    EXPECT_EQ(keywordAt(kSkillWords, 3), nullptr);
}

TEST_F(MissionDataTest, SpeechConceptsNameTheirFragments) {
    dir.write("Concepts.ini", "[Concept001]\r\n"
                              "Priority=TRUE\r\n"
                              "CallerFragmentID=lead\r\n"
                              "TargetFragmentID=\r\n"
                              "BodyFragment001=Copy\r\nBodyFragment002=Two\r\nBodyFragment003=Nobody\r\n"
                              "BodyFragment004=Copy\r\nBodyFragment005=Copy\r\nBodyFragment006=Copy\r\n"
                              "BodyFragment007=Copy\r\nBodyFragment008=Splash\r\nBodyFragment009=Copy\r\n"
                              "BodyFragment010=Copy\r\n"
                              "[Concept002]\r\n"
                              "Priority=1\r\n"
                              "TargetFragmentID=Splash\r\n"
                              "BodyFragment001=Two\r\nBodyFragment003=Copy\r\n"
                              "[Concept003]\r\n"
                              "Priority=FALSE\r\n"
                              "[Concept005]\r\n"
                              "Priority=TRUE\r\n");
    testkit::RecordingSpc spc;
    // A fragment is known by its place in this list: Lead 0, Two 1, Copy 2, Splash 3. Names are
    // matched in any case, which is how the file's lead finds 0.
    spc.fragments = {"Lead", "Two", "Copy", "Splash"};
    SpeechConceptTable table;
    EXPECT_EQ(speechConceptsLoad(table, &spc, "Concepts.ini"), 3);  // Concept005 follows a gap
    ASSERT_EQ(table.count(), 3);
    const SpeechConcept& first = *table.record(0);
    EXPECT_EQ(first.priority, 1);
    EXPECT_EQ(first.callerFragment, 0);
    // The key is there but empty, which counts as no fragment, like a key that is missing.
    EXPECT_EQ(first.targetFragment, -1);
    EXPECT_EQ(first.bodyCount, 8);  // ten keys, eight kept
    // Nobody is no known fragment but keeps its place as -1, so the fragments after it do not move
    // up. Keys 004 to 007 are Copy, 008 is Splash, and 009 and 010 find no room.
    const int32_t body[8] = {2, 1, -1, 2, 2, 2, 2, 3};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(first.body[i], body[i]) << i;
    const SpeechConcept& second = *table.record(1);
    // Priority=1 counts as true just as TRUE does.
    EXPECT_EQ(second.priority, 1);
    EXPECT_EQ(second.callerFragment, -1);
    EXPECT_EQ(second.targetFragment, 3);
    EXPECT_EQ(second.bodyCount, 1);  // BodyFragment003 follows a gap
    EXPECT_EQ(second.body[0], 1);
    // Slots past bodyCount hold -1, so a stale index cannot be taken for a fragment.
    EXPECT_EQ(second.body[1], -1);
    EXPECT_EQ(table.record(2)->priority, 0);
    EXPECT_EQ(table.record(2)->bodyCount, 0);

    // A file without concepts, or none at all, keeps the table; another one replaces it.
    dir.write("Empty.ini", "[Voiceover]\r\nMaxSpeechFragments=4\r\n");
    // Finding no concept returns 0 and leaves the loaded table as it is, so a return of 0 does not
    // mean that the table is empty.
    EXPECT_EQ(speechConceptsLoad(table, &spc, "Empty.ini"), 0);
    EXPECT_EQ(speechConceptsLoad(table, &spc, "Missing.ini"), 0);
    EXPECT_EQ(table.count(), 3);
    dir.write("One.ini", "[Concept001]\r\nCallerFragmentID=Two\r\n");
    // The concept itself is still counted. Its fragment Two cannot be looked up without a speech
    // system and so stays -1.
    EXPECT_EQ(speechConceptsLoad(table, nullptr, "One.ini"), 1);  // no speech system: no fragments
    EXPECT_EQ(table.record(0)->callerFragment, -1);
    // The one block belongs to the new table: the block of the three earlier concepts was freed
    // when it was replaced.
    EXPECT_EQ(mem.liveBlocks(), 1u);
    speechConceptsFree(table);
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.currentIndex(), -1);
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

TEST_F(MissionDataTest, FlightsAndMissionsOutsideTheirListsAreNone) {
    RecordArray<FlightRecord> flights;
    ASSERT_EQ(flights.blockArrayAlloc(3), 1);
    // The array hands out records that still need their starting values, so each is initialised
    // before use.
    for (FlightRecord* f = flights.begin(); f != flights.end(); ++f) flightRecordInit(*f);
    EXPECT_EQ(flightListGetAt(flights, 2), flights.record(2));
    // A successful look-up also makes the flight the current one. The failing look-ups below must
    // not move that index.
    EXPECT_EQ(flights.currentIndex(), 2);
    for (int32_t index : {-1, 3}) {
        EXPECT_EQ(flightListGetAt(flights, index), nullptr) << index;
        EXPECT_EQ(flights.currentIndex(), 2) << index;
    }
    const FlightRecord& f = *flights.record(0);
    EXPECT_EQ(f.formation, -1);
    EXPECT_EQ(f.objectiveReference, -1);
    EXPECT_EQ(f.ownObjectiveWaypoint, -1);
    EXPECT_EQ(f.alive + f.size + f.objectiveKind + f.status, 0);

    // The list holds pointers and does not own the records: at the end they are destroyed one by
    // one, and listClear then lets go of the list's own nodes.
    List missions;
    AircraftMissionRecord* first = aircraftMissionCreate();
    AircraftMissionRecord* second = aircraftMissionCreate();
    ASSERT_TRUE(first && second);
    missions.listAppend(first);
    missions.listAppend(second);
    EXPECT_EQ(missionListGetAircraft(missions, 0), first);
    EXPECT_EQ(missionListGetAircraft(missions, 1), second);
    EXPECT_EQ(missionListGetAircraft(missions, 2), nullptr);
    EXPECT_EQ(missionListGetAircraft(missions, -1), nullptr);

    // A new record: "none" where a field names something, waypoints and members in place.
    EXPECT_EQ(first->objectiveId, -1);
    EXPECT_EQ(first->formationType, -1);
    EXPECT_EQ(first->type, -1);
    EXPECT_EQ(first->targetArea, -1);
    EXPECT_EQ(first->loads[31].weaponType, -1);
    // Index 31 is the last member. Checking the far end shows that the starting values reach the
    // whole array, down to the loads inside a member.
    EXPECT_EQ(first->members[31].aircraftType, -1);
    EXPECT_EQ(first->members[31].loads[0].rackType, -1);
    EXPECT_EQ(first->waypoints[15].command, 0);
    GroundMissionRecord* ground = groundMissionCreate();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->objects[31].groundType, -1);
    // The same call destroys aircraft and ground records, so the kind does not matter to the
    // caller.
    missionRecordDestroy(first);
    missionRecordDestroy(second);
    missionRecordDestroy(ground);
    missions.listClear();
    flights.blockArrayFree();
    EXPECT_EQ(mem.liveBlocks(), 0u);

    // Has to come last: from here on allocations fail, and a record that cannot be created is null
    // and logged.
    mem.failAllocations(true);
    EXPECT_EQ(aircraftMissionCreate(), nullptr);
    EXPECT_TRUE(log.contains("Unable to allocate a mission record!"));
}

}  // namespace
