// The mission file and its flight sections, on the test's module globals: mission files written into
// the test's folder, a theatre built in memory, the aircraft type list double and mission control's
// type look-ups bound to doubles (missions/core/tests/mission_fixture.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "missions/core/missionfile/loadout_reader.h"
#include "missions/core/missionfile/mission_file.h"
#include "missions/core/missionfile/mission_keys.h"
#include "missions/core/missionfile/mission_sections.h"
#include "missions/core/tests/mission_fixture.h"
#include "missions/core/tests/test_constants.h"
#include "support/ini_file.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/weapon_lists_double.h"

namespace {

using missiontest::kRad;

// Offers two ways in: readAircraft and readGround parse a single section into a record the fixture
// owns, while load runs a whole mission file through mission control and leaves the result in
// f.control.
class MissionFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Eight areas; area 2 holds a SAM site with an AAA gun, area 6 a radar and three guns.
        using T = theatretest::TargetSetup;
        // Mission files number the areas from 1 and the code from 0, so the third area here is
        // Area003 in a file and index 2 in a record. The two numbers after the targets place the
        // area, and the tests that look for the nearest area depend on them.
        f.buildTheatre({{{{kKindLargeRunway}}, 1000, 1000},
                        {{{kKindHangar}}, 5000, 1000},
                        {{{kKindSamRadar}, {kKindSamLauncher}, {kKindAaa}}, 9000, 1000, "ENEMY"},
                        {{{kKindWarehouse}}, 1000, 9000},
                        {{{kKindTower}}, 5000, 9000},
                        {{{kKindBridge}}, 9000, 9000},
                        {{T{kKindEwRadar}, T{kKindAaa}, T{kKindAaa}, T{kKindAaa}}, 20000, 20000, "ENEMY"},
                        {{{kKindArmyBase}}, 30000, 30000, "ENEMY"}});
    }
    // An INI file of the text, read as the mission reader reads it.
    IniFile& ini(const std::string& text) {
        // Each call overwrites the same file and replaces the reader, so a reference from an
        // earlier call is no longer valid.
        core.dir.write("Section.ini", text);
        file_ = std::make_unique<IniFile>("Section.ini", 0, 0, kIniReadReserve);
        return *file_;
    }
    // Parses the keys as section [A] into a new record. The fixture keeps the record, and the next
    // call frees it: a pointer from an earlier call must not be used after that. The keys may go
    // on with further sections, since they are put after the header as they are.
    AircraftMissionRecord* readAircraft(const std::string& keys, int* result = nullptr) {
        aircraft_.reset(aircraftMissionCreate());
        const int r = readAircraftMission(f.control, ini("[A]\r\n" + keys), "A", *aircraft_);
        if (result != nullptr) *result = r;
        return aircraft_.get();
    }
    // The ground counterpart of readAircraft, with section [G] and a record of its own, so an
    // aircraft record and a ground record can be held at once.
    GroundMissionRecord* readGround(const std::string& keys, int* result = nullptr) {
        ground_.reset(groundMissionCreate());
        const int r = readGroundMission(f.control, ini("[G]\r\n" + keys), "G", *ground_);
        if (result != nullptr) *result = r;
        return ground_.get();
    }
    // The name is used twice, to write the file and to load it. Loading returns nothing, so the
    // tests judge it by the mission data and the log.
    void load(const std::string& name, const std::string& text) {
        core.dir.write(name, text);
        f.control.msnLoadMission(name.c_str());
    }
    AircraftMissionRecord* flight(int32_t i) { return f.control.msnGetAircraftMission(i); }

    // Records come from the module's create functions and have to go back through
    // missionRecordDestroy. A plain delete would bypass that.
    struct RecordFree {
        void operator()(MissionRecordCommon* r) const { missionRecordDestroy(r); }
    };

    // Order matters here: f is built on core's folder, and the records at the end are destroyed
    // first, while the memory double declared at the top still exists.
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    missiontest::MissionFixture f{core.dir};
    std::unique_ptr<IniFile> file_;
    std::unique_ptr<AircraftMissionRecord, RecordFree> aircraft_;
    std::unique_ptr<GroundMissionRecord, RecordFree> ground_;
};

// The two keys a flight section in these tests starts from: Jet is type 0 and Northland is the
// nation with id 1.
const std::string kJet = "AircraftType=Jet\r\nNation=Northland\r\n";

// Writes count waypoints starting at number first, waypoint k at x = 1000 x k, so a position tells
// which waypoint was read. waypoints(1, 4) writes number 04 alone, which is how a test makes a
// gap.
std::string waypoints(int count, int first = 1) {
    std::string text;
    for (int k = first; k < first + count; ++k) {
        char line[96];
        std::snprintf(line, sizeof line, "Waypoint[%02d].Position=%d,0,500\r\n", k, 1000 * k);
        text += line;
    }
    return text;
}

