// The pilot record: the rating and the kill ratio by the cases that mark their terms, and the screen
// showing, switching pages and saving the current pilot's record through the real mission manager
// and text manager, with the menu manager as a double.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "menus/Logbookpage/logbookpage_screen.h"
#include "menus/Logbookpage/pilot_rating.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/txt.h"
#include "support/pilot_profile.h"
#include "testing/core_bringup.h"
#include "testing/list_field.h"
#include "testing/recording_mnu.h"

namespace {

// Every count defaults to 0, so a case names only what it sets. Designated initializers must
// follow the order of declaration, which is why flights come first and hit last in the tables
// below.
struct Counts {
    int flights = 0, successful = 0, started = 0, completed = 0, hours = 0;
    int air = 0, ground = 0, targets = 0, friendly = 0, hit = 0;
};

// The block starts zeroed, so minutes, seconds and the last aircraft stay empty unless a test sets
// them. The casts narrow to the 16 bits of the fields; the negative counts of the damaged file
// pass through unchanged.
PilotStatistics blockOf(const Counts& c) {
    PilotStatistics s{};
    s.flights = static_cast<int16_t>(c.flights);
    s.successfulFlights = static_cast<int16_t>(c.successful);
    s.campaignsStarted = static_cast<int16_t>(c.started);
    s.campaignsCompleted = static_cast<int16_t>(c.completed);
    s.flightHours = static_cast<int16_t>(c.hours);
    s.airKills = static_cast<int16_t>(c.air);
    s.groundKills = static_cast<int16_t>(c.ground);
    s.flightsWithLosses = static_cast<int16_t>(c.hit);
    s.groundTargets = static_cast<int16_t>(c.targets);
    s.friendlyKills = static_cast<int16_t>(c.friendly);
    return s;
}

// Each case isolates one term by making the others 0. With hit 10 the factor 10 - hit is 0, and
// cases without flights also get a scale of 0. Five successful flights out of 5 give 30 * 5 / 5 =
// 30, halved to 15 by the early scale of 5 * 0.1. Four flights without a hit give 10 * 0.4 = 4.
TEST(PilotRating, EachTermByItsMarkingCases) {
    struct Case {
        const char* what;
        Counts counts;
        double recorded, multiplayer;
    };
    // hit 10 leaves out the term of flights without being hit.
    const std::vector<Case> cases = {
        {"a new pilot", {}, 0.0, 0.0},
        {"3 air kills", {.air = 3, .hit = 10}, 4.5 * std::log(3.0) + 6.0, 4.5 * std::log(3.0) + 6.0},
        {"air kills above 5 count 10",
         {.air = 8, .hit = 10},
         4.5 * std::log(8.0) + 10.0,
         4.5 * std::log(8.0) + 10.0},
        {"kills clamp at 30, at 50 in multiplayer",
         {.air = 40, .targets = 40, .hit = 10},
         30.0,
         4.5 * std::log(40.0) + 10.0 + 20.0},
        {"friendly kills below 0 give 0", {.air = 1, .friendly = 9, .hit = 10}, 0.0, 0.0},
        {"20 flights, 15 successful", {.flights = 20, .successful = 15, .hit = 10}, 22.5, 22.5},
        {"5 flights, all successful", {.flights = 5, .successful = 5, .hit = 10}, 15.0, 15.0},
        {"never hit in 20 flights", {.flights = 20}, 10.0, 10.0},
        {"never hit in 4 flights", {.flights = 4}, 4.0, 4.0},
        {"hit 12 times", {.flights = 3, .hit = 12}, 0.0, 0.0},
        {"1 hour gives nothing", {.hours = 1, .hit = 10}, 0.0, 0.0},
        {"20 hours", {.hours = 20, .hit = 10}, 2.0 * std::log(20.0), 2.0 * std::log(20.0)},
        {"1000 hours clamp at 10", {.hours = 1000, .hit = 10}, 10.0, 10.0},
        {"a campaign started, none completed", {.started = 1, .hit = 10}, 0.0, 0.0},
        {"2 of 3 campaigns, not in multiplayer",
         {.started = 3, .completed = 2, .hit = 10},
         7.0 * std::log(2.0) + 10.0,
         0.0},
        {"negative counts of a damaged file",
         {.flights = -5, .successful = -9, .hours = -3, .air = -2, .hit = -4},
         0.0,
         0.0},
    };
    // Each block is rated twice, since only the kill limit and the campaign term depend on the
    // page. 40 air kills with 40 targets come to about 46.6, which is cut to 30 for recorded
    // flights but stays below the multiplayer limit of 50.
    for (const Case& c : cases) {
        const PilotStatistics block = blockOf(c.counts);
        EXPECT_NEAR(pilotRating(block, 0), c.recorded, 1e-9) << c.what;
        EXPECT_NEAR(pilotRating(block, 1), c.multiplayer, 1e-9) << c.what;
    }
    // A literal result beside the formulas of the table: 4.5 * ln 3 is about 4.94, and 3 air kills
    // at 2 points each add 6.
    EXPECT_NEAR(pilotRating(blockOf({.air = 3, .hit = 10}), 0), 10.94, 0.005);
}

TEST(PilotRating, KillRatioSides) {
    struct Case {
        int kills, hit;
        const char* a;  // null: not applicable
        const char* b;
    };
    // 25 to 2 is 12.5 and rounds away from zero to 13; 21 to 2 is 10.5 and gives 11. 20 to 2 is
    // exactly 10, still on the one-decimal side, so it reads "10.0". With 1 on either side, or 0
    // on one of them, the counts are shown undivided.
    const std::vector<Case> cases = {
        {0, 0, nullptr, nullptr}, {-3, 0, nullptr, nullptr}, {7, 2, "3.5", "1"}, {25, 2, "13", "1"},
        {1, 4, "1", "4"},         {5, 0, "5", "0"},          {0, 3, "0", "3"},   {4, 1, "4", "1"},
        {2, 7, "1", "3.5"},       {3, 40, "1", "13"},        {21, 2, "11", "1"}, {20, 2, "10.0", "1"},
    };
    for (const Case& c : cases) {
        // Filled with a text no case expects, so a side the function forgot to write would show
        // up.
        char a[32] = "x", b[32] = "x";
        const int shown = pilotKillRatio(c.kills, c.hit, a, b, sizeof a);
        const std::string what = std::to_string(c.kills) + " kills, " + std::to_string(c.hit) + " hit";
        ASSERT_EQ(shown, c.a != nullptr ? 1 : 0) << what;
        // When the ratio is not applicable the buffers have no promised content, so they are not
        // compared.
        if (c.a == nullptr) continue;
        EXPECT_STREQ(a, c.a) << what;
        EXPECT_STREQ(b, c.b) << what;
    }
}

// The parts of the screen's items: texts noted by item, edits keeping a text, the photo noting what
// it was set to, the frame counting how often it was raised.
class NotedText final : public MenuText {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsVisible() override { return 1; }
    void SetVisible(int) override {}
    // A null text is kept as an empty one, since std::string cannot be built from null.
    void SetText(const char* t) override { text = t != nullptr ? t : ""; }
    std::string text;
};

class Field final : public MenuEdit {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    void Clear() override { text.clear(); }
    void SetText(const char* t) override { text = t != nullptr ? t : ""; }
    // Cuts like a bounded edit field: at most size - 1 characters and always a terminator. A text
    // of 80 characters read with size 64 gives 63. A size of 0 or less leaves the buffer
    // untouched.
    void GetText(char* buffer, int size) override {
        if (size <= 0) return;
        const std::string cut = text.substr(0, static_cast<size_t>(size - 1));
        std::memcpy(buffer, cut.c_str(), cut.size() + 1);
    }
    std::string text;
};

class Photo final : public MenuImage {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsVisible() override { return 1; }
    void SetVisible(int) override {}
    void SetPosition(int, int) override {}
    void GetPosition(int*, int*) override {}
    void SetSourceRect(int, int, int, int) override {}
    // Always succeeds, so in these tests the fallback to the no-photo picture is decided by the
    // empty path or the file check in ShowPhoto, never by a refused image.
    int SetImage(const char* file) override {
        image = file != nullptr ? file : "";
        return 1;
    }
    int SetOverlayImage(const char*) override { return 0; }
    DspBitmapSurface* GetSurface() override { return nullptr; }
    std::string image;
};

class Frame final : public MenuItem {
public:
    int GetInterface(int, void**) override { return 0; }
    void Destroy() override {}
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    void SuspendEnabled() override {}
    void RestoreEnabled() override {}
    int WantsInput() override { return 0; }
    void Update(int) override {}
    void SetUserValue(int) override {}
    int GetUserValue() override { return 28; }
    void RefreshSurfaces() override {}
    // The only call that leaves a trace; the rest of the class just satisfies the interface.
    void RaiseSurfaces() override { ++raised; }
    int raised = 0;
};

std::string bytesOf(const PilotProfile& p) {
    // The string gets its full size first, because the encoder writes through a bare pointer and
    // cannot grow it.
    std::string bytes(kPilotProfileSize, '\0');
    pilotProfileEncode(p, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

// SetUp builds a pilot folder with a roster of one current pilot but no record file. Each test
// writes Pilot001.plt as it needs and then opens the screen, so what is shown and saved passes
// through real files.
class LogbookpageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both modules must be loaded before MMG and TXT are acquired below.
        for (const char* module : {"Sortiebook", "LexiconA"}) {
            core.install(std::string(GAME_MODULE_DIR) + "/" + module + ".so");
            ASSERT_EQ(core.load(module), 1) << module;
        }
        for (const char* table : {"MenuText.str", "Logbookpage.str"})
            core.install(std::string(GAME_MODULE_DIR) + "/" + table);
        ASSERT_TRUE(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr));
        mmg = core.acquire<MmgInterface>("MMG");
        ASSERT_NE(mmg, nullptr);
        txt = core.acquire<TxtInterface>("TXT");
        ASSERT_NE(txt, nullptr);
        // The screen reads this table without loading it, so the fixture loads it and uses it for
        // the expected texts as well.
        txt->txtLoadTextFile("MenuText.str");
        mmg->mmgSetPilotDirectory("Pilots");
        mmg->mmgSetPilotListFile("Pilots\\Pilots.ini");
        std::filesystem::create_directories(core.dir.file("Pilots"));
        menuIni = std::make_unique<IniFile>("Menus.ini", 0, 1, kIniReadReserve);
        // The value is a key of Logbookpage.str, not the text itself; the list shows what it
        // stands for, "(no photo)".
        menuIni->iniSetString("PilotRecordData", "NoPhotoText", "TXT_PREC_NO_PHOTO");
        menuIni->iniSetString("PilotRecordData", "NoPhotoImage", "NoPhoto.bmp");
        mnu.menuIni = menuIni.get();
        // Items 14 to 27 are the rank, rating, score and the eleven statistics. The addresses stay
        // valid because a std::map does not move its elements when more are added.
        for (int id = 14; id <= 27; ++id) mnu.setItemPart(id, kItemText, &texts[id]);
        mnu.setItemPart(2, kItemList, static_cast<MenuList*>(roster.get()));
        mnu.setItemPart(9, kItemList, static_cast<MenuList*>(photos.get()));
        mnu.setItemPart(10, kItemImage, &photo);
        for (int id : {11, 12, 13}) mnu.setItemPart(id, kItemEdit, &fields[id]);
        mnu.setItemPart(28, kItemMenuItem, &frame);
        core.dir.write("Pilots/Pilots.ini", "[Pilot001]\r\nDisplayName=Ann Hale\r\nFilename=Pilot001.plt\r\n"
                                            "PilotID=1\r\n[CurrentPilot]\r\nPilotID=1\r\n");
        // msn and obj stay null: the rank is then empty and an aircraft name always falls back to
        // not applicable.
        screen.txt = txt;
        screen.mmg = mmg;
    }
    void TearDown() override {
        // The screen is closed while the interfaces it holds are still there; they are released
        // only afterwards.
        if (screen.mnu != nullptr) screen.ExitMenuCode();
        core.release("TXT", txt);
        core.release("MMG", mmg);
        core.im().imUnregisterInterface("MNU");
    }
    void writePilot(const PilotProfile& p) { core.dir.write("Pilots/Pilot001.plt", bytesOf(p)); }
    PilotProfile readPilot() {
        const std::string bytes = core.dir.read("Pilots/Pilot001.plt");
        PilotProfile p{};
        // A file of the wrong length gives a zeroed profile, so comparisons with saved names fail
        // instead of decoding past its end.
        if (bytes.size() == kPilotProfileSize)
            pilotProfileDecode(reinterpret_cast<const uint8_t*>(bytes.data()), p);
        return p;
    }
    std::string text(int id) { return texts[id].text; }
    // Expected texts come from the same table the screen reads, so the tests do not depend on its
    // wording.
    std::string menuText(const char* key) {
        char out[260] = {};
        txt->txtCopyText("MenuText.str", key, out, sizeof out);
        return out;
    }
    std::vector<std::string> photoEntries() { return {photos->strings.begin(), photos->strings.end()}; }

