// Pictures of the menu "Items" as the display presents them, compared with the stored pictures in
// golden/ (written when missing; AIRHOST_SHELLUI_DUMP=<folder> also writes the new pictures there):
//   items_open.bmp     the drop-down list open on its second row with its scroll bar (the list holds the
//                      input, so nothing is hovered), the text area scrolled by three rows with its
//                      bar, the text list with its second row selected and its second column clipped,
//                      the image disabled (its grey picture), the slider at 5, the edit field's text;
//   items_hover.bmp    the same with the drop-down closed and the button hovered (over animation,
//                      hover colour, its Help and Info texts at the bottom);
//   items_pressed.bmp  the button pressed (down animation and colour);
//   items_editing.bmp  the edit field editing (selected colour, its last character selected with
//                      Shift+Left, the cursor), the text list hovered on its fourth row with the first
//                      selected, the text button's label in the disabled colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "menus/Shellui/edit_item.h"
#include "menus/Shellui/tests/items_fixture.h"
#include "testing/golden_picture.h"

namespace shelluitest {
namespace {

class ItemsGoldenTest : public ItemsTest {
protected:
    testkit::Picture frame() {
        const plat::win::Frame f = window->lastFrame();
        testkit::Picture p;
        p.width = f.width;
        p.height = f.height;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                p.pixels.push_back(f.pixels[static_cast<size_t>(y) * (f.pitchBytes / 4) + x] & 0xFFFFFF);
        return p;
    }
    void fill() {
        auto* list = part<MenuList>(kList, kItemList);
        for (const char* s : {"Low", "Medium", "High", "Ultra", "Custom"}) list->AddString(s);
        auto* rows = part<MenuTextList>(kTextList, kItemTextList);
        const char* names[] = {"Ada", "Bram", "Cleo", "Dag", "Esme", "Filip", "Greta"};
        for (int i = 0; i < 7; ++i) {
            rows->SetRowCell(i, 0, names[i], 2, 1);
            rows->SetRowCell(i, 1, "Kestrel Squadron", 1, 0);
        }
        auto* area = part<MenuTextArea>(kArea, kItemTextArea);
        const uint8_t amber[3] = {255, 190, 60};
        for (int i = 0; i < 9; ++i)
            area->AddText(("Line " + std::to_string(i + 1) + " of the notes").c_str(), 2);
        area->AddColouredText("In amber", 2, amber);
        area->ScrollToRow(3);
        part<MenuSlider>(kSlider, kItemSlider)->SetValue(5);
    }
    static void expectGolden(const testkit::Picture& picture, const char* name) {
        expectGoldenPicture(picture, std::string(SHELLUI_GOLDEN_DIR) + "/" + name,
                            std::getenv("AIRHOST_SHELLUI_DUMP"));
    }
};

TEST_F(ItemsGoldenTest, AnOpenDropDownAScrolledAreaHoverAndPress) {
    testkit::Picture open, hover, pressed;
    auto idle = [] {};
    runSteps({[&] {
                  fill();
                  part<MenuTextList>(kTextList, kItemTextList)->SetSelectedRow(1);
                  top()->item(kImage)->SetEnabled(0);
                  mouseTo(30, 20);
                  manager.mnuFocusItem(kList);
              },
              [&] { inject("key tap DOWNARROW"); }, idle, idle, idle, idle, [&] { open = frame(); },
              [&] { inject("key tap ESCAPE"); }, idle, idle, idle, idle, [&] { hover = frame(); },
              [&] { inject("mouse down 0"); }, idle, idle, idle,
              [&] {
                  pressed = frame();
                  inject("mouse up 0");
              },
              idle});
    expectGolden(open, "items_open.bmp");
    expectGolden(hover, "items_hover.bmp");
    expectGolden(pressed, "items_pressed.bmp");
}

TEST_F(ItemsGoldenTest, EditingAHoveredListRowAndADisabledLabel) {
    testkit::Picture editing;
    auto idle = [] {};
    runSteps({[&] {
                  fill();
                  part<MenuTextList>(kTextList, kItemTextList)->SetSelectedRow(0);
                  part<MenuHotSpot>(kTextButton, kItemTextButton)->SetEnabled(0);
                  mouseTo(200, 110 + 3 * 12 + 6);
              },
              idle, idle, [&] { manager.mnuFocusItem(kEdit); }, [&] { inject("key down LSHIFT"); },
              [&] { inject("key tap LEFTARROW"); }, idle, idle, [&] { inject("key up LSHIFT"); }, idle,
              [&] { editing = frame(); }, [&] { inject("key tap ESCAPE"); }, idle});
    expectGolden(editing, "items_editing.bmp");
}

}  // namespace
}  // namespace shelluitest
