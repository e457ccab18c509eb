// The queue of chat and notice lines (32 lines; the oldest is overwritten when it is full) that the
// multiplayer screens and the flight's chat display read.
#pragma once

#include <cstdint>

#include "support/interfaces/net.h"

class ChatQueue {
public:
    static constexpr int kCapacity = 32;

    // Adds a line: with a sender, "name:text" in its colour; else
    // the text with colour -1. Empty texts add nothing; a line is cut to 255 characters. The line
    // is logged: a player's as "Network: chat <name>:<text>", a line without a sender (the notices of
    // this machine, the lines its own game adds) as "Network: notice <text>", a form no player's line
    // takes.
    void add(const char* text, const PlayerRecord* sender);
    // 1 when lines were added since the last read or clear.
    int hasNew() const { return read_ == 0 && count_ > 0 ? 1 : 0; }
    // The newest maxLines lines (all when maxLines <= 0), oldest first, until the callback returns
    // 0; clear empties the queue. 0 when empty.
    int read(int32_t maxLines, ChatEnumCallback callback, int clear);
    void clear();
    int32_t count() const { return count_; }

private:
    ChatLine lines_[kCapacity] = {};
    int32_t head_ = 0;
    int32_t count_ = 0;
    int32_t read_ = 1;
};
