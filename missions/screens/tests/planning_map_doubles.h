// Menu parts of the planning map's tests and benchmarks: level images whose pictures are display
// surfaces of the display manager given, an information box that keeps its lines, zoom buttons that
// keep their enabled flag.
#pragma once

#include <string>
#include <vector>

#include "support/interfaces/dsp.h"
#include "support/interfaces/menu_item.h"

namespace planningtest {

// A level's image item: the picture loaded as a display surface at the item's place.
class LevelImage final : public MenuImage {
public:
    explicit LevelImage(DspInterface* d) : dsp(d) {}
    int GetInterface(int, void**) override { return 0; }
    int IsVisible() override { return visible; }
    void SetVisible(int flag) override {
        visible = flag;
        if (surface != nullptr) surface->setVisible(flag);
    }
    void SetPosition(int px, int py) override { x = px, y = py; }
    void GetPosition(int* px, int* py) override { *px = x, *py = y; }
    void SetSourceRect(int l, int t, int r, int b) override {
        source = {l, t, r, b};
        if (surface != nullptr) surface->setSourceRect(l, t, r, b);
    }
    int SetImage(const char* file) override {
        if (surface != nullptr) dsp->dspDestroyPopupSurface(&surface);
        surface = dsp->dspLoadPopupSurface(file);
        int w = 0, h = 0;
        if (surface != nullptr) surface->getSize(&w, &h);
        if (w <= 0 || h <= 0) {
            // As the menu's image item: a picture that does not exist is not set.
            if (surface != nullptr) dsp->dspDestroyPopupSurface(&surface);
            return 0;
        }
        surface->setPosition(x, y);
        return 1;
    }
    int SetOverlayImage(const char*) override { return 0; }
    DspBitmapSurface* GetSurface() override { return surface; }
    DspInterface* dsp;
    DspBitmapSurface* surface = nullptr;
    int x = 10, y = 20, visible = 1;
    DspRect source{};
};

// The information box: its lines ("" for a new line).
class InfoArea final : public MenuTextArea {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int GetVisibleLineCount() override { return 30; }
    int GetLineHeight() override { return 10; }
    void GetCursor(int out[2]) override { out[0] = out[1] = 0; }
    void SetCursor(int, int) override {}
    void GetSize(int* w, int* h) override { *w = 200, *h = 300; }
    void Clear() override { lines.clear(); }
    void SetClearOnRedraw(int) override {}
    void AddColouredText(const char* text, int flags, const uint8_t*) override { AddText(text, flags); }
    void AddText(const char* text, int flags) override {
        lines.emplace_back(text);
        if (flags != 2) lines.back() += " (flags " + std::to_string(flags) + ")";
    }
    void AddTextAt(const char* text, int, int, int flags) override { AddText(text, flags); }
    void NewLine() override { lines.emplace_back(""); }
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}
    std::vector<std::string> lines;
};

class ZoomButton final : public MenuHotSpot {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int IsEnabled() override { return enabled; }
    void SetEnabled(int flag) override { enabled = flag; }
    int enabled = -1;
};

}  // namespace planningtest
