/*
 * Keeps player news in a deque and messages in fixed slots, both under one lock and numbered from
 * one counter, so that pop restores the order of arrival by comparing the two fronts. A slot is
 * either on the free chain or in the doubly linked arrival order; a stored one also links to its
 * sender's previous message, which lets push evict a sender's newest without scanning the slots.
 * Nothing is taken in until allocate succeeds, nor after release.
 */
#include "network/Netlink/receive_queue.h"

#include <cstring>

#include "network/Netlink/run_length.h"
#include "platform/nl8/nl8_types.h"
#include "support/module_globals.h"

namespace {

template <typename T>
T* allocArray(int n) {
    return static_cast<T*>(modAlloc(static_cast<size_t>(n) * sizeof(T)));
}

// Nulls the pointer, so that freeSlots can run on a half-made set or twice in a row.
template <typename T>
void freeArray(T*& p) {
    if (p != nullptr) modFree(p);
    p = nullptr;
}

}  // namespace

void ReceiveQueue::freeSlots() {
    freeArray(buffer_);
    freeArray(senders_);
    freeArray(orders_);
    freeArray(prev_);
    freeArray(next_);
    freeArray(earlier_);
    freeArray(holders_);
}

int ReceiveQueue::allocate(int slots) {
    // release takes the lock itself, so it runs before the guard: the mutex is not recursive.
    release();
    std::lock_guard<std::mutex> guard(lock_);
    if (slots < 1) {
        dbgPrint("Block memory of size %d not allocated...", slots);
        return 0;
    }
    const size_t bytes = static_cast<size_t>(slots) * kNetSlotSize;
    buffer_ = static_cast<uint8_t*>(modAlloc(bytes));
    senders_ = allocArray<uint32_t>(slots);
    orders_ = allocArray<uint64_t>(slots);
    prev_ = allocArray<int32_t>(slots);
    next_ = allocArray<int32_t>(slots);
    earlier_ = allocArray<int32_t>(slots);
    holders_ = allocArray<Holder>(slots);
    if (buffer_ == nullptr || senders_ == nullptr || orders_ == nullptr || prev_ == nullptr ||
        next_ == nullptr || earlier_ == nullptr || holders_ == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", static_cast<int>(bytes));
        freeSlots();
        return 0;
    }
    // Chains the free slots: for 3 slots the links are 1, 2, -1. The other arrays stay unset, as
    // push writes an entry before anything reads it.
    for (int i = 0; i < slots; ++i) next_[i] = i + 1 < slots ? i + 1 : -1;
    free_ = 0;
    oldest_ = newest_ = -1;
    messages_ = 0;
    holderCount_ = 0;
    slots_ = slots;
    count_ = 0;
    enabled_ = true;
    return 1;
}

void ReceiveQueue::release() {
    std::lock_guard<std::mutex> guard(lock_);
    freeSlots();
    news_.clear();
    // From here push, pushNews and pop return before they touch the freed arrays.
    enabled_ = false;
    slots_ = 0;
    messages_ = 0;
    holderCount_ = 0;
    oldest_ = newest_ = free_ = -1;
    count_ = 0;
}

bool ReceiveQueue::pushNews(uint32_t marker, uint32_t player) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!enabled_) return false;
    // New information of a player whose creation or information is still waiting: that dispatch
    // reads what the player published last.
    if (marker == plat::nl8::kMsgPeerInfo)
        for (const News& n : news_)
            if (n.player == player &&
                (n.marker == plat::nl8::kMsgPeerInfo || n.marker == plat::nl8::kMsgCreatePlayer))
                return true;
    try {
        news_.push_back(News{nextOrder_++, marker, player});
    } catch (...) {
        return false;
    }
    count_.fetch_add(1, std::memory_order_release);
    return true;
}

ReceiveQueue::Holder* ReceiveQueue::holder(uint32_t sender) {
    for (int i = 0; i < holderCount_; ++i)
        if (holders_[i].sender == sender) return &holders_[i];
    return nullptr;
}

ReceiveQueue::Holder* ReceiveQueue::largestHolder() {
    Holder* largest = nullptr;
    for (int i = 0; i < holderCount_; ++i)
        if (largest == nullptr || holders_[i].held > largest->held) largest = &holders_[i];
    return largest;
}

// The last entry fills the gap, so the table stays dense; a Holder pointer kept across this call
// may then stand for another sender or lie past the end.
void ReceiveQueue::forget(Holder* h) {
    *h = holders_[holderCount_ - 1];
    --holderCount_;
}

