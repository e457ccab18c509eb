/*
 * Takes "\" paths apart and joins them, and wraps the platform's file and folder calls. The path
 * routines mostly view the input as a string_view, build the result in a std::string and write it
 * out through store; pathAppendComponent and pathAppendExtension edit the caller's buffer in place
 * instead. The listing functions share listMatches and differ in the filter and in what they do
 * with each name. The wrappers that take a path or pattern reject an empty one before calling the
 * platform.
 */
#include "support/paths.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/os/file.h"
#include "platform/os/find.h"
#include "support/packed_string_buffer.h"
#include "support/strings.h"

namespace {

std::string_view view(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// Offset of the file-name part (behind the last "\").
size_t fileNameStart(std::string_view path) {
    size_t cut = path.rfind('\\');
    return cut == std::string_view::npos ? 0 : cut + 1;
}

// Offset of the "." that starts the extension of the file-name part; npos without one.
size_t extensionDot(std::string_view path) {
    // A dot in a folder name does not count: in "a.b\c" the dot is at 1 but the file name starts
    // at 4. A leading dot does, so ".ini" is all extension.
    size_t dot = path.rfind('.');
    return dot != std::string_view::npos && dot >= fileNameStart(path) ? dot : std::string_view::npos;
}

// The text is complete before out is written, which is what lets a caller pass the same buffer as
// input and output.
char* store(const std::string& text, char* out, int size) { return strCopy(out, text.c_str(), size); }

void appendComponent(std::string& path, std::string_view name) {
    if (!path.empty() && path.back() != '\\') path += '\\';
    path += name;
}

void appendExtension(std::string& path, std::string_view extension) {
    if (extension.empty()) return;
    if (extension.find('.', fileNameStart(extension)) == std::string_view::npos) path += '.';
    path += extension;
}

// One ".." of a join: the folder's last level goes. When the folder names no level to leave (it is
// empty, "." or already climbs with ".."), the ".." is kept, so a name never lands below where it
// points; a root stays a root.
void goUp(std::string& folder) {
    if (folder == "\\") return;
    // Dropping the trailing "\" makes "Data\" and "Data" behave alike. For "C:\" it leaves "C:",
    // and the drive case below puts the "\" back.
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    size_t cut = folder.rfind('\\');
    std::string last = cut == std::string::npos ? folder : folder.substr(cut + 1);
    if (folder.empty() || folder == ".") {
        folder = "..";
    } else if (last == "..") {
        folder += "\\..";
    } else if (last == ".") {
        folder += '.';  // "a\." is "a": its parent is "a\.."
    } else if (!last.empty() && last.back() == ':') {
        folder += '\\';  // a drive's root has no parent
    } else if (cut == std::string::npos) {
        // A single level such as "Data" leaves an empty folder, to which appendComponent adds no
        // "\". A further ".." then finds it empty and turns it into "..".
        folder.clear();
    } else {
        folder.resize(cut == 0 ? 1 : cut);  // "\Data" goes up to the root "\"
    }
}

// Shared by pathJoin and pathMakeFileName. Joining "Data\Maps" and "..\Snd\a.wav" first takes the
// folder up to "Data", then stops at "Snd" and appends the rest, giving "Data\Snd\a.wav".
std::string join(const char* folder, const char* name, int size) {
    std::string_view n = view(name);
    if (n.empty()) return std::string();
    bool folderEmpty = strIsEmpty(folder);
    // The folder is cut to what the output buffer can hold, size - 1 characters, before the name
    // is applied.
    std::string out =
        folderEmpty ? std::string(".\\") : std::string(view(folder).substr(0, size > 0 ? size - 1 : 0));
    if (n.find('\\') != std::string_view::npos) {
        if (folderEmpty || n.find(':') != std::string_view::npos) return std::string(n);
        size_t pos = 0;
        // Only components followed by a "\" are examined; the last one is appended as it stands.
        // Leaving through break keeps pos at the start of the first ordinary component.
        for (size_t bs; (bs = n.find('\\', pos)) != std::string_view::npos; pos = bs + 1) {
            std::string_view component = n.substr(pos, bs - pos);
            if (component == "..") {
                goUp(out);
            } else if (component == ".") {
                // continue still runs the loop's pos = bs + 1, which is what skips the ".".
                continue;
            } else if (component.empty()) {
                // An empty component means a "\" at this point. The separator goes along with the
                // folder, so "\Snd\a.wav" becomes "Snd\a.wav"; pos is moved by hand because break
                // skips the loop's own step.
                out.clear();
                pos = bs + 1;
                break;
            } else {
                break;
            }
        }
        n = n.substr(pos);
    }
    appendComponent(out, n);
    return out;
}

std::string withDefaultExtension(std::string path, const char* extension) {
    if (!strIsEmpty(extension) && extensionDot(path) == std::string::npos) appendExtension(path, extension);
    return path;
}

// Calls emit for each entry that accept lets through and returns how many there were. findFirst
// already fills data with the first match, hence the do-while; the handle is closed after the last
// one.
template <typename Accept, typename Emit>
int listMatches(const char* pattern, Accept accept, Emit emit) {
    if (strIsEmpty(pattern)) return 0;
    plat::os::FindData data;
    plat::os::FindHandle h = plat::os::findFirst(pattern, data);
    if (h == -1) return 0;
    int count = 0;
    do {
        if (accept(data)) {
            ++count;
            emit(data.name);
        }
    } while (plat::os::findNext(h, data));
    plat::os::findClose(h);
    return count;
}

bool isFile(const plat::os::FindData& d) { return (d.attributes & plat::os::kAttrSubdir) == 0; }
bool isSubfolder(const plat::os::FindData& d) {
    return (d.attributes & plat::os::kAttrSubdir) != 0 && d.name != "." && d.name != "..";
}

}  // namespace

void pathAppendComponent(int size, char* path, const char* name) {
    if (path == nullptr || name == nullptr || size <= 0) return;
    size_t used = ::strnlen(path, static_cast<size_t>(size));
    // Also covers a buffer with no terminator within size, for which strnlen returns size.
    if (used >= static_cast<size_t>(size) - 1) return;
    if (used > 0 && path[used - 1] != '\\') strAppend(path, "\\", size);
    strAppend(path, name, size);
}

void pathAppendExtension(int size, char* path, const char* extension) {
    if (path == nullptr || strIsEmpty(extension) || size <= 0) return;
    std::string_view e(extension);
    if (e.find('.', fileNameStart(e)) == std::string_view::npos) strAppend(path, ".", size);
    strAppend(path, extension, size);
}

char* pathJoin(const char* folder, const char* name, char* out, int size) {
    return store(join(folder, name, size), out, size);
}

char* pathSetDefaultExtension(const char* name, const char* extension, char* out, int size) {
    return store(withDefaultExtension(std::string(view(name)), extension), out, size);
}

char* pathMakeFileName(const char* folder, const char* name, const char* defaultExtension, char* out,
                       int size) {
    std::string joined = join(folder, name, size);
    // Without this check an empty name would come out as just the default extension.
    if (joined.empty()) return store(joined, out, size);
    return store(withDefaultExtension(std::move(joined), defaultExtension), out, size);
}

char* pathGetDirectory(const char* path, char* out, int size) {
    std::string_view p = view(path);
    if (p.empty()) return store(std::string(), out, size);
    size_t cut = p.rfind('\\');
    return store(cut == std::string_view::npos ? std::string(".\\") : std::string(p.substr(0, cut)), out,
                 size);
}

int pathJoinPlain(const char* folder, const char* name, char* out, int size) {
    if (out == nullptr || size <= 0) return 0;
    std::string joined;
    std::string_view n = view(name);
    std::string_view f = view(folder);
    if (n.find('\\') == std::string_view::npos && !f.empty()) {
        joined = f;
        if (joined.back() != '\\') joined += '\\';
    }
    joined += n;
    // The terminator needs a byte too: "Data" and "a.ini" join to the 10 characters of
    // "Data\a.ini", so size must be at least 11. A result that is too long is refused, not cut.
    if (joined.size() >= static_cast<size_t>(size)) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, joined.c_str(), joined.size() + 1);
    return 1;
}

