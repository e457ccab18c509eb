// An address of the TCP/IP service provider: a host (a name or a dotted IPv4 address; empty means
// the local network) and a port (0: the session port range of the settings). The device address of
// a peer names no host.
#pragma once

#include <cstdint>
#include <string>

#include "platform/nl8/nl8_types.h"

namespace plat::nl8 {

class Address {
public:
    // A new address without a service provider; null when memory is short.
    static Address* create();
    Address* duplicate() const;
    void release();

    // Only kProviderTcpIp is known (kErrUnsupported otherwise).
    Result setSP(const Guid& provider);
    Result getSP(Guid* out) const;
    // Sets the host text and port (the text at most 255 bytes).
    Result buildAddress(const char* host, uint16_t port);
    // The host text (without the port): size in bytes with the terminator, in and out; a size too
    // small gets kErrBufferTooSmall and the size needed. port may be null.
    Result getAddress(char* out, uint32_t* size, uint16_t* port) const;

    const std::string& host() const { return host_; }
    uint16_t port() const { return port_; }
    bool hasProvider() const { return provider_; }
    // The host as an IPv4 address in host byte order (a dotted address, "localhost" or a name the
    // system resolves); false for an empty host or one that does not resolve.
    bool resolve(uint32_t* ipv4) const;

    // Text of an IPv4 address in host byte order ("127.0.0.1").
    static std::string ipText(uint32_t ipv4);

private:
    Address() = default;
    bool provider_ = false;
    std::string host_;
    uint16_t port_ = 0;
};

}  // namespace plat::nl8
