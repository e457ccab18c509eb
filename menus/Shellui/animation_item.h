// ANIMATION: an animation started after StartTime (+ a random part up to Randomness), stopped after
// StopTime (-1: never), started again RepeatInterval (+ random) after it ended; all in milliseconds.
// Animation and DisabledAnimation are animation settings sections placed at their position plus the
// menu's origin; the disabled one shows exactly while the item is not enabled. Parts: kinds 0 and 5.
#pragma once

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"

class AnimationItem final : public MenuItemBase, public MenuAnimation {
public:
    int GetInterface(int kind, void** out) override;
    int IsActive() override { return active; }
    void SetActive(int flag) override { MenuItemBase::SetActive(flag); }
    int IsEnabled() override { return enabled; }
    void SetEnabled(int flag) override { MenuItemBase::SetEnabled(flag); }
    void SetPosition(int x, int y) override;
    void SetFrame(int frame) override;
    void Update(int elapsedMs) override;

    DspAnimationSurface* animation = nullptr;
    DspAnimationSurface* disabledAnimation = nullptr;
    int32_t startTime = 0, stopTime = -1, repeatInterval = 0, randomness = 0;
    int32_t elapsed = 0, nextStart = 0, playedLastFrame = 0;

private:
    friend MenuItem* createAnimationItem(const ItemSource& source);
    AnimationItem() = default;
    ~AnimationItem() override;
};

// "Unable to allocate memory for animation %s!" and null when it cannot be allocated.
MenuItem* createAnimationItem(const ItemSource& source);

// rndRandomInt(n) through the module's RND; 0 for n <= 0 or without RND.
int itemRandom(int n);
