// A 24-bit BMP file of an X8R8G8B8 picture (screenshots of the presented frame).
#pragma once

#include <cstdint>

namespace plat::sd7 {

// Writes width x height pixels (rows top-down, no padding) to a game path; false on failure.
bool writeBmp24(const char* path, const uint32_t* pixels, int width, int height);

} // namespace plat::sd7
