// Menu surfaces: where a menu's section is found, what a menu reads and refuses, the calls its
// screen gets, the pulldown that closes itself, hover through the hot-spot image and clicks.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "menus/Shellui/tests/shellui_fixture.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/menu_item.h"

namespace shelluitest {
namespace {

// Runs actions at given updates of one menu (counted from its opening update, 1).
using Schedule = std::map<int, std::function<void(std::vector<MenuMessage>&)>>;

TEST_F(ShelluiTest, WhereAMenuSectionIsFound) {
    // Own lives in a file of its own name; its popup only in that file.
    writeMenus();
    dir.write("Own.ini",
              "[Own]\nBackgroundImage=Back.bmp\nMenuCodeDLL=Probemenucode.so\nMenuItem001=ToOwnPopup\n"
              "[ToOwnPopup]\nMenuItemType=HOTSPOT\nDestinationMenu=OwnPopup\n"
              "[OwnPopup]\nMenuType=POPUP_MENU\nMenuCodeDLL=Probemenucode.so\n");
    IniFile* ownIni = nullptr;
    IniFile* iniOfPopup = nullptr;
    bool popupOwnsIni = true;
    onUpdate = [&](const std::string& menu, int update, std::vector<MenuMessage>& posts) {
        if (update != 2) return;
        if (menu == "Own") {
            ASSERT_EQ(top()->ownsIni, 1);
            ownIni = top()->ini;
            EXPECT_EQ(manager.mnuGetMenuIni(1), ownIni);
            posts.push_back(msg(MENU_OPEN, 1));
        } else if (menu == "OwnPopup") {
            iniOfPopup = top()->ini;
            popupOwnsIni = top()->ownsIni != 0;
            posts.push_back(msg(MENU_EXIT, 2));
        }
    };
    EXPECT_EQ(run("Own"), 1);
    EXPECT_EQ(calls,
              (Calls{"Own init 0", "Own activate 0", "OwnPopup init 0", "OwnPopup exit 0", "Own exit 0"}));
    EXPECT_EQ(iniOfPopup, ownIni) << "the popup's section comes from the INI of the menu below";
    EXPECT_FALSE(popupOwnsIni);
    const std::vector<std::string> lookups = {
        "...menu section [Own] not found...",         "...attempting to open current .ini file...",
        "...attempting to open Own file...",          "...menu section [OwnPopup] not found...",
        "...attempting to open current .ini file...",
    };
    std::vector<std::string> seen;
    for (const std::string& line : log)
        if (line.find("not found...") != std::string::npos || line.find("...attempting") != std::string::npos)
            seen.push_back(line);
    EXPECT_EQ(seen, lookups);

    // A section found nowhere: the menu is still opened, empty.
    log.clear();
    int items = -1;
    bool empty = false;
    onUpdate = nullptr;
    onPump = [&](int pump) {
        if (pump != 3) return;
        ASSERT_EQ(manager.menuCount(), 1);
        items = top()->itemCount();
        empty = top()->background == nullptr && top()->screen == nullptr && top()->ownsIni == 0;
        inject("close");
    };
    EXPECT_EQ(run("Nowhere"), 1);
    EXPECT_TRUE(logged("...attempting to open Nowhere file..."));
    EXPECT_TRUE(logged("...unable to find menu section [Nowhere]!"));
    EXPECT_EQ(items, 0);
    EXPECT_TRUE(empty);
    // A section in the start-up file is found there.
    EXPECT_EQ(loggedContaining("[Main] not found"), 0);
}

// Menus made while Main runs, inspected and destroyed: surfaces, items, selections and names.
TEST_F(ShelluiTest, WhatAMenuReads) {
    struct Case {
        const char* what;
        std::string section;  // the menu [M] and its own item sections
        int items;            // created items
        int idCount;
        int selectedIndex;
        int alwaysFocusIndex;  // -1 none
        bool surface;
        const char* logLine;
    };
    std::string many = "[M]\nMenuType=POPUP_MENU\n";
    for (int i = 1; i <= 256; ++i)
        many += "MenuItem" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + "=Spot\n";
    const std::string spot = "[Spot]\nMenuItemType=hotspot\nWidth=10\nHeight=10\n";
    const Case cases[] = {
        {"a popup without BackgroundImage and HasBackground has no surface, only its items",
         "[M]\nMenuType=POPUP_MENU\nWidth=50\nHeight=40\nMenuItem001=Spot\nMenuItem002=Spot\n" + spot, 2, 2,
         -1, -1, false, nullptr},
        {"a popup with HasBackground gets a plain surface of its size",
         "[M]\nMenuType=POPUP_MENU\nWidth=50\nHeight=40\nHasBackground=TRUE\nTransparency=0.5\nMenuItem001="
         "Spot\n" +
             spot,
         1, 1, -1, -1, true, nullptr},
        {"a surface that cannot be made stops the loading",
         "[M]\nMenuType=POPUP_MENU\nWidth=0\nHeight=40\nHasBackground=TRUE\nMenuItem001=Spot\n" + spot, 0, 0,
         -1, -1, false, "...unable to create the background of menu [M]!"},
        {"a picture that cannot be loaded stops the loading",
         "[M]\nMenuType=PULLDOWN_MENU\nBackgroundImage=Missing.bmp\nMenuItem001=Spot\n" + spot, 0, 0, -1, -1,
         false, "...unable to load menu background Missing.bmp!"},
        {"DefaultSelection 1 and AlwaysFocusItem 0 name the first item",
         "[M]\nMenuType=POPUP_MENU\nDefaultSelection=1\nAlwaysFocusItem=0\nMenuItem001=Spot\nMenuItem002="
         "Spot\n" +
             spot,
         2, 2, 0, 0, false, nullptr},
        {"DefaultSelection is an id: 2 names the second item of any type",
         "[M]\nMenuType=POPUP_MENU\nDefaultSelection=2\nMenuItem001=Slide\nMenuItem002=Spot\n" + spot +
             "[Slide]\nMenuItemType=SLIDER\n",
         2, 2, 1, -1, false, nullptr},
        {"DefaultSelection and AlwaysFocusItem out of range name nothing",
         "[M]\nMenuType=POPUP_MENU\nDefaultSelection=3\nAlwaysFocusItem=2\nMenuItem001=Spot\nMenuItem002="
         "Spot\n" +
             spot,
         2, 2, -1, -1, false, nullptr},
        {"an unknown MenuItemType ends the list",
         "[M]\nMenuType=POPUP_MENU\nMenuItem001=Spot\nMenuItem002=Odd\nMenuItem003=Spot\n" + spot +
             "[Odd]\nMenuItemType=BUTTON\n",
         1, 2, -1, -1, false, "...unknown menu item type BUTTON of menu item Odd!"},
        {"a missing item section ends the list",
         "[M]\nMenuType=POPUP_MENU\nMenuItem001=Spot\nMenuItem002=Gone\n" + spot, 1, 1, -1, -1, false,
         "...unable to find menu item data Gone!"},
        {"at most 255 items are read", many + spot, 255, 255, -1, -1, false,
         "...menu [M] has more than 255 items: MenuItem256 and the items after it are not read!"},
        {"a menu-code module name that does not fit is not used",
         "[M]\nMenuType=POPUP_MENU\nMenuCodeDLL=" + std::string(300, 'p') + ".so\n", 0, 0, -1, -1, false,
         "...MenuCodeDLL is longer than 259 characters, not used!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeMenus(c.section);
        log.clear();
        MenuSurface* menu = nullptr;
        onUpdate = [&](const std::string& name, int update, std::vector<MenuMessage>& posts) {
            if (name != "Main" || update != 2) return;
            menu = MenuSurface::create("M", manager.startupIni, 0);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->itemCount(), c.items);
            EXPECT_EQ(menu->idCount, c.idCount);
            EXPECT_EQ(menu->selectedIndex, c.selectedIndex);
            EXPECT_EQ(menu->alwaysFocusItem,
                      c.alwaysFocusIndex >= 0 ? menu->itemAt(c.alwaysFocusIndex) : nullptr);
            EXPECT_EQ(menu->background != nullptr, c.surface);
            EXPECT_EQ(menu->codeModule, nullptr);
            if (c.surface) {
                int w = 0, h = 0;
                menu->background->getSize(&w, &h);
                EXPECT_EQ(w, 50);
                EXPECT_EQ(h, 40);
            }
            for (int id = 1; id <= menu->idCount; ++id) {
                MenuItem* item = menu->item(id);
                if (item != nullptr) {
                    EXPECT_EQ(item->GetUserValue(), id);
                }
            }
            menu->destroy();
            posts.push_back(msg(MENU_EXIT, 2));
        };
        EXPECT_EQ(run(), 1);
        if (c.logLine != nullptr) {
            EXPECT_TRUE(logged(c.logLine));
        }
    }
}

// The screen of a menu gets Init on the first update, Update every frame while the menu is on top,
// Activate when covered and uncovered, Notify, the input no item kept, and Exit when the menu goes; a
// menu destroyed before its first update never started its module and is not ended.
TEST_F(ShelluiTest, TheCallsOfAScreen) {
    writeMenus();
    Schedule main{{2,
                   [&](std::vector<MenuMessage>& posts) {
                       // Made and destroyed without an update: its module is neither started nor ended.
                       MenuSurface* unused = MenuSurface::create("Popup", manager.startupIni, 0);
                       ASSERT_NE(unused, nullptr);
                       EXPECT_NE(unused->codeModule, nullptr);
                       unused->destroy();
                       posts.push_back(msg(MENU_OPEN, 1));
                   }},
                  {4, [&](std::vector<MenuMessage>& posts) { posts.push_back(msg(MENU_EXIT, 2)); }}};
    Schedule popup{{2, [&](std::vector<MenuMessage>& posts) { posts.push_back(msg(MENU_NOTIFY, 4)); }},
                   {3, [&](std::vector<MenuMessage>&) { inject("key tap C"); }},
                   {8, [&](std::vector<MenuMessage>& posts) { posts.push_back(msg(MENU_CLOSE)); }}};
    int popupUpdatesWhileCovered = 0;
    onUpdate = [&](const std::string& menu, int update, std::vector<MenuMessage>& posts) {
        Schedule& s = menu == "Main" ? main : popup;
        if (menu == "Main" && manager.menuCount() > 1) ++popupUpdatesWhileCovered;
        auto it = s.find(update);
        if (it != s.end()) it->second(posts);
    };
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(calls,
              (Calls{"Main init 0", "Main activate 0", "Popup init 0", "Popup notify 4", "Popup input 1",
                     "Popup input 0", "Popup exit 0", "Main activate 1", "Main exit 0"}));
    EXPECT_EQ(popupUpdatesWhileCovered, 0) << "a covered menu is not updated";
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0].type, kControlKey);
    EXPECT_EQ(inputs[0].code, kProbeKeyClose);
}

