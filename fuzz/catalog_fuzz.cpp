// Catalog archives opened through the file manager: the directory, every entry opened, read in
// pieces, sought, sized and checksummed, as the game reads data files out of catalogs.
#include <string>

#include "fuzz/fuzz_target.h"
#include "host/core/catalog_file.h"
#include "host/core/catalog_writer.h"
#include "host/core/file_manager.h"

// Writes the input as a catalog file, opens it in the file manager and also as a separate listing
// that supplies the entry names. Entries are then exercised by name through the file manager, so
// both readers parse the same damaged directory. A catalog the manager refuses ends the run at
// once, which is a valid outcome.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    fuzz::writeScratchFile("Fuzz.cat", std::string_view(reinterpret_cast<const char*>(data), size));
    FileManager& fm = fileManager();
    if (!fm.fmgOpenCatalog("Fuzz.cat")) return 0;
    CatalogFile listing("Fuzz.cat");  // the names of the entries, as the file manager sees them
    CatalogFile* catalog = &listing;
    const int32_t count = catalog->entryCount();
    for (int32_t i = 0; i < count && i < 64; ++i) {
        const CatalogFileHeader* entry = catalog->entry(i);
        if (entry == nullptr) continue;
        const std::string name = entry->name;
        fm.fmgFileExists(name.c_str(), 0);
        const int32_t length = fm.fmgGetFileSize(name.c_str());
        int32_t handle = fm.fmgOpenFile(name.c_str(), 0);
        if (handle == -1) continue;
        char buffer[4096];
        int32_t total = 0;
        // The read comes before the cap is tested: with full reads the total stops at 1049000,
        // after one further read whose bytes are not counted.
        for (int32_t got; (got = fm.fmgReadFile(handle, buffer, 1000)) > 0 && total < (1 << 20);)
            total += got;
        // A negative length means there is no size to compare with, so the total is then left
        // unchecked.
        fuzz::fuzzCheck(total <= length || length < 0, "an entry gave more bytes than its size");
        // These seeks try the middle, a negative offset and one far past small entries. Their
        // results are ignored, so the read after each must cope with whatever position is left.
        fm.fmgSeekFile(handle, length / 2, 0);
        fm.fmgReadFile(handle, buffer, sizeof buffer);
        fm.fmgSeekFile(handle, -7, 2);
        fm.fmgReadFile(handle, buffer, sizeof buffer);
        fm.fmgSeekFile(handle, 1 << 30, 1);
        fm.fmgReadFile(handle, buffer, sizeof buffer);
        fm.fmgCloseFile(handle);
        if (length < (1 << 20)) fm.fmgGetCheckSum(name.c_str());
    }
    // Runs one index below and one past the directory: with 3 entries it selects -1, 0, 1, 2 and
    // 3.
    for (int32_t i = -1; i <= count && i < 66; ++i) catalog->catalogSelectEntry(i);
    fm.fmgCloseCatalog("Fuzz.cat");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::vector<std::vector<CatalogWriterEntry>> catalogs = {
        {},
        {{"Options.ini", "[Options]\r\nVolume=80\r\n"}},
        {{"A.TXT", "first"}, {"b.bmp", std::string(300, 'b')}, {"c", ""}, {"D.LOD", "lod"}, {"e.txt", "e"}},
    };
    int n = 0;
    for (const auto& entries : catalogs) {
        std::string bytes;
        // The number rises only when a catalog is built, so seed names stay consecutive.
        if (catalogBuild(entries, bytes)) seeds.emplace_back("catalog" + std::to_string(n++) + ".cat", bytes);
    }
}
