/*
 * Keeps a table of text cells, follows the mouse over its rows and draws the visible ones on a
 * surface of its own. Cells hold offsets into the text store, so rows and store must be emptied
 * together. Changes to the contents or state only set dirty; Update works out scrolling, hover,
 * press and selection, posts the notification and then redraws if needed. The columns are fixed
 * when the item is created, and setCell refuses a column outside them.
 */
#include "menus/Shellui/text_list_item.h"

#include <algorithm>
#include <cstdio>

#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "menus/Shellui/text_area_item.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/module_globals.h"
#include "support/strings.h"

int TextListItem::GetInterface(int kind, void** out) {
    // Each inner cast selects the base that the caller will cast back to, since the bases have
    // different addresses within the object.
    void* part = kind == kItemMenuItem   ? static_cast<void*>(static_cast<MenuItem*>(this))
                 : kind == kItemControl  ? static_cast<void*>(static_cast<MenuControl*>(this))
                 : kind == kItemTextList ? static_cast<void*>(static_cast<MenuTextList*>(this))
                                         : nullptr;
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

void TextListItem::SetActive(int flag) {
    MenuItemBase::SetActive(flag);
    if (surface != nullptr) surface->setVisible(flag);
    if (!flag) {
        scroll.hideArrows();
        hideControlTexts();
    }
    // Update draws only while the list is active, so the mark survives an inactive spell and the
    // first active frame redraws.
    dirty = 1;
}

void TextListItem::SetEnabled(int flag) {
    MenuItemBase::SetEnabled(flag);
    dirty = 1;
}

void TextListItem::Clear() {
    rows.clear();
    store.clear();
    hoverRow = pressedRow = selectedRow = -1;
    // Equal to the cleared selection, so that emptying the list posts no notification by itself.
    lastNotifiedSelection = -1;
    scroll.setFirstRow(0);
    dirty = 1;
}

// With append, a row outside the existing ones adds one row at the end, whatever its number: with
// 3 rows, both row 10 and row -1 create row 3. Without append such a row is refused. An empty text
// is ignored, so it cannot be used to blank a cell.
void TextListItem::setCell(int row, int column, const char* text, int alignFlags, int selectable,
                           bool append) {
    if (strIsEmpty(text) || column < 0 || column >= static_cast<int>(columns.size())) return;
    const bool exists = row >= 0 && row < static_cast<int>(rows.size());
    if (!exists && (!append || static_cast<int>(rows.size()) >= kMaxRows)) {
        dbgPrint(append ? "Unable to get TextList TextRow to add %s!"
                        : "Unable to get TextList TextRow to set %s!",
                 text);
        return;
    }
    // The text is stored before a row is added, so a full store leaves the rows as they were. The
    // former text of a replaced cell keeps its space until Clear.
    const int32_t offset = store.add(text);
    if (offset == -1) return;
    if (!exists) {
        std::vector<Cell> cells;
        // A new row has a cell for each column, with that column's position and limit; a text of
        // -1 marks the cell as empty.
        for (const Column& c : columns) cells.push_back(Cell{c.x, c.limit, 0, 0, -1});
        rows.push_back(std::move(cells));
        row = static_cast<int>(rows.size()) - 1;
    }
    Cell& cell = rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    cell.text = offset;
    cell.align = alignFlags;
    cell.selectable = selectable;
    dirty = 1;
}

void TextListItem::SetRowCell(int row, int column, const char* text, int alignFlags, int selectable) {
    setCell(row, column, text, alignFlags, selectable, true);
}

void TextListItem::SetCellText(int row, int column, const char* text, int alignFlags, int selectable) {
    setCell(row, column, text, alignFlags, selectable, false);
}

void TextListItem::SetSelectedRow(int row) {
    // A changed selection differs from lastNotifiedSelection, so the next Update notifies about it
    // just as for a click.
    selectedRow = row >= 0 && row < static_cast<int>(rows.size()) ? row : -1;
    pressedRow = -1;
    dirty = 1;
}

int TextListItem::GetSelectedCellText(int column, char* buffer, int size) {
    // On failure the buffer is left untouched. A selected row whose cell is empty still succeeds
    // and gives an empty text.
    if (selectedRow < 0 || selectedRow >= static_cast<int>(rows.size()) || column < 0 ||
        column >= static_cast<int>(columns.size()) || buffer == nullptr || size <= 0)
        return 0;
    strCopy(buffer, store.at(rows[static_cast<size_t>(selectedRow)][static_cast<size_t>(column)].text), size);
    return 1;
}

bool TextListItem::rowSelectable(int row) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    for (const Cell& c : rows[static_cast<size_t>(row)])
        if (c.selectable && c.text != -1) return true;
    return false;
}