TEST_F(ShelluiTest, APulldownClosesWhenTheLeftButtonIsHeldOutside) {
    writeMenus();
    auto mouseTo = [&](int x, int y) {
        const int position[2] = {x, y};
        manager.inp->inpSetMousePosition(position);
    };
    std::vector<size_t> stackSizes;
    int hovered = 0;
    Schedule main{{2, [&](std::vector<MenuMessage>& posts) { posts.push_back(msg(MENU_OPEN, 4)); }}};
    Schedule pull{{2,
                   [&](std::vector<MenuMessage>&) {
                       mouseTo(130, 110);  // inside Pull (100,60 .. 220,140), on its item (10,40 .. 50,60)
                       inject("mouse down 0");
                   }},
                  {4, [&](std::vector<MenuMessage>&) { hovered = manager.mnuGetMouseOverItem(); }},
                  {5,
                   [&](std::vector<MenuMessage>&) {
                       stackSizes.push_back(stackNames().size());
                       inject("mouse up 0");
                   }},
                  {7, [&](std::vector<MenuMessage>&) {
                       mouseTo(20, 20);
                       inject("mouse down 0");
                   }}};
    int mainFramesAfter = 0;
    onUpdate = [&](const std::string& menu, int update, std::vector<MenuMessage>& posts) {
        if (menu == "Main" && update > 2 && !manager.loading && manager.menuCount() == 1) {
            if (++mainFramesAfter == 2) {
                stackSizes.push_back(stackNames().size());
                inject("mouse up 0");
                posts.push_back(msg(MENU_EXIT, 2));
            }
            return;
        }
        Schedule& s = menu == "Main" ? main : pull;
        auto it = s.find(update);
        if (it != s.end()) it->second(posts);
    };
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(stackSizes, (std::vector<size_t>{2, 1}));
    EXPECT_EQ(hovered, 1) << "item rectangles are relative to the menu's origin";
    // The pulldown's screen sees both presses (inside, outside) and the release between them.
    EXPECT_EQ(calls, (Calls{"Main init 0", "Main activate 0", "Pull init 0", "Pull input 1", "Pull input 0",
                            "Pull input 1", "Pull exit 0", "Main activate 1", "Main exit 0"}));
    EXPECT_EQ(fad.callsOf("fadFadeOutSecondary").size(), 2u);
}

