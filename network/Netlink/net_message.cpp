/*
 * Turns the module's messages into their wire bytes and back, field by field at fixed offsets, so
 * that struct padding never reaches the wire. The writers trust the caller for a large enough
 * buffer, while the readers check the size before they touch the input and return false on a
 * mismatch. Readers of variable data do not copy it but point into the payload, which must outlive
 * the message struct. netPayloadFits runs these checks by type, and NetworkLayer::onMessage calls
 * it before it dispatches anything.
 */
#include "network/Netlink/net_message.h"

#include <cstring>

#include "network/Netlink/byte_fields.h"

namespace {

using netbytes::getI32;
using netbytes::getU32;
using netbytes::putI32;
using netbytes::putU32;

// A text field of n bytes: copied and terminated at its last byte.
void readName(const uint8_t* in, char* out, int n) {
    std::memcpy(out, in, static_cast<size_t>(n));
    // The sender may have filled the field without a zero: 260 such bytes become a name of 259
    // characters.
    out[n - 1] = 0;
}
void writeName(uint8_t* out, const char* name, int n) {
    // Clearing the whole field first keeps leftover memory off the wire and supplies the closing
    // zero, as at most n - 1 characters are copied. A name of 300 characters in a field of 260 is
    // cut to 259.
    std::memset(out, 0, static_cast<size_t>(n));
    const size_t len = strnlen(name, static_cast<size_t>(n - 1));
    std::memcpy(out, name, len);
}

}  // namespace

// These sizes are the wire format, so a changed constant stops the build. 272, for example, is
// three 4-byte fields and a name of 260. For object-created, object-block, to-owner and to-all
// messages the size covers only the fixed part in front of the data.
static_assert(NetSessionClosedMsg::kSize == 4);
static_assert(NetByteMsg::kSize == 1);
static_assert(NetFileAnnounceMsg::kSize == 272);
static_assert(NetAnnounceAnswerMsg::kSize == 8);
static_assert(NetFileQueryMsg::kSize == 264);
static_assert(NetQueryAnswerMsg::kSize == 12);
static_assert(NetBlockRequestMsg::kSize == 8);
static_assert(NetBlockMsg::kSize == 520);
static_assert(NetBlockRefusedMsg::kSize == 0);
static_assert(NetClockMsg::kSize == 8);
static_assert(NetObjectCreatedMsg::kSize == 16);
static_assert(NetObjectIdMsg::kSize == 4);
static_assert(NetObjectBlockMsg::kSize == 8);
static_assert(NetToOwnerMsg::kSize == 12);
static_assert(NetToAllMsg::kSize == 4);
static_assert(NetDataRequestMsg::kSize == 8);

// MessageRing::drain reads the first word, the flags at 12 and the size at 16 straight from these
// bytes, so the offsets here and there must change together.
void netWriteHeader(const NetMessageHeader& h, uint8_t out[kNetHeaderSize]) {
    putU32(out, h.sender);
    putU32(out + 4, h.marker);
    putU32(out + 8, h.type);
    putU32(out + 12, h.flags);
    putU32(out + 16, h.size);
}

// Takes the fields as they were sent, without judging them; in must hold the full header.
NetMessageHeader netReadHeader(const uint8_t in[kNetHeaderSize]) {
    NetMessageHeader h;
    h.sender = getU32(in);
    h.marker = getU32(in + 4);
    h.type = getU32(in + 8);
    h.flags = getU32(in + 12);
    h.size = getU32(in + 16);
    return h;
}