int TextListItem::HandleInput(const InputMessage* message) {
    int mx = 0, my = 0;
    screenMouse(&mx, &my);
    // The scroll view gets the message together with the mouse position; the result is 1 whether
    // or not it used the message.
    if (scroll.handleInput(message, mx, my)) dirty = 1;
    return 1;
}

void TextListItem::Update(int elapsedMs) {
    const int total = static_cast<int>(rows.size());
    // The scroll view is attached only while there are more rows than fit, and is told when their
    // number changes.
    if (total > visibleRows) {
        if (!scroll.isAttached())
            scroll.attach(surface, area, total, visibleRows, rowHeight);
        else if (scroll.totalRows() != total)
            scroll.setRows(total, visibleRows);
    } else if (scroll.isAttached()) {
        // The hover test below reads firstRow even when the view is detached, while draw then
        // starts at row 0, so both must agree on 0.
        scroll.setFirstRow(0);
        scroll.detach();
        dirty = 1;
    }
    if (surface != nullptr && surface->isVisible() != active) surface->setVisible(active);
    const bool leftDown = leftButtonDown();
    bool click = false;
    if (!active || !enabled) {
        clearStates();
        if (hoverRow != -1 || pressedRow != -1 || selectedRow != -1) dirty = 1;
        // The selection is dropped too, not just hover and press. If there was one, the check
        // further down sees a change and may post a notification.
        hoverRow = pressedRow = selectedRow = -1;
    } else {
        int mx = 0, my = 0;
        screenMouse(&mx, &my);
        if (scroll.isAttached() && scroll.update(elapsedMs, mx, my, leftDown)) dirty = 1;
        // The menu marks the list hovered (or pressed) only while no other item holds the input.
        const bool over = (mouseOver || mouseDown) && IsMouseOver();
        int hover = -1;
        const DspRect rowsArea = scroll.rowsRect();
        const bool onBar = scroll.isAttached() && mx >= rowsArea.right;
        if (over && !onBar && rowHeight > 0) {
            // The reverse of the placing in draw: with area.top = 100, spacing = 2, rowHeight = 16
            // and first row 5, my = 135 gives 33 / 16 = 2 and so row 7. The test of my against
            // area.top is needed because division rounds towards zero: my = 95 gives -7 / 16 = 0,
            // which would count as the first row.
            const int row = scroll.firstRow() + (my - area.top - spacing) / rowHeight;
            if (my >= area.top && row < scroll.firstRow() + std::max(1, visibleRows) && rowSelectable(row))
                hover = row;
        }
        if (over) {
            // Pressing clears the old selection and releasing sets the new one. In a sticky list
            // with events on, going from row 2 to row 4 therefore notifies twice, first with no
            // selection and then with row 4.
            if (leftDown && !leftWasDown && hover != -1) {
                selectedRow = -1;
                pressedRow = hover;
                dirty = 1;
            } else if (!leftDown && leftWasDown && pressedRow != -1) {
                // The pressed row counts, even if the pointer is over another row of the list on
                // release. A list that is not sticky selects nothing and only reports the click.
                if (sticky)
                    selectedRow = pressedRow;
                else
                    click = true;
                pressedRow = -1;
                dirty = 1;
            }
        } else if (hoverRow != -1 || pressedRow != -1) {
            // Leaving the list cancels the press, so a release outside it selects nothing.
            pressedRow = -1;
            dirty = 1;
        }
        if (hover != hoverRow) dirty = 1;
        hoverRow = hover;
        if (hoverRow != -1) showInfo = 1;
    }
    leftWasDown = leftDown ? 1 : 0;
    // A userValue of -1 means that nobody is to be notified.
    if ((selectedRow != lastNotifiedSelection || click) && generateEvent && userValue != -1) {
        MenuManager* manager = menuManager();
        if (manager != nullptr) manager->mnuPostMessage(MENU_NOTIFY, userValue);
    }
    // Recorded even when nothing was posted, so a change made while events are off is not reported
    // later.
    lastNotifiedSelection = selectedRow;
    if (dirty && active) draw();
    MenuItemBase::Update(elapsedMs);
    endFrame();
}