void ReceiveQueue::unlink(int slot) {
    if (prev_[slot] >= 0)
        next_[prev_[slot]] = next_[slot];
    else
        oldest_ = next_[slot];
    if (next_[slot] >= 0)
        prev_[next_[slot]] = prev_[slot];
    else
        newest_ = prev_[slot];
    next_[slot] = free_;
    free_ = slot;
    --messages_;
    count_.fetch_sub(1, std::memory_order_release);
    // After a pop, the sender's next message still has the freed slot in earlier_. That link is
    // never followed: once that message is the one to go, it is the sender's last, held reaches 0
    // and the holder is forgotten.
    Holder* h = holder(senders_[slot]);
    if (h == nullptr) return;
    // A sender's messages leave oldest first (popped) or newest first (dropped for another's).
    if (--h->held == 0)
        forget(h);
    else if (h->newest == slot)
        h->newest = earlier_[slot];
}

ReceiveQueue::Pushed ReceiveQueue::push(const NetMessageHeader& header, uint32_t sender,
                                        const uint8_t* payload, int size) {
    Pushed result;
    std::lock_guard<std::mutex> guard(lock_);
    if (!enabled_ || size > kNetMaxPayload) {
        result.dropped = true;
        result.droppedType = header.type;
        result.droppedSender = sender;
        return result;
    }
    Holder* own = holder(sender);
    const int held = own != nullptr ? own->held : 0;
    if (free_ < 0) {
        Holder* largest = largestHolder();
        result.dropped = true;
        // A sender with 3 messages waiting displaces one of a holder of 5, which leaves both at 4,
        // but not one of a holder of 4, where the two would only swap counts. A push by the
        // largest holder itself always ends here.
        if (largest == nullptr || largest->held < held + 2) {
            // This sender holds the most (or as good as): its own message is dropped.
            result.droppedType = header.type;
            result.droppedSender = sender;
            return result;
        }
        const int victim = largest->newest;
        result.droppedType = netReadHeader(slotAt(victim)).type;
        result.droppedSender = largest->sender;
        unlink(victim);
        own = holder(sender);  // the table may have moved
    }
    const int slot = free_;
    free_ = next_[slot];
    uint8_t* bytes = slotAt(slot);
    NetMessageHeader h = header;
    // The stored size is that of the bytes copied, whatever the caller's header said; 0 makes pop
    // skip the decoder.
    h.size = 0;
    if (size >= 1 && payload != nullptr) {
        std::memcpy(bytes + kNetHeaderSize, payload, static_cast<size_t>(size));
        h.size = static_cast<uint32_t>(size);
    }
    netWriteHeader(h, bytes);
    senders_[slot] = sender;
    orders_[slot] = nextOrder_++;
    prev_[slot] = newest_;
    next_[slot] = -1;
    if (newest_ >= 0)
        next_[newest_] = slot;
    else
        oldest_ = slot;
    newest_ = slot;
    // Each holder has at least one slot and the slot just taken is not counted yet, so a table of
    // one entry per slot has room.
    if (own == nullptr) {
        own = &holders_[holderCount_++];
        *own = Holder{sender, 0, -1};
    }
    earlier_[slot] = own->newest;
    own->newest = slot;
    ++own->held;
    ++messages_;
    count_.fetch_add(1, std::memory_order_release);
    result.stored = true;
    return result;
}

ReceiveQueue::Pop ReceiveQueue::pop(NetMessageHeader* header, uint32_t* sender, uint8_t* payload) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!enabled_) return Pop::kEmpty;
    // With message 5, news 6 and message 7 waiting, they leave in that order.
    if (!news_.empty() && (oldest_ < 0 || news_.front().order < orders_[oldest_])) {
        const News n = news_.front();
        news_.pop_front();
        count_.fetch_sub(1, std::memory_order_release);
        *header = NetMessageHeader{};
        header->sender = n.player;
        header->marker = n.marker;
        *sender = 0;
        return Pop::kMessage;
    }
    if (oldest_ < 0) return Pop::kEmpty;
    const int slot = oldest_;
    const uint8_t* bytes = slotAt(slot);
    *header = netReadHeader(bytes);
    *sender = senders_[slot];
    int n = 0;
    if (header->size > 0) n = rleDecode(bytes + kNetHeaderSize, header->size, payload, kNetMaxPayload);
    // The slot is freed before the result is judged, so a payload that does not decode cannot
    // block those behind it. For a refused one the caller still gets the sender and the header,
    // its size still the encoded one.
    unlink(slot);
    if (n < 0) return Pop::kRefused;
    header->size = static_cast<uint32_t>(n);
    return Pop::kMessage;
}

int ReceiveQueue::messageCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return messages_;
}

int ReceiveQueue::newsCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(news_.size());
}

int ReceiveQueue::heldBy(uint32_t sender) {
    std::lock_guard<std::mutex> guard(lock_);
    const Holder* h = holder(sender);
    return h != nullptr ? h->held : 0;
}
