// Game paths: the platform's resolver over a small folder tree (exact and case-insensitive names,
// "..", drive letters), and the support library's path routines on the same texts. Resolved paths
// are plain, and a drive letter is always refused.
#include <cctype>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/os/file.h"
#include "platform/os/path_resolver.h"
#include "support/paths.h"

namespace {

void makeTree() {
    static bool made = false;
    if (made) return;
    made = true;
    plat::os::makeDir("Data");
    plat::os::makeDir("Data/Sub.Dir");
    fuzz::writeScratchFile("Data/Mission.INI", "x");
    fuzz::writeScratchFile("Data/Sub.Dir/Model.lod", "x");
    fuzz::writeScratchFile("readme", "x");
}

// A resolved path is plain: relative for a relative game path, absolute for an absolute one, no
// "." or empty components, and ".." only at the start (where the path leaves the working folder).
bool plain(const std::string& path, const std::string& real) {
    const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
    if (real.empty() || (real[0] == '/') != absolute) return false;
    if (real == "." || real == "/") return true;
    bool leading = true;
    size_t start = absolute ? 1 : 0;
    for (size_t i = start; i <= real.size(); ++i) {
        if (i < real.size() && real[i] != '/') continue;
        const std::string part = real.substr(start, i - start);
        start = i + 1;
        if (part.empty() || part == ".") return false;
        if (part == ".." && !leading) return false;
        leading = leading && part == "..";
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    makeTree();
    const std::string path(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));
    std::string real;
    const bool drive =
        path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    if (drive) fuzz::fuzzCheck(!plat::os::normalizePath(path.c_str(), real), "a drive letter was accepted");
    if (plat::os::resolvePath(path.c_str(), real))
        fuzz::fuzzCheck(plain(path, real), "a resolved path is not plain");
    if (plat::os::resolvePath(path.c_str(), real, plat::os::ResolveMode::kCreate))
        fuzz::fuzzCheck(plain(path, real), "a path to create is not plain");
    if (plat::os::normalizePath(path.c_str(), real))
        fuzz::fuzzCheck(plain(path, real), "a normalized path is not plain");

    char out[260];
    const char* folders[] = {"", "Data", "Data\\Sub.Dir\\", "..\\up"};
    for (const char* folder : folders) {
        pathJoin(folder, path.c_str(), out, sizeof out);
        pathJoinPlain(folder, path.c_str(), out, sizeof out);
        pathMakeFileName(folder, path.c_str(), "INI", out, sizeof out);
    }
    pathSetDefaultExtension(path.c_str(), "LOD", out, sizeof out);
    pathGetDirectory(path.c_str(), out, sizeof out);
    pathGetFileName(path.c_str(), out, sizeof out);
    pathGetBaseName(path.c_str(), out, sizeof out);
    pathGetExtension(path.c_str(), out, sizeof out);
    pathReplaceExtension(path.c_str(), "BMP", out, 12);
    char appended[40] = "Data";
    pathAppendComponent(sizeof appended, appended, path.c_str());
    pathAppendExtension(sizeof appended, appended, path.c_str());
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const char* paths[] = {".\\Data\\mission.ini",
                           "DATA/SUB.DIR/model.LOD",
                           "Data\\..\\readme",
                           "..\\..\\etc",
                           "C:\\Windows",
                           "\\absolute",
                           "Data\\Sub.Dir\\.\\..\\New.ini",
                           "",
                           "a\\\\b//c"};
    int n = 0;
    for (const char* p : paths) seeds.emplace_back("path" + std::to_string(n++), p);
}
