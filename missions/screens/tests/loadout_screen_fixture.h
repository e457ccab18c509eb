// The loadout screen's test fixture: the recording MNU with list items of the menu system's own code,
// the loadout planner's fixture (weapon records of the weapon list double, a test type whose component
// carries the stations a test lists) and a flight of that type as the mission's player flight; text,
// image and text-area doubles that keep what the screen writes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/core/loadout/tests/loadout_fixture.h"
#include "missions/screens/loadout_screen.h"
#include "missions/screens/tests/screen_doubles.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/module_entry.h"
#include "testing/list_field.h"
#include "testing/recording_mnu.h"
#include "testing/table_txt.h"

namespace loadoutscreentest {

using loadouttest::StationRow;
using loadouttest::WeaponRow;
using Strings = std::vector<std::string>;

using screentest::kRelease;

// Keeps the last text and visibility set. A null text is kept as "(null)", so a test can tell it
// from an empty one.
class NotedText final : public MenuText {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsVisible() override { return visible; }
    void SetVisible(int flag) override { visible = flag; }
    void SetText(const char* t) override { text = t != nullptr ? t : "(null)"; }
    std::string text;
    int visible = 1;
};

// Keeps the last image file and the visibility; positions, source rectangles and overlays are
// dropped. SetImage reports success for whatever name it gets, so no image file is needed.
class NotedImage final : public MenuImage {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsVisible() override { return visible; }
    void SetVisible(int flag) override { visible = flag; }
    void SetPosition(int, int) override {}
    void GetPosition(int* x, int* y) override { *x = *y = 0; }
    void SetSourceRect(int, int, int, int) override {}
    int SetImage(const char* file) override {
        // The name must not be null, as a std::string cannot be assigned from a null pointer.
        image = file;
        return 1;
    }
    int SetOverlayImage(const char*) override { return 0; }
    DspBitmapSurface* GetSurface() override { return nullptr; }
    std::string image;
    int visible = 1;
};

// The supply's text area: its lines as "name=count" (the count right-aligned, flag 4).
class SupplyArea final : public MenuTextArea {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return active; }
    void SetActive(int flag) override { active = flag; }
    int GetVisibleLineCount() override { return 20; }
    int GetLineHeight() override { return 10; }
    void GetCursor(int out[2]) override { out[0] = x, out[1] = y; }
    void SetCursor(int cx, int cy) override { x = cx, y = cy; }
    void GetSize(int* w, int* h) override { *w = 200, *h = 200; }
    // Drops the lines but leaves the cursor where it was.
    void Clear() override { lines.clear(); }
    void SetClearOnRedraw(int) override {}
    // The colour is ignored; the text is noted like a plain one.
    void AddColouredText(const char* text, int flags, const uint8_t*) override { AddText(text, flags); }
    void AddText(const char* text, int flags) override {
        // A text without flag 4 starts a line, one with it joins the last line: "B250" and then
        // "8" with flag 4 give "B250=8". With no line yet, a flagged text starts one too.
        if ((flags & 4) == 0 || lines.empty())
            lines.emplace_back(text);
        else
            lines.back() += "=" + std::string(text);
    }
    // Moves the cursor, but the position has no influence on which line the text joins.
    void AddTextAt(const char* text, int ax, int ay, int flags) override {
        SetCursor(ax, ay);
        AddText(text, flags);
    }
    // Nothing to do, since an unflagged text already starts its own line.
    void NewLine() override {}
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}
    Strings lines;
    int x = 0, y = 0, active = 1;
};