char* pathGetFileName(const char* path, char* out, int size) {
    std::string_view p = view(path);
    return store(std::string(p.substr(fileNameStart(p))), out, size);
}

char* pathGetBaseName(const char* path, char* out, int size) {
    std::string_view p = view(path);
    size_t start = fileNameStart(p);
    size_t dot = extensionDot(p);
    // Only the last extension goes: for "Maps\a.b.txt" start is 5 and dot is 8, which gives "a.b".
    return store(
        std::string(p.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)),
        out, size);
}

char* pathGetExtension(const char* path, char* out, int size) {
    std::string_view p = view(path);
    size_t dot = extensionDot(p);
    return store(dot == std::string_view::npos ? std::string() : std::string(p.substr(dot + 1)), out, size);
}

char* pathReplaceExtension(const char* path, const char* extension, char* out, int size) {
    std::string_view p = view(path);
    // Without an extension extensionDot returns npos, and substr then keeps the whole path.
    std::string result(p.substr(0, extensionDot(p)));
    appendExtension(result, view(extension));
    return store(result, out, size);
}

char* pathStripExtension(const char* path, char* out, int size) {
    // The null extension becomes an empty view, for which appendExtension adds nothing.
    return pathReplaceExtension(path, nullptr, out, size);
}

int pathChangeDirectory(const char* path) {
    if (strIsEmpty(path)) return 0;
    return plat::os::setCurrentDir(path) ? 1 : 0;
}

