// The options screen's gameplay, graphics and sound pages on the host core with the text manager
// (LexiconA and the screen's sample texts) loaded for real; the option file a fresh INI; the pages'
// embedded menus hold LIST items of the menu system's own code, noting sliders and labels; the
// adapter list and the sound service are doubles.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menus/Setuppage/setup_pages.h"
#include "menus/Shellui/list_item.h"
#include "support/ini_file.h"
#include "support/interfaces/d3d.h"
#include "support/interfaces/txt.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/list_field.h"
#include "testing/noted_menu_parts.h"
#include "testing/recording_mnu.h"
#include "testing/recording_snd.h"

namespace {

// Runs the gameplay, graphics and sound pages through the cycle of Attach, Show, Notify, Hide and
// Detach and checks the lists on the way and the option file at the end. This class supplies
// display adapters with fixed modes, and PageItems supplies the menu items a page looks up by
// number. The fixture builds the services record and connects the items to a page. Adapters must
// be added before a page is attached, since a growing vector moves its elements and earlier
// pointers to them become invalid.
class AdapterList final : public D3dInterface {
public:
    int d3dGetAdapterCount() override { return static_cast<int>(adapters.size()); }
    const AdapterInfo* d3dGetAdapterInfo(int a) override {
        return valid(a) ? &adapters[static_cast<size_t>(a)] : nullptr;
    }
    int d3dGetModeCount(int a) override { return valid(a) ? adapters[static_cast<size_t>(a)].modeCount : 0; }
    // An adapter or mode out of range leaves the caller's structure untouched.
    void d3dGetMode(int a, int m, DisplayMode* out) override {
        if (valid(a) && m >= 0 && m < adapters[static_cast<size_t>(a)].modeCount)
            *out = adapters[static_cast<size_t>(a)].modes[m];
    }
    // Fills the entry in place at the end of the vector, so adapter numbers follow the order of
    // the calls, starting with 0.
    void add(const char* name, std::initializer_list<DisplayMode> modes) {
        adapters.emplace_back();
        AdapterInfo& info = adapters.back();
        strCopy(info.description, name, sizeof info.description);
        info.modeCount = 0;
        for (const DisplayMode& m : modes) info.modes[info.modeCount++] = m;
    }
    std::vector<AdapterInfo> adapters;

private:
    // Negative numbers and numbers past the end are refused, so a stored adapter that is gone
    // reads as null with 0 modes.
    bool valid(int a) const { return a >= 0 && a < static_cast<int>(adapters.size()); }
};

// One page's embedded menu: LIST items 1..20 and labels 21..40, sliders 1..3.
struct PageItems {
    // Each list is registered under two kinds, so a page finds the same object whether it asks for
    // a list or a plain item. The labels are created on first use, and std::map keeps them in
    // place afterwards.
    PageItems() {
        for (int id = 1; id <= 20; ++id) {
            lists[id] = std::make_unique<testkit::ListField>();
            menu.set(id, kItemList, static_cast<MenuList*>(lists[id]->get()));
            menu.set(id, kItemMenuItem, static_cast<MenuItem*>(lists[id]->get()));
        }
        for (int id = 21; id <= 40; ++id) menu.set(id, kItemText, static_cast<MenuText*>(&labels[id]));
    }
    // Separate from the constructor because only the sound page's tests need sliders.
    void withSliders() {
        for (int id = 1; id <= 3; ++id) menu.set(id, kItemSlider, static_cast<MenuSlider*>(&sliders[id]));
    }
    ListItem& list(int id) { return *lists[id]->get(); }
    // Gives "(none)" when nothing is selected or the list is empty, instead of reading outside the
    // strings.
    std::string chosen(int id) {
        ListItem& l = list(id);
        return l.selection >= 0 && l.selection < static_cast<int>(l.strings.size())
                   ? l.strings[static_cast<size_t>(l.selection)]
                   : "(none)";
    }
    testkit::NotedSubMenu menu;
    std::map<int, std::unique_ptr<testkit::ListField>> lists;
    std::map<int, testkit::NotedText> labels;
    std::map<int, testkit::NotedSlider> sliders;
};

// Holds the services record, the option file and the doubles that the pages of one test share.
// Options last for the whole test, so a later case sees what an earlier one saved unless it sets
// the key again.
class SetupPagesTest : public ::testing::Test {
protected:
    // The pages run without their screen here, so this looks up the same shared text indices as
    // the screen's InitMenuCode. The record must be filled before a page is attached.
    void SetUp() override {
        core.install(std::string(GAME_MODULE_DIR) + "/LexiconA.so");
        ASSERT_EQ(core.load("LexiconA"), 1);
        for (const char* file : {kSetupTextFile, kDifficultyTextFile, kDetailTextFile})
            core.install(std::string(GAME_MODULE_DIR) + "/" + file);
        s.txt = core.acquire<TxtInterface>("TXT");
        ASSERT_NE(s.txt->txtLoadTextFile(kSetupTextFile), 0);
        s.onText = s.txt->txtGetTextIndex(kSetupTextFile, "TXT_MENU_ON");
        s.offText = s.txt->txtGetTextIndex(kSetupTextFile, "TXT_MENU_OFF");
        s.on2Text = s.txt->txtGetTextIndex(kSetupTextFile, "TXT_MENU_ON2");
        s.off2Text = s.txt->txtGetTextIndex(kSetupTextFile, "TXT_MENU_OFF2");
        s.customizeText = s.txt->txtGetTextIndex(kSetupTextFile, "TXT_MENU_OPTION_CUSTOMIZE");
        options = std::make_unique<IniFile>("Options.ini", 0, 1, kIniReadReserve);
        s.options = options.get();
        s.d3d = &d3d;
        s.snd = &snd;
    }
    // The text file is unloaded while the interface is still held, and the interface is released
    // before the core goes away.
    void TearDown() override {
        s.txt->txtUnloadTextFile(kSetupTextFile);
        core.release("TXT", s.txt);
    }
    // The item number given to the menu double and to Attach must be the same, because the page
    // finds its embedded menu through it.
    void attach(ScreenPage& page, PageItems& items) {
        mnu.setItemPart(9, kItemSubMenu, static_cast<MenuSubMenu*>(&items.menu));
        page.Attach(&mnu, 9);
    }
    // The default of -99 is a value no test expects, so a key that was never saved fails the
    // check.
    int stored(const char* section, const char* key) { return options->iniGetInt(section, key, -99); }

    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    testkit::RecordingSnd snd;
    AdapterList d3d;
    std::unique_ptr<IniFile> options;
    SetupServices s;
};

// In the order of the custom lists, items 5 to 14: Blackout, at index 7, is item 12.
constexpr const char* kGameplayCustoms[] = {
    "FlightModel", "WeaponEffectiveness", "Avionics", "Targeting", "HUDDisplay",
    "Landing",     "Collision",           "Blackout", "AmmoUsage", "FuelUsage"};

// Starts from preset 2 with a Blackout of 0 that disagrees with it, goes to Custom and then to
// preset 1. In the end every key must be 1, so neither the stored 0 nor the customised one
// survives.
TEST_F(SetupPagesTest, GameplayPresetFillsTheCustomListsAndAPresetIsSavedIntoEveryKey) {
    options->iniSetInt("GameplayOptions", "Simulation", 2);
    options->iniSetInt("GameplayOptions", "Blackout", 0);
    GameplayPage page(s);
    PageItems items;
    attach(page, items);
    EXPECT_EQ(items.list(4).strings, (std::vector<std::string>{"Easy", "Normal", "Hard", "Custom"}));
    EXPECT_EQ(items.list(1).strings.size(), 3u);
    page.Show();
    EXPECT_EQ(items.chosen(4), "Hard");
    // While a preset is chosen, the custom lists are inactive and their labels hidden.
    EXPECT_EQ(items.list(5).IsActive(), 0);
    EXPECT_EQ(items.labels[21].visible, 0);

    // Position 3 is Custom. Choosing it fills the custom lists with the preset shown before, Hard,
    // as a starting point.
    items.list(4).SetSelection(3);
    page.Notify(kNotifyPreset);
    for (int id = 5; id <= 14; ++id) {
        EXPECT_EQ(items.chosen(id), "Hard") << id;
        EXPECT_EQ(items.list(id).IsActive(), 1) << id;
        // Each label's number is its list's plus 16, so list 5 goes with label 21 and list 14 with
        // label 30.
        EXPECT_EQ(items.labels[id + 16].visible, 1) << id;
    }
    items.list(12).SetSelection(0);  // Blackout, customised
    // Back on a preset, the customised Blackout no longer counts and the lists turn inactive
    // again.
    items.list(4).SetSelection(1);
    page.Notify(kNotifyPreset);
    EXPECT_EQ(items.list(5).IsActive(), 0);
    page.Hide();
    page.Detach();
    EXPECT_EQ(stored("GameplayOptions", "Simulation"), 1);
    for (const char* key : kGameplayCustoms) EXPECT_EQ(stored("GameplayOptions", key), 1) << key;
}

// A detail level is saved into two groups of keys: the four graded ones take the level itself,
// while the three on/off flags are 1 only at level 2. Level 1 therefore stores 1 in ObjectDetail
// but 0 in Shadow.
TEST_F(SetupPagesTest, GraphicsPresetsWriteTheFlagsOnlyForTheTopLevel) {
    d3d.add("Software rasterizer", {{32, 800, 600}});
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        options->iniSetInt("GraphicsOptions", "DetailLevel", level);
        GraphicsPage page(s);
        PageItems items;
        attach(page, items);
        page.Show();
        page.Hide();
        page.Detach();
        const int flag = level == 2 ? 1 : 0;
        for (const char* key : {"CockpitMirrors", "CockpitReflection", "Shadow"})
            EXPECT_EQ(stored("GraphicsOptions", key), flag) << key;
        for (const char* key : {"ObjectDetail", "TerrainTexture", "HorizonDistance", "LandfixtureDensity"})
            EXPECT_EQ(stored("GraphicsOptions", key), level) << key;
    }
}

