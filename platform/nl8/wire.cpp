/*
 * Turns the messages of the session layer into bytes and back. On a stream, a frame is a four-byte
 * length, a kind byte and the content: the append functions add frames to a buffer, nextFrame()
 * cuts received bytes into frames, and the read function for the kind then parses the content.
 * Enumeration uses datagrams instead, which start with a magic, a kind and the protocol. Both
 * forms share Writer and Reader, so the fields must be written and read in the same order. A
 * content must be used up exactly to be accepted. proofFor() stands apart and computes the
 * password proof for a join.
 */
#include "platform/nl8/wire.h"

#include <cstring>

#include "platform/nl8/sha256.h"

namespace plat::nl8::wire {
namespace {

// Opens both kinds of datagram, so that foreign packets can be told apart by their first bytes.
// Stream frames do not carry it.
constexpr uint8_t kMagic[4] = {'A', 'H', 'N', '8'};

// Appends to a vector it does not own, which must outlive it. Integers go out low byte first
// whatever the machine's own order: 0x1234 becomes 34 12.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) {
        out_.push_back(static_cast<uint8_t>(v));
        out_.push_back(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    void guid(const Guid& g) { bytes(g.bytes, 16); }
    // u16 length, then the bytes.
    void text(const std::string& s) {
        u16(static_cast<uint16_t>(s.size()));
        bytes(s.data(), s.size());
    }
    // u32 length, then the bytes.
    void blob(const std::vector<uint8_t>& b) {
        u32(static_cast<uint32_t>(b.size()));
        bytes(b.data(), b.size());
    }

private:
    std::vector<uint8_t>& out_;
};

// Reads in order from bytes it does not own, and checks the space left before each access. After a
// false the position may already be past a length field, so callers stop at the first failure;
// their && chains do that. Outputs read before the failure keep their new values.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool u8(uint8_t& v) {
        if (!need(1)) return false;
        v = p_[pos_++];
        return true;
    }
    bool u16(uint16_t& v) {
        if (!need(2)) return false;
        v = static_cast<uint16_t>(p_[pos_] | (p_[pos_ + 1] << 8));
        pos_ += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (!need(4)) return false;
        v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return true;
    }
    bool bytes(void* out, size_t n) {
        if (!need(n)) return false;
        std::memcpy(out, p_ + pos_, n);
        pos_ += n;
        return true;
    }
    bool guid(Guid& g) { return bytes(g.bytes, 16); }
    // A text of at most max bytes without a NUL inside.
    bool text(std::string& s, size_t max) {
        uint16_t n = 0;
        // The limit and the space left are checked before anything is copied. An empty text
        // passes.
        if (!u16(n) || n > max || !need(n)) return false;
        // A zero byte inside would make the name look shorter when used as a C string than its
        // stored length says.
        if (std::memchr(p_ + pos_, 0, n) != nullptr) return false;
        s.assign(reinterpret_cast<const char*>(p_ + pos_), n);
        pos_ += n;
        return true;
    }
    bool blob(std::vector<uint8_t>& b, size_t max) {
        uint32_t n = 0;
        // Tests the claimed length before assign(), so a huge number in a short frame is refused
        // without allocating memory for it.
        if (!u32(n) || n > max || !need(n)) return false;
        b.assign(p_ + pos_, p_ + pos_ + n);
        pos_ += n;
        return true;
    }
    // Like blob(), but with a two-byte length, as writeDesc() writes it for the reserved data.
    bool shortBlob(std::vector<uint8_t>& b, size_t max) {
        uint16_t n = 0;
        if (!u16(n) || n > max || !need(n)) return false;
        b.assign(p_ + pos_, p_ + pos_ + n);
        pos_ += n;
        return true;
    }
    // Lets a reader of a whole content refuse bytes left over behind the last field.
    bool atEnd() const { return pos_ == n_; }

private:
    // pos_ never passes n_, so the subtraction cannot wrap, whereas pos_ + n could for a large n.
    // With n_ = 10 and pos_ = 8, a request for 3 fails because 3 > 2.
    bool need(size_t n) const { return n <= n_ - pos_; }
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
};