// The fixture over a screen class (the core's or a derived one made from the same services).
template <class Screen>
class LoadoutScreenTestOf : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr), 1);
        // Each list is held by pointer, so the address handed to the menu system holds while the
        // map grows.
        for (int id : {2, 3, 4, 5, 6, 7, 9, 10, 39, 40, 41, 42, 43, 44}) {
            lists[id] = std::make_unique<testkit::ListField>();
            mnu.setItemPart(id, kItemList, static_cast<MenuList*>(lists[id]->get()));
        }
        // texts[id] creates the double on first use. A std::map does not move its elements when
        // others are added, so the registered addresses stay valid.
        for (int id : {8,  11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                       23, 24, 25, 32, 33, 34, 35, 36, 37, 55, 57, 62})
            mnu.setItemPart(id, kItemText, static_cast<MenuText*>(&texts[id]));
        for (int id : {38, 51, 60}) mnu.setItemPart(id, kItemImage, static_cast<MenuImage*>(&images[id]));
        mnu.setItemPart(56, kItemTextArea, static_cast<MenuTextArea*>(&supply));
        mnu.setItemPart(61, kItemTextArea, static_cast<MenuTextArea*>(&purchases));
        txt.named["TXT_MENU_EMPTY"] = "Empty";
        txt.named["TXT_MENU_ZERO_WEIGHT"] = "none";

        MissionControlBase& control = fx.mission.control;
        std::strncpy(fx.flight->name, "Lance", sizeof fx.flight->name);
        fx.flight->type = 0;
        fx.flight->formationType = 0;  // the fixture's Pair: two positions to an element
        for (AircraftRecord& member : fx.flight->members) {
            member.aircraftType = 0;
            member.fuelPercent = 100;
            member.ammoPercent = 100;
        }
        // The flight is the first mission in the list, hence player index 0 below.
        control.missionData.aircraftMissions.listAppend(fx.flight);
        control.missionData.playerMissionIndex = 0;
        // Type 0, which the flight and its members carry, now leads to the fixture's test type.
        fx.mission.types.types[0].record = &fx.type;
        fx.mission.types.types[0].cockpit = 1;
        fx.type.components.record(0)->mass = 1000.0f;
    }
    void TearDown() override {
        // Closing comes first, while MNU is still registered and the flight is still in the list.
        // A test that never opened the screen skips it.
        if (open) screen.ExitMenuCode();
        fx.mission.control.missionData.aircraftMissions.listClear();  // the fixture's flight is its own
        core.im().imUnregisterInterface("MNU");
    }

    // Appends one entry per call; calling it twice for a weapon makes two entries, not a sum.
    void stock(int32_t weapon, int32_t count) {
        auto* entry = static_cast<StoreEntry*>(modAlloc(sizeof(StoreEntry)));
        *entry = StoreEntry{weapon, count};
        fx.mission.control.missionData.stores.listAppend(entry);
    }
    void openScreen() {
        screen.InitMenuCode();
        open = true;
    }
    // Only for the ids registered in SetUp: for another, the map would insert a null pointer and
    // this would dereference it.
    MenuList& list(int id) { return **lists[id]; }
    // The text is read through the selection, so each entry is selected in turn and the former
    // selection is put back at the end. Notify is not called here, unlike in choose.
    Strings entries(int id) {
        Strings out;
        MenuList& l = list(id);
        const int selected = l.GetSelection();
        char text[128];
        for (int i = 0; i < l.GetCount(); ++i) {
            l.SetSelection(i);
            l.GetSelectedText(text, sizeof text);
            out.emplace_back(text);
        }
        l.SetSelection(selected);
        return out;
    }
    // The player chooses entry `entry` of list item `id`.
    void choose(int id, int entry) {
        // The selection must be set before Notify, which passes only the item's id and not the
        // entry.
        list(id).SetSelection(entry);
        screen.Notify(id);
    }

    // Members are built in this order and destroyed in reverse: fx needs core, and the screen,
    // which holds pointers to fx, txt and guns, comes after them and goes before them.
    testkit::CoreBringup core{testkit::CoreOptions()};
    loadouttest::LoadoutFixture fx{core};
    testkit::RecordingMnu mnu;
    testkit::TableTxt txt;
    testkit::FakeGunTypes guns;
    std::map<int, std::unique_ptr<testkit::ListField>> lists;
    std::map<int, NotedText> texts;
    std::map<int, NotedImage> images;
    SupplyArea supply;
    SupplyArea purchases;
    // A derived screen class must therefore be constructible from LoadoutServices alone.
    Screen screen{LoadoutServices{&fx.mission.control, &txt, &fx.planner, &fx.mission.types, &guns}};
    bool open = false;
};

}  // namespace loadoutscreentest
