// The mission script's reader and parser: tokens, variables, rules with their conditions and actions.
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "missions/core/missionfile/mission_keys.h"
#include "missions/core/script/mission_script.h"
#include "support/interfaces/fmg.h"
#include "support/module_globals.h"
#include "support/paths.h"

namespace {

// Compares without regard to case, for ASCII letters only and independent of the locale. The token
// is a view without a terminator, so the lengths are compared first, which also keeps the index
// within b.
bool sameWord(std::string_view a, const char* b) {
    const size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y)) return false;
    }
    return true;
}

// Returns the position of the first match, or -1. Callers add that position to a base kind or use
// it directly as an operator value, so the order of the word tables is part of their meaning.
int32_t findWord(std::string_view token, const char* const* words, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (sameWord(token, words[i])) return i;
    return -1;
}

// The longest leading decimal number of a token ([sign] digits [. digits] [exponent]), 0 when the
// token does not start with one; kept finite.
float readReal(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const size_t digitsStart = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while
    // "-" and "." give 0. What follows the number is ignored: "12.5km" gives 12.5.
    size_t digits = i - digitsStart;
    if (i < t.size() && t[i] == '.') {
        const size_t f = ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        digits += i - f;
    }
    if (digits == 0) return 0.0f;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        // The exponent is taken only when at least one digit follows it. For "2e" or "2e+" i stays
        // in front of the letter and the value is 2.
        size_t e = i + 1;
        if (e < t.size() && (t[e] == '+' || t[e] == '-')) ++e;
        const size_t es = e;
        while (e < t.size() && t[e] >= '0' && t[e] <= '9') ++e;
        if (e > es) i = e;
    }
    // Long digit runs cost nothing to the value but a copy; keep the copy bounded.
    if (i > 400) return 0.0f;
    // strtod needs a terminated string, which a view into the script text is not. The 401 bytes
    // hold the longest accepted prefix of 400 characters and its terminator.
    char buffer[401];
    std::memcpy(buffer, t.data(), i);
    buffer[i] = '\0';
    const double v = std::strtod(buffer, nullptr);
    if (!(v == v)) return 0.0f;
    // The conversion to float is undefined for a double outside its range, so the value is clamped
    // first: "1e999" becomes FLT_MAX.
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

// The leading decimal integer of a token, 0 without one; clamped to the int32 range.
int32_t readInteger(std::string_view t) {
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    int64_t v = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        v = v * 10 + (t[i] - '0');
        // Holding v at 2147483648 after each digit keeps v * 10 far from overflowing int64,
        // however long the token is. The limit is one above INT32_MAX so that "-2147483648" comes
        // out exactly; a positive value is cut to INT32_MAX below.
        if (v > static_cast<int64_t>(INT32_MAX) + 1) v = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return static_cast<int32_t>(v);
}

// The position of a word decides its condition kind: kCondAirFirst + position for AirMission,
// kCondGroundFirst + position for GroundMission. "AGL" at position 11 gives 5 + 11 = 16,
// kCondAirAgl. Reordering or inserting words would silently change the kinds.
constexpr const char* kTriggerWords[] = {"Waypoint",
                                         "Damage",
                                         "MissionStatus",
                                         "DistanceToPosition",
                                         "DistanceToAirMission",
                                         "DistanceToGroundMission",
                                         "DistanceToWaypoint",
                                         "Detected",
                                         "PositionX",
                                         "PositionY",
                                         "PositionZ",
                                         "AGL",
                                         "NumWeapons"};
