#include "network/Netlink/player_list.h"

#include <cstring>

#include "support/module_globals.h"
#include "support/module_new.h"

PlayerRecord* PlayerList::find(uint32_t transportId) const {
    for (PlayerRecord* r : records_)
        if (r->transportId == transportId) return r;
    return nullptr;
}

PlayerRecord* PlayerList::findByLocalObject(ObjectHandle id) const {
    if (id == -1) return nullptr;
    for (PlayerRecord* r : records_)
        if (r->localObjectId == id) return r;
    return nullptr;
}

PlayerRecord* PlayerList::append(const PeerInfo& block) {
    auto* r = modNew<PlayerRecord>();
    if (r == nullptr) return nullptr;
    r->block = block;
    r->block.data = nullptr;
    r->block.dataSize = 0;
    if (block.dataSize >= 1 && block.data != nullptr) {
        r->block.data = modAlloc(static_cast<size_t>(block.dataSize));
        if (r->block.data == nullptr) {
            modDelete(r);
            return nullptr;
        }
        std::memcpy(r->block.data, block.data, static_cast<size_t>(block.dataSize));
        r->block.dataSize = block.dataSize;
    }
    r->transportId = block.transportId;
    r->objectId = -1;
    r->localObjectId = -1;
    r->registered = 0;
    try {
        records_.push_back(r);
    } catch (...) {
        if (r->block.data) modFree(r->block.data);
        modDelete(r);
        return nullptr;
    }
    return r;
}

void PlayerList::update(PlayerRecord* r, const PeerInfo& block) {
    std::memcpy(r->block.name, block.name, sizeof r->block.name);
    r->block.name[sizeof r->block.name - 1] = 0;
    r->block.blue = block.blue;
    r->block.green = block.green;
    r->block.red = block.red;
    r->block.colorHigh = block.colorHigh;
    r->block.team = block.team;
    r->block.ready = block.ready;
    r->block.transportId = block.transportId;
}

void PlayerList::overwriteData(PlayerRecord* r, const uint8_t* data, int32_t n) {
    if (r->block.data == nullptr || r->block.dataSize <= 0 || n <= 0) return;
    const int32_t copy = n < r->block.dataSize ? n : r->block.dataSize;
    std::memcpy(r->block.data, data, static_cast<size_t>(copy));
}

void PlayerList::remove(uint32_t transportId) {
    for (size_t i = 0; i < records_.size(); ++i) {
        PlayerRecord* r = records_[i];
        if (r->transportId != transportId) continue;
        records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(i));
        if (r->block.data) modFree(r->block.data);
        modDelete(r);
        return;
    }
}

void PlayerList::clear() {
    for (PlayerRecord* r : records_) {
        if (r->block.data) modFree(r->block.data);
        modDelete(r);
    }
    records_.clear();
}

uint32_t peerColor(const PeerInfo& b) {
    return (static_cast<uint32_t>(b.colorHigh) << 24) | (static_cast<uint32_t>(b.red) << 16) |
           (static_cast<uint32_t>(b.green) << 8) | b.blue;
}
