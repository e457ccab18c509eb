// The patch applier: rebuilds the destination catalog from the patch and the source catalog installed
// beside it, checks the rebuilt catalog, and only then puts it in the installed catalog's place.
#include <cstring>
#include <string>
#include <vector>

#include "host/core/catalog_file.h"
#include "platform/os/file.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "tools/Archdiff/catalog_patch.h"
#include "tools/Archdiff/patch_format.h"
#include "tools/Archdiff/patch_io.h"

namespace {

// Buffered reading of the patch, which knows how many bytes are left: no count read from the patch
// can ask for more than the file holds.
class PatchInput {
public:
    // A size that cannot be read counts as nothing left, so any size above zero that the patch
    // then states is refused.
    explicit PatchInput(int fd) : fd_(fd) {
        const int64_t size = plat::os::fileSize(fd);
        left_ = size < 0 ? 0 : size;
    }
    // Refilling moves bytes from left_ to the buffer, so the sum falls only as bytes are consumed.
    int64_t left() const { return left_ + static_cast<int64_t>(end_ - pos_); }
    // Takes what the buffer holds and refills until the request is met. On failure part of the
    // output may already be written, and those bytes of the patch are used up.
    bool read(void* out, int64_t size) {
        auto* dst = static_cast<uint8_t*>(out);
        while (size > 0) {
            if (pos_ == end_ && !refill()) return false;
            const int64_t take = std::min<int64_t>(size, static_cast<int64_t>(end_ - pos_));
            std::memcpy(dst, buffer_.data() + pos_, static_cast<size_t>(take));
            pos_ += static_cast<size_t>(take);
            dst += take;
            size -= take;
        }
        return true;
    }
    bool readInt(int32_t& value) {
        uint8_t bytes[4];
        if (!read(bytes, 4)) return false;
        value = getPatchInt(bytes);
        return true;
    }
    // Copies size bytes of the patch to the output.
    bool copy(int64_t size, PatchOutput& out) {
        // False can mean that the patch ended or that the output failed; failCopy tells them apart
        // by the output's error text.
        while (size > 0) {
            if (pos_ == end_ && !refill()) return false;
            const int64_t take = std::min<int64_t>(size, static_cast<int64_t>(end_ - pos_));
            if (!out.write(buffer_.data() + pos_, static_cast<uint64_t>(take))) return false;
            pos_ += static_cast<size_t>(take);
            size -= take;
        }
        return true;
    }

private:
    // Called only when the buffer is used up, since it overwrites it from the start. End of file
    // and a read error both give false.
    bool refill() {
        const int64_t got = plat::os::fileRead(fd_, buffer_.data(), buffer_.size());
        if (got <= 0) return false;
        pos_ = 0;
        end_ = static_cast<size_t>(got);
        left_ -= got;
        return true;
    }

    int fd_;
    int64_t left_ = 0;  // not yet in the buffer
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(1 << 20);
    // The bytes from pos_ up to end_ are buffered but not yet consumed; equal values mean an empty
    // buffer.
    size_t pos_ = 0, end_ = 0;
};

// Rebuilds the catalog in one run. The output collects the new file under a temporary name while
// catalog_ supplies the unchanged entries; each failure goes through fail, which drops the output,
// so the installed file is replaced only by the commit at the end.
class Applier {
public:
    Applier(PatchInput& in, PatchResult& result) : in_(in), result_(result) {}

