/*
 * Lays a player block out byte by byte at fixed offsets and reads it back. The reader does not
 * copy the data: out->data points into the input, which must outlive the PeerInfo.
 */
#include "network/Netlink/peer_info_codec.h"

#include <cstring>

#include "network/Netlink/byte_fields.h"

namespace {

using netbytes::getI32;
using netbytes::putI32;

}  // namespace

static_assert(kPeerInfoWireSize == 64 + 4 + 4 + 4 + 4 + 4 + 4);

void peerInfoWrite(const PeerInfo& info, const void* data, int32_t n, uint8_t* out) {
    std::memset(out, 0, kPeerInfoWireSize);
    // At most 63 bytes go into the zeroed 64, so the name on the wire ends in a zero even when
    // info.name has none.
    std::memcpy(out, info.name, strnlen(info.name, 63));
    out[64] = info.blue;
    out[65] = info.green;
    out[66] = info.red;
    out[67] = info.colorHigh;
    putI32(out + 68, info.team);
    putI32(out + 72, info.ready);
    putI32(out + 76, static_cast<int32_t>(info.transportId));
    putI32(out + 80, 0);
    putI32(out + 84, n);
    if (n > 0) std::memcpy(out + kPeerInfoWireSize, data, static_cast<size_t>(n));
}

bool peerInfoRead(const uint8_t* in, uint32_t size, PeerInfo* out) {
    if (in == nullptr || size < static_cast<uint32_t>(kPeerInfoWireSize)) return false;
    const int32_t n = getI32(in + 84);
    // Size is at least 88 here, so the subtraction cannot wrap: a block of 100 bytes admits n up
    // to 12.
    if (n < 0 || static_cast<uint32_t>(n) > size - kPeerInfoWireSize) return false;
    std::memcpy(out->name, in, 64);
    out->name[63] = 0;
    out->blue = in[64];
    out->green = in[65];
    out->red = in[66];
    out->colorHigh = in[67];
    out->team = getI32(in + 68);
    out->ready = getI32(in + 72);
    out->transportId = static_cast<uint32_t>(getI32(in + 76));
    out->data = n > 0 ? const_cast<uint8_t*>(in + kPeerInfoWireSize) : nullptr;
    out->dataSize = n;
    return true;
}
