// The pictures of the sample game's menus, drawn by code: the main menu (the menu background with two
// button panels) and its 8-bit hot-spot map, the options page with a back button, the quick menu
// (a pulldown with two entries), the frames of the mouse cursor and of the wait cursor. Cursor frames
// and the quick menu's corners are in the colour key (magenta). Everything is deterministic.
#pragma once

#include <string>
#include <vector>

class Image;

// Rectangles of the menus' buttons (left, top, right, bottom), shared with the menu definitions in
// data/game/Menus.ini and data/game/OptionsPage.ini.
struct ArtRect {
    int left, top, right, bottom;
};
inline constexpr ArtRect kMainQuickButton{40, 200, 260, 260};
inline constexpr ArtRect kMainOptionsButton{40, 290, 260, 350};
// The emblem of the main menu (an IMAGE item); the hot-spot map gives it the value 10 (a disabled item).
inline constexpr ArtRect kMainEmblem{660, 20, 756, 116};
inline constexpr ArtRect kOptionsQuickButton{540, 10, 760, 50};
inline constexpr ArtRect kOptionsBackButton{40, 520, 260, 580};
inline constexpr int kQuickMenuWidth = 220;
inline constexpr int kQuickMenuHeight = 130;
inline constexpr int kCursorSize = 24;
inline constexpr int kCursorFrames = 4;
inline constexpr int kWaitSize = 32;
inline constexpr int kWaitFrames = 8;

// 24-bit: the menu background with the quick-menu and options button panels.
Image* makeMainMenu(int width, int height);
// 8-bit: 1 inside the quick-menu button, 2 inside the options button, 10 over the emblem, 0 elsewhere.
Image* makeMainMenuHotSpots(int width, int height);
// 24-bit: the options page, a dark panel with a quick-menu button (top right) and a back button.
Image* makeOptionsPage(int width, int height);
// 8-bit: the quick menu with an options entry (top) and a main-menu entry (bottom); palette entry 0
// is the colour key, used for the corners.
Image* makeQuickMenu(int width, int height);
// 24-bit frames: an arrow whose colour pulses, and a ring of dots with one turning light.
Image* makeCursorFrame(int index, int count, int size);
Image* makeWaitFrame(int index, int count, int size);

std::vector<std::string> menuArtFileNames();
// Writes every menu picture into the folder; false with a message when one cannot be written.
bool writeMenuArt(const std::string& folder, std::string& error);
