/*
 * Turns a path with either slash style into one that exists on a case-sensitive file system. The
 * text is split into components, "." and ".." are settled lexically, and the result is tried as
 * written. Failing that, the path is rebuilt from the left, taking the exact name where it exists
 * and otherwise looking it up in a folded listing of the folder resolved so far. Those listings
 * are shared by all callers under one mutex.
 */
#include "platform/os/path_resolver.h"

#include <sys/stat.h>

#include <dirent.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/os/ascii_fold.h"

namespace plat::os {
namespace {

std::string foldName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = foldAscii(c);
    return out;
}

// A scan is valid for one folder (device and inode: a relative key such as "." names another folder
// after the working folder changed) in one state (its modification time).
struct FolderScan {
    // The defaults match no real folder state, so a newly inserted entry is filled on its first
    // lookup.
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t mtimeSec = -1;
    int64_t mtimeNsec = -1;
    std::unordered_map<std::string, std::string> byFoldedName;  // folded name -> first real name
};

// Guards g_cache, whose keys are folder paths as spelled during resolution.
std::mutex g_cacheMutex;
std::unordered_map<std::string, FolderScan> g_cache;

// lstat does not follow the last link, so a dangling symbolic link counts as existing.
bool pathExists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 || ::stat(p.c_str(), &st) == 0;
}

// Finds the real name of `component` in folder `dir` by a case-insensitive comparison.
bool findFolded(const std::string& dir, std::string_view component, std::string& realName) {
    struct stat st;
    // Taken before the listing is read: if the folder changes in between, the older stamp is
    // stored and a later lookup scans again.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    FolderScan& scan = g_cache[dir];
    if (scan.device != st.st_dev || scan.inode != st.st_ino || scan.mtimeSec != st.st_mtim.tv_sec ||
        scan.mtimeNsec != st.st_mtim.tv_nsec) {
        scan.byFoldedName.clear();
        scan.device = st.st_dev;
        scan.inode = st.st_ino;
        scan.mtimeSec = st.st_mtim.tv_sec;
        scan.mtimeNsec = st.st_mtim.tv_nsec;
        if (DIR* d = ::opendir(dir.c_str())) {
            std::vector<std::string> names;
            while (dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
            ::closedir(d);
            // Sorted so that the choice among names that differ only in case is stable.
            std::sort(names.begin(), names.end());
            // emplace keeps the first entry: with "DATA" and "Data" present, "DATA" sorts first
            // and wins.
            for (const std::string& n : names) scan.byFoldedName.emplace(foldName(n), n);
        }
    }
    auto it = scan.byFoldedName.find(foldName(component));
    if (it == scan.byFoldedName.end()) return false;
    // Copied while the lock is held, since a flush may destroy the entry afterwards.
    realName = it->second;
    return true;
}

std::string join(const std::string& base, std::string_view name) {
    if (base.empty()) return std::string(name);
    if (base.back() == '/') return base + std::string(name);
    return base + "/" + std::string(name);
}

// Decides what happens to a component without a match: kExisting fails, kCreate accepts it in last
// place only, kLiteral keeps it anywhere.
enum class Strictness { kExisting, kCreate, kLiteral };

// On failure, out is left untouched.
bool resolveImpl(const char* path, std::string& out, Strictness strictness) {
    if (path == nullptr) return false;
    std::string_view p(path);
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')))
        return false;  // drive letters have no meaning here

    bool absolute = !p.empty() && (p[0] == '/' || p[0] == '\\');
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Runs one step past the last character so that the end closes the final component like a
    // separator.
    for (size_t i = 0; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '/' || p[i] == '\\') {
            std::string_view part = p.substr(start, i - start);
            start = i + 1;
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                // Relative "a\..\..\b" pushes and pops "a", keeps the second ".." and gives
                // "../b".
                if (!parts.empty() && parts.back() != "..") {
                    parts.pop_back();
                } else if (!absolute) {
                    parts.push_back(part);  // above the working folder: left to the system
                }
                continue;
            }
            parts.push_back(part);
        }
    }

    std::string literal = absolute ? "/" : "";
    for (std::string_view part : parts) literal = join(literal, part);
    if (literal.empty()) literal = ".";
    // An exact hit needs no folder scan.
    if (pathExists(literal)) {
        out = literal;
        return true;
    }

    std::string current = absolute ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        std::string candidate = join(current, part);
        // Only leading ".." components are left by now, and they are appended unchecked.
        if (part == ".." || pathExists(candidate)) {
            current = candidate;
            continue;
        }
        std::string realName;
        if (findFolded(current.empty() ? "." : current, part, realName)) {
            current = join(current, realName);
            continue;
        }
        bool last = i + 1 == parts.size();
        if (strictness == Strictness::kLiteral || (strictness == Strictness::kCreate && last)) {
            // Below a missing folder no lookup can match, so under kLiteral the later names are
            // also kept as written.
            current = candidate;
            continue;
        }
        return false;
    }
    out = current.empty() ? "." : current;
    return true;
}

}  // namespace

bool resolvePath(const char* path, std::string& out, ResolveMode mode) {
    return resolveImpl(path, out,
                       mode == ResolveMode::kExisting ? Strictness::kExisting : Strictness::kCreate);
}

bool normalizePath(const char* path, std::string& out) {
    return resolveImpl(path, out, Strictness::kLiteral);
}

void resolverFlushCache() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_cache.clear();
}

}  // namespace plat::os