TEST_F(MissionFileTest, WaypointCountsAndTheStartWaypoint) {
    // StartWaypoint counts from 1 and the record from 0, so 2 of four gives 1. Values are held
    // within the list: 9 of three gives 2 and 0 gives 0. With two waypoints the key has no effect.
    // Reading stops at the first missing number and at 16 waypoints.
    struct Case {
        const char* what;
        std::string keys;
        int16_t count;
        int16_t start;
    } cases[] = {
        {"17 waypoints read as 16", waypoints(17), 16, 0},
        {"01, 02 and 04: two", waypoints(2) + waypoints(1, 4), 2, 0},
        {"none", "", 0, 0},
        {"two waypoints keep start 0", waypoints(2) + "StartWaypoint=2\r\n", 2, 0},
        {"three waypoints and StartWaypoint 9: the last", waypoints(3) + "StartWaypoint=9\r\n", 3, 2},
        {"StartWaypoint 0 is the first", waypoints(3) + "StartWaypoint=0\r\n", 3, 0},
        {"StartWaypoint 2 of four", waypoints(4) + "StartWaypoint=2\r\n", 4, 1},
    };
    for (const Case& c : cases) {
        const AircraftMissionRecord* r = readAircraft(kJet + c.keys);
        EXPECT_EQ(r->waypointCount, c.count) << c.what;
        EXPECT_EQ(r->currentWaypoint, c.start) << c.what;
    }
    // A waypoint's keys: command words, speeds defaulting to the section's, objectives.
    const AircraftMissionRecord* r = readAircraft(
        kJet + "Speed=140\r\n" + waypoints(3) +
        "Waypoint[02].Command=OBJECTIVE_POINT\r\nWaypoint[02].Objective=TRUE\r\nWaypoint[02].Speed=90\r\n"
        "Waypoint[03].Command=HOVER\r\nWaypoint[03].Size=250\r\n");
    EXPECT_EQ(r->waypoints[0].command, 0);
    // This waypoint has no Speed key and takes the section's 140, while the second one's own 90
    // wins.
    EXPECT_FLOAT_EQ(r->waypoints[0].speed, 140.0f);
    EXPECT_EQ(r->waypoints[1].command, 2);
    EXPECT_EQ(r->waypoints[1].objective, 1);
    EXPECT_FLOAT_EQ(r->waypoints[1].speed, 90.0f);
    EXPECT_EQ(r->waypoints[2].command, 0) << "an unknown word";
    EXPECT_FLOAT_EQ(r->waypoints[2].size, 250.0f);
    // x = 3000 belongs to waypoint 03, so index 2 is the third waypoint.
    EXPECT_DOUBLE_EQ(r->waypoints[2].position[0], 3000.0);
}

TEST_F(MissionFileTest, TargetAreasObjectivesAndRatings) {
    // TargetArea is tried as a name and as a number from 1, then TargetAreaID, and after that the
    // area is sought by position, from an objective waypoint if there is one and else from the
    // start. What objectiveId and ratingForSuccess hold depends on the mission: a handle and a
    // percentage, or for SEAD the number of live defences and how many of them must go.
    struct Case {
        const char* what;
        std::string keys;
        int32_t targetArea;
        int32_t objective;
        int16_t rating;
        int32_t flags;
    } cases[] = {
        {"by name", "TargetArea=area004\r\n", 3, -1, 50, 0},
        {"by number", "TargetArea=3\r\n", 2, -1, 50, 0},
        {"naming no area, TargetAreaID 5", "TargetArea=Nowhere\r\nTargetAreaID=5\r\n", 4, -1, 50, 0},
        {"beyond the areas: filled from the start position", "TargetArea=99\r\nPosition=29000,29500,0\r\n", 7,
         -1, 50, 0},
        {"from the first objective waypoint (areas with no feature are not found)",
         "Position=1000,1000,0\r\nWaypoint[01].Position=1000,9000,0\r\nWaypoint[02].Position=5100,8950,0\r\n"
         "Waypoint[02].Command=OBJECTIVE_POINT\r\nWaypoint[03].Position=20000,20000,0\r\n"
         "Waypoint[03].Objective=TRUE\r\n",
         5, -1, 50, 0},
        {"STRIKE: objective 2 of area 8 is handle 0x40010007",
         "MissionType=STRIKE\r\nTargetArea=Area008\r\nObjectiveID=2\r\n", 7, 0x40010007, 50, 0},
        {"SEAD with 50 against 3 live defences and radar: 3 and 2",
         "MissionType=SEAD\r\nTargetArea=Area007\r\nRatingForSuccess=50\r\n", 6, 3, 2, kMissionSeadDefences},
        {"SEAD against a site: the rating rounded up",
         "MissionType=SEAD\r\nTargetArea=Area003\r\nRatingForSuccess=40\r\n", 2, 3, 2, kMissionSeadDefences},
        {"SEAD where nothing defends", "MissionType=SEAD\r\nTargetArea=Area002\r\n", 1, 0, 0, 0},
    };
    // Area 7: its radar and two guns are live, the third gun destroyed.
    TargetAreaRecord& seventh = *f.control.targetModel.areas.record(6);
    seventh.targets.items[3]->damage = 100;
    // Damage written straight into a target is followed by a recount, so that the area's counts
    // match its state. Three defences stay live, the radar and two guns, and 50 percent of 3 is
    // 1.5, rounded up to 2. Area 3 also has three, where 40 percent is 1.2 and gives 2 as well.
    f.control.targetModel.areaRecount(seventh);
    for (const Case& c : cases) {
        const AircraftMissionRecord* r = readAircraft(kJet + c.keys);
        // In the waypoint row the tower of area 5 is nearest to 5100,8950, about 112 away, but is
        // passed over. The bridge, 3900 away, comes before the warehouse at 4100, which gives
        // index 5. The later objective waypoint at area 7 does not count, as the first one is
        // taken.
        EXPECT_EQ(r->targetArea, c.targetArea) << c.what;
        EXPECT_EQ(r->objectiveId, c.objective) << c.what;
        EXPECT_EQ(r->ratingForSuccess, c.rating) << c.what;
        // Masked, because the flags hold other bits that these rows say nothing about.
        EXPECT_EQ(r->flags & kMissionSeadDefences, c.flags) << c.what;
    }
}

