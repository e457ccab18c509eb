// A double of the message system MSG for the tests of modules that show texts: every call is
// written down as a line ("msgAddMessage Lead: Engaging bandit"), and every message and status line
// is kept with its format exactly as the caller passed it, its formatted text and its colour.
#pragma once

#include <array>
#include <cstdarg>
#include <string>
#include <utility>
#include <vector>

#include "support/interfaces/msg.h"

namespace testkit {

class RecordingMsg final : public MsgInterface {
public:
    struct Message {
        std::string format;  // the caller's format text, unformatted
        std::string text;    // the formatted text
        std::array<float, 4> color;
    };

    void msgLoadSettings(const char* iniFile) override;
    void msgUnloadSettings() override;
    void msgAddColoredMessage(const float* color, const char* format, ...) override;
    void msgAddMessage(const char* format, ...) override;
    void msgSetColoredStatusLine(const float* color, const char* format, ...) override;
    void msgSetStatusLine(const char* format, ...) override;
    // Returns the number of messages kept so far.
    int msgUpdate(float seconds) override;
    void msgRender() override;

    // The formatted texts of the messages, in order.
    std::vector<std::string> texts() const;

    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    void record(std::string line) {
        if (journal != nullptr) journal->push_back(line);
        calls.push_back(std::move(line));
    }
    std::vector<Message> messages;
    std::vector<Message> statusLines;

private:
    // An empty or null format adds nothing, as the message system does.
    void add(std::vector<Message>& to, const char* operation, const float* color, const char* format,
             va_list args);
};

}  // namespace testkit
