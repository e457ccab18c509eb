// Catalog patches applied over a small installed catalog: whatever the patch holds, the catalog is
// either rebuilt into a catalog that reads back whole, or stays byte for byte as it was, and no
// temporary file is left beside it.
#include <filesystem>
#include <string>

#include "fuzz/fuzz_target.h"
#include "host/core/catalog_file.h"
#include "host/core/catalog_writer.h"
#include "platform/os/file.h"
#include "tools/Archdiff/catalog_patch.h"

namespace {

// Installs a known catalog, applies the input to it as a patch and compares the file before and
// after. The seed side builds real patches from the same entries, so they match the catalog the
// target installs. Both sides work through fixed file names in the scratch folder, which must
// exist before anything is written there.
const std::vector<CatalogWriterEntry> kInstalled = {{"Briefing.txt", "Take off at dawn."},
                                                    {"Map.bmp", "BM-old-map-bytes"},
                                                    {"Radio.wav", "RIFF....WAVE"},
                                                    {"Gone.txt", "removed later"}};

std::string installedBytes() {
    std::string bytes;
    catalogBuild(kInstalled, bytes);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = fuzz::fuzzCoreFolder();
    // Built once and kept as the reference that a refused patch is compared with.
    static const std::string installed = installedBytes();
    // Written again for each input, because an applied patch replaces the file and the next run
    // must not start from its result.
    fuzz::writeScratchFile("Hangar.cat", installed);
    fuzz::writeScratchFile("Fuzz.pat", std::string_view(reinterpret_cast<const char*>(data), size));
    PatchResult result;
    const int applied = applyPatch("Fuzz.pat", &result);
    std::string now;
    // Read before the result is looked at, since the catalog must exist whether the patch was
    // applied or refused.
    fuzz::fuzzCheck(plat::os::readWholeFile("Hangar.cat", now), "the installed catalog went missing");
    if (applied) {
        CatalogFile rebuilt;
        fuzz::fuzzCheck(rebuilt.catalogOpen("Hangar.cat") == 1, "an applied patch left no catalog");
    } else {
        fuzz::fuzzCheck(now == installed, "a refused patch changed the installed catalog");
        fuzz::fuzzCheck(!result.error.empty(), "a refused patch gave no reason");
    }
    // Searching backwards from position 0 can match only at the start of the name, so
    // ".Hangar.tmp" fails the check while "Hangar.cat" passes.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        fuzz::fuzzCheck(entry.path().filename().string().rfind(".Hangar", 0) != 0,
                        "a temporary file was left");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    fuzz::fuzzCoreFolder();
    std::string bytes;
    catalogBuild(kInstalled, bytes);
    fuzz::writeScratchFile("Hangar.cat", bytes);
    // Against the installed entries these give a patch without changes, one that changes, adds and
    // removes entries, and one that leaves a single entry.
    const std::vector<std::vector<CatalogWriterEntry>> destinations = {
        kInstalled,
        {{"Briefing.txt", "Take off at dawn, climb to angels twenty."},
         {"Map.bmp", "BM-new-map-bytes"},
         {"Radio.wav", "RIFF....WAVE"},
         {"Added.txt", "fresh"}},
        {{"Radio.wav", "RIFF....WAVE"}},
    };
    int n = 0;
    for (const auto& entries : destinations) {
        // The buffer holds the new catalog here and is then overwritten with the finished patch,
        // so the catalog must be on disk before the patch is created.
        catalogBuild(entries, bytes);
        fuzz::writeScratchFile("New.cat", bytes);
        if (createPatch("Hangar.cat", "New.cat", "Seed.pat") && plat::os::readWholeFile("Seed.pat", bytes))
            seeds.emplace_back("patch" + std::to_string(n++) + ".pat", bytes);
    }
}
