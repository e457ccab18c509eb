/*
 * Makes and removes two text surfaces through the display manager. The manager is fetched with
 * imGet for the length of one call and given back with imRelease, so no DSP pointer is kept in
 * between. The overlay record carries the surfaces from overlayCreate to overlayDestroy, and a
 * null pointer in it means there is nothing to destroy.
 */
#include "support/version_overlay.h"

#include <cstring>

#include "support/interfaces/dsp.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

DspTextSurface* createText(DspInterface* dsp, const TextSettings& style, const char* text, int x, int y,
                           int size, int styleFlags, int alignFlags) {
    // Works on a copy, so the text, position and flags of one surface do not reach the next.
    TextSettings settings = style;
    settings.text = text;
    settings.x = x;
    settings.y = y;
    settings.textSize = size;
    settings.styleFlags = styleFlags;
    settings.alignFlags = alignFlags;
    DspTextSurface* surface = dsp->dspCreateTextSurface(&settings);
    if (surface != nullptr) surface->setVisible(0);
    return surface;
}

}  // namespace

int overlayCreate(VersionOverlay* overlay) {
    // Cleared before DSP is sought, so that overlayDestroy finds nothing to do after a failed
    // creation.
    overlay->versionText = nullptr;
    overlay->bannerText = nullptr;
    DspInterface* dsp = nullptr;
    if (!imGet(moduleGlobals().im, "DSP", &dsp)) {
        dbgPrint("...no display manager: the screen shows no version text!");
        return 0;
    }
    int w = 0;
    int h = 0;
    dsp->dspGetScreenSize(&w, &h);

    TextSettings style;
    std::memset(&style, 0, sizeof style);
    style.foregroundColor = 0x808080;
    style.transparentBackground = 1;
    style.effectFlags = kDspEffectShadow;
    style.shadowColor = 0x202020;
    style.shadowOffset = 1;
    strCopy(style.fontName, "Arial", sizeof style.fontName);

    // On a 640 by 480 screen this text is placed at (637, 478) and the banner at (3, 478).
    overlay->versionText = createText(dsp, style, modGetVersion(), w - 3, h - 2, 14, kDspStyleBold,
                                      kDspAlignRight | kDspAlignBottom);
    overlay->bannerText =
        createText(dsp, style, modGetBanner(), 3, h - 2, 12, 0, kDspAlignLeft | kDspAlignBottom);
    imRelease(moduleGlobals().im, "DSP", &dsp);
    // Reports only that DSP was found; either surface pointer can still be null.
    return 1;
}

void overlayDestroy(VersionOverlay* overlay) {
    if (overlay->versionText == nullptr && overlay->bannerText == nullptr) return;
    DspInterface* dsp = nullptr;
    if (!imGet(moduleGlobals().im, "DSP", &dsp)) {
        dbgPrint("...no display manager: the version text surfaces are left to it!");
        overlay->versionText = nullptr;
        overlay->bannerText = nullptr;
        return;
    }
    if (overlay->bannerText != nullptr) dsp->dspDestroyTextSurface(&overlay->bannerText);
    if (overlay->versionText != nullptr) dsp->dspDestroyTextSurface(&overlay->versionText);
    overlay->versionText = nullptr;
    overlay->bannerText = nullptr;
    imRelease(moduleGlobals().im, "DSP", &dsp);
}
