// HOTSPOT: a region of the menu that leads to another menu. It is hovered through its rectangle, or,
// with UseHotSpotImage, only through the menu's hot-spot image. Keys read: the button keys
// (menu_button_base.h), NormalAnimation, MouseOverAnimation, MouseDownAnimation, SelectedAnimation,
// DisabledAnimation (animation settings sections; placed at the item's Position when it has one),
// UseHotSpotImage, GenerateEventMessage, Active, Enabled. Without a rectangle (and without the image)
// the first state animation gives it. Parts: kinds 0, 1, 2 and 3 (MenuHotSpot).
#pragma once

#include "menus/Shellui/menu_button_base.h"

class DspAnimationSurface;

class HotSpotItem final : public MenuButtonBase {
public:
    enum State { kNormal, kMouseOver, kMouseDown, kSelected, kDisabled, kStateCount };

    // 0 with UseHotSpotImage: such an item is found only through the menu's hot-spot image.
    int IsMouseOver() override;
    // State animations, the label's colour, the event on release and the control texts.
    void Update(int elapsedMs) override;

    DspAnimationSurface* animations[kStateCount] = {};
    int32_t useHotSpotImage = 0;
    int32_t generateEvent = 0;
    int32_t pressNoted = 0;

private:
    friend MenuItem* createHotSpotItem(const ItemSource& source);
    HotSpotItem() = default;
    ~HotSpotItem() override;
};

// "Unable to allocate memory for hotspot %s!" and null when it cannot be allocated.
MenuItem* createHotSpotItem(const ItemSource& source);

// Runs or stops an animation surface, only when that changes it.
void setAnimationRunning(DspAnimationSurface* animation, int run);
