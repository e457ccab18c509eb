// The message system object behind MSG: a ring of short messages drawn in a window of the flight
// screen, each shown for the message time at full colour and then faded out, and a status line
// drawn under them for one frame.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "support/interfaces/msg.h"
#include "support/record_array.h"

class GfxInterface;
class TxtInterface;

constexpr int kMessageTextSize = 1024;
constexpr int kWrapBufferSize = 4048;
// The most places the ring gets: more lines than a screen holds would only reserve and zero memory
// (a MaxMessages of 2^31 - 1 asked for over two terabytes).
constexpr int32_t kMaxMessagePlaces = 256;

// One place of the ring.
struct MessageEntry {
    int32_t active;  // 1 while the message is shown
    float timeLeft;  // seconds
    float color[4];  // red, green, blue, alpha; alpha falls while the message fades
    char text[kMessageTextSize];
};
static_assert(sizeof(MessageEntry) == 1048);

class MessageSystem final : public MsgInterface {
public:
    void msgLoadSettings(const char* iniFile) override;
    void msgUnloadSettings() override;
    void msgAddColoredMessage(const float* color, const char* format, ...) override
        __attribute__((format(printf, 3, 4)));
    void msgAddMessage(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void msgSetColoredStatusLine(const float* color, const char* format, ...) override
        __attribute__((format(printf, 3, 4)));
    void msgSetStatusLine(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    int msgUpdate(float seconds) override;
    void msgRender() override;

    // The module object's start: empty ring, no font, no background; acquires TXT and GFX (a
    // missing GFX leaves the window undrawn and every text one line). Exit: frees the ring and
    // releases GFX, then TXT.
    void start();
    void stop();

    int32_t maxMessages() const { return maxMessages_; }
    int32_t firstMessage() const { return firstMessage_; }
    int32_t visibleMessages() const { return visibleMessages_; }
    const MessageEntry* entry(int32_t place) const { return ring_.record(place); }
    float lineHeight() const { return lineHeight_; }
    float wrapWidth() const { return wrapWidth_; }

private:
    void addFormatted(const float* color, const char* format, va_list args);
    void setStatus(const float* color, const char* format, va_list args);
    // Cuts the wrap buffer into lines that fit the window and adds each.
    void wrapAndAdd(const float color[4]);
    void addLine(const float color[4], const char* text);
    float textWidth(const char* text);

    int32_t maxMessages_ = 0;
    int32_t font_ = -1;
    int32_t alignment_ = 0;
    int32_t firstMessage_ = 0;
    int32_t visibleMessages_ = 0;
    int32_t background_ = -1;
    float anchorX_ = 0.0f;
    float baseY_ = 0.0f;
    float windowLeft_ = 0.0f;
    float windowBottom_ = 0.0f;
    float windowWidth_ = 0.0f;
    float lineHeight_ = 0.0f;
    float wrapWidth_ = 0.0f;  // the window width less twice the horizontal border
    int32_t statusShown_ = 0;
    float statusColor_[4] = {};
    char statusText_[kMessageTextSize] = {};
    char wrapBuffer_[kWrapBufferSize] = {};
    RecordArray<MessageEntry> ring_;

    float messageTime_ = 1.0f;
    float fadeTime_ = 1.0f;
    float fadeRate_ = 1.0f;

    GfxInterface* gfx_ = nullptr;
    TxtInterface* txt_ = nullptr;
};