// Shows how a stored mode is matched to the adapter's list: first by width, height and depth, then
// by size alone, then by taking the first mode. What was matched is also what gets saved.
TEST_F(SetupPagesTest, GraphicsModesFollowTheAdapterAndAnAdapterWithoutModesKeepsTheStoredMode) {
    d3d.add("First", {{32, 640, 480}, {32, 800, 600}, {16, 800, 600}, {16, 1024, 768}});
    d3d.add("Second without modes", {});
    struct Case {
        int device, width, height, depth;
        const char* shown;  // the selected mode
        int savedWidth, savedDepth;
    };
    // A depth of 24 has no exact match at 800 x 600, so the first mode of that size, with depth
    // 32, is shown and saved. Adapter 1 has nothing to choose from, so its stored 1280 must
    // survive the visit.
    const Case kCases[] = {
        {0, 800, 600, 16, "800 x 600 x 16", 800, 16},  // width, height and depth
        {0, 800, 600, 24, "800 x 600 x 32", 800, 32},  // the first of that size
        {0, 320, 200, 8, "640 x 480 x 32", 640, 32},   // none: the first mode
        {1, 1280, 1024, 32, "(none)", 1280, 32},       // no modes: the stored one stays
        {7, 640, 480, 32, "640 x 480 x 32", 640, 32},  // an adapter that is gone: entry 0
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shown);
        options->iniSetInt("GraphicsOptions", "DisplayDeviceID", c.device);
        options->iniSetInt("GraphicsOptions", "DisplayWidth", c.width);
        options->iniSetInt("GraphicsOptions", "DisplayHeight", c.height);
        options->iniSetInt("GraphicsOptions", "DisplayDepth", c.depth);
        GraphicsPage page(s);
        PageItems items;
        attach(page, items);
        EXPECT_EQ(items.list(1).strings, (std::vector<std::string>{"First", "Second without modes"}));
        page.Show();
        EXPECT_EQ(items.chosen(2), c.shown);
        page.Hide();
        page.Detach();
        EXPECT_EQ(stored("GraphicsOptions", "DisplayWidth"), c.savedWidth);
        EXPECT_EQ(stored("GraphicsOptions", "DisplayDepth"), c.savedDepth);
        // Adapter 7 does not exist, so entry 0 is used and saved in its place; only adapter 1 is
        // stored as 1.
        EXPECT_EQ(stored("GraphicsOptions", "DisplayDeviceID"), c.device == 1 ? 1 : 0);
        EXPECT_EQ(items.lists[16]->get()->IsActive(), 0);
        EXPECT_EQ(items.labels[34].visible, 0);
    }
}

