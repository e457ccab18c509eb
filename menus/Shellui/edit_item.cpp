/*
 * Implements a one-line text field: editing, selection, key repeat, mouse dragging, the blinking
 * cursor and drawing, plus the factory that builds the field from ini settings. SetSelected opens
 * and closes an editing session; while it is open, HandleInput turns messages into changes of
 * text, cursor and anchor, and Update supplies the timed ones. The selection is whatever lies
 * between anchor and cursor, so equal values mean that nothing is selected. Changes only set
 * dirty, and Update redraws the surface once per call if the item is active. The factory must read
 * the size limit before it sets the initial text, and the panel border before it works out the
 * margin.
 */
#include "menus/Shellui/edit_item.h"

#include <algorithm>

#include "menus/Shellui/menu_keys.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "menus/Shellui/text_area_item.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

using menukeys::isDown;
using menukeys::kKeyBackspace;
using menukeys::kKeyDelete;
using menukeys::kKeyEnd;
using menukeys::kKeyEnter;
using menukeys::kKeyEscape;
using menukeys::kKeyHome;
using menukeys::kKeyInsert;
using menukeys::kKeyLeft;
using menukeys::kKeyPadEnter;
using menukeys::kKeyRight;
using menukeys::kKeyTab;

}  // namespace

// Each base class part can lie at a different address within the object, so this is cast to the
// wanted base before it becomes void*. The caller has to cast the pointer back to that same type.
// An unknown kind stores null and answers 0; out may be null when just the answer matters.
int EditItem::GetInterface(int kind, void** out) {
    void* part = kind == kItemMenuItem  ? static_cast<void*>(static_cast<MenuItem*>(this))
                 : kind == kItemControl ? static_cast<void*>(static_cast<MenuControl*>(this))
                 : kind == kItemEdit    ? static_cast<void*>(static_cast<MenuEdit*>(this))
                                        : nullptr;
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

// Leaves an open editing session alone; the next Update sees the inactive item and ends it.
void EditItem::SetActive(int flag) {
    MenuItemBase::SetActive(flag);
    if (surface != nullptr) surface->setVisible(flag);
    if (!flag) hideControlTexts();
    dirty = 1;
}

void EditItem::Clear() {
    text.clear();
    cursor = anchor = firstVisible = 0;
    dirty = 1;
}

// Null counts as empty text, and anything beyond maxChars() is cut off. The copy in saved is not
// touched, so Escape during an open session still brings back the text from its start.
void EditItem::SetText(const char* newText) {
    text.assign(newText != nullptr ? newText : "");
    if (static_cast<int>(text.size()) > maxChars()) text.resize(static_cast<size_t>(std::max(0, maxChars())));
    cursor = anchor = firstVisible = 0;
    dirty = 1;
}

void EditItem::GetText(char* buffer, int size) {
    if (buffer != nullptr && size > 0) strCopy(buffer, text.c_str(), size);
}

void EditItem::SetSelected(int flag) {
    // Only a change of state does any work. A second SetSelected(1) during editing must not
    // overwrite saved, or Escape would restore a half-edited text.
    if (flag && !selected) {
        saved = text;
        cursor = anchor = static_cast<int32_t>(text.size());
        blinkOn = 1;
        blinkTimer = 0;
        dirty = 1;
    } else if (!flag && selected) {
        // Drag and key repeat end with the session, otherwise they would carry on by themselves
        // when the field is selected again. The text stays as typed; a caller that wants to cancel
        // restores saved first.
        dragging = 0;
        repeatHeld = 0;
        anchor = cursor;
        dirty = 1;
    }
    selected = flag ? 1 : 0;
}

// Takes x in screen coordinates, like field, and returns an index into the whole text. It relies
// on the firstVisible that the last draw() left, so the result matches what is on the screen.
int EditItem::boundaryAt(int x) {
    const int length = static_cast<int>(text.size());
    // Without a surface, text settings or visible characters there is nothing to measure, so the
    // start of the visible part is the answer, kept within the text.
    if (surface == nullptr || !hasSettings || firstVisible >= length)
        return std::clamp(firstVisible, 0, length);
    std::vector<int> extents(static_cast<size_t>(length - firstVisible) + 1, 0);
    const std::string visible = text.substr(static_cast<size_t>(firstVisible));
    TextSettings measure = settings;
    measure.text = visible.c_str();
    int fit = 0, width = 0;
    surface->measureText(&measure, 1 << 20, &fit, extents.data(), &width);
    const int local = x - field.left - margin;
    int previous = 0;
    // With extents 10 and 18, a local x of 4 gives the place before the first character (4 < 5), 5
    // to 13 the place between the two (below 14), and 14 or more the end of the text.
    for (int i = 0; i < static_cast<int>(visible.size()); ++i) {
        // The middle of each character decides.
        if (local < (previous + extents[static_cast<size_t>(i)]) / 2) return firstVisible + i;
        previous = extents[static_cast<size_t>(i)];
    }
    return length;
}

// Replaces the selection with typed, or inserts it at the cursor when nothing is selected. The
// text is taken whole or not at all.
void EditItem::typeText(const char* typed) {
    if (strIsEmpty(typed)) return;
    // One control character rejects the whole text, so a key that yields a tab or a line break
    // inserts nothing. The unsigned cast lets bytes from 128 up pass; as signed chars they would
    // be negative and be refused.
    for (const char* c = typed; *c != 0; ++c)
        if (static_cast<unsigned char>(*c) < 32) return;
    if (numberOnly && !(typed[0] >= '1' && typed[0] <= '9')) return;
    // Overwriting is done by selecting the character under the cursor: in "abcd" with the cursor
    // at 1, typing "X" moves the anchor to 2 and gives "aXcd". At the end of the text there is
    // nothing to overwrite, so typing appends.
    if (!insertMode && anchor == cursor && cursor < static_cast<int>(text.size())) anchor = cursor + 1;
    const int start = selectionStart(), end = selectionEnd();
    const size_t typedLength = std::char_traits<char>::length(typed);
    // The selected characters are subtracted because they are about to go: with a limit of 10, a
    // full text with 3 selected still takes one more (10 - 3 + 1 = 8). A refusal drops the
    // selection, which also undoes the one made for overwriting.
    if (static_cast<int64_t>(text.size()) - (end - start) + static_cast<int64_t>(typedLength) > maxChars()) {
        anchor = cursor;
        return;
    }
    text.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), typed);
    cursor = anchor = start + static_cast<int32_t>(typedLength);
}

