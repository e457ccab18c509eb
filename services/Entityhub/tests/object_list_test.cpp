// The object list read by the real Entityhub: status flags, object-type modules loaded as plug-ins,
// object groups, and what goes wrong with each.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "services/Entityhub/tests/entityhub_fixture.h"

namespace entityhub_test {
namespace {

// Flags with a gap and a missing number; types with an empty name, an extension, a sub-folder, a
// ".." name, a module without InitObjectDLL, a missing module, a module without ExitObjectDLL and a
// section behind a gap; groups with an empty name and size 0, a static group, a static group whose
// module is missing, and a section behind a gap.
constexpr const char* kList = "[StatusFlags]\n"
                              "StatusFlag01=AIR\n"
                              "StatusFlag02=\n"
                              "StatusFlag03=GROUND\n"
                              "StatusFlag05=NAVAL\n"
                              "[Object001]\nObjectDLLName=Testtypea\n"
                              "[Object002]\nObjectDLLName=\n"
                              "[Object003]\nObjectDLLName=Sub\\Testtypeb.DLL\n"
                              "[Object004]\nObjectDLLName=..\\Outside\\Testtypec\n"
                              "[Object005]\nObjectDLLName=Testnoinit\n"
                              "[Object006]\nObjectDLLName=Missingtype\n"
                              "[Object007]\nObjectDLLName=Testnoexit\n"
                              "[Object009]\nObjectDLLName=Beyondthegap\n"
                              "[ObjectGroup001]\nGroupName=AircraftGroup\nGroupSize=4\nObjectFlags=AIR\n"
                              "[ObjectGroup002]\nGroupName=LandfixtureGroup\nGroupSize=3\nStaticGroup=TRUE\n"
                              "StaticObjectType=testtypea\nSearchable=TRUE\nObjectFlags=GROUND + air\n"
                              "[ObjectGroup003]\nGroupName=\nGroupSize=0\n"
                              "[ObjectGroup004]\nGroupName=WreckGroup\nGroupSize=2\nStaticGroup=TRUE\n"
                              "StaticObjectType=Missingtype\n"
                              "[ObjectGroup006]\nGroupName=Beyondthegap\nGroupSize=1\n";

// Lays out the module files that the list above refers to. The missing module and the section
// behind the gap get no file on purpose.
class ObjectListTest : public EntityhubTest {
protected:
    void SetUp() override {
        EntityhubTest::SetUp();
        installType("Testtypea", "Objects/Testtypea");
        installType("Testtypeb", "Objects/Sub/Testtypeb");
        // The list reaches this one through "..", one level up from Objects. It is a second copy
        // of Testtypea under another file name, and since the reported name is built into the
        // module, its events also read "Testtypea".
        installType("Testtypea", "Outside/Testtypec");
        installType("Testnoinit", "Objects/Testnoinit");
        installType("Testnoexit", "Objects/Testnoexit");
        writeList("Objects.ini", kList);
    }
};

TEST_F(ObjectListTest, TypesAreLoadedInOrderAndFoundByName) {
    // The result is 1 although several entries cannot be loaded; a bad entry costs only itself.
    ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
    // The events come from Object001, 003, 004 and 007. Object002 has no name, 005 has no init
    // function to call, 006 has no file, and the missing Object008 ends the reading before 009.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Testtypea init", "Testtypeb init", "Testtypea init",
                                                         "Testnoexit init"}));
    EXPECT_TRUE(logged("...unable to load Object DLL " + gamePath("Objects") + "\\Missingtype.DLL!"));
    EXPECT_TRUE(logged("InitObjectDLL function not found in object DLL Testnoinit!"));

    // The empty name of Object002 takes no index, so Object003 becomes 1 and Object005 becomes 3.
    // A module that fails to load does use one up: Missingtype would be 4, which is why Testnoexit
    // is found at 5.
    const struct {
        const char* name;
        int32_t index;
    } types[] = {
        {"testtypea", 0},    {"SUB\\TESTTYPEB.dll", 1}, {"..\\Outside\\Testtypec", 2},
        {"Testnoinit", 3},    // loaded, without a type object
        {"Missingtype", -1},  // its name went with the failed load
        {"Testnoexit", 5},   {"Beyondthegap", -1},      {"", -1},
    };
    for (const auto& t : types) EXPECT_EQ(obj->objFindObjectType(t.name), t.index) << t.name;

    // Unlike types, a group with an empty name keeps its number: the nameless ObjectGroup003 is 2,
    // so WreckGroup is 3. Searching for an empty name still finds nothing. WreckGroup is there
    // although the module for its static objects is missing.
    const struct {
        const char* name;
        int32_t group;
    } groups[] = {
        {"aircraftgroup", 0}, {"LANDFIXTUREGROUP", 1}, {"WreckGroup", 3}, {"", -1},
        {"Beyondthegap", -1}, {"AircraftGroup", 0},  // found again after another search
    };
    for (const auto& g : groups) EXPECT_EQ(obj->objFindObjectGroup(g.name), g.group) << g.name;
    // The two spaces surround the group's empty name.
    EXPECT_TRUE(logged("Object Group  has list size of 0!"));

    // A type command reaches a type object only for a loaded type with one.
    const struct {
        int32_t type;
        int result;
        bool listed;
    } commands[] = {{-1, 0, false}, {6, 0, false}, {3, 0, false}, {0, 1, false}, {1, 1, true}};
    // Six types were numbered, so -1 and 6 lie just outside the range, and 3 is the module without
    // an init function. Type 0 accepts the command but has no list to give; type 1 fills it in.
    for (const auto& c : commands) {
        recorder.events.clear();
        // Set to null for each row, because Testtypea answers the command without touching the
        // pointer.
        ObjectTypeList* list = nullptr;
        EXPECT_EQ(obj->objTypeCommand(c.type, &list), c.result) << c.type;
        EXPECT_EQ(list != nullptr, c.listed) << c.type;
        EXPECT_EQ(recorder.events.size(), c.result ? 1u : 0u) << c.type;
    }
}

