// A text of sentences built within a buffer, as the debriefings write their outcome and result
// texts.
#pragma once

#include <cstdint>
#include <cstring>

#include "support/strings.h"

// Builds a text of sentences within a buffer: a sentence that is added gets one blank before it
// unless the text is still empty; one that is appended follows directly. Empty sentences add nothing.
// A writer made with clear 0 goes on after the text the buffer holds.
class SentenceWriter {
public:
    SentenceWriter(char* buffer, int32_t size, int clear = 1) : buffer_(buffer), size_(size) {
        if (size_ > 0 && clear) buffer_[0] = 0;
    }
    void append(const char* sentence) {
        if (size_ <= 0 || sentence == nullptr || sentence[0] == 0) return;
        const size_t used = std::strlen(buffer_);
        strCopy(buffer_ + used, sentence, static_cast<int>(size_ - static_cast<int32_t>(used)));
    }
    void add(const char* sentence) {
        if (sentence == nullptr || sentence[0] == 0) return;
        if (!empty()) append(" ");
        append(sentence);
    }
    // One blank unless the text is still empty.
    void separator() {
        if (!empty()) append(" ");
    }
    bool empty() const { return size_ <= 0 || buffer_[0] == 0; }

private:
    char* buffer_;
    int32_t size_;
};
