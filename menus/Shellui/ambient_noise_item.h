// AMBIENTNOISE: sounds played now and then while the menu is on top, and a music loop. Keys
// (read only when sound is present): RepeatInterval, Randomness and StartTime in seconds,
// BackgroundLoop (a .wav handed to mnuSetBackgroundMusic once the menu has opened) and
// "SoundName[001]", "SoundName[002]", ... as long as they exist. Parts: kinds 0 and 12.
#pragma once

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"

class AmbientNoiseItem final : public MenuItemBase, public MenuAmbientNoise {
public:
    int GetInterface(int kind, void** out) override;
    int IsActive() override { return active; }
    void SetActive(int flag) override { MenuItemBase::SetActive(flag); }
    int IsEnabled() override { return enabled; }
    void SetEnabled(int flag) override { MenuItemBase::SetEnabled(flag); }
    void Update(int elapsedMs) override;

    static constexpr int kMaxSounds = 64;
    int32_t sounds[kMaxSounds] = {};
    int32_t soundCount = 0;
    int32_t repeatInterval = 0, randomness = 0;
    int32_t elapsed = 0, due = 0;
    int32_t handle = -1;
    char loop[260] = {};
    int32_t loopHanded = 0;

private:
    friend MenuItem* createAmbientNoiseItem(const ItemSource& source);
    AmbientNoiseItem() = default;
    ~AmbientNoiseItem() override;
};

// "Unable to allocate memory for ambient noise %s!" and null when it cannot be allocated.
MenuItem* createAmbientNoiseItem(const ItemSource& source);