// Object primaries and data requests travel with the flags of text lines, not with those of the
// other object messages. A type not listed, known or not, gets kNetFlagsMost.
uint32_t netFlagsOf(uint32_t type) {
    switch (type) {
    case kNetTextLine:
    case kNetChatLine:
    case kNetObjectPrimary:
    case kNetObjectDataRequest: return kNetFlagsChat;
    case kNetFileAnnounce:
    case kNetAnnounceAnswer:
    case kNetFileQuery:
    case kNetQueryAnswer:
    case kNetBlockRequest:
    case kNetBlock:
    case kNetBlockRefused: return kNetFlagsFile;
    case kNetClockRequest:
    case kNetClockAnswer: return kNetFlagsClock;
    case kNetObjectState:
    case kNetObjectSecondary: return kNetFlagsState;
    default: return kNetFlagsMost;
    }
}

// An empty blob is refused, so n is at least 1 after a successful read.
bool NetBlobMsg::read(const uint8_t* in, int size, NetBlobMsg* out) {
    if (size < 1) return false;
    out->bytes = in;
    out->n = size;
    return true;
}

void NetSessionClosedMsg::write(uint8_t* out) const { putI32(out, status); }
// Here and in the other readers of fixed messages a longer payload is refused as well as a shorter
// one, and out is left untouched then.
bool NetSessionClosedMsg::read(const uint8_t* in, int size, NetSessionClosedMsg* out) {
    if (size != kSize) return false;
    out->status = getI32(in);
    return true;
}

bool NetByteMsg::read(const uint8_t* in, int size, NetByteMsg* out) {
    if (size != kSize) return false;
    out->value = in[0];
    return true;
}

bool NetTextMsg::read(const uint8_t* in, int size, NetTextMsg* out) {
    if (size < 1) return false;
    // Too long a text is cut, not refused. The last byte kept becomes the zero, so a text sent
    // without one loses a character: the 5 bytes of "hello" turn into "hell".
    const int n = size < kTextSize ? size : kTextSize;
    std::memcpy(out->text, in, static_cast<size_t>(n));
    out->text[n - 1] = 0;
    return true;
}

void NetFileAnnounceMsg::write(uint8_t* out) const {
    putI32(out, request);
    putI32(out + 4, size);
    putU32(out + 8, crc);
    writeName(out + 12, name, 260);
}
bool NetFileAnnounceMsg::read(const uint8_t* in, int size, NetFileAnnounceMsg* out) {
    if (size != kSize) return false;
    out->request = getI32(in);
    out->size = getI32(in + 4);
    out->crc = getU32(in + 8);
    readName(in + 12, out->name, 260);
    return true;
}

void NetAnnounceAnswerMsg::write(uint8_t* out) const {
    putI32(out, request);
    putI32(out + 4, same);
}
bool NetAnnounceAnswerMsg::read(const uint8_t* in, int size, NetAnnounceAnswerMsg* out) {
    if (size != kSize) return false;
    out->request = getI32(in);
    out->same = getI32(in + 4);
    return true;
}

void NetFileQueryMsg::write(uint8_t* out) const {
    putI32(out, request);
    writeName(out + 4, name, 260);
}
bool NetFileQueryMsg::read(const uint8_t* in, int size, NetFileQueryMsg* out) {
    if (size != kSize) return false;
    out->request = getI32(in);
    readName(in + 4, out->name, 260);
    return true;
}

void NetQueryAnswerMsg::write(uint8_t* out) const {
    putI32(out, request);
    putI32(out + 4, fileId);
    putI32(out + 8, size);
}
bool NetQueryAnswerMsg::read(const uint8_t* in, int size, NetQueryAnswerMsg* out) {
    if (size != kSize) return false;
    out->request = getI32(in);
    out->fileId = getI32(in + 4);
    out->size = getI32(in + 8);
    return true;
}

void NetBlockRequestMsg::write(uint8_t* out) const {
    putI32(out, fileId);
    putI32(out + 4, block);
}
bool NetBlockRequestMsg::read(const uint8_t* in, int size, NetBlockRequestMsg* out) {
    if (size != kSize) return false;
    out->fileId = getI32(in);
    out->block = getI32(in + 4);
    return true;
}

