/*
 * Turns the text of an input script into a list of declared controllers and a list of events
 * sorted by frame. parseInputScript cuts the text into lines and tokenize cuts a line into words;
 * a LineParser then hands the words one after another to parseController or parseEvent. A line
 * that fails adds an error with its number and no events, and parsing goes on with the next one.
 * Three frame counters carry over from line to line, because relative frames and waits depend on
 * the lines before them.
 */
#include "platform/win/input_script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/win/key_names.h"

namespace plat::win {
namespace {

// Folds the letters a to z alone, so the result does not depend on the locale. The lengths are
// compared first, which keeps a mere beginning of a name from matching.
bool equalNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Reads a whole token as an integer (decimal, or 0x hexadecimal, optional sign) within limits.
bool parseInt(const std::string& token, long long low, long long high, long long& out) {
    // Base 0 lets strtoll tell decimal from 0x by itself. It reports a value out of range through
    // errno and does not reset it on success, so errno is cleared before the call. The test of
    // *end refuses trailing characters, as in "12x", and out keeps its old value on a failure.
    if (token.empty()) return false;
    const char* begin = token.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(begin, &end, 0);
    if (errno != 0 || end == begin || *end != 0) return false;
    // Leading zeros would make strtoll read octal: refuse them to keep "010" from meaning 8.
    const char* digits = begin + ((*begin == '-' || *begin == '+') ? 1 : 0);
    // "0" passes because no digit follows it, and "0x1F" because an x does; "-010" is refused,
    // since the sign was skipped above.
    if (digits[0] == '0' && digits[1] >= '0' && digits[1] <= '9') return false;
    if (v < low || v > high) return false;
    out = v;
    return true;
}

// Splits a line into words; "..." makes one word; '#' outside quotes ends the line.
bool tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    // The carriage return counts as a blank, so files with Windows line ends read the same. A
    // quote opens quoted text only at the start of a word; within a word it is an ordinary
    // character. A '#' ends a word as well: "tap#note" gives "tap".
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "unterminated quoted text";
                return false;
            }
            // An empty pair of quotes still makes a word, an empty one, so callers that need text
            // have to check for that.
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                ++i;
            words.push_back(line.substr(start, i - start));
        }
    }
    return true;
}

// A cursor over the words of one line that remembers what went wrong. Its reading methods return
// false on failure, so a parser can chain them with || and leave at the first one that fails. It
// keeps a reference to the words, so the vector has to outlive it.
class LineParser {
public:
    LineParser(const std::vector<std::string>& words, size_t start) : words_(words), pos_(start) {}

    bool atEnd() const { return pos_ >= words_.size(); }
    const std::string& peek() const { return words_[pos_]; }
    // The text in `what` serves the error message alone; it names the word that was expected.
    bool word(std::string& out, const char* what) {
        if (atEnd()) return fail(std::string("missing ") + what);
        out = words_[pos_++];
        return true;
    }
    // The limits are part of the message: a controller index of 16 is reported as "bad controller
    // index '16' (0..15)".
    bool number(long long low, long long high, long long& out, const char* what) {
        std::string w;
        if (!word(w, what)) return false;
        if (!parseInt(w, low, high, out))
            return fail(std::string("bad ") + what + " '" + w + "' (" + std::to_string(low) + ".." +
                        std::to_string(high) + ")");
        return true;
    }
    // Called after the last expected word, so that a surplus one is an error instead of being
    // dropped silently: "key tap A B" ends with "unexpected 'B'".
    bool end() {
        if (!atEnd()) return fail("unexpected '" + words_[pos_] + "'");
        return true;
    }
    // Returns false so that a caller can report and leave in one statement. The first message is
    // kept, as it lies closest to the cause.
    bool fail(const std::string& message) {
        if (error_.empty()) error_ = message;
        return false;
    }
    const std::string& error() const { return error_; }

private:
    const std::vector<std::string>& words_;
    size_t pos_;
    std::string error_;
};

// down|up|tap -> 1, 0, 2.
bool parseAction(LineParser& p, int& action) {
    std::string w;
    if (!p.word(w, "down|up|tap")) return false;
    if (equalNoCase(w, "down"))
        action = 1;
    else if (equalNoCase(w, "up"))
        action = 0;
    else if (equalNoCase(w, "tap"))
        action = 2;
    else
        return p.fail("expected down, up or tap, not '" + w + "'");
    return true;
}