// Starts a frame of the kind; finish() writes its length once the content is there.
class FrameWriter {
public:
    // Keeps the start as an index, because the vector may move its memory while content is added.
    // The zero written here holds the place of the length.
    FrameWriter(std::vector<uint8_t>& out, uint8_t kind) : out_(out), start_(out.size()), w_(out) {
        w_.u32(0);
        w_.u8(kind);
    }
    // The length is filled in when the object goes out of scope, so the frame is complete only
    // then. It counts the kind byte and the content but not itself. A second frame must not be
    // started on the same vector before that, or its bytes would count too.
    ~FrameWriter() {
        const uint32_t body = static_cast<uint32_t>(out_.size() - start_ - kFrameHeader);
        for (int i = 0; i < 4; ++i) out_[start_ + i] = static_cast<uint8_t>(body >> (8 * i));
    }
    Writer& w() { return w_; }

private:
    std::vector<uint8_t>& out_;
    size_t start_;
    Writer w_;
};

// The field order is the wire format and must match readDesc(). The same description travels in
// accept frames, description frames and enumeration answers.
void writeDesc(Writer& w, const SessionDesc& d) {
    w.u32(d.flags);
    w.u32(d.maxPlayers);
    w.u32(d.currentPlayers);
    w.guid(d.instance);
    w.text(d.name);
    w.u16(static_cast<uint16_t>(d.reserved.size()));
    w.bytes(d.reserved.data(), d.reserved.size());
}

// && works from left to right, which fixes the order of the reads and stops at the first failure.
// It does not ask for the end of the data, since an accept frame has a field behind the
// description.
bool readDesc(Reader& r, SessionDesc& d) {
    return r.u32(d.flags) && r.u32(d.maxPlayers) && r.u32(d.currentPlayers) && r.guid(d.instance) &&
           r.text(d.name, kMaxSessionName) && r.shortBlob(d.reserved, kMaxReservedData);
}

void writePlayer(Writer& w, const PlayerEntry& p) {
    w.u32(p.id);
    w.u32(p.ipv4);
    w.u16(p.listenPort);
    w.text(p.name);
    w.blob(p.data);
}

// The reader looks straight into the buffer the frame was cut from, so that buffer must still be
// there and unchanged.
Reader contentOf(const Frame& f) { return Reader(f.content, f.contentSize); }

}  // namespace

// Looks at the start of the data for one frame and fills out only when it returns kFrame. The
// content is not copied but points into data, and the caller moves on by consumed. A keep-alive
// has a body of 1, so its content is 0 bytes and consumed is the header plus 1.
FrameStatus nextFrame(const uint8_t* data, size_t size, Frame* out) {
    if (size < kFrameHeader) return FrameStatus::kNeedMore;
    const uint32_t body = static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8) |
                          (static_cast<uint32_t>(data[2]) << 16) | (static_cast<uint32_t>(data[3]) << 24);
    // The body includes the kind byte, so 0 cannot be right. The upper limit bounds how much a
    // caller has to collect for one frame.
    if (body == 0 || body > kMaxFrameBody) return FrameStatus::kBad;
    // The kind is known as soon as its byte is there: a stream of a stranger fails early.
    if (size > kFrameHeader && (data[kFrameHeader] == 0 || data[kFrameHeader] >= kFrameKindEnd))
        return FrameStatus::kBad;
    // The first check ensured that size is at least kFrameHeader, so this cannot wrap.
    if (size - kFrameHeader < body) return FrameStatus::kNeedMore;
    out->kind = data[kFrameHeader];
    out->content = data + kFrameHeader + 1;
    out->contentSize = body - 1;
    out->consumed = kFrameHeader + body;
    return FrameStatus::kFrame;
}

void appendJoinHello(std::vector<uint8_t>& out, const JoinHello& v) {
    FrameWriter f(out, kJoinHello);
    f.w().u16(v.protocol);
    f.w().guid(v.application);
    f.w().guid(v.instance);
}

void appendChallenge(std::vector<uint8_t>& out, const uint8_t nonce[kNonceSize]) {
    FrameWriter f(out, kChallenge);
    f.w().bytes(nonce, kNonceSize);
}

void appendJoinRequest(std::vector<uint8_t>& out, const JoinRequest& v) {
    FrameWriter f(out, kJoinRequest);
    f.w().bytes(v.proof, kProofSize);
    f.w().u16(v.listenPort);
    f.w().text(v.name);
    f.w().blob(v.data);
}

// The result travels as its 32-bit pattern, and readRefuse() casts it back.
void appendRefuse(std::vector<uint8_t>& out, Result reason) {
    FrameWriter f(out, kRefuse);
    f.w().u32(static_cast<uint32_t>(reason));
}

