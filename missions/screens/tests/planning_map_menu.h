// The planning map's menu for menu runs: a menu of its own file on the 320 x 240 screen of the
// screens' test fixture, with the view at (10, 20), the information box at the right, the zoom buttons
// and the three leading buttons below, every icon one picture; and plain pictures for its levels.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "missions/screens/planning_map_screen.h"

namespace planningtest {

// The menu "Map" (its file's text): the view's size and the levels' sizes in pixels (square).
inline std::string mapMenuFile(int viewWidth, int viewHeight, std::initializer_list<int> levels) {
    std::string menu = R"(
[Map]
BackgroundImage=Back.bmp
MenuCodeDLL=Planninglink.so
MenuItem001=MapOpen
MenuItem002=MapFly
MenuItem003=MapBack
MenuItem004=MapLevel1
MenuItem005=MapLevel2
MenuItem006=MapLevel3
MenuItem007=MapLevel4
MenuItem008=MapInfo
MenuItem009=MapZoomIn
MenuItem010=MapZoomOut
[MapOpen]
MenuItemType=HOTSPOT
Position=160,200
Width=40
Height=30
[MapFly]
MenuItemType=HOTSPOT
Position=210,200
Width=40
Height=30
[MapBack]
MenuItemType=HOTSPOT
Position=260,200
Width=40
Height=30
[MapLevel1]
MenuItemType=IMAGE
Position=10,20
[MapLevel2]
MenuItemType=IMAGE
Position=10,20
[MapLevel3]
MenuItemType=IMAGE
Position=10,20
[MapLevel4]
MenuItemType=IMAGE
Position=10,20
[MapInfo]
MenuItemType=TEXTAREA
Position=130,10
Width=180
Height=180
TextSetting=Label
[MapZoomIn]
MenuItemType=HOTSPOT
Position=10,200
Width=60
Height=30
GenerateEventMessage=TRUE
[MapZoomOut]
MenuItemType=HOTSPOT
Position=80,200
Width=60
Height=30
GenerateEventMessage=TRUE
)";
    menu += "[MapData]\nDisplayWidth=" + std::to_string(viewWidth) +
            "\nDisplayHeight=" + std::to_string(viewHeight) +
            "\nFrontLineColor=255,0,0\nFrontLineThickness=1\nWaypointLineColor=255,255,0\nMaxLevel=4\n"
            "InitialLevel=0\n";
    int n = 0;
    for (int size : levels) {
        const std::string level = "Level" + std::to_string(++n);
        menu += level + ".MapWidth=" + std::to_string(size) + "\n" + level +
                ".MapHeight=" + std::to_string(size) + "\n";
    }
    for (int kind = 0; kind < kMapIconKinds; ++kind)
        menu += std::string(kMapIconKeys[kind]) + (kind == kMapIconHighlight ? "=Mark.bmp\n" : "=Icon.bmp\n");
    return menu;
}

// A 24-bit picture of one colour.
inline std::string plainBmp(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const int stride = (width * 3 + 3) & ~3;
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp, 2, static_cast<uint32_t>(54 + stride * height));
    put32(bmp, 10, 54);
    put32(bmp, 14, 40);
    put32(bmp, 18, static_cast<uint32_t>(width));
    put32(bmp, 22, static_cast<uint32_t>(height));
    bmp[26] = 1;
    bmp[28] = 24;
    std::string row(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
        row[3 * x] = static_cast<char>(b);
        row[3 * x + 1] = static_cast<char>(g);
        row[3 * x + 2] = static_cast<char>(r);
    }
    for (int y = 0; y < height; ++y) bmp += row;
    return bmp;
}

}  // namespace planningtest
