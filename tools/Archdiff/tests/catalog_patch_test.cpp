// Patches between catalogs written by the tests: what the writer records, what the applier rebuilds,
// and that a damaged patch or a full disk never changes the installed catalog nor leaves files behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/core/catalog_writer.h"
#include "platform/os/file.h"
#include "testing/core_bringup.h"
#include "testing/small_tmpfs.h"
#include "tools/Archdiff/catalog_patch.h"
#include "tools/Archdiff/patch_format.h"

namespace {

using Entries = std::vector<CatalogWriterEntry>;

// Old and new: one entry unchanged, one changed in size, one in bytes, one added, one removed.
const Entries kOld = {{"Briefing.txt", "Take off at dawn."},
                      {"Map.bmp", "BM-old-map-bytes"},
                      {"Radio.wav", "RIFF....WAVE"},
                      {"Gone.txt", "removed later"},
                      {"Same.ini", "[Pilot]\r\nName=Hale\r\n"}};
// The order matters: a patch holds one record for each of these entries in this order, so
// Briefing.txt is record 0 and Same.ini record 4. Map.bmp keeps its length of 16 bytes, so
// comparing sizes alone would miss its change, while Briefing.txt grows from 17 bytes to 41.
const Entries kNew = {{"Briefing.txt", "Take off at dawn, climb to angels twenty."},
                      {"Map.bmp", "BM-new-map-bytes"},
                      {"Radio.wav", "RIFF....WAVE"},
                      {"Added.txt", "fresh"},
                      {"Same.ini", "[Pilot]\r\nName=Hale\r\n"}};

// Tests compare files with a second build of the same entries, so equal entries must give equal
// bytes. The check is an EXPECT because an ASSERT can't be used in a function that returns a
// value.
std::string build(const Entries& entries) {
    std::string out;
    EXPECT_TRUE(catalogBuild(entries, out));
    return out;
}

// A record of a patch as the tests read it back.
struct Record {
    int flag;
    std::string name;  // flag 0
    std::string data;  // flag 1
    size_t at;         // offset of the flag
};

struct ParsedPatch {
    PatchPreamble preamble;
    std::string directory;
    std::vector<Record> records;
    // Offset just past the last record read; when it equals the file's size, nothing follows the
    // records.
    size_t end = 0;
};

// Walks the patch from front to back: the fixed preamble, the directory block whose length the
// preamble gives, then the records. It is meant for patches createPatch has just written, so the
// sizes found in them are taken as they stand.
ParsedPatch parse(const std::string& bytes) {
    ParsedPatch p{};
    EXPECT_GE(bytes.size(), static_cast<size_t>(kPatchPreambleSize));
    if (bytes.size() < static_cast<size_t>(kPatchPreambleSize)) return p;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    decodePatchPreamble(b, p.preamble);
    size_t at = kPatchPreambleSize;
    p.directory = bytes.substr(at, static_cast<size_t>(p.preamble.directorySize));
    at += p.directory.size();
    // Stops early when fewer than 4 bytes are left for a flag, so a patch with too few records
    // shows up as a short list.
    for (int32_t i = 0; i < p.preamble.head.fileCount && at + 4 <= bytes.size(); ++i) {
        Record r{getPatchInt(b + at), {}, {}, at};
        at += 4;
        if (r.flag == kPatchFlagUnchanged) {
            // The name field has a fixed width, so the next record starts kPatchNameSize bytes
            // further on, however short the name is.
            r.name = decodePatchName(b + at);
            at += kPatchNameSize;
        } else {
            // A 4-byte size and then the data follow the flag: the entry "fresh" takes 4 + 4 + 5 =
            // 13 bytes.
            const int32_t size = getPatchInt(b + at);
            r.data = bytes.substr(at + 4, static_cast<size_t>(size));
            at += 4 + static_cast<size_t>(size);
        }
        p.records.push_back(r);
    }
    p.end = at;
    return p;
}

// Overwrites the four bytes at the offset and keeps the length, so the offsets parse found stay
// valid. The four bytes must already exist in the string.
void putInt(std::string& bytes, size_t at, int32_t value) {
    putPatchInt(reinterpret_cast<uint8_t*>(&bytes[at]), value);
}

class CatalogPatch : public ::testing::Test {
protected:
    // Both catalogs carry the same file name, so the destination needs a folder of its own; that
    // is why "New" turns up in the expected listings.
    void SetUp() override {
        dir.write("Hangar.cat", build(kOld));
        dir.write("New/Hangar.cat", build(kNew));
    }
    // The injected failure is not held by the fixture, so a test that ends early would otherwise
    // leave it on for the next one.
    void TearDown() override { plat::os::fileInjectWriteFailure(-1, 0); }