// Controller properties: name "TEXT", axes N, buttons N, hats N, ffb.
bool parseController(LineParser& p, ControllerInfo& info) {
    std::strncpy(info.name, "Joystick", sizeof(info.name) - 1);
    info.axes = 2;
    info.buttons = 4;
    info.hats = 0;
    info.attached = true;
    // The properties may come in any order, and a repeated one overrides the earlier. The loop
    // runs to the end of the line, so callers need no end() after it.
    while (!p.atEnd()) {
        std::string key;
        p.word(key, "property");
        long long v = 0;
        if (equalNoCase(key, "name")) {
            std::string name;
            if (!p.word(name, "name text")) return false;
            // strncpy adds no terminator when the name fills the space it is given, so the zeroed
            // array provides it; a longer name is cut.
            std::memset(info.name, 0, sizeof(info.name));
            std::strncpy(info.name, name.c_str(), sizeof(info.name) - 1);
        } else if (equalNoCase(key, "axes")) {
            // The counts match the indexes parseEvent accepts: 8 axes are 0 to 7 there, 32 buttons
            // 0 to 31 and 4 hats 0 to 3.
            if (!p.number(0, 8, v, "axis count")) return false;
            info.axes = static_cast<int32_t>(v);
        } else if (equalNoCase(key, "buttons")) {
            if (!p.number(0, 32, v, "button count")) return false;
            info.buttons = static_cast<int32_t>(v);
        } else if (equalNoCase(key, "hats")) {
            if (!p.number(0, 4, v, "hat count")) return false;
            info.hats = static_cast<int32_t>(v);
        } else if (equalNoCase(key, "ffb")) {
            info.forceFeedback = true;
        } else {
            return p.fail("unknown controller property '" + key + "'");
        }
    }
    return true;
}

// The highest index, not the count: 0 to 15 makes sixteen controllers.
constexpr long long kMaxControllers = 15;

// Wraps one raw input event for the script; when it plays, the window delivers the raw part as it
// stands.
ScriptEvent rawEvent(uint32_t frame, int32_t kind, int32_t device, int32_t code, int32_t value) {
    ScriptEvent e;
    e.frame = frame;
    e.kind = ScriptEvent::kInput;
    e.raw.kind = kind;
    e.raw.device = device;
    e.raw.code = code;
    e.raw.value = value;
    return e;
}

// A down/up/tap of a key or button: tap adds the release one round later.
void pushPress(std::vector<ScriptEvent>& out, uint32_t frame, int32_t kind, int32_t device, int32_t code,
               int action) {
    // A tap at frame 10 gives a press at 10 and a release at 11, so the application sees the key
    // held for a round.
    out.push_back(rawEvent(frame, kind, device, code, action == 0 ? 0 : 1));
    if (action == 2) out.push_back(rawEvent(frame + 1, kind, device, code, 0));
}

// Names keyboards print that the script calls otherwise: the key a player means by them comes first
// in the hint ("ENTER" is the main keyboard's RETURN before it is the keypad's NUMPADENTER).
struct OtherKeyName {
    const char* printed;
    const char* name;
};
constexpr OtherKeyName kOtherKeyNames[] = {
    {"ENTER", "RETURN"}, {"CTRL", "LCONTROL"}, {"CTRL", "RCONTROL"}, {"PAGEUP", "PGUP"}, {"PAGEDOWN", "PGDN"},
};

// For an unknown key name, the names it may have meant: the script's name of a key a keyboard prints
// otherwise ("ENTER": RETURN), then those that begin with it ("UP": UPARROW), else those that hold
// it ("ARROW"); at most four; empty when there are none.
std::string keyNameHint(const std::string& key) {
    auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    const std::string wanted = upper(key);
    std::vector<std::string> other, starting, holding;
    // The table is compared with the key in capitals, so its printed names have to be in capitals
    // too. A printed name may stand there more than once: "CTRL" suggests both LCONTROL and
    // RCONTROL.
    for (const OtherKeyName& k : kOtherKeyNames)
        if (wanted == k.printed) other.push_back(k.name);
    for (const KeyCodeName& k : kKeyCodeNames) {
        const std::string name = k.name;
        // A name of the same length or shorter cannot hold the key with something more around it,
        // and an exact match was found before a hint was asked for.
        if (name.size() <= wanted.size()) continue;
        // With a start position of 0, rfind looks at the beginning of the name and nowhere else.
        // Names that merely hold the key need a key of two characters or more, since a single
        // letter would bring up far too many.
        if (name.rfind(wanted, 0) == 0)
            starting.push_back(name);
        else if (wanted.size() >= 2 && name.find(wanted) != std::string::npos)
            holding.push_back(name);
    }
    std::vector<std::string> names = other;
    for (const std::string& name : starting.empty() ? holding : starting) names.push_back(name);
    if (names.empty()) return {};
    std::string hint = " (did you mean ";
    // Four names are shown, and with a fifth the hint ends in ", ...?)" to tell that there are
    // more.
    for (size_t i = 0; i < names.size() && i < 4; ++i) hint += (i == 0 ? "" : ", ") + names[i];
    return hint + (names.size() > 4 ? ", ...?)" : "?)");
}

