/*
 * Runs an animation on a timer: it waits until elapsed passes nextStart, starts the surface, stops
 * it after stopTime and draws a new nextStart when it has ended. createAnimationItem reads the
 * times and creates up to two surfaces, and Update drives both from the active and enabled flags.
 * elapsed serves two purposes, the wait before a start and the playing time after it, so it is set
 * to 0 at each change between them.
 */
#include "menus/Shellui/animation_item.h"

#include <algorithm>
#include <climits>

#include "menus/Shellui/animation_settings.h"
#include "menus/Shellui/hot_spot_item.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"

int itemRandom(int n) {
    RndInterface* rnd = moduleGlobals().rnd;
    return n > 0 && rnd != nullptr ? rnd->rndRandomInt(n) : 0;
}

int AnimationItem::GetInterface(int kind, void** out) {
    void* part = kind == kItemMenuItem    ? static_cast<void*>(static_cast<MenuItem*>(this))
                 : kind == kItemAnimation ? static_cast<void*>(static_cast<MenuAnimation*>(this))
                                          : nullptr;
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

void AnimationItem::SetPosition(int x, int y) {
    if (animation != nullptr) animation->setPosition(x, y);
}

void AnimationItem::SetFrame(int frame) {
    if (animation != nullptr) animation->setFrame(frame);
}

// Time counts while the item is enabled, even if it is not active, so a wait can run out
// beforehand and the animation then starts in the first update after activation.
void AnimationItem::Update(int elapsedMs) {
    if (enabled)
        elapsed = static_cast<int32_t>(std::min<int64_t>(INT_MAX, int64_t{elapsed} + std::max(0, elapsedMs)));
    const bool playing = animation != nullptr && animation->isRunning();
    if (playing) {
        if (!active || !enabled || (stopTime != -1 && elapsed > stopTime)) animation->startStop(0);
    } else {
        // Seen once, in the first update that finds the animation stopped after it had played.
        // With RepeatInterval and Randomness 0 the new nextStart is 0, and as 0 > 0 fails, the
        // restart comes in a later update.
        if (playedLastFrame) {
            elapsed = 0;
            nextStart = repeatInterval + itemRandom(randomness);
        }
        if (active && enabled && animation != nullptr && elapsed > nextStart) {
            animation->startStop(1);
            elapsed = 0;
        }
    }
    // The surface is asked again because it may have been started just above; an animation that
    // ends before the next update is then still noticed as having played.
    playedLastFrame = playing || (animation != nullptr && animation->isRunning()) ? 1 : 0;
    setAnimationRunning(disabledAnimation, active && !enabled);
    MenuItemBase::Update(elapsedMs);
}

AnimationItem::~AnimationItem() {
    DspInterface* dsp = itemDisplay();
    if (dsp == nullptr) return;
    if (animation != nullptr) dsp->dspDestroyAnimationSurface(&animation);
    if (disabledAnimation != nullptr) dsp->dspDestroyAnimationSurface(&disabledAnimation);
}

MenuItem* createAnimationItem(const ItemSource& source) {
    auto* item = new AnimationItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for animation %s!", logText(source.section));
        return nullptr;
    }
    IniFile* ini = source.ini;
    const char* section = source.section;
    item->startTime = ini->iniGetInt(section, "StartTime", 0);
    item->stopTime = ini->iniGetInt(section, "StopTime", -1);
    item->repeatInterval = ini->iniGetInt(section, "RepeatInterval", 0);
    item->randomness = ini->iniGetInt(section, "Randomness", 0);
    item->nextStart = item->startTime + itemRandom(item->randomness);
    int ox = 0, oy = 0;
    itemOffset(&ox, &oy);
    DspInterface* dsp = itemDisplay();
    const char* keys[2] = {"Animation", "DisabledAnimation"};
    DspAnimationSurface** targets[2] = {&item->animation, &item->disabledAnimation};
    // A missing name or section leaves the surface null, which the other methods take as having no
    // such animation.
    for (int i = 0; i < 2 && dsp != nullptr; ++i) {
        char name[kMenuNameSize];
        AnimationSettings settings{};
        if (!readMenuName(ini, section, keys[i], "", name, sizeof name) || name[0] == 0 ||
            !readAnimationSettings(ini, name, ox, oy, &settings))
            continue;
        *targets[i] = dsp->dspCreateAnimationSurface(&settings);
        if (*targets[i] == nullptr) dbgPrint("...unable to create animation %s of %s!", name, section);
    }
    item->readFlags(ini, section);
    return item;
}
