/*
 * Sets up the process that the fuzz targets share and gives them their files, seeds and input
 * cutting. The first fuzzCoreFolder call makes a scratch folder, enters it and starts the core
 * services; the scratch files and copied modules use names relative to that folder, so it has to
 * come first. The scratch folder and the headless window are each made once and kept for later
 * inputs. A set-up step that fails ends the process through fuzzCheck.
 */
#include "fuzz/fuzz_target.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/core/app_service.h"
#include "host/core/frame_clock.h"
#include "host/core/host_services.h"
#include "platform/os/file.h"
#include "platform/win/headless_window.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"

namespace fuzz {

void fuzzCheck(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

std::string sourceFile(const char* relative) {
    // Binary mode keeps "\r\n" as it is in the file. A file that does not open gives an empty
    // string.
    std::ifstream in(std::string(AIRHOST_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void addSourceFiles(FuzzSeeds& seeds, const char* folder, const char* suffix, size_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(std::string(AIRHOST_SOURCE_DIR) + "/" + folder, ec)) {
        const std::string name = entry.path().filename().string();
        const std::string_view tail(suffix);
        // The length is compared first because the subtraction is unsigned: a name of 1 character
        // against a suffix of 4 would wrap to a huge position.
        if (entry.is_regular_file() && name.size() >= tail.size() &&
            name.compare(name.size() - tail.size(), tail.size(), tail) == 0 && entry.file_size() <= maxBytes)
            names.push_back(name);
    }
    // Directory order is unspecified; sorting gives the seeds the same order on each machine.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        seeds.emplace_back(name, sourceFile((std::string(folder) + "/" + name).c_str()));
}

namespace {

// Empty until the set-up has run, so it also serves as the once-only flag.
std::string g_scratch;

// Runs at normal exit only; an abort from fuzzCheck skips it and leaves the folder on disk.
void removeScratch() {
    std::error_code ec;
    if (!g_scratch.empty()) std::filesystem::remove_all(g_scratch, ec);
}

}  // namespace

const std::string& fuzzCoreFolder() {
    if (!g_scratch.empty()) return g_scratch;
    // Memory files where there are some: the readers under test write and flush files often.
    const char* base = std::getenv("TMPDIR");
    std::string root = base && *base ? base : (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    std::string pattern = root + "/airhost-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer.
    fuzzCheck(::mkdtemp(pattern.data()) != nullptr, "no scratch folder");
    g_scratch = pattern;
    std::atexit(removeScratch);
    fuzzCheck(plat::os::setCurrentDir(g_scratch.c_str()), "cannot enter the scratch folder");
    fuzzCheck(hostStartCoreServices() == 1, "the core services do not start");
    // The root is relative, so it means the scratch folder only because the working folder was
    // changed above.
    moduleGlobals().fmg->fmgSetRootDirectory(".\\");
    return g_scratch;
}

namespace {

uint32_t g_now = 0;
// Time moves 16 ms at each reading and not with the real clock, so runs do not depend on the
// machine's speed.
uint32_t virtualNow() { return g_now += 16; }

}  // namespace

plat::win::HeadlessWindow& fuzzHeadlessWindow(void (*onPump)(void* context), void* context) {
    // Static because its address is handed to the application service, which outlives this call.
    static WindowRect rect{0, 0, 320, 240};
    static plat::win::HeadlessWindow* window = [] {
        plat::win::HeadlessOptions options;
        options.windowRect = plat::win::Rect{0, 0, 320, 240};
        auto* made = new plat::win::HeadlessWindow(options);
        appServiceAttachWindow(made, &rect);
        ApplicationService& app = applicationService();
        app.foregroundSleepMs = 0;
        app.appSetWindowed(1);
        app.appSetActive(1);
        frameClockSetTimeSource(virtualNow);
        return made;
    }();
    // Without onPump, an observer set by an earlier call stays in place.
    if (onPump != nullptr) applicationService().setPumpObserver(onPump, context);
    return *window;
}

void fuzzLoadGameModule(const char* name) {
    const std::filesystem::path from = std::filesystem::path(AIRHOST_GAME_DIR) / name;
    std::filesystem::path to(name);
    std::error_code ec;
    std::filesystem::copy_file(from.string() + ".so", to.concat(".so"),
                               std::filesystem::copy_options::overwrite_existing, ec);
    fuzzCheck(moduleGlobals().dll->dllLoadLibrary(name) == 1, "a module of the game folder cannot load");
}

void writeScratchFile(const char* name, std::string_view bytes) {
    fuzzCheck(plat::os::writeWholeFile(name, bytes.data(), bytes.size()), "cannot write a scratch file");
}

// The size byte keeps only the low eight bits, so it matches the payload up to 255 bytes.
std::string messageRecord(int8_t type, uint8_t sender, const void* payload, size_t size) {
    std::string r;
    r.push_back(static_cast<char>(type));
    r.push_back(static_cast<char>(size));
    r.push_back(static_cast<char>(sender));
    r.append(static_cast<const char*>(payload), size);
    return r;
}

// The last part keeps any further separators: with maxParts 2, three pieces give the first and
// then the other two uncut. There is at least one part, even for empty input. The views point into
// the caller's bytes, which must outlive them.
std::vector<std::string_view> splitParts(std::string_view input, size_t maxParts) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < maxParts) {
        size_t at = input.find(kPartSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + kPartSeparator.size());
    }
    parts.push_back(input);
    return parts;
}

}  // namespace fuzz
