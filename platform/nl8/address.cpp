/*
 * Holds the host text and port of a TCP/IP address and turns them into an IPv4 number. The
 * provider must be set before buildAddress is accepted; resolve looks only at the host text.
 */
#include "platform/nl8/address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <new>

namespace plat::nl8 {

Address* Address::create() { return new (std::nothrow) Address(); }

// The copy is independent, and both objects need their own release.
Address* Address::duplicate() const {
    Address* copy = new (std::nothrow) Address();
    if (copy != nullptr) *copy = *this;
    return copy;
}

// There is no reference count: one call ends the object.
void Address::release() { delete this; }

Result Address::setSP(const Guid& provider) {
    if (provider != kProviderTcpIp) return kErrUnsupported;
    provider_ = true;
    return kOk;
}

Result Address::getSP(Guid* out) const {
    if (out == nullptr) return kErrInvalidParam;
    if (!provider_) return kErrAddressing;
    *out = kProviderTcpIp;
    return kOk;
}

Result Address::buildAddress(const char* host, uint16_t port) {
    if (!provider_) return kErrAddressing;
    const std::string text = host != nullptr ? host : "";
    // Checked before anything is stored, so a refused call keeps the old host and port.
    if (text.size() > 255) return kErrInvalidParam;
    host_ = text;
    port_ = port;
    return kOk;
}

Result Address::getAddress(char* out, uint32_t* size, uint16_t* port) const {
    if (size == nullptr) return kErrInvalidParam;
    const uint32_t needed = static_cast<uint32_t>(host_.size() + 1);
    // Written even when the text does not fit, so a size query also gets the port.
    if (port != nullptr) *port = port_;
    if (out == nullptr || *size < needed) {
        *size = needed;
        return kErrBufferTooSmall;
    }
    std::memcpy(out, host_.c_str(), needed);
    *size = needed;
    return kOk;
}

bool Address::resolve(uint32_t* ipv4) const {
    if (host_.empty()) return false;
    in_addr a{};
    // A dotted address is converted directly; only other text goes to the system resolver, which
    // may block.
    if (inet_pton(AF_INET, host_.c_str(), &a) == 1) {
        *ipv4 = ntohl(a.s_addr);
        return true;
    }
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host_.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    *ipv4 = ntohl(reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(found);
    return true;
}

std::string Address::ipText(uint32_t ipv4) {
    in_addr a{};
    a.s_addr = htonl(ipv4);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

}  // namespace plat::nl8
