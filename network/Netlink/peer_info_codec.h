// A player's published information on the wire: 88 bytes (name[64], blue, green, red, the colour's
// high byte, team, ready, transport id, a data pointer word that means nothing on the wire, data
// size n), then n data bytes. A block read from a peer must hold its 88 + n bytes; its name is
// ended at byte 63 whatever it held.
#pragma once

#include <cstdint>

#include "support/interfaces/net.h"

constexpr int kPeerInfoWireSize = 88;

// Writes the block and its data (out holds 88 + n bytes).
void peerInfoWrite(const PeerInfo& info, const void* data, int32_t n, uint8_t* out);
// Reads a block of size bytes; out->data points at the data inside the block. False when the
// block is shorter than 88 bytes or its n is negative or does not fit.
bool peerInfoRead(const uint8_t* in, uint32_t size, PeerInfo* out);