// Channel counts of 12 and -5 are not in the list, so both show and save 8. The subtitle flag must
// come back unchanged although its list has On first, so flag 1 is position 0.
TEST_F(SetupPagesTest, SoundChannelsAndSubtitlesReadAndWriteBack) {
    struct Case {
        int channels;
        const char* shown;
        int saved;
        int subtitles;
        const char* subtitleShown;
    };
    const Case kCases[] = {{12, "8 channels", 8, 1, "On"},
                           {24, "24 channels", 24, 0, "Off"},
                           {32, "32 channels", 32, 1, "On"},
                           {-5, "8 channels", 8, 0, "Off"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.channels);
        options->iniSetInt("SoundOptions", "NumChannels", c.channels);
        options->iniSetInt("SoundOptions", "SpeechSubtitles", c.subtitles);
        SoundPage page(s);
        PageItems items;
        items.withSliders();
        attach(page, items);
        page.Show();
        EXPECT_EQ(items.chosen(4), c.shown);
        EXPECT_EQ(items.chosen(6), c.subtitleShown);
        page.Hide();
        page.Detach();
        EXPECT_EQ(stored("SoundOptions", "NumChannels"), c.saved);
        EXPECT_EQ(stored("SoundOptions", "SpeechSubtitles"), c.subtitles);
    }
}

