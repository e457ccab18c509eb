// Mission scripts (.MSR) through the mission-control object's script: read from the file, parsed,
// bound at the start of a flight (with a scripted control map, and recording messages, views and
// sounds) and run for a few frames of a growing mission clock. Whatever the bytes: every index a
// condition or action holds stays within its list, the counts within their limits, and freeing the
// script leaves nothing behind and no listener on the control map.
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/script/mission_script.h"
#include "testing/recording_msg.h"
#include "testing/recording_snd.h"
#include "testing/recording_vmg.h"
#include "testing/scripted_ctl.h"

namespace {

// The control object is given plain pointers to the members below, so a harness must stay at its
// address for as long as its control object is used.
struct Harness {
    Harness() {
        fuzz::fuzzCoreFolder();
        control = new MissionControlBase();
        views.addView("Cockpit");
        views.addView("Chase");
        int type = -1;
        sounds.sndCreateSoundType(&type, "Horn");
        ctl.boundInputs[1] = ControlDescriptor{1, 0, 34, 1};
        control->ctl = &ctl;
        control->msg = &messages;
        control->vmg = &views;
        control->snd = &sounds;
    }
    MissionControlBase* control;
    testkit::ScriptedCtl ctl{{"Fire", "Gear", "Pause"}};
    testkit::RecordingMsg messages;
    testkit::RecordingVmg views;
    testkit::RecordingSnd sounds;
};

// Built on the first call and kept for the whole process, so state carries over from input to
// input unless the run resets it.
Harness& harness() {
    static Harness* h = new Harness();
    return *h;
}

void checkIndices(const MissionScript& s) {
    // Accepts -1 as well as real indices: with 3 entries -1 to 2 pass and 3 fails, and with an
    // empty list only -1 passes.
    const auto within = [](int32_t i, size_t n) { return i >= -1 && i < static_cast<int32_t>(n); };
    fuzz::fuzzCheck(s.rules.size() <= static_cast<size_t>(kScriptMaxRules), "too many rules");
    fuzz::fuzzCheck(s.variables.size() <= static_cast<size_t>(kScriptMaxVariables), "too many variables");
    fuzz::fuzzCheck(s.names.size() <= static_cast<size_t>(kScriptMaxNames), "too many names");
    for (const ScriptRule& r : s.rules) {
        fuzz::fuzzCheck(r.conditions.size() <= static_cast<size_t>(kScriptMaxRuleParts) &&
                            r.actions.size() <= static_cast<size_t>(kScriptMaxRuleParts),
                        "a rule beyond its parts");
        for (const ScriptCondition& c : r.conditions) {
            // The upper bounds here and for actions rest on the order of the enumerators: a kind
            // added after the last one named would fail the check.
            fuzz::fuzzCheck(c.kind >= 0 && c.kind <= kCondGroundLast, "a condition kind out of range");
            fuzz::fuzzCheck(c.op >= kScriptEq && c.op <= kScriptGe, "an operator out of range");
            fuzz::fuzzCheck(within(c.constantVariable, s.variables.size()),
                            "a right-hand variable out of range");
            // What the subject indexes depends on the kind: the variables here, the names for an
            // input event. For other kinds it is not checked.
            if (c.kind == kCondVariable)
                fuzz::fuzzCheck(within(c.subject, s.variables.size()), "a bad variable");
            if (c.kind == kCondInputEvent) fuzz::fuzzCheck(within(c.subject, s.names.size()), "a bad name");
        }
        for (const ScriptAction& a : r.actions) {
            fuzz::fuzzCheck(a.kind >= 0 && a.kind <= kActAddPlayerScore, "an action kind out of range");
            fuzz::fuzzCheck(within(a.argumentVariable, s.variables.size()),
                            "an argument variable out of range");
            // Stricter than the checks above: -1 is refused too, so with no variables such an
            // action cannot exist. The test relies on the kinds from kActSet to kActPutTime being
            // consecutive.
            if (a.kind >= kActSet && a.kind <= kActPutTime)
                fuzz::fuzzCheck(a.subject >= 0 && a.subject < static_cast<int32_t>(s.variables.size()),
                                "an action on a missing variable");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = harness();
    MissionControlBase& control = *h.control;
    fuzz::writeScratchFile("FUZZ.MSR", std::string_view(reinterpret_cast<const char*>(data), size));
    control.missionScript.scriptLoad("FUZZ");
    MissionScript& script = control.missionScript;
    // Required for every input, even an empty one; there is no early return for a script with bad
    // text.
    fuzz::fuzzCheck(script.loaded == 1, "a script not loaded");
    // Done before the script starts, so that a bad index is reported as such and not as a crash
    // when a rule uses it.
    checkIndices(script);
    // The control object is reused, and the run before left its clock at 300.
    control.missionTime = 0.0f;
    control.missionScript.scriptStart(control);
    for (int frame = 0; frame < 6; ++frame) {
        control.missionTime += 50.0f;
        // The clock reads 50, 100 and so on up to 300. Control 0 fires at 150, after scriptStart
        // has had its chance to put listeners on the map and just before the third update.
        if (frame == 2) h.ctl.fire(0);
        control.missionScript.scriptUpdate(control);
    }
    fuzz::fuzzCheck(script.speech.size() <= static_cast<size_t>(kScriptMaxSpeechQueue),
                    "speech beyond its queue");
    // The control map is passed in so that the script's listeners can be taken off it. The map
    // outlives the script's contents, so a handler left there could still be called by a later
    // input's fire.
    script.scriptFree(&h.ctl);
    fuzz::fuzzCheck(script.rules.empty() && script.variables.empty() && script.names.empty() &&
                        script.listeners.empty(),
                    "a script left behind");
    for (const auto& c : h.ctl.controls)
        fuzz::fuzzCheck(c.handler == nullptr, "a listener left on the control map");
    // The recorders live as long as the harness; without clearing, their lists would grow with
    // every input.
    h.messages.messages.clear();
    h.messages.calls.clear();
    h.views.calls.clear();
    h.sounds.calls.clear();
    h.ctl.calls.clear();
    h.ctl.processed.clear();
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) { fuzz::addSourceFiles(seeds, "data/game/Missions", ".MSR"); }
