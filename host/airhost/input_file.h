// The input script of --input, read and checked before a run: a file that cannot be read or that
// holds bad lines is refused with a message that names at most the first few bad lines, by number
// and with a printable excerpt of each, so that a wrong file never floods the terminal.
#pragma once

#include <string>

#include "platform/win/input_script.h"

// How many bad lines the message names.
inline constexpr int kInputErrorsShown = 3;

// Reads and parses the script; false with the message for the user when the file cannot be read
// or has bad lines.
bool readInputFile(const std::string& path, plat::win::InputScript* script, std::string* message);

// At most max characters of a text for a message: bytes outside printable ASCII as \xNN, cut with
// "..." when longer.
std::string printableExcerpt(const std::string& text, size_t max);