constexpr int32_t kAirTriggerCount = 13;
// Ground missions know only the words up to PositionY, giving kinds 18 to 27. PositionZ, AGL and
// NumWeapons are not understood for them.
constexpr int32_t kGroundTriggerCount = 10;
// In the order of ScriptOperator, since the position found is stored as the operator.
constexpr const char* kOperators[] = {"EQ", "LT", "GT", "LE", "GE"};
// The position is added to kActAirFirst or kActGroundFirst, giving kinds 10 to 17 and 18 to 25.
// The words from SetWaypoint on take an argument, which parseAction decides by position.
constexpr const char* kFlightCommands[] = {"Activate",         "Deactivate",     "SetWaypoint",
                                           "SetMissionStatus", "SetAirTarget",   "SetGroundTarget",
                                           "SendAIMessage",    "SetInvulnerable"};
// Used to notice that a VAR has no initial value because the next statement already begins.
constexpr const char* kKeywords[] = {"VAR", "IF", "THEN", "AND", "OR"};

// Cuts the text into tokens at runs of separators; a token that begins with "//" comments out the
// rest of its line. One token may be given back.
class Tokens {
public:
    // The tokens handed out are views into this text, so it must stay alive and unchanged while
    // the parser runs.
    Tokens(const char* text, int32_t size) : p_(text), end_(text + (size > 0 ? size : 0)) {}

    bool next(std::string_view& out) {
        if (hasBack_) {
            hasBack_ = false;
            out = back_;
            line = backLine_;
            return true;
        }
        for (;;) {
            while (p_ < end_ && isSeparator(*p_)) {
                if (*p_ == '\n') ++lineAtCursor_;
                ++p_;
            }
            if (p_ >= end_) return false;
            const char* start = p_;
            while (p_ < end_ && !isSeparator(*p_)) ++p_;
            // A comment is recognised only at the start of a token: "a//b" stays one word. The
            // skip stops in front of the line break, so the separator loop above still counts that
            // line.
            if (p_ - start >= 2 && start[0] == '/' && start[1] == '/') {
                while (p_ < end_ && *p_ != '\n' && *p_ != '\r') ++p_;
                continue;
            }
            out = std::string_view(start, static_cast<size_t>(p_ - start));
            line = lineAtCursor_;
            return true;
        }
    }
    // There is a single slot, so a token must be fetched again before another is given back. Its
    // line is kept with it, because the cursor may already stand on a later line.
    void giveBack(std::string_view token) {
        back_ = token;
        backLine_ = line;
        hasBack_ = true;
    }
    // Line of the token last returned by next(), used for log messages; lineAtCursor_ is where
    // scanning has got to.
    int32_t line = 1;

private:
    // A comma separates like a blank, so "x,1" is two tokens. A zero byte does too, so it does not
    // end the script, and no token contains one.
    static bool isSeparator(char c) {
        return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' ||
               c == '\0';
    }
    const char* p_;
    const char* end_;
    int32_t lineAtCursor_ = 1;
    std::string_view back_;
    int32_t backLine_ = 0;
    bool hasBack_ = false;
};

class Parser {
public:
    Parser(MissionScript& script, const char* text, int32_t size) : s_(script), t_(text, size) {}
    void run();

private:
    void logAt(int32_t line) const {
        dbgPrint("...in mission script %s, line %d", s_.fileName.c_str(), line);
    }
    ScriptCondition parseCondition();
    ScriptAction parseAction();
    void appendCondition(int32_t join);
    void appendAction();
    void finishRule();
    // The copy supplies the terminator that the lookup needs. Only variables declared earlier in
    // the text are found, as the script is parsed in a single pass.
    int32_t variableOf(std::string_view token) const {
        return s_.scriptFindVariable(std::string(token).c_str());
    }
    // Gives -1 when the name list is full. The callers still set the kind in that case, so a
    // subject of -1 can occur in a condition or action that was understood.
    int32_t nameOf(std::string_view token) { return s_.scriptAddName(std::string(token).c_str()); }
    // An integer or real argument: a variable name, else a number.
    void argument(ScriptAction& a, std::string_view token, bool real) {
        // A variable takes precedence over a number: if the script declares a variable named "5",
        // the token 5 refers to it.
        const int32_t v = variableOf(token);
        if (v >= 0) {
            a.argumentVariable = v;
        } else if (real) {
            a.real = readReal(token);
        } else {
            a.integer = readInteger(token);
        }
    }

