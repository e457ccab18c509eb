/*
 * Runs a field that shows the selected string and, while the control is selected, a popup below it
 * with the rows to choose from. HandleInput passes messages to the scroll view, which keeps the
 * current and the first visible row, and ends in choose() or SetSelected(0), which closes the
 * popup. Changes mark dirty or dropDirty, and Update draws later, so several changes between two
 * updates cost one redraw. selection is an index into strings or -1, and the methods that change
 * the list keep it in range.
 */
#include "menus/Shellui/list_item.h"

#include <algorithm>

#include "menus/Shellui/animation_settings.h"
#include "menus/Shellui/menu_keys.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "menus/Shellui/text_area_item.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

using menukeys::inside;
using menukeys::isDown;
using menukeys::kKeyEnter;
using menukeys::kKeyEscape;
using menukeys::kKeyPadEnter;
using menukeys::kKeyTab;

}  // namespace

// Each part is cast through its own base class, since the bases can lie at different addresses
// inside the object.
int ListItem::GetInterface(int kind, void** out) {
    void* part = kind == kItemMenuItem  ? static_cast<void*>(static_cast<MenuItem*>(this))
                 : kind == kItemControl ? static_cast<void*>(static_cast<MenuControl*>(this))
                 : kind == kItemList    ? static_cast<void*>(static_cast<MenuList*>(this))
                                        : nullptr;
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

void ListItem::SetActive(int flag) {
    MenuItemBase::SetActive(flag);
    if (!flag) {
        // Goes through SetSelected so that the popup is destroyed too and does not stay on the
        // screen over a hidden field.
        if (selected) SetSelected(0);
        hideControlTexts();
    }
    dirty = 1;
}

void ListItem::SetEnabled(int flag) {
    MenuItemBase::SetEnabled(flag);
    dirty = 1;
}

void ListItem::Clear() {
    strings.clear();
    selection = -1;
    // The scroll view was attached with the old number of rows, so the popup cannot outlive the
    // strings.
    closeDropDown();
    dirty = 1;
}

// Without a selection the first string becomes the selected one. A null text is stored as an empty
// string.
void ListItem::AddString(const char* text) {
    strings.emplace_back(text != nullptr ? text : "");
    if (selection == -1) selection = 0;
    dirty = 1;
}

void ListItem::InsertString(const char* text, int index) {
    // A copy of the text is kept, because the insertion can shift the string to another index and
    // move the vector's storage.
    const std::string chosen = selection >= 0 ? strings[static_cast<size_t>(selection)] : std::string();
    const bool hadSelection = selection >= 0;
    // An index outside the list appends: with three strings both 3 and -1 put the text at the end.
    if (strings.empty() || index < 0 || index >= static_cast<int>(strings.size()))
        strings.emplace_back(text != nullptr ? text : "");
    else
        strings.insert(strings.begin() + index, std::string(text != nullptr ? text : ""));
    // The selection stays on its string.
    selection = hadSelection ? FindString(chosen.c_str(), 0, 1) : selection;
    if (hadSelection && selection == -1) selection = 0;
    dirty = 1;
}

// A negative start counts as 0; a start at or past the end gives -1.
int ListItem::FindString(const char* text, int start, int caseSensitive) {
    const int count = static_cast<int>(strings.size());
    if (start >= count) return -1;
    for (int i = std::max(0, start); i < count; ++i)
        if (strEqual(strings[static_cast<size_t>(i)].c_str(), text, caseSensitive)) return i;
    return -1;
}

// With A, B, C and C selected, removing A moves the selection from 2 to 1, still on C. Removing C
// itself cuts index 2 to 1, which selects B.
void ListItem::RemoveString(int index) {
    const int count = static_cast<int>(strings.size());
    if (index < 0 || index >= count) return;
    strings.erase(strings.begin() + index);
    if (strings.empty())
        selection = -1;
    else if (selection > index)
        --selection;
    else if (selection == index)
        selection = std::min(index, static_cast<int>(strings.size()) - 1);
    dirty = 1;
}

// The index is clamped: with four strings 9 selects 3 and -1 selects 0. An empty list gives -1.
void ListItem::SetSelection(int index) {
    const int count = static_cast<int>(strings.size());
    selection = count == 0 ? -1 : std::clamp(index, 0, count - 1);
    dirty = 1;
}

// The answer tells whether there is a selection, even when no buffer is given to copy into.
int ListItem::GetSelectedText(char* buffer, int size) {
    if (selection < 0 || selection >= static_cast<int>(strings.size())) return 0;
    if (buffer != nullptr && size > 0) strCopy(buffer, strings[static_cast<size_t>(selection)].c_str(), size);
    return 1;
}

// Acts only on a change, so selecting a selected control again does not rebuild its popup.
void ListItem::SetSelected(int flag) {
    if (flag && !selected) {
        selected = 1;
        openDropDown();
    } else if (!flag && selected) {
        selected = 0;
        closeDropDown();
    }
    dirty = 1;
}

void ListItem::openDropDown() {
    DspInterface* dsp = itemDisplay();
    const int count = static_cast<int>(strings.size());
    const int rows = std::min(count, std::max(1, dropDownSize));
    rowsPressed = 0;
    if (count == 0 || dsp == nullptr) return;
    // The popup is no taller than its rows need: three strings with a DropDownListSize of 5, a row
    // height of 18 and a margin of 2 give 3 * 18 + 4 = 58 pixels.
    const int size[2] = {field.right - field.left, rows * rowHeight + 2 * margin};
    if (dropDown == nullptr) dropDown = dsp->dspCreatePopupSurface(size);
    if (dropDown == nullptr) {
        dbgPrint("Unable to create drop down surface!");
        return;
    }
    dropRect = DspRect{field.left, field.bottom, field.right, field.bottom + size[1]};
    dropDown->setPosition(dropRect.left, dropRect.top);
    if (hasBackground) dropDown->makePanel(&panel);
    dropDown->bringToFront();
    dropDown->setVisible(active);
    scroll.hasExtra = 1;
    scroll.extra = field;
    scroll.attach(dropDown, dropRect, count, rows, rowHeight);
    if (count <= rows) scroll.detach();
    // The highlight starts on the selected string, or on row 0 without a selection.
    scroll.setCurrentRow(std::max(0, selection));
    dropDirty = 1;
}

// May be called with no popup open, as Clear and the destructor can do. The scroll view is
// detached first, because attach gave it the surface that is destroyed next.
void ListItem::closeDropDown() {
    DspInterface* dsp = itemDisplay();
    scroll.detach();
    if (dropDown != nullptr && dsp != nullptr) dsp->dspDestroyPopupSurface(&dropDown);
    dropDown = nullptr;
    rowsPressed = 0;
}

// The event is posted after the selection is set, so a receiver that reads the list finds the new
// choice. A userValue of -1 posts nothing. The answer is handed back unchanged for HandleInput to
// return.
int ListItem::choose(int row, int answer) {
    SetSelection(row);
    MenuManager* manager = menuManager();
    if (generateEvent && userValue != -1 && manager != nullptr)
        manager->mnuPostMessage(MENU_NOTIFY, userValue);
    SetSelected(0);
    return answer;
}

// Answers 1 while the message leaves the control as selected as it was, 0 when it closed the list,
// and -1 when Tab chose a row and closed it.
int ListItem::HandleInput(const InputMessage* message) {
    if (message == nullptr || !selected) return 1;
    int mx = 0, my = 0;
    screenMouse(&mx, &my);
    // The scroll view sees the message first and the tests below still run, so a row it has just
    // made current is the one that Enter or Tab chooses.
    if (dropDown != nullptr && scroll.handleInput(message, mx, my)) dropDirty = 1;
    const InputMessage& m = *message;
    if (m.type == kControlKey && !isDown(m)) {
        if (m.code == kKeyEnter || m.code == kKeyPadEnter) return choose(scroll.currentRow(), 0);
        if (m.code == kKeyTab && tabSelectable) return choose(scroll.currentRow(), -1);
        // Escape closes the list with the selection unchanged, while Enter and Tab take the
        // highlighted row.
        if (m.code == kKeyEscape) {
            SetSelected(0);
            return 0;
        }
        return 1;
    }
    if (m.type == kControlMouseButton && m.code == 0) {
        const bool inDrop = dropDown != nullptr && inside(dropRect, mx, my);
        const int zone = dropDown != nullptr ? scroll.zoneAt(mx, my) : ScrollView::kNone;
        // Relies on the order of the ScrollView zones: the parts of the bar must stay together
        // from kUpArrow to kTrackBelow.
        const bool onBar = zone >= ScrollView::kUpArrow && zone <= ScrollView::kTrackBelow;
        if (isDown(m)) {
            // A press on the field or anywhere outside the popup closes the list without choosing.
            if (inside(field, mx, my) || !inDrop) {
                SetSelected(0);
                return 0;
            }
            // Notes that the press began on the rows. A release without such a press, such as the
            // end of the click that opened the list, chooses nothing.
            if (!onBar) rowsPressed = 1;
            return 1;
        }
        if (rowsPressed) {
            rowsPressed = 0;
            if (inDrop && !onBar) {
                const DspRect rows = scroll.rowsRect();
                // With rows.top 100, margin 2, row height 18 and the mouse at 141, (141 - 100 - 2)
                // / 18 is 2; a first row of 4 then chooses row 6. The clamp gives the margins
                // above and below to the nearest visible row.
                const int offset = std::clamp((my - rows.top - margin) / std::max(1, rowHeight), 0,
                                              std::max(0, scroll.visibleRows() - 1));
                return choose(scroll.firstRow() + offset, 0);
            }
            // Dragging from the rows to a place off both popup and field closes the list. A
            // release on the field or the bar leaves it open.
            if (!inDrop && !inside(field, mx, my)) {
                SetSelected(0);
                return 0;
            }
        }
        return 1;
    }
    if (m.type == kControlMouseButton && m.code == 1 && !isDown(m)) {
        SetSelected(0);
        return 0;
    }
    return 1;
}

void ListItem::Update(int elapsedMs) {
    // SetEnabled only marks the field dirty, so the open list of a field that became disabled is
    // closed here.
    if (!active || !enabled) {
        if (selected) SetSelected(0);
        clearStates();
    }
    if (surface != nullptr && surface->isVisible() != active) surface->setVisible(active);
    if (arrow != nullptr) {
        if (arrow->isRunning() != active) arrow->startStop(active);
        // The arrow animation must hold its frames in this order: 0 normal, 1 under the mouse, 2
        // selected, 3 disabled. Disabled wins over selected, and selected over the mouse.
        arrow->setFrame(!enabled ? 3 : selected ? 2 : mouseOver ? 1 : 0);
    }
    const uint32_t color = !enabled    ? disabledColor
                           : selected  ? selectedColor
                           : mouseOver ? mouseOverColor
                                       : settings.foregroundColor;
    // A change of state is noticed by its colour. drawnColor has to be stored before the drawing
    // below, since both draw methods take their colour from it.
    if (color != drawnColor) dirty = dropDirty = 1;
    drawnColor = color;
    // An inactive field keeps its dirty mark and is drawn once it is active again.
    if (dirty && active) drawField();
    if (dropDown != nullptr) {
        int mx = 0, my = 0;
        screenMouse(&mx, &my);
        // Runs before the drawing, so a scroll made here shows in the same update.
        if (scroll.update(elapsedMs, mx, my, leftButtonDown())) dropDirty = 1;
        if (dropDirty) drawDropDown();
    }
    MenuItemBase::Update(elapsedMs);
    endFrame();
}

void ListItem::drawField() {
    dirty = 0;
    if (surface == nullptr) return;
    if (hasBackground)
        surface->makePanel(&panel);
    else
        surface->makePanel(nullptr);
    const int w = field.right - field.left, h = field.bottom - field.top;
    if (separatorWidth > 0) {
        // Coordinates are relative to the surface: a field 200 wide with an arrow area of 16 and a
        // separator of 2 has its line from 182 to 184, and the text below is clipped at 182.
        const DspRectangle line{w - arrowWidth - separatorWidth, 0, w - arrowWidth, h, 0, 0, separatorColor};
        surface->dspDrawRectangle(&line);
    }
    if (!hasSettings || selection < 0) return;
    // Drawn from a copy, so that no pointer into strings stays in the item's settings, where a
    // change of the list would leave it dangling.
    TextSettings draw = settings;
    draw.text = strings[static_cast<size_t>(selection)].c_str();
    draw.x = margin;
    draw.y = margin;
    draw.alignFlags = kDspAlignLeft | kDspAlignTop;
    draw.foregroundColor = drawnColor;
    const DspRect clip{0, 0, std::max(0, w - arrowWidth - separatorWidth), h};
    surface->drawTextInRect(&draw, &clip);
}

void ListItem::drawDropDown() {
    dropDirty = 0;
    if (dropDown == nullptr) return;
    if (hasBackground)
        dropDown->makePanel(&panel);
    else
        dropDown->makePanel(nullptr);
    const DspRect rows = scroll.rowsRect();
    const int count = static_cast<int>(strings.size());
    TextSettings draw = settings;
    draw.alignFlags = kDspAlignLeft | kDspAlignTop;
    for (int r = scroll.firstRow(), i = 0; r < count && i < scroll.visibleRows(); ++r, ++i) {
        const int y = margin + i * rowHeight;
        draw.text = strings[static_cast<size_t>(r)].c_str();
        draw.x = margin;
        draw.y = y;
        draw.foregroundColor = drawnColor;
        if (r == scroll.currentRow()) {
            // rowsRect is in screen coordinates and the bar in those of the popup, hence the
            // subtraction of dropRect.left. The bar is drawn before its text, which it would
            // otherwise cover.
            const DspRectangle bar{0, y, rows.right - dropRect.left, y + rowHeight, 0, 0, drawnColor};
            dropDown->dspDrawRectangle(&bar);
            draw.foregroundColor = invertedColor;
        }
        if (hasSettings) dropDown->drawText(&draw);
    }
    scroll.drawBar();
}

// The arrow is raised last so that it ends up above the field.
void ListItem::RaiseSurfaces() {
    if (surface != nullptr) surface->bringToFront();
    if (arrow != nullptr) arrow->bringToFront();
}

ListItem::~ListItem() {
    closeDropDown();
    DspInterface* dsp = itemDisplay();
    if (dsp != nullptr) {
        if (surface != nullptr) dsp->dspDestroyPopupSurface(&surface);
        if (arrow != nullptr) dsp->dspDestroyAnimationSurface(&arrow);
    }
    freeControl();
}

MenuItem* createListItem(const ItemSource& source) {
    auto* item = new ListItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for list field %s!", logText(source.section));
        return nullptr;
    }
    IniFile* ini = source.ini;
    const char* section = source.section;
    char setting[kMenuNameSize];
    const char* from = readSettingSection(ini, section, "ListFieldSetting", setting, sizeof setting);
    item->readControl(ini, section, from);
    item->generateEvent = ini->iniGetBool(section, "GenerateEventMessage", 0);
    item->dropDownSize = std::max(1, ini->iniGetInt(section, "DropDownListSize", 5));
    item->tabSelectable = ini->iniGetBool(section, "TabSelectable", 0);
    DspInterface* dsp = itemDisplay();
    int ox = 0, oy = 0;
    itemOffset(&ox, &oy);
    const DspRect& r = item->rect;
    // rect stays relative to the menu; field is the same rectangle moved to the screen, as the
    // mouse tests and surface positions need it.
    item->field = DspRect{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
    // Without a setting section the member defaults stand, and hasSettings stays 0, so no strings
    // are drawn.
    if (from != nullptr) {
        char name[kMenuNameSize];
        if (dsp != nullptr && readMenuName(ini, from, "TextSetting", "", name, sizeof name) && name[0] != 0)
            item->hasSettings = dsp->dspReadTextSettings(&item->settings, ini, name);
        item->selectedColor = iniGetColorBytes(ini, from, "SelectedColor");
        item->mouseOverColor = iniGetColorBytes(ini, from, "MouseOverColor");
        item->invertedColor = iniGetColorBytes(ini, from, "InvertedColor");
        item->disabledColor = iniGetColorBytes(ini, from, "DisabledColor");
        item->arrowWidth = std::max(0, ini->iniGetInt(from, "ScrollBarWidth", 16));
        item->hasBackground = ini->iniGetBool(from, "HasBackground", 0);
        if (item->hasBackground && dsp != nullptr) dsp->dspReadPanelSettings(&item->panel, ini, from);
        // Needs the panel settings read just above, because the border is part of the margin: a
        // Spacing of 1 and a border of 2 give 3.
        item->margin = std::max(0, ini->iniGetInt(from, "Spacing", 1)) +
                       (item->hasBackground ? std::max(0, item->panel.borderThickness) : 0);
        item->separatorWidth = std::max(0, ini->iniGetInt(from, "ScrollBarSeparatorWidth", 0));
        item->separatorColor = iniGetColorBytes(ini, from, "ScrollBarSeparatorColor");
        char arrowName[kMenuNameSize];
        AnimationSettings animation{};
        if (dsp != nullptr &&
            readMenuName(ini, from, "DownArrowAnimation", "", arrowName, sizeof arrowName) &&
            arrowName[0] != 0 && readAnimationSettings(ini, arrowName, 0, 0, &animation)) {
            item->arrow = dsp->dspCreateAnimationSurface(&animation);
            if (item->arrow != nullptr) {
                int w = 0, h = 0;
                item->arrow->getSize(&w, &h);
                // Puts the arrow at the right edge, centred in height: a field from 100 to 120 and
                // an arrow 16 high give 110 - 8 = 102.
                item->arrow->setPosition(item->field.right - w,
                                         (item->field.top + item->field.bottom) / 2 - h / 2);
            }
        }
        item->scroll.read(ini, from);
    }
    item->scroll.hasScrollArea = 1;
    // A row of no height (no font) counts as one pixel.
    item->rowHeight = std::max(1, item->settings.textSize + 2 * item->margin);
    item->scroll.margin = item->margin;
    item->scroll.rowHeight = item->rowHeight;
    const int size[2] = {r.right - r.left, r.bottom - r.top};
    if (dsp != nullptr && size[0] > 0 && size[1] > 0) item->surface = dsp->dspCreatePopupSurface(size);
    if (item->surface == nullptr)
        dbgPrint("Unable to create list field surface %s, setting %s!", section, setting);
    else
        item->surface->setPosition(item->field.left, item->field.top);
    // The arrow was created before the field's surface, so it is raised to lie above it.
    if (item->arrow != nullptr) item->arrow->bringToFront();
    item->drawnColor = item->settings.foregroundColor;
    item->readFlags(ini, section);
    return item;
}
