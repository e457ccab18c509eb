/*
 * Turns a caller's session description into a record the transport can use, and packs and unpacks
 * the block of extra facts that travels with it. Building a record first resets it, then fills its
 * text fields, allocates and writes the block, and last points the transport's description at
 * them. That linking comes after each change, because the description holds bare pointers into the
 * record itself. Reading works on a received block alone and touches no record.
 */
#include "network/Netlink/session_record.h"

#include <cstring>

#include "network/Netlink/byte_fields.h"
#include "platform/nl8/address.h"
#include "support/module_globals.h"
#include "support/strings.h"

const plat::nl8::Guid kNetlinkGameId = {
    {0x41, 0x69, 0x72, 0x68, 0x6F, 0x73, 0x74, 0x2D, 0x4E, 0x65, 0x74, 0x6C, 0x69, 0x6E, 0x6B, 0x01}};

namespace {

using netbytes::getI32;
using netbytes::putI32;

}  // namespace

void recordReset(SessionRecord* r, bool lobby) {
    if (r->reserved != nullptr) modFree(r->reserved);
    if (r->responder != nullptr) r->responder->release();
    if (r->responseDevice != nullptr) r->responseDevice->release();
    std::memset(r->password, 0, sizeof r->password);
    *r = SessionRecord{};
    r->desc.flags = plat::nl8::kSessionMigrateHost;
    r->desc.application = kNetlinkGameId;
    if (lobby) strCopy(r->sessionName, kLobbySessionName, sizeof r->sessionName);
    recordLinkDesc(r);
}

// A record copied or moved elsewhere needs this again, as its description would still point into
// the old one. A password flag with an empty password gives a null password.
void recordLinkDesc(SessionRecord* r) {
    r->desc.size = sizeof(plat::nl8::ApplicationDesc);
    r->desc.sessionName = r->sessionName;
    r->desc.password =
        (r->desc.flags & plat::nl8::kSessionRequirePassword) && r->password[0] ? r->password : nullptr;
    r->desc.appReservedData = r->reserved;
    r->desc.appReservedDataSize = r->reserved != nullptr ? static_cast<uint32_t>(r->reservedSize) : 0u;
}

bool recordFromSessionInfo(SessionRecord* r, const SessionInfo& info) {
    // The reset frees and clears first, so the texts and data in info must not lie inside this
    // record.
    recordReset(r, false);
    strCopy(r->sessionName, info.name, sizeof r->sessionName);
    r->desc.maxPlayers = info.maxPlayers > 0 ? static_cast<uint32_t>(info.maxPlayers) : 0u;
    r->desc.currentPlayers = info.currentPlayers > 0 ? static_cast<uint32_t>(info.currentPlayers) : 0u;
    r->desc.flags = 0;
    if (info.passwordFlag == 1 && info.password != nullptr) {
        r->desc.flags = plat::nl8::kSessionRequirePassword;
        strCopy(r->password, info.password, sizeof r->password);
    }
    strCopy(r->hostAddress, info.hostAddress, sizeof r->hostAddress);
    r->desc.flags |= plat::nl8::kSessionMigrateHost;
    const int32_t n = info.data != nullptr && info.dataSize > 0 ? info.dataSize : 0;
    // Checked before the header size is added, so the sum below cannot overflow.
    if (n > kMaxSessionData) {
        dbgPrint("Session data of %d bytes is more than a session can carry (%d)", n, kMaxSessionData);
        recordLinkDesc(r);
        return false;
    }
    r->reserved = static_cast<uint8_t*>(modAlloc(static_cast<size_t>(kReservedHeaderSize + n)));
    if (r->reserved == nullptr) {
        recordLinkDesc(r);
        return false;
    }
    r->reservedSize = kReservedHeaderSize + n;
    reservedWrite(info.version, info.passwordFlag, info.gameType, info.status, n, info.data, r->reserved);
    recordLinkDesc(r);
    return true;
}

void reservedWrite(const char* version, int32_t passwordFlag, int32_t gameType, int32_t status,
                   int32_t dataSize, const void* data, uint8_t* out) {
    std::memset(out, 0, kReservedHeaderSize);
    // At most nine characters are copied, and the cleared tenth byte ends the text: "v07.05.05"
    // just fits.
    if (version != nullptr) std::memcpy(out, version, strnlen(version, kVersionFieldSize - 1));
    putI32(out + 12, passwordFlag);
    putI32(out + 16, gameType);
    putI32(out + 20, status);
    putI32(out + 28, dataSize);
    if (dataSize > 0) std::memcpy(out + kReservedHeaderSize, data, static_cast<size_t>(dataSize));
}

bool reservedRead(const uint8_t* block, int32_t size, ReservedInfo* out) {
    if (block == nullptr || size < kReservedHeaderSize) return false;
    const int32_t n = getI32(block + 28);
    // Subtracting from size avoids overflow with a huge n. With 36 bytes, n may be 4 but not 5;
    // surplus bytes are accepted.
    if (n < 0 || n > size - kReservedHeaderSize) return false;
    std::memcpy(out->version, block, kVersionFieldSize);
    out->version[kVersionFieldSize - 1] = 0;
    out->passwordFlag = getI32(block + 12);
    out->gameType = getI32(block + 16);
    out->status = getI32(block + 20);
    out->dataSize = n;
    // Not a copy: the caller must keep the block alive while it uses data.
    out->data = block + kReservedHeaderSize;
    return true;
}