    // Declared before core, so it is destroyed after it: core never outlives the double registered
    // with it.
    testkit::RecordingMnu mnu;
    testkit::CoreBringup core;
    MmgInterface* mmg = nullptr;
    TxtInterface* txt = nullptr;
    std::unique_ptr<IniFile> menuIni;
    std::map<int, NotedText> texts;
    std::map<int, Field> fields;
    testkit::ListField roster, photos;
    Photo photo;
    Frame frame;
    LogbookpageScreen screen;
};

TEST_F(LogbookpageTest, ANewPilotIsShownAtZero) {
    PilotProfile p{};
    std::strcpy(p.lastName, "Hale");
    std::strcpy(p.firstName, "Ann");
    std::strcpy(p.callsign, "Wren");
    writePilot(p);
    screen.InitMenuCode();
    const std::string zero = menuText("TXT_MENU_NEWPILOT_ZERO_RATING");
    const std::string na = menuText("TXT_MENU_NA");
    // Empty texts would make the comparisons below pass without proving anything.
    ASSERT_FALSE(zero.empty());
    ASSERT_FALSE(na.empty());
    // With no flights the early scale is 0, so even the term for never being hit gives nothing.
    EXPECT_EQ(text(15), "0%");
    EXPECT_EQ(text(16), "0");
    EXPECT_EQ(text(23), na) << "no kills, never hit";
    EXPECT_EQ(text(24), "0:00:00");
    EXPECT_EQ(text(25), na) << "no aircraft flown";
    EXPECT_EQ(text(26), "0 / 0 (" + zero + ")");
    EXPECT_EQ(text(27), "0 / 0 (" + zero + ")");
    EXPECT_EQ(fields[11].text, "Hale");
    EXPECT_EQ(fields[12].text, "Ann");
    EXPECT_EQ(fields[13].text, "Wren");
    EXPECT_EQ(mnu.selectedItem, 3);
    EXPECT_GE(frame.raised, 1);
}

