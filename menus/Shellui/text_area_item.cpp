/*
 * Turns added or loaded text into word-wrapped rows and draws them on one surface. Text comes in
 * through AddTextAt() or LoadTextFile(); both hand single lines to wrap(), which puts the
 * characters in the store and a row with position, flags and colour in the list. Nothing is drawn
 * at that point: the callers set dirty, and the next Update() while active fits the scroll bar and
 * redraws. Rows keep unscrolled positions, and scrolling shifts them at drawing time. Settings,
 * area and line height must be known before text is added, because wrapping is not repeated later.
 */
#include "menus/Shellui/text_area_item.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_file.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/mnu.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// The lowest three bits of a text's flags are its alignment, with 2 for left written out as a
// number below. Those bits are what a row keeps for drawing.
constexpr int kAlignCenter = 1, kAlignRight = 4;
// The two "up" flags move the start in AddTextAt and are not stored. kWrapped is set by wrap() on
// the second and later rows of a line and masked off again for drawing.
constexpr int kUpHalf = 0x10, kUpWhole = 0x40, kWrapped = 0x20;

// The whole file through FMG; empty when it cannot be read.
std::string readWholeFile(const char* name) {
    FmgInterface* fmg = moduleGlobals().fmg;
    std::string out;
    if (fmg == nullptr || strIsEmpty(name)) return out;
    const int32_t size = fmg->fmgGetFileSize(name);
    const int32_t handle = fmg->fmgOpenFile(name, 0);
    // The file may have opened although its size is 0 or negative, so the handle is closed on this
    // path too.
    if (handle == -1 || size <= 0) {
        if (handle != -1) fmg->fmgCloseFile(handle);
        return out;
    }
    out.resize(static_cast<size_t>(size));
    const int32_t got = fmg->fmgReadFile(handle, out.data(), size);
    fmg->fmgCloseFile(handle);
    // A short read cuts the string to what arrived, and a negative result makes it empty.
    out.resize(static_cast<size_t>(std::max(0, got)));
    return out;
}

}  // namespace

bool leftButtonDown() {
    MenuManager* manager = menuManager();
    return manager != nullptr && manager->inp != nullptr && manager->inp->inpGetMouseButton(0) != 0;
}

// Gives (0, 0) when there is no manager or input module. Both pointers must be valid.
void screenMouse(int* x, int* y) {
    int mouse[2] = {0, 0};
    MenuManager* manager = menuManager();
    if (manager != nullptr && manager->inp != nullptr) manager->inp->inpGetMousePosition(mouse);
    *x = mouse[0];
    *y = mouse[1];
}

