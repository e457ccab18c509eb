// The picture the host shows while no menu system draws the front end: colour bars and a sweep.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/window.h"

class TestScreen {
public:
    TestScreen(int width, int height);
    void draw(float seconds);
    plat::win::Frame frame() const;

private:
    int width_;
    int height_;
    std::vector<uint32_t> pixels_;
};
