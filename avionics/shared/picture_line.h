// The additive line of the avionics pictures: float pictures (row-major, row 0 at the top) painted
// inside limits, shared by the full radar's scope picture and the simplified radar's.
#pragma once

#include <cstdint>

// The rows and columns a symbol may paint (inclusive).
struct PictureLimits {
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

// Adds the intensity along the line from (x0, y0) to (x1, y1) in a picture `width` values wide (see
// picture_line.cpp for the walk); pixels outside the limits stay as they are.
void pictureAddLine(float* picture, int32_t width, const PictureLimits& limits, int32_t x0, int32_t y0,
                    int32_t x1, int32_t y1, float intensity);