// Applies one key press to the text or cursor. HandleInput calls it for the real press and Update
// for each repeat, so both behave alike.
void EditItem::pressKey(const InputMessage& message) {
    const bool extend = (message.state & 0x10) != 0;
    const int length = static_cast<int>(text.size());
    const int start = selectionStart(), end = selectionEnd();
    switch (message.code) {
    case kKeyBackspace:
    case kKeyDelete:
        // A selection is deleted as a whole by either key. Without one, Backspace takes the
        // character before the cursor and Delete the one after it; at the matching end of the text
        // nothing happens.
        if (start != end) {
            text.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
            cursor = anchor = start;
        } else if (message.code == kKeyBackspace && cursor > 0) {
            text.erase(static_cast<size_t>(cursor - 1), 1);
            cursor = anchor = cursor - 1;
        } else if (message.code == kKeyDelete && cursor < length) {
            text.erase(static_cast<size_t>(cursor), 1);
        }
        break;
    case kKeyHome:
    case kKeyEnd:
    case kKeyLeft:
    case kKeyRight: {
        const int to = message.code == kKeyHome   ? 0
                       : message.code == kKeyEnd  ? length
                       : message.code == kKeyLeft ? std::max(0, cursor - 1)
                                                  : std::min(length, cursor + 1);
        cursor = to;
        // With the extend bit set the anchor stays behind, so the selection grows or shrinks with
        // the cursor. Otherwise it follows and the selection is gone.
        if (!extend) anchor = cursor;
        break;
    }
    default: {
        MenuManager* manager = menuManager();
        // Starts out zeroed, so without a manager or text interface typeText gets an empty string
        // and changes nothing.
        char typed[16] = {};
        if (manager != nullptr && manager->txt != nullptr)
            manager->txt->txtGetKeyText(&message, typed, sizeof typed);
        typeText(typed);
        break;
    }
    }
    // Restarting the blink keeps the cursor visible while keys are being pressed.
    blinkOn = 1;
    blinkTimer = 0;
    dirty = 1;
}