// Hover through the hot-spot image (values 0 and above the item count name nothing; an item using
// the image is never found by its rectangle), clicks, the selection sound and the selection.
TEST_F(ShelluiTest, HoverThroughTheHotSpotImageAndClicks) {
    // Columns: x < 80 item 1, then value 0, then 7 (no such item), then item 2 (disabled).
    dir.write("Spots.bmp", bmp8(kWidth, kHeight, [](int x, int) {
                  return x < 80 ? 1 : x < 160 ? 0 : x < 240 ? 7 : 2;
              }));
    writeMenus("[Spots]\nBackgroundImage=Back.bmp\nHotSpotImage=Spots\nMenuCodeDLL=Probemenucode.so\n"
               "MenuItem001=ByImage\nMenuItem002=Disabled\n"
               "[ByImage]\nMenuItemType=HOTSPOT\nUseHotSpotImage=TRUE\nPosition=0,0\nWidth=320\nHeight=240\n"
               "SelectionSound=Click.wav\n"
               "[Disabled]\nMenuItemType=HOTSPOT\nEnabled=FALSE\nPosition=240,0\nWidth=80\nHeight=240\n");
    auto mouseTo = [&](int x, int y) {
        const int position[2] = {x, y};
        manager.inp->inpSetMousePosition(position);
    };
    struct Step {
        int x;
        const char* input;  // injected with the move
    };
    // Every step takes two frames: the move, then a look at the hover and the input, which the next
    // frame delivers while the mouse is still there.
    const std::vector<Step> steps = {
        {40, nullptr},         {120, nullptr},     {200, nullptr},        {280, nullptr},
        {40, "mouse down 0"},  {40, "mouse up 0"}, {120, "mouse down 0"}, {40, "mouse up 0"},
        {280, "mouse down 0"}, {40, "mouse up 0"},
    };
    std::vector<int> hovered;
    onUpdate = [&](const std::string& menu, int update, std::vector<MenuMessage>& posts) {
        if (menu != "Spots" || update < 2) return;
        const size_t step = static_cast<size_t>(update - 2) / 2;
        if (step >= steps.size()) {
            if (update == static_cast<int>(steps.size()) * 2 + 3) posts.push_back(msg(MENU_EXIT, 2));
            return;
        }
        if ((update - 2) % 2 == 0) {
            mouseTo(steps[step].x, 100);
        } else {
            hovered.push_back(manager.mnuGetMouseOverItem());
            if (steps[step].input != nullptr) inject(steps[step].input);
        }
    };
    EXPECT_EQ(run("Spots"), 1);
    EXPECT_EQ(hovered, (std::vector<int>{1, -1, -1, 2, 1, 1, -1, 1, 2, 1}));
    // The first release is a click on item 1; a press on no item or on the disabled one is no click.
    std::vector<int> clickedAtRelease;
    for (size_t i = 0; i < inputs.size(); ++i)
        if (inputs[i].type == kControlMouseButton && inputs[i].code == 0 &&
            (inputs[i].state & kControlLowBitsMask) == 0)
            clickedAtRelease.push_back(clickedAtInput[i]);
    EXPECT_EQ(clickedAtRelease, (std::vector<int>{1, -1, -1}));
    EXPECT_EQ(manager.mnuGetFocusItem(), -1) << "no menu after the run";
    EXPECT_EQ(snd.callsOf("sndCreateSoundType"), (std::vector<std::string>{"sndCreateSoundType Click.wav"}));
    EXPECT_EQ(snd.callsOf("sndPlaySound"), (std::vector<std::string>{"sndPlaySound 0 0"}));
}

}  // namespace
}  // namespace shelluitest
