/*
 * Runs a clickable area whose look comes from up to five animations, one for each state. The
 * factory reads the settings, creates the animations that are configured and, if needed, takes the
 * item's area from one of them. From then on Update picks the animations to run from the control's
 * state flags and posts an event when a press ends over the item. The selected flag lasts for a
 * single Update, so it has to be set again before each one to hold.
 */
#include "menus/Shellui/hot_spot_item.h"

#include "menus/Shellui/animation_settings.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/module_globals.h"

namespace {

// Indexed by the state constants, so the order of the names must match them.
const char* const kAnimationKeys[HotSpotItem::kStateCount] = {
    "NormalAnimation", "MouseOverAnimation", "MouseDownAnimation", "SelectedAnimation", "DisabledAnimation",
};

}  // namespace

// Calls startStop only on a change, so Update can ask for the same state every frame. A missing
// animation is ignored.
void setAnimationRunning(DspAnimationSurface* animation, int run) {
    if (animation != nullptr && animation->isRunning() != (run ? 1 : 0)) animation->startStop(run ? 1 : 0);
}

int HotSpotItem::IsMouseOver() { return useHotSpotImage ? 0 : MenuControlBase::IsMouseOver(); }

void HotSpotItem::Update(int elapsedMs) {
    if (!active || !enabled) clearStates();
    setAnimationRunning(animations[kNormal], active);
    // A state without its own animation falls back to the next weaker one: selected to mouse-down,
    // then to mouse-over. With -1 the loop below stops all three. The normal animation is not part
    // of this choice and keeps running beneath them while the item is active.
    int show = -1;
    if (selected && animations[kSelected] != nullptr)
        show = kSelected;
    else if ((selected || mouseDown) && animations[kMouseDown] != nullptr)
        show = kMouseDown;
    else if (selected || mouseDown || mouseOver)
        show = kMouseOver;
    for (int state = kMouseOver; state <= kSelected; ++state)
        setAnimationRunning(animations[state], state == show ? 1 : 0);
    setAnimationRunning(animations[kDisabled], active && !enabled);

    if (generateEvent && userValue != -1) {
        if (selected || mouseDown) {
            // Remembers the press until a later frame finds it over; only then can the event be
            // decided, and it is posted once per press.
            pressNoted = 1;
        } else if (pressNoted) {
            // Released (or dragged off): an event only when it ended over the item.
            pressNoted = 0;
            MenuManager* manager = menuManager();
            if (active && enabled && mouseOver && manager != nullptr)
                manager->mnuPostMessage(MENU_NOTIFY, userValue);
        }
    }
    drawLabel();
    MenuItemBase::Update(elapsedMs);
    selected = 0;
    endFrame();
}

HotSpotItem::~HotSpotItem() {
    DspInterface* dsp = itemDisplay();
    for (DspAnimationSurface*& animation : animations)
        if (animation != nullptr && dsp != nullptr) dsp->dspDestroyAnimationSurface(&animation);
}

MenuItem* createHotSpotItem(const ItemSource& source) {
    auto* item = new HotSpotItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for hotspot %s!", logText(source.section));
        return nullptr;
    }
    IniFile* ini = source.ini;
    const char* section = source.section;
    char setting[kMenuNameSize];
    item->readButton(ini, section, setting, sizeof setting);
    item->useHotSpotImage = ini->iniGetBool(section, "UseHotSpotImage", 0);
    item->generateEvent = ini->iniGetBool(section, "GenerateEventMessage", 0);
    int ox = 0, oy = 0;
    itemOffset(&ox, &oy);
    const bool placed = ini->iniKeyExists(section, "Position") != 0;
    int32_t px = 0, py = 0;
    ini->iniGetIntPair(section, "Position", px, py);
    DspInterface* dsp = itemDisplay();
    for (int state = 0; state < HotSpotItem::kStateCount && dsp != nullptr; ++state) {
        char name[kMenuNameSize];
        AnimationSettings settings{};
        if (!readMenuName(ini, section, kAnimationKeys[state], "", name, sizeof name) || name[0] == 0 ||
            !readAnimationSettings(ini, name, ox, oy, &settings))
            continue;
        // A Position in the item's own section overrides the place from each animation's settings,
        // so all states appear at the same spot.
        if (placed) {
            settings.x = px + ox;
            settings.y = py + oy;
        }
        item->animations[state] = dsp->dspCreateAnimationSurface(&settings);
        if (item->animations[state] == nullptr)
            dbgPrint("...unable to create animation %s of %s!", name, section);
    }
    // The label lies on the state animations.
    item->RaiseSurfaces();
    const DspRect& r = item->rect;
    // An empty rect is replaced by the area of the first animation that was created. Animations
    // are placed on the screen, so the offset is taken off again: one at 110,60 sized 32 by 20
    // with an offset of 100,50 gives 10,10 to 42,30.
    if (!item->useHotSpotImage && (r.left >= r.right || r.top >= r.bottom)) {
        for (DspAnimationSurface* animation : item->animations) {
            if (animation == nullptr) continue;
            int x = 0, y = 0, w = 0, h = 0;
            animation->getPosition(&x, &y);
            animation->getSize(&w, &h);
            item->rect = DspRect{x - ox, y - oy, x - ox + w, y - oy + h};
            break;
        }
    }
    item->readFlags(ini, section);
    return item;
}