// Ends editing with the text kept and, if the item is set up for it, posts its userValue. A
// userValue of -1 means no event. Cancelling with Escape or the right button does not come through
// here and so posts nothing.
int EditItem::confirm(int answer) {
    MenuManager* manager = menuManager();
    if (generateEvent && userValue != -1 && manager != nullptr)
        manager->mnuPostMessage(MENU_NOTIFY, userValue);
    SetSelected(0);
    return answer;
}

// Answers 1 while the field keeps the input, and 0 or -1 once it gives it back. Text and cursor
// keys act on the press; Escape, Enter, Tab and Insert act on the release.
int EditItem::HandleInput(const InputMessage* message) {
    if (message == nullptr || !selected) return 1;
    const InputMessage& m = *message;
    if (m.type == kControlKey) {
        if (isDown(m)) {
            pressKey(m);
            // Home and End are left out of the repeat because the first press already reaches the
            // end of the text.
            if (m.code != kKeyHome && m.code != kKeyEnd) {
                repeatEvent = m;
                repeatHeld = 1;
                repeatTimer = repeating = 0;
            }
            return 1;
        }
        // The release of any key stops the repeat, not just that of the key being repeated.
        repeatHeld = 0;
        switch (m.code) {
        case kKeyEscape:
            text = saved;
            // The restored text can be shorter than the edited one: with "ab" saved and the cursor
            // at 6 in "abcdef", the cursor goes back to 2.
            cursor = anchor = std::min<int32_t>(cursor, static_cast<int32_t>(text.size()));
            SetSelected(0);
            return 0;
        case kKeyEnter:
        case kKeyPadEnter: return confirm(0);
        case kKeyTab: return tabSelectable ? confirm(-1) : 1;
        case kKeyInsert:
            insertMode = !insertMode;
            dirty = 1;
            return 1;
        default: return 1;
        }
    }
    if (m.type == kControlMouseButton && m.code == 0) {
        if (!isDown(m)) {
            dragging = 0;
            return 1;
        }
        // The hit test compares the mouse with rect, while boundaryAt needs the screen position,
        // hence the separate screenMouse call. The comparisons are strict, so a click exactly on
        // an edge counts as outside and confirms.
        if (mouseX > rect.left && mouseX < rect.right && mouseY > rect.top && mouseY < rect.bottom) {
            int sx = 0, sy = 0;
            screenMouse(&sx, &sy);
            cursor = anchor = boundaryAt(sx);
            dragging = 1;
            dragTimer = 0;
            dirty = 1;
            return 1;
        }
        return confirm(0);
    }
    if (m.type == kControlMouseButton && m.code == 1 && !isDown(m)) {
        text = saved;
        cursor = anchor = std::min<int32_t>(cursor, static_cast<int32_t>(text.size()));
        SetSelected(0);
        return 0;
    }
    return 1;
}

