// Little-endian fields of the object framework's wire records (the creation record, the object
// network messages), written and read one by one over a byte span. A reader that would run past its
// span reads zeros and remembers that it did.
#pragma once

#include <cstdint>
#include <cstring>

// Keeps no end pointer, so the caller must provide room for everything written; position() then
// tells where the record ended.
class WireWriter {
public:
    explicit WireWriter(uint8_t* out) : p_(out) {}
    void u32(uint32_t v) {
        // Shifting makes the order independent of the host: 0x11223344 is stored as 44 33 22 11.
        for (int i = 0; i < 4; ++i) *p_++ = static_cast<uint8_t>(v >> (8 * i));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void i16(int16_t v) {
        const auto u = static_cast<uint16_t>(v);
        *p_++ = static_cast<uint8_t>(u);
        *p_++ = static_cast<uint8_t>(u >> 8);
    }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(static_cast<uint32_t>(bits));
        u32(static_cast<uint32_t>(bits >> 32));
    }
    void bytes(const void* data, size_t size) {
        // An empty block may come with a null pointer, which memcpy does not allow even for zero
        // bytes.
        if (size > 0) std::memcpy(p_, data, size);
        p_ += size;
    }
    uint8_t* position() const { return p_; }

private:
    uint8_t* p_;
};

// Borrows the span, which must outlive the reader. Reads need no check of their own: ok() can be
// tested once at the end, since a failure is never reset.
class WireReader {
public:
    WireReader(const uint8_t* in, size_t size) : p_(in), left_(size) {}
    uint32_t u32() {
        uint8_t b[4] = {};
        take(b, 4);
        return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
               static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int16_t i16() {
        uint8_t b[2] = {};
        take(b, 2);
        // The cast restores the sign: bytes FE FF form 0xFFFE, which is -2.
        return static_cast<int16_t>(static_cast<uint16_t>(b[0] | b[1] << 8));
    }
    float f32() {
        const uint32_t bits = u32();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    double f64() {
        // The low half is read in its own statement because the operands of | have no fixed
        // evaluation order.
        const uint64_t low = u32();
        const uint64_t bits = low | static_cast<uint64_t>(u32()) << 32;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    void bytes(void* out, size_t size) { take(static_cast<uint8_t*>(out), size); }
    // False once a read ran past the span.
    bool ok() const { return ok_; }
    const uint8_t* position() const { return p_; }
    size_t left() const { return left_; }

private:
    void take(uint8_t* out, size_t size) {
        // A short read delivers no partial data and uses up the rest: u32 with 3 bytes left
        // returns 0 and leaves 0, so later reads of one byte or more fail too.
        if (size > left_) {
            std::memset(out, 0, size);
            ok_ = false;
            p_ += left_;
            left_ = 0;
            return;
        }
        if (size > 0) std::memcpy(out, p_, size);
        p_ += size;
        left_ -= size;
    }
    const uint8_t* p_;
    size_t left_;
    bool ok_ = true;
};
