// EDIT, LIST and SLIDER: typing and its limits, the drop-down by keys and mouse, the list's strings,
// the slider's values and drags, tab order, and the slider's degenerate tracks.
#include <gtest/gtest.h>

#include <string>

#include "menus/Shellui/edit_item.h"
#include "menus/Shellui/list_item.h"
#include "menus/Shellui/slider_item.h"
#include "menus/Shellui/tests/items_fixture.h"

namespace shelluitest {
namespace {

// This text is appended to kItemMenus, so EditStyle and Label come from there, while the items are
// numbered anew: ENone is 1, EHuge 2, ENumber 3 and EOver 4. EOverStyle is a style of its own
// because InsertMode=FALSE belongs to the style, and the other three fields must keep inserting.
const char* const kEdits =
    "[Edits]\nBackgroundImage=Back.bmp\nMenuCodeDLL=Probemenucode.so\nMenuItem001=ENone\nMenuItem002=EHuge\n"
    "MenuItem003=ENumber\nMenuItem004=EOver\n"
    "[EOverStyle]\nTextSetting=Label\nInsertMode=FALSE\n"
    "[ENone]\nMenuItemType=EDIT\nPosition=10,10\nWidth=100\nHeight=18\nEditFieldSetting="
    "EditStyle\nTextBufferSize=0\n"
    "[EHuge]\nMenuItemType=EDIT\nPosition=10,40\nWidth=100\nHeight=18\nEditFieldSetting=EditStyle\n"
    "TextBufferSize=1000\n"
    "[ENumber]\nMenuItemType=EDIT\nPosition=10,70\nWidth=100\nHeight=18\nEditFieldSetting=EditStyle\n"
    "NumberOnly=TRUE\n"
    "[EOver]\nMenuItemType=EDIT\nPosition=10,100\nWidth=100\nHeight=18\nEditFieldSetting=EOverStyle\n";

// The buffer has room for the longest text tested, 255 characters and the terminator, and starts
// zeroed, so it reads as an empty string if nothing is written to it.
std::string textOf(MenuEdit* edit) {
    char buffer[300] = {};
    edit->GetText(buffer, sizeof buffer);
    return buffer;
}

// One edit case: the text set first, the keys tapped (each takes three frames), the text expected.
struct EditCase {
    // The MenuItem number within the menu "Edits", not a value of ItemId.
    int id;
    std::string initial;
    std::vector<std::string> keys;
    std::string expected;
};

// All cases share one run of the menu. A case takes 1 step to start, 3 for each key and 3 to
// finish, so the last one with its three keys takes 13. The results are gathered during the run
// and compared after it.
TEST_F(ItemsTest, TypingRespectsTheBufferNumbersAndOverwriteMode) {
    // Five characters more than the field can hold, so SetText itself has to cut the text before
    // the "A" is refused.
    const std::string twoHundredSixty(260, 'w');
    const std::vector<EditCase> cases = {
        {1, "", {"A"}, ""},                                     // TextBufferSize 0: one byte, no character
        {2, twoHundredSixty, {"A"}, std::string(255, 'w')},     // 1000: 255 characters at most
        {3, "", {"0", "1", "0", "2"}, "12"},                    // NumberOnly refuses "0"
        {4, "abc", {"D"}, "abcd"},                              // overwrite at the end appends
        {4, "abc", {"HOME", "X", "Y"}, "xyc"},                  // overwrite inside replaces
        {4, "abc", {"HOME", "INSERT", "X"}, "xabc"},            // Insert toggles insert mode
        {2, "abc", {"BACKSPACE", "LEFTARROW", "DELETE"}, "a"},  // delete before and after
    };
    // The closures run only inside runSteps, after these loops have ended, so c and key are
    // captured by value; results is captured by reference because it must outlive the run.
    std::vector<std::function<void()>> steps;
    std::vector<std::string> results;
    for (const EditCase& c : cases) {
        // The text is set before the focus starts the editing, and the cursor then stands at its
        // end: "abc" and D give "abcd" without an END key.
        steps.push_back([&, c] {
            auto* edit = part<MenuEdit>(c.id, kItemEdit);
            edit->SetText(c.initial.c_str());
            manager.mnuFocusItem(c.id);
        });
        // The two empty steps give the tapped key frames to arrive and be handled before the next
        // one is injected.
        for (const std::string& key : c.keys) {
            steps.push_back([&, key] { inject("key tap " + key); });
            steps.push_back([] {});
            steps.push_back([] {});
        }
        // The text is read before RETURN, so it is what the typing left in the field. RETURN then
        // ends the editing, and the next case can take the focus.
        steps.push_back([&, c] {
            results.push_back(textOf(part<MenuEdit>(c.id, kItemEdit)));
            inject("key tap RETURN");
        });
        // Consecutive cases may use the same field (three in a row use item 4), so RETURN must be
        // dealt with before the next SetText.
        steps.push_back([] {});
        steps.push_back([] {});
    }
    runSteps(steps, kEdits, "Edits");
    // An assertion, because the loop below indexes results by the case number and a run that ended
    // early would leave it short.
    ASSERT_EQ(results.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(results[i], cases[i].expected) << "case " << i;
}

// The field is edited three times, ended by Escape, Enter and Tab in turn. Only the last two show
// up in notifies, so a cancelled edit sends no event.
TEST_F(ItemsTest, EscapeRestoresEnterConfirmsAndTabMovesOn) {
    std::string afterEscape, afterEnter;
    // The steps store 0 or 1 here, so a -1 left at the end means that a step never ran.
    int editHolds = -1, listOpen = -1, editAgain = -1;
    runSteps({[&] {
                  manager.mnuFocusItem(kEdit);
                  inject("key tap A");
              },
              [] {}, [] {}, [&] { inject("key tap ESCAPE"); }, [] {}, [] {},
              [&] {
                  afterEscape = textOf(part<MenuEdit>(kEdit, kItemEdit));
                  manager.mnuFocusItem(kEdit);
                  inject("key tap B");
              },
              [] {}, [] {}, [&] { inject("key tap RETURN"); }, [] {}, [] {},
              [&] {
                  afterEnter = textOf(part<MenuEdit>(kEdit, kItemEdit));
                  part<MenuList>(kList, kItemList)->AddString("One");
                  manager.mnuFocusItem(kEdit);
                  editHolds = item<EditItem>(kEdit)->WantsInput();
                  inject("key tap TAB");
              },
              [] {}, [] {},
              [&] {
                  // Two things must hold: the drop-down exists, and the menu has handed its input
                  // to the list. IEdit and IList are the sections with TabSelectable=TRUE, which
                  // is why the second Tab leads back to the edit field.
                  listOpen =
                      item<ListItem>(kList)->dropDown != nullptr && top()->inputItem == top()->item(kList);
                  inject("key tap TAB");
              },
              [] {}, [] {}, [&] { editAgain = item<EditItem>(kEdit)->WantsInput(); }});
    EXPECT_EQ(afterEscape, "Pilot") << "Escape puts back the text of the start of editing";
    EXPECT_EQ(afterEnter, "Pilotb");
    EXPECT_EQ(editHolds, 1);
    EXPECT_EQ(listOpen, 1) << "Tab moves to the next tab-selectable item, which opens";
    EXPECT_EQ(editAgain, 1) << "and from the list back round to the edit field";
    // Enter and each Tab confirm with an event.
    EXPECT_EQ(notifies(), (std::vector<int>{kEdit, kEdit, kList}));
}

// The calls take effect at once, so a single step is enough. The values in got stand in the order
// of the calls, and a new check needs its value at the same place in the expected list.
TEST_F(ItemsTest, AListKeepsItsSelectionOnItsString) {
    std::vector<int> got;
    runSteps({[&] {
        auto* list = part<MenuList>(kList, kItemList);
        char buffer[16];
        got.push_back(list->GetSelectedText(buffer, sizeof buffer));  // 0: empty
        for (const char* s : {"Alpha", "Bravo", "Charlie"}) list->AddString(s);
        got.push_back(list->GetSelection());  // the first string added
        // An index outside the list is clamped: with three strings 9 becomes 2, and -4 below
        // becomes 0.
        list->SetSelection(9);
        got.push_back(list->GetSelection());
        list->SetSelection(-4);
        got.push_back(list->GetSelection());
        // The list is now Zulu, Alpha, Bravo, Charlie. The selection follows its string, so the
        // index goes from 0 to 1.
        list->InsertString("Zulu", 0);
        got.push_back(list->GetSelection());  // still on Alpha
        // With 0 as the last argument case is ignored and "bravo" matches Bravo at 2; with 1 the
        // case must match and the result is -1.
        got.push_back(list->FindString("bravo", 0, 0));
        got.push_back(list->FindString("bravo", 0, 1));
        // Alpha is in the list at 1, but 7 lies past its four strings, so nothing is found.
        got.push_back(list->FindString("Alpha", 7, 0));
        // Charlie is selected at 3 and removed; three strings remain and the selection falls back
        // to 2, Bravo.
        list->SetSelection(3);
        list->RemoveString(3);  // the selected last string: the new last
        got.push_back(list->GetSelection());
        list->RemoveString(8);  // ignored
        got.push_back(list->GetCount());
        list->Clear();
        got.push_back(list->GetSelection());
    }});
    EXPECT_EQ(got, (std::vector<int>{0, 0, 2, 0, 1, 2, -1, -1, 2, 3, -1}));
}

// Five strings in a drop-down of three rows: Down twice and Enter choose the third; a click on the
// second row of the open drop-down chooses it.
TEST_F(ItemsTest, TheDropDownChoosesByKeysAndByMouse) {
    int open = 0, rows = 0, afterKeys = -1, afterMouse = -1, closed = -1;
    runSteps({[&] {
                  auto* list = part<MenuList>(kList, kItemList);
                  for (const char* s : {"Low", "Medium", "High", "Ultra", "Custom"}) list->AddString(s);
                  manager.mnuFocusItem(kList);
              },
              [&] {
                  // Looked at one frame after the focus, when the drop-down has opened. The three
                  // rows come from DropDownListSize=3, not from the five strings.
                  open = item<ListItem>(kList)->dropDown != nullptr;
                  rows = item<ListItem>(kList)->scroll.visibleRows();
                  inject("key tap DOWNARROW");
              },
              [] {}, [] {}, [&] { inject("key tap DOWNARROW"); }, [] {}, [] {},
              [&] { inject("key tap RETURN"); }, [] {}, [] {},
              [&] {
                  afterKeys = part<MenuList>(kList, kItemList)->GetSelection();
                  closed = item<ListItem>(kList)->dropDown == nullptr;
                  manager.mnuFocusItem(kList);
              },
              [&] {
                  // The rectangle is read in the frame after the second focus, since it describes
                  // the drop-down that is open now.
                  const ListItem* it = item<ListItem>(kList);
                  // The middle of the second row: past the margin, one whole row and half of the
                  // next. With a margin of 2 and rows of 12, for example, that is 20 below the
                  // top, inside the row from 14 to 26.
                  mouseTo(it->dropRect.left + 20,
                          it->dropRect.top + it->margin + it->rowHeight + it->rowHeight / 2);
              },
              [] {}, [&] { inject("mouse tap 0"); }, [] {}, [] {},
              [&] { afterMouse = part<MenuList>(kList, kItemList)->GetSelection(); }});
    EXPECT_EQ(open, 1);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(afterKeys, 2);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(afterMouse, 1);
    EXPECT_EQ(notifies(), (std::vector<int>{kList, kList}));
}

TEST_F(ItemsTest, ASliderSnapsGivesItsRangeAndIsDragged) {
    float start = -1, knobAtMin = -1;
    int atMin = -1, dragged = -1, middle = -1;
    runSteps({[&] {
                  auto* slider = part<MenuSlider>(kSlider, kItemSlider);
                  auto* it = item<SliderItem>(kSlider);
                  // The knob is 10 wide and is centred on the value, so its left edge starts half
                  // a knob before the track: 20 - 5 = 15.
                  start = it->trackStart;
                  slider->SetValue(0);
                  knobAtMin = it->knob;
                  atMin = slider->GetValue();
                  // Eleven stops over 0 to 10 lie 1 apart, so 5 is a stop and comes back
                  // unchanged.
                  slider->SetValue(5);
                  middle = slider->GetValue();
                  // Puts the knob back under the point pressed next: at 0 it covers x from 15 to
                  // 25, and the mouse goes to 21. The later move to 300 is far beyond the track's
                  // end at 120, so the value has to be clamped.
                  slider->SetValue(0);
                  mouseTo(20 + 1, 85);  // on the knob at the left end
              },
              [] {}, [&] { inject("mouse down 0"); }, [] {}, [] {}, [&] { mouseTo(300, 85); }, [] {}, [] {},
              [&] { inject("mouse up 0"); }, [] {}, [] {},
              [&] { dragged = part<MenuSlider>(kSlider, kItemSlider)->GetValue(); }});
    EXPECT_EQ(start, 20 - 5);
    EXPECT_EQ(knobAtMin, start);
    EXPECT_EQ(atMin, 0);
    EXPECT_EQ(middle, 5);
    EXPECT_EQ(dragged, 10) << "a drag to the right end gives the maximum";
    EXPECT_EQ(notifies(), (std::vector<int>{kSlider})) << "one event when the drag ends";
}

TEST_F(ItemsTest, ADegenerateSliderStaysAtItsMinimum) {
    // SFlat has no width, SSame has no range, SOne has a single stop and SNoKnob names no
    // SliderSetting, hence no knob picture. They are items 1 to 4 of the menu "Sliders".
    const std::string extra =
        "[Sliders]\nBackgroundImage=Back.bmp\nMenuCodeDLL=Probemenucode.so\nMenuItem001=SFlat\nMenuItem002="
        "SSame\n"
        "MenuItem003=SOne\nMenuItem004=SNoKnob\n"
        "[OneStop]\nKnobNormal=Knob.bmp\nNumStops=1\n"
        "[SFlat]\nMenuItemType=SLIDER\nPosition=20,20\nWidth=0\nHeight=10\nSliderSetting="
        "SliderStyle\nMinValue=3\n"
        "MaxValue=9\n"
        "[SSame]\nMenuItemType=SLIDER\nPosition=20,60\nWidth=100\nHeight=10\nSliderSetting=SliderStyle\n"
        "MinValue=5\nMaxValue=5\n"
        "[SOne]\nMenuItemType=SLIDER\nPosition=20,100\nWidth=100\nHeight=10\nSliderSetting=OneStop\n"
        "[SNoKnob]\nMenuItemType=SLIDER\nPosition=20,140\nWidth=100\nHeight=10\n";
    std::vector<int> values;
    std::vector<float> knobs;
    runSteps({[&] {
                  // Each slider is asked for 7. SNoKnob answers 10, because stops over 0 to 100
                  // lie 10 apart and 10 is the nearest to 7.
                  for (int id = 1; id <= 4; ++id) {
                      auto* slider = part<MenuSlider>(id, kItemSlider);
                      slider->SetValue(7);
                      values.push_back(slider->GetValue());
                      // Kept relative to the track's start, so 0 means the left end wherever the
                      // slider lies.
                      knobs.push_back(item<SliderItem>(id)->knob - item<SliderItem>(id)->trackStart);
                      slider->SetStepCount(1);  // ignored
                  }
                  // Drags the flat slider as well: with a width of 0 no position can be turned
                  // into a share of the track, and the fifth value must still be the minimum, 3.
                  mouseTo(20, 25);
              },
              [] {}, [&] { inject("mouse down 0"); }, [] {}, [&] { mouseTo(200, 25); }, [] {},
              [&] { inject("mouse up 0"); }, [] {},
              [&] { values.push_back(part<MenuSlider>(1, kItemSlider)->GetValue()); }},
             extra, "Sliders");
    // A flat track and an empty range give the minimum; one stop is ignored (11 stay); no knob: the
    // values before set-up (0..100 over a track of 100).
    EXPECT_EQ(values, (std::vector<int>{3, 5, 7, 10, 3}));
    EXPECT_EQ(knobs[0], 0.0f);
    EXPECT_EQ(knobs[1], 0.0f);
    EXPECT_EQ(loggedContaining("slider SNoKnob has no knob picture"), 1);
}

}  // namespace
}  // namespace shelluitest
