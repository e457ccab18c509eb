// HUD: the head-up display (a module of its own). The flight engine loads it by the name its
// start-up file gives, hands it the display's data file, and every frame gives it the camera and
// has it draw over the 3-D view (or over the map). Held for one flight.
#pragma once

// Operations in slot order.
class HudInterface {
public:
    // Reads the data file and the options.
    virtual void hudInitHUD(const char* dataFile) = 0;
    // Unloads the display's text file and deletes its displays; the font and background stay.
    virtual void hudReleaseHUD() = 0;
    // The camera of this frame: world position, and orientation rows right, forward, up.
    virtual void hudSetViewPosition(const double position[3]) = 0;
    virtual void hudSetViewOrientation(const float orientation[9]) = 0;
    // Draws the display over the 3-D view.
    virtual void hudDrawHUD() = 0;
    // Draws the 2-D overlay (also over the map view).
    virtual void hudDrawOverlay() = 0;
    // Does nothing.
    virtual void hudNotify(int value) = 0;

protected:
    ~HudInterface() = default;
};