TEST_F(MissionFileTest, CallsignsMembersAndMarkings) {
    int result = 0;
    const AircraftMissionRecord* r =
        readAircraft(kJet + "Name=hobby\r\nSize=4\r\nAircraftNumber=98\r\nAircraft[02].KillMarking=3\r\n"
                            "Aircraft[04].AircraftNumber=7\r\nSquadron=VA-7\r\nAlignment=FRIENDLY\r\n"
                            "Position=100,200,300\r\nTexture=2\r\n",
                     &result);
    EXPECT_EQ(result, 1);
    // The name is stored in capitals, whatever the file writes.
    EXPECT_STREQ(r->name, "HOBBY");
    EXPECT_EQ(r->callsign, 18) << "third of CallsignSet002, 8 a set: (1 + 1) x 8 + 2";
    // Members count up from the flight's number: 98, 99, and then 0, since 100 no longer fits two
    // digits. The fourth has a number of its own, which replaces the counted one.
    const int16_t numbers[] = {98, 99, 0, 7};
    const int16_t kills[] = {0, 3, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r->members[i].aircraftNumber, numbers[i]) << i;
        EXPECT_EQ(r->members[i].killMarking, kills[i]) << i;
        EXPECT_EQ(r->members[i].aircraftType, 0);
        EXPECT_EQ(r->members[i].squadronMarking, 2);
        EXPECT_EQ(r->members[i].nationalMarking, 1) << "the nation's id";
        // Texture=2 counts from 1 and the record from 0.
        EXPECT_EQ(r->members[i].textureSet, 1);
        // The flags join the side from the Alignment key with the mark for aircraft, which the
        // file does not write.
        EXPECT_EQ(r->members[i].head.flags, static_cast<ObjectFlags>(f.flag("FRIENDLY+AIR")));
        EXPECT_DOUBLE_EQ(r->members[i].head.position.z, 300.0);
    }
    // Filling stops at Size, so the fifth member still has the -1 of a new record.
    EXPECT_EQ(r->members[4].aircraftType, -1) << "members beyond Size are untouched";

    // The callsign number is (set + 1) x 8 + entry. A default callsign has set -1, so the second
    // default name gives 1, and an unknown name ends at 0. Size is held between 0 and 31. Squadron
    // and marking numbers are taken as written, while TextureSet=3 becomes 2.
    struct Case {
        const char* what;
        std::string keys;
        int16_t callsign;
        int16_t size;
        int16_t squadron;
        int16_t textureSet;
        int16_t nation;
    } cases[] = {
        {"a default callsign", "Name=Osprey\r\n", 1, 1, 0, 0, 1},
        {"an unknown name", "Name=Nobody\r\n", 0, 1, 0, 0, 1},
        {"Size 40 gives 31", "Size=40\r\n", 0, 31, 0, 0, 1},
        {"a negative Size gives 0", "Size=-3\r\n", 0, 0, 0, 0, 1},
        {"squadron by number", "Squadron=5\r\n", 0, 1, 5, 0, 1},
        {"squadron marking last", "Squadron=Lost\r\nSquadronMarking=9\r\n", 0, 1, 9, 0, 1},
        {"TextureSet when Texture names none", "Texture=Nowhere\r\nTextureSet=3\r\n", 0, 1, 0, 2, 1},
        {"NationalMarking given", "NationalMarking=12\r\n", 0, 1, 0, 0, 12},
    };
    for (const Case& c : cases) {
        r = readAircraft(kJet + c.keys);
        EXPECT_EQ(r->callsign, c.callsign) << c.what;
        EXPECT_EQ(r->size, c.size) << c.what;
        EXPECT_EQ(r->squadron, c.squadron) << c.what;
        EXPECT_EQ(r->textureSet, c.textureSet) << c.what;
        EXPECT_EQ(r->nationalMarking, c.nation) << c.what;
    }
}

