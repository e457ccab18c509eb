// The patch writer: the destination's header and directory, then for every destination entry either
// its name (the source holds the same bytes under that name) or its data.
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "host/core/catalog_file.h"
#include "platform/os/file.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "tools/Archdiff/catalog_patch.h"
#include "tools/Archdiff/patch_format.h"
#include "tools/Archdiff/patch_io.h"

namespace {

// Asks for at least one byte, so an empty entry still gets a usable pointer. The nothrow form
// returns null when memory runs out, which lets callers report an error instead of meeting an
// exception.
std::unique_ptr<uint8_t[]> allocate(int32_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size > 0 ? size : 1]);
}

// Holds everything one patch run needs: the two catalogs, the buffered output and a reference to
// the caller's result. The paths go through gamePath first, so forward slashes are accepted. An
// object serves a single call of run.
class Writer {
public:
    Writer(const char* source, const char* destination, const char* patch, PatchResult& result)
        : source_(gamePath(source)), destination_(gamePath(destination)), patch_(gamePath(patch)),
          result_(result) {}

    // Checks both catalogs and reads the directory block before it opens the output, then writes
    // preamble, directory and entries in that order and commits last. Each failure goes through
    // fail, so the output is abandoned and the reason recorded before 0 is returned.
    int run() {
        if (source_.empty() || !fileExists(source_.c_str(), 1))
            return fail("the source catalog " + source_ + " does not exist");
        int32_t sourceSize = 0;
        {
            const int fd = plat::os::fileOpen(source_.c_str(), plat::os::kOpenRead);
            if (fd >= 0) {
                const int64_t size = plat::os::fileSize(fd);
                plat::os::fileClose(fd);
                // The preamble keeps the size as an int32_t, so a file above 2,147,483,647 bytes
                // could not be recorded.
                if (size > 0x7FFFFFFF) return fail("the source catalog " + source_ + " is too large");
                sourceSize = size < 0 ? 0 : static_cast<int32_t>(size);
            }
        }
        char base[kPatchNameSize];
        pathGetBaseName(source_.c_str(), base, sizeof base);
        // Checked here so that a name the format does not allow stops the run before any output is
        // opened.
        if (!patchSourceNameIsPlain(base))
            return fail("the source catalog's name " + std::string(base) + " cannot be recorded in a patch");
        if (!sourceCatalog_.catalogOpen(source_.c_str()))
            return fail("the source " + source_ + " cannot be read as a catalog");
        if (!destinationCatalog_.catalogOpen(destination_.c_str()))
            return fail("the destination " + destination_ + " cannot be read as a catalog");
        const int32_t count = destinationCatalog_.entryCount();
        if (count <= 0) return fail("the destination catalog " + destination_ + " holds no files");
        // The directory block runs from the header to the first entry's data.
        const int32_t directorySize = destinationCatalog_.entry(0)->dataOffset - kCatalogHeaderSize;
        // A negative size means the first entry's data would begin inside the header. With a
        // 28-byte header and first data at offset 1028, the block is 1000 bytes; a size of 0 is
        // accepted and skips the read below.
        if (directorySize < 0) return fail("the destination catalog's directory is damaged");
        auto directory = allocate(directorySize);
        if (!directory) return fail("no memory for the directory block");
        if (directorySize > 0 && destinationCatalog_.catalogReadAt(kCatalogHeaderSize, directory.get(),
                                                                   directorySize) != directorySize)
            return fail("the destination catalog's directory cannot be read");

        if (!out_.open(patch_.c_str())) return fail(out_.error());
        // The empty braces zero the whole structure, which gives the reserved bytes their zero
        // value.
        PatchPreamble preamble{};
        // Four bytes are copied so that the literal's terminating zero goes along;
        // patchMagicIsValid insists on it.
        std::memcpy(preamble.head.magic, "PAT", 4);
        const CatalogHeader& header = destinationCatalog_.header();
        preamble.head.fileCount = header.fileCount;
        preamble.head.extensionCount = header.extensionCount;
        preamble.head.dataSize = header.dataSize;
        // Both arrays are kPatchNameSize long. Whatever follows the terminator in base does not
        // reach the file, because encodePatchName stops at the terminator and fills the rest with
        // zeros.
        std::memcpy(preamble.sourceName, base, sizeof preamble.sourceName);
        preamble.sourceSize = sourceSize;
        preamble.directorySize = directorySize;
        uint8_t bytes[kPatchPreambleSize];
        encodePatchPreamble(preamble, bytes);
        if (!out_.write(bytes, sizeof bytes) ||
            !out_.write(directory.get(), static_cast<uint64_t>(directorySize)))
            return failWrite();
        // A false return means writeEntry has already called fail, so the reason must not be
        // overwritten here.
        for (int32_t i = 0; i < count; ++i)
            if (!writeEntry(i)) return 0;
        if (!out_.commit()) return fail(out_.error());
        return 1;
    }

private:
    // Writes the record for one destination entry, holding that entry, and for a comparison the
    // source's copy too, in memory. Returns false once fail has recorded a reason.
    bool writeEntry(int32_t index) {
        const char* selected = destinationCatalog_.catalogSelectEntry(index);
        if (selected == nullptr)
            return fail("entry " + std::to_string(index) + " of the destination is missing") != 0;
        const std::string name = selected;
        const int32_t size = destinationCatalog_.catalogGetSelectedSize();
        destinationCatalog_.catalogSelectEntry(index);
        auto data = allocate(size);
        if (!data) return fail("no memory for " + name) != 0;
        if (!readSelectedEntry(destinationCatalog_, data.get(), size))
            return fail(name + " of the destination cannot be read") != 0;

        // An entry counts as changed unless proven equal: no extension, no such name in the source
        // or a different size all lead to storing the data. Only equal sizes are compared byte by
        // byte, so memcmp stays within both buffers. An entry of 5000 bytes against 4800 in the
        // source is stored without reading the source, as a record of 4 + 4 + 5000 = 5008 bytes;
        // an unchanged one takes 264.
        bool changed = true;
        const std::string extension = entryExtension(name);
        if (!extension.empty() && sourceCatalog_.catalogFind(name.c_str(), extension.c_str()) &&
            sourceCatalog_.catalogGetSelectedSize() == size) {
            auto old = allocate(size);
            if (!old) return fail("no memory for " + name) != 0;
            if (!readSelectedEntry(sourceCatalog_, old.get(), size))
                return fail(name + " of the source cannot be read") != 0;
            changed = std::memcmp(old.get(), data.get(), static_cast<size_t>(size)) != 0;
        }
        // Counted before the record is written, so after a failure the counts may include a record
        // that was not completed.
        ++result_.entries;
        if (changed) {
            ++result_.changed;
            if (!out_.writeInt(kPatchFlagChanged) || !out_.writeInt(size) ||
                !out_.write(data.get(), static_cast<uint64_t>(size)))
                return failWrite() != 0;
        } else {
            uint8_t field[kPatchNameSize];
            encodePatchName(name.c_str(), field);
            if (!out_.writeInt(kPatchFlagUnchanged) || !out_.write(field, sizeof field))
                return failWrite() != 0;
        }
        return true;
    }

    // Returns 0 so that run can pass it straight on; writeEntry turns it into false by comparing
    // with 0.
    int fail(const std::string& why) {
        out_.abandon();
        result_.error = why;
        return 0;
    }
    // Prefers the reason held by the output and falls back to a general message when that is
    // empty.
    int failWrite() {
        out_.flush();
        return fail(out_.error().empty() ? "the patch " + patch_ + " cannot be written" : out_.error());
    }

    std::string source_, destination_, patch_;
    PatchResult& result_;
    // Both catalogs stay open for the whole run, because entries are looked up and compared one at
    // a time.
    CatalogFile sourceCatalog_, destinationCatalog_;
    PatchOutput out_;
};

}  // namespace

int createPatch(const char* sourceCatalog, const char* destinationCatalog, const char* patchFile,
                PatchResult* result) {
    PatchResult local;
    PatchResult& r = result != nullptr ? *result : local;
    // Clears counts and error text left from an earlier call, since the writer only adds to the
    // counts. The local result stands in when the caller passes null.
    r = PatchResult{};
    Writer writer(sourceCatalog, destinationCatalog, patchFile, r);
    return writer.run();
}