// Bits are given in order of the named flags, not by their number: the empty StatusFlag02 is
// skipped without using a bit, so AIR is 0x1 and GROUND, from StatusFlag03, is 0x2. Unknown names
// and empty parts between plus signs add nothing.
TEST_F(ObjectListTest, StatusFlagsEndAtTheFirstMissingNumberAndNamesAreSplitOnACopy) {
    ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
    const struct {
        const char* names;
        ObjectFlags flags;
    } cases[] = {
        {"AIR", 0x1},         {"GROUND", 0x2}, {"AIR + GROUND", 0x3}, {"air", 0x1}, {"", 0},
        {"AIR+UNKNOWN", 0x1}, {"NAVAL", 0},  // StatusFlag05 lies behind the missing StatusFlag04
        {"+ +ground+", 0x2},
    };
    for (const auto& c : cases) {
        // A writable copy, so that splitting the names in place would show up as a changed text
        // and not as a crash.
        char text[64];
        std::strcpy(text, c.names);
        EXPECT_EQ(obj->objGetStatusFlags(text), c.flags) << c.names;
        EXPECT_STREQ(text, c.names) << "the caller's text is left as it was";
    }
    // Writing to a string literal is undefined behaviour, so this call also depends on the manager
    // splitting its own copy.
    EXPECT_EQ(obj->objGetStatusFlags("GROUND+AIR"), 0x3u) << "a constant text";
    EXPECT_EQ(obj->objGetStatusFlags(nullptr), 0u);
}

