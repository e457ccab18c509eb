// The text and panel settings of the menus, read from INI sections:
//
//   [Title]                         [Panel]
//   Position=320,40                 Transparency=0.5
//   TextFontName=Arial              BorderThickness=2
//   TextSize=24                     HighlightLevel=0.8   (read when the border is above 0)
//   TextBold=TRUE                   LowlightLevel=0.3    (a level that is no number: its default)
//   TextItalic=FALSE  TextUnderline=FALSE  TextStrikeOut=FALSE
//   HorizontalAlignment=CENTER      (CENTER, RIGHT; anything else is left)
//   VerticalAlignment=TOP           (CENTER, BOTTOM; anything else is top)
//   ForegroundColor=255,255,255     (red, green, blue 0..255; fewer than three parts: black)
//   TransparentBackground=TRUE
//   BackgroundColor=0,0,0
//   TextShadow=TRUE
//   ShadowColor=0,0,0
//   ShadowOffset=2
#pragma once

#include <cstdint>

#include "support/interfaces/dsp.h"

// 0x00RRGGBB of "red, green, blue" (each limited to 0..255); black for fewer than three parts.
uint32_t dspParseColor(const char* text);

// 0 (record untouched) when the section is missing; otherwise every field but the text pointer is
// set (missing keys take their defaults) and 1.
int dspReadTextSettingsFrom(TextSettings* out, IniFile* ini, const char* section);
int dspReadPanelSettingsFrom(PanelSettings* out, IniFile* ini, const char* section);
