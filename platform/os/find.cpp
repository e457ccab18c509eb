/*
 * Lists a folder by taking a snapshot: findFirst() reads, filters and sorts the whole folder into
 * a heap-allocated Listing and returns its address as the handle. findNext() then steps through
 * that copy without touching the disk, so later changes to the folder do not show. A handle other
 * than -1 has to go to findClose() once, which frees the snapshot and makes the handle invalid.
 */
#include "platform/os/find.h"

#include <sys/stat.h>

#include <dirent.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/os/ascii_fold.h"
#include "platform/os/path_resolver.h"

namespace plat::os {
namespace {

bool matchFrom(const char* p, const char* n) {
    // Iterative "*"/"?" matching with one back-track point.
    const char* starP = nullptr;
    // On a mismatch the last "*" takes one more character and matching resumes behind it. For
    // "*.ini" and "a.b.ini", the first dot matches but "b" is not "i", so the star grows until it
    // covers "a.b". Remembering the last star is enough, because it can absorb whatever an earlier
    // one might have.
    const char* starN = nullptr;
    while (*n) {
        if (*p == '*') {
            starP = p++;
            starN = n;
        } else if (*p == '?' || (*p && foldAscii(*p) == foldAscii(*n))) {
            ++p;
            ++n;
        } else if (starP) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    // Trailing stars match nothing; other pattern characters left over mean the name was too
    // short.
    return *p == 0;
}

struct Listing {
    std::vector<FindData> entries;
    size_t next = 0;
};

bool lessFolded(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes above 127 sort after the ASCII letters.
        unsigned char ca = static_cast<unsigned char>(foldAscii(a[i]));
        unsigned char cb = static_cast<unsigned char>(foldAscii(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names that differ only in case fall back to exact bytes, giving a fixed order: "Map.ini"
    // comes before "map.ini".
    return a < b;
}

}  // namespace

bool wildcardMatch(const char* pattern, const char* name) {
    if (pattern == nullptr || name == nullptr) return false;
    // "*.*" lists every name, with or without an extension, as the C runtime does.
    if (std::string_view(pattern) == "*.*") return true;
    // Here a dot is an ordinary character: "*.ini" needs one in the name.
    return matchFrom(pattern, name);
}

FindHandle findFirst(const char* pattern, FindData& data) {
    if (pattern == nullptr) return -1;
    std::string_view p(pattern);
    // Either separator ends the folder part: "Maps\*.ini" splits into "Maps\" and "*.ini". A
    // pattern ending in a separator has no mask and is refused.
    size_t cut = p.find_last_of("\\/");
    std::string folder = cut == std::string_view::npos ? std::string(".") : std::string(p.substr(0, cut + 1));
    std::string mask(cut == std::string_view::npos ? p : p.substr(cut + 1));
    if (mask.empty()) return -1;
    std::string real;
    if (!resolvePath(folder.c_str(), real)) return -1;
    DIR* d = ::opendir(real.c_str());
    if (d == nullptr) return -1;
    auto* listing = new Listing;
    while (dirent* e = ::readdir(d)) {
        if (!wildcardMatch(mask.c_str(), e->d_name)) continue;
        FindData fd;
        fd.name = e->d_name;
        struct stat st;
        std::string full = real + "/" + fd.name;
        // An entry that cannot be examined, such as a dangling link, is still listed, with size,
        // time and attributes left at 0.
        if (::stat(full.c_str(), &st) == 0) {
            fd.size = static_cast<int64_t>(st.st_size);
            fd.modifiedTime = static_cast<int64_t>(st.st_mtime);
            fd.attributes = S_ISDIR(st.st_mode) ? kAttrSubdir : kAttrNormal;
        }
        listing->entries.push_back(std::move(fd));
    }
    ::closedir(d);
    std::sort(listing->entries.begin(), listing->entries.end(),
              [](const FindData& a, const FindData& b) { return lessFolded(a.name, b.name); });
    if (listing->entries.empty()) {
        delete listing;
        return -1;
    }
    data = listing->entries[0];
    // Entry 0 has just been handed out, so findNext() starts at 1.
    listing->next = 1;
    return reinterpret_cast<FindHandle>(listing);
}

bool findNext(FindHandle handle, FindData& data) {
    if (handle == -1 || handle == 0) return false;
    auto* listing = reinterpret_cast<Listing*>(handle);
    if (listing->next >= listing->entries.size()) return false;
    data = listing->entries[listing->next++];
    return true;
}

void findClose(FindHandle handle) {
    if (handle == -1 || handle == 0) return;
    delete reinterpret_cast<Listing*>(handle);
}

}  // namespace plat::os
