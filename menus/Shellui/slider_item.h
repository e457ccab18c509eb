// SLIDER: a knob dragged along a track. Keys of the item: SliderSetting, GenerateEventMessage (an
// event when a drag ends), MinValue (0), MaxValue (NumStops - 1); of the setting section (which also
// gives the common control keys and SelectionSound): BackgroundImage (the track), FillImage (shown
// from the track's left up to the knob), KnobNormal (required: without it the slider is not set up),
// KnobDisabled, KnobOver, KnobDown, NumStops (11). The knob's left edge runs from trackStart = left -
// h to trackEnd = right - h (h the knob's half width) and snaps to NumStops positions. A track of no
// length or an empty range gives the minimum; fewer than two stops are ignored. Parts: kinds 0, 1 and
// 13 (MenuSlider).
#pragma once

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"

class SliderItem final : public MenuItemBase, public MenuControlBase, public MenuSlider {
public:
    int GetInterface(int kind, void** out) override;
    int IsActive() override { return active; }
    void SetActive(int flag) override;
    void SetRange(int min, int max) override;
    void SetStepCount(int count) override;
    int GetValue() override;
    void SetValue(int value) override;
    int WantsInput() override { return selected; }
    // The rectangle widened by the knob's half width.
    int IsMouseOver() override;
    // 1 while selected and the left button is down, else 0.
    int HandleInput(const InputMessage* message) override;
    int IsSticky() override { return 0; }
    void Update(int elapsedMs) override;

    // The knob's left edge moved to the first stop not less than target.
    void snapTo(float target);
    void place();

    DspBitmapSurface* track = nullptr;
    DspBitmapSurface* fill = nullptr;
    DspBitmapSurface* knobs[4] = {};  // normal, disabled, over, down
    int32_t knobWidth = 0, knobHeight = 0, half = 0;
    float trackStart = 0.0f, trackEnd = 100.0f, step = 10.0f, knob = 0.0f;
    int32_t stops = 11;
    int32_t minValue = 0, maxValue = 100;
    int32_t setUp = 0;
    int32_t generateEvent = 0;
    int32_t dragging = 0;
    int32_t offsetX = 0, offsetY = 0;

private:
    friend MenuItem* createSliderItem(const ItemSource& source);
    SliderItem() = default;
    ~SliderItem() override;
};

// "Unable to allocate memory for slider %s!" and null when it cannot be allocated.
MenuItem* createSliderItem(const ItemSource& source);
