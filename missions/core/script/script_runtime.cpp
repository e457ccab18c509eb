// The mission script in a flight: binding at the first frame, the per-frame rules and actions, the
// speech queue and the control listeners; and the hooks the mission-control object calls.
#include <cmath>
#include <cstdio>

#include "missions/core/core_common.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/missionfile/mission_keys.h"
#include "missions/core/script/mission_script.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/vmg.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/scoped_interface.h"

namespace {

// The smallest normal float, so the comparisons in evaluateCondition are practically exact:
// 10.000001 does not equal 10. It only makes zero and denormal differences count as equal.
constexpr float kEpsilon = 1.17549435e-38f;
constexpr int32_t kCommandAttack = 37;
constexpr int32_t kCommandClearTarget = 40;
constexpr int32_t kPropertyWeaponCount = 44;

// The user value is the address of a ControlListener, so the listener must outlive its
// registration and must not move. The mark stays set until scriptUpdate clears it after the rules
// have run.
void listenerFired(int32_t, int32_t, intptr_t userValue) {
    reinterpret_cast<ControlListener*>(userValue)->fired = 1.0f;
}

// Real rounded half away from zero, kept in the int32 range.
int32_t roundToInt(float real) {
    // Only NaN differs from itself. It has to leave here, since converting it to an integer is
    // undefined.
    if (!(real == real)) return 0;
    // The cast below cuts toward zero, so half is added away from zero first: 2.5 becomes 3.0 and
    // gives 3, -2.5 becomes -3.0 and gives -3. Working in double keeps the half from being lost on
    // large floats.
    const double r = real > 0.0f ? static_cast<double>(real) + 0.5 : static_cast<double>(real) - 0.5;
    // The limits are tested before the cast because converting an out-of-range real is undefined;
    // infinities end here too.
    if (r >= 2147483647.0) return INT32_MAX;
    if (r <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

// The cast from void* is unchecked, so T must be the type that belongs to the interface kind. An
// object that leaves the pointer alone gives null, and callers must test for it.
template <typename T>
T* partOf(MissionControlBase& control, ObjectHandle handle, int32_t kind) {
    if (control.obj == nullptr || handle == kNoObject) return nullptr;
    GameObject* object = control.obj->objGetObject(handle);
    if (object == nullptr) return nullptr;
    void* part = nullptr;
    object->getInterface(kind, &part);
    return static_cast<T*>(part);
}

// Unlike partOf, this also demands that the object is active. A non-null answer proves that
// control.obj is set, which SetFocus relies on.
GameObject* activeObject(MissionControlBase& control, ObjectHandle handle) {
    if (control.obj == nullptr || handle == kNoObject) return nullptr;
    GameObject* object = control.obj->objGetObject(handle);
    return object != nullptr && object->isActive() ? object : nullptr;
}

// On false the output is not written, so callers must not read it then.
bool formationPosition(MissionControlBase& control, const FlightRecord& flight, DVec3& out) {
    auto* motion = partOf<MotionState>(control, flight.formation, kInterfaceMotionState);
    if (motion == nullptr) return false;
    out = DVec3{0.0, 0.0, 0.0};
    motion->getPosition(&out);
    return true;
}

// A flight index of the status block for a mission index, -1 outside the lists.
int32_t flightIndexOf(MissionControlBase& control, int32_t subject, bool air) {
    // A subject counts from 0 within its own air or ground list. Ground flights sit in the shared
    // flight array from firstGroundFlight on: with that at 5, ground subject 2 is flight 7. The
    // result is checked again against the flights that really exist.
    const int32_t count =
        air ? control.missionData.aircraftMissions.count() : control.missionData.groundMissions.count();
    if (subject < 0 || subject >= count) return -1;
    const int32_t index = air ? subject : control.status.firstGroundFlight + subject;
    return index >= 0 && index < control.status.flights.count() ? index : -1;
}

// The members a flight made (its slots beyond them hold no handle).
using corecommon::memberCount;

// These two tests rest on the order of the enum: air kinds run up to, but not including, the first
// ground kind, while the ground range includes its last kind.
bool isAirConditionKind(int32_t k) { return k >= kCondAirFirst && k < kCondGroundFirst; }
bool isGroundConditionKind(int32_t k) { return k >= kCondGroundFirst && k <= kCondGroundLast; }

}  // namespace

// --- Binding.

int32_t MissionScript::listenerFor(CtlInterface* ctl, int32_t controlId) {
    // Conditions on the same control share one listener, so a second registration does not
    // displace the first and all of them see the same press.
    for (size_t i = 0; i < listeners.size(); ++i) {
        ControlListener& l = *listeners[i];
        if (l.controlId != controlId) continue;
        if (!l.registered) {
            // The address handed over stays valid while the list grows, because the vector holds
            // owning pointers and only those move, not the listeners.
            ctl->ctlSetControlTarget(controlId, listenerFired, reinterpret_cast<intptr_t>(&l));
            l.registered = 1;
        }
        return static_cast<int32_t>(i);
    }
    // At the limit the condition gets no listener; its target stays -1 and it evaluates as false.
    if (static_cast<int32_t>(listeners.size()) >= kScriptMaxNames) return -1;
    auto listener = std::make_unique<ControlListener>();
    listener->controlId = controlId;
    ctl->ctlSetControlTarget(controlId, listenerFired, reinterpret_cast<intptr_t>(listener.get()));
    listener->registered = 1;
    listeners.push_back(std::move(listener));
    return static_cast<int32_t>(listeners.size()) - 1;
}

// Uses the given interface if there is one, and otherwise asks for CTL by name, but only when some
// listener is still registered.
void MissionScript::withdrawListeners(CtlInterface* given) {
    bool any = false;
    for (const auto& l : listeners) any = any || l->registered != 0;
    if (any && given != nullptr) {
        withdrawFrom(given);
    } else if (any) {
        ScopedInterface<CtlInterface> registered("CTL");
        if (registered) withdrawFrom(registered.get());
    }
    // This frees the listeners whose addresses the controls were given, so it must come after the
    // withdrawal; a later callback would write to freed memory.
    listeners.clear();
}

void MissionScript::withdrawFrom(CtlInterface* ctl) {
    for (const auto& l : listeners) {
        if (!l->registered) continue;
        // Only a control that still calls this listener: another module may have taken it over.
        ControlHandler handler = nullptr;
        intptr_t value = 0;
        // Both the handler and the user value must match. The handler alone is shared by every
        // listener here and would not show that this one is still the target.
        if (ctl->ctlGetControlTarget(l->controlId, &handler, &value) && handler == listenerFired &&
            value == reinterpret_cast<intptr_t>(l.get()))
            ctl->ctlSetControlTarget(l->controlId, nullptr, 0);
        l->registered = 0;
    }
}

// Listeners go first, while their records still exist. With loaded and running at 0, scriptStart
// and scriptUpdate return at once until a script is loaded again.
void MissionScript::scriptFree(CtlInterface* ctl) {
    withdrawListeners(ctl);
    rules.clear();
    variables.clear();
    names.clear();
    speech.clear();
    fileName = "script";
    loaded = 0;
    running = 0;
}

// Turns the parsed subject into an index that evaluateCondition can use each frame without a
// lookup. The target is reset first, so a repeated start cannot keep an old index. Kinds that need
// no target, such as mission time, stay at -1.
void MissionScript::bindCondition(MissionControlBase& control, ScriptCondition& c) {
    c.target = -1;
    if (c.kind == kCondVariable) {
        if (c.subject >= 0 && c.subject < static_cast<int32_t>(variables.size())) c.target = c.subject;
    } else if (c.kind == kCondInputEvent) {
        if (control.ctl == nullptr || c.subject < 0 || c.subject >= static_cast<int32_t>(names.size()))
            return;
        // The control is looked up by name once at the start; an unknown name leaves the condition
        // unbound and therefore false.
        const int32_t id = control.ctl->ctlFindControl(names[static_cast<size_t>(c.subject)].c_str());
        if (id >= 0) c.target = listenerFor(control.ctl, id);
    } else if (isAirConditionKind(c.kind)) {
        c.target = flightIndexOf(control, c.subject, true);
    } else if (isGroundConditionKind(c.kind)) {
        c.target = flightIndexOf(control, c.subject, false);
    }
}

// The counterpart of bindCondition for actions. The range tests depend on the order of the action
// kinds, so a new kind must be placed in the range whose target it uses.
void MissionScript::bindAction(MissionControlBase& control, ScriptAction& a) {
    a.target = -1;
    a.hasInput = 0;
    const auto nameIndex = [&](int32_t i) {
        return i >= 0 && i < static_cast<int32_t>(names.size()) ? i : -1;
    };
    if (a.kind >= kActSet && a.kind <= kActPutTime) {
        if (a.subject >= 0 && a.subject < static_cast<int32_t>(variables.size())) a.target = a.subject;
    } else if (a.kind >= kActSetFocus && a.kind <= kActAirSetInvulnerable) {
        a.target = flightIndexOf(control, a.subject, true);
    } else if (a.kind >= kActGroundFirst && a.kind <= kActGroundLast) {
        a.target = flightIndexOf(control, a.subject, false);
    } else if (a.kind == kActPlaySpeech) {
        // The integer tells how the argument was written: 1 means the subject is an index into
        // names, 0 that it is a plain number. A number gets no target, and runAction then plays
        // nothing for it.
        if (a.integer == 1) a.target = nameIndex(a.subject);
    } else if (a.kind == kActPlayAudio || a.kind == kActDisplayMessage || a.kind == kActSetView) {
        a.target = nameIndex(a.subject);
    } else if (a.kind == kActInputEvent) {
        if (control.ctl == nullptr || nameIndex(a.subject) < 0) return;
        const int32_t id = control.ctl->ctlFindControl(names[static_cast<size_t>(a.subject)].c_str());
        const ControlDescriptor* input = id >= 0 ? control.ctl->ctlGetBoundInput(id) : nullptr;
        if (input != nullptr) {
            // The binding is copied, so the action replays the input that was bound at the start,
            // even if the control is bound differently later.
            a.input = *input;
            a.hasInput = 1;
        }
    }
}

// Needs the flights and controls to be in place, since everything is resolved to indices here. It
// also arms every rule again, so a second start lets rules fire once more.
void MissionScript::scriptStart(MissionControlBase& control) {
    if (!loaded) return;
    for (ScriptRule& rule : rules) {
        rule.fired = 0;
        for (ScriptCondition& c : rule.conditions) bindCondition(control, c);
        for (ScriptAction& a : rule.actions) bindAction(control, a);
        // A rule without conditions or without actions is marked as fired, which makes
        // evaluateRule pass over it.
        if (rule.conditions.empty() || rule.actions.empty()) rule.fired = 1;
    }
    speech.clear();
    running = rules.empty() ? 0 : 1;
}

// --- Evaluation.

int MissionScript::evaluateCondition(MissionControlBase& control, ScriptCondition& c) {
    // Each case fetches the left-hand value, and the shared comparison at the end decides.
    // Whatever cannot be fetched returns 0 straight away, so a missing object makes the condition
    // false under any operator instead of comparing as zero.
    float left = 0.0f;
    FlightRecord* flight = c.target >= 0 && (isAirConditionKind(c.kind) || isGroundConditionKind(c.kind))
                               ? control.status.flights.record(c.target)
                               : nullptr;
    // Ground kinds are shifted onto the air kinds so that one switch serves both. This holds only
    // while both groups list their triggers in the same order.
    const int32_t k = isGroundConditionKind(c.kind) ? c.kind - kCondGroundFirst + kCondAirFirst : c.kind;
    // The flight cases below use the pointer without a test of their own and depend on this
    // return.
    if ((isAirConditionKind(c.kind) || isGroundConditionKind(c.kind)) && flight == nullptr) return 0;
    switch (k) {
    case kCondVariable:
        if (c.target < 0 || c.target >= static_cast<int32_t>(variables.size())) return 0;
        left = variables[static_cast<size_t>(c.target)].value;
        break;
    case kCondMissionTime: left = control.msnGetMissionTime(); break;
    case kCondRandom: {
        RndInterface* rnd = moduleGlobals().rnd;
        if (rnd == nullptr) return 0;
        // A fresh number is drawn at every evaluation, so an unfired rule with a Random condition
        // gets a new chance each frame.
        left = rnd->rndRandomFloat(100.0f);
        break;
    }
    case kCondInputEvent:
        if (c.target < 0 || c.target >= static_cast<int32_t>(listeners.size())) return 0;
        left = listeners[static_cast<size_t>(c.target)]->fired;
        break;
    case kCondAirWaypoint: {
        auto* orders = partOf<AIOrderPart>(control, flight->formation, kInterfaceAIOrder);
        if (orders == nullptr) return 0;
        left = static_cast<float>(orders->getWaypoint());
        break;
    }
    case kCondAirDamage:
        // Keeps the division below from dividing by zero.
        if (flight->size <= 0) return 0;
        // The share of the flight that is lost, in percent: size 4 with 3 alive gives 1 * 100 / 4
        // = 25.
        left = static_cast<float>(flight->size - flight->alive) * 100.0f / static_cast<float>(flight->size);
        break;
    case kCondAirStatus: left = flight->status; break;
    case kCondAirDistanceToPosition: {
        DVec3 p;
        if (!formationPosition(control, *flight, p)) return 0;
        // Only x and y count; height is left out of the distance.
        left = static_cast<float>(std::hypot(c.x - p.x, c.y - p.y));
        break;
    }
    case kCondAirDistanceToWaypoint: {
        DVec3 p;
        double w[3] = {0.0, 0.0, 0.0};
        auto* orders = partOf<AIOrderPart>(control, flight->formation, kInterfaceAIOrder);
        // The script numbers these waypoints from 1 and the order part from 0, so number 1 asks
        // for index 0, and anything below 1 is refused.
        if (orders == nullptr || !formationPosition(control, *flight, p) || c.number < 1 ||
            !orders->getWaypointPosition(c.number - 1, w))
            return 0;
        left = static_cast<float>(std::hypot(w[0] - p.x, w[1] - p.y));
        break;
    }
    case kCondAirPositionX:
    // The kind between X and Z is Y, which the conditional below reaches as its last choice.
    case kCondAirPositionX + 1:
    case kCondAirPositionZ: {
        DVec3 p;
        if (!formationPosition(control, *flight, p)) return 0;
        left = static_cast<float>(k == kCondAirPositionX ? p.x : k == kCondAirPositionZ ? p.z : p.y);
        break;
    }
    case kCondAirAgl:
    case kCondAirNumWeapons: {
        ObjectInfo* info = nullptr;
        // The first active member with object information speaks for the whole flight; the search
        // stops there.
        for (int32_t m = 0; m < memberCount(*flight) && info == nullptr; ++m) {
            GameObject* member = activeObject(control, flight->members[m]);
            if (member == nullptr) continue;
            void* part = nullptr;
            member->getInterface(kInterfaceObjectInfo, &part);
            info = static_cast<ObjectInfo*>(part);
        }
        if (info == nullptr) return 0;
        left = k == kCondAirAgl ? info->getFloatValue(kInfoHeightAboveGround)
                                : static_cast<float>(info->getProperty(kPropertyWeaponCount));
        break;
    }
    default: return 0;  // not understood, or a trigger that is never true
    }
    // A right-hand variable is read again at each evaluation, so the comparison follows changes
    // made by earlier rules in the same frame.
    if (c.constantVariable >= 0 && c.constantVariable < static_cast<int32_t>(variables.size()))
        c.constant = variables[static_cast<size_t>(c.constantVariable)].value;
    // The operators split the range without gaps: a difference of 0 satisfies EQ, LE and GE, but
    // neither LT nor GT. A NaN difference fails all of them.
    const float d = left - c.constant;
    switch (c.op) {
    case kScriptEq: return std::fabs(d) < kEpsilon;
    case kScriptLt: return d <= -kEpsilon;
    case kScriptGt: return d >= kEpsilon;
    case kScriptLe: return d < kEpsilon;
    case kScriptGe: return d > -kEpsilon;
    default: return 0;
    }
}

// Conditions run strictly from left to right, and AND separates groups of ORs. For "a OR b AND c"
// the result is first a, then a or b; if that is false the rule ends, otherwise c alone becomes
// the result. It therefore means (a OR b) AND c.
void MissionScript::evaluateRule(MissionControlBase& control, ScriptRule& rule, int32_t number) {
    // A rule fires once; the mark holds until scriptStart clears it.
    if (rule.fired || rule.conditions.empty()) return;
    int result = evaluateCondition(control, rule.conditions[0]);
    for (size_t i = 1; i <= rule.conditions.size(); ++i) {
        const ScriptCondition& previous = rule.conditions[i - 1];
        // A false AND group ends the rule for this frame.
        if (result == 0 && previous.joinsWithNext == 1) return;
        if (i == rule.conditions.size()) break;
        // The next condition is evaluated even if an OR group is already true.
        const int value = evaluateCondition(control, rule.conditions[i]);
        // After an AND the earlier result is known to be true, so the new value can simply replace
        // it.
        result = previous.joinsWithNext == 1 ? value : (result || value);
    }
    if (result == 0) return;
    // The rule counts as fired before its actions run, so an action that ends the script (or runs
    // the rules again) cannot fire it twice.
    rule.fired = 1;
    dbgPrint("Mission script rule %d fired at %.1f s", static_cast<int>(number), control.msnGetMissionTime());
    // Actions run in their written order and read variables when they run, so "Set x 3 AND Add x
    // 2" leaves x at 5.
    for (size_t i = 0; i < rule.actions.size(); ++i) runAction(control, rule.actions[i]);
}

// --- Actions.

namespace {

// SetAirTarget and SetGroundTarget: each active member of the acting flight that takes orders gets the
// next active member of the target flight to attack.
void assignTargets(MissionControlBase& control, const FlightRecord& acting, FlightRecord* target) {
    if (target == nullptr || target->alive < 1) return;
    // Shared by all attackers, so no target is handed out twice. With four attackers and two
    // active targets, the first two attackers get one each and the others keep the orders they
    // have.
    int32_t next = 0;
    for (int32_t m = 0; m < memberCount(acting); ++m) {
        if (activeObject(control, acting.members[m]) == nullptr) continue;
        auto* orders = partOf<AIOrderPart>(control, acting.members[m], kInterfaceAIOrder);
        if (orders == nullptr) continue;
        while (next < memberCount(*target) && activeObject(control, target->members[next]) == nullptr) ++next;
        if (next >= memberCount(*target)) return;
        ObjectHandle id = target->members[next++];
        orders->executeCommand(kCommandAttack, -1, &id);
    }
}

}  // namespace

// Works on the targets that bindAction resolved. An action whose target is missing does nothing,
// and the rule goes on with its next action.
void MissionScript::runAction(MissionControlBase& control, ScriptAction& a) {
    if (a.argumentVariable >= 0 && a.argumentVariable < static_cast<int32_t>(variables.size())) {
        // A variable argument is fetched at the moment of the action and stored in both forms,
        // since each action reads either the real or the integer: 2.5 gives 2.5 and 3.
        a.real = variables[static_cast<size_t>(a.argumentVariable)].value;
        a.integer = roundToInt(a.real);
    }
    const auto variable = [&]() -> float* {
        return a.target >= 0 && a.target < static_cast<int32_t>(variables.size())
                   ? &variables[static_cast<size_t>(a.target)].value
                   : nullptr;
    };
    const auto name = [&]() -> const char* {
        return a.target >= 0 && a.target < static_cast<int32_t>(names.size())
                   ? names[static_cast<size_t>(a.target)].c_str()
                   : nullptr;
    };
    FlightRecord* flight = nullptr;
    if ((a.kind >= kActSetFocus && a.kind <= kActGroundLast) && a.target >= 0) {
        flight = control.status.flights.record(a.target);
        if (flight == nullptr) return;
    }
    // Ground actions are shifted onto the air ones, which needs the same order in both groups.
    // SetFocus lies before the shifted range and keeps its own kind.
    const int32_t k = a.kind >= kActGroundFirst && a.kind <= kActGroundLast
                          ? a.kind - kActGroundFirst + kActAirFirst
                          : a.kind;
    // Remembered separately because the shifted kind no longer tells air from ground.
    const bool ground = a.kind >= kActGroundFirst && a.kind <= kActGroundLast;
    // A flight action that was never bound ends here, so the cases below may use the flight
    // without testing it.
    if (a.kind >= kActSetFocus && a.kind <= kActGroundLast && flight == nullptr) return;
    switch (k) {
    case kActSet:
    case kActAdd:
    case kActSub:
    case kActInc:
    case kActDec:
    case kActPutTime: {
        float* v = variable();
        if (v == nullptr) return;
        if (k == kActSet) *v = a.real;
        if (k == kActAdd) *v += a.real;
        if (k == kActSub) *v -= a.real;
        if (k == kActInc) *v += 1.0f;
        if (k == kActDec) *v -= 1.0f;
        if (k == kActPutTime) *v = control.msnGetMissionTime();
        break;
    }
    case kActSetMissionStatus: control.msnSetMissionState(a.integer); break;
    // The skip is refused for a NaN and for a time that is not later than the mission clock, so
    // the clock cannot be turned back from a script.
    case kActSkipToTime: scriptSkipToTime(control, a.real); break;
    case kActSetFocus:
        // The first active member becomes the player's object. If none is active, the player stays
        // where he is.
        for (int32_t m = 0; m < memberCount(*flight); ++m) {
            if (activeObject(control, flight->members[m]) == nullptr) continue;
            control.obj->objSetPlayerObject(flight->members[m]);
            break;
        }
        break;
    case kActAirActivate:
    case kActAirDeactivate:
        if (auto* group = partOf<GroupMembersPart>(control, flight->formation, kInterfaceFormation))
            group->setGroupActive(k == kActAirActivate ? 1 : 0);
        break;
    case kActAirSetWaypoint:
        // Script waypoints count from 1, the order part's from 0: SetWaypoint 4 passes 3. The
        // smallest integer is passed unchanged, since subtracting from it would overflow.
        if (auto* orders = partOf<AIOrderPart>(control, flight->formation, kInterfaceAIOrder))
            orders->setWaypoint(a.integer > INT32_MIN ? a.integer - 1 : a.integer);
        break;
    case kActAirSetStatus: flight->status = corecommon::clampToInt16(a.integer); break;
    case kActAirSetAirTarget:
    case kActAirSetGroundTarget: {
        if (ground) break;  // ground missions take no air or ground targets
        // For an air target, -1 is no mission number but the request to drop the current target,
        // sent to the formation as a whole.
        if (k == kActAirSetAirTarget && a.integer == -1) {
            if (auto* orders = partOf<AIOrderPart>(control, flight->formation, kInterfaceAIOrder))
                orders->executeCommand(kCommandClearTarget, -1, nullptr);
            break;
        }
        // Mission numbers count from 1, so 3 becomes index 2. A 0 becomes -1, which flightIndexOf
        // rejects.
        const int32_t index = a.integer > INT32_MIN ? a.integer - 1 : -1;
        assignTargets(control, *flight,
                      control.status.flights.record(flightIndexOf(control, index, k == kActAirSetAirTarget)));
        break;
    }
    case kActAirSendAIMessage:
        if (auto* orders = partOf<AIOrderPart>(control, flight->formation, kInterfaceAIOrder))
            orders->executeCommand(a.integer, -1, nullptr);
        break;
    case kActAirSetInvulnerable:
        // Applied to each active member with a damage part; members inactive at this moment are
        // not changed.
        for (int32_t m = 0; m < memberCount(*flight); ++m) {
            if (activeObject(control, flight->members[m]) == nullptr) continue;
            if (auto* damage = partOf<DamagePart>(control, flight->members[m], kInterfaceDamage))
                damage->setInvulnerable(a.integer);
        }
        break;
    case kActPlaySpeech: {
        const char* file = name();
        if (file == nullptr || control.snd == nullptr || control.mmg == nullptr) break;
        // The name is joined to the mission folder to form a path, so a name with folder parts
        // such as ..\Raid is turned away.
        if (!isPlainFileName(file)) {
            dbgPrint("...the mission script's speech %s is no plain file name: not played", file);
            break;
        }
        // A full queue drops the new speech and leaves the waiting ones alone.
        if (static_cast<int32_t>(speech.size()) >= kScriptMaxSpeechQueue) break;
        char folder[260] = {};
        char path[520];
        control.mmg->mmgGetMissionDirectory(folder, sizeof folder);
        pathMakeFileName(folder, file, "wav", path, sizeof path);
        QueuedSpeech queued;
        // A sound that cannot be created is still queued, with type -1; stepSpeech removes it
        // without playing when its turn comes.
        if (!control.snd->sndCreateSoundType(&queued.soundType, path)) queued.soundType = -1;
        speech.push_back(queued);
        break;
    }
    case kActPlayAudio: {
        // Unlike PlaySpeech, this plays an already known sound type at once, without waiting for
        // the queue.
        const char* sound = name();
        if (sound == nullptr || control.snd == nullptr) break;
        const int type = control.snd->sndFindSoundType(sound);
        if (type < 0) break;
        int channel = -1;
        control.snd->sndPlaySound(&channel, type, 0);
        break;
    }
    case kActDisplayMessage:
        // The text goes in as an argument, not as the format, so a percent sign in a script
        // message is shown as it is.
        if (const char* text = name(); text != nullptr && control.msg != nullptr)
            control.msg->msgAddMessage("%s", text);
        break;
    case kActInputEvent:
        if (a.hasInput && control.ctl != nullptr) {
            const InputMessage message{a.input.type, a.input.device, a.input.code, a.input.flags};
            control.ctl->ctlProcessInput(&message);
        }
        break;
    case kActSetView:
        if (const char* view = name(); view != nullptr && control.vmg != nullptr) {
            const int32_t index = control.vmg->vmgFindView(view);
            // A view that is not found leaves the current one in place.
            if (index >= 0) control.vmg->vmgSetView(index, 0);
        }
        break;
    case kActSetPlayerRating: control.status.result = corecommon::clampToInt16(a.integer); break;
    case kActAddPlayerScore:
        // The sum is formed in 64 bits, so a large script value cannot overflow before it is
        // clamped.
        control.status.score =
            corecommon::clampToInt16(static_cast<int64_t>(control.status.score) + a.integer);
        break;
    default: break;
    }
}

// Plays the queue one speech at a time, working only on the head. One call starts it, the
// following calls find it playing and return, and the call that finds it finished releases and
// removes it. The next speech starts one frame later.
void MissionScript::stepSpeech(MissionControlBase& control) {
    if (speech.empty()) return;
    QueuedSpeech& head = speech.front();
    SndInterface* snd = control.snd;
    int answer = 0;
    if (snd != nullptr) {
        // A channel of -1 means that the speech has not started. If it is still -1 after the
        // attempt, the speech cannot play and is dropped in this same call, so it does not block
        // those behind it.
        if (head.channel == -1) {
            if (head.soundType >= 0) snd->sndPlaySound(&head.channel, head.soundType, 0);
            answer = head.channel != -1;
        } else {
            answer = snd->sndIsSoundPlaying(head.channel);
        }
    }
    if (answer != 0) return;
    if (snd != nullptr) {
        if (head.channel != -1 && snd->sndIsSoundPlaying(head.channel)) snd->sndStopSound(&head.channel);
        // The sound type was created for this queue entry, so it is given back here, once nothing
        // plays it.
        if (head.soundType >= 0) snd->sndReleaseSoundType(&head.soundType);
    }
    // Must stay last, because head refers to the entry being removed.
    speech.pop_front();
}

// The speech queue is stepped before the rules, so a speech queued by a rule starts in the next
// frame at the earliest.
void MissionScript::scriptUpdate(MissionControlBase& control) {
    if (!loaded || !running) return;
    stepSpeech(control);
    // Indices: an action may not add or remove rules, but keep the walk safe against it.
    for (size_t i = 0; i < rules.size(); ++i) evaluateRule(control, rules[i], static_cast<int32_t>(i) + 1);
    // Cleared only after all rules have run, so every rule sees a press in the same frame and none
    // sees it again in the next.
    for (const auto& l : listeners) l->fired = 0.0f;
}

// --- The mission-control object's hooks.

// The script lies in the mission folder, beside the mission file.
void scriptLoad(MissionControlBase& control, const char* name) {
    // The script is loaded by its bare name from the current directory, so that is switched to the
    // mission folder for the load and restored by the matching dirPop. A return between the two
    // would leave the wrong directory set.
    dirPush();
    char folder[260] = {};
    if (control.mmg != nullptr) control.mmg->mmgGetMissionDirectory(folder, sizeof folder);
    pathChangeDirectory(folder);
    control.missionScript.scriptLoad(name);
    dirPop();
}
void scriptStart(MissionControlBase& control) { control.missionScript.scriptStart(control); }
void scriptUpdate(MissionControlBase& control, float) { control.missionScript.scriptUpdate(control); }
// The interface may be null here; withdrawListeners then asks for CTL itself.
void scriptFree(MissionControlBase& control) { control.missionScript.scriptFree(control.ctl); }