void NetBlockMsg::write(uint8_t* out) const {
    putI32(out, fileId);
    putI32(out + 4, block);
    // A full block is copied whatever the file's length; the message has no field for how many of
    // the bytes count.
    std::memcpy(out + 8, data, kBlockBytes);
}
bool NetBlockMsg::read(const uint8_t* in, int size, NetBlockMsg* out) {
    if (size != kSize) return false;
    out->fileId = getI32(in);
    out->block = getI32(in + 4);
    std::memcpy(out->data, in + 8, kBlockBytes);
    return true;
}

void NetClockMsg::write(uint8_t* out) const {
    putI32(out, sequence);
    putU32(out + 4, value);
}
bool NetClockMsg::read(const uint8_t* in, int size, NetClockMsg* out) {
    if (size != kSize) return false;
    out->sequence = getI32(in);
    out->value = getU32(in + 4);
    return true;
}

// Writes the fixed 16 bytes only; the reader expects the n data bytes right behind them.
void NetObjectCreatedMsg::write(uint8_t* out) const {
    putI32(out, objectId);
    putI32(out + 4, objectType);
    putI32(out + 8, group);
    putI32(out + 12, n);
}
bool NetObjectCreatedMsg::read(const uint8_t* in, int size, NetObjectCreatedMsg* out) {
    if (size < kSize) return false;
    out->objectId = getI32(in);
    out->objectType = getI32(in + 4);
    out->group = getI32(in + 8);
    out->n = getI32(in + 12);
    // The stated length has to match what arrived: in a payload of 40 bytes, n must be 24. On a
    // mismatch the fields above are already filled in, so out is not to be used after false.
    if (out->n < 0 || out->n != size - kSize) return false;
    out->bytes = in + kSize;
    return true;
}

void NetObjectIdMsg::write(uint8_t* out) const { putI32(out, objectId); }
bool NetObjectIdMsg::read(const uint8_t* in, int size, NetObjectIdMsg* out) {
    if (size != kSize) return false;
    out->objectId = getI32(in);
    return true;
}

void NetObjectBlockMsg::write(uint8_t* out) const {
    putI32(out, objectId);
    putI32(out + 4, n);
}
// Same rule as for created objects, with a fixed part of 8 bytes: a payload of exactly 8 with n 0
// is a valid empty block.
bool NetObjectBlockMsg::read(const uint8_t* in, int size, NetObjectBlockMsg* out) {
    if (size < kSize) return false;
    out->objectId = getI32(in);
    out->n = getI32(in + 4);
    if (out->n < 0 || out->n != size - kSize) return false;
    out->bytes = in + kSize;
    return true;
}

void NetToOwnerMsg::write(uint8_t* out) const {
    putU32(out, owner);
    putI32(out + 4, objectId);
    putI32(out + 8, appType);
}
bool NetToOwnerMsg::read(const uint8_t* in, int size, NetToOwnerMsg* out) {
    if (size < kSize) return false;
    out->owner = getU32(in);
    out->objectId = getI32(in + 4);
    out->appType = getI32(in + 8);
    out->bytes = in + kSize;
    // No length is sent for the data: it is whatever follows the fixed part, so 12 bytes in all
    // mean none and 20 mean 8.
    out->n = size - kSize;
    return true;
}

void NetToAllMsg::write(uint8_t* out) const { putI32(out, appType); }
// The data length comes from the payload size here too; with only the 4 bytes of appType, n is 0
// and bytes points just past the end.
bool NetToAllMsg::read(const uint8_t* in, int size, NetToAllMsg* out) {
    if (size < kSize) return false;
    out->appType = getI32(in);
    out->bytes = in + kSize;
    out->n = size - kSize;
    return true;
}

