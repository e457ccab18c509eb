// The campaign's data file reader, vocabularies, rating step, units and strategic nodes on the test's
// own module globals: a scripted RND, data files written by the test, names looked up in small tables.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "missions/Campaign/campaign_definitions.h"
#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/campaign_units.h"
#include "support/campaign_start_record.h"
#include "support/ini_file.h"
#include "support/interfaces/cpe.h"
#include "testing/core_bringup.h"
#include "testing/scripted_rnd.h"

namespace {

// Names of a test: areas, nations and types by table; -1 otherwise.
class TableNames final : public CampaignNameLookups {
public:
    // Names are matched exactly, case included, and a name missing from its table gives -1. The
    // data texts below use this on purpose: Nowhere, Rock and TANK are in no table.
    int32_t area(const char* n) override { return find(areas, n); }
    int32_t nation(const char* n) override { return find(nations, n); }
    // Unlike the other lookups this one has no -1: any word other than exactly FRIENDLY gives
    // 0x20000.
    int32_t statusFlags(const char* n) override { return std::string(n) == "FRIENDLY" ? 0x10000 : 0x20000; }
    int32_t aircraftType(const char* n) override { return find(aircraft, n); }
    int32_t groundType(const char* n) override { return find(ground, n); }
    int32_t weaponType(const char* n) override { return find(weapons, n); }
    int32_t squadron(const char* n) override { return find(squadrons, n); }

    // The numbers are what the assertions look for after a read. BaseArea=Far, for example, must
    // arrive in a definition as area 2.
    std::map<std::string, int32_t> areas{{"Home", 0}, {"Front", 1}, {"Far", 2}};
    std::map<std::string, int32_t> nations{{"North", 1}, {"South", 2}};
    std::map<std::string, int32_t> aircraft{{"Swift", 0}};
    std::map<std::string, int32_t> ground{{"GUN", 3}};
    std::map<std::string, int32_t> weapons{{"Lance", 4}, {"Dart", 7}};
    std::map<std::string, int32_t> squadrons{{"VA-7", 2}};

private:
    static int32_t find(const std::map<std::string, int32_t>& table, const char* name) {
        auto it = table.find(name);
        return it != table.end() ? it->second : -1;
    }
};

// Rules of a test: two sides by alignment bit, areas on sides by table, one airfield.
class TableRules final : public CampaignRules {
public:
    // Compares the whole values, not single bits, so two alignments match only when they are
    // equal.
    int compareAlignments(int32_t a, int32_t b) override { return a == b ? 1 : 0; }
    // Areas 1 and 2 (Front and Far in TableNames) are on the 0x20000 side. Any other number, -1
    // included, counts as 0x10000.
    int32_t areaAlignment(int32_t area) override { return area == 1 || area == 2 ? 0x20000 : 0x10000; }
    int32_t campaignLength() override { return length; }
    int32_t findAirfield(int32_t, int32_t, int) override { return airfield; }
    bool aircraftTypeKnown(int32_t type) override { return type >= 0; }
    int32_t textureIndex(int32_t, const char*, int32_t) override { return 0; }
    int32_t weaponStockStep(int32_t) override { return 1; }

    int32_t length = kLengthNormal;
    int32_t airfield = 0;
};

// Each test gets a fresh fixture, so defs starts unread and the scripted numbers of one test don't
// run on into the next.
class CampaignRulesTest : public ::testing::Test {
protected:
    // Takes the text through a real file in the working folder. The temporary stream is destroyed
    // at the end of its statement, which flushes and closes data.ini before IniFile opens it. With
    // a named stream still open, the reader could see a short file.
    void read(const std::string& text) {
        std::ofstream("data.ini", std::ios::binary) << text;
        IniFile ini("data.ini", 0, 0, kIniReadReserve);
        readCampaignDefinitions(ini, names, defs);
    }

    // Must stay declared before core, which is given its address: members are built in this order
    // and destroyed in reverse, so the generator outlives its user.
    testkit::ScriptedRnd rnd;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry().use(&rnd)};
    TableNames names;
    TableRules rules;
    CampaignDefinitions defs;
};