TEST_F(LogbookpageTest, ThePagesShowTheirBlocks) {
    PilotProfile p{};
    p.totalScore = 1234;
    // Kills add up to 5 + 1 + 1 = 7, and 7 to 2 flights with losses is shown as 3.5 : 1. The
    // rating is about 18.6 for kills, 2.2 for hours, 22.5 for flights, 10 for the campaign and 8
    // for hits, so the item reads 61%.
    p.statistics = blockOf({.flights = 20,
                            .successful = 15,
                            .started = 4,
                            .completed = 1,
                            .air = 5,
                            .ground = 1,
                            .targets = 1,
                            .hit = 2});
    p.statistics.flightHours = 3;
    p.statistics.flightMinutes = 7;
    p.statistics.flightSeconds = 9;
    // The figures differ from the first block's, so a page showing the wrong block is noticed: 1
    // kill to 4 flights with losses gives 1 : 4.
    p.multiplayer = blockOf({.flights = 5, .successful = 5, .air = 1, .hit = 4});
    writePilot(p);
    screen.InitMenuCode();
    EXPECT_EQ(text(16), "1234");
    EXPECT_EQ(text(17), "7");
    EXPECT_EQ(text(18), "5");
    EXPECT_EQ(text(19), "1");
    EXPECT_EQ(text(20), "1");
    EXPECT_EQ(text(22), "2");
    EXPECT_EQ(text(23), "3.5 : 1");
    EXPECT_EQ(text(24), "3:07:09");
    EXPECT_EQ(text(26), "20 / 15 (75%)");
    EXPECT_EQ(text(27), "4 / 1 (25%)");
    char rating[16];
    // The expected text uses pilotRating itself, so this checks the choice of block and the
    // formatting; the terms have their own test.
    std::snprintf(rating, sizeof rating, "%.0f%%", pilotRating(p.statistics, 0));
    EXPECT_EQ(text(15), rating);

    // Focus on the multiplayer tab, then nothing focused: its button stays selected.
    mnu.focusItem = 4;
    screen.Update();
    EXPECT_EQ(text(23), "1 : 4");
    EXPECT_EQ(text(26), "5 / 5 (100%)");
    EXPECT_EQ(text(27), menuText("TXT_MENU_NA"));
    mnu.focusItem = -1;
    // Cleared first, so that the 4 below can only come from this Update.
    mnu.selectedItem = 0;
    screen.Update();
    EXPECT_EQ(mnu.selectedItem, 4);
    mnu.focusItem = 3;
    screen.Update();
    EXPECT_EQ(text(23), "3.5 : 1");
}

