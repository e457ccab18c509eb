// The module's version and banner texts in the bottom corners of a menu screen: two text surfaces of
// the display manager, created hidden; a screen switches either on or off (setVisible).
#pragma once

class DspTextSurface;

struct VersionOverlay {
    DspTextSurface* versionText;  // bottom right
    DspTextSurface* bannerText;   // bottom left
};

// Creates both surfaces through DSP (grey "Arial" with a dark shadow on a transparent background).
// 0 when DSP is not registered (logged): the overlay then holds no surfaces.
int overlayCreate(VersionOverlay* overlay);
// Destroys the surfaces that exist (the banner first) and clears them.
void overlayDestroy(VersionOverlay* overlay);
