// Notices loaded for real on the shared core bring-up with a recording GFX registered as the
// graphics engine, a settings file written by the test, and the drawn lines read back from the
// recorded calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/msg.h"
#include "testing/core_bringup.h"
#include "testing/recording_gfx.h"

namespace msgtest {

// The settings of a message window; text() is the INI file.
struct WindowSettings {
    int maxMessages = 3;
    float messageTime = 2.0f;
    float fadeTime = 1.0f;
    int textSize = 12;
    std::string horizontal = "LEFT";
    std::string vertical = "TOP";
    std::string background;
    float left = 0.0f, top = 0.0f, right = 0.5f, bottom = 0.25f;
    float verticalBorder = 0.0f;
    float horizontalBorder = 0.0078125f;  // 8 of the double's 1024 pixels
    bool withMaxMessages = true;

    std::string text() const;
};

// One line drawn by gfxDrawTextRel, with the colour set before it.
struct DrawnLine {
    std::string text;
    float x = 0, y = 0;
    int flags = 0;
    float alpha = 0;
    std::string color;  // "r,g,b,a"
};

struct NoticesHost {
    explicit NoticesHost(bool withGfx = true);
    ~NoticesHost();
    NoticesHost(const NoticesHost&) = delete;
    NoticesHost& operator=(const NoticesHost&) = delete;

    // Writes the settings as Notices.ini and loads them.
    void load(const WindowSettings& settings);
    // Renders once and returns the lines drawn by that render (the recorded calls are cleared).
    std::vector<DrawnLine> render();

    testkit::RecordingGfx gfx;
    testkit::CoreBringup core;
    MsgInterface* msg = nullptr;
    bool withGfx;
};

}  // namespace msgtest
