// The packed string buffer of TEXTAREA and TEXTLIST: texts appended one after another into a block of
// 0x40000 bytes from the module's memory. A full buffer takes no further text.
#pragma once

#include <cstdint>

class TextStore {
public:
    static constexpr int32_t kSize = 0x40000;

    TextStore() = default;
    TextStore(const TextStore&) = delete;
    TextStore& operator=(const TextStore&) = delete;
    ~TextStore();

    // The offset of the stored copy of the first length bytes of text; -1 when it does not fit (or
    // the block cannot be allocated).
    int32_t add(const char* text, int32_t length);
    int32_t add(const char* text);
    // The text at an offset add returned; "" for -1.
    const char* at(int32_t offset) const;
    void clear() { used_ = 0; }
    int32_t used() const { return used_; }

private:
    char* block_ = nullptr;
    int32_t used_ = 0;
};