// The sliders must work and be saved even when there is no sound service to apply them to.
TEST_F(SetupPagesTest, SoundAndMusicSlidersApplyAtOnceWithAndWithoutTheSoundService) {
    for (bool withSound : {true, false}) {
        SCOPED_TRACE(withSound);
        s.snd = withSound ? &snd : nullptr;
        // The recorder is shared by both rounds, so the calls of the first must not count in the
        // second.
        snd.calls.clear();
        SoundPage page(s);
        PageItems items;
        items.withSliders();
        attach(page, items);
        page.Show();
        // Setting the value and then calling Notify with the item's number imitates the player
        // moving the slider.
        items.sliders[1].value = 35;
        page.Notify(1);
        items.sliders[3].value = 20;
        page.Notify(3);
        items.sliders[2].value = 60;
        page.Notify(2);  // speech: stored only
        // Exactly one call each also shows that neither Show nor the speech slider sends a volume
        // to the service.
        EXPECT_EQ(snd.callsOf("sndSetMasterVolumeLevel").size(), withSound ? 1u : 0u);
        EXPECT_EQ(snd.callsOf("sndSetStreamVolumeLevel").size(), withSound ? 1u : 0u);
        // Hide collects the speech value, which Notify left alone, so that Detach can save 60.
        page.Hide();
        page.Detach();
        EXPECT_EQ(stored("SoundOptions", "SoundVolume"), 35);
        EXPECT_EQ(stored("SoundOptions", "MusicVolume"), 20);
        EXPECT_EQ(stored("SoundOptions", "SpeechVolume"), 60);
    }
}

}  // namespace