TEST_F(MissionFileTest, TypesNationsAndBadNumbers) {
    // A result of 0 means that no flight came out of the section, either because it is missing or
    // because its type is unknown. The nation has two fallbacks: without a Nation key the type's
    // own nation is used, and if that gives none, or the key names an unknown one, the first
    // nation of the list.
    struct Case {
        const char* what;
        std::string keys;
        int result;
        int32_t type;
        int16_t nation;
    } cases[] = {
        {"no section", "", 0, -1, 0},
        {"an unknown type: Size 0", "[A]\r\nAircraftType=Glider\r\nNation=Northland\r\n", 0, -1, 0},
        {"the type's own nation", "[A]\r\nAircraftType=jet\r\n", 1, 0, 2},
        {"an unknown nation: the first", "[A]\r\nAircraftType=Jet\r\nNation=Atlantis\r\n", 1, 0, 1},
        {"a type without a nation: the first", "[A]\r\nAircraftType=Lifter\r\n", 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Calls the reader directly, since readAircraft would put the [A] header in front and the
        // first row is about a file without it.
        aircraft_.reset(aircraftMissionCreate());
        EXPECT_EQ(readAircraftMission(f.control, ini(c.keys), "A", *aircraft_), c.result) << c.what;
        EXPECT_EQ(aircraft_->type, c.type) << c.what;
        // The nation is compared only for a section that was read; for the others the table's 0 is
        // a filler.
        if (c.result) {
            EXPECT_EQ(aircraft_->nationId, c.nation) << c.what;
        }
        EXPECT_EQ(aircraft_->loads[0].weaponType, -1) << c.what;
    }
    // Numbers that are no finite numbers take their defaults.
    const AircraftMissionRecord* r =
        readAircraft(kJet + "Heading=nan\r\nSpeed=inf\r\nPosition=1e999,5,nan\r\nStartTime=-inf\r\n" +
                     waypoints(1) + "Waypoint[01].Speed=nan\r\n");
    EXPECT_EQ(r->heading, 0.0f);
    EXPECT_EQ(r->speed, 0.0f);
    EXPECT_EQ(r->startTime, 0.0f);
    // Coordinates are judged one by one: 1e999 overflows and nan is no number, so both become 0,
    // while the 5 between them is kept.
    EXPECT_EQ(r->position[0], 0.0);
    EXPECT_EQ(r->position[1], 5.0);
    EXPECT_EQ(r->position[2], 0.0);
    // A waypoint's bad speed falls back on the section's speed, and that one was itself replaced
    // by 0.
    EXPECT_EQ(r->waypoints[0].speed, 0.0f);
    r = readAircraft(kJet + "Heading=90\r\n");
    // Files give headings in degrees, records hold radians.
    EXPECT_FLOAT_EQ(r->heading, 90 * kRad);

    // Without nations the flight has none.
    f.control.nations.nationListFree();
    r = readAircraft(kJet);
    // With the list gone even the first-nation fallback finds nothing. The nation becomes -1, but
    // the marking and the callsign become 0, so those two do not tell a flight without a nation
    // apart.
    EXPECT_EQ(r->nationId, -1);
    EXPECT_EQ(r->nationalMarking, 0);
    EXPECT_EQ(r->callsign, 0);
}

TEST_F(MissionFileTest, LoadoutsNamedOrChosenByTheMissionType) {
    core.dir.write(
        "Aircraft/Jet/Loadouts.ini",
        "[AirToAir]\r\nLoadout[01].WeaponType=Dart\r\n"
        "[Strike]\r\nLoadout[02].WeaponType=B250\r\nLoadout[02].Quantity=2\r\n"
        "Loadout[02].RackType=Twin Rack\r\nLoadout[05].WeaponType=Dart\r\n"
        "Loadout[06].WeaponType=Unknown\r\nLoadout[07].WeaponType=Lance\r\nLoadout[07].RackType=Shelf\r\n"
        "[SEAD]\r\nLoadout[03].WeaponType=Rocket Pod\r\n"
        "[AntiRadar]\r\nLoadout[03].WeaponType=Hound\r\n"
        "[None]\r\nLoadout[32].WeaponType=Lance\r\n[Recon]\r\nLoadout[01].WeaponType=Mystery\r\n");
    const AircraftMissionRecord* r = readAircraft(kJet + "Loadout=Strike\r\n");
    // Loadout[02] fills station 1, as stations count from 0: weapon 2 on rack 3, two of them.
    // Without a Quantity the count is 1. The unknown weapon of Loadout[06] leaves station 5 empty
    // with count 0, while the unknown rack of Loadout[07] costs only the rack: the Lance is still
    // loaded.
    const StationLoad expected[] = {{-1, -1, 0, 0}, {2, 3, 2, 0},   {-1, -1, 0, 0}, {-1, -1, 0, 0},
                                    {0, -1, 1, 0},  {-1, -1, 0, 0}, {1, -1, 1, 0}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r->loads[i].weaponType, expected[i].weaponType) << i;
        EXPECT_EQ(r->loads[i].rackType, expected[i].rackType) << i;
        EXPECT_EQ(r->loads[i].count, expected[i].count) << i;
        EXPECT_EQ(r->members[0].loads[i].weaponType, expected[i].weaponType) << "copied to the members";
    }
    // A name the weapon list lacks is told with the file, the section and the key.
    auto told = [&](const std::string& part) {
        // Looks for the part anywhere in a recorded line, so a test need not spell out what stands
        // before the file name.
        for (const std::string& line : log.lines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(told("Loadouts.ini: [Strike] Loadout[06].WeaponType=Unknown is no weapon of the weapon list: "
                     "the station stays empty"));
    EXPECT_TRUE(
        told("Loadouts.ini: [Strike] Loadout[07].RackType=Shelf is no weapon of the weapon list: no rack"));
    EXPECT_FALSE(told("Twin Rack is no weapon")) << "only the unknown names";
    // The module's own weapon list holding no weapon (its file could not be read, which the missile
    // type says) lacks every name: the loadouts read through it tell nothing.
    MissionTypeLookups& lookups = missionTypeLookups();
    // The look-ups and the missile list are module globals. Both are kept here and put back below,
    // because the list they are pointed at is a local of this test.
    const MissionTypeLookups bound = lookups;
    void* const missiles = missionModule().missileTypes;
    testkit::FakeWeaponTypes unread;
    // Both places have to name the same empty list: the warnings are held back when the list being
    // searched is the module's own and has no weapons.
    missionModule().missileTypes = &unread;
    lookups.weaponContext = &unread;
    // The look-up is a plain function pointer with a context, so the lambda captures nothing and
    // gets the list back as the untyped first argument.
    lookups.weaponFind = [](void* list, const char* name) {
        return static_cast<WeaponTypeList*>(list)->findType(name);
    };
    readAircraft(kJet + "Loadout=Recon\r\n");
    EXPECT_FALSE(told("Mystery"));
    lookups = bound;
    missionModule().missileTypes = missiles;
    // The same section is read again with the usual list. Now the line appears, so the silence
    // before came from the empty list and not from the section.
    readAircraft(kJet + "Loadout=Recon\r\n");
    EXPECT_TRUE(told("[Recon] Loadout[01].WeaponType=Mystery is no weapon of the weapon list"));

    // The section chosen from the mission type.
    struct Case {
        const char* what;
        std::string keys;
        int slot;
        int32_t weapon;
    } cases[] = {
        {"SWEEP falls back on AirToAir", "MissionType=SWEEP\r\n", 0, 0},
        {"CAS finds no Attack: None", "MissionType=CAS\r\n", 31, 1},
        {"SEAD without radar defences: SEAD", "MissionType=SEAD\r\nTargetArea=Area002\r\n", 2, 5},
        {"SEAD against radars: AntiRadar", "MissionType=SEAD\r\nTargetArea=Area003\r\n", 2, 4},
        {"TRANSPORT: None", "MissionType=TRANSPORT\r\n", 31, 1},
    };
    for (const Case& c : cases) {
        r = readAircraft(kJet + c.keys);
        EXPECT_EQ(r->loads[c.slot].weaponType, c.weapon) << c.what;
    }
    // There is no such file, so the reader holds no sections at all. Type 6 is SEAD, and with the
    // defences flag set the whole chain of names is tried before None is left.
    IniFile empty("Nothing.ini", 0, 0, kIniReadReserve);
    AircraftMissionRecord sead{};
    sead.missionType = 6;
    sead.flags = kMissionSeadDefences;
    EXPECT_STREQ(missionTypeGetName(sead, empty), "None") << "no AntiRadar, SEAD or Attack";

    // A type without a loadout file, and no weapon list: nothing read.
    r = readAircraft("AircraftType=Lifter\r\nLoadout=Strike\r\n");
    EXPECT_EQ(r->loads[1].weaponType, -1);
    // A missing look-up function is allowed: the section is there and names weapons, but the
    // stations stay empty.
    missionTypeLookups().weaponFind = nullptr;
    r = readAircraft(kJet + "Loadout=Strike\r\n");
    EXPECT_EQ(r->loads[1].weaponType, -1);
    EXPECT_EQ(r->loads[1].rackType, -1);
    EXPECT_EQ(r->loads[1].count, 0);
}

TEST_F(MissionFileTest, GroundSections) {
    // A group is mobile unless the file says otherwise. The flags are set even when the section is
    // refused for Size 0, so the result and not the flags tells whether there is a group. Without
    // the section the flags stay 0.
    struct Case {
        const char* what;
        std::string keys;
        int result;
        int32_t flags;
    } cases[] = {
        {"no section", "", 0, 0},
        {"a mobile group by default", "[G]\r\nSize=3\r\n", 1, kMissionMobileObject},
        {"MobileObject FALSE", "[G]\r\nMobileObject=FALSE\r\n", 1, 0},
        {"ships and a carrier", "[G]\r\nShipmodel=TRUE\r\nCarrier=TRUE\r\n", 1,
         kMissionMobileObject | kMissionNavalUnits | kMissionCarrier},
        {"Size 0", "[G]\r\nSize=0\r\n", 0, kMissionMobileObject},
    };
    for (const Case& c : cases) {
        ground_.reset(groundMissionCreate());
        EXPECT_EQ(readGroundMission(f.control, ini(c.keys), "G", *ground_), c.result) << c.what;
        EXPECT_EQ(ground_->flags, c.flags) << c.what;
        EXPECT_EQ(ground_->type, -1) << "no ground type list";
    }
    const GroundMissionRecord* g = readGround(
        "Name=Column\r\nFormationType=Pair\r\nSpeed=12\r\nHeading=180\r\nAlignment=ENEMY\r\nObjectiveID="
        "3\r\n" +
        waypoints(3) +
        "Waypoint[02].Command=ATTACK_OBJECT\r\nWaypoint[03].Command=FLY\r\nWaypoint[03].Speed=4\r\n");
    EXPECT_STREQ(g->name, "Column");
    EXPECT_EQ(g->formationType, 0);
    // For a ground group the objective is simply the file's number less one, not a handle as for a
    // STRIKE flight.
    EXPECT_EQ(g->objectiveId, 2);
    EXPECT_EQ(g->alignment, f.flag("ENEMY"));
    EXPECT_FLOAT_EQ(g->heading, 180 * kRad);
    EXPECT_EQ(g->waypointCount, 3);
    EXPECT_EQ(g->waypoints[0].command, 0);
    // Ground waypoints read their commands from the ground orders, so FLY below is an unknown word
    // and falls back to 0.
    EXPECT_EQ(g->waypoints[1].command, 2);
    EXPECT_EQ(g->waypoints[2].command, 0) << "not a ground order";
    EXPECT_FLOAT_EQ(g->waypoints[0].speed, 12.0f) << "the section's speed, not 0";
    EXPECT_FLOAT_EQ(g->waypoints[2].speed, 4.0f);
    EXPECT_EQ(g->pilotTrainingStandard, 1);
    EXPECT_EQ(g->currentWaypoint, 0);

    // A ground type list finds its types.
    missionTypeLookups().groundFind = [](void*, const char* name) {
        // The 0 makes the comparison ignore case, so truck in the file finds Truck. The type is
        // whatever index the look-up returns, and -1 stands for none.
        return strEqual(name, "Truck", 0) ? 4 : -1;
    };
    EXPECT_EQ(readGround("LandfixtureType=truck\r\n")->type, 4);
    EXPECT_EQ(readGround("LandfixtureType=Tank\r\n")->type, -1);
}

// A mission of three flights: a friendly pair, an enemy pair and a friendly FAC, and two ground groups.
std::string mission(const std::string& data, const std::string& flights) {
    // The text ends inside [MissionData], so data may go on with plain keys and then open sections
    // of its own. The flights come last, because they start with a section header.
    return "[MissionHeader]\r\nAircraftType=jet\r\nMissionMap=Testland\r\nStartTime=14:05:30\r\n"
           "StartDate=7/4/1961\r\nMissionType=CAS\r\nMissionSummary=Go and help.\r\n"
           "[MissionData]\r\n" +
           data + flights;
}

// Flight 1 is a friendly CAS pair, 2 an enemy FAC, 3 and 4 friendly FACs and 5 an enemy CAS.
// Number 6 is left out, so 7 lies beyond a gap. Of the three ground groups the middle one has Size
// 0. The counts and FAC indexes expected below rest on this order.
const std::string kFlights =
    "[AircraftMission001]\r\n" + kJet +
    "Name=Falcon\r\nMissionType=CAS\r\nAlignment=FRIENDLY\r\nSize=2\r\n"
    "[AircraftMission002]\r\nAircraftType=Jet\r\nNation=Southmark\r\nMissionType=FAC\r\nAlignment=ENEMY\r\n"
    "[AircraftMission003]\r\n" +
    kJet +
    "MissionType=FAC\r\nAlignment=FRIENDLY\r\n"
    "[AircraftMission004]\r\n" +
    kJet +
    "MissionType=FAC\r\nAlignment=FRIENDLY\r\n"
    "[AircraftMission005]\r\nAircraftType=Jet\r\nNation=Southmark\r\nMissionType=CAS\r\nAlignment=ENEMY\r\n"
    "[AircraftMission007]\r\n" +
    kJet + "[GroundMission001]\r\nSize=4\r\n[GroundMission002]\r\nSize=0\r\n[GroundMission003]\r\nSize=1\r\n";

TEST_F(MissionFileTest, TheMissionFileInItsOrder) {
    load("Help.MSN",
         mission("FriendlyAirActivity=3\r\nEnemyAirDefenseActivity=2\r\nMissionNumber=7\r\n"
                 "AdjustStartPosition=TRUE\r\nAmbientSound=Surf.wav\r\nMissionScript=..\\Escape\r\n"
                 "[Weather]\r\nWeatherType=clear\r\nWeatherAlt=2000\r\nHighLayerAlt=9000\r\n"
                 "StartWindDirection=90\r\n[Callsign]\r\nGroundCallsignID=3\r\n",
                 kFlights));
    const MissionData& d = f.control.missionData;
    // The name is kept as it was passed in, while the type and map names below are turned into
    // capitals.
    EXPECT_STREQ(d.name, "Help.MSN");
    EXPECT_STREQ(d.header.aircraftTypeName, "JET");
    EXPECT_STREQ(d.header.mapName, "TESTLAND");
    EXPECT_EQ(d.header.startTime.hours, 14);
    EXPECT_EQ(d.header.startTime.minutes, 5);
    EXPECT_EQ(d.header.startDate.year, 1961);
    EXPECT_EQ(d.header.missionType, 5);
    EXPECT_EQ(d.header.missionKind, 1);
    // Compares the pointers: the header shows the mission's own summary text and holds no second
    // copy, so it is good only while that text is.
    EXPECT_EQ(d.header.summary, d.summary);
    EXPECT_STREQ(d.summary, "Go and help.");
    EXPECT_EQ(d.playerAircraftType, 0);
    EXPECT_EQ(d.generated, 0);
    EXPECT_EQ(d.adjustStartPosition, 1);
    EXPECT_EQ(d.adjustBaseWaypoint, 0);
    // A mission number is kept as written. The callsign IDs below are IDs from 1 and become
    // indexes from 0, so GroundCallsignID=3 gives 2.
    EXPECT_EQ(d.missionNumber, 7);
    EXPECT_EQ(f.control.friendlyAirActivity, 3);
    EXPECT_EQ(f.control.enemyAirDefenseActivity, 2);
    EXPECT_STREQ(f.control.ambientSoundName, "Surf.wav");
    // A script name with a path in it is dropped and logged, and the rest of the mission loads all
    // the same.
    EXPECT_TRUE(log.contains("...the mission's script ..\\Escape is no plain file name: none"));
    EXPECT_EQ(d.weather.weatherType, kWeatherClear);
    EXPECT_FLOAT_EQ(d.weather.weatherAlt, 2000.0f);
    EXPECT_EQ(d.weather.highLayerAlt, 0.0f) << "read only with a high layer";
    EXPECT_FLOAT_EQ(d.weather.startWindDirection, 90 * kRad);
    EXPECT_EQ(d.callsigns.ground, 2);
    // No ID is given for this callsign, so it is set 0.
    EXPECT_EQ(d.callsigns.fac, 0);
    // The theatre takes its year from the mission's start date.
    EXPECT_EQ(f.control.targetModel.currentYear, 1961);

    // Flights 1 to 5 (7 is beyond the gap); ground groups of a Size above 0.
    EXPECT_EQ(d.aircraftMissions.count(), 5);
    // Groups 1 and 3: the refused group 2 is skipped and does not end the walk, unlike a missing
    // section.
    EXPECT_EQ(d.groundMissions.count(), 2);
    // Without a PlayerMissionID the player flies the first mission, and the side and nation below
    // are taken from that flight.
    EXPECT_EQ(d.playerMissionIndex, 0);
    EXPECT_EQ(f.control.playerAlignment, f.flag("FRIENDLY"));
    EXPECT_EQ(f.control.playerNation, f.control.nations.nationListGetById(1));
    EXPECT_EQ(d.sideFacFlight, 2) << "the first friendly FAC mission";
    EXPECT_EQ(d.playerFacFlight, 2) << "the player flies CAS";
    EXPECT_EQ(d.stores.count(), 0);
}

TEST_F(MissionFileTest, PlayerSidesAndTheirFacFlights) {
    // PlayerMissionID counts from 1, the results from 0. The side's FAC is the first FAC flight
    // with the player's alignment, so an enemy player gets flight 2, index 1. The player's own FAC
    // is the same flight, or -1 when the player flies a FAC mission.
    struct Case {
        const char* what;
        const char* data;
        int32_t player;
        int32_t sideFac;
        int32_t playerFac;
    } cases[] = {
        {"the third mission", "PlayerMissionID=3\r\n", 2, 2, -1},
        {"an enemy CAS player", "PlayerMissionID=5\r\n", 4, 1, 1},
        {"an enemy FAC player", "PlayerMissionID=2\r\n", 1, 1, -1},
    };
    for (const Case& c : cases) {
        load("Sides.msn", mission(c.data, kFlights));
        const MissionData& d = f.control.missionData;
        EXPECT_EQ(d.playerMissionIndex, c.player) << c.what;
        EXPECT_EQ(d.sideFacFlight, c.sideFac) << c.what;
        EXPECT_EQ(d.playerFacFlight, c.playerFac) << c.what;
        EXPECT_EQ(d.aircraftMissions.count(), 5) << c.what;
    }
}

TEST_F(MissionFileTest, MissionsThatCannotBeFlownLeaveNothing) {
    // Two lines are expected for a failed load: one that the mission cannot be loaded, and one
    // that says what in the file is to blame. A null line also marks the row that needs the nation
    // list gone, and its first message is checked after the loop.
    struct Case {
        const char* what;
        std::string name;
        std::string text;
        const char* line;
        const char* why;  // what in the file could not be read
    } cases[] = {
        {"only a header", "Header.MSN", mission("", ""),
         "...the mission Header.MSN has no player flight (PlayerMissionID): not loadable",
         "...the mission file Header.MSN has no [AircraftMission001] section for the player's flight "
         "(PlayerMissionID=1): it is missing, or the file was cut short before it"},
        {"a player beyond the flights", "Beyond.MSN", mission("PlayerMissionID=9\r\n", kFlights),
         "...the mission Beyond.MSN has no player flight (PlayerMissionID): not loadable",
         "...the mission file Beyond.MSN has no [AircraftMission009] section for the player's flight "
         "(PlayerMissionID=9): it is missing, or the file was cut short before it"},
        {"random bytes", "Noise.MSN", std::string("\x13\x07\xfe\x81\x02=\xff\x10\r\n\x7f\x80[\x01", 15),
         "...the mission Noise.MSN has no player flight (PlayerMissionID): not loadable",
         "...the mission file Noise.MSN cannot be read as a mission: it holds no [MissionHeader] and no "
         "[AircraftMission001] section"},
        {"a type the list lacks", "Zeppelin.MSN",
         mission("", "[AircraftMission001]\r\nAircraftType=Zeppelin\r\nNation=Northland\r\n"),
         "...the mission Zeppelin.MSN has no aircraft type for the player's flight: not loadable",
         "...the mission file Zeppelin.MSN: the aircraft type Zeppelin of [AircraftMission001] "
         "(AircraftType=Zeppelin) cannot be found in the aircraft list"},
        {"cut short in the player's flight", "Cut.MSN", mission("", "[AircraftMission001]\r\nAircraftTy"),
         "...the mission Cut.MSN has no aircraft type for the player's flight: not loadable",
         "...the mission file Cut.MSN: [AircraftMission001] has no AircraftType line: the flight cannot be "
         "read"},
        // Last: it frees the nation list.
        {"a player of no nation", "Stateless.MSN",
         mission("", "[AircraftMission001]\r\nAircraftType=Jet\r\nNation=Northland\r\n"), nullptr,
         "...the mission file Stateless.MSN: the nation Northland of [AircraftMission001] (Nation=Northland) "
         "cannot be found in the nation list"},
    };
    for (const Case& c : cases) {
        // A good mission is loaded first, so the empty values below show that the failed load
        // cleared them and not that they had never been set.
        load("Good.MSN", mission("AmbientSound=Surf.wav\r\n", kFlights));
        ASSERT_EQ(f.control.missionData.aircraftMissions.count(), 5);
        // Has to stand between the two loads: the good mission still needs its nations, the next
        // one must find none.
        if (c.line == nullptr) f.control.nations.nationListFree();
        load(c.name, c.text);
        const MissionData& d = f.control.missionData;
        EXPECT_EQ(d.aircraftMissions.count(), 0) << c.what;
        EXPECT_EQ(d.groundMissions.count(), 0) << c.what;
        // The player's side, nation and sound are kept in mission control itself, outside the
        // mission data, and have to be cleared with it.
        EXPECT_EQ(f.control.playerAlignment, 0) << c.what;
        EXPECT_EQ(f.control.playerNation, nullptr) << c.what;
        EXPECT_EQ(f.control.ambientSoundName, nullptr) << c.what;
        if (c.line != nullptr) {
            EXPECT_TRUE(log.contains(c.line)) << c.what;
        }
        EXPECT_TRUE(log.contains(c.why)) << c.what;
    }
    EXPECT_TRUE(
        log.contains("...the mission Stateless.MSN has no nation for the player's flight: not loadable"));
}

// A map the terrain list lacks is named as the file writes it; the mission still loads (the flight
// then cannot load its terrain, and says so).
TEST_F(MissionFileTest, AMissingMapIsNamed) {
    load("Far.MSN",
         "[MissionHeader]\r\nAircraftType=jet\r\nMissionMap=Nowhere\r\n[MissionData]\r\n" + kFlights);
    // The unknown map does not stop the reading: all five flights up to the gap are there.
    EXPECT_EQ(f.control.missionData.aircraftMissions.count(), 5);
    EXPECT_TRUE(
        log.contains("...the mission file Far.MSN: its map Nowhere (MissionMap of [MissionHeader]) cannot "
                     "be found in the terrain list"));
}

TEST_F(MissionFileTest, MissionNamesAndFiles) {
    core.dir.write("Plain.MSN", mission("", kFlights));
    core.dir.write("Other.dat", mission("", kFlights));
    // A name without an extension finds the .MSN file, in any case, and another extension is used
    // as written. Names with a folder, a drive or nothing but dots are refused before any file is
    // looked for, although ..\\Plain ends in the name of a file that exists.
    struct Case {
        const char* name;
        int32_t flights;
    } cases[] = {
        {"Plain", 5},     {"plain.msn", 5}, {"Other.dat", 5}, {"Missing", 0}, {"..\\Plain", 0},
        {"sub/Plain", 0}, {"C:Plain", 0},   {"..", 0},        {"", 0},
    };
    for (const Case& c : cases) {
        f.control.msnLoadMission(c.name);
        // The rows share one mission control, so the 0 for Missing, right after a load of five
        // flights, also shows that a failed load drops the mission before it.
        EXPECT_EQ(f.control.missionData.aircraftMissions.count(), c.flights) << c.name;
        if (c.flights > 0) {
            // The mission keeps the name the caller used, without the extension that was added to
            // find the file.
            EXPECT_STREQ(f.control.missionData.name, c.name);
        }
    }
    EXPECT_TRUE(log.contains(
        "...the mission name ..\\Plain is no plain file name of the mission folder: nothing loaded"));
    // Dots within a name do no harm; a name made of dots alone is refused.
    EXPECT_TRUE(isPlainFileName("a..b.MSN"));
    EXPECT_FALSE(isPlainFileName("..."));
}

TEST_F(MissionFileTest, WeatherWordsAndSummaries) {
    // A type of -1 marks weather that is drawn. In those rows fog is not the expected value but
    // the one that must not turn up, as it would mean the file's keys, or a plain 0, had been
    // used.
    struct Case {
        const char* what;
        std::string weather;
        int32_t type;
        float fog;
    } cases[] = {
        {"CLEAR and its keys", "WeatherType=CLEAR\r\nFogAmount=0.25\r\n", 0, 0.25f},
        {"OVERCAST", "WeatherType=Overcast\r\nFogAmount=0.5\r\n", 3, 0.5f},
        {"RANDOM: drawn, the keys unread", "WeatherType=RANDOM\r\nFogAmount=0.5\r\n", -1, 0.5f},
        {"an unknown word is RANDOM", "WeatherType=DRIZZLE\r\nFogAmount=0.5\r\n", -1, 0.5f},
        {"no weather is RANDOM", "", -1, 0.0f},
    };
    for (const Case& c : cases) {
        // The weather keys sit in their own section in front of the flights, and the last row
        // leaves that section empty.
        load("Weather.MSN", mission("", "[Weather]\r\n" + c.weather + kFlights));
        const MissionWeather& w = f.control.missionData.weather;
        if (c.type >= 0) {
            EXPECT_EQ(w.weatherType, c.type) << c.what;
            EXPECT_FLOAT_EQ(w.fogAmount, c.fog) << c.what;
            continue;
        }
        // Drawn for the player's type, which has no record: a day-only draw, clear to broken, cloud
        // at 2000 m or higher, the file's keys not read.
        EXPECT_GE(w.weatherType, 0) << c.what;
        // The draw stops at 2, short of the 3 that OVERCAST reads as.
        EXPECT_LE(w.weatherType, 2) << c.what;
        EXPECT_GE(w.weatherAlt, 2000.0f) << c.what;
        EXPECT_NE(w.fogAmount, c.fog) << c.what;
    }

    // The header for the lists: its summary text apart from the loaded mission's.
    core.dir.write("Briefing.txt", "A long story.");
    core.dir.write("Listed.MSN",
                   "[MissionHeader]\r\nAircraftType=Lifter\r\nMissionMap=far\r\nMissionType=recon\r\n"
                   "MissionSummary=Briefing.txt\r\n");
    // A mission is loaded before the header of another is read, so that the checks below can show
    // that it was left alone.
    load("Loaded.MSN", mission("", kFlights));
    const MissionData& d = f.control.missionData;
    // Copies the text and not the pointer; otherwise a summary overwritten in place would still
    // compare equal.
    const std::string summaryBefore = d.summary;
    MissionParams listed;
    missionParamsInit(&listed);
    // 9 is a mark no reader would set. It is still there afterwards because the header reader
    // leaves this field to its caller.
    listed.missionKind = 9;
    EXPECT_EQ(f.control.msnReadMissionHeader("Listed", &listed), 1);
    EXPECT_STREQ(listed.aircraftTypeName, "LIFTER");
    EXPECT_STREQ(listed.mapName, "FAR");
    EXPECT_EQ(listed.missionType, 11);
    EXPECT_EQ(listed.missionKind, 9) << "the origin is not written";
    // Null and empty differ here: a summary that names a text file gives an empty text, no summary
    // at all gives null. A caller has to check for null before using it.
    ASSERT_NE(listed.summary, nullptr);
    EXPECT_STREQ(listed.summary, "") << "a summary file empties the text";
    EXPECT_EQ(d.summary, summaryBefore) << "the loaded mission keeps its summary";
    EXPECT_EQ(d.aircraftMissions.count(), 5);
    EXPECT_STREQ(d.header.mapName, "TESTLAND");
    core.dir.write("Bare.MSN", "[MissionHeader]\r\n");
    // The same structure is read into again, so values of the Listed header must not shine
    // through: the summary goes back to null and the date to its defaults, year 0 and month 1.
    EXPECT_EQ(f.control.msnReadMissionHeader("Bare", &listed), 1);
    EXPECT_EQ(listed.summary, nullptr) << "no summary";
    EXPECT_EQ(listed.startDate.year, 0);
    EXPECT_EQ(listed.startDate.month, 1);
    // The plain-name rule holds for headers too, although a Bare.MSN exists, and 0 reports the
    // refusal.
    EXPECT_EQ(f.control.msnReadMissionHeader("..\\Bare", &listed), 0);
}

TEST_F(MissionFileTest, ASecondLoadReplacesTheFirst) {
    load("First.MSN", mission("", kFlights));
    // The count after the first load is the measure for the last check of the test.
    const size_t afterFirst = mem.liveBlocks();
    load("Second.MSN", mission("", "[AircraftMission001]\r\n" + kJet));
    EXPECT_EQ(f.control.missionData.aircraftMissions.count(), 1);
    EXPECT_EQ(f.control.missionData.groundMissions.count(), 0);
    const size_t afterSecond = mem.liveBlocks();
    // One flight and no ground group need fewer blocks. Had the first mission's records stayed,
    // the count would not have dropped.
    EXPECT_LT(afterSecond, afterFirst);
    load("First.MSN", mission("", kFlights));
    // Loading the first file again must bring back exactly the same count: a block leaked by
    // either replacement would make it larger.
    EXPECT_EQ(mem.liveBlocks(), afterFirst) << "no records of the second left behind";
}

}  // namespace