TEST_F(LogbookpageTest, NamesCallsignAndPhotoAreSavedToThePilotsFile) {
    PilotProfile p{};
    std::strcpy(p.lastName, "Hale");
    std::strcpy(p.photo, "Gull.bmp");
    p.totalScore = 77;
    writePilot(p);
    // The text file must stay out of the list, which takes only *.bmp.
    for (const char* f : {"Gull.bmp", "Tern.bmp", "notes.txt"})
        core.dir.write(std::string("Pilots/") + f, "BM");
    // 70 letters and the extension make 74 characters, more than the 63 a record can keep.
    core.dir.write("Pilots/" + std::string(70, 'L') + ".bmp", "BM");
    screen.InitMenuCode();
    EXPECT_EQ(photoEntries(), (std::vector<std::string>{"(no photo)", "Gull.bmp", "Tern.bmp"}))
        << "a name the record cannot hold is not listed";
    // Index 0 is the no-photo entry, so the recorded Gull.bmp is at 1.
    EXPECT_EQ(photos->GetSelection(), 1);
    EXPECT_NE(photo.image.find("Gull.bmp"), std::string::npos) << photo.image;

    fields[11].text = "Moss";
    // Longer than the record allows, to show that the name is cut to 63 characters and still ended
    // properly.
    fields[12].text = std::string(80, 'F');
    screen.Notify(11);
    EXPECT_EQ(std::string(readPilot().lastName), "Moss");
    EXPECT_EQ(std::string(readPilot().firstName), std::string(63, 'F'));
    // Opened afresh from disk, so it shows that saving a name also renews the roster's display
    // name, first name before last.
    IniFile list("Pilots\\Pilots.ini", 0, 0, kIniReadReserve);
    char shown[128] = {};
    list.iniGetString("Pilot001", "DisplayName", "", shown, sizeof shown);
    EXPECT_EQ(std::string(shown), std::string(63, 'F') + " Moss");

    photos->SetSelection(2);
    // This only shows the new photo. The choice reaches the file with the callsign, when the
    // screen closes.
    screen.Notify(9);
    EXPECT_NE(photo.image.find("Tern.bmp"), std::string::npos) << photo.image;
    fields[13].text = "Kite";
    // The menus close the screen once its menu is no longer the current one: no item answers.
    mnu.parts.clear();
    // Saving works here only through the pointers kept at the opening, since a lookup by id now
    // finds nothing.
    screen.ExitMenuCode();
    const PilotProfile saved = readPilot();
    EXPECT_EQ(std::string(saved.callsign), "Kite");
    EXPECT_EQ(std::string(saved.photo), "Tern.bmp");
    // Fields the screen does not edit must survive being read and written back.
    EXPECT_EQ(saved.totalScore, 77);
}