// Reads one event from the words behind the frame number. In each branch the events are pushed
// after the whole line has been checked, so a failure leaves `out` as it was.
bool parseEvent(LineParser& p, uint32_t frame, std::vector<ScriptEvent>& out) {
    std::string what;
    if (!p.word(what, "event")) return false;
    long long a = 0, b = 0;
    int action = 0;
    if (equalNoCase(what, "key")) {
        std::string key;
        // The action comes before the key, as in "key tap RETURN".
        if (!parseAction(p, action) || !p.word(key, "key")) return false;
        int code = scriptKeyCode(key);
        if (code < 0) return p.fail("unknown key '" + key + "'" + keyNameHint(key));
        if (!p.end()) return false;
        pushPress(out, frame, RawInputEvent::kKey, 0, code, action);
        return true;
    }
    if (equalNoCase(what, "mouse")) {
        std::string sub;
        if (!p.word(sub, "mouse event")) return false;
        if (equalNoCase(sub, "move")) {
            if (!p.number(-32768, 32767, a, "x movement") || !p.number(-32768, 32767, b, "y movement") ||
                !p.end())
                return false;
            ScriptEvent e;
            e.frame = frame;
            e.kind = ScriptEvent::kMouseMove;
            e.x = static_cast<int32_t>(a);
            e.y = static_cast<int32_t>(b);
            out.push_back(e);
            return true;
        }
        if (equalNoCase(sub, "pos")) {
            if (!p.number(-32768, 32767, a, "x") || !p.number(-32768, 32767, b, "y") || !p.end())
                return false;
            ScriptEvent e;
            e.frame = frame;
            // Unlike a move, this names a place in the window; the headless window takes two
            // rounds to reach it.
            e.kind = ScriptEvent::kMousePlace;
            e.x = static_cast<int32_t>(a);
            e.y = static_cast<int32_t>(b);
            out.push_back(e);
            return true;
        }
        if (equalNoCase(sub, "wheel")) {
            if (!p.number(-32768, 32767, a, "wheel movement") || !p.end()) return false;
            out.push_back(rawEvent(frame, RawInputEvent::kMouseWheel, 0, 0, static_cast<int32_t>(a)));
            return true;
        }
        // The action word has been taken already as the kind of mouse event, so it is matched here
        // and not by parseAction. The button number follows it: "mouse tap 0".
        int act = -1;
        if (equalNoCase(sub, "down"))
            act = 1;
        else if (equalNoCase(sub, "up"))
            act = 0;
        else if (equalNoCase(sub, "tap"))
            act = 2;
        else
            return p.fail("unknown mouse event '" + sub + "'");
        if (!p.number(0, 3, a, "mouse button") || !p.end()) return false;
        pushPress(out, frame, RawInputEvent::kMouseButton, 0, static_cast<int32_t>(a), act);
        return true;
    }
    if (equalNoCase(what, "joy")) {
        long long index = 0;
        std::string sub;
        if (!p.number(0, kMaxControllers, index, "controller index") || !p.word(sub, "controller event"))
            return false;
        const int32_t dev = static_cast<int32_t>(index);
        if (equalNoCase(sub, "axis")) {
            if (!p.number(0, 7, a, "axis") || !p.number(-32768, 32767, b, "axis value") || !p.end())
                return false;
            out.push_back(rawEvent(frame, RawInputEvent::kJoyAxis, dev, static_cast<int32_t>(a),
                                   static_cast<int32_t>(b)));
            return true;
        }
        if (equalNoCase(sub, "button")) {
            if (!p.number(0, 31, a, "button") || !parseAction(p, action) || !p.end()) return false;
            pushPress(out, frame, RawInputEvent::kJoyButton, dev, static_cast<int32_t>(a), action);
            return true;
        }
        if (equalNoCase(sub, "hat")) {
            std::string value;
            if (!p.number(0, 3, a, "hat") || !p.word(value, "hat value")) return false;
            // The centre is stored as -1, which lies outside the range of directions and so cannot
            // be mistaken for one; 36000 is refused.
            if (equalNoCase(value, "center") || equalNoCase(value, "centre")) {
                b = -1;
            } else if (!parseInt(value, 0, 35999, b)) {
                return p.fail("bad hat value '" + value + "' (0..35999 or center)");
            }
            if (!p.end()) return false;
            out.push_back(rawEvent(frame, RawInputEvent::kJoyHat, dev, static_cast<int32_t>(a),
                                   static_cast<int32_t>(b)));
            return true;
        }
        if (equalNoCase(sub, "add")) {
            ScriptEvent e;
            e.frame = frame;
            e.kind = ScriptEvent::kControllerAdd;
            e.device = dev;
            // The properties take up the rest of the line, and the event is pushed once they have
            // all been read.
            if (!parseController(p, e.controller)) return false;
            out.push_back(e);
            return true;
        }
        if (equalNoCase(sub, "remove")) {
            if (!p.end()) return false;
            ScriptEvent e;
            e.frame = frame;
            e.kind = ScriptEvent::kControllerRemove;
            e.device = dev;
            out.push_back(e);
            return true;
        }
        return p.fail("unknown controller event '" + sub + "'");
    }
    if (equalNoCase(what, "focus")) {
        std::string state;
        if (!p.word(state, "on|off")) return false;
        // -1 marks a word that is neither of the two, so that it is reported and not taken for
        // "off".
        int v = equalNoCase(state, "on") ? 1 : equalNoCase(state, "off") ? 0 : -1;
        if (v < 0) return p.fail("expected on or off, not '" + state + "'");
        if (!p.end()) return false;
        ScriptEvent e;
        e.frame = frame;
        e.kind = ScriptEvent::kFocus;
        e.value = v;
        out.push_back(e);
        return true;
    }
    if (equalNoCase(what, "lose")) {
        std::string device;
        if (!p.word(device, "keyboard|mouse|joy")) return false;
        if (equalNoCase(device, "keyboard")) {
            if (!p.end()) return false;
            // The code tells what was lost: 0 the keyboard, 1 the mouse, 2 a controller. The
            // device number carries an index for a controller and is 0 for the other two.
            out.push_back(rawEvent(frame, RawInputEvent::kDeviceLost, 0, 0, 0));
        } else if (equalNoCase(device, "mouse")) {
            if (!p.end()) return false;
            out.push_back(rawEvent(frame, RawInputEvent::kDeviceLost, 0, 1, 0));
        } else if (equalNoCase(device, "joy")) {
            if (!p.number(0, kMaxControllers, a, "controller index") || !p.end()) return false;
            out.push_back(rawEvent(frame, RawInputEvent::kDeviceLost, static_cast<int32_t>(a), 2, 0));
        } else {
            return p.fail("expected keyboard, mouse or joy, not '" + device + "'");
        }
        return true;
    }
    if (equalNoCase(what, "close") || equalNoCase(what, "quit")) {
        ScriptEvent e;
        e.frame = frame;
        e.kind = equalNoCase(what, "close") ? ScriptEvent::kClose : ScriptEvent::kQuit;
        // The exit code is optional and belongs to quit alone; without one the event keeps its
        // initial value. After "close" a number is left over, and end() refuses it.
        if (e.kind == ScriptEvent::kQuit && !p.atEnd()) {
            if (!p.number(-2147483647LL - 1, 2147483647LL, a, "exit code")) return false;
            e.value = static_cast<int32_t>(a);
        }
        if (!p.end()) return false;
        out.push_back(e);
        return true;
    }
    return p.fail("unknown event '" + what + "'");
}

}  // namespace

