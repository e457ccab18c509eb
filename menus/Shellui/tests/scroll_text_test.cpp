// The scroll view under TEXTAREA and TEXTLIST: formatted text files, word wrap, the wheel, keys,
// rows with hover, press and selection, and data values that would divide by zero.
#include <gtest/gtest.h>

#include <string>

#include "menus/Shellui/tests/items_fixture.h"
#include "menus/Shellui/text_area_item.h"
#include "menus/Shellui/text_list_item.h"

namespace shelluitest {
namespace {

// Twelve copies of a 20-character phrase make 240 characters, more than a row holds, so the line
// has to wrap. It ends in a space, which lets the test see that the last wrapped row loses its
// trailing space too.
std::string longLine() {
    std::string s;
    for (int i = 0; i < 12; ++i) s += "wind over the ridge ";
    return s;
}

// The file gives the rows "First", the pieces of the long line, "After" and "Last"; the lines that
// begin with < change the layout and make no row of their own. Rows and texts are copied out
// within the step and compared once the run is over.
TEST_F(ItemsTest, ATextFileCentresWrapsAndGoesOnBelowTheLastRow) {
    dir.write("Story.txt", "First\r\n<C\r\n" + longLine() + "\r\nAfter\r\n<B\r\n<L\r\nLast\r\n");
    std::vector<TextAreaItem::Row> rows;
    int lineHeight = 0, width = 0;
    std::vector<std::string> texts;
    runSteps({[&] {
        auto* area = part<MenuTextArea>(kArea, kItemTextArea);
        area->LoadTextFile("Story.txt");
        area->LoadTextFile("Missing.txt");  // nothing
        auto* it = item<TextAreaItem>(kArea);
        rows = it->rows;
        // A row only refers to its text in the item's store, so the text is fetched here, while
        // the item is at hand.
        for (const auto& r : rows) texts.emplace_back(it->store.at(r.text));
        lineHeight = area->GetLineHeight();
        area->GetSize(&width, nullptr);
    }});
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(texts.front(), "First");
    EXPECT_EQ(rows[0].y, 0);
    // Three rows do not come from the long line: First, After and Last. The size check above keeps
    // this unsigned subtraction from wrapping round and leaves at least 5 - 3 = 2.
    const size_t wrapped = rows.size() - 3;
    ASSERT_GE(wrapped, 2u) << "the long line wraps";
    for (size_t i = 1; i <= wrapped; ++i) {
        // <C shows as 1 in the low three bits of flags, and x is then the middle of the area, not
        // the left edge of the text.
        EXPECT_EQ(rows[i].flags & 7, 1) << i;
        EXPECT_EQ(rows[i].x, width / 2);
        EXPECT_EQ(rows[i].y, rows[1].y + static_cast<int>(i - 1) * lineHeight);
        EXPECT_EQ(texts[i].back() != ' ', true) << "rows break at spaces";
    }
    EXPECT_EQ(texts[wrapped + 1], "After");
    EXPECT_EQ(rows[wrapped + 1].y, rows[wrapped].y + lineHeight) << "below the last wrapped row";
    EXPECT_EQ(texts.back(), "Last");
    // "After" takes one line and <B one more, so with lines of 12 pixels "Last" would start 24
    // below it. <L has put x back to 0.
    EXPECT_EQ(rows.back().y, rows[wrapped + 1].y + 2 * lineHeight) << "<B adds a line";
    EXPECT_EQ(rows.back().x, 0);
}

// A word that fits no row is not cut: it gets a row of its own, and the space after it becomes the
// break, so "tail" starts the next row. The doubled backslash in the literal passes a backslash
// and an n as two characters, and AddText ends the row there.
TEST_F(ItemsTest, AWordWiderThanTheAreaStaysWhole) {
    std::vector<std::string> texts;
    runSteps({[&] {
        auto* area = part<MenuTextArea>(kArea, kItemTextArea);
        area->AddText("Antidisestablishmentarianismfloccinaucinihilipilification tail\\nnext", 2);
        auto* it = item<TextAreaItem>(kArea);
        for (const auto& r : it->rows) texts.emplace_back(it->store.at(r.text));
    }});
    EXPECT_EQ(texts, (std::vector<std::string>{"Antidisestablishmentarianismfloccinaucinihilipilification",
                                               "tail", "next"}));
}

// MouseWheelStep 10: a difference of exactly 10 does nothing; the next notch (20) moves two rows.
TEST_F(ItemsTest, TheWheelScrollsOnlyWhenTheDifferenceExceedsTheStep) {
    // One reading before any notch and one after each of the three: 0 at rest, 0 at a difference
    // of 10, 2 at 20 (20 / 10 rows), and 0 again after 30 the other way, where the view stops at
    // the top. The empty steps give an event time to arrive, since inject only queues it for a
    // later pump.
    std::vector<int> firstRows;
    auto first = [&] { firstRows.push_back(item<TextAreaItem>(kArea)->scroll.firstRow()); };
    runSteps({[&] {
                  auto* area = part<MenuTextArea>(kArea, kItemTextArea);
                  for (int i = 0; i < 30; ++i) area->AddText(("line " + std::to_string(i)).c_str(), 2);
                  mouseTo(60, 140);
              },
              [] {}, [] {}, first, [&] { inject("mouse wheel -10"); }, [] {}, first,
              [&] { inject("mouse wheel -10"); }, [] {}, first, [&] { inject("mouse wheel 30"); }, [] {},
              first});
    EXPECT_EQ(firstRows, (std::vector<int>{0, 0, 2, 0}));
}

// 30 lines of 12 pixels in an area 60 high: 31 rows, 5 visible, a thumb of 10 on a track of 60, so
// 50 / 26 pixels per row; a drag of 48 pixels moves 24 rows, and the rows stay after the release.
TEST_F(ItemsTest, TheThumbIsDraggedAlongTheTrack) {
    // 26 is the 31 rows less the 5 visible, and 48 * 26 / 50 = 24.96 is cut to 24. The button goes
    // down while the pointer is on the thumb, and the move comes while it is held. The last
    // reading follows the release and a move away to 60,140, which must no longer drag.
    std::vector<int> firstRows;
    auto first = [&] { firstRows.push_back(item<TextAreaItem>(kArea)->scroll.firstRow()); };
    runSteps({[&] {
                  auto* area = part<MenuTextArea>(kArea, kItemTextArea);
                  for (int i = 0; i < 30; ++i) area->AddText(("line " + std::to_string(i)).c_str(), 2);
                  mouseTo(146, 115);
              },
              [] {}, [] {}, first, [&] { inject("mouse down 0"); }, [] {}, [&] { mouseTo(146, 115 + 48); },
              [] {}, first, [&] { inject("mouse up 0"); }, [] {}, [&] { mouseTo(60, 140); }, [] {}, first});
    EXPECT_EQ(firstRows, (std::vector<int>{0, 24, 24}));
}

// Zero sizes and rates from data: a line of one pixel, steps of one.
TEST_F(ItemsTest, ZeroHeightsStepsAndRatesCountAsOne) {
    // ZArea and ZList are items 1 and 2 of this menu, the numbers that part and item take below.
    // Both name ZeroBar, so one section puts the zeros and the negative rate through both kinds of
    // view.
    const std::string extra =
        "[Zeros]\nBackgroundImage=Back.bmp\nMenuCodeDLL=Probemenucode.so\nMenuItem001=ZArea\nMenuItem002="
        "ZList\n"
        "[ZeroBar]\nHasScrollBar=TRUE\nMouseWheelStep=0\nRepeatRate=0\nRepeatDelay=0\nMouseScrollRate=-3\n"
        "ScrollBarMinimumSize=0\n"
        "[ZArea]\nMenuItemType=TEXTAREA\nPosition=10,10\nWidth=100\nHeight=50\nScrollBarSetting=ZeroBar\n"
        "[ZList]\nMenuItemType=TEXTLIST\nPosition=10,100\nWidth=100\nHeight=50\nScrollBarSetting=ZeroBar\n";
    // first starts at -1, so a run that ends before its last step cannot pass the final check.
    int lineHeight = 0, rowHeight = 0, first = -1;
    runSteps({[&] {
                  auto* area = part<MenuTextArea>(1, kItemTextArea);
                  // 200 lines of one pixel in a height of 50 leave about 150 rows to scroll, so
                  // neither the wheel's 50 rows nor the first repeats of the key meet the end.
                  for (int i = 0; i < 200; ++i) area->AddText("x", 2);
                  auto* list = part<MenuTextList>(2, kItemTextList);
                  for (int i = 0; i < 200; ++i) list->SetRowCell(i, 0, "row", 2, 1);
                  lineHeight = area->GetLineHeight();
                  rowHeight = item<TextListItem>(2)->rowHeight;
                  mouseTo(40, 30);
              },
              [] {}, [&] { inject("mouse wheel -50"); }, [] {}, [&] { inject("key down DOWNARROW"); }, [] {},
              [] {},
              [&] {
                  inject("key up DOWNARROW");
                  first = item<TextAreaItem>(1)->scroll.firstRow();
              }},
             extra, "Zeros");
    EXPECT_EQ(lineHeight, 1);
    EXPECT_EQ(rowHeight, 1);
    // A wheel difference of 50 over a step of 1 gives 50 rows; the key, held over the steps that
    // follow, has to bring the rest.
    EXPECT_GT(first, 50) << "the wheel moved by rows of one step and the held key repeated every frame";
}

// The last argument of SetRowCell is 0 here, which makes a cell that cannot be selected. With rows
// of 12 pixels from 110 down, as in the next test, y 130 lies on row (130 - 110) / 12 = 1, so the
// pointer is on a filled row and there is still no hover.
TEST_F(ItemsTest, ATextListWithoutSelectableCellsHasNoHoverAndNoEvents) {
    std::vector<int> hover;
    // Starts at 0, a valid row, so the -1 expected below has to come from the list.
    int selected = 0;
    runSteps({[&] {
                  auto* list = part<MenuTextList>(kTextList, kItemTextList);
                  for (int i = 0; i < 3; ++i) list->SetRowCell(i, 0, "plain", 2, 0);
                  mouseTo(200, 130);
              },
              [] {}, [] {},
              [&] { hover.push_back(part<MenuTextList>(kTextList, kItemTextList)->GetHoverRow()); },
              [&] { inject("mouse down 0"); }, [] {}, [&] { inject("mouse up 0"); }, [] {}, [] {},
              [&] { selected = part<MenuTextList>(kTextList, kItemTextList)->GetSelectedRow(); }});
    EXPECT_EQ(hover, (std::vector<int>{-1}));
    EXPECT_EQ(selected, -1);
    EXPECT_TRUE(notifies().empty());
}

TEST_F(ItemsTest, ATextListHoversSelectsAndScrollsWithTheKeys) {
    std::vector<int> hover, firstRows;
    char cell[32] = {};
    // Each start value differs from the result expected for it, so a step that never ran shows up
    // as a failure.
    int gotCell = -1, badSelection = -2, badCell = -1, info = 0;
    auto first = [&] { firstRows.push_back(item<TextListItem>(kTextList)->scroll.firstRow()); };
    runSteps({[&] {
                  auto* list = part<MenuTextList>(kTextList, kItemTextList);
                  for (int i = 0; i < 20; ++i) {
                      // Column 0 can be selected and column 1 cannot; the row as a whole still
                      // hovers and is selected.
                      list->SetRowCell(i, 0, ("Pilot " + std::to_string(i)).c_str(), 2, 1);
                      list->SetRowCell(i, 1, "Kestrel Squadron", 1, 0);
                  }
                  list->SetCellText(40, 0, "nowhere", 2, 1);  // no such row: logged
                  // 110 + 2 * 12 + 6 = 140 is the middle of row 2, counting from 0.
                  mouseTo(200, 110 + 2 * 12 + 6);
              },
              [] {},
              [] {},
              [&] {
                  hover.push_back(part<MenuTextList>(kTextList, kItemTextList)->GetHoverRow());
                  info = manager.mnuIsInfoTextShown();
              },
              [&] { inject("mouse down 0"); },
              [] {},
              [&] { inject("mouse up 0"); },
              [] {},
              [] {},
              [&] {
                  auto* list = part<MenuTextList>(kTextList, kItemTextList);
                  gotCell = list->GetSelectedCellText(0, cell, sizeof cell);
                  // The rows are 0 to 19, so 99 clears the selection the click has made. The check
                  // of notifies wants two entries, for the press and the release, so this call
                  // must not add a third.
                  list->SetSelectedRow(99);
                  badSelection = list->GetSelectedRow();
                  char buffer[8];
                  // With no row selected there is no text to fetch, and the result is 0 where the
                  // call above gave 1.
                  badCell = list->GetSelectedCellText(0, buffer, sizeof buffer);
                  inject("key tap END");
              },
              [] {},
              first,
              [&] { inject("key tap PGUP"); },
              [] {},
              first,
              [&] { inject("key tap HOME"); },
              [] {},
              first,
              [&] { inject("key tap PGDN"); },
              [] {},
              first});
    EXPECT_EQ(hover, (std::vector<int>{2}));
    EXPECT_EQ(info, 1);
    EXPECT_EQ(gotCell, 1);
    EXPECT_STREQ(cell, "Pilot 2");
    EXPECT_EQ(badSelection, -1) << "a row outside the rows counts as no selection";
    EXPECT_EQ(badCell, 0);
    // 20 rows of 12 pixels in 60: five visible, the last first row 15; a page is four rows.
    EXPECT_EQ(firstRows, (std::vector<int>{15, 11, 0, 4}));
    // Sticky: the press clears the selection, the release selects the row; each change posts.
    EXPECT_EQ(notifies(), (std::vector<int>{kTextList, kTextList}));
    EXPECT_EQ(loggedContaining("Unable to get TextList TextRow to set nowhere!"), 1);
}

}  // namespace
}  // namespace shelluitest