// Each word goes through both functions, so the table also shows what a word of the other
// vocabulary gives. MEDIUM is size 1 but availability 0, the same as an unknown or empty word.
// Case doesn't matter.
TEST(CampaignVocabulary, WordsAndMasks) {
    const struct {
        const char* word;
        int32_t availability;
        int32_t size;
    } words[] = {{"ANY", 0, 0}, {"primary", 1, 0}, {"Fixed", 2, 0},  {"NEVER", 3, 0}, {"none", 3, 0},
                 {"", 0, 0},    {"bogus", 0, 0},   {"MEDIUM", 0, 1}, {"large", 0, 2}, {"SMALL", 0, 0}};
    for (const auto& w : words) {
        EXPECT_EQ(campaignAvailability(w.word), w.availability) << w.word;
        EXPECT_EQ(campaignSizeWord(w.word), w.size) << w.word;
    }
    // Each kind sets the bit of its own number, and blanks around commas are ignored. ANY anywhere
    // in the list sets all 32 bits, hence -1. INVALID is a real kind with bit 0, so it gives 1,
    // while an unknown name gives nothing. MISC is bit 31, the sign bit, so the expected value is
    // shifted as unsigned.
    const struct {
        const char* list;
        int32_t mask;
    } masks[] = {
        {"SAM_RADAR, AAA", (1 << 12) | (1 << 14)},
        {" HANGAR ,FUEL_STORAGE", (1 << 10) | (1 << 24)},
        {"SAM_RADAR, ANY", -1},
        {"", 0},
        {"NOT_A_KIND, AAA", 1 << 14},  // unknown names add nothing
        {"INVALID", 1},
        {"MISC", static_cast<int32_t>(1u << 31)},
    };
    for (const auto& m : masks) EXPECT_EQ(campaignTargetKindMask(m.list), m.mask) << m.list;
}

TEST(CampaignStartRecordCodec, FieldsAtTheirOffsetsAndBack) {
    CampaignStartRecord r{};
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.pilotName, "Ann Lee");
    std::strcpy(r.campaignName, "Selkie Island");
    std::strcpy(r.service, "Northern Air Arm");
    std::strcpy(r.unitName, "Iron Kestrels");
    std::memset(r.aircraftType, 'S', sizeof r.aircraftType);  // no NUL: 127 characters go out
    r.hasPilotId = 1;
    r.pilotId = 0x01020304;
    // Checked below at offset 1181: that read covers bytes 1181 to 1184, which must come out 0 in
    // spite of this 9.
    r.reserved[5] = 9;  // never written
    r.difficulty = 2;
    r.length = 0;
    r.aircraftSupply = 1;
    r.weaponSupply = 2;
    r.date = CalendarDate{1988, 6, 30};
    r.missionsFlown = 7;
    uint8_t bytes[kCampaignStartRecordSize];
    campaignStartRecordEncode(r, bytes);
    // Reads four bytes with the lowest first, whatever the host's byte order: 0x01020304 is stored
    // as 04 03 02 01. The top byte is made unsigned before the shift so that a value of 0x80 or
    // more can't overflow int.
    auto at = [&](int offset) {
        return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                    static_cast<uint32_t>(bytes[offset + 3]) << 24);
    };
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 260), "Selkie Island");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 780), "Iron Kestrels");
    // The field runs from 1040 to 1167, just before the value at 1168. Its last byte must be a NUL
    // although the source array was filled with S to the end.
    EXPECT_EQ(bytes[1040 + 127], 0);
    const struct {
        int offset;
        int32_t value;
    } fields[] = {{1168, 1}, {1172, 0x01020304}, {1181, 0}, {1300, 2},  {1304, 0}, {1308, 1},
                  {1312, 2}, {1316, 1988},       {1320, 6}, {1324, 30}, {1328, 7}};
    for (const auto& f : fields) EXPECT_EQ(at(f.offset), f.value) << f.offset;
    CampaignStartRecord back{};
    // Fills the whole first field, so no NUL is left before the campaign name at 260. Decoding
    // must keep 259 characters and add its own NUL, otherwise strlen would run on past the array.
    std::memset(bytes, 'x', 260);  // an unterminated name is cut within its field
    campaignStartRecordDecode(bytes, back);
    EXPECT_EQ(std::strlen(back.pilotName), 259u);
    EXPECT_STREQ(back.service, "Northern Air Arm");
    EXPECT_EQ(std::strlen(back.aircraftType), 127u);
    EXPECT_EQ(back.pilotId, 0x01020304);
    EXPECT_EQ(back.date.day, 30);
    EXPECT_EQ(back.missionsFlown, 7);
}

