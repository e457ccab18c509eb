// The file operations the image readers and writers use, so that the same code reads files
// through the file manager, from memory or from anywhere else that can hand out bytes.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

class ImageFileAccess {
public:
    virtual ~ImageFileAccess() = default;
    // A handle (>= 0) of the file opened for reading, or -1.
    virtual int openFile(const char* name) = 0;
    // A handle of the file created (or truncated) for writing, or -1.
    virtual int createFile(const char* name) = 0;
    // Bytes read (fewer at the end of the file), 0 for a bad handle.
    virtual int readFile(int handle, void* buffer, int size) = 0;
    // Bytes written, 0 for a bad handle.
    virtual int writeFile(int handle, const void* buffer, int size) = 0;
    // Moves to offset bytes from the start; 1 on success. Moving past the end is allowed (reads
    // there give nothing).
    virtual int seekFile(int handle, int64_t offset) = 0;
    // The size of the opened file in bytes, or -1 when the source cannot tell.
    virtual int64_t fileSize(int handle) = 0;
    virtual void closeFile(int handle) = 0;
};

// One read-only file over bytes held by the caller: every name opens it; nothing can be created.
class SpanImageFile final : public ImageFileAccess {
public:
    explicit SpanImageFile(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    int openFile(const char* name) override;
    int createFile(const char*) override { return -1; }
    int readFile(int handle, void* buffer, int size) override;
    int writeFile(int, const void*, int) override { return 0; }
    int seekFile(int handle, int64_t offset) override;
    int64_t fileSize(int handle) override;
    void closeFile(int handle) override;

private:
    std::span<const uint8_t> bytes_;
    bool open_ = false;
    int64_t position_ = 0;
};

// Files held in memory by name (exact names); created files replace earlier ones when closed.
class MemoryImageFiles final : public ImageFileAccess {
public:
    void put(const std::string& name, std::vector<uint8_t> bytes) { files_[name] = std::move(bytes); }
    // The bytes of a file, or null when there is none.
    const std::vector<uint8_t>* find(const std::string& name) const;
    // When set, writes stop after this many more bytes in total (to test failing writes).
    void limitWrites(int64_t bytes) { writeBudget_ = bytes; }

    int openFile(const char* name) override;
    int createFile(const char* name) override;
    int readFile(int handle, void* buffer, int size) override;
    int writeFile(int handle, const void* buffer, int size) override;
    int seekFile(int handle, int64_t offset) override;
    int64_t fileSize(int handle) override;
    void closeFile(int handle) override;

private:
    struct OpenFile {
        std::string name;
        std::vector<uint8_t> bytes;  // a copy while reading; the new contents while writing
        int64_t position = 0;
        bool writing = false;
        bool inUse = false;
    };
    OpenFile* lookup(int handle);

    std::map<std::string, std::vector<uint8_t>> files_;
    std::vector<OpenFile> open_;
    int64_t writeBudget_ = -1;
};
