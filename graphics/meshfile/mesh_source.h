// Where the mesh file readers take their bytes from: a file opened through the module's file manager
// (FMG), or a block of memory (tests, the benchmark, the fuzz replay).
#pragma once

#include <cstddef>
#include <cstdint>

class MeshSource {
public:
    virtual ~MeshSource() = default;
    // The bytes read; fewer at the end of the data.
    virtual int32_t read(void* buffer, int32_t size) = 0;
    // Moves forward by bytes; false when that passes the end (as far as the source can tell).
    virtual bool skip(int32_t bytes) = 0;

    // Exactly size bytes, or false.
    bool readExact(void* buffer, int32_t size) { return size >= 0 && read(buffer, size) == size; }
    bool readI32(int32_t& value);
};

class FmgMeshSource final : public MeshSource {
public:
    FmgMeshSource() = default;
    ~FmgMeshSource() override;
    FmgMeshSource(const FmgMeshSource&) = delete;
    FmgMeshSource& operator=(const FmgMeshSource&) = delete;

    // fmgOpenFile; false when the file cannot be opened or there is no FMG.
    bool open(const char* name);
    void close();
    int32_t read(void* buffer, int32_t size) override;
    bool skip(int32_t bytes) override;

private:
    int32_t handle_ = -1;
};

class MemoryMeshSource final : public MeshSource {
public:
    MemoryMeshSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int32_t read(void* buffer, int32_t size) override;
    bool skip(int32_t bytes) override;
    size_t position() const { return position_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};