// Advances key repeat, dragging and blinking, then redraws if something changed. An item that has
// become inactive or disabled loses its session here, with the typed text kept and no event
// posted.
void EditItem::Update(int elapsedMs) {
    const int ms = std::max(0, elapsedMs);
    if (!active || !enabled) {
        if (selected) SetSelected(0);
        clearStates();
    }
    if (surface != nullptr && surface->isVisible() != active) surface->setVisible(active);
    if (selected) {
        if (repeatHeld) {
            repeatTimer += ms;
            const int delay = repeating ? repeatRate : repeatDelay;
            // Presses at most once per call. With a delay of 500 and a rate of 75, a timer at 510
            // presses and carries 10 over, so the next press is due 65 ms later. The carry is
            // capped at one rate step, so a long frame does not leave a queue of presses behind. A
            // delay of 0 or less presses on every call.
            if (delay <= 0 || repeatTimer >= delay) {
                pressKey(repeatEvent);
                repeating = 1;
                repeatTimer = delay > 0 ? std::min(repeatTimer - delay, std::max(0, repeatRate)) : 0;
            }
        }
        if (dragging) {
            int sx = 0, sy = 0;
            screenMouse(&sx, &sy);
            const int length = static_cast<int>(text.size());
            // Beyond either side of the field the cursor moves one character per scroll step, and
            // draw() scrolls the text after it. The anchor stays where the button went down, which
            // is what makes the selection.
            if (sx < field.left || sx >= field.right) {
                dragTimer += ms;
                if (mouseScrollRate <= 0 || dragTimer >= mouseScrollRate) {
                    dragTimer = mouseScrollRate > 0 ? dragTimer - mouseScrollRate : 0;
                    cursor = std::clamp(cursor + (sx < field.left ? -1 : 1), 0, length);
                    dirty = 1;
                }
            } else {
                const int at = boundaryAt(sx);
                if (at != cursor) dirty = 1;
                cursor = at;
            }
        }
        blinkTimer += ms;
        if (cursorFlashRate <= 0 || blinkTimer >= cursorFlashRate) {
            // The remainder drops whole missed periods, so a long frame flips the cursor just
            // once: at a rate of 400, a timer of 900 goes on from 100.
            blinkTimer = cursorFlashRate > 0 ? blinkTimer % cursorFlashRate : 0;
            blinkOn = !blinkOn;
            dirty = 1;
        }
    }
    // Disabled wins over selected, and selected over mouse-over. A change of color alone is enough
    // to cause a redraw.
    const uint32_t color = !enabled    ? disabledColor
                           : selected  ? selectedColor
                           : mouseOver ? mouseOverColor
                                       : settings.foregroundColor;
    if (color != drawnColor) dirty = 1;
    drawnColor = color;
    // While the item is inactive dirty stays set, so the pending redraw happens once it is active
    // again.
    if (dirty && active) draw();
    MenuItemBase::Update(elapsedMs);
    endFrame();
}

