/*
 * Parses a text source in one pass, line by line: each row is cut out, skipped if blank or a
 * comment, split at its first "=", checked and converted. Entries gather in a local vector that
 * replaces the caller's only at the end, so a failure changes nothing but the error message.
 */
#include "tools/textgen/text_source.h"

#include <cctype>

#include "platform/os/text_codec.h"

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    // Without this return, substr would throw on a string of blanks only.
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A backslash at the end or before another character is copied as it is. Skipping the
        // second character of a pair makes \\n a backslash and an n, not a line break.
        if (s[i] == '\\' && i + 1 < s.size()) {
            char next = s[i + 1];
            if (next == 'n' || next == 't' || next == '\\') {
                out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string upper(std::string s) {
    // toupper is undefined for negative values, which UTF-8 bytes can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool parseTextSource(const std::string& utf8, std::vector<StrTableEntry>& entries, std::string& error) {
    std::string text = utf8.compare(0, 3, "\xEF\xBB\xBF") == 0 ? utf8.substr(3) : utf8;
    std::vector<StrTableEntry> result;
    std::vector<std::string> seen;
    size_t start = 0;
    for (int line = 1; start < text.size() || line == 1; ++line) {
        size_t end = text.find('\n', start);
        std::string row = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Advanced before any continue, or a skipped line would be read again without end.
        start = end == std::string::npos ? text.size() : end + 1;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        // Used only to recognise blank and comment lines; row keeps its spaces for the text.
        std::string trimmed = trim(row);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
        size_t eq = row.find('=');
        std::string where = "line " + std::to_string(line) + ": ";
        if (row.find('\0') != std::string::npos) {  // a table's names and texts end at a NUL
            error = where + "a NUL character";
            return false;
        }
        if (eq == std::string::npos) {
            error = where + "no \"=\"";
            return false;
        }
        std::string name = trim(row.substr(0, eq));
        // The length is counted in UTF-8 bytes, before conversion, so an accented letter takes two
        // or more.
        if (name.empty() || name.size() > 31) {
            error = where + (name.empty() ? "empty name" : "name longer than 31 characters");
            return false;
        }
        for (const std::string& s : seen) {
            if (s == upper(name)) {
                error = where + "name " + name + " given twice";
                return false;
            }
        }
        seen.push_back(upper(name));
        result.push_back(
            {plat::os::utf8ToCp1252(name), plat::os::utf8ToCp1252(unescape(row.substr(eq + 1)))});
    }
    entries.swap(result);
    return true;
}