void TextListItem::draw() {
    dirty = 0;
    if (surface == nullptr) return;
    surface->makePanel(nullptr);
    const int total = static_cast<int>(rows.size());
    const int first = scroll.isAttached() ? scroll.firstRow() : 0;
    TextSettings text = settings;
    for (int r = first; r < total && r < first + std::max(0, visibleRows); ++r) {
        // The first state that applies decides the colour: disabled, selected, pressed, hovered,
        // and otherwise the text setting's own.
        uint32_t color = settings.foregroundColor;
        if (!enabled)
            color = disabledColor;
        else if (r == selectedRow)
            color = selectedColor;
        else if (r == pressedRow)
            color = mouseDownColor;
        else if (r == hoverRow)
            color = mouseOverColor;
        // Relative to the surface, not the screen: row 7 with first row 5, rowHeight 16 and
        // spacing 2 is drawn at 34.
        const int y = (r - first) * rowHeight + spacing;
        for (const Cell& cell : rows[static_cast<size_t>(r)]) {
            if (cell.text == -1) continue;
            text.text = store.at(cell.text);
            text.foregroundColor = color;
            text.y = y;
            // Only the horizontal bits are used; a cell that sets none of them is aligned left.
            const int horizontal = cell.align & 0x7 ? cell.align & 0x7 : kDspAlignLeft;
            if (cell.limit > 0) {
                // The limit makes a box around, before or after the cell's x, by alignment. With x
                // = 100 and limit = 60 it spans 70 to 130 when centred, 40 to 100 when
                // right-aligned and 100 to 160 when left-aligned; the text's own anchor stays at
                // 100.
                const int left = horizontal == kDspAlignCenter  ? cell.x - cell.limit / 2
                                 : horizontal == kDspAlignRight ? cell.x - cell.limit
                                                                : cell.x;
                const DspRect clip{left, y, left + cell.limit, y + rowHeight};
                text.x = horizontal == kDspAlignCenter  ? left + cell.limit / 2
                         : horizontal == kDspAlignRight ? left + cell.limit
                                                        : left;
                text.alignFlags = horizontal | kDspAlignTop;
                surface->drawTextInRect(&text, &clip);
            } else {
                text.x = cell.x;
                text.alignFlags = horizontal | kDspAlignTop;
                surface->drawText(&text);
            }
        }
    }
    scroll.drawBar();
}

TextListItem::~TextListItem() {
    DspInterface* dsp = itemDisplay();
    if (dsp != nullptr && surface != nullptr) dsp->dspDestroyPopupSurface(&surface);
    freeControl();
}

MenuItem* createTextListItem(const ItemSource& source) {
    auto* item = new TextListItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for text list %s!", logText(source.section));
        return nullptr;
    }
    IniFile* ini = source.ini;
    const char* section = source.section;
    item->readControl(ini, section, nullptr);
    DspInterface* dsp = itemDisplay();
    char name[kMenuNameSize];
    if (dsp != nullptr && readMenuName(ini, section, "TextSetting", "", name, sizeof name) && name[0] != 0)
        item->hasSettings = dsp->dspReadTextSettings(&item->settings, ini, name);
    // Columns end at the first missing key: with [01], [02] and [04] there are two. The two-digit
    // key allows at most 99.
    for (int n = 1; n < 100; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "ColumnOffset[%02d]", n);
        if (!ini->iniKeyExists(section, key)) break;
        const int x = ini->iniGetInt(section, key, 0);
        std::snprintf(key, sizeof key, "WidthLimit[%02d]", n);
        item->columns.push_back(TextListItem::Column{x, ini->iniGetInt(section, key, -1)});
    }
    // Without any key there is still a column 0, so that callers can set cells.
    if (item->columns.empty()) item->columns.push_back(TextListItem::Column{0, -1});
    item->spacing = std::max(0, ini->iniGetInt(section, "Spacing", 0));
    // A text size of 12 with spacing 2 gives rows of 16. The minimum of 1 keeps the divisions by
    // rowHeight valid.
    item->rowHeight = std::max(1, item->settings.textSize + 2 * item->spacing);
    item->selectedColor = iniGetColorBytes(ini, section, "SelectedColor");
    item->mouseOverColor = iniGetColorBytes(ini, section, "MouseOverColor");
    item->mouseDownColor = iniGetColorBytes(ini, section, "MouseDownColor");
    item->disabledColor = iniGetColorBytes(ini, section, "DisabledColor");
    item->generateEvent = ini->iniGetBool(section, "GenerateEventMessage", 0);
    int ox = 0, oy = 0;
    itemOffset(&ox, &oy);
    const DspRect& r = item->rect;
    // rect leaves out the item offset; area is the same rectangle on the screen, where the mouse
    // is compared with it.
    item->area = DspRect{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
    const int width = r.right - r.left, height = r.bottom - r.top;
    // Only whole rows count: a height of 100 with rows of 16 shows 6.
    item->visibleRows = height > 0 ? height / item->rowHeight : 0;
    if (dsp != nullptr && width > 0 && height > 0) {
        const int size[2] = {width, height};
        item->surface = dsp->dspCreatePopupSurface(size);
        if (item->surface == nullptr)
            dbgPrint("Unable to create scroll surface for TextList %s!", section);
        else
            item->surface->setPosition(item->area.left, item->area.top);
    }
    char bar[kMenuNameSize];
    if (readMenuName(ini, section, "ScrollBarSetting", "", bar, sizeof bar)) item->scroll.read(ini, bar);
    // The scroll view has to use the same row height as draw and the hover test.
    item->scroll.rowHeight = item->rowHeight;
    item->readFlags(ini, section);
    return item;
}
