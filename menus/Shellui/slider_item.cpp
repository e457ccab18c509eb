/*
 * Runs a slider as one float, the screen x of the knob's left edge less the menu offset, from
 * which the value is computed on request. The factory reads the pictures and derives the track and
 * stops from the rectangle and knob size. Update then polls the mouse each frame, and both
 * dragging and SetValue go through snapTo, so the knob rests on a stop or at a track end. place
 * carries the result to the knob pictures and the fill. Without a normal knob picture the item
 * exists but is never set up, and Update skips dragging.
 */
#include "menus/Shellui/slider_item.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "menus/Shellui/image_item.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "menus/Shellui/text_area_item.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/module_globals.h"

namespace {

// The values index knobs, so their order must match the order in which the factory loads the
// pictures.
enum Knob { kKnobNormal, kKnobDisabled, kKnobOver, kKnobDown };

// NaN gives 0 and large values are clamped first, because casting a double outside the int range
// is undefined.
int toInt(double value) {
    if (!(value == value)) return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

}  // namespace

// Each base lies at its own address inside the object, so the pointer is cast to the requested
// base before it becomes void; the caller must cast it back to that same type. A null out only
// asks whether the kind is supported.
int SliderItem::GetInterface(int kind, void** out) {
    void* part = kind == kItemMenuItem  ? static_cast<void*>(static_cast<MenuItem*>(this))
                 : kind == kItemControl ? static_cast<void*>(static_cast<MenuControl*>(this))
                 : kind == kItemSlider  ? static_cast<void*>(static_cast<MenuSlider*>(this))
                                        : nullptr;
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

// The texts are hidden at once, while the pictures follow the flag at the next Update.
void SliderItem::SetActive(int flag) {
    MenuItemBase::SetActive(flag);
    if (!flag) hideControlTexts();
}

// The knob and the stops stay where they are, so the same position reads as a different value
// afterwards.
void SliderItem::SetRange(int min, int max) {
    minValue = min;
    maxValue = max;
}

// The knob is not snapped again here; it keeps its place until the next drag or SetValue.
void SliderItem::SetStepCount(int count) {
    if (count < 2) return;
    stops = count;
    step = (trackEnd - trackStart) / static_cast<float>(count - 1);
}

// The fraction is cut, not rounded: on a 100 pixel track with range 0 to 5, a knob 30 pixels along
// gives 1.5 and so 1.
int SliderItem::GetValue() {
    const double length = static_cast<double>(trackEnd) - trackStart;
    if (!(length > 0.0)) return minValue;
    return toInt(minValue +
                 std::trunc((knob - trackStart) / length * (static_cast<double>(maxValue) - minValue)));
}

// The inverse of GetValue, followed by snapping: with trackStart 90, trackEnd 190 and range 0 to
// 10, the value 5 gives target 140. Differences are taken in double so that extreme int limits do
// not overflow.
void SliderItem::SetValue(int value) {
    const double range = static_cast<double>(maxValue) - minValue;
    const double length = static_cast<double>(trackEnd) - trackStart;
    const double target =
        range != 0.0 ? trackStart + std::trunc((value - static_cast<double>(minValue)) / range * length)
                     : trackStart;
    snapTo(static_cast<float>(target));
    place();
}

void SliderItem::snapTo(float target) {
    // std::clamp needs a lower bound not above the upper one, hence the max for a track that ends
    // before it starts.
    target = std::clamp(target, trackStart, std::max(trackStart, trackEnd));
    if (!(step > 0.0f)) {
        knob = target;
        return;
    }
    // Snapping goes upwards: with stops at 90, 100, 110 and so on, a target of 93 lands on 100.
    for (int c = 0; c < stops; ++c) {
        const float at = trackStart + std::trunc(step * static_cast<float>(c));
        if (at >= target) {
            knob = at;
            return;
        }
    }
    // Cutting stops to whole pixels can leave the last one short of the target; the track's end is
    // taken then.
    knob = trackEnd;
}

// The sides are widened because the knob's centre reaches both ends of the track, so half of the
// knob hangs over. All four edges are exclusive.
int SliderItem::IsMouseOver() {
    return mouseX > rect.left - half && mouseX < rect.right + half && mouseY > rect.top &&
                   mouseY < rect.bottom
               ? 1
               : 0;
}

int SliderItem::HandleInput(const InputMessage*) { return selected && leftButtonDown() ? 1 : 0; }

void SliderItem::place() {
    const int x = toInt(knob) + offsetX;
    for (DspBitmapSurface* k : knobs)
        if (k != nullptr) k->setPosition(x, rect.top + offsetY);
    if (fill != nullptr) {
        int width = 0, height = 0;
        fill->getSize(&width, &height);
        // With trackStart 90 and the knob at 140, 50 pixels show. The fill begins half a knob
        // right of trackStart, so it ends under the knob's centre.
        const int shown = std::clamp(toInt(knob - trackStart), 0, width);
        fill->setSourceRect(0, 0, shown, height);
    }
}

void SliderItem::Update(int elapsedMs) {
    if (!active || !enabled) clearStates();
    for (DspBitmapSurface* s : {track, fill})
        if (s != nullptr && s->isVisible() != active) s->setVisible(active);
    if (setUp && active) {
        const bool down = leftButtonDown();
        // Once selected, the drag goes on wherever the mouse is, until the button is up.
        // Subtracting half centres the knob on the mouse.
        if (enabled && (mouseDown || selected)) {
            selected = down ? 1 : 0;
            dragging = 1;
            snapTo(static_cast<float>(mouseX - half));
        }
        // On the release frame the block above has already snapped the knob a last time, so the
        // event goes out with the final value readable. A userValue of -1 means no event.
        if (dragging && !selected) {
            dragging = 0;
            MenuManager* manager = menuManager();
            if (generateEvent && userValue != -1 && manager != nullptr)
                manager->mnuPostMessage(MENU_NOTIFY, userValue);
        }
        // A missing picture falls back to the next choice: down to over, and over or disabled to
        // normal, which exists whenever setUp is set.
        int show = kKnobNormal;
        if (!enabled && knobs[kKnobDisabled] != nullptr) {
            show = kKnobDisabled;
        } else if (enabled && (selected || mouseDown) && knobs[kKnobDown] != nullptr) {
            show = kKnobDown;
            showHelp = 1;
        } else if (enabled && (selected || mouseDown || mouseOver) && knobs[kKnobOver] != nullptr) {
            show = kKnobOver;
            showHelp = 1;
        }
        for (int k = 0; k < 4; ++k)
            if (knobs[k] != nullptr && knobs[k]->isVisible() != (k == show ? 1 : 0))
                knobs[k]->setVisible(k == show);
        place();
    } else {
        for (DspBitmapSurface* k : knobs)
            if (k != nullptr && k->isVisible()) k->setVisible(0);
    }
    MenuItemBase::Update(elapsedMs);
    endFrame();
}

SliderItem::~SliderItem() {
    DspInterface* dsp = itemDisplay();
    if (dsp != nullptr) {
        // Taken by reference, so that the destroy call receives the address of the array entry
        // itself.
        for (DspBitmapSurface*& k : knobs)
            if (k != nullptr) dsp->dspDestroyPopupSurface(&k);
        if (track != nullptr) dsp->dspDestroyPopupSurface(&track);
        if (fill != nullptr) dsp->dspDestroyPopupSurface(&fill);
    }
    freeControl();
}

MenuItem* createSliderItem(const ItemSource& source) {
    auto* item = new SliderItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for slider %s!", logText(source.section));
        return nullptr;
    }
    IniFile* ini = source.ini;
    const char* section = source.section;
    char setting[kMenuNameSize];
    const char* from = readSettingSection(ini, section, "SliderSetting", setting, sizeof setting);
    item->readControl(ini, section, from);
    item->generateEvent = ini->iniGetBool(section, "GenerateEventMessage", 0);
    itemOffset(&item->offsetX, &item->offsetY);
    DspInterface* dsp = itemDisplay();
    char name[kMenuNameSize];
    // A copy of the full rectangle, since the item's top and bottom are replaced by the knob's
    // extent below while the track pictures need the original.
    const DspRect r = item->rect;
    const int size[2] = {r.right - r.left, r.bottom - r.top};
    if (from != nullptr && dsp != nullptr && size[0] > 0 && size[1] > 0) {
        DspBitmapSurface** pictures[2] = {&item->track, &item->fill};
        const char* keys[2] = {"BackgroundImage", "FillImage"};
        for (int i = 0; i < 2; ++i) {
            if (!readMenuName(ini, from, keys[i], "", name, sizeof name) || name[0] == 0) continue;
            *pictures[i] = dsp->dspCreatePopupSurface(size);
            // A failed load is only logged; a surface that was created is kept and positioned.
            if (*pictures[i] == nullptr || !copyPictureInto(*pictures[i], name))
                dbgPrint("...unable to load slider picture %s of %s!", name, section);
            if (*pictures[i] != nullptr)
                (*pictures[i])->setPosition(r.left + item->offsetX, r.top + item->offsetY);
        }
    }
    if (from != nullptr && dsp != nullptr && readMenuName(ini, from, "KnobNormal", "", name, sizeof name) &&
        name[0] != 0)
        item->knobs[0] = dsp->dspLoadPopupSurface(name);
    if (item->knobs[0] != nullptr) {
        item->knobs[0]->getSize(&item->knobWidth, &item->knobHeight);
        const char* keys[3] = {"KnobDisabled", "KnobOver", "KnobDown"};
        for (int i = 0; i < 3; ++i)
            if (readMenuName(ini, from, keys[i], "", name, sizeof name) && name[0] != 0)
                item->knobs[i + 1] = dsp->dspLoadPopupSurface(name);
        for (DspBitmapSurface* k : item->knobs)
            if (k != nullptr) k->setVisible(0);
        // For a rectangle from 100 to 200 and a knob 20 wide, half is 10 and the left edge runs
        // from 90 to 190.
        item->half = item->knobWidth / 2;
        item->trackStart = static_cast<float>(r.left - item->half);
        item->trackEnd = static_cast<float>(r.right - item->half);
        const int middle = (r.top + r.bottom) / 2;
        // The knob is centred vertically: top 40, bottom 60 and a knob 30 high give 35 to 65, used
        // for drawing and hovering.
        item->rect.top = middle - item->knobHeight / 2;
        item->rect.bottom = item->rect.top + item->knobHeight;
        const int stops = ini->iniGetInt(from, "NumStops", 11);
        // This step fits the default of 11 stops and stands when SetStepCount ignores a NumStops
        // below 2.
        item->step = (item->trackEnd - item->trackStart) / 10.0f;
        item->SetStepCount(stops);
        item->minValue = ini->iniGetInt(section, "MinValue", 0);
        // Read after SetStepCount, so the default follows the accepted count: 5 stops give 0 to 4,
        // one value per stop.
        item->maxValue = ini->iniGetInt(section, "MaxValue", item->stops - 1);
        item->knob = item->trackStart;
        item->setUp = 1;
        item->place();
    } else {
        dbgPrint("...slider %s has no knob picture, not set up!", section);
    }
    item->readFlags(ini, section);
    return item;
}
