// The selection lists on the host core with the mission manager (pilot folder) and the text manager
// (the none entry) loaded for real; the aircraft type list is a double handed out by the object
// manager double as the type "Planemodel", with type records for the types that have them; mission
// control's nations come from the MSN double. The lists are LIST items of the menu system's own code.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Shellui/list_item.h"
#include "missions/selection/map_pickers.h"
#include "missions/selection/selection_lists.h"
#include "missions/selection/texture_sets.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/mmg.h"
#include "support/list.h"
#include "support/strings.h"
#include "testing/aircraft_types_double.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/list_field.h"
#include "testing/module_doubles.h"
#include "testing/recording_msn.h"
#include "testing/terrain_list_double.h"

namespace {

using Strings = std::vector<std::string>;
// The none entry as the text manager delivers it from MenuText.str; expected lists compare against
// this text exactly.
const char* const kNone = "None";

// The Kite's main file: three schemes (the second without a Name), each a folder of its own.
const char* const kKiteIni =
    "[AircraftData]\r\nAircraftFullName=Kite\r\n"
    "[TextureSet001]\r\nDirectory=Grey\r\nName=Northern Grey\r\nNation=Northern Air Arm\r\nSquadron=VA-7\r\n"
    "[TextureSet002]\r\nDirectory=Sea\r\nNation=Skerry Republic Air Force\r\nSquadron=No Such Squadron\r\n"
    "[TextureSet003]\r\nDirectory=Gone\r\nName=Lost Scheme\r\n";

// A squadron's number is its section number, so VF-21 is 1, VA-7 is 2 and VA-9 is 3. VA-7 belongs
// to the Skerry nation here while the Kite's first scheme pairs it with the Northern one, which
// keeps the two lookups apart. The lower-case nation of Squadron003 must still match nation 1.
const char* const kSquadrons =
    "[Squadron001]\r\nName=VF-21\r\nDisplayName=Night Herons\r\nNation=Northern Air Arm\r\n"
    "[Squadron002]\r\nName=VA-7\r\nDisplayName=Iron Kestrels\r\nNation=Skerry Republic Air Force\r\n"
    "[Squadron003]\r\nName=VA-9\r\nDisplayName=Grey Owls\r\nNation=northern air arm\r\n";

// Shared world of the picker tests: SetUp builds the modules, doubles and files, a test fills item
// and values through a picker, and entries() and valuesOf() read both back for comparison. Tests
// that fill more than once call reset() in between.
class SelectionListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* module : {"Sortiebook", "LexiconA"}) {
            core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
            ASSERT_EQ(core.load(module), 1) << module;
        }
        core.install(std::string(GAME_MODULE_DIR) + "/MenuText.str");
        // The number 4 only has to agree between the two maps: the name leads to it, and it leads
        // to the type list.
        obj.types["Planemodel"] = 4;
        obj.typeLists[4] = static_cast<ObjectTypeList*>(&types);
        ASSERT_TRUE(core.im().imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr));
        ASSERT_TRUE(core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr));
        mmg = core.acquire<MmgInterface>("MMG");
        mmg->mmgSetPilotDirectory("Pilots");
        core.dir.write("Pilots/SquadronList.ini", kSquadrons);
        // Fields are name, display name, flyable and mercenary. Ids count from 1 in this order, so
        // Archipelago Guard is 5 but sorts first. Hidden has no display name, so its id 4 must not
        // show up in a filled list. Skerry's two names differ, which shows whether a lookup used
        // the name or the display name.
        msn.nations = {{"Northern Air Arm", "Northern Air Arm", 1, 0},
                       {"Skerry Republic Air Force", "Skerry Republic", 0, 0},
                       {"Strait Volunteer Wing", "Volunteers", 1, 1},
                       {"Hidden", nullptr, 1, 0},
                       {"Archipelago Guard", "Archipelago Guard", 1, 0}};

        // The three schemes cover three states on disk: Grey has a numbers.lst, Sea is a folder
        // without one, and Gone is named in the ini but has no folder.
        core.dir.write("Models/Kite/Kite.ini", kKiteIni);
        core.dir.write("Models/Kite/Grey/numbers.lst", "01\r\n02\r\n03\r\n");
        std::filesystem::create_directories(core.dir.file("Models/Kite/Sea"));
        // type, full name, service years, cockpit, roles (bit 4 STRIKE, bit 1 CAP)
        addType("Kite", "Kite", 1960, 1975, 1, 1u << 4, 0);
        // Type indices follow the order of these calls: Kite 0, Gull 1, Tern 2, Crane 3, Ghost 4.
        // Gull has its role bit among the secondary roles only, and its full name Albatross sorts
        // it ahead of index 0. Tern shares the full name Kite, so only the index tells the two
        // apart.
        addType("Gull", "Albatross", 1950, 1990, 1, 0, 1u << 4);
        addType("Tern", "Kite", 1970, 1980, 1, 1u << 1, 0);
        addType("Crane", "Crane", 1940, 1960, 0, 1u << 4, 0);
        addType("Ghost", "Ghost", 1940, 1999, 1, 1u << 4, 0, /*withRecord=*/false);
    }
    void TearDown() override {
        // The mission manager is handed back while the core and the doubles are still registered;
        // SetUp acquired it last of all.
        core.release("MMG", mmg);
        core.im().imUnregisterInterface("MSN");
        core.im().imUnregisterInterface("OBJ");
    }
    // Appends one type to the double; its position becomes its index. Without a record the service
    // years are dropped, because only the record carries them, while names, folder, cockpit and
    // roles still reach the list.
    void addType(const char* name, const char* fullName, int16_t first, int16_t last, int cockpit,
                 uint32_t primary, uint32_t secondary, bool withRecord = true) {
        testkit::FakeAircraftTypes::Type t;
        t.name = name;
        t.fullName = fullName;
        t.folder = std::string("Models\\") + name;
        t.cockpit = cockpit;
        t.primaryRoles = primary;
        t.secondaryRoles = secondary;
        if (withRecord) {
            // Each record is allocated on its own because the type keeps a raw pointer to it;
            // records held directly in the vector would move when it grows and leave earlier types
            // pointing at freed memory.
            records.push_back(std::make_unique<AircraftTypeRecord>());
            AircraftTypeRecord& r = *records.back();
            strCopy(r.name, name, sizeof r.name);
            strCopy(r.fullName, fullName, sizeof r.fullName);
            strCopy(r.folder, t.folder.c_str(), sizeof r.folder);
            r.missionData.serviceStartYear = first;
            r.missionData.serviceEndYear = last;
            t.record = &r;
        }
        types.types.push_back(t);
    }
    Strings entries() const { return Strings(item.strings.begin(), item.strings.end()); }
    std::vector<int32_t> valuesOf(const List& list) const {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < list.count(); ++i) out.push_back(valueListAt(list, i));
        return out;
    }
    // Both sides are cleared together: the pickers append, and clearing only one would break the
    // rule that entry k stands for value k.
    void reset() {
        item.Clear();
        values.listClear();
    }

    // Members are destroyed in reverse order, so the doubles and records declared ahead of the
    // core outlive it. Moving the core above them would leave it holding pointers to dead objects
    // during its own teardown.
    testkit::FakeObj obj;
    testkit::RecordingMsn msn;
    testkit::FakeAircraftTypes types;
    std::vector<std::unique_ptr<AircraftTypeRecord>> records;
    testkit::CoreBringup core;
    MmgInterface* mmg = nullptr;
    testkit::ListField field;
    // Bound to the list item inside field, so it has to be declared after it.
    ListItem& item = *field;
    List values;
};

