// The input script of --input, read and checked before a run: a file that cannot be read or that
// holds bad lines (a wait line without its file or text among them) is refused with a message that
// names at most the first few bad lines, by number and with a printable excerpt of each, so that a
// wrong file never floods the terminal (a message of several lines, the script's path escaped). A
// wait line's file is read during the run, relative to the folder the program was started in unless
// absolute; it need not exist before.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/input_script.h"

// How many bad lines the message names.
inline constexpr int kInputErrorsShown = 3;

// Reads and parses the script; false with the message for the user when the file cannot be read
// or has bad lines.
bool readInputFile(const std::string& path, plat::win::InputScript* script, std::string* message);

// How long a wait line of the script may hold (real time) before the run ends with exit 1 naming
// the line: AIRHOST_SCRIPT_WAIT_SECONDS when it holds a whole number of seconds from 1 to 86400,
// else 60 s.
uint32_t inputWaitTimeoutMs();

// At most max characters of a text for a message: bytes outside printable ASCII as \xNN, cut with
// "..." when longer.
std::string printableExcerpt(const std::string& text, size_t max);
