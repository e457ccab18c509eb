/*
 * Turns each call into one line for `calls`, and each printf-style call into a kept Message as
 * well. Those four methods only open and close their va_list and choose the list and the colour;
 * add checks the format, expands it, writes the line and stores the Message. Nothing here expires
 * or removes a message, so both lists grow until the test clears them.
 */
#include "testing/recording_msg.h"

#include <cstdio>

#include "testing/call_text.h"

namespace testkit {

namespace {

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

void RecordingMsg::add(std::vector<Message>& to, const char* operation, const float* color,
                       const char* format, va_list args) {
    // Checked before vsnprintf, which needs a real format string. The call still leaves a line,
    // "msgAddMessage (empty)" for example.
    if (format == nullptr || format[0] == '\0') {
        record(std::string(operation) + " (empty)");
        return;
    }
    char buffer[4096];
    // Text beyond 4095 characters is cut to fit the terminator; `format` is kept whole.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    Message m{format, buffer, {color[0], color[1], color[2], color[3]}};
    // The line is built before the move below empties m.text.
    record(std::string(operation) + " " + m.text);
    to.push_back(std::move(m));
}

void RecordingMsg::msgLoadSettings(const char* iniFile) { record("msgLoadSettings " + callText(iniFile)); }

void RecordingMsg::msgUnloadSettings() { record("msgUnloadSettings"); }

void RecordingMsg::msgAddColoredMessage(const float* color, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // add reads four floats unchecked, so a null colour must be replaced here.
    add(messages, "msgAddColoredMessage", color != nullptr ? color : kWhite, format, args);
    va_end(args);
}

void RecordingMsg::msgAddMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    add(messages, "msgAddMessage", kWhite, format, args);
    va_end(args);
}

void RecordingMsg::msgSetColoredStatusLine(const float* color, const char* format, ...) {
    va_list args;
    va_start(args, format);
    add(statusLines, "msgSetColoredStatusLine", color != nullptr ? color : kWhite, format, args);
    va_end(args);
}

void RecordingMsg::msgSetStatusLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    add(statusLines, "msgSetStatusLine", kWhite, format, args);
    va_end(args);
}

int RecordingMsg::msgUpdate(float seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", seconds);
    record(std::string("msgUpdate ") + buffer);
    // Status lines are not counted.
    return static_cast<int>(messages.size());
}

void RecordingMsg::msgRender() { record("msgRender"); }

std::vector<std::string> RecordingMsg::texts() const {
    std::vector<std::string> out;
    for (const Message& m : messages) out.push_back(m.text);
    return out;
}

}  // namespace testkit
