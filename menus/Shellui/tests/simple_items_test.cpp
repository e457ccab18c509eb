// The item types and their parts, the buttons' states, colours, animations, texts and events, TEXT,
// IMAGE, ANIMATION, AMBIENTNOISE and SUBMENU, through the real manager, Surfacedev and LexiconA.
#include <gtest/gtest.h>

#include <set>

#include "menus/Shellui/animation_item.h"
#include "menus/Shellui/hot_spot_item.h"
#include "menus/Shellui/image_item.h"
#include "menus/Shellui/sub_menu_item.h"
#include "menus/Shellui/tests/items_fixture.h"
#include "menus/Shellui/text_button_item.h"
#include "menus/Shellui/text_item.h"

namespace shelluitest {
namespace {

// GetInterface through a part of the given kind.
int partGetInterface(int kind, void* part, int wanted, void** out) {
    // The cast must name the same class the pointer was handed out as: a void pointer carries no
    // type, and the parts of one item may sit at different addresses. Hot spot, text button and
    // ambient noise parts are all called through MenuHotSpot.
    switch (kind) {
    case kItemMenuItem: return static_cast<MenuItem*>(part)->GetInterface(wanted, out);
    case kItemControl: return static_cast<MenuControl*>(part)->GetInterface(wanted, out);
    case kItemDestination: return static_cast<MenuDestination*>(part)->GetInterface(wanted, out);
    case kItemHotSpot:
    case kItemTextButton:
    case kItemAmbientNoise: return static_cast<MenuHotSpot*>(part)->GetInterface(wanted, out);
    case kItemText: return static_cast<MenuText*>(part)->GetInterface(wanted, out);
    case kItemAnimation: return static_cast<MenuAnimation*>(part)->GetInterface(wanted, out);
    case kItemSubMenu: return static_cast<MenuSubMenu*>(part)->GetInterface(wanted, out);
    case kItemEdit: return static_cast<MenuEdit*>(part)->GetInterface(wanted, out);
    case kItemList: return static_cast<MenuList*>(part)->GetInterface(wanted, out);
    case kItemTextArea: return static_cast<MenuTextArea*>(part)->GetInterface(wanted, out);
    case kItemImage: return static_cast<MenuImage*>(part)->GetInterface(wanted, out);
    case kItemSlider: return static_cast<MenuSlider*>(part)->GetInterface(wanted, out);
    case kItemTextList: return static_cast<MenuTextList*>(part)->GetInterface(wanted, out);
    // A kind without a case answers 0 and leaves out untouched, so the caller's check for 1 fails
    // instead of passing unnoticed.
    default: return 0;
    }
}

// Asks each of the 13 created items for all the kinds from 0 to 14 and compares the full set of
// answers, so a surplus kind fails the test just as a missing one does.
TEST_F(ItemsTest, EveryTypeAnswersItsKindsAndAnUnknownTypeEndsTheList) {
    // A new item type needs its row here and, if it brings a new kind, a case in partGetInterface
    // and a higher end to the loop over kinds.
    const std::vector<std::pair<int, std::set<int>>> kinds = {
        {kButton, {0, 1, 2, 3}},   {kTextButton, {0, 1, 2, 9}}, {kText, {0, 4}},     {kImage, {0, 11}},
        {kAnimation, {0, 5}},      {kNoise, {0, 12}},           {kSub, {0, 1, 6}},   {kEdit, {0, 1, 7}},
        {kList, {0, 1, 8}},        {kSlider, {0, 1, 13}},       {kArea, {0, 1, 10}}, {kTextList, {0, 1, 14}},
        {kDisabled, {0, 1, 2, 3}},
    };
    int idCount = 0, created = 0;
    runSteps({[&] {
        idCount = top()->idCount;
        created = top()->itemCount();
        for (const auto& [id, expected] : kinds) {
            std::set<int> answered;
            for (int kind = 0; kind <= 14; ++kind) {
                // Starts as a non-null junk pointer, so that a refused kind has to write null; a
                // null start would hide a call that leaves it alone.
                void* out = reinterpret_cast<void*>(1);
                if (manager.mnuGetItemInterface(id, kind, &out)) {
                    answered.insert(kind);
                    // Any part leads back to every other.
                    void* back = nullptr;
                    // Kind 0 asked of the part must give the very address item() returns. The
                    // comparison is of raw pointers, so another base of the same object would not
                    // pass.
                    EXPECT_EQ(partGetInterface(kind, out, 0, &back), 1);
                    EXPECT_EQ(back, static_cast<void*>(top()->item(id))) << id << " kind " << kind;
                } else {
                    EXPECT_EQ(out, nullptr);
                }
            }
            EXPECT_EQ(answered, expected) << "item " << id;
        }
    }});
    // The unknown type takes up an id but makes no item, which is why the id count is one above
    // the count of created items.
    EXPECT_EQ(idCount, 14) << "the unknown type is counted, the item after it is not read";
    EXPECT_EQ(created, 13);
    EXPECT_TRUE(loggedContaining("unknown menu item type BUTTON") == 1);
}

// Hover, press and release over the button (colours, state animations, Help and Info texts, the
// selection sound and the event), then a press dragged off it (no event), and the disabled item's
// DisabledInfo text.
TEST_F(ItemsTest, AHotSpotShowsItsStatesAndPostsOnAReleaseOverItself) {
    // One snapshot of the button: its label colour, its two state animations, its two texts, and
    // whether the manager reports a Help or an Info text as shown.
    struct Seen {
        uint32_t color;
        int over, down, help, info;
        bool helpShown, infoShown;
    };
    std::vector<Seen> seen;
    // Appends to seen, so the order of the look() steps fixes the indices 0 to 4 used by the
    // checks below. A step inserted with another look() shifts them.
    auto look = [&] {
        auto* b = item<HotSpotItem>(kButton);
        seen.push_back(Seen{b->label.surface->getTextColor(),
                            b->animations[HotSpotItem::kMouseOver]->isRunning(),
                            b->animations[HotSpotItem::kMouseDown]->isRunning(),
                            b->helpText.surface->isVisible(), b->infoText.surface->isVisible(),
                            manager.mnuIsHelpTextShown() != 0, manager.mnuIsInfoTextShown() != 0});
    };
    // A step that does nothing. Input given in one step is looked at after at least one of these,
    // so that the items have had a frame to react.
    auto idle = [] {};
    runSteps({
        [&] { look(); },                  // 0: idle
        [&] { mouseTo(30, 20); },         //
        idle,                             //
        [&] { look(); },                  // 1: hovered
        [&] { inject("mouse down 0"); },  //
        idle,                             //
        [&] { look(); },                  // 2: pressed
        [&] { inject("mouse up 0"); },    //
        idle,                             //
        idle,                             //
        [&] { inject("mouse down 0"); },  // press again...
        [&] { mouseTo(200, 60); },        // ...dragged off
        idle,                             //
        [&] { inject("mouse up 0"); },    //
        idle,                             //
        idle,                             //
        [&] { inject("mouse down 1"); },  // right button: every Help text
        idle,                             //
        [&] { look(); },                  // 3: help while the right button is held
        [&] {
            // Releasing the right button and leaving for the disabled item happen in one step, so
            // snapshot 4 must show the first button's Help gone and the other item's text up.
            inject("mouse up 1");
            mouseTo(30, 207);
        },                // the disabled item by the image
        idle,             //
        [&] { look(); },  // 4: away, DisabledInfo of the disabled item
    });
    // An ASSERT, because the checks below index seen and would read past its end if a step had not
    // run.
    ASSERT_EQ(seen.size(), 5u);
    const uint32_t normal = 0xC8C8C8;
    EXPECT_EQ(seen[0].color, normal);
    EXPECT_EQ(seen[1].color, 0x00FF00u);
    EXPECT_EQ(seen[2].color, 0x0000FFu);
    // Pressing swaps the animations: mouse-over runs in snapshot 1 and has stopped in 2, where
    // mouse-down runs instead.
    EXPECT_EQ((std::vector<int>{seen[0].over, seen[1].over, seen[2].over}), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ((std::vector<int>{seen[0].down, seen[1].down, seen[2].down}), (std::vector<int>{0, 0, 1}));
    // In snapshot 3 the mouse is still at (200, 60), where the drag left it, so the last 1 comes
    // from the right button and not from hovering.
    EXPECT_EQ((std::vector<int>{seen[0].help, seen[1].help, seen[2].help, seen[3].help}),
              (std::vector<int>{0, 1, 1, 1}));
    EXPECT_TRUE(seen[1].infoShown && seen[1].helpShown);
    EXPECT_FALSE(seen[0].infoShown || seen[0].helpShown);
    EXPECT_TRUE(seen[3].helpShown) << "every Help text shows while the right button is held";
    EXPECT_EQ(seen[4].help, 0);
    EXPECT_TRUE(seen[4].infoShown) << "the disabled item shows its DisabledInfo text";
    // The left button goes down twice but posts once: the second press ends with a release at
    // (200, 60), off the button. The right button adds no event either.
    EXPECT_EQ(notifies(), (std::vector<int>{kButton})) << "one event: the release over the button";
    // The sound is likewise expected once over the whole run, although the left button was pressed
    // twice.
    EXPECT_EQ(snd.callsOf("sndPlaySound 0"), (std::vector<std::string>{"sndPlaySound 0 0"}));
}

// The item's rectangle comes from its label, so the mouse target is computed as the label's centre
// and does not depend on how large the font makes the text.
TEST_F(ItemsTest, ATextButtonTakesItsLabelsRectangleAndItsStateColours) {
    DspRect rect{};
    DspRect label{};
    uint32_t hovered = 0;
    runSteps({[&] {
                  auto* b = item<TextButtonItem>(kTextButton);
                  rect = b->rect;
                  b->label.surface->getRect(&label);
                  mouseTo((label.left + label.right) / 2, (label.top + label.bottom) / 2);
              },
              [] {}, [&] { hovered = item<TextButtonItem>(kTextButton)->label.surface->getTextColor(); }});
    // Spacing 1 on every side of the label.
    EXPECT_EQ(rect.left, label.left - 1);
    // Left and bottom together show that the spacing widens the rectangle on opposite sides: a
    // label with left 50 and bottom 80 gives 49 and 81.
    EXPECT_EQ(rect.bottom, label.bottom + 1);
    EXPECT_EQ(hovered, 0x00FF00u);
    // After the run the manager names no item under the mouse, though the mouse was last put on
    // the label.
    EXPECT_EQ(manager.mnuGetMouseOverItem(), -1);
}

// A surface cannot be recognised by its address, since a new one might reuse it. The test marks it
// with a colour instead and looks whether the mark survives SetText.
TEST_F(ItemsTest, SetTextKeepsTheSurfaceForTheSameTextAndShowsNothingForAnEmptyOne) {
    struct Case {
        const char* text;
        bool sameSurface;
        bool surface;
    };
    // The order matters, as all cases run on one item: "Back" comes after the empty text to show
    // that a surface is made again once there was none.
    const std::vector<Case> cases = {
        {"Label", true, true}, {"Other", false, true}, {"", false, false}, {"Back", false, true}};
    std::vector<std::pair<bool, bool>> results;
    runSteps({[&] {
        auto* text = part<MenuText>(kText, kItemText);
        auto* item = static_cast<TextItem*>(top()->item(kText));
        for (const Case& c : cases) {
            // A surface kept keeps the colour set on it; a new one has the settings' colour.
            if (item->text.surface != nullptr) item->text.surface->setTextColor(0x123456);
            text->SetText(c.text);
            // Without a surface the first value is false as well, which is why the empty text
            // expects false for both.
            results.emplace_back(item->text.surface != nullptr &&
                                     item->text.surface->getTextColor() == 0x123456,
                                 item->text.surface != nullptr);
            if (item->text.surface != nullptr) {
                EXPECT_EQ(item->text.surface->isVisible(), 1) << c.text;
            }
        }
        // Relies on the last case having left a surface; if the table ended with the empty text,
        // the next line would follow a null pointer.
        text->SetVisible(0);
        EXPECT_EQ(item->text.surface->isVisible(), 0);
        EXPECT_EQ(text->IsVisible(), 0);
    }});
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(results[i].first, cases[i].sameSurface) << cases[i].text;
        EXPECT_EQ(results[i].second, cases[i].surface) << cases[i].text;
    }
}

// Each of the four items lacks something else: a usable text id, its text settings, its picture,
// or a size. All must still be created, so that one bad section does not shift or end the rest of
// the menu.
TEST_F(ItemsTest, ALongTextIdIsRefusedAndMissingSettingsLeaveAnItemWithoutSurfaces) {
    // The menu section numbers its items, and those numbers are the ids 1 to 4 used below. The
    // long text id has 35 characters against the limit of 31.
    const std::string extra =
        "[Odd]\nBackgroundImage=Back.bmp\nMenuCodeDLL=Probemenucode.so\nMenuItem001=LongId\nMenuItem002="
        "NoFont\n"
        "MenuItem003=NoPicture\nMenuItem004=Zero\n"
        "[LongId]\nMenuItemType=TEXT\nTextSetting=Label\nTextStringID=TXT_ITEM_LABEL_AND_A_GOOD_DEAL_MORE\n"
        "[NoFont]\nMenuItemType=TEXTBUTTON\nTextSetting=Missing\nTextStringID=TXT_ITEM_LABEL\n"
        "[NoPicture]\nMenuItemType=IMAGE\nImageFilename=Nowhere.bmp\n"
        "[Zero]\nMenuItemType=TEXTAREA\nWidth=-5\nHeight=0\n";
    int created = 0;
    runSteps({[&] {
                 created = top()->itemCount();
                 EXPECT_EQ(item<TextItem>(1)->text.surface, nullptr);
                 // The picture file does not exist, so the item stays in the menu and hands out a
                 // null surface.
                 EXPECT_EQ(part<MenuImage>(3, kItemImage)->GetSurface(), nullptr);
                 // The empty text area takes texts without a surface.
                 part<MenuTextArea>(4, kItemTextArea)->AddText("nothing to show", 2);
             }},
             extra, "Odd");
    EXPECT_EQ(created, 4);
    EXPECT_EQ(loggedContaining("TXT_ITEM_LABEL_AND_A_GOOD_DEAL_MORE is longer than 31 characters"), 1);
    EXPECT_EQ(loggedContaining("text settings Missing"), 1);
}

TEST_F(ItemsTest, AnImageShowsItsDisabledPictureAndTakesNewPictures) {
    // The results start at -1, which is neither of the expected answers, so a step that never ran
    // cannot pass.
    int normal = -1, off = -1, offAfter = -1, missing = -1, replaced = -1;
    int x = 0, y = 0;
    runSteps({[&] {
        auto* image = part<MenuImage>(kImage, kItemImage);
        auto* it = item<ImageItem>(kImage);
        normal = it->surface->isVisible();
        it->SetEnabled(0);
        off = it->overlay->isVisible();
        it->SetEnabled(1);
        offAfter = it->overlay->isVisible();
        // The failing call comes first on purpose: the valid one after it shows that a missing
        // file does not block later pictures.
        missing = image->SetImage("Nowhere.bmp");
        replaced = image->SetImage("Over.bmp");
        image->SetPosition(5, 6);
        image->GetPosition(&x, &y);
    }});
    EXPECT_EQ(normal, 1);
    EXPECT_EQ(off, 1);
    EXPECT_EQ(offAfter, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

// StartTime 100, StopTime 300, RepeatInterval 200 at 16 ms frames: runs from the frame after 100 ms,
// stops after 300 ms more, starts again 200 ms after that.
TEST_F(ItemsTest, AnAnimationStartsStopsAndRepeats) {
    std::vector<int> running;
    std::vector<std::function<void()>> steps;
    // 60 frames of 16 ms cover 960 ms, enough for the 600 ms up to the second start and well into
    // the second run.
    for (int i = 0; i < 60; ++i)
        steps.push_back([&] { running.push_back(item<AnimationItem>(kAnimation)->animation->isRunning()); });
    runSteps(steps);
    ASSERT_EQ(running.size(), 60u);
    // Each search begins where the one before ended. When a value is not found the index becomes
    // 60, still a valid start for the next search, and the time checks then fail.
    const auto first = std::find(running.begin(), running.end(), 1) - running.begin();
    const auto stop = std::find(running.begin() + first, running.end(), 0) - running.begin();
    const auto again = std::find(running.begin() + stop, running.end(), 1) - running.begin();
    // The margin of 40 ms is two and a half frames: a start seen at index 7 counts as 112 ms and
    // passes.
    EXPECT_NEAR(first * 16, 100, 40);
    EXPECT_NEAR((stop - first) * 16, 300, 40);
    EXPECT_NEAR((again - stop) * 16, 200, 40);
}

// Runs two menus: one whose noise item has just a loop, then the fixture's own with a sound as
// well.
TEST_F(ItemsTest, AmbientNoiseStartsItsLoopWithOrWithoutSounds) {
    const std::string extra =
        "[Quiet2]\nBackgroundImage=Back.bmp\nMenuCodeDLL=Probemenucode.so\nMenuItem001=Silent\n"
        "[Silent]\nMenuItemType=AMBIENTNOISE\nBackgroundLoop=Music\\Calm.wav\n";
    runSteps({[] {}, [] {}}, extra, "Quiet2");
    // The loop's path is expected with ".\" put before the name from the definition.
    EXPECT_EQ(snd.streams, (std::vector<std::string>{".\\Music\\Calm.wav"}));
    EXPECT_TRUE(snd.callsOf("sndPlaySound ").empty());

    // The recording double keeps its calls from the first run, so both lists are emptied before
    // the second is counted.
    snd.calls.clear();
    snd.streams.clear();
    std::vector<std::function<void()>> steps(40, [] {});
    // Disabling halfway leaves 20 steps for the sound to start and 19 after it in which a wrong
    // restart would show up as a second play.
    steps[20] = [&] { part<MenuAmbientNoise>(kNoise, kItemAmbientNoise)->SetEnabled(0); };
    runSteps(steps);
    EXPECT_EQ(snd.streams.front(), ".\\Loop.wav");
    EXPECT_EQ(snd.callsOf("sndCreateSoundType Wind"),
              (std::vector<std::string>{"sndCreateSoundType Wind.wav"}));
    EXPECT_EQ(snd.callsOf("sndPlaySound").size(), 1u) << "the recording double's sounds play until stopped";
    EXPECT_EQ(snd.callsOf("sndStopSound").size(), 1u) << "disabled: the playing sound stops";
}

// Checks both directions: questions to the sub menu are answered by the embedded menu, and
// disabling the item reaches that menu.
TEST_F(ItemsTest, ASubMenuForwardsToItsEmbeddedMenu) {
    // The start value -2 differs from -1, the manager's answer for no item, so a step that did not
    // run can be told from a miss.
    int hovered = -2, over = -2;
    int wants = -1;
    runSteps({[&] { mouseTo(240, 205); }, [] {},
              [&] {
                  auto* sub = part<MenuSubMenu>(kSub, kItemSubMenu);
                  hovered = sub->GetMouseOverItem();
                  over = manager.mnuGetMouseOverItem();
                  void* hotSpot = nullptr;
                  EXPECT_EQ(sub->GetItemInterface(1, kItemHotSpot, &hotSpot), 1);
                  wants = item<SubMenuItem>(kSub)->WantsInput();
                  sub->SetEnabled(0);
                  EXPECT_EQ(item<SubMenuItem>(kSub)->menu->enabled, 0);
              }});
    EXPECT_EQ(hovered, 1) << "the embedded menu's item under the mouse (its Position is a screen position)";
    // The two levels answer differently for one mouse position: the sub menu gives the id inside
    // its own menu, the manager the id of the sub menu item.
    EXPECT_EQ(over, kSub);
    EXPECT_EQ(wants, 0);
}

}  // namespace
}  // namespace shelluitest