// With several bases each part has its own address, so the object is cast to the exact base before
// it becomes a void pointer; the caller must cast back to that same class. An unknown kind gives
// null and 0.
int TextAreaItem::GetInterface(int kind, void** out) {
    void* part = kind == kItemMenuItem   ? static_cast<void*>(static_cast<MenuItem*>(this))
                 : kind == kItemControl  ? static_cast<void*>(static_cast<MenuControl*>(this))
                 : kind == kItemTextArea ? static_cast<void*>(static_cast<MenuTextArea*>(this))
                                         : nullptr;
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

// The arrows and control texts are hidden by their own calls, besides the surface. Dirty stays set
// while inactive, as Update() redraws an active area alone.
void TextAreaItem::SetActive(int flag) {
    MenuItemBase::SetActive(flag);
    if (surface != nullptr) surface->setVisible(flag);
    if (!flag) {
        scroll.hideArrows();
        hideControlTexts();
    }
    dirty = 1;
}

void TextAreaItem::GetCursor(int out[2]) {
    out[0] = cursorX;
    out[1] = cursorY;
}

void TextAreaItem::SetCursor(int x, int y) {
    cursorX = x;
    cursorY = y;
}

void TextAreaItem::GetSize(int* width, int* height) {
    int w = area.right - area.left, h = area.bottom - area.top;
    if (surface != nullptr) surface->getSize(&w, &h);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

// Rows hold offsets into the store, so the two are emptied together. The old picture stays on the
// surface until the next redraw.
void TextAreaItem::Clear() {
    rows.clear();
    store.clear();
    cursorX = cursorY = margin;
    scroll.setFirstRow(0);
    scroll.detach();
    dirty = 1;
}

// wrap() copies textColor into each row it makes, so the colour is swapped in for this one call
// and then restored for later plain texts.
void TextAreaItem::AddColouredText(const char* text, int flags, const uint8_t rgb[3]) {
    if (rgb == nullptr) {
        AddText(text, flags);
        return;
    }
    uint32_t color = (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    // The area's fill colour would vanish: the green byte one lower.
    const uint32_t fill = hasBackground ? settings.backgroundColor : kMagenta;
    // With a fill of 0x204060, text of the same colour becomes 0x203F60, which looks alike but no
    // longer equals the fill.
    if (color == fill) color = (color & 0xFF00FF) | (uint32_t{static_cast<uint8_t>(rgb[1] - 1)} << 8);
    const uint32_t saved = textColor;
    textColor = color;
    AddText(text, flags);
    textColor = saved;
}

void TextAreaItem::AddText(const char* text, int flags) { AddTextAt(text, cursorX, cursorY, flags); }

// Places each segment below the one before and leaves the cursor under the last, at the given x.
// With a line height of 20, "A", an empty line and "B" from y = 0 land at 0 and 40, and the cursor
// ends at 60.
void TextAreaItem::AddTextAt(const char* text, int x, int y, int flags) {
    if (text == nullptr) return;
    // Half a line is rounded down, and both flags together raise the text by one and a half lines.
    if (flags & kUpHalf) y -= lineHeight / 2;
    if (flags & kUpWhole) y -= lineHeight;
    const char* segment = text;
    for (;;) {
        // A segment ends at a newline or at the two characters "\n".
        const char* end = segment;
        while (*end != 0 && *end != '\n' && !(end[0] == '\\' && end[1] == 'n')) ++end;
        const int length = static_cast<int>(end - segment);
        const int made = length > 0 ? wrap(segment, length, x, y, flags) : 0;
        // An empty segment makes no row but still takes a line. A text ending in a newline
        // therefore moves the cursor one line further.
        y += lineHeight * std::max(1, made);
        if (*end == 0) break;
        segment = end + (*end == '\n' ? 1 : 2);
    }
    cursorX = x;
    cursorY = y;
    dirty = 1;
}

// Stores as many rows as the line needs and returns their number, by which the caller moves its y.
// A line of nothing but blanks gives 0.
int TextAreaItem::wrap(const char* text, int length, int x, int y, int flags) {
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\r' || text[length - 1] == '\t'))
        --length;
    const int width = area.right - area.left;
    // Centred text may use the full width, right-aligned text the room left of x, other text the
    // room right of x. In a width of 300, x = 40 leaves 260 for left-aligned text.
    const int available = (flags & kAlignCenter) ? width : (flags & kAlignRight) ? x : width - x;
    std::string line;
    int made = 0;
    int at = 0;
    while (at < length) {
        const int rest = length - at;
        int fit = rest;
        // Without a surface or settings nothing can be measured, so the whole line becomes one
        // row.
        if (surface != nullptr && hasSettings) {
            line.assign(text + at, static_cast<size_t>(rest));
            TextSettings measure = settings;
            measure.text = line.c_str();
            fit = rest;
            int w = 0;
            surface->measureText(&measure, std::max(0, available), &fit, nullptr, &w);
            // Keeps the measured count within the remaining text, since it is used as an index
            // below.
            fit = std::clamp(fit, 0, rest);
        }
        int take = rest;
        int next = length;
        if (fit < rest) {
            // The last space before the point that fits, else the first after it (a longer word stays
            // whole).
            int space = -1;
            // Starts at the first character that does not fit, so a space right there lets all
            // fitting characters stay. For "one two three" with 7 fitting, the row is "one two";
            // with 6 it is "one".
            for (int i = at + fit; i > at; --i)
                if (text[i] == ' ') {
                    space = i;
                    break;
                }
            if (space == -1)
                for (int i = at + fit; i < length; ++i)
                    if (text[i] == ' ') {
                        space = i;
                        break;
                    }
            if (space != -1) {
                take = space - at;
                next = space + 1;
            }
        }
        // When the row list or the store is full the text is dropped, but the count and y still
        // advance, so the layout goes on as if the row were there.
        if (rows.size() < 65534) {
            const int32_t offset = store.add(text + at, take);
            if (offset != -1)
                rows.push_back(Row{offset, x, y, (flags & 0x7) | (made > 0 ? kWrapped : 0), textColor});
        }
        ++made;
        y += lineHeight;
        at = next;
        while (at < length && text[at] == ' ' && next != length) ++at;
    }
    return made;
}

// Moves the cursor without marking the area dirty, since no row changes.
void TextAreaItem::NewLine() { cursorY += lineHeight; }

// Starts at the top left and not at the cursor, and adds to the rows already there. Alignment set
// by a format line holds until the next one.
void TextAreaItem::LoadTextFile(const char* name) {
    const std::string file = readWholeFile(name);
    if (file.empty()) return;
    const int width = area.right - area.left;
    int x = 0, y = 0, flags = 2;
    size_t at = 0;
    // The end position itself is allowed, so a file that ends in a newline yields one more empty
    // line.
    while (at <= file.size()) {
        size_t end = file.find('\n', at);
        if (end == std::string::npos) end = file.size();
        std::string line = file.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Just the character after "<" decides, and the rest of the line is dropped. An unknown
        // letter is skipped without taking up a line.
        if (!line.empty() && line[0] == '<') {
            const char format = line.size() > 1 ? line[1] : 0;
            if (format == 'B' || format == 'b') {
                y += lineHeight;
            } else if (format == 'C' || format == 'c') {
                // x is the anchor that goes with the alignment: the middle for centred text, the
                // right edge for right-aligned.
                x = width / 2;
                flags = kAlignCenter;
            } else if (format == 'L' || format == 'l') {
                x = 0;
                flags = 2;
            } else if (format == 'R' || format == 'r') {
                x = width;
                flags = kAlignRight;
            }
        } else {
            const int made =
                line.empty() ? 0 : wrap(line.c_str(), static_cast<int>(line.size()), x, y, flags);
            y += lineHeight * std::max(1, made);
        }
        if (end == file.size()) break;
        at = end + 1;
    }
    cursorX = x;
    cursorY = y;
    dirty = 1;
}

// Updates the bar first so that it counts rows added since the last Update(). The view then moves
// no further than needed: with 10 visible lines and first row 0, row 12 makes row 3 the first.
void TextAreaItem::ScrollToRow(int row) {
    updateBar();
    scroll.setCurrentRow(row);
    scroll.setFirstRow(row < scroll.firstRow() ? row : scroll.firstRow());
    if (row >= scroll.firstRow() + visibleLines) scroll.setFirstRow(row - visibleLines + 1);
    dirty = 1;
}

// Reports 0 even when the scroll view took the event; the effect shows through dirty.
int TextAreaItem::HandleInput(const InputMessage* message) {
    if (scroll.isAttached()) {
        int mx = 0, my = 0;
        screenMouse(&mx, &my);
        if (scroll.handleInput(message, mx, my)) dirty = 1;
    }
    return 0;
}

void TextAreaItem::updateBar() {
    const int height = area.bottom - area.top;
    int bottom = 0;
    for (const Row& row : rows) bottom = std::max(bottom, row.y + lineHeight);
    if (bottom > height) {
        // Rounds up to whole lines and adds one spare: a bottom of 205 with a line height of 20
        // gives 11 + 1 = 12.
        const int total = (bottom + lineHeight - 1) / lineHeight + 1;
        if (!scroll.isAttached())
            scroll.attach(surface, area, total, visibleLines, lineHeight);
        else
            scroll.setRows(total, visibleLines);
    } else if (scroll.isAttached()) {
        // Goes back to the first row before detaching, because redrawArea() shifts by the first
        // row whether or not a bar is attached.
        scroll.setFirstRow(0);
        scroll.detach();
    }
}

void TextAreaItem::redrawArea() {
    if (surface == nullptr) return;
    // The request not to clear holds for one redraw, then clearing resumes.
    if (skipClear) {
        skipClear = 0;
    } else if (clearCopy != nullptr) {
        surface->copyFrom(clearCopy, 0);
    } else {
        surface->makePanel(nullptr);
    }
    const int height = area.bottom - area.top;
    const int shift = scroll.firstRow() * lineHeight;
    TextSettings draw = settings;
    for (const Row& row : rows) {
        const int y = row.y - shift;
        // Skips rows wholly outside the area; one that is cut by the top or bottom edge is still
        // drawn.
        if (y + lineHeight <= 0 || y >= height) continue;
        draw.text = store.at(row.text);
        draw.x = row.x;
        draw.y = y;
        draw.alignFlags = (row.flags & 0x7) | kDspAlignTop;
        draw.foregroundColor = row.color;
        surface->drawText(&draw);
    }
    // Comes last, as the clearing and the rows go over the same surface.
    scroll.drawBar();
}

void TextAreaItem::Update(int elapsedMs) {
    if (!active || !enabled) clearStates();
    if (surface != nullptr && surface->isVisible() != active) surface->setVisible(active);
    if (active) {
        int mx = 0, my = 0;
        screenMouse(&mx, &my);
        if (dirty) updateBar();
        if (scroll.isAttached() && scroll.update(elapsedMs, mx, my, leftButtonDown())) dirty = 1;
        // The first row can change without dirty being set, so it is compared with the one last
        // drawn. That starts at -1, which forces the first drawing.
        if (dirty || drawnFirst != scroll.firstRow()) {
            redrawArea();
            drawnFirst = scroll.firstRow();
            dirty = 0;
        }
    }
    MenuItemBase::Update(elapsedMs);
    endFrame();
}

// The hidden copy must be taken while the surface holds the bare panel, before any row is drawn,
// because redrawArea() clears by copying it back. The panel wipes the rows, hence dirty.
void TextAreaItem::RefreshSurfaces() {
    DspInterface* dsp = itemDisplay();
    if (hasBackground && surface != nullptr && dsp != nullptr) {
        surface->makePanel(&panel);
        if (clearCopy != nullptr) dsp->dspDestroyPopupSurface(&clearCopy);
        clearCopy = dsp->dspCreatePopupSurfaceFrom(surface);
        if (clearCopy != nullptr) clearCopy->setVisible(0);
    }
    dirty = 1;
}

TextAreaItem::~TextAreaItem() {
    DspInterface* dsp = itemDisplay();
    if (dsp != nullptr) {
        if (surface != nullptr) dsp->dspDestroyPopupSurface(&surface);
        if (clearCopy != nullptr) dsp->dspDestroyPopupSurface(&clearCopy);
    }
    freeControl();
}

MenuItem* createTextAreaItem(const ItemSource& source) {
    auto* item = new TextAreaItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for text area %s!", logText(source.section));
        return nullptr;
    }
    IniFile* ini = source.ini;
    const char* section = source.section;
    item->readControl(ini, section, nullptr);
    DspInterface* dsp = itemDisplay();
    char name[kMenuNameSize];
    if (dsp != nullptr && readMenuName(ini, section, "TextSetting", "", name, sizeof name) && name[0] != 0)
        item->hasSettings = dsp->dspReadTextSettings(&item->settings, ini, name);
    item->textColor = item->settings.foregroundColor;
    item->hasBackground = ini->iniGetBool(section, "HasBackground", 0);
    if (item->hasBackground && dsp != nullptr) dsp->dspReadPanelSettings(&item->panel, ini, section);
    // The border counts only with a background, and negative values count as 0. Spacing 4 and
    // border 2 give 6, and a text height of 16 then makes lines of 28.
    item->margin = std::max(0, ini->iniGetInt(section, "Spacing", 0)) +
                   (item->hasBackground ? std::max(0, item->panel.borderThickness) : 0);
    // A line of no height (no font) counts as one pixel, so that nothing divides by zero.
    item->lineHeight = std::max(1, item->settings.textSize + 2 * item->margin);
    int ox = 0, oy = 0;
    itemOffset(&ox, &oy);
    const DspRect& r = item->rect;
    item->area = DspRect{r.left + ox, r.top + oy, r.right + ox, r.bottom + oy};
    const int width = r.right - r.left, height = r.bottom - r.top;
    // A partly visible last line counts: a height of 100 with lines of 28 gives 4. Without a
    // height there are none.
    item->visibleLines = height > 0 ? (height + item->lineHeight - 1) / item->lineHeight : 0;
    if (dsp != nullptr && width > 0 && height > 0) {
        const int size[2] = {width, height};
        item->surface = dsp->dspCreatePopupSurface(size);
        if (item->surface == nullptr) {
            dbgPrint("Unable to create text area surface %s!", section);
        } else {
            item->surface->setPosition(item->area.left, item->area.top);
            if (item->hasBackground) {
                item->RefreshSurfaces();
                if (item->clearCopy == nullptr)
                    dbgPrint("Unable to create background surface for %s!", section);
            } else {
                item->surface->makePanel(nullptr);
            }
        }
    }
    char bar[kMenuNameSize];
    if (readMenuName(ini, section, "ScrollBarSetting", "", bar, sizeof bar)) item->scroll.read(ini, bar);
    item->scroll.rowHeight = item->lineHeight;
    item->cursorX = item->cursorY = item->margin;
    // A text file named by the definition is loaded at once (screens may load others).
    char file[kMenuNameSize];
    // Loading has to wait until here, since wrapping uses the surface, the settings, the area's
    // width and the line height set above.
    if (readMenuName(ini, section, "HtmlFile", "", file, sizeof file) && file[0] != 0)
        item->LoadTextFile(file);
    item->readFlags(ini, section);
    return item;
}
