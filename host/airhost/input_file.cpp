/*
 * Loads an input script, has it parsed and turns parse errors into a short message that is fit for
 * a terminal. Bad lines are looked up again in the raw text by number, then escaped and shortened.
 * The wait limit comes from the environment, with a fixed fallback.
 */
#include "host/airhost/input_file.h"

#include <cstdio>
#include <cstdlib>

#include "host/core/debug_log.h"
#include "platform/os/file.h"

namespace {

// Line number (from 1) of a text, without its line end.
std::string lineOf(const std::string& text, int number) {
    size_t begin = 0;
    // A number beyond the last line gives an empty string.
    for (int n = 1; n < number; ++n) {
        begin = text.find('\n', begin);
        if (begin == std::string::npos) return {};
        ++begin;
    }
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    if (end > begin && text[end - 1] == '\r') --end;
    return text.substr(begin, end - begin);
}

}  // namespace

uint32_t inputWaitTimeoutMs() {
    const char* text = std::getenv("AIRHOST_SCRIPT_WAIT_SECONDS");
    // strtoul would accept leading spaces and a sign, so the first character must be a digit.
    if (text != nullptr && *text >= '0' && *text <= '9') {
        char* end = nullptr;
        const unsigned long seconds = std::strtoul(text, &end, 10);
        // The whole text must be a number, so "60s" falls back to 60000. The upper limit gives
        // 86400000 ms, which fits 32 bits.
        if (*end == 0 && seconds >= 1 && seconds <= 86400) return static_cast<uint32_t>(seconds * 1000);
    }
    return 60000;
}

std::string printableExcerpt(const std::string& text, size_t max) {
    std::string out;
    for (unsigned char c : text) {
        char piece[8];
        if (c >= 0x20 && c < 0x7F)
            std::snprintf(piece, sizeof piece, "%c", c);
        else
            std::snprintf(piece, sizeof piece, "\\x%02X", c);
        // Tested before a piece is added, so an escape is not cut in half. With max 4, "ab" and a
        // line feed give "ab...": the dots come on top of max.
        if (out.size() + std::string(piece).size() > max) return out + "...";
        out += piece;
    }
    return out;
}

bool readInputFile(const std::string& path, plat::win::InputScript* script, std::string* message) {
    std::string text;
    // The message's lines are its own; a path from outside could break them.
    const std::string shown = escapedLine(path.c_str());
    if (!plat::os::readWholeFile(path.c_str(), text)) {
        *message = "cannot read the input script " + shown;
        return false;
    }
    *script = plat::win::parseInputScript(text);
    const size_t bad = script->errors.size();
    // On success the message is left as it was; with bad lines the script still holds the parse
    // result.
    if (bad == 0) return true;
    *message =
        "the input script " + shown + " has " + std::to_string(bad) + (bad == 1 ? " bad line" : " bad lines");
    for (size_t i = 0; i < bad && i < static_cast<size_t>(kInputErrorsShown); ++i) {
        const plat::win::ScriptError& e = script->errors[i];
        *message += "\n  line " + std::to_string(e.line) + ": \"" +
                    printableExcerpt(lineOf(text, e.line), 40) + "\": " + printableExcerpt(e.message, 60);
    }
    if (bad > static_cast<size_t>(kInputErrorsShown))
        *message += "\n  (and " + std::to_string(bad - kInputErrorsShown) + " more)";
    return false;
}