TEST_F(ObjectListTest, TheThirtyThirdFlagGetsNoBit) {
    std::string list = "[StatusFlags]\n";
    // Numbers below 10 get a leading zero to match the two-digit key names, StatusFlag01 to
    // StatusFlag33.
    for (int i = 1; i <= 33; ++i)
        list += "StatusFlag" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "=F" + std::to_string(i) +
                "\n";
    writeList("Flags.ini", list);
    ASSERT_EQ(obj->objLoadObjectList("Flags.ini"), 1);
    EXPECT_EQ(obj->objGetStatusFlags("F1"), 0x1u);
    // The 32nd flag takes the top bit, 1 << 31, and with that the 32-bit mask is used up.
    EXPECT_EQ(obj->objGetStatusFlags("F32"), 0x80000000u);
    EXPECT_EQ(obj->objGetStatusFlags("F33"), 0u);
    // Registering a flag by a direct call meets the same limit and gets 0, which means no bit.
    EXPECT_EQ(obj->objRegisterStatusFlag("LATE"), 0u);
    EXPECT_EQ(loggedContaining("status flag F33 gets no bit"), 1);
}

TEST_F(ObjectListTest, ASecondListUnloadsTheFirstAndKeepsItsFlags) {
    ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
    writeList("Second.ini", "[StatusFlags]\nStatusFlag01=SEA\n"
                            "[Object001]\nObjectDLLName=Testtypea\n"
                            "[ObjectGroup001]\nGroupName=ShipGroup\nGroupSize=2\nObjectFlags=SEA+AIR\n");
    // Cleared so that the events below come only from replacing the first list.
    recorder.events.clear();
    ASSERT_EQ(obj->objLoadObjectList("Second.ini"), 1);
    // The old modules leave in the order they were loaded, before the new one starts. Testnoexit
    // has no exit function and Testnoinit has no recorder, so neither shows up here.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Testtypea exit", "Testtypeb exit", "Testtypea exit",
                                                         "Testtypea init"}));
    EXPECT_TRUE(logged("ExitObjectDLL function not found in object DLL Testnoexit!"));
    // AIR and GROUND hold bits 0 and 1, so SEA gets bit 2, or 0x4, although it is StatusFlag01 in
    // its own list. Type and group numbers, in contrast, start again from 0.
    EXPECT_EQ(obj->objGetStatusFlags("SEA"), 0x4u) << "bits go on from the first list's count";
    EXPECT_EQ(obj->objGetStatusFlags("AIR+GROUND"), 0x3u);
    EXPECT_EQ(obj->objFindObjectType("Testnoexit"), -1);
    EXPECT_EQ(obj->objFindObjectGroup("AircraftGroup"), -1);
    EXPECT_EQ(obj->objFindObjectGroup("shipgroup"), 0);

    // A missing list still unloads the one before.
    recorder.events.clear();
    // A failed load does not bring the old list back: the result is 0 and neither the types nor
    // the groups of the second list can be found any more.
    EXPECT_EQ(obj->objLoadObjectList("Nothing.ini"), 0);
    EXPECT_TRUE(logged("...Object List Nothing.ini not found!"));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Testtypea exit"}));
    EXPECT_EQ(obj->objFindObjectType("Testtypea"), -1);
    EXPECT_EQ(obj->objFindObjectGroup("ShipGroup"), -1);
}

TEST_F(ObjectListTest, OnlyTheFirst128GroupsGetANumber) {
    std::string list;
    for (int i = 1; i <= 130; ++i) {
        char section[64];
        // The section number has three digits while the name is unpadded. The longest text, for
        // 130, is 48 characters and fits the buffer.
        std::snprintf(section, sizeof section, "[ObjectGroup%03d]\nGroupName=Group%d\nGroupSize=1\n", i, i);
        list += section;
    }
    writeList("Many.ini", list);
    ASSERT_EQ(obj->objLoadObjectList("Many.ini"), 1);
    EXPECT_EQ(obj->objFindObjectGroup("Group1"), 0);
    // A handle carries its group number from bit 24 up, so group 127 starts at 0x7F000000. Number
    // 128 would reach the top bit, which is set in the failure value -1.
    EXPECT_EQ(obj->objFindObjectGroup("Group128"), 127);
    EXPECT_EQ(obj->objFindObjectGroup("Group129"), -1);
    EXPECT_EQ(obj->objFindObjectGroup("Group130"), -1);
    // One message each for groups 129 and 130; the load itself still succeeds.
    EXPECT_EQ(loggedContaining("an object handle names at most 128 groups"), 2);
}

}  // namespace
}  // namespace entityhub_test
