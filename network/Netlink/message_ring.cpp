/*
 * Keeps messages in a fixed circle of slots, where head_ is the oldest and count_ says how many
 * follow it. allocate has to succeed before push stores anything; push writes behind the newest
 * message and pop takes from head_, both under one mutex. encode_ decides which side does the
 * run-length work: push when it is set, pop when it is not.
 */
#include "network/Netlink/message_ring.h"

#include <cstring>

#include "network/Netlink/run_length.h"
#include "support/module_globals.h"

// Puts the lowest byte first whatever the machine's own order; each byte is widened before its
// shift, so the top one cannot overflow a signed int.
uint32_t MessageRing::readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void MessageRing::writeU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int MessageRing::allocate(int slots, bool encode) {
    // release locks the mutex itself, and a std::mutex cannot be locked twice by one thread, so it
    // runs before the guard.
    release();
    std::lock_guard<std::mutex> guard(lock_);
    if (slots < 1) {
        dbgPrint("Block memory of size %d not allocated...", slots);
        return 0;
    }
    const size_t bytes = static_cast<size_t>(slots) * kNetSlotSize;
    buffer_ = static_cast<uint8_t*>(modAlloc(bytes));
    senders_ = static_cast<uint32_t*>(modAlloc(static_cast<size_t>(slots) * sizeof(uint32_t)));
    if (buffer_ == nullptr || senders_ == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", static_cast<int>(bytes));
        if (buffer_) modFree(buffer_);
        if (senders_) modFree(senders_);
        buffer_ = nullptr;
        senders_ = nullptr;
        return 0;
    }
    slots_ = slots;
    encode_ = encode;
    count_ = 0;
    head_ = 0;
    enabled_ = true;
    return 1;
}

void MessageRing::release() {
    std::lock_guard<std::mutex> guard(lock_);
    if (buffer_) modFree(buffer_);
    if (senders_) modFree(senders_);
    buffer_ = nullptr;
    senders_ = nullptr;
    enabled_ = false;
    slots_ = 0;
    count_ = 0;
    head_ = 0;
}

void MessageRing::clear() {
    std::lock_guard<std::mutex> guard(lock_);
    count_ = 0;
    head_ = 0;
}

MessageRing::Push MessageRing::push(const NetMessageHeader& header, uint32_t transportSender,
                                    const uint8_t* payload, int size) {
    std::lock_guard<std::mutex> guard(lock_);
    // Tested before the count: with no slots, 0 >= 0 would report a full ring instead of a
    // disabled one.
    if (!enabled_) return Push::kRefused;
    if (count_ >= slots_) return Push::kFull;
    if (size > kNetMaxPayload) return Push::kRefused;
    // With 8 slots, head_ 6 and count_ 3, the slots 6, 7 and 0 are taken and the message goes to
    // 1.
    const int index = (head_ + count_) % slots_;
    uint8_t* slot = slotAt(index);
    NetMessageHeader h = header;
    h.size = 0;
    if (size >= 1 && payload != nullptr) {
        if (encode_) {
            const int n =
                rleEncode(payload, static_cast<size_t>(size), slot + kNetHeaderSize, kNetMaxPayload);
            // count_ has not moved yet, so the half-written slot is still free for the next push.
            if (n < 0) return Push::kRefused;
            h.size = static_cast<uint32_t>(n);
        } else {
            std::memcpy(slot + kNetHeaderSize, payload, static_cast<size_t>(size));
            h.size = static_cast<uint32_t>(size);
        }
    }
    netWriteHeader(h, slot);
    senders_[index] = transportSender;
    ++count_;
    return Push::kStored;
}

MessageRing::Pop MessageRing::pop(NetMessageHeader* header, uint32_t* transportSender, uint8_t* payload) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!enabled_ || count_ == 0) return Pop::kEmpty;
    const uint8_t* slot = slotAt(head_);
    *header = netReadHeader(slot);
    *transportSender = senders_[head_];
    // The slot is given up before decoding, so a payload that fails to decode cannot block the
    // ring.
    head_ = (head_ + 1) % slots_;
    --count_;
    if (header->size == 0) return Pop::kMessage;
    if (encode_) {
        std::memcpy(payload, slot + kNetHeaderSize, header->size);
        return Pop::kMessage;
    }
    const int n = rleDecode(slot + kNetHeaderSize, header->size, payload, kNetMaxPayload);
    if (n < 0) return Pop::kRefused;
    header->size = static_cast<uint32_t>(n);
    return Pop::kMessage;
}