// Covers the cutting of numbers.lst into entries, the cases where no file can be reached, and the
// lookup of a single line by its index.
TEST_F(SelectionListsTest, AircraftNumbersAreTheLinesEndedByCrLfUpToAnEmptyOne) {
    struct Case {
        const char* what;
        const char* file;  // null: no numbers.lst
        int32_t type, set;
        Strings shown;
    };
    // Only text closed by CR LF counts: "01\r\n02\r\n03" gives 01 and 02, and the open 03 is
    // dropped. Type 1 is the Gull, whose folder gets no ini file; set 2 is the scheme without a
    // folder; set 7 lies past the three schemes. In each of these the none entry remains alone.
    const Case cases[] = {
        {"three lines", "01\r\n02\r\n03\r\n", 0, 0, {kNone, "01", "02", "03"}},
        {"no CR LF after the last", "01\r\n02\r\n03", 0, 0, {kNone, "01", "02"}},
        {"an empty line ends them", "01\r\n\r\n03\r\n", 0, 0, {kNone, "01"}},
        {"a bare LF is no line end", "01\n02\r\n", 0, 0, {kNone, "01\n02"}},
        {"an empty file", "", 0, 0, {kNone}},
        {"no file in the set's folder", nullptr, 0, 0, {kNone}},
        {"a set whose folder is missing", "01\r\n", 0, 2, {kNone}},
        {"a set the type does not have", "01\r\n", 0, 7, {kNone}},
        {"an unknown type", "01\r\n", 9, 0, {kNone}},
        {"a type without its own file", "01\r\n", 1, 0, {kNone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written or removed in Grey whatever set the case asks for, so the cases with
        // another set or type prove that Grey's numbers are not picked up by mistake.
        if (c.file != nullptr)
            core.dir.write("Models/Kite/Grey/numbers.lst", c.file);
        else
            std::filesystem::remove(core.dir.file("Models/Kite/Grey/numbers.lst"));
        // Taken before the fill so that a fill that changes the working folder and does not return
        // from it is caught, also when it gives up early.
        const std::string cwd = std::filesystem::current_path().string();
        reset();
        numberPickerFill(&item, c.type, c.set);
        EXPECT_EQ(entries(), c.shown);
        EXPECT_EQ(std::filesystem::current_path().string(), cwd) << "the working folder is kept";
    }

    core.dir.write("Models/Kite/Grey/numbers.lst", "01\r\n02\r\n03\r\n");
    // The number is a line index from 0, not the text: 1 gives "02". Index 3 is one past the last
    // line and, like -1, gives the none entry.
    const std::pair<int32_t, Strings> current[] = {{1, {"02"}}, {2, {"03"}}, {3, {kNone}}, {-1, {kNone}}};
    for (const auto& [number, shown] : current) {
        reset();
        numberPickerAddCurrent(&item, 0, 0, number);
        EXPECT_EQ(entries(), shown) << number;
    }
}

// Follows the schemes of the Kite's ini file from their names, through the searches by directory
// and by nation, to the nation and squadron a scheme carries.
TEST_F(SelectionListsTest, TextureSetsAndWhatTheyName) {
    textureSetReadNames(&item, 0);
    // The scheme without a Name still gets an empty entry; leaving it out would shift Lost Scheme
    // from index 2 to 1 and break entry k standing for set k.
    EXPECT_EQ(entries(), (Strings{"Northern Grey", "", "Lost Scheme"}));
    reset();
    textureSetReadNames(&item, 9);
    EXPECT_TRUE(entries().empty());

    struct Find {
        const char* directory;
        int32_t index;
    };
    for (const Find& f :
         {Find{"Grey", 0}, Find{"sea", 1}, Find{"Gone", 2}, Find{"Nowhere", -1}, Find{"", -1}})
        EXPECT_EQ(textureSetFind(0, f.directory), f.index) << f.directory;
    // Nation 2 is found through its name Skerry Republic Air Force, which is what the ini holds,
    // not through its display name. Nation 5 exists but no scheme names it; type 9 has no ini file
    // to search.
    EXPECT_EQ(textureSetFindForNation(0, 1), 0);
    EXPECT_EQ(textureSetFindForNation(0, 2), 1);
    EXPECT_EQ(textureSetFindForNation(0, 5), -1);
    EXPECT_EQ(textureSetFindForNation(9, 1), -1);

    struct Marking {
        const char* what;
        int32_t type, set, nation, squadron;
    };
    const Marking markings[] = {
        {"nation and squadron named (the squadron whatever its own nation)", 0, 0, 1, 2},
        {"a squadron no list entry has: the nation as the set names it", 0, 1, 2, -1},
        {"a set naming neither", 0, 2, -1, -1},
        {"a set the type does not have", 0, 5, -1, -1},
        {"an unknown type", 9, 0, -1, -1},
    };
    for (const Marking& m : markings) {
        // Starting at 77, a value the function cannot return here, shows that both outputs are
        // written even when nothing is found.
        int32_t nation = 77, squadron = 77;
        squadronListRead(m.type, m.set, &nation, &squadron);
        EXPECT_EQ(nation, m.nation) << m.what;
        EXPECT_EQ(squadron, m.squadron) << m.what;
    }
}

// Checks the filters one by one and together, the order by full name, and reading the choice back
// through the value list.
TEST_F(SelectionListsTest, AircraftTypesByFilterSortedByFullName) {
    struct Case {
        const char* what;
        int cockpitOnly;
        int32_t year, role;
        Strings shown;
        std::vector<int32_t> indices;
    };
    // The year cases sit on the edges: the Kite serves 1960 to 1975 and counts in both years,
    // while Crane's last year is 1960. The role is a bit number, so 4 tests 1u << 4, which the
    // Gull meets by its secondary roles. With all filters Crane fails on the cockpit and on the
    // year, Tern on its role and its start in 1970.
    const Case cases[] = {
        {"all with a record, equal names in index order",
         0,
         -1,
         -1,
         {"Albatross", "Crane", "Kite", "Kite"},
         {1, 3, 0, 2}},
        {"flyable only", 1, -1, -1, {"Albatross", "Kite", "Kite"}, {1, 0, 2}},
        {"in service in 1975 (both ends count)", 0, 1975, -1, {"Albatross", "Kite", "Kite"}, {1, 0, 2}},
        {"in service in 1960", 0, 1960, -1, {"Albatross", "Crane", "Kite"}, {1, 3, 0}},
        {"a primary or secondary role", 0, -1, 4, {"Albatross", "Crane", "Kite"}, {1, 3, 0}},
        {"all filters", 1, 1965, 4, {"Albatross", "Kite"}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        aircraftTypePickerFill(&item, c.cockpitOnly, c.year, values, c.role);
        EXPECT_EQ(entries(), c.shown);
        EXPECT_EQ(valuesOf(values), c.indices);
    }

    // Reading the choice back.
    reset();
    aircraftTypePickerFill(&item, 0, -1, values, -1);
    // Entry 3 is the second Kite. Its text equals that of entry 2, so only the value list, holding
    // 1, 3, 0, 2, can lead to type 2, the Tern.
    item.SetSelection(3);
    char name[16] = "untouched";
    EXPECT_EQ(aircraftTypePickerGetSelected(&item, values, name, sizeof name), 2);
    EXPECT_STREQ(name, "Tern");
    // Written straight into the field to get a selection outside the value list without depending
    // on what SetSelection accepts.
    item.selection = -1;
    strCopy(name, "untouched", sizeof name);
    EXPECT_EQ(aircraftTypePickerGetSelected(&item, values, name, sizeof name), -1);
    EXPECT_STREQ(name, "untouched");
    // No reset here: the single entry goes behind the four already listed, in both lists. It takes
    // no filter, so Ghost appears although the fill leaves it out for want of a record.
    aircraftTypePickerAddSingle(&item, values, 4);
    EXPECT_EQ(entries().back(), "Ghost");
    EXPECT_EQ(valuesOf(values).back(), 4);
}

// Covers the nation filters, reading a nation back, and the squadrons that belong to one nation.
TEST_F(SelectionListsTest, NationsAndSquadrons) {
    struct Case {
        const char* what;
        int flyableOnly, mercenary;
        Strings shown;
        std::vector<int32_t> ids;
    };
    // Value 0 belongs to the none entry in front, which takes no part in the sorting. Skerry is
    // the one nation that is not flyable and Volunteers the one mercenary, so each filter removes
    // exactly one entry.
    const Case cases[] = {
        {"every nation with a display name, sorted",
         0,
         1,
         {kNone, "Archipelago Guard", "Northern Air Arm", "Skerry Republic", "Volunteers"},
         {0, 5, 1, 2, 3}},
        {"flyable ones", 1, 1, {kNone, "Archipelago Guard", "Northern Air Arm", "Volunteers"}, {0, 5, 1, 3}},
        {"no mercenaries",
         0,
         0,
         {kNone, "Archipelago Guard", "Northern Air Arm", "Skerry Republic"},
         {0, 5, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        nationPickerFill(&item, c.flyableOnly, c.mercenary, values);
        EXPECT_EQ(entries(), c.shown);
        EXPECT_EQ(valuesOf(values), c.ids);
    }
    // The last case left the values 0, 5, 1, 2, so entry 2 is nation 1.
    item.SetSelection(2);
    char name[64] = "untouched";
    EXPECT_EQ(nationPickerGetSelected(&item, values, name, sizeof name), 1);
    EXPECT_STREQ(name, "Northern Air Arm");
    // Far past the four entries, the opposite end from the -1 tried for aircraft types.
    item.selection = 9;
    strCopy(name, "untouched", sizeof name);
    EXPECT_EQ(nationPickerGetSelected(&item, values, name, sizeof name), -1);
    EXPECT_STREQ(name, "untouched");
    // The entry shows the display name, whereas nationPickerGetSelected hands out the name.
    nationPickerAddSingle(&item, values, 2);
    EXPECT_EQ(entries().back(), "Skerry Republic");

    // Nation 3 exists but has no squadron and nation 8 does not exist; both give the none entry
    // alone.
    const std::pair<int32_t, Strings> squadrons[] = {
        {1, {kNone, "Night Herons", "Grey Owls"}}, {2, {kNone, "Iron Kestrels"}}, {3, {kNone}}, {8, {kNone}}};
    for (const auto& [nation, shown] : squadrons) {
        reset();
        squadronPickerFill(&item, values, nation);
        EXPECT_EQ(entries(), shown) << nation;
    }
    reset();
    squadronPickerFill(&item, values, 1);
    // The values are section numbers of the whole file, not positions among the nation's
    // squadrons: Squadron002 belongs to another nation, so Grey Owls keeps 3 and is not renumbered
    // to 2.
    EXPECT_EQ(valuesOf(values), (std::vector<int32_t>{0, 1, 3}));
}

// Values and entries are built by hand here, so the selection is tested apart from the fills.
TEST_F(SelectionListsTest, SelectingByValue) {
    // The values are out of order on purpose, so a value cannot be mistaken for its index.
    for (int32_t v : {0, 7, 3}) valueListAppend(values, v);
    item.AddString(kNone);
    item.AddString("seven");
    item.AddString("three");
    EXPECT_EQ(pickerSelectValue(&item, values, 3), 3);
    EXPECT_EQ(item.GetSelection(), 2);
    // Value 7 sits ahead of the 3 selected just before; a search that only ran onward from the
    // last hit would miss it.
    EXPECT_EQ(pickerSelectValue(&item, values, 7), 7);
    EXPECT_EQ(item.GetSelection(), 1);
    // A value not listed: the first entry and its value.
    EXPECT_EQ(pickerSelectValue(&item, values, 42), 0);
    EXPECT_EQ(item.GetSelection(), 0);
    // An empty value list (the entries cleared with it) selects nothing.
    item.Clear();
    values.listClear();
    EXPECT_EQ(pickerSelectValue(&item, values, 7), -1);
    EXPECT_EQ(item.GetSelection(), -1);
}

// Traces the current node through searches and inserts, since each of these calls both depends on
// it and moves it.
TEST(ValueListTest, SearchAndInsertAroundTheCurrentNode) {
    testkit::CountingMem mem;  // the module memory the code frees through
    // Declared after mem so that it is destroyed first, while the module memory is still there to
    // take its nodes back.
    List list;
    EXPECT_EQ(listIndexOf(list, 5), 0);
    EXPECT_EQ(list.currentIndex(), -1);
    for (int32_t v : {5, 6, 5, 8}) valueListAppend(list, v);

    // From the current node on, then from the first up to it.
    list.listSeek(1);
    // The search starts at index 1, so it meets the second 5 at index 2 and not the first at 0.
    ASSERT_EQ(listIndexOf(list, 5), 1);
    EXPECT_EQ(list.currentIndex(), 2);
    // From index 2 the search passes 5 and 8, reaches the end, wraps to the front and finds 6 at
    // index 1.
    ASSERT_EQ(listIndexOf(list, 6), 1);
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_EQ(listIndexOf(list, 9), 0);
    EXPECT_EQ(list.current(), nullptr);
    EXPECT_EQ(list.currentIndex(), -1);
    ASSERT_EQ(listIndexOf(list, 5), 1);  // none current: from the first
    EXPECT_EQ(list.currentIndex(), 0);

    auto valuesOf = [&list] {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < list.count(); ++i) out.push_back(valueListAt(list, i));
        return out;
    };
    // The number itself is stored in the data pointer, nothing is allocated; going through
    // intptr_t widens it to pointer size and keeps the sign of -1.
    auto data = [](int32_t v) { return reinterpret_cast<void*>(static_cast<intptr_t>(v)); };
    // Starting from 5, 6, 5, 8: index -3 puts 1 in front, 99 puts 9 at the end, and 2 puts 4
    // between the first 5 and the 6.
    listInsertAt(list, -3, data(1));
    listInsertAt(list, 99, data(9));
    listInsertAt(list, 2, data(4));
    EXPECT_EQ(valuesOf(), (std::vector<int32_t>{1, 5, 4, 6, 5, 8, 9}));
    EXPECT_EQ(list.currentIndex(), 2);

    // Node 3 holds 6. The insert takes over index 3 and pushes the 6 to index 4.
    list.listSeek(3);
    ASSERT_EQ(listInsertBeforeCurrent(list, data(0)), 1);
    EXPECT_EQ(list.currentIndex(), 3);
    EXPECT_EQ(valueListAt(list, 3), 0);
    EXPECT_EQ(valueListAt(list, 4), 6);
    // With no current node the insert has to fall back to the front of the list.
    list.listSetCurrent(nullptr, -1);
    ASSERT_EQ(listInsertBeforeCurrent(list, data(-1)), 1);
    EXPECT_EQ(valueListAt(list, 0), -1);
    EXPECT_EQ(list.currentIndex(), 0);

    List empty;
    ASSERT_EQ(listInsertBeforeCurrent(empty, data(3)), 1);
    EXPECT_EQ(empty.count(), 1);
    EXPECT_EQ(empty.currentIndex(), 0);
}

// The map pickers on a terrain list of five: two with the same full name, one without a full name,
// one dogfight-only.
class MapPickersTest : public SelectionListsTest {
protected:
    // The base SetUp comes first because it readies the core that the terrain double is then
    // registered with. Fields are short name, full name and dogfight-only.
    void SetUp() override {
        SelectionListsTest::SetUp();
        ter.terrains = {{"Selkie", "Selkie Island", 0},
                        {"Arena", "Arena", 1},
                        {"Twin", "Selkie Island", 0},
                        {"Blank", nullptr, 0},
                        {"Fjord", "Fjord Coast", 0}};
        ASSERT_TRUE(core.im().imRegisterInterface("TER", static_cast<TerInterface*>(&ter), nullptr));
    }
    void TearDown() override {
        core.im().imUnregisterInterface("TER");
        SelectionListsTest::TearDown();
    }
    // As a member of the derived class it is destroyed before the base's core, so TearDown has to
    // unregister it first; otherwise the core would be left with a dangling pointer.
    testkit::TerrainListDouble ter;
};

// A theatre not installed falls back to the first terrain a mission can be flown on, never to a
// dogfight-only one listed before it.
TEST_F(MapPickersTest, TheFirstTerrainForMissionsSkipsDogfightOnlyTerrains) {
    struct Case {
        std::vector<testkit::TerrainListDouble::Terrain> terrains;
        const char* first;
    };
    const Case cases[] = {
        {{{"Arena", "Arena", 1}, {"Selkie", "Selkie Island", 0}}, "Selkie"},
        {{{"Selkie", "Selkie Island", 0}, {"Arena", "Arena", 1}}, "Selkie"},
        {{{"Arena", "Arena", 1}, {"Ring", "Ring", 1}}, "Arena"},  // nothing else: terrain 0
        {{}, ""},
    };
    // The terrains are swapped inside the registered double, and the function reads them through
    // the pointer it is given.
    for (const Case& c : cases) {
        ter.terrains = c.terrains;
        EXPECT_STREQ(terrainFirstForMissions(&ter), c.first);
    }
    EXPECT_STREQ(terrainFirstForMissions(nullptr), "");
}

TEST_F(MapPickersTest, TerrainsSortedByFullNameAndSelectedByName) {
    // The last argument 1 admits dogfight-only terrains; with 0 Arena (index 1) drops out. Blank
    // (index 3) has no full name and is missing either way.
    terrainPickerFill(&item, values, 1);
    EXPECT_EQ(entries(), (Strings{"Arena", "Fjord Coast", "Selkie Island", "Selkie Island"}));
    EXPECT_EQ(valuesOf(values), (std::vector<int32_t>{1, 4, 0, 2})) << "equal names keep the list's order";
    reset();
    terrainPickerFill(&item, values, 0);
    EXPECT_EQ(valuesOf(values), (std::vector<int32_t>{4, 0, 2}));

    // Names are short names, compared without case, which is how "twin" reaches terrain 2 although
    // entries 1 and 2 both read Selkie Island. The fallback result 4 is the value of entry 0,
    // Fjord.
    struct Case {
        const char* name;
        int32_t result;
        int entry;
    } cases[] = {
        {"twin", 2, 2},    {"Fjord", 4, 0}, {"Arena", 4, 0},  // dogfight-only, not listed: the first entry
        {"Nowhere", 4, 0}, {nullptr, 4, 0},
    };
    for (const Case& c : cases) {
        // Entry 1 is not the expected result of any case, so a call that left the selection alone
        // would fail.
        item.SetSelection(1);
        EXPECT_EQ(terrainPickerSelectByName(&item, values, c.name), c.result) << (c.name ? c.name : "null");
        EXPECT_EQ(item.GetSelection(), c.entry) << (c.name ? c.name : "null");
    }

    // The selected terrain's short name, cut to the buffer and always terminated.
    item.SetSelection(1);
    // Filled with x so that a missing terminator shows: four bytes hold "Sel" and the closing
    // zero.
    char name[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(terrainPickerGetSelected(&item, values, name, sizeof name), 0);
    EXPECT_STREQ(name, "Sel");
    EXPECT_EQ(terrainPickerGetSelected(&item, values, nullptr, 0), 0);
    // The list has three entries, so index 3 is the first one outside it.
    item.selection = 3;
    strCopy(name, "abc", sizeof name);
    EXPECT_EQ(terrainPickerGetSelected(&item, values, name, sizeof name), -1);
    EXPECT_STREQ(name, "abc");
    item.selection = -1;
    EXPECT_EQ(terrainPickerGetSelected(&item, values, name, sizeof name), -1);

    reset();
    EXPECT_EQ(terrainPickerSelectByName(&item, values, "Selkie"), -1) << "an empty value list";
    EXPECT_EQ(item.GetSelection(), -1);
}

// Runs the by-name selections for nations and aircraft types, then the squadron list that takes no
// nation.
TEST_F(MapPickersTest, NationsAndTypesByNameAndTheSquadronList) {
    nationPickerFill(&item, 0, 1, values);  // none (0), then the nations by display name
    // The argument is the nation's name in lower case, the entry it selects shows the display
    // name. An unknown name falls back to value 0, the none entry.
    EXPECT_EQ(nationPickerSelectByName(&item, values, "skerry republic air force"), 2);
    EXPECT_EQ(entries()[static_cast<size_t>(item.GetSelection())], "Skerry Republic");
    EXPECT_EQ(nationPickerSelectByName(&item, values, "Nobody"), 0);
    EXPECT_EQ(item.GetSelection(), 0);
    reset();
    EXPECT_EQ(nationPickerSelectByName(&item, values, "Northern Air Arm"), -1);

    aircraftTypePickerFill(&item, 1, -1, values, -1);  // Albatross (1), Ghost (4)?, Kite (0), Kite (2)
    const int32_t tern = aircraftTypePickerSelectByName(&item, values, "TERN");
    // TERN is a short name; the full name shown is Kite, shared with type 0, so the check goes
    // through the value at the selected entry.
    EXPECT_EQ(tern, 2);
    EXPECT_EQ(valueListAt(values, item.GetSelection()), 2);
    EXPECT_EQ(aircraftTypePickerSelectByName(&item, values, "Crane"), valueListAt(values, 0))
        << "a type without a cockpit is not listed: the first entry";
    EXPECT_EQ(item.GetSelection(), 0);

    // Sections stop at Squadron003 although Squadron005 exists.
    core.dir.write("Pilots/SquadronList.ini",
                   std::string(kSquadrons) + "[Squadron005]\r\nName=Late\r\nDisplayName=Late Birds\r\n");
    reset();
    // Squadrons of all nations are listed in file order, so behind the none entry, entry k is
    // squadron k.
    squadronListFill(&item);
    EXPECT_EQ(entries(), (Strings{kNone, "Night Herons", "Iron Kestrels", "Grey Owls"}));
}

}  // namespace