// Rebuilds the surface from its background up: text, then selection, then cursor. Drawing also
// settles firstVisible, which boundaryAt uses later for mouse positions.
void EditItem::draw() {
    dirty = 0;
    if (surface == nullptr) return;
    if (restore != nullptr)
        surface->copyFrom(restore, 0);
    else
        surface->makePanel(nullptr);
    if (!hasSettings) return;
    const int length = static_cast<int>(text.size());
    cursor = std::clamp(cursor, 0, length);
    anchor = std::clamp(anchor, 0, length);
    const int available = std::max(1, field.right - field.left - 2 * margin);
    // The visible part scrolls so that the cursor stays inside the field.
    firstVisible = std::clamp(firstVisible, 0, cursor);
    TextSettings measure = settings;
    std::vector<int> extents(static_cast<size_t>(length) + 1, 0);
    // Drops characters on the left one by one until the text up to the cursor fits. It always
    // ends, since the part is empty once firstVisible reaches the cursor.
    for (;;) {
        const std::string part =
            text.substr(static_cast<size_t>(firstVisible), static_cast<size_t>(cursor - firstVisible));
        measure.text = part.c_str();
        int fit = 0, width = 0;
        surface->measureText(&measure, 1 << 20, &fit, nullptr, &width);
        if (width <= available || firstVisible >= cursor) break;
        ++firstVisible;
    }
    const std::string visible = text.substr(static_cast<size_t>(firstVisible));
    measure.text = visible.c_str();
    int fit = 0, width = 0;
    surface->measureText(&measure, 1 << 20, &fit, extents.data(), &width);
    // An extent is the right edge of its character, so the left edge of index i is the extent
    // before it: with extents 8, 15, 24, the third visible character starts at margin + 15.
    // Indexes at or before firstVisible give the margin.
    auto xOf = [&](int index) {
        const int i = index - firstVisible;
        return margin +
               (i <= 0 ? 0 : extents[static_cast<size_t>(std::min(i, static_cast<int>(visible.size())) - 1)]);
    };
    TextSettings draw = settings;
    draw.text = visible.c_str();
    draw.x = margin;
    draw.y = margin;
    draw.alignFlags = kDspAlignLeft | kDspAlignTop;
    draw.foregroundColor = drawnColor;
    draw.transparentBackground = 1;
    surface->drawText(&draw);
    const int height = field.bottom - field.top;
    // A selection can begin left of the visible part, so its start is moved up to the first
    // character shown.
    const int start = std::max(selectionStart(), firstVisible), end = selectionEnd();
    if (selected && end > start) {
        const DspRectangle bar{xOf(start), margin, xOf(end), height - margin, 0, 0, drawnColor};
        surface->dspDrawRectangle(&bar);
        // The bar covers the text already drawn, so the selected characters are drawn again on top
        // in the inverted color.
        const std::string chosen = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        draw.text = chosen.c_str();
        draw.x = xOf(start);
        draw.foregroundColor = invertedColor;
        surface->drawText(&draw);
    }
    if (selected && blinkOn) {
        const int x = xOf(cursor);
        const int thick = std::max(1, cursorLineSize);
        // Insert mode shows an upright line before the character, overwrite mode a line under it.
        // At the end of the text there is no character to give the width, so half the text size is
        // used, at least 4: size 16 gives 8.
        const DspRectangle line =
            insertMode
                ? DspRectangle{x, margin, x + thick, height - margin, 0, 0, cursorColor}
                : DspRectangle{x,
                               margin + settings.textSize - thick,
                               cursor < length ? xOf(cursor + 1) : x + std::max(4, settings.textSize / 2),
                               margin + settings.textSize,
                               0,
                               0,
                               cursorColor};
        surface->dspDrawRectangle(&line);
    }
}

// Draws the panel and keeps a hidden copy of it in restore, from which draw() wipes the old text
// without building the panel again. This must happen before text is drawn, or the copy would
// contain it.
void EditItem::RefreshSurfaces() {
    DspInterface* dsp = itemDisplay();
    if (dsp == nullptr || surface == nullptr) return;
    if (hasBackground) {
        surface->makePanel(&panel);
        if (restore != nullptr) dsp->dspDestroyPopupSurface(&restore);
        restore = dsp->dspCreatePopupSurfaceFrom(surface);
        if (restore != nullptr) restore->setVisible(0);
    }
    dirty = 1;
}

void EditItem::RaiseSurfaces() {
    if (surface != nullptr) surface->bringToFront();
}

EditItem::~EditItem() {
    DspInterface* dsp = itemDisplay();
    if (dsp != nullptr) {
        if (surface != nullptr) dsp->dspDestroyPopupSurface(&surface);
        if (restore != nullptr) dsp->dspDestroyPopupSurface(&restore);
    }
    freeControl();
}