void appendAccept(std::vector<uint8_t>& out, const Accept& v) {
    FrameWriter f(out, kAccept);
    f.w().u32(v.yourId);
    f.w().u32(v.hostId);
    f.w().bytes(v.key, kKeySize);
    writeDesc(f.w(), v.desc);
    // Only the number of players is sent here; the entries themselves have frames of their own,
    // written by appendPlayer().
    f.w().u32(v.playerCount);
}

// The kind is a parameter because the same content serves more than one kind of frame.
void appendPlayer(std::vector<uint8_t>& out, FrameKind kind, const PlayerEntry& v) {
    FrameWriter f(out, kind);
    writePlayer(f.w(), v);
}

void appendMeshHello(std::vector<uint8_t>& out, const MeshHello& v) {
    FrameWriter f(out, kMeshHello);
    f.w().u16(v.protocol);
    f.w().guid(v.application);
    f.w().guid(v.instance);
    f.w().bytes(v.key, kKeySize);
    f.w().u32(v.from);
    f.w().u32(v.to);
}

void appendMeshAccept(std::vector<uint8_t>& out, PlayerId id) {
    FrameWriter f(out, kMeshAccept);
    f.w().u32(id);
}

void appendPeerInfo(std::vector<uint8_t>& out, const PeerInfoFrame& v) {
    FrameWriter f(out, kPeerInfo);
    f.w().text(v.name);
    f.w().blob(v.data);
}

void appendAppDesc(std::vector<uint8_t>& out, const SessionDesc& v) {
    FrameWriter f(out, kAppDesc);
    writeDesc(f.w(), v);
}

// The writer is created and destroyed at once, which leaves a header with length 1 and the kind
// byte.
void appendKeepAlive(std::vector<uint8_t>& out) { FrameWriter f(out, kKeepAlive); }

// Grows the vector once and copies the buffers straight in, without a FrameWriter, since the
// length is known beforehand. total must be the sum of the buffer sizes, as the space is sized
// from it alone: buffers of 2 and 3 bytes need a total of 5 and give a body of 6.
void appendData(std::vector<uint8_t>& out, const BufferDesc* buffers, uint32_t count, uint32_t total) {
    const size_t start = out.size();
    out.resize(start + kFrameHeader + 1 + total);
    // Taken after resize(), which may have moved the memory.
    uint8_t* p = out.data() + start;
    const uint32_t body = total + 1;
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(body >> (8 * i));
    p[kFrameHeader] = kData;
    p += kFrameHeader + 1;
    for (uint32_t i = 0; i < count; ++i) {
        // An empty buffer may have a null pointer, which memcpy does not allow even for a size of
        // 0.
        if (buffers[i].size == 0) continue;
        std::memcpy(p, buffers[i].data, buffers[i].size);
        p += buffers[i].size;
    }
}

// Hands the protocol on without comparing it, unlike the datagram readers, so the caller can
// answer a mismatch.
bool readJoinHello(const Frame& f, JoinHello* out) {
    Reader r = contentOf(f);
    return r.u16(out->protocol) && r.guid(out->application) && r.guid(out->instance) && r.atEnd();
}

bool readChallenge(const Frame& f, uint8_t nonce[kNonceSize]) {
    Reader r = contentOf(f);
    return r.bytes(nonce, kNonceSize) && r.atEnd();
}

bool readJoinRequest(const Frame& f, JoinRequest* out) {
    Reader r = contentOf(f);
    return r.bytes(out->proof, kProofSize) && r.u16(out->listenPort) && r.text(out->name, kMaxPlayerName) &&
           r.blob(out->data, kMaxPlayerData) && r.atEnd();
}

bool readRefuse(const Frame& f, Result* out) {
    Reader r = contentOf(f);
    uint32_t v = 0;
    // Reads into a local first, so out stays untouched when the frame is refused.
    if (!r.u32(v) || !r.atEnd()) return false;
    *out = static_cast<Result>(v);
    return true;
}

// Besides the layout, checks the values: both ids must be set and differ, and at most 4096 players
// may be announced. The checks come last because the fields have to be read first.
bool readAccept(const Frame& f, Accept* out) {
    Reader r = contentOf(f);
    return r.u32(out->yourId) && r.u32(out->hostId) && r.bytes(out->key, kKeySize) &&
           readDesc(r, out->desc) && r.u32(out->playerCount) && r.atEnd() && out->yourId != 0 &&
           out->hostId != 0 && out->yourId != out->hostId && out->playerCount <= 4096;
}

