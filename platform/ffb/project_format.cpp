/*
 * Turns project text into effects in one forward pass, taking the text line by line and word by
 * word, and refuses the text at its first fault. parseProject clears the output and runs a Reader,
 * whose read() drives the grammar: header, effect count, then an effect line followed by its part
 * lines. The words handed around are views into the caller's memory, so that text must stay in
 * place until parsing ends; names are copied out. Faults in a raw line are remembered in the
 * Reader and take precedence over the grammar's message when the error is filled in.
 */
#include "platform/ffb/project_format.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

namespace plat::ffb {
namespace {

// The position in this table is the kind number stored in a part, so the order must agree with the
// win::kHaptic constants. Slot 0 stays null because 0 marks a kind not recognised.
constexpr const char* kKinds[] = {nullptr, "constant", "sine", "triangle", "sawtoothup", "sawtoothdown"};
constexpr int32_t kMaxDurationMs = 3600000;  // an hour
constexpr int32_t kMaxPeriodMs = 60000;

// Folds ASCII letters only, so the result does not depend on the locale and bytes above 0x7F must
// match exactly.
bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Splits a line into words at blanks; a word in double quotes may hold blanks. False for an
// unclosed quote.
bool splitWords(std::string_view line, std::vector<std::string_view>* words) {
    words->clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            words->push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            // A closing quote must be followed by a blank or the line's end, so "A"1 is refused
            // instead of being split into two words.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') return false;
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"') ++i;
            if (i < line.size() && line[i] == '"') return false;
            words->push_back(line.substr(start, i - start));
        }
    }
    return true;
}

// A decimal integer with an optional sign, within [low, high].
bool parseInt(std::string_view word, int64_t low, int64_t high, int32_t* out) {
    size_t i = 0;
    bool negative = false;
    // A plus sign is accepted as well; a sign with no digit after it fails the next check.
    if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
    if (i >= word.size()) return false;
    int64_t value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') return false;
        value = value * 10 + (word[i] - '0');
        if (value > INT32_MAX) return false;  // far outside every range; stops before int64 overflows
    }
    if (negative) value = -value;
    // The output is written only after this check, so a refused number leaves the caller's value
    // as it was.
    if (value < low || value > high) return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// A cursor over text it does not own, meant for a single read(): the position, line count and
// bad-line state are not reset.
class Reader {
public:
    Reader(const char* text, size_t size) : text_(text), size_(size) {}

    bool read(ProjectData* out, ProjectError* error) {
        std::vector<std::string_view> words;
        if (!nextLine(&words)) return fail(error, "empty project");
        int32_t version = 0;
        // The range 1..1 makes parseInt the version check too: "FFPROJECT 2" fails here.
        if (words.size() != 2 || !equalNoCase(words[0], "FFPROJECT") || !parseInt(words[1], 1, 1, &version))
            return fail(error, "the first line must be FFPROJECT 1");
        if (!nextLine(&words)) return fail(error, "EFFECTS line missing");
        int32_t count = 0;
        if (words.size() != 2 || !equalNoCase(words[0], "EFFECTS"))
            return fail(error, "EFFECTS line missing");
        // The count is checked before the reserve below, so a line such as EFFECTS 1000000000
        // cannot cause a large allocation.
        if (!parseInt(words[1], 0, kMaxEffects, &count)) return fail(error, "effect count outside 0..256");
        out->effects.reserve(static_cast<size_t>(count));
        for (int32_t e = 0; e < count; ++e) {
            if (!nextLine(&words)) return fail(error, "the project ends before its last effect");
            ProjectEffect effect;
            int32_t parts = 0;
            if (!readEffectHeader(words, &effect, &parts, error)) return false;
            for (int32_t p = 0; p < parts; ++p) {
                if (!nextLine(&words)) return fail(error, "the project ends inside an effect");
                win::HapticEffect part;
                if (!readPart(words, &part, error)) return false;
                effect.parts.push_back(part);
            }
            out->effects.push_back(std::move(effect));
        }
        if (nextLine(&words)) return fail(error, "text after the last effect");
        // nextLine also returns false for a bad line, so without this check a project with a
        // faulty line after its last effect would be accepted.
        if (bad_) return fail(error, badReason_);
        return true;
    }

private:
    // The next line that holds words; false at the end of the text or on a bad line.
    bool nextLine(std::vector<std::string_view>* words) {
        // Once a line is bad no further line is read, which keeps line_ on the faulty one.
        while (!bad_ && pos_ < size_) {
            size_t end = pos_;
            while (end < size_ && text_[end] != '\n') ++end;
            std::string_view line(text_ + pos_, end - pos_);
            // A last line without a newline is still read; the position then equals the size and
            // ends the loop.
            pos_ = end < size_ ? end + 1 : end;
            // Blank and comment lines count too, so errors carry the line number an editor would
            // show.
            ++line_;
            // Drops one CR, for CR LF line ends; a CR elsewhere in the line is refused below as a
            // control character.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.size() > kMaxLineLength) return setBad("line too long");
            for (char c : line) {
                // The cast matters where char is signed: bytes of 0x80 and above would be negative
                // there and be taken for control characters.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                    return setBad("control character in the text");
            }
            size_t first = 0;
            while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
            // Comments are recognised at the start of a line only. In "constant ; push" the
            // semicolon is an ordinary word, and readPart refuses it as an unknown key.
            if (first == line.size() || line[first] == ';' || line[first] == '#') continue;
            if (!splitWords(line, words)) return setBad("unclosed or misplaced quote");
            return true;
        }
        return false;
    }