    MissionScript& s_;
    Tokens t_;
    ScriptRule rule_;
    // Together with inConditions_ this is the parser's state. Without a rule, the parser waits for
    // IF; with inConditions_ set it is between IF and THEN; with a rule but no inConditions_ it is
    // in the action list. rule_ is the rule being built and reaches the script only through
    // finishRule.
    bool haveRule_ = false;
    bool inConditions_ = false;
    int32_t ruleLine_ = 0;
    bool reportedRuleLimit_ = false;
};

// The kind is kept in a local and stored at the very end, so a return on the way, at the end of
// the text or at an unknown variable, leaves kind 0, which is never true.
ScriptCondition Parser::parseCondition() {
    ScriptCondition c;
    std::string_view token;
    if (!t_.next(token)) return c;
    c.line = t_.line;
    // The IF that opens a rule was already taken by run(), so this skips an optional repeated one,
    // as in "AND IF x GT 3".
    if (sameWord(token, "IF") && !t_.next(token)) return c;
    int32_t kind = 0;
    if (sameWord(token, "MissionTime")) {
        kind = kCondMissionTime;
    } else if (sameWord(token, "Random")) {
        kind = kCondRandom;
    } else if (sameWord(token, "InputEvent")) {
        if (!t_.next(token)) return c;
        c.subject = nameOf(token);
        kind = kCondInputEvent;
    } else if (sameWord(token, "AirMission") || sameWord(token, "GroundMission")) {
        const bool air = sameWord(token, "AirMission");
        if (!t_.next(token)) return c;
        const int32_t n = readInteger(token);
        // Scripts count missions from 1 and the index from 0: "3" gives 2, and a token that is no
        // number gives -1. The bracket is 0 only for INT32_MIN, where subtracting 1 would
        // overflow.
        c.subject = n - (n > INT32_MIN);
        if (!t_.next(token)) return c;
        const int32_t p = findWord(token, kTriggerWords, air ? kAirTriggerCount : kGroundTriggerCount);
        if (p >= 0) {
            kind = (air ? kCondAirFirst : kCondGroundFirst) + p;
            // Shifting ground triggers to the air numbering lets one set of checks serve both.
            // DistanceToPosition (8) takes two reals; 9 to 11, the distances to an air mission, a
            // ground mission and a waypoint, take one integer. A wrong operand count here would
            // shift all the tokens that follow.
            const int32_t local = p + kCondAirFirst;  // the trigger as an air kind
            if (local == kCondAirDistanceToPosition) {
                if (!t_.next(token)) return c;
                c.x = readReal(token);
                if (!t_.next(token)) return c;
                c.y = readReal(token);
            } else if (local >= 9 && local <= kCondAirDistanceToWaypoint) {
                if (!t_.next(token)) return c;
                c.number = readInteger(token);
            }
        }
    } else {
        const int32_t v = variableOf(token);
        // Returns before the operator and the constant are read; run() then meets those tokens and
        // logs them as unknown trigger commands.
        if (v < 0) return c;
        c.subject = v;
        kind = kCondVariable;
    }
    if (!t_.next(token)) return c;
    const int32_t op = findWord(token, kOperators, 5);
    // An unknown operator counts as EQ, and its token is used up.
    c.op = op >= 0 ? op : kScriptEq;
    if (!t_.next(token)) return c;
    const int32_t v = variableOf(token);
    if (v >= 0) {
        c.constantVariable = v;
    } else {
        c.constant = readReal(token);
    }
    c.kind = kind;
    return c;
}

