// Byte sources and sinks for the terrain file codecs: a file of the file manager (FMG), or bytes in
// memory. Numbers are read and written little-endian, field by field.
#pragma once

#include <cstdint>
#include <vector>

class ByteReader {
public:
    virtual ~ByteReader() = default;
    // Up to size bytes; the number read (0 at the end or on error).
    virtual int32_t read(void* buffer, int32_t size) = 0;
    // Bytes left to read; -1 when the source cannot tell.
    virtual int64_t remaining() const = 0;

    // Whole reads: true when every byte arrived.
    bool readBytes(void* buffer, int64_t size);
    bool readInt32(int32_t* out);
    bool readUInt16(uint16_t* out);
    bool readFloat32(float* out);
    bool readFloat64(double* out);
    // Reads and drops size bytes.
    bool skip(int64_t size);
};

class ByteWriter {
public:
    virtual ~ByteWriter() = default;
    // The number written.
    virtual int32_t write(const void* buffer, int32_t size) = 0;

    bool writeBytes(const void* buffer, int64_t size);
    bool writeInt32(int32_t value);
    bool writeUInt16(uint16_t value);
    bool writeFloat32(float value);
    bool writeFloat64(double value);
};

// Reads caller bytes.
class SpanReader final : public ByteReader {
public:
    SpanReader(const void* data, int64_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    int32_t read(void* buffer, int32_t size) override;
    int64_t remaining() const override { return size_ - position_; }

private:
    const uint8_t* data_;
    int64_t size_;
    int64_t position_ = 0;
};

// Appends to a vector (tests and the sample-data generator).
class VectorWriter final : public ByteWriter {
public:
    int32_t write(const void* buffer, int32_t size) override;
    std::vector<uint8_t> bytes;
};

// A file opened through the module's FMG by name; closed with the object.
class FmgFileReader final : public ByteReader {
public:
    explicit FmgFileReader(const char* name);
    ~FmgFileReader() override;
    FmgFileReader(const FmgFileReader&) = delete;
    FmgFileReader& operator=(const FmgFileReader&) = delete;
    bool isOpen() const { return handle_ >= 0; }
    int32_t read(void* buffer, int32_t size) override;
    int64_t remaining() const override { return size_ - position_; }
    // Moves to an offset from the start of the file; false when the file cannot go there.
    bool seekTo(int64_t offset);

private:
    int32_t handle_ = -1;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

// A local file created (or truncated) through the module's FMG; closed with the object.
class FmgFileWriter final : public ByteWriter {
public:
    explicit FmgFileWriter(const char* name);
    ~FmgFileWriter() override;
    FmgFileWriter(const FmgFileWriter&) = delete;
    FmgFileWriter& operator=(const FmgFileWriter&) = delete;
    bool isOpen() const { return handle_ >= 0; }
    int32_t write(const void* buffer, int32_t size) override;

private:
    int32_t handle_ = -1;
};
