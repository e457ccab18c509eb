/*
 * Finds the tracker library named in a settings file, loads it and forwards calls to its entry
 * points. Client::load asks configuredLibrary for the path, opens the library and fills the
 * EntryPoints table by name; the client then owns the handle and closes it when destroyed. A
 * function missing from the library leaves a null pointer, which the forwarding method turns into
 * kFailed, so callers need no check of their own.
 */
#include "platform/tracker/tracker.h"

#include <cctype>

#include "platform/os/file.h"
#include "platform/os/library.h"
#include "platform/os/path_resolver.h"

namespace plat::tracker {

// Client::load picks names by position, so a reordering here must be matched by the indices there,
// or a pointer is bound to a function of another signature.
const char* const kEntryNames[10] = {
    "trkRegisterWindow",       "trkUnregisterWindow", "trkRegisterProfile",
    "trkQueryVersion",         "trkRequestData",      "trkGetData",
    "trkStartCursor",          "trkStopCursor",       "trkStartDataTransmission",
    "trkStopDataTransmission",
};

namespace {

// Also strips the '\r' of files with CRLF line ends. The casts matter because isspace is undefined
// for negative char values; a blank string gives an empty result.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

bool equalNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both strings must end together: "Lib" against "Library" stops at i = 3 with b[3] still 'r',
    // so they differ.
    return i == a.size() && b[i] == 0;
}

template <typename F>
void lookUp(void* library, int index, F& out) {
    // F is deduced from the table member passed in, so the member's declared type alone decides
    // the signature of the pointer.
    out = reinterpret_cast<F>(plat::os::librarySymbol(library, kEntryNames[index]));
}

}  // namespace

std::string configuredLibrary(const char* settingsPath) {
    std::string path;
    std::string text;
    if (settingsPath == nullptr || !plat::os::resolvePath(settingsPath, path) ||
        !plat::os::readWholeFile(path.c_str(), text))
        return "";
    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        // Lets a last line without a newline be read; pos then becomes size + 1 and ends the loop.
        if (eol == std::string::npos) eol = text.size();
        std::string line = trim(text.substr(pos, eol - pos));
        pos = eol + 1;
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            // For "[Tracker]" close is 8, so 7 characters are compared. A header without ']' ends
            // the current section, so the keys below it are ignored.
            inSection = close != std::string::npos && equalNoCase(trim(line.substr(1, close - 1)), "Tracker");
            continue;
        }
        size_t eq = line.find('=');
        // The first matching key decides, even with an empty value. The split is at the first '=',
        // so a path may itself contain that character.
        if (inSection && eq != std::string::npos && equalNoCase(trim(line.substr(0, eq)), "Library"))
            return trim(line.substr(eq + 1));
    }
    return "";
}

std::unique_ptr<Client> Client::load(const char* settingsPath) {
    const std::string libraryPath = configuredLibrary(settingsPath);
    if (libraryPath.empty()) return nullptr;
    void* library = plat::os::libraryOpen(libraryPath.c_str());
    if (library == nullptr) return nullptr;
    std::unique_ptr<Client> client(new Client());
    // Stored before the lookups, so from here on the client's destructor closes the library.
    client->library_ = library;
    EntryPoints& e = client->entry_;
    lookUp(library, 0, e.registerWindow);
    lookUp(library, 1, e.unregisterWindow);
    lookUp(library, 2, e.registerProfile);
    lookUp(library, 3, e.queryVersion);
    lookUp(library, 4, e.requestData);
    lookUp(library, 5, e.getData);
    lookUp(library, 6, e.startCursor);
    lookUp(library, 7, e.stopCursor);
    lookUp(library, 8, e.startDataTransmission);
    lookUp(library, 9, e.stopDataTransmission);
    return client;
}

// Copies the table and leaves library_ null, so the destructor has nothing to close.
std::unique_ptr<Client> Client::fromEntryPoints(const EntryPoints& entryPoints) {
    std::unique_ptr<Client> client(new Client());
    client->entry_ = entryPoints;
    return client;
}

Client::~Client() {
    if (library_ != nullptr) plat::os::libraryClose(library_);
}

Result Client::registerWindow(void* window) {
    return entry_.registerWindow ? entry_.registerWindow(window) : kFailed;
}
Result Client::unregisterWindow() { return entry_.unregisterWindow ? entry_.unregisterWindow() : kFailed; }
Result Client::registerProfile(int16_t profile) {
    return entry_.registerProfile ? entry_.registerProfile(profile) : kFailed;
}
Result Client::queryVersion(uint16_t* version) {
    return entry_.queryVersion ? entry_.queryVersion(version) : kFailed;
}
Result Client::requestData(uint16_t mask) { return entry_.requestData ? entry_.requestData(mask) : kFailed; }
Result Client::getData(DataFrame* frame) { return entry_.getData ? entry_.getData(frame) : kFailed; }
Result Client::startCursor() { return entry_.startCursor ? entry_.startCursor() : kFailed; }
Result Client::stopCursor() { return entry_.stopCursor ? entry_.stopCursor() : kFailed; }
Result Client::startDataTransmission() {
    return entry_.startDataTransmission ? entry_.startDataTransmission() : kFailed;
}
Result Client::stopDataTransmission() {
    return entry_.stopDataTransmission ? entry_.stopDataTransmission() : kFailed;
}

}  // namespace plat::tracker
