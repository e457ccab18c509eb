// Text of the display surfaces: the GDI font of a TextSettings record, and drawing a text by the
// settings' alignment, background and effects.
#pragma once

#include "platform/gdi/device_context.h"
#include "platform/gdi/font.h"
#include "support/interfaces/dsp.h"

// The font: the settings' size as cell height; weight 100 for the thin style, else 700 bold, else
// 900 heavy, else 400; italic, underline and strike-out by their flags; character set 0 (what the
// text manager reports in every build); antialiased; variable pitch; the settings' face. Null when
// no face can be found. Free it with plat::gdi::deleteObject.
plat::gdi::Font* dspCreateFont(const TextSettings& settings);

// Draws the settings' text at its x, y on the device context: horizontally left (flag 2), else centre
// (1), else right (4), else left; vertically the baseline on y (bottom), on y + size / 2 (centre), or
// the top on y. An opaque background fills the text cells. Over a transparent background the shadow
// (in the shadow colour, at +offset) and the outline (at the four diagonal offsets) come first, the
// offset as dspEffectOffset gives it. With a clip rectangle the output is clipped to it. False when
// the font cannot be made.
bool dspRenderText(plat::gdi::DeviceContext& dc, const TextSettings& settings, const DspRect* clip);

// How far a shadow or an outline is drawn from its text: the settings' offset within
// -kDspMaxEffectOffset .. kDspMaxEffectOffset pixels. A style file may give any number; no text
// of a screen has a shadow further away, and the text surface's bitmap makes room for it.
inline constexpr int kDspMaxEffectOffset = 256;
int dspEffectOffset(const TextSettings& settings);

// Text extent with the settings' font: width and cell height; fit count and per-character extents
// as plat::gdi::DeviceContext::getTextExtentExPoint. False when the font cannot be made.
bool dspMeasureText(const TextSettings& settings, int maxExtent, int* fitCount, int* extents,
                    plat::gdi::Size* size);