// As with conditions, the kind is set only once all operands are read, so an incomplete action
// keeps kind 0 and does nothing.
ScriptAction Parser::parseAction() {
    ScriptAction a;
    std::string_view token;
    if (!t_.next(token)) return a;
    a.line = t_.line;
    struct Simple {
        const char* word;
        int32_t kind;
        int8_t variable;  // 1: a variable follows
        int8_t argument;  // 0 none, 1 integer, 2 real, 3 name
    };
    // Each row describes the operands after the word. A variable and a name argument both go into
    // subject, so no row may ask for both.
    static constexpr Simple kSimple[] = {
        {"Set", kActSet, 1, 2},
        {"Add", kActAdd, 1, 2},
        {"Sub", kActSub, 1, 2},
        {"Inc", kActInc, 1, 0},
        {"Dec", kActDec, 1, 0},
        {"PutTime", kActPutTime, 1, 0},
        {"SetMissionStatus", kActSetMissionStatus, 0, 1},
        {"SkipToTime", kActSkipToTime, 0, 2},
        {"PlayAudio", kActPlayAudio, 0, 3},
        {"DisplayMessage", kActDisplayMessage, 0, 3},
        {"InputEvent", kActInputEvent, 0, 3},
        {"SetView", kActSetView, 0, 3},
        {"SetPlayerRating", kActSetPlayerRating, 0, 1},
        {"AddPlayerScore", kActAddPlayerScore, 0, 1},
    };
    for (const Simple& form : kSimple) {
        if (!sameWord(token, form.word)) continue;
        if (form.variable) {
            if (!t_.next(token)) return a;
            a.subject = variableOf(token);
            // The variable must exist already. The argument that follows stays unread, and run()
            // reports it as an unknown event command.
            if (a.subject < 0) return a;
        }
        if (form.argument != 0) {
            if (!t_.next(token)) return a;
            if (form.argument == 3) {
                a.subject = nameOf(token);
            } else {
                argument(a, token, form.argument == 2);
            }
        }
        a.kind = form.kind;
        return a;
    }
    if (sameWord(token, "PlaySpeech")) {
        if (!t_.next(token)) return a;
        const int32_t n = readInteger(token);
        // A leading non-zero number selects a speech by its position from 1, stored from 0: "3"
        // gives subject 2. "0", or a word without a leading number, is stored as a name, and
        // integer tells the two forms apart.
        if (n != 0) {
            a.subject = n - (n > INT32_MIN);
            a.integer = 0;
        } else {
            a.subject = nameOf(token);
            a.integer = 1;
        }
        a.kind = kActPlaySpeech;
        return a;
    }
    if (sameWord(token, "AirMission") || sameWord(token, "GroundMission")) {
        const bool air = sameWord(token, "AirMission");
        if (!t_.next(token)) return a;
        const int32_t n = readInteger(token);
        a.subject = n - (n > INT32_MIN);
        if (!t_.next(token)) return a;
        int32_t kind = 0;
        // SetFocus exists for air missions only and has a kind outside the range of the command
        // table. After GroundMission it is not found there and the action is not understood.
        if (air && sameWord(token, "SetFocus")) {
            kind = kActSetFocus;
        } else {
            const int32_t p = findWord(token, kFlightCommands, 8);
            if (p < 0) return a;
            kind = (air ? kActAirFirst : kActGroundFirst) + p;
            // Activate and Deactivate, at positions 0 and 1, stand alone; the others take an
            // integer or a variable.
            if (p >= 2) {
                if (!t_.next(token)) return a;
                argument(a, token, false);
            }
        }
        a.kind = kind;
        return a;
    }
    return a;
}