// Builds the item from its ini section and the setting section it names. If that section is not
// found, the defaults of the class stay. Failing to get a surface is only logged; the item is
// still returned, and its methods check for the null surface.
MenuItem* createEditItem(const ItemSource& source) {
    auto* item = new EditItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for edit field %s!", logText(source.section));
        return nullptr;
    }
    IniFile* ini = source.ini;
    const char* section = source.section;
    char setting[kMenuNameSize];
    const char* from = readSettingSection(ini, section, "EditFieldSetting", setting, sizeof setting);
    item->readControl(ini, section, from);
    item->generateEvent = ini->iniGetBool(section, "GenerateEventMessage", 0);
    // The sum is made in 64 bits so that a huge setting cannot overflow before the clamp. A
    // setting of 10 gives 11 bytes and 10 characters, 0 gives no room for text, and the default of
    // 256 is clamped to 256 bytes, or 255 characters.
    item->bufferBytes =
        std::clamp<int64_t>(int64_t{ini->iniGetInt(section, "TextBufferSize", 256)} + 1, 1, 256);
    item->numberOnly = ini->iniGetBool(section, "NumberOnly", 0);
    item->tabSelectable = ini->iniGetBool(section, "TabSelectable", 0);
    DspInterface* dsp = itemDisplay();
    if (from != nullptr) {
        char name[kMenuNameSize];
        if (dsp != nullptr && readMenuName(ini, from, "TextSetting", "", name, sizeof name) && name[0] != 0)
            item->hasSettings = dsp->dspReadTextSettings(&item->settings, ini, name);
        item->selectedColor = iniGetColorBytes(ini, from, "SelectedColor");
        item->mouseOverColor = iniGetColorBytes(ini, from, "MouseOverColor");
        item->invertedColor = iniGetColorBytes(ini, from, "InvertedColor");
        item->disabledColor = iniGetColorBytes(ini, from, "DisabledColor");
        item->cursorColor = iniGetColorBytes(ini, from, "CursorColor");
        item->hasBackground = ini->iniGetBool(from, "HasBackground", 0);
        if (item->hasBackground && dsp != nullptr) dsp->dspReadPanelSettings(&item->panel, ini, from);
        // The border is part of the margin so that text and cursor stay clear of it: spacing 1
        // with a border of 2 gives 3.
        item->margin = std::max(0, ini->iniGetInt(from, "Spacing", 1)) +
                       (item->hasBackground ? std::max(0, item->panel.borderThickness) : 0);
        item->repeatDelay = ini->iniGetInt(from, "RepeatDelay", 500);
        item->repeatRate = ini->iniGetInt(from, "RepeatRate", 75);
        item->cursorFlashRate = ini->iniGetInt(from, "CursorFlashRate", 400);
        item->cursorLineSize = ini->iniGetInt(from, "CursorLineSize", 2);
        item->insertMode = ini->iniGetBool(from, "InsertMode", 1);
        item->mouseScrollRate = ini->iniGetInt(from, "MouseScrollRate", 20);
    }
    char id[kMenuNameSize];
    char initial[kItemTextSize];
    if (readMenuName(ini, section, "DefaultTextStringID", "", id, sizeof id) &&
        lookupItemText(id, initial, sizeof initial))
        item->SetText(initial);
    int ox = 0, oy = 0;
    itemOffset(&ox, &oy);
    const DspRect& r = item->rect;
    // rect stays relative to the menu offset; field is the same area on the screen, used for
    // placing the surface and for mouse positions.
    item->field = DspRect{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
    const int size[2] = {r.right - r.left, r.bottom - r.top};
    if (dsp != nullptr && size[0] > 0 && size[1] > 0) {
        item->surface = dsp->dspCreatePopupSurface(size);
        if (item->surface == nullptr) {
            dbgPrint("Unable to create edit field surface %s, setting %s!", section, setting);
        } else {
            item->surface->setPosition(item->field.left, item->field.top);
            item->RefreshSurfaces();
            if (item->hasBackground && item->restore == nullptr)
                dbgPrint("Unable to create restore surface for %s, setting %s!", section, setting);
        }
    } else {
        dbgPrint("Unable to create edit field surface %s, setting %s!", section, setting);
    }
    item->drawnColor = item->settings.foregroundColor;
    item->readFlags(ini, section);
    return item;
}
