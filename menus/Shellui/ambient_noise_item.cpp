/*
 * Plays a sound picked at random from a list, waits a partly random time after it ends and plays
 * another, and hands a music loop to the menu manager once. createAmbientNoiseItem fills the times
 * and sound ids from the INI section; Update does the rest, one frame at a time. A handle of -1
 * means silence, in which elapsed grows towards due; with another handle Update only waits for
 * that sound to end. Without a sound interface the list stays empty and Update returns early.
 */
#include "menus/Shellui/ambient_noise_item.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "menus/Shellui/animation_item.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/snd.h"
#include "support/module_globals.h"
#include "support/paths.h"

namespace {

SndInterface* sound() {
    MenuManager* manager = menuManager();
    return manager != nullptr ? manager->snd : nullptr;
}

// Clamped as a double before the cast, since converting an out-of-range value to int32_t is
// undefined. NaN is the one value unequal to itself and becomes 0; 1.5 gives 1500 and -2 gives 0.
int32_t secondsToMs(float seconds) {
    const double ms = static_cast<double>(seconds) * 1000.0;
    if (!(ms == ms)) return 0;
    return static_cast<int32_t>(std::clamp(ms, 0.0, static_cast<double>(INT_MAX)));
}

}  // namespace

int AmbientNoiseItem::GetInterface(int kind, void** out) {
    void* part = kind == kItemMenuItem       ? static_cast<void*>(static_cast<MenuItem*>(this))
                 : kind == kItemAmbientNoise ? static_cast<void*>(static_cast<MenuAmbientNoise*>(this))
                                             : nullptr;
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

void AmbientNoiseItem::Update(int elapsedMs) {
    MenuItemBase::Update(elapsedMs);
    MenuManager* manager = menuManager();
    SndInterface* snd = sound();
    if (snd == nullptr || manager == nullptr) return;
    // Handed over once the menu is open (a change while it is being opened would be ignored).
    if (!loopHanded && loop[0] != 0 && !manager->loading) {
        loopHanded = 1;
        manager->mnuSetBackgroundMusic(loop);
    }
    // elapsed and due are left as they are, so the waiting time does not advance while the item is
    // off.
    if (!active || !enabled) {
        if (handle != -1) snd->sndStopSound(&handle);
        handle = -1;
        return;
    }
    if (handle != -1) {
        // The pause counts from the end of a sound, not its start: RepeatInterval 10 and
        // Randomness 5 make due 10000 plus a random part drawn with 5000.
        if (!snd->sndIsSoundPlaying(handle)) {
            handle = -1;
            elapsed = 0;
            due = repeatInterval + itemRandom(randomness);
        }
        return;
    }
    elapsed = static_cast<int32_t>(std::min<int64_t>(INT_MAX, int64_t{elapsed} + std::max(0, elapsedMs)));
    if (elapsed > due && soundCount > 0) snd->sndPlaySound(&handle, sounds[itemRandom(soundCount)], 0);
}

AmbientNoiseItem::~AmbientNoiseItem() {
    SndInterface* snd = sound();
    if (snd != nullptr && handle != -1) snd->sndStopSound(&handle);
}

MenuItem* createAmbientNoiseItem(const ItemSource& source) {
    auto* item = new AmbientNoiseItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for ambient noise %s!", logText(source.section));
        return nullptr;
    }
    IniFile* ini = source.ini;
    const char* section = source.section;
    SndInterface* snd = sound();
    if (snd != nullptr) {
        item->repeatInterval = secondsToMs(ini->iniGetFloat(section, "RepeatInterval", 0.0f));
        item->randomness = secondsToMs(ini->iniGetFloat(section, "Randomness", 0.0f));
        const int32_t start = secondsToMs(ini->iniGetFloat(section, "StartTime", 0.0f));
        char name[kMenuNameSize];
        if (readMenuName(ini, section, "BackgroundLoop", "", name, sizeof name) && name[0] != 0)
            makeMenuPath(".\\", name, nullptr, item->loop, sizeof item->loop);
        // The first absent number ends the list. A key that exists but yields no sound is passed
        // over without a gap in sounds, so itemRandom(soundCount) picks a valid index.
        for (int n = 1; item->soundCount < AmbientNoiseItem::kMaxSounds; ++n) {
            char key[32];
            std::snprintf(key, sizeof key, "SoundName[%03d]", n);
            if (!ini->iniKeyExists(section, key)) break;
            int id = -1;
            if (readMenuName(ini, section, key, "", name, sizeof name) && name[0] != 0 &&
                snd->sndCreateSoundType(&id, name) && id != -1)
                item->sounds[item->soundCount++] = id;
        }
        item->due = start + itemRandom(item->randomness);
    }
    item->readFlags(ini, section);
    return item;
}