int pathMakeDirectory(const char* path) {
    if (strIsEmpty(path)) return 0;
    return plat::os::makeDir(path) ? 1 : 0;
}

int pathDirectoryExists(const char* path) {
    if (strIsEmpty(path)) return 0;
    // The test really enters the folder, so the current one is saved first and restored
    // afterwards. A failed change needs no restoring.
    std::string saved = plat::os::getCurrentDir();
    if (!plat::os::setCurrentDir(path)) return 0;
    plat::os::setCurrentDir(saved.c_str());
    return 1;
}

void pathGetCurrentDirectory(char* buffer, int size) {
    if (buffer == nullptr) return;
    std::string dir = plat::os::getCurrentDir();
    for (char& c : dir)
        if (c == '/') c = '\\';
    store(dir, buffer, size);
}

int pathCountFiles(const char* pattern) {
    return listMatches(pattern, isFile, [](const std::string&) {});
}

int pathListFiles(PackedStringBuffer* buffer, const char* pattern, int stripExtension) {
    if (buffer == nullptr) return -1;
    int appended = 0;
    int matches = listMatches(pattern, isFile, [&](const std::string& name) {
        std::string_view n(name);
        // Cuts at the last dot, so "a.b.txt" is listed as "a.b"; a name without a dot stays whole.
        if (stripExtension) n = n.substr(0, n.rfind('.'));
        // A name that does not fit is skipped and the listing goes on, so a shorter one after it
        // may still be stored. The copy supplies the terminator that the shortened view lacks.
        if (buffer->strbufAppend(std::string(n).c_str())) ++appended;
    });
    // Tells "nothing matched" (-1) from "matches found but none fitted" (0). With three matches of
    // which two fit, the result is 2.
    return matches == 0 ? -1 : appended;
}

int dirCountSubdirectories() {
    return listMatches("*.*", isSubfolder, [](const std::string&) {});
}

int dirListSubdirectories(PackedStringBuffer* buffer) {
    if (buffer == nullptr) return -1;
    int appended = 0;
    int matches = listMatches("*.*", isSubfolder, [&](const std::string& name) {
        if (buffer->strbufAppend(name.c_str())) ++appended;
    });
    // Uses the same convention as pathListFiles: -1 without a match, otherwise the number of names
    // stored.
    return matches == 0 ? -1 : appended;
}

int fileDelete(const char* name) {
    if (strIsEmpty(name)) return 0;
    return plat::os::removeFile(name) ? 1 : 0;
}

int fileMove(const char* newName, const char* existingName) {
    if (strIsEmpty(newName) || strIsEmpty(existingName)) return 0;
    // The platform call takes the existing name first, the reverse of this function's parameters.
    // fileReplace swaps them in the same way.
    return plat::os::renameFile(existingName, newName) ? 1 : 0;
}

int fileReplace(const char* newName, const char* existingName) {
    if (strIsEmpty(newName) || strIsEmpty(existingName)) return 0;
    return plat::os::replaceFile(existingName, newName) ? 1 : 0;
}
