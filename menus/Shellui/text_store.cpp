/*
 * Appends zero-terminated copies of texts to one block, which is allocated at the first add and
 * freed by the destructor. Clearing only resets the used count, so offsets handed out before it
 * must be dropped.
 */
#include "menus/Shellui/text_store.h"

#include <cstring>

#include "support/module_globals.h"

TextStore::~TextStore() {
    if (block_ != nullptr) modFree(block_);
}

int32_t TextStore::add(const char* text, int32_t length) {
    if (text == nullptr || length < 0) return -1;
    if (block_ == nullptr) {
        block_ = static_cast<char*>(modAlloc(kSize));
        if (block_ == nullptr) return -1;
    }
    // Summed in 64 bits so that a huge length cannot overflow; the 1 is for the closing zero.
    if (int64_t{used_} + length + 1 > kSize) return -1;
    const int32_t offset = used_;
    std::memcpy(block_ + offset, text, static_cast<size_t>(length));
    block_[offset + length] = 0;
    used_ += length + 1;
    return offset;
}

int32_t TextStore::add(const char* text) {
    return text != nullptr ? add(text, static_cast<int32_t>(std::strlen(text))) : -1;
}

const char* TextStore::at(int32_t offset) const {
    return offset >= 0 && offset < used_ && block_ != nullptr ? block_ + offset : "";
}