    // The files of a folder of the game folder (sorted), temporary files included.
    std::set<std::string> files(const std::string& folder = "") const {
        std::set<std::string> names;
        // The iterator does not descend: a subfolder counts as one name, and a temporary file
        // inside it would not be seen here.
        for (const auto& entry : std::filesystem::directory_iterator(dir.file(folder)))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Call it while Hangar.cat is still the one from SetUp, since the patch records the size of
    // the source it finds.
    std::string makePatch() {
        PatchResult result;
        EXPECT_EQ(createPatch("Hangar.cat", "New\\Hangar.cat", "Hangar.pat", &result), 1) << result.error;
        return dir.read("Hangar.pat");
    }

    testkit::CoreBringup core;
    // Refers into core and is therefore declared after it.
    const testkit::TempDir& dir = core.dir;
};

TEST_F(CatalogPatch, RecordsNamesOfUnchangedEntriesAndDataOfTheOthers) {
    PatchResult result;
    ASSERT_EQ(createPatch("Hangar.cat", "New\\Hangar.cat", "Hangar.pat", &result), 1) << result.error;
    EXPECT_EQ(result.entries, 5);
    // Briefing.txt, Map.bmp and Added.txt. The removed Gone.txt is not counted and gets no record;
    // it is simply absent from the new directory.
    EXPECT_EQ(result.changed, 3);
    const std::string bytes = dir.read("Hangar.pat");
    const ParsedPatch p = parse(bytes);
    EXPECT_STREQ(p.preamble.sourceName, "Hangar");
    EXPECT_EQ(p.preamble.sourceSize, static_cast<int32_t>(build(kOld).size()));
    const std::string destination = build(kNew);
    // Patch and catalog keep these three 4-byte integers at the same offsets, 16, 20 and 24, so
    // the bytes can be compared directly.
    EXPECT_EQ(bytes.substr(16, 12), destination.substr(16, 12))
        << "N, M and the data size of the destination";
    // The directory block is the destination's own, byte for byte; in the catalog it starts at
    // offset 28, in the patch behind the longer preamble.
    EXPECT_EQ(p.directory, destination.substr(28, p.directory.size()));
    ASSERT_EQ(p.records.size(), 5u);
    struct Expected {
        int flag;
        const char* nameOrData;
    };
    // Names are recorded upper-cased, so Radio.wav is expected as RADIO.WAV; data is expected
    // exactly as it was packed.
    const Expected expected[] = {{1, "Take off at dawn, climb to angels twenty."},  // size changed: in full
                                 {1, "BM-new-map-bytes"},                           // same size, other bytes
                                 {0, "RADIO.WAV"},
                                 {1, "fresh"},  // added
                                 {0, "SAME.INI"}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(p.records[i].flag, expected[i].flag) << i;
        EXPECT_EQ(expected[i].flag == 0 ? p.records[i].name : p.records[i].data, expected[i].nameOrData) << i;
    }
    EXPECT_EQ(p.end, bytes.size());
}

// With one file as both source and destination, no entry data may be stored: the size must come to
// the preamble, the directory and five name records.
TEST_F(CatalogPatch, EqualCatalogsGiveOnlyNames) {
    PatchResult result;
    ASSERT_EQ(createPatch("Hangar.cat", "Hangar.cat", "Same.pat", &result), 1) << result.error;
    const std::string bytes = dir.read("Same.pat");
    const ParsedPatch p = parse(bytes);
    ASSERT_EQ(p.records.size(), kOld.size());
    for (const Record& r : p.records) EXPECT_EQ(r.flag, 0) << r.name;
    EXPECT_EQ(bytes.size(),
              kPatchPreambleSize + p.directory.size() + kOld.size() * kPatchUnchangedRecordSize);
    EXPECT_EQ(result.changed, 0);
}

TEST_F(CatalogPatch, TheRebuiltCatalogEqualsTheDestinationOnceOnly) {
    makePatch();
    PatchResult result;
    ASSERT_EQ(applyPatch("Hangar.pat", &result), 1) << result.error;
    EXPECT_EQ(dir.read("Hangar.cat"), build(kNew));
    EXPECT_EQ(result.entries, 5);
    // Besides the right contents, the listing proves that the temporary file of the rebuild is
    // gone.
    EXPECT_EQ(files(), (std::set<std::string>{"Hangar.cat", "Hangar.pat", "New"}));
    // The catalog it rebuilt has another size than the recorded source: nothing happens.
    EXPECT_EQ(applyPatch("Hangar.pat", &result), 0);
    EXPECT_NE(result.error.find("not the one the patch was made for"), std::string::npos) << result.error;
    EXPECT_EQ(dir.read("Hangar.cat"), build(kNew));
}

TEST_F(CatalogPatch, ASourceOneByteOffChangesNothing) {
    makePatch();
    // One byte too many and one too few cover both sides of the size comparison; the rest of the
    // contents is that of the right source.
    for (const std::string& installed : {build(kOld) + "x", build(kOld).substr(0, build(kOld).size() - 1)}) {
        dir.write("Hangar.cat", installed);
        PatchResult result;
        EXPECT_EQ(applyPatch("Hangar.pat", &result), 0);
        EXPECT_EQ(dir.read("Hangar.cat"), installed);
        EXPECT_EQ(files(), (std::set<std::string>{"Hangar.cat", "Hangar.pat", "New"}));
    }
    std::filesystem::remove(dir.file("Hangar.cat"));
    PatchResult result;
    EXPECT_EQ(applyPatch("Hangar.pat", &result), 0);
    EXPECT_NE(result.error.find("missing"), std::string::npos) << result.error;
}

// Each case spoils one thing in a good patch and expects a refusal with a reason, an untouched
// catalog and no leftover file.
TEST_F(CatalogPatch, DamagedPatchesAreRefusedAndLeaveTheCatalogAsItWas) {
    const std::string good = makePatch();
    const ParsedPatch p = parse(good);
    // Offset of the first record's flag.
    const size_t records = kPatchPreambleSize + p.directory.size();
    // The records: 0 changed (Briefing), 1 changed (Map), 2 unchanged (Radio), 3 changed, 4 unchanged.
    const Record& changed = p.records[0];
    // Its flag lies at unchanged.at and its name field at unchanged.at + 4.
    const Record& unchanged = p.records[2];
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Works on a copy, so that one case's damage does not reach the next.
    auto with = [&](size_t at, int32_t value) {
        std::string b = good;
        putInt(b, at, value);
        return b;
    };
    // Replaces a whole name field in place; the field's width is fixed, so all later offsets hold.
    auto named = [&](size_t at, const char* name) {
        std::string b = good;
        encodePatchName(name, reinterpret_cast<uint8_t*>(&b[at]));
        return b;
    };
    // A change of case would not do here, as the magic is accepted in lower case too.
    std::string wrongMagic = good;
    wrongMagic[0] = 'Q';
    // The cuts follow the layout: 20 falls in the 28-byte head, 100 in the name (28 to 287), 290
    // in the source size (288 to 291) and 294 in the directory size (292 to 295). The integers
    // overwritten are N at 16, the data size at 24, the source size at 288 and D at 292; S is the
    // size 4 bytes into a changed record. N is really 5, so 4 and 6 are its nearest wrong values.
    const std::vector<Case> cases = {
        {"wrong magic", wrongMagic},
        {"empty file", ""},
        {"short head", good.substr(0, 20)},
        {"short name", good.substr(0, 100)},
        {"short source size", good.substr(0, 290)},
        {"short directory size", good.substr(0, 294)},
        {"short directory block", good.substr(0, kPatchPreambleSize + p.directory.size() / 2)},
        {"short flag", good.substr(0, records + 2)},
        {"short size of a changed entry", good.substr(0, changed.at + 6)},
        {"short data of a changed entry", good.substr(0, changed.at + 8 + changed.data.size() - 1)},
        {"short name of an unchanged entry", good.substr(0, unchanged.at + 100)},
        {"no records at all", good.substr(0, records)},
        {"flag 2", with(changed.at, 2)},
        {"flag -1", with(unchanged.at, -1)},
        {"an entry the catalog lacks", named(unchanged.at + 4, "NOPE.WAV")},
        {"an entry without extension", named(unchanged.at + 4, "RADIO")},
        {"a folder in the base name", named(kPatchHeadSize, "sub\\Hangar")},
        {"a slash in the base name", named(kPatchHeadSize, "../Hangar")},
        {"dots as the base name", named(kPatchHeadSize, "..")},
        {"an empty base name", named(kPatchHeadSize, "")},
        {"N negative", with(16, -1)},
        {"N past the end", with(16, 1000000)},
        {"N one short of the directory", with(16, 4)},
        {"N one past the records", with(16, 6)},
        {"D negative", with(292, -1)},
        {"D past the end", with(292, static_cast<int32_t>(good.size()))},
        {"D one short", with(292, static_cast<int32_t>(p.directory.size()) - 1)},
        {"S negative", with(changed.at + 4, -5)},
        {"S past the end", with(changed.at + 4, 1 << 30)},
        {"S one longer", with(changed.at + 4, static_cast<int32_t>(changed.data.size()) + 1)},
        {"data size of the header off", with(24, -7)},
        {"recorded source size off", with(288, 12)},
    };
    // Read once before the loop: no case may change the catalog, so each one starts from the same
    // source.
    const std::string installed = dir.read("Hangar.cat");
    for (const Case& c : cases) {
        dir.write("Hangar.pat", c.bytes);
        // A new result for each case, so the error text checked below can't be left over from the
        // case before.
        PatchResult result;
        EXPECT_EQ(applyPatch("Hangar.pat", &result), 0) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        EXPECT_EQ(dir.read("Hangar.cat"), installed) << c.what;
        EXPECT_EQ(files(), (std::set<std::string>{"Hangar.cat", "Hangar.pat", "New"})) << c.what;
    }
}

TEST_F(CatalogPatch, TheWriterRefusesWhatItCannotPatchAndKeepsTheOldPatch) {
    // Three sources of refusal: a well-formed catalog without entries, a file that is no catalog,
    // and a good catalog whose name contains "..", which patchSourceNameIsPlain rejects.
    dir.write("Empty.cat", build({}));
    dir.write("Text.cat", "not a catalog at all, only words");
    dir.write("Odd..name.cat", build(kOld));
    struct Case {
        const char* source;
        const char* destination;
        const char* error;
    };
    // A missing source and a missing destination are told apart: the first is reported as not
    // existing, the second as unreadable. An empty source name counts as a missing file.
    const Case cases[] = {
        {"Missing.cat", "New\\Hangar.cat", "does not exist"},
        {"Hangar.cat", "Missing.cat", "cannot be read as a catalog"},
        {"Text.cat", "New\\Hangar.cat", "cannot be read as a catalog"},
        {"Hangar.cat", "Empty.cat", "holds no files"},
        {"Odd..name.cat", "New\\Hangar.cat", "cannot be recorded"},
        {"", "New\\Hangar.cat", "does not exist"},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so a patch replaced by one case can't hide behind the next.
        dir.write("Out.pat", "the previous patch");
        PatchResult result;
        EXPECT_EQ(createPatch(c.source, c.destination, "Out.pat", &result), 0)
            << c.source << " " << c.destination;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        EXPECT_EQ(dir.read("Out.pat"), "the previous patch");
    }
    // The loop always has an old patch in place; this call has none and shows that a refusal does
    // not create one.
    PatchResult result;
    EXPECT_EQ(createPatch("Hangar.cat", "Empty.cat", "None.pat", &result), 0);
    EXPECT_FALSE(dir.exists("None.pat")) << "no file for a destination without entries";
}

TEST_F(CatalogPatch, NamesAreResolvedBeforeTheFolderChanges) {
    // A patch in a folder below the working folder, named relative to it, and a source catalog whose
    // name holds a dot of its own.
    dir.write("Sub/Hangar.v1.cat", build(kOld));
    PatchResult result;
    // Only the last extension is dropped, so the name recorded is "Hangar.v1". It carries no
    // folder: the applier looks for the catalog beside the patch, here in Sub.
    ASSERT_EQ(createPatch("Sub/Hangar.v1.cat", "New\\Hangar.cat", "Sub\\Update.pat", &result), 1)
        << result.error;
    const std::string before = plat::os::getCurrentDir();
    ASSERT_EQ(applyPatch("Sub\\Update.pat", &result), 1) << result.error;
    EXPECT_EQ(plat::os::getCurrentDir(), before);
    EXPECT_EQ(dir.read("Sub/Hangar.v1.cat"), build(kNew));
    // This catalog has the same bytes as the source, so the size check would not have stopped an
    // applier that picked it by mistake.
    EXPECT_EQ(dir.read("Hangar.cat"), build(kOld))
        << "the catalog of the working folder is not the one patched";
    // A full path to a missing patch and an empty name must both fail by the return value.
    EXPECT_EQ(applyPatch(dir.file("Sub/Missing.pat").c_str(), &result), 0);
    EXPECT_EQ(applyPatch("", &result), 0);
}

TEST_F(CatalogPatch, FailedWritesKeepTheOldFiles) {
    // The good patch has to be made before any failure is injected.
    const std::string patch = makePatch();
    const std::string installed = dir.read("Hangar.cat");
    // All four budgets are also smaller than the 296-byte preamble, so the patch can't be
    // completed either.
    for (int64_t budget : {0, 30, 100, 200}) {  // below the rebuilt catalog's size
        plat::os::fileInjectWriteFailure(budget, ENOSPC);
        PatchResult result;
        EXPECT_EQ(createPatch("Hangar.cat", "New\\Hangar.cat", "Hangar.pat", &result), 0) << budget;
        EXPECT_NE(result.error.find("No space left"), std::string::npos) << result.error;
        // Set again so that the applier starts with the full budget, whatever the writer used of
        // it.
        plat::os::fileInjectWriteFailure(budget, ENOSPC);
        EXPECT_EQ(applyPatch("Hangar.pat", &result), 0) << budget;
        plat::os::fileInjectWriteFailure(-1, 0);
        EXPECT_EQ(dir.read("Hangar.pat"), patch) << budget;
        EXPECT_EQ(dir.read("Hangar.cat"), installed) << budget;
        EXPECT_EQ(files(), (std::set<std::string>{"Hangar.cat", "Hangar.pat", "New"})) << budget;
    }
}

TEST_F(CatalogPatch, AFullDiskKeepsTheOldFiles) {
    testkit::SmallTmpfs disk(64 * 1024);
    // Where the small file system can't be set up, the test is skipped and does not fail.
    if (!disk.available()) GTEST_SKIP() << "no small file system to fill: " << disk.reason();
    // A catalog of 30 KiB on a disk of 64 KiB: a patch carrying 40 KiB of new data does not fit
    // beside it, nor does a rebuilt catalog of 38 KiB beside it and a small patch.
    Entries big = kOld, changedBig = kNew, grown = kNew;
    big.push_back({"Terrain.raw", std::string(30 * 1024, 'a')});
    changedBig.push_back({"Terrain.raw", std::string(40 * 1024, 'b')});
    // Terrain.raw is the same as in the source, so the patch names it and carries little more than
    // the 8 KiB of Extra.raw, though the catalog rebuilt from it is large.
    grown.push_back({"Terrain.raw", std::string(30 * 1024, 'a')});
    grown.push_back({"Extra.raw", std::string(8 * 1024, 'c')});
    const std::string old = build(big);
    ASSERT_TRUE(plat::os::writeWholeFile((disk.path() + "/Hangar.cat").c_str(), old.data(), old.size()));
    dir.write("New/Hangar.cat", build(changedBig));
    dir.write("Next/Hangar.cat", build(grown));
    // The same bytes as the catalog on the small disk, so a patch made from this copy also fits
    // that one.
    dir.write("Hangar.cat", old);
    const std::string onDisk = disk.path() + "/Hangar.pat";
    ASSERT_TRUE(plat::os::writeWholeFile(onDisk.c_str(), "previous", 8));
    PatchResult result;
    EXPECT_EQ(createPatch("Hangar.cat", "New\\Hangar.cat", onDisk.c_str(), &result), 0);
    std::string kept;
    ASSERT_TRUE(plat::os::readWholeFile(onDisk.c_str(), kept));
    EXPECT_EQ(kept, "previous");
    // The patch made elsewhere, applied on the full disk: the installed catalog stays.
    ASSERT_EQ(createPatch("Hangar.cat", "Next\\Hangar.cat", "Big.pat", &result), 1) << result.error;
    const std::string bigPatch = dir.read("Big.pat");
    // Keeps the set-up honest: 30 KiB of catalog and less than 20 KiB of patch fit on 64 KiB, so
    // what runs out of space is the rebuild and not the copying of the patch.
    ASSERT_LT(bigPatch.size(), 20 * 1024u);
    // The patch goes beside the catalog on the small disk because the applier works in the patch's
    // folder.
    ASSERT_TRUE(plat::os::writeWholeFile(onDisk.c_str(), bigPatch.data(), bigPatch.size()));
    EXPECT_EQ(applyPatch(onDisk.c_str(), &result), 0);
    EXPECT_NE(result.error.find("No space left"), std::string::npos) << result.error;
    ASSERT_TRUE(plat::os::readWholeFile((disk.path() + "/Hangar.cat").c_str(), kept));
    EXPECT_EQ(kept, old);
    // The failed attempts must not leave a temporary file that goes on using up the disk.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(disk.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Hangar.cat", "Hangar.pat"}));
}

}  // namespace
