// Writing a presented frame to an image file (the host's screenshots of a headless run).
#pragma once

#include <string>

#include "platform/win/window.h"

namespace plat::win {

// Writes the frame as an uncompressed 24-bit BMP (rows bottom-up, padded to 4 bytes), replacing
// the file only once it is whole. False when the frame is empty or the file cannot be written
// (with the reason in *error when given).
bool writeFrameBmp(const Frame& frame, const char* path, std::string* error = nullptr);

}  // namespace plat::win
