// airhost_catalogpack FOLDER OUTPUT.cat: packs the files of a folder (sorted by name, without regard to
// case) into a catalog archive, as the patch tool's sample catalogs are made.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/core/catalog_writer.h"
#include "platform/os/file.h"
#include "tools/common/generator_main.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER OUTPUT.cat\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    std::vector<CatalogWriterEntry> entries;
    std::error_code ec;
    // If the folder can't be opened, the iterator is at its end at once and the loop does not run;
    // ec is therefore checked after it.
    for (const auto& file : fs::directory_iterator(argv[1], ec)) {
        if (!file.is_regular_file()) continue;
        CatalogWriterEntry entry;
        entry.name = file.path().filename().string();
        if (!plat::os::readWholeFile(file.path().c_str(), entry.data)) {
            std::fprintf(stderr, "cannot read %s\n", file.path().c_str());
            return 1;
        }
        entries.push_back(std::move(entry));
    }
    if (ec) {
        std::fprintf(stderr, "cannot list %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    auto lower = [](std::string s) {
        // The cast keeps bytes above 127 from reaching tolower as negative values.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    // The order of a directory listing is unspecified; sorting keeps it from deciding the order in
    // the archive.
    std::sort(entries.begin(), entries.end(), [&](const CatalogWriterEntry& a, const CatalogWriterEntry& b) {
        return lower(a.name) < lower(b.name);
    });
    toolmain::LibcMem mem;
    // The globals keep a plain pointer to this local object, so it is set just for the writing and
    // cleared before any return.
    moduleGlobals().mem = &mem;
    const bool written = catalogWriteFile(argv[2], entries);
    moduleGlobals().mem = nullptr;
    if (!written) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
