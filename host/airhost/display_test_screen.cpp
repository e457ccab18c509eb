/*
 * Lays out a sample screen in proportion to the display size and animates it from accumulated
 * time. start() sets the mode first, since every position derives from its width and height, then
 * makes the surfaces and draws a first frame. frame() moves the popup and hands the elapsed time
 * to the display module. The started_ flag ties these together: without a successful start(),
 * frame() and stop() do nothing. The display interface must outlive this object, whose destructor
 * may still shut it down.
 */
#include "host/airhost/display_test_screen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/core/host_services.h"
#include "host/core/option_service.h"
#include "support/ini_file.h"
#include "support/interfaces/dsp.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

constexpr const char* kStyleFile = "FrontEnd.ini";

int clampedInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// A position written for a screen of the written size, on one of the given size.
int scaledPosition(int position, int size, int written) {
    // Multiplied before dividing to keep precision: 400 written for a width of 800 becomes 400 *
    // 1024 / 800 = 512 on a 1024-wide screen.
    return clampedInt(int64_t{position} * size / written);
}

// A text surface of a style section, shown.
DspTextSurface* showText(DspInterface* dsp, IniFile& styles, const char* section, const char* text, int width,
                         int height) {
    TextSettings settings{};
    dsp->dspReadTextSettings(&settings, &styles, section);
    // Set after the section is read, so the caller's text stands whatever the style holds.
    settings.text = text;
    // Positions are written for an 800 x 600 screen. A style file may give any int: scaled in 64
    // bits and kept within the int range.
    settings.x = scaledPosition(settings.x, width, 800);
    settings.y = scaledPosition(settings.y, height, 600);
    DspTextSurface* surface = dsp->dspCreateTextSurface(&settings);
    if (surface != nullptr) surface->setVisible(1);
    return surface;
}

}  // namespace

bool DisplayTestScreen::start(int clientWidth, int clientHeight, bool windowed, bool headless) {
    // The client size also serves a full-screen run when the option file cannot be had.
    DisplayMode mode{32, clientWidth, clientHeight};
    if (!windowed) {
        IniFile* options = nullptr;
        if (optionService().optGetOptions(&options) && options != nullptr) {
            mode.width = options->iniGetInt("GraphicsOptions", "DisplayWidth", 800);
            mode.height = options->iniGetInt("GraphicsOptions", "DisplayHeight", 600);
            mode.bitsPerPixel = options->iniGetInt("GraphicsOptions", "DisplayDepth", 32);
            optionService().optReleaseOptions(&options);
        }
    }
    if (!dsp_->dspSetDisplayMode(&mode)) return false;
    // Set before any surface is made, because the frame(0) call below returns at once without it.
    started_ = true;
    width_ = mode.width;
    height_ = mode.height;
    IniFile styles(kStyleFile, 0, 0, kIniReadReserve);

    dsp_->dspCreateBackgroundSurface("MenuBackground");
    title_ = showText(dsp_, styles, "TitleText", "AIRHOST", width_, height_);

    // On an 800 x 600 display the panel is 300 x 100 with its corner at (50, 150).
    const int panelSize[2] = {width_ * 3 / 8, height_ / 6};
    if (DspBitmapSurface* panel = dsp_->dspCreatePopupSurface(panelSize)) {
        panel->setPosition(width_ / 16, height_ / 4);
        PanelSettings bevel{0.5f, 2, 0.8f, 0.3f};
        dsp_->dspReadPanelSettings(&bevel, &styles, "InfoPanel");
        panel->makePanel(&bevel);
        // Both panel lines share these settings; only text and y change between them. With y 10
        // and text size 12, the second line lands at 10 + 12 + 6 = 28.
        TextSettings line{};
        dsp_->dspReadTextSettings(&line, &styles, "PanelText");
        char text[96];
        std::snprintf(text, sizeof text, "Front end %s", hostBuildVersionString());
        line.text = text;
        panel->drawText(&line);
        // The next line a line and a half lower (a style's text size may be any int).
        line.y = clampedInt(int64_t{line.y} + line.textSize + line.textSize / 2);
        line.text = "Display: Surfacedev";
        panel->drawText(&line);
    }

    popup_ = dsp_->dspLoadPopupSurface("Popup");
    AnimationSettings radar{};
    strCopy(radar.fileName, "Radar.bmp", sizeof radar.fileName);
    radar.loop = 1;
    radar.frameTime = 90;
    radar.frameCount = 8;
    radar.x = width_ - width_ / 16 - 64;
    radar.y = height_ / 4;
    radar.transparent = 1;
    radar_ = dsp_->dspCreateAnimationSurface(&radar);
    if (radar_ != nullptr) radar_->startStop(1);
    showText(dsp_, styles, "StatusText", headless ? "Headless run" : "Close the window to quit", width_,
             height_);
    // Presents the screen before the caller's first frame, with no time added to the swing.
    frame(0);
    return true;
}

void DisplayTestScreen::frame(int elapsedMs) {
    if (!started_) return;
    elapsedMs_ += elapsedMs;
    if (popup_ != nullptr) {
        int w = 0, h = 0;
        popup_->getSize(&w, &h);
        // One full swing takes 2 * pi / 0.0012, about 5236 ms. At a width of 800 the popup moves
        // up to 133 pixels either side of centre.
        const double swing = std::sin(elapsedMs_ * 0.0012);
        popup_->setPosition(width_ / 2 - w / 2 + static_cast<int>(swing * width_ / 6), height_ / 2 - h / 4);
    }
    dsp_->dspUpdate(elapsedMs);
}

void DisplayTestScreen::stop() {
    if (!started_) return;
    dsp_->dspShutdown();
    // The shutdown ends the surfaces, so these pointers must not outlast it; frame() tests popup_
    // before using it.
    popup_ = nullptr;
    title_ = nullptr;
    radar_ = nullptr;
    started_ = false;
}