TEST_F(LogbookpageTest, AMissingPhotoShowsTheNoPhotoPicture) {
    struct Case {
        const char* what;
        const char* photo;
        int selected;
    };
    const std::vector<Case> cases = {
        // The list holds its selection on its strings: a photo not listed selects the no-photo entry.
        {"no photo chosen", "", 0},
        {"the chosen photo's file is gone", "Gone.bmp", 0},
        {"the no-photo entry", "(no photo)", 0},
    };
    // No record file exists yet at this point; each case writes its own and calls Show again.
    screen.InitMenuCode();
    for (const Case& c : cases) {
        PilotProfile p{};
        std::strcpy(p.photo, c.photo);
        writePilot(p);
        // Cleared so that the picture of the previous case cannot satisfy the check.
        photo.image.clear();
        screen.Show();
        EXPECT_EQ(photo.image, "NoPhoto.bmp") << c.what;
        EXPECT_EQ(photos->GetSelection(), c.selected) << c.what;
    }
}

TEST_F(LogbookpageTest, ADamagedRecordIsShownEmptyAndNeverWritten) {
    const std::string damaged = "not a pilot file";
    core.dir.write("Pilots/Pilot001.plt", damaged);
    screen.InitMenuCode();
    EXPECT_EQ(text(15), "0%");
    fields[11].text = "Moss";
    // Tries the first way to the file, the name branch of Notify; closing the screen below tries
    // the other, Save. Both have to refuse because recordLoaded is 0.
    screen.Notify(11);
    fields[13].text = "Kite";
    screen.ExitMenuCode();
    // Compares the raw bytes, so even a rewrite as an empty but valid record would fail.
    EXPECT_EQ(core.dir.read("Pilots/Pilot001.plt"), damaged);
}

}  // namespace
