#include "network/Netlink/chat_queue.h"

#include <cstdio>
#include <cstring>

#include "network/Netlink/player_list.h"
#include "support/module_globals.h"
#include "support/strings.h"

void ChatQueue::add(const char* text, const PlayerRecord* sender) {
    if (text == nullptr || text[0] == 0) return;
    ChatLine line{};
    if (sender != nullptr) {
        // A line of a player always shows whose it is (the player list gives every player a name).
        strCopy(line.text, sender->block.name, sizeof line.text);
        strAppend(line.text, ":", sizeof line.text);
        strAppend(line.text, text, sizeof line.text);
        line.color = static_cast<int32_t>(peerColor(sender->block));
    } else {
        strCopy(line.text, text, sizeof line.text);
        line.color = -1;
    }
    if (count_ == kCapacity) {
        lines_[head_] = line;
        head_ = (head_ + 1) % kCapacity;
    } else {
        lines_[(head_ + count_) % kCapacity] = line;
        ++count_;
    }
    read_ = 0;
    // Every line goes to the log as it comes: a log that read the queue would take the new-lines
    // mark (and, clearing, the lines) from the screens that show them, or miss what a screen read
    // first.
    dbgPrint(sender != nullptr ? "Network: chat %s" : "Network: notice %s", line.text);
}

int ChatQueue::read(int32_t maxLines, ChatEnumCallback callback, int clearAfter) {
    if (count_ == 0) return 0;
    const int32_t skip = maxLines > 0 && maxLines < count_ ? count_ - maxLines : 0;
    for (int32_t i = skip; i < count_ && callback != nullptr; ++i) {
        ChatLine copy = lines_[(head_ + i) % kCapacity];
        if (callback(&copy) == 0) break;
    }
    if (clearAfter) {
        head_ = 0;
        count_ = 0;
    }
    read_ = 1;
    return 1;
}

void ChatQueue::clear() {
    head_ = 0;
    count_ = 0;
    read_ = 1;
}
