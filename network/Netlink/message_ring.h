// A ring of message slots, allocated once: each slot holds a 20-byte header, the transport's sender
// and up to 8172 payload bytes. The send ring encodes payloads as they are pushed; the receive rings
// keep them encoded and decode them as they are popped. Every bound is checked: a payload that does
// not encode or decode within a slot is refused, and a full ring takes nothing (the caller counts
// what it drops).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "network/Netlink/net_message.h"

class MessageRing {
public:
    MessageRing() = default;
    ~MessageRing() { release(); }
    MessageRing(const MessageRing&) = delete;
    MessageRing& operator=(const MessageRing&) = delete;

    // Allocates slots (1 when done; a count below 1 or no memory leaves the ring disabled, logged).
    int allocate(int slots, bool encode);
    void release();
    // Empties the ring.
    void clear();

    enum class Push { kStored, kFull, kRefused };
    // Stores a message: the header's size is the payload's (encoded or not, as the ring does).
    Push push(const NetMessageHeader& header, uint32_t transportSender, const uint8_t* payload, int size);

    enum class Pop { kEmpty, kMessage, kRefused };
    // The oldest message. Receive rings decode into payload (kNetMaxPayload bytes): header.size is
    // then the decoded size; a stream that does not decode is refused (and gone).
    Pop pop(NetMessageHeader* header, uint32_t* transportSender, uint8_t* payload);

    // The send ring's messages in order, each as one buffer (its header in wire form, then its
    // encoded payload), with the first header word replaced by sender; the ring is empty afterwards.
    template <typename Send>
    void drain(uint32_t sender, Send&& send) {
        std::lock_guard<std::mutex> guard(lock_);
        while (count_ > 0) {
            uint8_t* slot = slotAt(head_);
            const uint32_t destination = readU32(slot);
            writeU32(slot, sender);
            const int size = static_cast<int>(readU32(slot + 16));
            send(destination, slot, kNetHeaderSize + size, readU32(slot + 12));
            head_ = (head_ + 1) % slots_;
            --count_;
        }
    }

    // Read without the lock (a pump that finds nothing takes no lock).
    int count() const { return count_.load(std::memory_order_acquire); }
    bool full() const { return count() >= slots_; }
    int capacity() const { return slots_; }
    bool enabled() const { return enabled_; }

private:
    uint8_t* slotAt(int index) const { return buffer_ + static_cast<size_t>(index) * kNetSlotSize; }
    static uint32_t readU32(const uint8_t* p);
    static void writeU32(uint8_t* p, uint32_t v);

    std::mutex lock_;
    bool enabled_ = false;
    bool encode_ = false;
    std::atomic<int> count_{0};  // changed under the lock
    int head_ = 0;
    int slots_ = 0;
    uint8_t* buffer_ = nullptr;    // slots × 8192 bytes
    uint32_t* senders_ = nullptr;  // the transport's sender of each slot
};
