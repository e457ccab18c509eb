// The theatre state snapshot and the squadron roster of a campaign save: round trips through the file
// manager, the bytes of the layout, and records whose counts the file or the theatre cannot hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "missions/core/roster/squadron_pilot.h"
#include "missions/core/roster/squadron_roster.h"
#include "missions/core/savedstate/saved_state.h"
#include "missions/core/tests/theatre_builder.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"

namespace {

// The fixture runs the real writers and readers on files of the registered file manager and looks
// at those files from outside, through core.dir. That way a test can check the stored bytes as
// well as feed a reader bytes that no writer would produce.
class SavedStateTest : public ::testing::Test {
protected:
    FmgInterface& fmg() { return *moduleGlobals().fmg; }
    // Runs w on a newly created file, expects it to return 1, and gives back the file's bytes. The
    // file is closed before it is read back. The checks are EXPECTs because gtest's ASSERT macros
    // only work in functions that return void.
    template <typename Write>
    std::string write(const char* name, Write w) {
        const int32_t file = fmg().fmgCreateFile(name);
        EXPECT_NE(file, -1);
        EXPECT_EQ(w(file), 1);
        fmg().fmgCloseFile(file);
        return core.dir.read(name);
    }
    // The reader's result is returned unchecked, as the tests use this for refusals (0) as well as
    // for successes (1).
    template <typename Read>
    int read(const std::string& bytes, Read r) {
        core.dir.write("In.sav", bytes);
        const int32_t file = fmg().fmgOpenFile("In.sav", 0);
        const int result = r(file);
        fmg().fmgCloseFile(file);
        return result;
    }
    // Builds the expected bytes by shifting, so the result does not depend on the byte order of
    // the host: 0x40 gives 40 00 00 00, and -1 gives four bytes FF.
    static std::string le32(int32_t v) {
        std::string s(4, '\0');
        for (int k = 0; k < 4; ++k)
            s[static_cast<size_t>(k)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
        return s;
    }

    // Members are constructed in this order and destroyed in reverse, so mem and log exist before
    // core comes up and outlive it.
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
};

TEST_F(SavedStateTest, TheTheatreStateRoundTripsInItsLayout) {
    TargetAreaModel model;
    // One target in the first area and two in the second make 2 area states and 3 target states.
    // The second and third numbers of a target come back below as its detection and damage.
    theatretest::buildTheatre(model, {{{5, 1, 2}}, {{6, 0, 3}, {7}}});
    // These values are set before the copy is taken, so they reach the snapshot. The -7 checks
    // that the sign survives, and 300 needs both bytes of its int16.
    model.areas.record(1)->alignment = 0x40;
    model.areas.record(1)->age = -7;
    model.pool.record(2)->repairProgress = 300;
    TargetModelSnapshot* saved = nullptr;
    ASSERT_EQ(model.tamCreateCopy(&saved), 1);
    const std::string bytes = write("State.sav", [&](int32_t f) { return tamWriteState(*saved, f); });
    // 4 + 24 + 4 + 24 = 56 bytes.
    ASSERT_EQ(bytes.size(), 4u + 2 * 12 + 4 + 3 * 8);
    EXPECT_EQ(bytes.substr(0, 4), le32(2));
    // Offset 20 skips the area count (4), the whole first area (12) and the second area's active
    // field (4).
    EXPECT_EQ(bytes.substr(4 + 12 + 4, 4), le32(0x40)) << "the second area's alignment";
    TargetModelSnapshot back;
    // The counts 2 and 3 are exactly what the model has, so this also shows that a count equal to
    // the limit is accepted.
    ASSERT_EQ(read(bytes, [&](int32_t f) { return tamReadState(back, f, &model); }), 1);
    ASSERT_EQ(back.areas.count(), 2);
    ASSERT_EQ(back.targets.count(), 3);
    EXPECT_EQ(back.areas.record(1)->age, -7);
    EXPECT_EQ(back.targets.record(0)->detection, 1);
    EXPECT_EQ(back.targets.record(0)->damage, 2);
    EXPECT_EQ(back.targets.record(2)->repairProgress, 300);
    // An empty snapshot: two zero counts.
    TargetModelSnapshot empty;
    EXPECT_EQ(write("Empty.sav", [&](int32_t f) { return tamWriteState(empty, f); }), le32(0) + le32(0));
    tamDestroySnapshot(&saved);
}

TEST_F(SavedStateTest, BadCountsAndShortRecordsChangeNothing) {
    TargetAreaModel model;
    // Two areas with one target each, so the limits are 2 areas and 2 targets.
    theatretest::buildTheatre(model, {{{5}}, {{6}}});
    const std::string area(12, '\1');
    const std::string target(8, '\2');
    struct Case {
        std::string bytes;
        const char* what;
    };
    // The two cases that exceed the theatre carry all the bytes they announce, so only the
    // comparison with the model can refuse them. The others have a negative count or end too
    // early.
    const Case cases[] = {
        {le32(-1) + le32(0), "a negative area count"},
        {le32(3) + area + area + area + le32(0), "more areas than the theatre has"},
        {le32(2) + area, "an area count beyond the bytes"},
        {le32(1) + area + le32(3) + target + target + target, "more targets than the pool holds"},
        {le32(1) + area + le32(2) + target, "a target list cut short"},
        {le32(1) + area, "no target count"},
        {"", "an empty file"},
    };
    for (const Case& c : cases) {
        // A fresh snapshot for each case, with one area of age 42 as a marker: a reader that
        // resized or filled the destination before refusing would change the count or the age.
        TargetModelSnapshot snapshot;
        snapshot.areas.blockArrayAlloc(1);
        snapshot.areas.record(0)->age = 42;
        EXPECT_EQ(read(c.bytes, [&](int32_t f) { return tamReadState(snapshot, f, &model); }), 0) << c.what;
        ASSERT_EQ(snapshot.areas.count(), 1) << c.what;
        EXPECT_EQ(snapshot.areas.record(0)->age, 42) << c.what;
    }
    // The counter-check: with both counts at the limit and all bytes present, the same model
    // accepts the record.
    TargetModelSnapshot snapshot;
    EXPECT_EQ(read(le32(2) + area + area + le32(2) + target + target,
                   [&](int32_t f) { return tamReadState(snapshot, f, &model); }),
              1);
    EXPECT_TRUE(log.contains("...a saved state holds 3 areas: refused"));
}

TEST_F(SavedStateTest, TheRosterRoundTripsAndRefusesWhatItCannotHold) {
    SquadronRoster roster;
    for (int i = 0; i < 2; ++i) {
        auto* pilot = new SquadronPilot();
        pilot->record.rank = static_cast<int16_t>(3 + i);
        pilot->record.airKills = -2;
        // 250 does not fit a signed byte and would come back negative if it were read as one.
        pilot->record.fatigue = 250;
        std::snprintf(pilot->record.lastName, sizeof pilot->record.lastName, "Hale%d", i);
        std::snprintf(pilot->record.firstName, sizeof pilot->record.firstName, "Robin");
        std::memset(pilot->record.nationName, 'N', sizeof pilot->record.nationName);  // no terminator
        roster.pilots.push_back(pilot);
    }
    const std::string bytes = write("Roster.sav", [&](int32_t f) { return rosterWriteRecords(roster, f); });
    ASSERT_EQ(bytes.size(), 4u + 2 * 224);
    // The length is given explicitly because the string constructor would otherwise stop at the
    // zero byte. The rank 3 is the first field of the record, low byte first.
    EXPECT_EQ(bytes.substr(4, 2), std::string("\3\0", 2));
    EXPECT_EQ(bytes.substr(4 + 96, 6), std::string("Hale0\0", 6));
    SquadronRoster back;
    ASSERT_EQ(read(bytes, [&](int32_t f) { return rosterReadRecords(back, f); }), 1);
    ASSERT_EQ(back.pilots.size(), 2u);
    EXPECT_EQ(back.pilots[1]->record.rank, 4);
    EXPECT_EQ(back.pilots[1]->record.airKills, -2);
    EXPECT_EQ(back.pilots[1]->record.fatigue, 250);
    EXPECT_STREQ(back.pilots[1]->record.lastName, "Hale1");
    EXPECT_EQ(std::strlen(back.pilots[0]->record.nationName), 63u) << "a text is ended within its field";
    // Counts the file or the roster cannot hold, a record cut short: the roster stays.
    for (const std::string& bad :
         {le32(-4), le32(1001) + std::string(1001 * 224, '\0'), le32(2) + bytes.substr(4, 300)}) {
        // The 1001 records are all present, so the refusal comes from the roster's limit and not
        // from a short file. The last case announces 2 records (448 bytes) but holds 300, so it
        // ends inside the second one.
        EXPECT_EQ(read(bad, [&](int32_t f) { return rosterReadRecords(back, f); }), 0);
        EXPECT_EQ(back.pilots.size(), 2u);
    }
}

}  // namespace