// A condition that is not understood is logged but still appended, so the rule keeps its AND/OR
// structure with a part that is never true. Parsing comes before the limit check, so the tokens of
// a surplus condition are consumed too.
void Parser::appendCondition(int32_t join) {
    ScriptCondition c = parseCondition();
    if (c.kind == 0) {
        dbgPrint("Condition not understood!");
        // The condition's line is 0 when the text ended before its first token; the last token's
        // line is logged instead.
        logAt(c.line != 0 ? c.line : t_.line);
    }
    if (static_cast<int32_t>(rule_.conditions.size()) >= kScriptMaxRuleParts) {
        dbgPrint("...a rule has more than %d conditions: the rest are left out", kScriptMaxRuleParts);
        logAt(t_.line);
        return;
    }
    // The joining word is stored with the condition before it. "A AND B OR C" gives A 1 and B 0,
    // while C keeps the 1 that each last condition has.
    if (!rule_.conditions.empty()) rule_.conditions.back().joinsWithNext = join;
    c.joinsWithNext = 1;
    rule_.conditions.push_back(c);
}

// Works like appendCondition: an action that is not understood keeps its place with kind 0, and
// one beyond the limit is parsed but dropped.
void Parser::appendAction() {
    ScriptAction a = parseAction();
    if (a.kind == 0) {
        dbgPrint("Action not understood!");
        logAt(a.line != 0 ? a.line : t_.line);
    }
    if (static_cast<int32_t>(rule_.actions.size()) >= kScriptMaxRuleParts) {
        dbgPrint("...a rule has more than %d actions: the rest are left out", kScriptMaxRuleParts);
        logAt(t_.line);
        return;
    }
    rule_.actions.push_back(a);
}

// A rule has no closing word, so it is finished by the next IF or by the end of the text.
void Parser::finishRule() {
    if (!haveRule_) return;
    haveRule_ = false;
    if (static_cast<int32_t>(s_.rules.size()) >= kScriptMaxRules) {
        if (!reportedRuleLimit_) {
            dbgPrint("...mission script %s has more than %d rules: the rest are left out",
                     s_.fileName.c_str(), kScriptMaxRules);
            reportedRuleLimit_ = true;
        }
        return;
    }
    s_.rules.push_back(std::move(rule_));
    // A moved-from rule has unspecified contents, so it is replaced with an empty one.
    rule_ = ScriptRule{};
}

// VAR is handled before the state is looked at, so a declaration may stand between the conditions
// or actions of a rule without ending it. Both break statements still lead to the closing check
// after the loop.
void Parser::run() {
    std::string_view token;
    while (t_.next(token)) {
        if (sameWord(token, "VAR")) {
            std::string_view name;
            if (!t_.next(name)) break;
            std::string_view value;
            if (!t_.next(value)) {
                s_.scriptAddVariable(std::string(name).c_str(), 0.0f);
                break;
            }
            if (findWord(value, kKeywords, 5) >= 0) {
                s_.scriptAddVariable(std::string(name).c_str(), 0.0f);
                // In "VAR x IF ..." the IF was read as the value: x gets 0 and the word is
                // processed again as the start of a rule.
                t_.giveBack(value);
            } else {
                s_.scriptAddVariable(std::string(name).c_str(), readReal(value));
            }
            continue;
        }
        const int32_t line = t_.line;
        if (inConditions_) {
            if (sameWord(token, "AND") || sameWord(token, "OR")) {
                appendCondition(sameWord(token, "AND") ? 1 : 0);
            } else if (sameWord(token, "THEN")) {
                // THEN reads the first action at once; further actions are each introduced by AND.
                inConditions_ = false;
                appendAction();
            } else if (sameWord(token, "IF")) {
                dbgPrint("Unmatched IF condition!");
                logAt(ruleLine_);
                // The rule never got its THEN and is discarded. The IF goes back and, with the
                // state reset, opens a new rule in the next round. Clearing haveRule_ matters:
                // finishRule would otherwise append the emptied rule.
                rule_ = ScriptRule{};
                haveRule_ = false;
                t_.giveBack(token);
                inConditions_ = false;
            } else {
                // The token has no terminator, so its length is passed with it, at most 200
                // characters.
                dbgPrint("Unknown trigger command (%.*s)!",
                         static_cast<int>(token.size() > 200 ? 200 : token.size()), token.data());
                logAt(line);
            }
            continue;
        }
        if (sameWord(token, "IF")) {
            finishRule();
            haveRule_ = true;
            rule_ = ScriptRule{};
            ruleLine_ = line;
            inConditions_ = true;
            appendCondition(1);
        } else if (!haveRule_) {
            dbgPrint("Unknown command (%.*s)!", static_cast<int>(token.size() > 200 ? 200 : token.size()),
                     token.data());
            logAt(line);
        } else if (sameWord(token, "AND")) {
            // After THEN, AND adds another action. OR has no meaning here and is logged as
            // unknown.
            appendAction();
        } else {
            dbgPrint("Unknown event command (%.*s)!",
                     static_cast<int>(token.size() > 200 ? 200 : token.size()), token.data());
            logAt(line);
        }
    }
    if (haveRule_) {
        // At the end of the text a rule counts only if its THEN was seen.
        if (inConditions_) {
            dbgPrint("Unmatched IF condition at the end of file!");
            logAt(ruleLine_);
            haveRule_ = false;
        } else {
            finishRule();
        }
    }
}

}  // namespace

