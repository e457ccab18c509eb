// The pictures of the sample menus' items, drawn by code: the three state frames of the main menu's
// picture buttons, an emblem with its disabled (grey) twin, the frames of a blinking beacon, the
// slider's track, fill and knob states, and the four frames (normal, hovered, pressed, disabled) of
// the scroll arrows and of the drop-down arrow. Magenta is the colour key of every keyed picture.
#pragma once

#include <string>
#include <vector>

class Image;

inline constexpr int kItemButtonWidth = 180;
inline constexpr int kItemButtonHeight = 36;
inline constexpr int kEmblemSize = 96;
inline constexpr int kBeaconSize = 20;
inline constexpr int kBeaconFrames = 4;
inline constexpr int kTrackWidth = 240;
inline constexpr int kTrackHeight = 12;
inline constexpr int kKnobWidth = 14;
inline constexpr int kKnobHeight = 24;
inline constexpr int kArrowSize = 14;
inline constexpr int kArrowFrames = 4;

// 24-bit: a keyed button panel in the state 0 normal, 1 hovered, 2 pressed.
Image* makeItemButton(int state);
// 24-bit: a round squadron emblem; grey when disabled.
Image* makeEmblem(bool disabled);
// 24-bit, keyed: a beacon whose light is on in frame 0 and fades over the others.
Image* makeBeaconFrame(int index);
// 24-bit: the slider's track and its fill.
Image* makeSliderTrack(bool fill);
// 24-bit: the knob in the state 0 normal, 1 hovered, 2 pressed, 3 disabled.
Image* makeKnob(int state);
// 24-bit, keyed: an arrow pointing up or down, frame 0 normal, 1 hovered, 2 pressed, 3 disabled.
Image* makeArrowFrame(bool up, int frame);

std::vector<std::string> itemArtFileNames();
// Writes every item picture into the folder; false with a message when one cannot be written.
bool writeItemArt(const std::string& folder, std::string& error);
