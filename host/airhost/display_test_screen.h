// The front-end test screen drawn through the display module (DSP) while no menu system exists yet:
// the sample menu background, a title, a translucent info panel, a popup picture gliding to and fro,
// the radar animation and a status line, styled by FrontEnd.ini.
#pragma once

class DspInterface;
class DspBitmapSurface;
class DspTextSurface;
class DspAnimationSurface;

class DisplayTestScreen {
public:
    explicit DisplayTestScreen(DspInterface* dsp) : dsp_(dsp) {}
    ~DisplayTestScreen() { stop(); }
    DisplayTestScreen(const DisplayTestScreen&) = delete;
    DisplayTestScreen& operator=(const DisplayTestScreen&) = delete;

    // Sets the display mode (the window's client size when windowed, else the option file's display
    // size and depth) and makes the surfaces; false when the mode cannot be set. A headless run has
    // no window to close, and its status line does not ask for it.
    bool start(int clientWidth, int clientHeight, bool windowed, bool headless);
    // Moves the popup and lets the display manager compose and present a frame.
    void frame(int elapsedMs);
    // Shuts the display down (every surface goes with it).
    void stop();

private:
    DspInterface* dsp_;
    DspBitmapSurface* popup_ = nullptr;
    DspTextSurface* title_ = nullptr;
    DspAnimationSurface* radar_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int elapsedMs_ = 0;
    bool started_ = false;
};