    // Answers 1 after the commit and 0 on failure, with the reason in the result. The patch is
    // read strictly forwards: preamble, directory block, then one record per entry.
    int run() {
        uint8_t bytes[kPatchPreambleSize];
        if (!in_.read(bytes, sizeof bytes)) return fail("the patch is too short");
        PatchPreamble preamble;
        decodePatchPreamble(bytes, preamble);
        if (!patchMagicIsValid(preamble.head)) return fail("the file is not a catalog patch");
        // The name becomes part of a path just below, so it is checked before that path is built.
        if (!patchSourceNameIsPlain(preamble.sourceName))
            return fail("the patch names no plain catalog file (" + std::string(preamble.sourceName) + ")");
        // The installed catalog lies beside the patch; the recorded name never had an extension.
        installed_ = std::string(".\\") + preamble.sourceName + ".CAT";
        const int fd = plat::os::fileOpen(installed_.c_str(), plat::os::kOpenRead);
        if (fd < 0) return fail("the installed catalog " + installed_ + " is missing");
        const int64_t installedSize = plat::os::fileSize(fd);
        plat::os::fileClose(fd);
        if (installedSize != preamble.sourceSize)
            return fail("the installed catalog " + installed_ + " is not the one the patch was made for (" +
                        std::to_string(installedSize) + " bytes, the patch expects " +
                        std::to_string(preamble.sourceSize) + ")");
        const int32_t count = preamble.head.fileCount;
        const int32_t directorySize = preamble.directorySize;
        // The directory is checked before the count, because the count's limit subtracts its size.
        if (directorySize < 0 || directorySize > in_.left())
            return fail("the patch's directory block is damaged");
        // Each record starts with a 4-byte flag, which limits how many can follow: with 1000 bytes
        // left and a directory of 200, at most 200 entries. This also bounds the memory reserved
        // for sizes.
        if (count < 0 || count > (in_.left() - directorySize) / 4)
            return fail("the patch's entry count is damaged");

        if (!out_.open(installed_.c_str())) return fail(out_.error());
        // The new catalog takes over the patch's head with only the magic changed; the four bytes
        // copied are the three letters and the closing zero. The directory block follows just as
        // the patch holds it.
        PatchHead head = preamble.head;
        std::memcpy(head.magic, "CAT", 4);
        uint8_t headBytes[kPatchHeadSize];
        encodePatchHead(head, headBytes);
        if (!out_.write(headBytes, sizeof headBytes) || !in_.copy(directorySize, out_))
            return failCopy("directory");
        if (!catalog_.catalogOpen(installed_.c_str()))
            return fail("the installed catalog " + installed_ + " cannot be read as a catalog");
        // The bytes really written for each entry, kept to be compared with the directory once the
        // file is complete.
        std::vector<int64_t> sizes;
        sizes.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const int64_t before = static_cast<int64_t>(out_.written());
            // applyRecord has already called fail, so the reason is recorded and the output
            // dropped.
            if (!applyRecord(i)) return 0;
            sizes.push_back(static_cast<int64_t>(out_.written()) - before);
        }
        // The last entry has been copied, so the source is closed before commit puts the new file
        // in its place.
        catalog_.catalogClose();
        // The check below reads the temporary file back from disk, so buffered bytes have to be
        // written out first.
        if (!out_.flush()) return fail(out_.error());
        if (!rebuiltMatches(kCatalogHeaderSize + static_cast<int64_t>(directorySize), sizes))
            return fail("the rebuilt catalog does not match the patch's directory");
        if (!out_.commit()) return fail(out_.error());
        return 1;
    }

private:
    // A record is a flag followed by either a size and the new bytes, or the name of an entry to
    // copy from the installed catalog. fail returns 0, so comparing it with 0 yields the false
    // that stops the run.
    bool applyRecord(int32_t index) {
        int32_t flag = 0;
        if (!in_.readInt(flag)) return fail("the patch ends inside entry " + std::to_string(index)) != 0;
        // Counted as soon as the flag is read, so after a failure the total includes the entry
        // that failed.
        ++result_.entries;
        if (flag == kPatchFlagChanged) {
            int32_t size = 0;
            if (!in_.readInt(size) || size < 0 || size > in_.left())
                return fail("the size of entry " + std::to_string(index) + " is damaged") != 0;
            ++result_.changed;
            return in_.copy(size, out_) || failCopy("entry " + std::to_string(index)) != 0;
        }
        if (flag != kPatchFlagUnchanged)
            return fail("entry " + std::to_string(index) + " has the unknown kind " + std::to_string(flag)) !=
                   0;
        uint8_t field[kPatchNameSize];
        if (!in_.read(field, sizeof field))
            return fail("the patch ends inside entry " + std::to_string(index)) != 0;
        // The look-up needs the upper-case name and its extension separately; a name without an
        // extension is refused.
        const std::string name = upperText(decodePatchName(field));
        const std::string extension = entryExtension(name);
        if (extension.empty() || !catalog_.catalogFind(name.c_str(), extension.c_str()))
            return fail("the installed catalog has no " + name) != 0;
        const int32_t size = catalog_.catalogGetSelectedSize();
        // Selects the entry again after its size was taken, so that the copy works from a
        // selection made just before it.
        catalog_.catalogFind(name.c_str(), extension.c_str());
        if (!copySelectedEntry(catalog_, size, out_))
            return failCopy(name + " of the installed catalog") != 0;
        return true;
    }