// Takes a hexadecimal code or a name from the key table, without regard to case, and gives -1 for
// anything else. "0x0D" gives 13 and "0x100" gives -1, as it is above 255. A decimal number gets
// no special treatment and is looked up as a name.
int scriptKeyCode(const std::string& token) {
    long long v = 0;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        return parseInt(token, 0, 255, v) ? static_cast<int>(v) : -1;
    }
    for (const KeyCodeName& k : kKeyCodeNames) {
        if (equalNoCase(token, k.name)) return k.code;
    }
    return -1;
}

InputScript parseInputScript(const std::string& text) {
    InputScript script;
    uint32_t lastFrame = 0;  // the previous line's frame ("+N" counts from it)
    uint32_t maxFrame = 0;   // the latest frame so far (a wait holds there)
    uint32_t floor = 0;      // the last wait's frame: no later line plays before it
    int lineNumber = 0;
    size_t pos = 0;
    // The comparison includes the end of the text, so a last line without a newline is read too.
    // After that line pos is one past the size, which ends the loop.
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        // Counted before anything can skip the line, so blank and comment lines are included and
        // the numbers match those of an editor.
        ++lineNumber;
        std::vector<std::string> words;
        std::string error;
        if (!tokenize(line, words, error)) {
            script.errors.push_back({lineNumber, error});
            continue;
        }
        if (words.empty()) continue;
        if (equalNoCase(words[0], "joystick")) {
            LineParser p(words, 1);
            long long index = 0;
            ScriptDeclaredController c;
            if (p.number(0, kMaxControllers, index, "controller index") && parseController(p, c.info)) {
                c.index = static_cast<int32_t>(index);
                script.controllers.push_back(c);
            } else {
                script.errors.push_back({lineNumber, p.error()});
            }
            continue;
        }
        if (equalNoCase(words[0], "wait")) {
            LineParser p(words, 1);
            ScriptEvent e;
            if (!p.word(e.file, "file") || !p.word(e.text, "text") || !p.end()) {
                script.errors.push_back({lineNumber, p.error()});
                continue;
            }
            // waitMet keeps one byte less than the text between two looks, so it relies on a text
            // of at least one character.
            if (e.file.empty() || e.text.empty()) {
                script.errors.push_back({lineNumber, e.file.empty() ? "empty file name" : "empty text"});
                continue;
            }
            e.kind = ScriptEvent::kWait;
            // A wait takes the latest frame so far, not that of the line before it. After "frame
            // 100 key tap A" the release is at 101, so the wait is at 101 too and the key is up
            // before the script holds. A following "+5" then means 106, and "frame 50" is raised
            // to 101.
            e.frame = maxFrame;
            e.line = lineNumber;
            script.events.push_back(e);
            lastFrame = floor = maxFrame;
            continue;
        }
        if (!equalNoCase(words[0], "frame")) {
            script.errors.push_back(
                {lineNumber, "expected 'frame', 'wait' or 'joystick', not '" + words[0] + "'"});
            continue;
        }
        LineParser p(words, 1);
        std::string frameText;
        long long frame = 0;
        bool ok = p.word(frameText, "frame number");
        if (ok) {
            // An empty word, which quotes can give, reads as a zero character here and is then
            // refused by parseInt.
            bool relative = frameText[0] == '+';
            ok = parseInt(relative ? frameText.substr(1) : frameText, 0, 100000000, frame);
            if (!ok) {
                p.fail("bad frame number '" + frameText + "'");
            } else if (relative) {
                // After a line at frame 100, "+5" means 105.
                frame += lastFrame;
            }
        }
        // Without this, a line written behind a wait with an earlier frame would be sorted in
        // front of it and play before the text shows up.
        if (ok && frame < floor) frame = floor;
        // The line's events are gathered apart, so the script's list is extended only when the
        // whole line is good.
        std::vector<ScriptEvent> events;
        if (ok) ok = parseEvent(p, static_cast<uint32_t>(frame), events);
        if (!ok) {
            script.errors.push_back({lineNumber, p.error()});
            continue;
        }
        // Reached by good lines only, so a bad one does not shift the relative frames behind it.
        // This is the frame of the line itself: after a tap at 100, "+1" means 101, the frame of
        // its release.
        lastFrame = static_cast<uint32_t>(frame);
        for (const ScriptEvent& e : events) maxFrame = std::max(maxFrame, e.frame);
        script.events.insert(script.events.end(), events.begin(), events.end());
    }
    // Lines may name their frames in any order, but the window plays the list from front to back.
    // The sort has to be stable: events of one frame keep the order of their lines, which leaves a
    // wait behind the events written before it and ahead of those written after it.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& x, const ScriptEvent& y) { return x.frame < y.frame; });
    return script;
}

}  // namespace plat::win
