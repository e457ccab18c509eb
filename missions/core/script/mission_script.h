// The mission script: a small rule language in a ".MSR" text file that a mission file names. Variables
// and rules "IF conditions THEN actions"; each rule fires at most once per flight. The parser turns
// the text into rules (conditions and actions by kind, with their operands as indices into the
// script's variables and names); the runtime binds them to the mission's flights, controls and names
// at the start of a flight and evaluates the rules that have not fired once per frame.
//
// A script is outside input: its size, its token count and its rules, conditions, actions, variables,
// names and control listeners are bounded (the limits below; what is beyond them is left out and
// logged).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "support/interfaces/input_records.h"

class MissionControlBase;
class CtlInterface;

// Limits on what a script may hold.
inline constexpr int32_t kScriptMaxFileSize = 1 << 20;
inline constexpr int32_t kScriptMaxRules = 4096;
inline constexpr int32_t kScriptMaxRuleParts = 64;  // conditions, and actions, of one rule
inline constexpr int32_t kScriptMaxVariables = 1024;
inline constexpr int32_t kScriptMaxNames = 4096;
inline constexpr int32_t kScriptMaxSpeechQueue = 64;

// Comparison operators of a condition.
enum ScriptOperator : int32_t { kScriptEq = 0, kScriptLt = 1, kScriptGt = 2, kScriptLe = 3, kScriptGe = 4 };

// Condition kinds (0: not understood, never true).
enum ScriptConditionKind : int32_t {
    kCondVariable = 1,
    kCondMissionTime = 2,
    kCondRandom = 3,
    kCondInputEvent = 4,
    kCondAirFirst = 5,  // 5 + the position of the air trigger word (13 words)
    kCondAirWaypoint = 5,
    kCondAirDamage = 6,
    kCondAirStatus = 7,
    kCondAirDistanceToPosition = 8,
    kCondAirDistanceToWaypoint = 11,
    kCondAirPositionX = 13,
    kCondAirPositionZ = 15,
    kCondAirAgl = 16,
    kCondAirNumWeapons = 17,
    kCondGroundFirst = 18,  // 18 + the position of the ground trigger word (first 10 words)
    kCondGroundLast = 27,
};

// Action kinds (0: not understood, does nothing).
enum ScriptActionKind : int32_t {
    kActSet = 1,
    kActAdd = 2,
    kActSub = 3,
    kActInc = 4,
    kActDec = 5,
    kActPutTime = 6,
    kActSetMissionStatus = 7,
    kActSkipToTime = 8,
    kActSetFocus = 9,
    kActAirFirst = 10,  // 10 + the position of the flight command word: Activate .. SetInvulnerable
    kActAirActivate = 10,
    kActAirDeactivate = 11,
    kActAirSetWaypoint = 12,
    kActAirSetStatus = 13,
    kActAirSetAirTarget = 14,
    kActAirSetGroundTarget = 15,
    kActAirSendAIMessage = 16,
    kActAirSetInvulnerable = 17,
    kActGroundFirst = 18,
    kActGroundLast = 25,
    kActPlaySpeech = 26,
    kActPlayAudio = 27,
    kActDisplayMessage = 28,
    kActInputEvent = 29,
    kActSetView = 30,
    kActSetPlayerRating = 31,
    kActAddPlayerScore = 32,
};

struct ScriptVariable {
    std::string name;
    float value = 0.0f;
};

struct ScriptCondition {
    int32_t kind = 0;
    int32_t subject = -1;  // variable, name or mission index by kind
    int32_t number = 0;    // the second number of the Distance triggers
    float x = 0.0f;
    float y = 0.0f;
    int32_t op = kScriptEq;
    float constant = 0.0f;
    int32_t constantVariable = -1;
    int32_t joinsWithNext = 1;  // 1 AND (and for the last condition), 0 OR
    int32_t line = 0;           // line of the script where it starts
    // Bound at the start of a flight: the variable, control listener or flight index; -1 none.
    int32_t target = -1;
};

struct ScriptAction {
    int32_t kind = 0;
    int32_t subject = -1;
    int32_t integer = 0;  // for PlaySpeech: 1 when the argument was a name
    float real = 0.0f;
    int32_t argumentVariable = -1;
    int32_t line = 0;
    // Bound at the start of a flight: the variable, flight index or name index; -1 none. InputEvent
    // keeps a copy of the input bound to its control.
    int32_t target = -1;
    int32_t hasInput = 0;
    ControlDescriptor input{};
};

struct ScriptRule {
    int32_t fired = 0;
    std::vector<ScriptCondition> conditions;
    std::vector<ScriptAction> actions;
};

// One sound of the speech queue: channel -1 while it has not started, sound type -1 when none.
struct QueuedSpeech {
    int channel = -1;
    int soundType = -1;
};

// A control that an InputEvent condition names: fired is 1 after the control fired this frame.
struct ControlListener {
    int32_t controlId = -1;
    float fired = 0.0f;
    int32_t registered = 0;
};

class MissionScript {
public:
    MissionScript() = default;
    ~MissionScript();
    MissionScript(const MissionScript&) = delete;
    MissionScript& operator=(const MissionScript&) = delete;

    // Frees the current script, reads the file (a plain file name of the current folder, ".MSR" by
    // default) and parses it; loaded is 1 afterwards, also when nothing could be read.
    void scriptLoad(const char* fileName);
    // Rules, variables and names freed, the control listeners withdrawn (from the control map given,
    // else the one registered as CTL); loaded and running 0.
    void scriptFree(CtlInterface* ctl = nullptr);
    // Parses a whole script text (which need not be terminated: size bytes), appending to the rules.
    void scriptParse(const char* text, int32_t size);
    // Index of the first variable of that name (without regard to case), -1 when none.
    int32_t scriptFindVariable(const char* name) const;
    int32_t scriptAddVariable(const char* name, float value);
    int32_t scriptAddName(const char* text);

    // The flight: binds every rule (and re-arms it) at the first frame; then once per frame.
    void scriptStart(MissionControlBase& control);
    void scriptUpdate(MissionControlBase& control);

    int32_t running = 0;
    int32_t loaded = 0;
    std::vector<ScriptRule> rules;
    std::vector<ScriptVariable> variables;
    std::vector<std::string> names;
    std::deque<QueuedSpeech> speech;
    std::vector<std::unique_ptr<ControlListener>> listeners;
    // The script's file name as loaded (for log lines), "script" for a parsed text.
    std::string fileName = "script";

private:
    void bindCondition(MissionControlBase& control, ScriptCondition& c);
    void bindAction(MissionControlBase& control, ScriptAction& a);
    int evaluateCondition(MissionControlBase& control, ScriptCondition& c);
    void evaluateRule(MissionControlBase& control, ScriptRule& rule, int32_t number);
    void runAction(MissionControlBase& control, ScriptAction& a);
    void stepSpeech(MissionControlBase& control);
    void withdrawListeners(CtlInterface* ctl);
    void withdrawFrom(CtlInterface* ctl);
    int32_t listenerFor(CtlInterface* ctl, int32_t controlId);
};

// The time skip the SkipToTime action asks for: 1 when the clock moved, 0 when the target is not later
// than the mission time.
int scriptSkipToTime(MissionControlBase& control, float targetTime);