// An id of 0 is refused, in line with the other readers here that take a player's id.
bool readPlayer(const Frame& f, PlayerEntry* out) {
    Reader r = contentOf(f);
    return r.u32(out->id) && r.u32(out->ipv4) && r.u16(out->listenPort) &&
           r.text(out->name, kMaxPlayerName) && r.blob(out->data, kMaxPlayerData) && r.atEnd() &&
           out->id != 0;
}

// Of the values only from is tested; the protocol, the guids, the key and to are left for the
// caller to compare.
bool readMeshHello(const Frame& f, MeshHello* out) {
    Reader r = contentOf(f);
    return r.u16(out->protocol) && r.guid(out->application) && r.guid(out->instance) &&
           r.bytes(out->key, kKeySize) && r.u32(out->from) && r.u32(out->to) && r.atEnd() && out->from != 0;
}

bool readMeshAccept(const Frame& f, PlayerId* out) {
    Reader r = contentOf(f);
    return r.u32(*out) && r.atEnd() && *out != 0;
}

bool readPeerInfo(const Frame& f, PeerInfoFrame* out) {
    Reader r = contentOf(f);
    return r.text(out->name, kMaxPlayerName) && r.blob(out->data, kMaxPlayerData) && r.atEnd();
}

bool readAppDesc(const Frame& f, SessionDesc* out) {
    Reader r = contentOf(f);
    return readDesc(r, *out) && r.atEnd();
}

// Comes to 27 bytes: magic 4, kind 1, protocol 2, request id 4 and application 16.
std::vector<uint8_t> encodeEnumRequest(const EnumRequest& v) {
    std::vector<uint8_t> out;
    Writer w(out);
    w.bytes(kMagic, 4);
    w.u8(kEnumRequest);
    w.u16(kProtocol);
    w.u32(v.requestId);
    w.guid(v.application);
    return out;
}

std::vector<uint8_t> encodeEnumResponse(const EnumResponse& v) {
    std::vector<uint8_t> out;
    Writer w(out);
    w.bytes(kMagic, 4);
    w.u8(kEnumResponse);
    w.u16(kProtocol);
    w.u32(v.requestId);
    w.u16(v.tcpPort);
    w.guid(v.application);
    writeDesc(w, v.desc);
    return out;
}

namespace {

// Checks the seven bytes both datagrams begin with and leaves the reader at the request id. The
// kind keeps an answer from being read as a request, though the two begin alike.
bool readDatagramHead(Reader& r, uint8_t kind) {
    uint8_t magic[4];
    uint8_t k = 0;
    uint16_t protocol = 0;
    return r.bytes(magic, 4) && std::memcmp(magic, kMagic, 4) == 0 && r.u8(k) && k == kind &&
           r.u16(protocol) && protocol == kProtocol;
}

}  // namespace

bool decodeEnumRequest(const uint8_t* data, size_t size, EnumRequest* out) {
    if (size > kMaxDatagram) return false;
    Reader r(data, size);
    return readDatagramHead(r, kEnumRequest) && r.u32(out->requestId) && r.guid(out->application) &&
           r.atEnd();
}

// Refuses oversized input before reading any of it. A port of 0 is refused at the end, because an
// answer has to name a port to connect to.
bool decodeEnumResponse(const uint8_t* data, size_t size, EnumResponse* out) {
    if (size > kMaxDatagram) return false;
    Reader r(data, size);
    return readDatagramHead(r, kEnumResponse) && r.u32(out->requestId) && r.u16(out->tcpPort) &&
           r.guid(out->application) && readDesc(r, out->desc) && r.atEnd() && out->tcpPort != 0;
}

// The password is the HMAC key and the nonce, application and instance are the message, so a new
// nonce gives a new proof for the same password. Both sides must join the three parts in this
// order to get equal results.
void proofFor(const std::string& password, const uint8_t nonce[kNonceSize], const Guid& application,
              const Guid& instance, uint8_t out[kProofSize]) {
    // Room for the nonce and two guids of 16 bytes each. All parts have fixed sizes, so no lengths
    // are needed between them.
    uint8_t text[kNonceSize + 32];
    std::memcpy(text, nonce, kNonceSize);
    std::memcpy(text + kNonceSize, application.bytes, 16);
    std::memcpy(text + kNonceSize + 16, instance.bytes, 16);
    hmacSha256(password.data(), password.size(), text, sizeof text, out);
}

}  // namespace plat::nl8::wire
