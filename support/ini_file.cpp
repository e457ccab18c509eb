#include "support/ini_file.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/os/file.h"
#include "support/c_locale.h"
#include "support/checked_format.h"
#include "support/dates.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Trims in place: returns the first non-space character and cuts trailing spaces with zeros.
char* trimInPlace(char* text) {
    while (isSpace(*text)) ++text;
    size_t n = std::strlen(text);
    while (n > 0 && isSpace(text[n - 1])) text[--n] = 0;
    return text;
}

int matchSection(const void* data, const void* key) {
    return strEqual(static_cast<const IniSection*>(data)->name, static_cast<const char*>(key), 0);
}

int matchKey(const void* data, const void* key) {
    return strEqual(static_cast<const IniEntry*>(data)->key, static_cast<const char*>(key), 0);
}

// The integer a float entry reports: truncated, limited to the int32 range.
int32_t floatToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Trims a line in place as trimInPlace does, given the zero that ends it; the end of the trimmed text
// comes back in end.
char* trimLine(char* text, char*& end) {
    while (isSpace(*text)) ++text;
    while (end > text && isSpace(end[-1])) *--end = 0;
    return text;
}

// The integer (strtoll, limited to int32) and float (strtod in the "C" locale) readings of a value
// written as plain decimal digits with an optional sign and fraction and at most 15 digits, which
// are exact in a double: the division by a power of ten rounds once, as strtod does. False for any
// other text (exponents, hexadecimal, spaces, words), which the C library then reads.
bool readPlainNumber(const char* text, int32_t& integer, float& value) {
    static constexpr double kPowers[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint64_t digits = 0;
    int count = 0, fraction = 0;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (; isDigit(*p) && count <= 15; ++p, ++count) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    const uint64_t whole = digits;
    if (*p == '.') {
        for (++p; isDigit(*p) && count <= 15; ++p, ++count, ++fraction)
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (count == 0 || count > 15 || isDigit(*p) || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')
        return false;
    const int64_t signedWhole = negative ? -static_cast<int64_t>(whole) : static_cast<int64_t>(whole);
    integer = signedWhole > INT32_MAX
                  ? INT32_MAX
                  : (signedWhole < INT32_MIN ? INT32_MIN : static_cast<int32_t>(signedWhole));
    double v = static_cast<double>(digits);
    if (fraction > 0) v /= kPowers[fraction];
    value = static_cast<float>(negative ? -v : v);
    return true;
}

int32_t textToInt(const char* text) {
    if (text == nullptr) return 0;
    long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// The file manager of this module, or direct local access when it is not there (tools, tests).
struct TextFileReader {
    FmgInterface* fmg = moduleGlobals().fmg;
    int32_t handle = -1;
    int fd = -1;
    bool open(const char* name) {
        if (fmg) {
            handle = fmg->fmgOpenFile(name, 0);
            return handle != -1;
        }
        fd = plat::os::fileOpen(name, plat::os::kOpenRead);
        return fd >= 0;
    }
    int32_t read(char* buffer, int32_t size) {
        if (fmg) return fmg->fmgReadFile(handle, buffer, size);
        int64_t n = plat::os::fileRead(fd, buffer, static_cast<uint64_t>(size));
        return n < 0 ? 0 : static_cast<int32_t>(n);
    }
    void close() {
        if (fmg && handle != -1) fmg->fmgCloseFile(handle);
        if (fd >= 0) plat::os::fileClose(fd);
    }
};

int32_t sizeOf(const char* name) {
    if (FmgInterface* fmg = moduleGlobals().fmg) return fmg->fmgGetFileSize(name);
    plat::os::FileStatus st;
    return plat::os::fileStat(name, st) && st.size < INT32_MAX ? static_cast<int32_t>(st.size) : 0;
}

// Splits the text at "," into at most count numbers (strtod in the "C" locale); returns how many
// separators were found.
int splitNumbers(const char* text, double* out, int count) {
    for (int i = 0; i < count; ++i) out[i] = 0;
    int commas = 0;
    for (const char* p = text; *p; ++p) commas += *p == ',';
    if (commas == 0) return 0;
    const char* p = text;
    for (int i = 0; i < count && p; ++i) {
        out[i] = parseDoubleC(p);
        p = std::strchr(p, ',');
        if (p) ++p;
    }
    return commas;
}

}  // namespace

IniFile::IniFile(const char* fileName, int addMissing, int doNotLoad, int32_t extraBytes) {
    sections_.listSetNodeSource(&nodePool_);
    pathMakeFileName(nullptr, fileName, "INI", path_, sizeof path_);
    int64_t size = static_cast<int64_t>(sizeOf(path_)) + (extraBytes > 0 ? extraBytes : 0);
    if (size > INT32_MAX - 2) size = INT32_MAX - 2;
    strings_.strbufAllocate(static_cast<int32_t>(size) + 1);
    empty_ = strDuplicate("");
    trueText_ = strDuplicate("TRUE");
    falseText_ = strDuplicate("FALSE");
    if (!doNotLoad) iniLoad(path_);
    addMissing_ = addMissing;
}

IniFile::~IniFile() {
    iniClear();
    strFree(&empty_);
    strFree(&trueText_);
    strFree(&falseText_);
    strings_.strbufFree();
}

IniSection* IniFile::makeSection(char* name) {
    void* mem = sectionPool_.take();
    if (mem == nullptr) return nullptr;
    auto* section = new (mem) IniSection{name, {}};
    section->keys.listSetNodeSource(&nodePool_);
    return section;
}

// The section's memory, entries and nodes go back with the pools.
void IniFile::destroySection(IniSection* section) {
    if (section != nullptr) section->~IniSection();
}

void IniFile::iniClear() {
    for (ListNode* n = sections_.first(); n; n = n->next) destroySection(static_cast<IniSection*>(n->data));
    sections_.listClear();
    for (IniEntry* e : foreignEntries_) modFree(e);
    foreignEntries_.clear();
    nodePool_.release();
    entryPool_.release();
    sectionPool_.release();
    index_.clear();
    strings_.strbufReset();
    notesBefore_.clear();
    tailNotes_.clear();
    lastOwnSection_ = nullptr;
    lineEnd_ = "\r\n";
    faults_ = IniReadFaults{};
}

int IniFile::iniReload() {
    iniClear();
    return iniLoad(path_);
}

int IniFile::iniSetAddMissing(int flag) {
    int previous = addMissing_;
    addMissing_ = flag;
    return previous;
}

int IniFile::iniLoad(const char* fileName) {
    includeChain_[0] = nullptr;
    char* before = strings_.strbufEnd();
    loadText(fileName, 0);
    return strings_.strbufEnd() != before ? 1 : 0;
}

IniEntry* IniFile::makeEntry(char* key, int32_t type, char* text) {
    auto* e = static_cast<IniEntry*>(entryPool_.take());
    if (e == nullptr) return nullptr;
    e->key = key;
    e->type = type;
    e->text = text;
    e->integer = 0;
    e->value = 0.0f;
    if (text != nullptr && !readPlainNumber(text, e->integer, e->value)) {
        e->integer = textToInt(text);
        e->value = static_cast<float>(parseDoubleC(text));
    }
    return e;
}

namespace {

// The lines of a file's text, each ended by CR LF, LF, CR or a zero byte (a zero byte is no text, but
// the reader keeps going past it); the ends become zeros. One line can be given back to be read again.
class LineReader {
public:
    LineReader(char* text, char* end) : p_(text), end_(end) {}
    // The next line (its zero-terminated text and where it ends), false at the end of the text.
    bool next(char*& line, char*& lineEnd) {
        if (held_) {
            held_ = false;
            line = heldLine_;
            lineEnd = heldEnd_;
            return true;
        }
        if (p_ >= end_) return false;
        line = p_;
        while (p_ < end_ && *p_ != '\r' && *p_ != '\n' && *p_ != 0) ++p_;
        lineEnd = p_;
        if (p_ < end_) {
            const bool pair = *p_ == '\r' && p_ + 1 < end_ && p_[1] == '\n';
            *p_ = 0;
            p_ += pair ? 2 : 1;
        }
        ++number_;
        return true;
    }
    void giveBack(char* line, char* lineEnd) {
        held_ = true;
        heldLine_ = line;
        heldEnd_ = lineEnd;
    }
    // The number of the line read last (1-based).
    int32_t number() const { return number_; }

private:
    char* p_;
    char* end_;
    bool held_ = false;
    char* heldLine_ = nullptr;
    char* heldEnd_ = nullptr;
    int32_t number_ = 0;
};

// A byte that no text file holds: a control character but tab, CR and LF.
bool hasBinaryBytes(const char* text, const char* end) {
    for (const char* p = text; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F) return true;
    }
    return false;
}

}  // namespace

void IniFile::noteFault(int32_t line) {
    if (faults_.lines++ == 0) faults_.firstLine = line;
}

void IniFile::loadText(const char* fileName, int depth) {
    if (fileName == nullptr || *fileName == 0 || depth >= kMaxIncludeDepth) return;
    // A file already being read further up the include chain would only read itself again.
    for (int i = 0; i < depth; ++i)
        if (strEqual(includeChain_[i], fileName, 0)) return;
    includeChain_[depth] = fileName;

    TextFileReader in;
    if (!in.open(fileName)) return;
    char* text = strings_.strbufEnd();
    int32_t space = strings_.strbufFreeSpace() - 1;  // the zero behind the text must stay inside
    int32_t got = (text && space > 0) ? in.read(text, space) : 0;
    in.close();
    if (got <= 0) return;
    text[got] = 0;
    strings_.strbufAdvanceEnd(got + 1);
    char* const end = text + got;
    // The including file's own lines are judged and its comments kept for the write-back; an
    // included file's are not (its sections are written into the including file).
    const bool own = depth == 0;
    if (own && hasBinaryBytes(text, end)) faults_.binary = true;
    // A file whose lines end in LF alone is written back so; any CR keeps the CR LF of the system.
    if (own)
        lineEnd_ = std::memchr(text, '\r', static_cast<size_t>(got)) == nullptr &&
                           std::memchr(text, '\n', static_cast<size_t>(got)) != nullptr
                       ? "\n"
                       : "\r\n";

    // Each line is trimmed in place (trailing spaces become zeros). Blank and comment lines wait in
    // `notes` for the section or key that follows them.
    std::vector<std::string> includes;
    std::vector<const char*> notes;
    auto keep = [&](const char* note) {
        if (own) notes.push_back(note);
    };
    auto attach = [&](const void* item) {
        if (!notes.empty()) notesBefore_[item] = notes;
        notes.clear();
    };
    LineReader lines(text, end);
    char* line;
    char* lineEnd;
    while (lines.next(line, lineEnd)) {
        char* tEnd = lineEnd;
        char* t = trimLine(line, tEnd);
        if (*t == 0 || *t == ';') {
            keep(t);
            continue;
        }
        if (*t == '[') {
            char* name = t + 1;
            if (tEnd > name && tEnd[-1] == ']')
                tEnd[-1] = 0;
            else if (own)
                noteFault(lines.number());
            int32_t ordinal = -1;
            if (lookUpSection(name, &ordinal)) {
                dbgPrint("Deleting duplicate section %s from %s...", name, fileName);
                // Its lines go with it, up to the next "[" or "#" line.
                while (lines.next(line, lineEnd)) {
                    char* dEnd = lineEnd;
                    char* d = trimLine(line, dEnd);
                    if (*d == '[' || *d == '#') {
                        lines.giveBack(d, dEnd);
                        break;
                    }
                }
                continue;
            }
            IniSection* section = makeSection(name);
            if (section == nullptr) return;
            if (own) {
                // Every section of the file gets its lines before it, none too: a file that keeps its
                // form writes it back after them alone.
                notesBefore_[section] = std::move(notes);
                notes.clear();
                lastOwnSection_ = section;
            }
            // The index learns the section now (it is appended to the list once its keys are read).
            if (ordinal >= 0) ordinal = index_.addSection(section, nullptr);
            // The keys: up to the next "[" or "#" line, which is given back.
            while (lines.next(line, lineEnd)) {
                char* kEnd = lineEnd;
                char* k = trimLine(line, kEnd);
                if (*k == '[' || *k == '#') {
                    lines.giveBack(k, kEnd);
                    break;
                }
                if (*k == 0 || *k == ';') {
                    keep(k);
                    continue;
                }
                auto* eq = static_cast<char*>(std::memchr(k, '=', static_cast<size_t>(kEnd - k)));
                if (eq == nullptr) {
                    if (own) noteFault(lines.number());
                    continue;
                }
                *eq = 0;
                char* keyEnd = eq;
                char* key = trimLine(k, keyEnd);
                char* value = eq + 1;
                while (isSpace(*value)) ++value;  // the line's trailing spaces are gone already
                const uint32_t hash = IniIndex::hashName(key);
                if (lookUpKey(section, ordinal, key, hash)) {
                    dbgPrint("Deleting duplicate key %s from %s...", key, fileName);
                    continue;
                }
                IniEntry* e = makeEntry(key, kIniString, *value ? value : nullptr);
                if (e != nullptr && section->keys.listAppend(e)) {
                    if (own) attach(e);
                    if (ordinal >= 0) index_.addKey(ordinal, key, hash, section->keys.last());
                }
            }
            if (!sections_.listAppend(section)) {
                dbgPrint("Unable to append section %s to the list, file %s!", name, fileName);
                if (ordinal >= 0) index_.dropLastSection();
                forgetNotes(section);
                destroySection(section);
            } else if (ordinal >= 0) {
                index_.setSectionNode(ordinal, sections_.last());
            }
            continue;
        }
        if (*t == '#') {
            char* space = std::strchr(t + 1, ' ');
            const bool include = space != nullptr && strEqualN(t + 1, "include", 7, 0) && space == t + 8;
            if (!include) {
                keep(t);  // a "#" line ends a section's keys and is kept like a comment
                continue;
            }
            char* name = trimInPlace(space + 1);
            if (*name == '"') {
                ++name;
                if (char* close = std::strchr(name, '"')) *close = 0;
            }
            if (*name) includes.emplace_back(name);
            continue;
        }
        // Anything else outside a section's keys is not understood and left out.
        if (own) noteFault(lines.number());
    }
    if (own) tailNotes_ = std::move(notes);
    for (const std::string& inc : includes) loadText(inc.c_str(), depth + 1);
}

void IniFile::forgetNotes(const IniSection* section) {
    if (section == nullptr) return;
    notesBefore_.erase(section);
    for (ListNode* k = section->keys.first(); k; k = k->next) notesBefore_.erase(k->data);
    if (lastOwnSection_ == section) lastOwnSection_ = nullptr;
}

int IniFile::iniWriteFile(const char* newName) {
    if (newName != nullptr && *newName) pathMakeFileName(nullptr, newName, "INI", path_, sizeof path_);
    std::string out;
    char number[64];
    // The blank and comment lines read stay before what they stood before; the file's own last lines
    // end it as they ended the file read. A section is followed by a blank line unless a blank line
    // of the file follows it already, and lines end with CR LF; a file that keeps its form has only
    // the sections it did not hold set apart so, and its lines end as the file's did.
    const char* const eol = keepForm_ ? lineEnd_ : "\r\n";
    bool blankLast = true;
    bool noteLast = false;
    auto writeNotes = [&](const std::vector<const char*>& notes) {
        for (const char* note : notes) {
            out += note;
            out += eol;
            blankLast = *note == 0;
            noteLast = true;
        }
    };
    auto notesOf = [&](const void* item) -> const std::vector<const char*>* {
        const auto found = notesBefore_.find(item);
        return found != notesBefore_.end() ? &found->second : nullptr;
    };
    bool tailWritten = false;
    bool ownLast = false;  // the file's own last section was written last
    for (ListNode* s = sections_.first(); s; s = s->next) {
        auto* section = static_cast<IniSection*>(s->data);
        if (section == nullptr) continue;
        const std::vector<const char*>* before = notesOf(section);
        const bool blankBefore = before != nullptr && !before->empty() && *before->front() == 0;
        if (!out.empty() && !blankLast && !blankBefore && !(keepForm_ && before != nullptr)) out += eol;
        if (before != nullptr) writeNotes(*before);
        out += '[';
        out += section->name ? section->name : "";
        out += "]";
        out += eol;
        for (ListNode* k = section->keys.first(); k; k = k->next) {
            auto* e = static_cast<IniEntry*>(k->data);
            if (e == nullptr) continue;
            if (const std::vector<const char*>* notes = notesOf(e)) writeNotes(*notes);
            out += e->key ? e->key : "";
            out += '=';
            if (e->type == kIniInteger) {
                formatC(number, sizeof number, "%d", e->integer);
                out += number;
            } else if (e->type == kIniFloat) {
                formatC(number, sizeof number, "%f", static_cast<double>(e->value));
                out += number;
            } else if (e->text) {
                out += e->text;
            }
            out += eol;
        }
        blankLast = noteLast = false;
        ownLast = section == lastOwnSection_;
        if (ownLast) {
            writeNotes(tailNotes_);
            tailWritten = true;
        }
    }
    if (!tailWritten) writeNotes(tailNotes_);
    if (!out.empty() && !blankLast && !noteLast && !(keepForm_ && ownLast)) out += eol;
    // A write that fails part-way keeps the previous file whole.
    writeError_.clear();
    if (plat::os::writeWholeFile(path_, out.data(), out.size(), &writeError_)) return 1;
    dbgPrint("Unable to write INI file: %s", writeError_.c_str());
    return 0;
}

IniSection* IniFile::lookUpSection(const char* section, int32_t* ordinal) {
    *ordinal = -1;
    if (section == nullptr) return nullptr;
    if (!index_.matchesSections(sections_.count())) {
        if (!sections_.listFind(matchSection, section)) return nullptr;
        return static_cast<IniSection*>(sections_.currentData());
    }
    // Names are unique in the list, so the cursor search would find the same node from anywhere:
    // it ends on that node, or on none after a miss.
    const int32_t found = index_.findSection(section);
    if (found < 0) {
        if (sections_.first()) sections_.listSetCurrent(nullptr, -1);
        *ordinal = index_.sectionCount();  // where a new section will go
        return nullptr;
    }
    *ordinal = found;
    sections_.listSetCurrent(index_.sectionNode(found), found);
    return index_.section(found);
}

IniEntry* IniFile::lookUpKey(IniSection* section, int32_t ordinal, const char* key, uint32_t hash) {
    List& keys = section->keys;
    if (ordinal < 0 || !index_.matchesKeys(ordinal, keys.count())) {
        if (!keys.listFind(matchKey, key)) return nullptr;
        return static_cast<IniEntry*>(keys.currentData());
    }
    const IniIndex::KeySlot* found = index_.findKey(ordinal, key, hash);
    if (found == nullptr) {
        if (keys.first()) keys.listSetCurrent(nullptr, -1);
        return nullptr;
    }
    keys.listSetCurrent(found->node, found->position());
    return static_cast<IniEntry*>(found->data);
}

IniSection* IniFile::findSection(const char* section) {
    int32_t ordinal;
    return lookUpSection(section, &ordinal);
}

IniEntry* IniFile::findEntry(const char* section, const char* key) {
    int32_t ordinal;
    IniSection* s = lookUpSection(section, &ordinal);
    if (s == nullptr || key == nullptr) return nullptr;
    return lookUpKey(s, ordinal, key, IniIndex::hashName(key));
}

int IniFile::iniSectionExists(const char* section) { return findSection(section) ? 1 : 0; }

int IniFile::iniKeyExists(const char* section, const char* key) { return findEntry(section, key) ? 1 : 0; }

int IniFile::countNumbered(const char* section, const char* pattern) {
    char name[260];
    char previous[260] = {};
    int n = 0;
    for (;;) {
        formatChecked(name, sizeof name, pattern, "d", n + 1);
        // A pattern without a number (or one the checker refused) names the same thing each time.
        if (n > 0 && std::strcmp(name, previous) == 0) return n;
        if (!(section ? iniKeyExists(section, name) : iniSectionExists(name))) return n;
        std::memcpy(previous, name, sizeof name);
        ++n;
    }
}

int IniFile::iniCountSections(const char* pattern) { return countNumbered(nullptr, pattern); }

int IniFile::iniCountKeys(const char* section, const char* pattern) {
    if (findSection(section) == nullptr) return 0;
    return countNumbered(section, pattern);
}

int IniFile::iniGetKeyCount(const char* section) {
    IniSection* s = findSection(section);
    return s ? s->keys.count() : 0;
}

int IniFile::iniRewindKeys(const char* section) {
    IniSection* s = findSection(section);
    if (s == nullptr) return 0;
    s->keys.listRewind();
    return 1;
}

int IniFile::iniNextKey(const char* section) {
    IniSection* s = findSection(section);
    if (s == nullptr) return 0;
    s->keys.listNext();
    return 1;
}

char* IniFile::iniGetCurrentKeyName(const char* section, char* buffer, int size) {
    IniSection* s = findSection(section);
    auto* e = s ? static_cast<IniEntry*>(s->keys.currentData()) : nullptr;
    return strCopy(buffer, e ? e->key : "", size);
}

const char* IniFile::iniGetString(const char* section, const char* key, const char* defaultText, char* buffer,
                                  int size, int caseMode) {
    IniEntry* e = findEntry(section, key);
    if (buffer == nullptr) return e ? (e->text ? e->text : empty_) : nullptr;
    if (e != nullptr) {
        e->type = kIniString;
        strCopy(buffer, e->text, size);
        if (caseMode == kIniUpperCase) strToUpper(buffer);
        if (caseMode == kIniLowerCase) strToLower(buffer);
        return buffer;
    }
    if (addMissing_) iniSetString(section, key, defaultText);
    return strCopy(buffer, defaultText, size);
}

int32_t IniFile::iniGetInt(const char* section, const char* key, int32_t defaultValue) {
    if (IniEntry* e = findEntry(section, key)) {
        e->type = kIniInteger;
        return e->integer;
    }
    if (addMissing_) iniSetInt(section, key, defaultValue);
    return defaultValue;
}

float IniFile::iniGetFloat(const char* section, const char* key, float defaultValue) {
    if (IniEntry* e = findEntry(section, key)) {
        e->type = kIniFloat;
        return e->value;
    }
    if (addMissing_) iniSetFloat(section, key, defaultValue);
    return defaultValue;
}

int32_t IniFile::iniGetBool(const char* section, const char* key, int32_t defaultValue) {
    int32_t result = defaultValue;
    bool fromText = false;
    if (IniEntry* e = findEntry(section, key)) {
        if (strEqual(e->text, "TRUE", 0) || strEqual(e->text, "FALSE", 0)) {
            e->type = kIniString;
            result = strEqual(e->text, "TRUE", 0);
            fromText = true;
        } else {
            e->type = kIniInteger;
            result = e->integer != 0 ? 1 : 0;
        }
    }
    if (!fromText && addMissing_) iniSetString(section, key, result ? "TRUE" : "FALSE");
    return result;
}

char* IniFile::iniGetStringDup(const char* section, const char* key, int caseMode) {
    char buffer[1024];
    iniGetString(section, key, "", buffer, sizeof buffer, caseMode);
    return buffer[0] ? strDuplicate(buffer) : nullptr;
}

void IniFile::iniGetIntPair(const char* section, const char* key, int32_t& a, int32_t& b) {
    char buffer[260];
    iniGetString(section, key, "", buffer, sizeof buffer);
    a = b = 0;
    char* comma = std::strchr(buffer, ',');
    if (comma == nullptr) return;
    *comma = 0;
    a = textToInt(buffer);
    b = textToInt(comma + 1);
}

void IniFile::iniGetDoublePair(const char* section, const char* key, double& a, double& b) {
    char buffer[260];
    iniGetString(section, key, "", buffer, sizeof buffer);
    double v[2];
    splitNumbers(buffer, v, 2);
    a = v[0];
    b = v[1];
}

void IniFile::iniGetFloatPair(const char* section, const char* key, float& a, float& b) {
    double x, y;
    iniGetDoublePair(section, key, x, y);
    a = static_cast<float>(x);
    b = static_cast<float>(y);
}

void IniFile::iniGetTriple(const char* section, const char* key, double out[3]) {
    char buffer[260];
    iniGetString(section, key, "", buffer, sizeof buffer);
    if (splitNumbers(buffer, out, 3) < 2) out[2] = 0;  // z only when a second "," gives one
}

Vec3 IniFile::iniGetVec3(const char* section, const char* key) {
    double v[3];
    iniGetTriple(section, key, v);
    return Vec3{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

DVec3 IniFile::iniGetDVec3(const char* section, const char* key) {
    double v[3];
    iniGetTriple(section, key, v);
    return DVec3{v[0], v[1], v[2]};
}

TimeOfDay IniFile::iniGetTime(const char* section, const char* key) {
    char buffer[260];
    iniGetString(section, key, "", buffer, sizeof buffer);
    TimeOfDay t{};
    if (std::strchr(buffer, ':') == nullptr) return t;
    const char* p = buffer;
    int32_t parts[3] = {0, 0, 0};
    for (int i = 0; i < 3 && p; ++i) {
        parts[i] = textToInt(p);
        p = std::strchr(p, ':');
        if (p) ++p;
    }
    t.timeSet(parts[0], parts[1], parts[2]);
    return t;
}

CalendarDate IniFile::iniGetDate(const char* section, const char* key) {
    char buffer[260];
    iniGetString(section, key, "", buffer, sizeof buffer);
    CalendarDate d{};
    d.year = 0;
    d.month = 1;
    d.day = 1;
    char* first = std::strchr(buffer, '/');
    char* second = first ? std::strchr(first + 1, '/') : nullptr;
    if (first == nullptr) {
        d.year = textToInt(buffer);
    } else if (second == nullptr) {
        d.month = textToInt(buffer);
        d.year = textToInt(first + 1);
    } else {
        d.month = textToInt(buffer);
        d.day = textToInt(first + 1);
        d.year = textToInt(second + 1);
    }
    d.dateNormalize();
    return d;
}

char* IniFile::appendText(const char* text) {
    if (!strings_.strbufAppend(text)) return nullptr;
    return const_cast<char*>(strings_.strbufCurrent());
}

int IniFile::iniSetInt(const char* section, const char* key, int32_t value) {
    if (IniEntry* e = findEntry(section, key)) {
        e->type = kIniInteger;
        e->integer = value;
        return 1;
    }
    char* name = appendText(key);
    if (name == nullptr) {
        dbgPrint("Unable to append string %s to the buffer!", logText(key));
        return 0;
    }
    IniEntry* e = makeEntry(name, kIniInteger, nullptr);
    if (e == nullptr) return 0;
    e->integer = value;
    e->value = static_cast<float>(value);
    return addEntry(section, e, true);
}

int IniFile::iniSetFloat(const char* section, const char* key, float value) {
    if (IniEntry* e = findEntry(section, key)) {
        e->type = kIniFloat;
        e->value = value;
        return 1;
    }
    char* name = appendText(key);
    if (name == nullptr) {
        dbgPrint("Unable to append string %s to the buffer!", logText(key));
        return 0;
    }
    IniEntry* e = makeEntry(name, kIniFloat, nullptr);
    if (e == nullptr) return 0;
    e->value = value;
    e->integer = floatToInt(value);
    return addEntry(section, e, true);
}

int IniFile::iniSetString(const char* section, const char* key, const char* text) {
    char* stored = empty_;
    if (text != nullptr && *text) {
        stored = appendText(text);
        if (stored == nullptr) {
            dbgPrint("Unable to append string %s to the buffer!", text);
            return 0;
        }
    }
    if (IniEntry* e = findEntry(section, key)) {
        e->type = kIniString;
        e->text = stored;
        return 1;
    }
    char* name = appendText(key);
    if (name == nullptr) {
        dbgPrint("Unable to append string key name %s to the buffer!", logText(key));
        return 0;
    }
    IniEntry* e = makeEntry(name, kIniString, stored);
    return e ? addEntry(section, e, true) : 0;
}

int IniFile::iniSetBool(const char* section, const char* key, int32_t flag) {
    char* text = flag ? trueText_ : falseText_;
    if (IniEntry* e = findEntry(section, key)) {
        e->type = kIniString;
        e->text = text;
        return 1;
    }
    char* name = appendText(key);
    if (name == nullptr) {
        dbgPrint("Unable to append string key name %s to the buffer!", logText(key));
        return 0;
    }
    IniEntry* e = makeEntry(name, kIniString, text);
    return e ? addEntry(section, e, true) : 0;
}

int IniFile::iniAddEntry(const char* section, IniEntry* entry) { return addEntry(section, entry, false); }

int IniFile::addEntry(const char* section, IniEntry* entry, bool pooled) {
    if (entry == nullptr) return 0;
    auto drop = [&] {
        if (!pooled) modFree(entry);
    };
    int32_t ordinal;
    IniSection* s = lookUpSection(section, &ordinal);
    if (s == nullptr) {
        char* name = appendText(section);
        if (name == nullptr) {
            dbgPrint("Unable to append string %s to the buffer!", logText(section));
            drop();
            return 0;
        }
        s = makeSection(name);
        if (s == nullptr) {
            drop();
            return 0;
        }
        if (!sections_.listAppend(s)) {
            dbgPrint("Unable to append section %s to the list!", name);
            destroySection(s);
            drop();
            return 0;
        }
        if (ordinal >= 0) ordinal = index_.addSection(s, sections_.last());
    }
    const uint32_t hash = IniIndex::hashName(entry->key);
    if (lookUpKey(s, ordinal, entry->key, hash) || !s->keys.listAppend(entry)) {
        drop();
        return 1;
    }
    if (ordinal >= 0) index_.addKey(ordinal, entry->key, hash, s->keys.last());
    if (!pooled) foreignEntries_.push_back(entry);
    return 1;
}

int IniFile::iniRenameSection(const char* section, const char* newName) {
    int32_t ordinal;
    IniSection* s = lookUpSection(section, &ordinal);
    if (s == nullptr || newName == nullptr) return 0;
    char* name = appendText(newName);
    if (name == nullptr) return 0;
    s->name = name;
    if (ordinal >= 0)
        index_.renameSection(ordinal, name);
    else
        index_.disable();
    return 1;
}

void IniFile::iniRemoveSection(const char* section) {
    int32_t ordinal;
    IniSection* s = lookUpSection(section, &ordinal);
    if (s == nullptr) return;
    sections_.listRemoveCurrent();
    if (ordinal >= 0)
        index_.removeSection(ordinal);
    else
        index_.disable();
    forgetNotes(s);
    destroySection(s);
}