    bool setBad(const char* reason) {
        bad_ = true;
        badReason_ = reason;
        return false;
    }

    bool readEffectHeader(const std::vector<std::string_view>& words, ProjectEffect* effect, int32_t* parts,
                          ProjectError* error) {
        if (words.empty() || !equalNoCase(words[0], "EFFECT")) return fail(error, "EFFECT line expected");
        // Exactly three words, so a name with blanks must be quoted: effect Stall Buffet 2 has
        // four and is refused.
        if (words.size() != 3) return fail(error, "an effect needs a name and a part count");
        const std::string_view name = words[1];
        if (name.empty()) return fail(error, "effect name missing");
        if (name.size() > kMaxNameLength) return fail(error, "effect name longer than 63 characters");
        if (!parseInt(words[2], 1, kMaxParts, parts)) return fail(error, "part count outside 1..16");
        // Copies the name, because the view points into text that may be gone after parsing.
        effect->name.assign(name);
        effect->parts.reserve(static_cast<size_t>(*parts));
        return true;
    }

    // Fills in the defaults, then lets key and value pairs override them; what a kind requires is
    // checked last, so keys may come in any order.
    bool readPart(const std::vector<std::string_view>& words, win::HapticEffect* part, ProjectError* error) {
        if (words.empty()) return fail(error, "part expected");
        part->kind = 0;
        // Starts at 1 because comparing with the null in slot 0 would build a string_view from a
        // null pointer.
        for (int32_t k = 1; k < static_cast<int32_t>(std::size(kKinds)); ++k) {
            if (equalNoCase(words[0], kKinds[k])) part->kind = k;
        }
        if (part->kind == 0) return fail(error, "unknown effect kind");
        // The kind plus whole pairs gives an odd number of words: "sine period 10" has three,
        // "sine period" has two and is refused.
        if (words.size() % 2 != 1) return fail(error, "a part's keys come in pairs of name and value");
        part->magnitude = 10000;
        part->durationMs = win::kHapticInfinite;
        // Zero stands for "not given", as the period key accepts nothing below 1.
        part->periodMs = 0;
        part->direction = 0;
        part->gain = 10000;
        unsigned seen = 0;
        for (size_t i = 1; i + 1 < words.size(); i += 2) {
            const std::string_view key = words[i];
            const std::string_view value = words[i + 1];
            unsigned bit = 0;
            bool ok = false;
            if (equalNoCase(key, "magnitude")) {
                bit = 1;
                ok = parseInt(value, -10000, 10000, &part->magnitude);
            } else if (equalNoCase(key, "duration")) {
                bit = 2;
                // The comma expression stores the infinite duration and yields true, so the
                // keyword counts as a valid value.
                ok = equalNoCase(value, "infinite") ? (part->durationMs = win::kHapticInfinite, true)
                                                    : parseInt(value, 1, kMaxDurationMs, &part->durationMs);
            } else if (equalNoCase(key, "period")) {
                bit = 4;
                ok = parseInt(value, 1, kMaxPeriodMs, &part->periodMs);
            } else if (equalNoCase(key, "direction")) {
                bit = 8;
                ok = parseInt(value, 0, 35999, &part->direction);
            } else if (equalNoCase(key, "gain")) {
                bit = 16;
                ok = parseInt(value, 0, 10000, &part->gain);
            } else {
                return fail(error, "unknown key in a part");
            }
            // In "gain 5 gain 6" the first key sets bit 16 and the second finds it set. The part
            // may already hold the later value, but it is dropped with the failed project.
            if (seen & bit) return fail(error, "key given twice in a part");
            seen |= bit;
            if (!ok) return fail(error, "value out of range in a part");
        }
        if (part->kind != win::kHapticConstant && part->periodMs == 0)
            return fail(error, "a wave needs a period");
        if (part->kind == win::kHapticConstant && (seen & 4))
            return fail(error, "a constant push has no period");
        return true;
    }

    // Reports the line read last, so a project cut short names its final line, and an empty text
    // gives 0. Returns false so callers can return its result directly.
    bool fail(ProjectError* error, const char* message) {
        if (error != nullptr) {
            error->line = line_;
            error->message = bad_ ? badReason_ : message;
        }
        return false;
    }

    const char* text_;
    size_t size_;
    size_t pos_ = 0;
    int line_ = 0;
    bool bad_ = false;
    const char* badReason_ = "";
};

}  // namespace

bool parseProject(const void* data, size_t size, ProjectData* out, ProjectError* error) {
    if (out == nullptr) return false;
    out->effects.clear();
    if (error != nullptr) *error = ProjectError();
    // Null data is read as an empty text whatever size was passed, and fails with "empty project".
    if (data == nullptr) size = 0;
    Reader reader(static_cast<const char*>(data), size);
    if (reader.read(out, error)) return true;
    // Drops the effects read before the fault, so a caller cannot pick up half a project.
    out->effects.clear();
    return false;
}

// Kind 0 gives null like any number outside the table.
const char* kindName(int32_t kind) {
    return kind >= 1 && kind < static_cast<int32_t>(std::size(kKinds)) ? kKinds[kind] : nullptr;
}

}  // namespace plat::ffb
