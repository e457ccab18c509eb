// What the picture generators share: a colour of float channels, pi and the transparent key colour, mixing,
// pixels written in the image's byte order, and the writing of a finished picture to its file.
#pragma once

#include <cstdint>
#include <string>

class Image;

namespace art {

struct Rgb {
    float r, g, b;
};

inline constexpr float kPi = 3.14159265f;
// The colour the menus draw transparent.
inline constexpr Rgb kKey{255, 0, 255};

// a to b by t, t held to 0 .. 1.
Rgb mix(Rgb a, Rgb b, float t);
// A channel value rounded and held to 0 .. 255.
uint8_t channel(float v);
// Blue, green, red (and alpha when the image has 32 bits) of the pixel at x, y.
void put(Image& image, int x, int y, Rgb c, float alpha = 255.0f);
// The same for a 24-bit image.
void put24(Image& image, int x, int y, Rgb c);

// Encodes a picture by its kind and writes it to the path; false with "<path>: cannot write" in
// error when it cannot. The image is released in every case.
bool writeArtImage(Image* image, const std::string& path, std::string& error);

}  // namespace art
