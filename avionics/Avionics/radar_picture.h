// The painting rules of the radar's scope picture: a float picture of kRadarPictureSize x
// kRadarPictureSize values (row-major, row 0 at the top; 0 dark, 1 and above full brightness) and
// the display limits inside which every symbol paints. The rules never write outside the limits,
// so the border rows and columns stay dark.
#pragma once

#include <cstdint>

#include "avionics/shared/picture_line.h"

struct RadarDisplayData;

PictureLimits pictureLimitsOf(const RadarDisplayData& display);

// Column of a body-frame azimuth (radians) over a sweep of +-halfArc: left + trunc((right - left) x
// (a + half) / (2 half)), kept within 1 .. W-2. Without an arc the azimuth lies at the edge of its
// side, or in the middle.
int32_t pictureColumnOfAzimuth(const PictureLimits& limits, float azimuth, float halfArc);
// Row of a range (metres) at the current range: bottom - trunc((bottom - top) / currentRange x r),
// kept within 1 .. H-2. Without a current range every range lies at the top.
int32_t pictureRowOfRange(const PictureLimits& limits, float range, float currentRange);
// trunc of a float cut to the picture's reach first (NaN gives 0), so that no conversion overflows.
int32_t pictureTrunc(float value);
// Half away from zero, then cut, as pictureTrunc.
int32_t pictureRound(float value);

// Adds the intensity along a line (see radar_picture.cpp); pixels outside the limits stay as they are.
void pictureAddLine(float* picture, const PictureLimits& limits, int32_t x0, int32_t y0, int32_t x1,
                    int32_t y1, float intensity);
// The pixel gains the value when it lies inside the limits.
void pictureAdd(float* picture, const PictureLimits& limits, int32_t x, int32_t y, float value);
// The pixel approaches the level: p += (level - p) x level while level - p > 0.
void pictureApproach(float* pixel, float level);
