// What the session layer received, waiting for the game thread: the transport's player news (a
// player created, destroyed or with new information, the host migrated, the session ended) and the
// messages of the players, handed out in the order they came.
//
// Player news is never dropped: it has a list of its own, apart from the messages. A player's new
// information that is still waiting is not queued twice (its dispatch reads the player's current
// information), so a peer that publishes its information over and over adds nothing.
//
// Messages take slots of 8 KiB (the header, the transport's sender, the payload still encoded),
// allocated once and shared by the senders. While a slot is free any message is stored. When every
// slot is taken, the sender that holds the most pays: its newest message makes room for one of a
// sender that holds fewer (by two or more), and a message of that sender itself is dropped. A player
// who floods loses its own messages; another player's messages still find room, and keep their order.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

#include "network/Netlink/net_message.h"

class ReceiveQueue {
public:
    ReceiveQueue() = default;
    ~ReceiveQueue() { release(); }
    ReceiveQueue(const ReceiveQueue&) = delete;
    ReceiveQueue& operator=(const ReceiveQueue&) = delete;

    // Allocates the message slots (1 when done; a count below 1 or no memory leaves the queue
    // disabled, logged).
    int allocate(int slots);
    // Frees the slots and forgets the news.
    void release();
    bool enabled() const { return enabled_; }

    // Queues a piece of player news (the transport's message id and the player it names); false only
    // without memory for it.
    bool pushNews(uint32_t marker, uint32_t player);

    // What became of a message pushed: stored or not, and the message dropped for it (this one, or
    // the newest of the sender that holds the most).
    struct Pushed {
        bool stored = false;
        bool dropped = false;
        uint32_t droppedType = 0;
        uint32_t droppedSender = 0;
    };
    // Stores a message with its encoded payload (the header's size is the payload's).
    Pushed push(const NetMessageHeader& header, uint32_t transportSender, const uint8_t* payload, int size);

    enum class Pop { kEmpty, kMessage, kRefused };
    // The oldest piece of news or message. News comes as a header whose marker is the transport's
    // message id and whose sender is the player, with sender 0 and no payload. A message's payload is
    // decoded into payload (kNetMaxPayload bytes) and header.size is then the decoded size; a stream
    // that does not decode is refused (and gone).
    Pop pop(NetMessageHeader* header, uint32_t* transportSender, uint8_t* payload);

    // News and messages waiting (read without the lock: a pump that finds nothing takes none).
    int count() const { return count_.load(std::memory_order_acquire); }
    int messageCount();
    int newsCount();
    // The messages of one sender waiting.
    int heldBy(uint32_t transportSender);
    int capacity() const { return slots_; }

private:
    struct News {
        uint64_t order;
        uint32_t marker;
        uint32_t player;
    };
    struct Holder {
        uint32_t sender;
        int held;
        int newest;  // its newest slot
    };
    void freeSlots();
    uint8_t* slotAt(int index) const { return buffer_ + static_cast<size_t>(index) * kNetSlotSize; }
    Holder* holder(uint32_t sender);
    Holder* largestHolder();
    void forget(Holder* h);
    // Takes the slot out of the arrival order and frees it; its holder loses it.
    void unlink(int slot);

    std::mutex lock_;
    bool enabled_ = false;
    int slots_ = 0;
    std::atomic<int> count_{0};  // changed under the lock
    uint64_t nextOrder_ = 0;
    std::deque<News> news_;
    uint8_t* buffer_ = nullptr;  // slots x 8192 bytes
    // Per slot: the transport's sender, its arrival, the slots before and after it in arrival order
    // (the free slots are chained through next), and its sender's message before it.
    uint32_t* senders_ = nullptr;
    uint64_t* orders_ = nullptr;
    int32_t* prev_ = nullptr;
    int32_t* next_ = nullptr;
    int32_t* earlier_ = nullptr;
    int32_t oldest_ = -1;
    int32_t newest_ = -1;
    int32_t free_ = -1;
    int messages_ = 0;
    // The senders holding messages (at most one per slot).
    Holder* holders_ = nullptr;
    int holderCount_ = 0;
};
