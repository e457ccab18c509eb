// The menu items run through the real menu manager: a menu "Items" with one item of every kind
// (kItemMenus), their settings sections and pictures, and a runner that calls one step per frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "menus/Shellui/tests/shellui_fixture.h"
#include "support/interfaces/inp.h"

namespace shelluitest {

// Ids of the items of the menu "Items".
enum ItemId {
    kButton = 1,
    kTextButton,
    kText,
    kImage,
    kAnimation,
    kNoise,
    kSub,
    kEdit,
    kList,
    kSlider,
    kArea,
    kTextList,
    kDisabled,
};

extern const char* const kItemMenus;

class ItemsTest : public ShelluiTest {
protected:
    // Writes Menus.ini (the test menus, kItemMenus, then extra) and the pictures, runs the menu, and
    // calls steps[i] at its update i + 2 (one frame each); the run ends after the last step.
    int runSteps(const std::vector<std::function<void()>>& steps, const std::string& extra = "",
                 const char* menu = "Items");
    void mouseTo(int x, int y) {
        const int position[2] = {x, y};
        manager.inp->inpSetMousePosition(position);
    }
    template <class Part>
    Part* part(int id, int kind) {
        void* out = nullptr;
        manager.mnuGetItemInterface(id, kind, &out);
        return static_cast<Part*>(out);
    }
    template <class Item>
    Item* item(int id) {
        return static_cast<Item*>(top()->item(id));
    }
    // Notify values the screen of the menu got.
    std::vector<int> notifies(const std::string& menu = "Items") const;
};

}  // namespace shelluitest