    // The rebuilt catalog read back: a catalog whose entries are the records, one after another behind
    // the directory, and nothing after them.
    bool rebuiltMatches(int64_t firstOffset, const std::vector<int64_t>& sizes) {
        CatalogFile rebuilt;
        if (!rebuilt.catalogOpen(out_.temporary().c_str())) return false;
        if (rebuilt.entryCount() != static_cast<int32_t>(sizes.size())) return false;
        // With a first offset of 1000 and sizes 50 and 70, the entries must start at 1000 and
        // 1050, and the file must end at 1120.
        int64_t offset = firstOffset;
        for (size_t i = 0; i < sizes.size(); ++i) {
            const CatalogFileHeader* entry = rebuilt.entry(static_cast<int32_t>(i));
            if (entry == nullptr || entry->dataOffset != offset || entry->size != sizes[i]) return false;
            offset += sizes[i];
        }
        return offset == static_cast<int64_t>(out_.written());
    }

    // Leaves neither a half-written output nor an open source behind. The first reason is kept if
    // fail runs again, and the 0 it returns can be passed straight on by run.
    int fail(const std::string& why) {
        out_.abandon();
        catalog_.catalogClose();
        if (result_.error.empty()) result_.error = why;
        return 0;
    }
    int failCopy(const std::string& what) {
        // An error text in the output means that writing failed; without one, the input is
        // reported as cut short.
        if (!out_.error().empty()) return fail(out_.error());
        return fail("the patch ends inside its " + what);
    }

    PatchInput& in_;
    PatchResult& result_;
    std::string installed_;
    CatalogFile catalog_;
    PatchOutput out_;
};

}  // namespace

int applyPatch(const char* patchFile, PatchResult* result) {
    PatchResult local;
    // Callers that pass no result still need somewhere for the steps to write. The result is
    // cleared first, so nothing from an earlier run remains.
    PatchResult& r = result != nullptr ? *result : local;
    r = PatchResult{};
    const std::string name = gamePath(patchFile);
    if (name.empty()) {
        r.error = "no patch file was named";
        return 0;
    }
    // The patch is opened where the caller stands, before the folder changes to the patch's own.
    const int fd = plat::os::fileOpen(name.c_str(), plat::os::kOpenRead);
    if (fd < 0) {
        r.error = "the patch " + name + " cannot be opened";
        return 0;
    }
    int ok = 0;
    // dirPop runs only when dirPush succeeded, also when the patch's folder could not be entered.
    if (!dirPush()) {
        r.error = "the working folder cannot be kept";
    } else {
        char folder[kCatalogPathSize];
        pathGetDirectory(name.c_str(), folder, sizeof folder);
        if (!pathChangeDirectory(folder)) {
            r.error = "the patch's folder " + std::string(folder) + " cannot be entered";
        } else {
            // Both objects are destroyed at the end of this block, before dirPop, while the
            // relative catalog path still refers to the patch's folder.
            PatchInput in(fd);
            Applier applier(in, r);
            ok = applier.run();
        }
        dirPop();
    }
    // PatchInput only borrows the descriptor, so it is closed here, whether or not the patch was
    // applied.
    plat::os::fileClose(fd);
    return ok;
}