void NetDataRequestMsg::write(uint8_t* out) const {
    putI32(out, objectId);
    // The second word is sent as zero and read ignores it, but it counts towards the exact size of
    // 8.
    putI32(out + 4, 0);
}
// Returns the bytes used, which vary with the name: "Ann" takes 4 + 3 + 1 = 8. Longer names are
// cut to kNameSize - 1 characters, so out needs room for 4 + kNameSize bytes.
int NetPlayerNamesMsg::write(uint32_t transportId, const char* name, uint8_t* out) {
    putU32(out, transportId);
    const size_t n = strnlen(name, kNameSize - 1);
    std::memcpy(out + 4, name, n);
    out[4 + n] = 0;
    return static_cast<int>(4 + n + 1);
}

bool NetDataRequestMsg::read(const uint8_t* in, int size, NetDataRequestMsg* out) {
    if (size != kSize) return false;
    out->objectId = getI32(in);
    return true;
}

// Returns -1 for types of variable length. 0 has two meanings, a block refusal, which has no
// payload, and an unknown type, so a caller has to check the type's range separately.
int netFixedSizeOf(uint32_t type) {
    switch (type) {
    case kNetSessionClosed: return NetSessionClosedMsg::kSize;
    case kNetGameLaunched:
    case kNetReady:
    case kNetGameState:
    case kNetGameStarted: return NetByteMsg::kSize;
    case kNetFileAnnounce: return NetFileAnnounceMsg::kSize;
    case kNetAnnounceAnswer: return NetAnnounceAnswerMsg::kSize;
    case kNetFileQuery: return NetFileQueryMsg::kSize;
    case kNetQueryAnswer: return NetQueryAnswerMsg::kSize;
    case kNetBlockRequest: return NetBlockRequestMsg::kSize;
    case kNetBlock: return NetBlockMsg::kSize;
    case kNetBlockRefused: return NetBlockRefusedMsg::kSize;
    case kNetClockRequest:
    case kNetClockAnswer: return NetClockMsg::kSize;
    case kNetObjectRemoved:
    case kNetPlayerObject: return NetObjectIdMsg::kSize;
    case kNetObjectDataRequest: return NetDataRequestMsg::kSize;
    case kNetPlayerData:
    case kNetSessionData:
    case kNetTextLine:
    case kNetChatLine:
    case kNetObjectCreated:
    case kNetObjectState:
    case kNetObjectSecondary:
    case kNetObjectPrimary:
    case kNetToObjectOwner:
    case kNetToAll:
    case kNetPlayerNames: return -1;
    default: return 0;
    }
}

// The messages read here are thrown away; only the reader's verdict counts, which keeps this test
// and the later real read under the same rules.
bool netPayloadFits(uint32_t type, const uint8_t* p, int size) {
    switch (type) {
    case kNetPlayerData:
    case kNetSessionData: {
        NetBlobMsg m;
        return NetBlobMsg::read(p, size, &m);
    }
    case kNetTextLine:
    // One byte is enough, since NetTextMsg::read cuts and terminates the text itself.
    case kNetChatLine: return size >= 1;
    case kNetObjectCreated: {
        NetObjectCreatedMsg m;
        return NetObjectCreatedMsg::read(p, size, &m);
    }
    case kNetObjectState:
    case kNetObjectSecondary:
    case kNetObjectPrimary: {
        NetObjectBlockMsg m;
        return NetObjectBlockMsg::read(p, size, &m);
    }
    case kNetToObjectOwner: {
        NetToOwnerMsg m;
        return NetToOwnerMsg::read(p, size, &m);
    }
    case kNetToAll: {
        NetToAllMsg m;
        return NetToAllMsg::read(p, size, &m);
    }
    case kNetPlayerNames: return NetPlayerNamesMsg::fits(p, size);
    default: {
        // Without this test an unknown type with an empty payload would pass, because its fixed
        // size is given as 0.
        if (type < kNetPlayerData || type > kNetLastType) return false;
        // A variable type without a case of its own above would be compared with -1 and so refused
        // at any real size.
        return size == netFixedSizeOf(type);
    }
    }
}