// The change is not simply added: +10 moves 50 by 5 but 1 by 9. Results stay within 0..100, so 99
// with +100 stops at 100 and 2 with -1 ends at 0.
TEST(CampaignRatingStep, Table) {
    const struct {
        int32_t value;
        float change;
        int32_t result;
    } cases[] = {{50, 10.0f, 55},   {1, 10.0f, 10}, {90, -200.0f, 34}, {0, 0.4f, 0},
                 {99, 100.0f, 100}, {2, -1.0f, 0},  {1, 2.5f, 3},      {1, -2.5f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(campaignRatingStep(c.value, c.change), c.result) << c.value << " " << c.change;
    // Halves round away from zero on both sides. Rounding halves to even would give 2 and -2 here.
    EXPECT_EQ(campaignNear(2.5), 3);
    EXPECT_EQ(campaignNear(-2.5), -3);
}

TEST_F(CampaignRulesTest, DataFileDefaultsAndLimits) {
    // Twenty entries, more than the 16 a unit keeps. The added zero gives numbers below 10 the two
    // digits the keys use, as in Rebase[01].
    std::string rebases;
    for (int i = 1; i <= 20; ++i)
        rebases += "Rebase[" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "].BaseArea=Front\n";
    // The rebase lines are joined in before the [AirUnit002] header, so they belong to AirUnit001.
    // Text added after that header would change the second unit instead.
    read("[CampaignData]\nStartDate=6/1/1988\nForceWithInitiative=0\n"
         "[Force001]\nAlignment=FRIENDLY\nNation=North\nBaseArea=Nowhere\n"
         "AirOffensive[001].Primary=SAM_RADAR, AAA\n"
         "[AirUnit001]\nForceID=1\nAircraftType=Swift\nMaxAircraft=40\nStartAircraft=40\nCarrierNumber=3\n"
         "Squadron=VA-7\nStartDate=1/1/123456\nRetireDate=1/1/1980\n"
         "Supply[001].WeaponType=Lance\nSupply[001].Quantity=10\n"
         "Supply[002].WeaponType=Rock\nSupply[002].Quantity=5\n"
         "Supply[003].WeaponType=Dart\nSupply[003].Quantity=8\n"
         "Supply[004].WeaponType=Dart\nSupply[004].Quantity=0\n" +
         rebases +
         "[AirUnit002]\nMaxAircraft=6\nRebase[01].Year=1990\nRebase[01].BaseArea=Far\n"
         "[GroundUnit001]\nLandfixtureType=TANK\nMaxObjects=5\n"
         "[CarrierUnit001]\nBaseSize=LARGE\nTour[01].StartDate=1/1/1989\nTour[01].RetireDate=2/1/1989\n"
         "[StrategicNode001]\nArea=Home\nConnectTo[001].Target=Front\nConnectTo[001].BasePoint=1.5, -2\n");
    EXPECT_EQ(defs.settings.forceWithInitiative, -1) << "0 names no force";
    EXPECT_EQ(defs.settings.startDate.year, 1988);
    // The size checks are ASSERTs because the lines after them index the vector: a wrong count
    // ends the test there instead of reading out of bounds.
    ASSERT_EQ(defs.forces.size(), 1u);
    EXPECT_EQ(defs.forces[0].baseArea, -1);
    EXPECT_EQ(defs.forces[0].startAirDefenseLevel, 2);
    // Entries are numbered from 1 in the file and from 0 in memory, so AirOffensive[001] is
    // element 0.
    EXPECT_EQ(defs.forces[0].airOffensive.at(0).primary, (1 << 12) | (1 << 14));
    EXPECT_EQ(defs.forces[0].startGroundOffensive, -1);
    ASSERT_EQ(defs.airUnits.size(), 2u);
    const AirUnitDefinition& a = defs.airUnits[0];
    EXPECT_EQ(a.maxStrength, 32) << "an air unit has 32 slots";
    EXPECT_EQ(a.rebaseCount, 16);
    EXPECT_EQ(a.carrierNumber, -1) << "not carrier-based";
    EXPECT_EQ(a.squadron, 2);
    EXPECT_EQ(a.startDate.year, 0) << "a malformed date is unset";
    EXPECT_EQ(a.hasRetireDate, 1);
    EXPECT_EQ(a.supplies[0].weapon, 4);
    EXPECT_EQ(a.supplies[1].weapon, 7) << "the unknown weapon's entry is dropped, the next moves up";
    EXPECT_EQ(a.supplies[1].quantity, 8);
    EXPECT_EQ(a.supplies[2].weapon, -1) << "a quantity of 0 is not kept";
    // No mission chance is given in the text, so these are the defaults, and they differ by
    // mission kind.
    EXPECT_EQ(a.missionChance[kCmpCap], 100);
    EXPECT_EQ(a.missionChance[kCmpEscort], 0);
    const AirUnitDefinition& b = defs.airUnits[1];
    EXPECT_EQ(b.startStrength, 6) << "StartAircraft defaults to MaxAircraft";
    EXPECT_EQ(b.forceId, -1);
    EXPECT_EQ(b.rebases[0].date.year, 1990) << "the .Year key stands in for a missing .Date";
    EXPECT_EQ(b.rebases[0].area, 2);
    ASSERT_EQ(defs.groundUnits.size(), 1u);
    // The unknown type leaves -1 but the unit itself is kept, and its start strength falls back to
    // MaxObjects.
    EXPECT_EQ(defs.groundUnits[0].groundType, -1);
    EXPECT_EQ(defs.groundUnits[0].startStrength, 5);
    ASSERT_EQ(defs.carriers.size(), 1u);
    EXPECT_EQ(defs.carriers[0].baseSize, 2);
    EXPECT_EQ(defs.carriers[0].tourCount, 1);
    ASSERT_EQ(defs.nodes.size(), 1u);
    // The target is the area number of Front, not the index of a node: the file has only one node,
    // while the value is 1.
    EXPECT_EQ(defs.nodes[0].connections[0].target, 1);
    EXPECT_DOUBLE_EQ(defs.nodes[0].connections[0].basePoint[0], 1.5);
    EXPECT_DOUBLE_EQ(defs.nodes[0].connections[0].basePoint[1], -2.0);
}

TEST_F(CampaignRulesTest, AnEmptyOrMissingFileGivesDefaults) {
    read("");
    EXPECT_TRUE(defs.forces.empty());
    EXPECT_TRUE(defs.airUnits.empty());
    EXPECT_EQ(defs.settings.forceWithInitiative, -1);
    // The first read had a file of zero bytes, this one has no file at all. Both must leave the
    // lists empty.
    IniFile missing("no_such_file.ini", 0, 0, kIniReadReserve);
    readCampaignDefinitions(missing, names, defs);
    EXPECT_TRUE(defs.nodes.empty());
}

TEST_F(CampaignRulesTest, UnitsEnterAndLeave) {
    read("[Force001]\nAlignment=FRIENDLY\n"
         "[AirUnit001]\nForceID=1\nAircraftType=Swift\nMaxAircraft=4\nStartDate=6/1/1988\nRandomChance=0\n"
         "[AirUnit002]\nForceID=1\nAircraftType=Swift\nMaxAircraft=4\nStartDate=6/1/1988\n"
         "RetireDate=6/3/1988\n"
         "[CarrierUnit001]\nForceID=1\nTour[01].StartDate=6/2/1988\nTour[01].RetireDate=6/30/1988\n");
    // The units are built directly, without an engine, so the test sets their side itself, to one
    // of the two values TableRules uses.
    for (auto& u : defs.airUnits) u.alignment = 0x10000;
    defs.carriers[0].alignment = 0x10000;
    CampaignForce force(&defs.forces[0], CalendarDate{1988, 6, 1});
    CampaignAirUnit never(&defs.airUnits[0], &rules, &force);
    CampaignAirUnit always(&defs.airUnits[1], &rules, &force);
    CampaignCarrierUnit carrier(&defs.carriers[0], &rules);
    // The days must run in order, since a unit keeps its state from one updateDay to the next. The
    // second air unit is in on its start date, June 1, and already out on its retire date, June 3.
    // The carrier is still out on June 2, the first day of its tour, and in on June 3.
    const struct {
        CalendarDate day;
        int32_t always;
        int32_t carrier;
    } days[] = {{{1988, 5, 31}, 0, 0}, {{1988, 6, 1}, 1, 0}, {{1988, 6, 2}, 1, 0}, {{1988, 6, 3}, 0, 1}};
    for (const auto& d : days) {
        never.updateDay(d.day);
        always.updateDay(d.day);
        carrier.updateDay(d.day);
        EXPECT_EQ(never.active, 0) << d.day.day;
        EXPECT_EQ(always.active, d.always) << d.day.day;
        EXPECT_EQ(carrier.active, d.carrier) << d.day.day;
    }
    EXPECT_EQ(never.retired, 1) << "refused entry for good";
    EXPECT_EQ(always.retired, 1) << "past its retire date";
}

TEST_F(CampaignRulesTest, AircraftStrengthNumbersAndPercent) {
    read("[Force001]\n[AirUnit001]\nForceID=1\nAircraftType=Swift\nMaxAircraft=40\nStartAircraft=40\n"
         "[AirUnit002]\nForceID=1\nAircraftType=Swift\nMaxAircraft=0\nStartAircraft=3\n");
    CampaignForce force(&defs.forces[0], CalendarDate{1988, 6, 1});
    // Chosen so that 32 aircraft cross 100. The slots count on without wrapping, 98 + 31 = 129,
    // while the force's counter wraps: 98 + 32 = 130 leaves 30.
    force.nextAircraftNumber = 98;
    CampaignAirUnit big(&defs.airUnits[0], &rules, &force);
    EXPECT_EQ(big.strength, 32);
    EXPECT_EQ(big.slots[0].number, 98);
    EXPECT_EQ(big.slots[31].number, 129);
    EXPECT_EQ(force.nextAircraftNumber, 30) << "the counter runs on modulo 100";
    // Has 3 aircraft to start with but a maximum of 0, which a plain strength / maximum would
    // divide by.
    CampaignAirUnit empty(&defs.airUnits[1], &rules, &force);
    EXPECT_EQ(empty.strengthPercent(), 0) << "a maximum of 0 counts 0 %";
    EXPECT_EQ(empty.effectiveStrengthPercent(), 0);
}

TEST_F(CampaignRulesTest, ReplacementsAfterAMission) {
    read("[Force001]\n[GroundUnit001]\nForceID=1\nMaxObjects=10\nSupply=50\n");
    // Replacements come before losses. In the second row 4 are missing, 50 % gives 2, the pool
    // falls to 8 and the strength is 6 + 2 - 2 = 6. Taking the losses first would leave 6 missing
    // and give strength 7 and pool 7.
    const struct {
        int32_t strength, losses, percent, pool;
        int32_t newStrength, newPool, active;
    } cases[] = {
        {6, 0, 100, 10, 10, 6, 1},  // all that is missing
        {6, 2, 50, 10, 6, 8, 1},    // half of the 4 missing, then the 2 lost
        {6, 0, 100, 1, 7, 0, 1},    // no more than the pool
        {2, 3, 100, 0, 0, 0, 0},    // losses past the strength: out of the campaign
    };
    for (const auto& c : cases) {
        CampaignGroundUnit unit(&defs.groundUnits[0], &rules, nullptr);
        unit.active = unit.present = 1;
        unit.strength = c.strength;
        unit.losses = c.losses;
        // A copy, because the call takes what it uses out of the pool through the pointer.
        int32_t pool = c.pool;
        unit.updateAfterMission(&pool, c.percent, 0, 0);
        EXPECT_EQ(unit.strength, c.newStrength) << c.strength << " " << c.losses << " " << c.pool;
        EXPECT_EQ(pool, c.newPool) << c.strength << " " << c.losses << " " << c.pool;
        EXPECT_EQ(unit.active, c.active) << c.strength << " " << c.losses << " " << c.pool;
        // Losses are used up by the update, so the next one won't subtract them again.
        EXPECT_EQ(unit.losses, 0);
    }
}

TEST_F(CampaignRulesTest, TheListAndTheSelectionOfCampaignFolders) {
    // Without a mission manager the campaign directory is the working folder.
    const struct {
        const char* folder;
        const char* ini;
    } folders[] = {{"alpha", "[CampaignData]\nCampaignName=Twin\n"},
                   {"bravo", "[CampaignData]\nCampaignName=Twin\nService001=North\nService002=South\n"},
                   {"charlie", "[CampaignData]\nCampaignName=\n"},  // no name: not a campaign
                   {"delta", ""}};                                  // its INI is missing
    for (const auto& f : folders) {
        std::filesystem::create_directory(f.folder);
        // An empty text means that no INI is written, which leaves delta as a bare folder.
        if (f.ini[0] != 0)
            std::ofstream(std::string(f.folder) + "/" + f.folder + ".INI", std::ios::binary) << f.ini;
    }
    auto engine = std::make_unique<CampaignEngine>();
    ASSERT_EQ(engine->cmpGetCampaignList(), 2);
    // The folder name is kept in capitals, while the INI name keeps the case it has on disk.
    EXPECT_EQ(engine->campaigns[0].folder, "ALPHA");
    EXPECT_EQ(engine->campaigns[1].iniFile, "bravo.INI");
    // Of two campaigns of one name the last is selected, and only its INI is opened.
    engine->cmpSelectCampaign("twin");
    EXPECT_STREQ(engine->campaignFolder, "BRAVO");
    // Tells which INI was read: bravo's lists two services and alpha's none.
    EXPECT_EQ(engine->cmpGetServiceCount(), 2);
}

TEST_F(CampaignRulesTest, HopDistanceIsTheFewestHops) {
    // A ring 0-1-2-3-4-5-0 plus a chord 0-3: a depth-first walk along the ring finds 3 by 3 hops.
    const int32_t links[][3] = {{1, 5, 3}, {0, 2, -1}, {1, 3, -1}, {2, 4, 0}, {3, 5, -1}, {4, 0, -1}};
    std::vector<StrategicNodeDefinition> defsOfNodes(7);
    for (int32_t i = 0; i < 7; ++i) {
        defsOfNodes[i] = StrategicNodeDefinition{};
        // Areas are numbered from 10 so that they can't be mistaken for node indexes. Connections
        // name their target by area, and a mix-up of the two would find no neighbour.
        defsOfNodes[i].area = 10 + i;
        if (i == 6) continue;  // an island
        for (int32_t c = 0; c < 3; ++c) {
            if (links[i][c] < 0) continue;
            defsOfNodes[i].connections[defsOfNodes[i].connectionCount++].target = 10 + links[i][c];
        }
    }
    std::vector<std::unique_ptr<StrategicNode>> nodes;
    // Each node is given the address of its definition, so defsOfNodes must not grow or shrink
    // from here on.
    for (auto& d : defsOfNodes) nodes.push_back(std::make_unique<StrategicNode>(&d));
    // Needs a second pass: a node looks for its neighbours among all nodes, and those must exist
    // first.
    for (auto& n : nodes) n->buildNeighbours(nodes);
    // From 1 to 4 each shortest way takes 3 hops, for example 1-0-3-4 over the chord. A node is 0
    // hops from itself, and -1 means no way, checked both to and from the island.
    const struct {
        int from, to, hops;
    } cases[] = {{0, 3, 1}, {0, 0, 0}, {1, 4, 3}, {1, 3, 2}, {2, 5, 3}, {0, 6, -1}, {6, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(nodes[c.from]->hopDistance(nodes[c.to].get()), c.hops) << c.from << "->" << c.to;
    // Left unset on purpose of the check: 7 matches none of node 0's connections, whose targets
    // are 11, 15 and 13, so the 0.0 has to be written by the call.
    double p[2];
    nodes[0]->basePoint(7, p);
    EXPECT_EQ(p[0], 0.0);
}

}  // namespace