MissionScript::~MissionScript() { scriptFree(); }

void MissionScript::scriptParse(const char* text, int32_t size) {
    if (text == nullptr || size <= 0) return;
    Parser(*this, text, size).run();
}

// With two variables of the same name the first one is found, so a later declaration has no effect
// on references by name.
int32_t MissionScript::scriptFindVariable(const char* name) const {
    if (name == nullptr) return -1;
    for (size_t i = 0; i < variables.size(); ++i)
        if (sameWord(variables[i].name, name)) return static_cast<int32_t>(i);
    return -1;
}

int32_t MissionScript::scriptAddVariable(const char* name, float value) {
    if (name == nullptr) return -1;
    if (static_cast<int32_t>(variables.size()) >= kScriptMaxVariables) {
        dbgPrint("...mission script %s: more than %d variables, %s left out", fileName.c_str(),
                 kScriptMaxVariables, name);
        return -1;
    }
    variables.push_back(ScriptVariable{name, value});
    return static_cast<int32_t>(variables.size()) - 1;
}

// Equal names are not merged: each call appends an entry with its own index. A full list gives -1
// without a log line.
int32_t MissionScript::scriptAddName(const char* text) {
    if (text == nullptr || static_cast<int32_t>(names.size()) >= kScriptMaxNames) return -1;
    names.emplace_back(text);
    return static_cast<int32_t>(names.size()) - 1;
}

void MissionScript::scriptLoad(const char* name) {
    scriptFree();
    // Set before the early returns, so a missing, oversized or unreadable file also ends as a
    // loaded script, just without rules.
    loaded = 1;
    if (name == nullptr || name[0] == '\0') return;
    if (!isPlainFileName(name)) {
        dbgPrint("...the mission script %s is no plain file name: none", name);
        return;
    }
    char path[260];
    pathSetDefaultExtension(name, "MSR", path, sizeof path);  // a file of the current folder
    // Set before parsing, because the parser's log messages quote it.
    fileName = path;
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr) return;
    const int32_t size = fmg->fmgGetFileSize(path);
    if (size <= 0) return;
    if (size > kScriptMaxFileSize) {
        dbgPrint("...the mission script %s has %d bytes, more than %d: not read", path, size,
                 kScriptMaxFileSize);
        return;
    }
    std::string text(static_cast<size_t>(size), '\0');
    const int32_t file = fmg->fmgOpenFile(path, 0);
    if (file == -1) return;
    const int32_t got = fmg->fmgReadFile(file, text.data(), size);
    fmg->fmgCloseFile(file);
    // After a short read only the bytes received are parsed, and a result above size is cut, so
    // the parser never runs past the buffer.
    if (got > 0) scriptParse(text.data(), got > size ? size : got);
    dbgPrint("Mission script %s: %d rules, %d variables", path, static_cast<int>(rules.size()),
             static_cast<int>(variables.size()));
}
