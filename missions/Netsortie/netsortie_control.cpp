/*
 * Ties the co-operative mission control to the network for as long as it is initialised, and
 * carries mission happenings between the machines. Outgoing, the overrides for logged events and
 * radio calls do the base class's work and also send messages, while flight statuses are compared
 * with a cache and sent on change. Incoming, one handler passes each message to the current
 * control, which checks its size and, for statuses and the end of the flight, its sender before
 * applying it. Initialisation must come first, as it obtains NET and registers that handler.
 */
#include "missions/Netsortie/netsortie_control.h"

#include "missions/core/lifecycle/core_services.h"
#include "missions/core/target_area_model.h"
#include "missions/debrief/debrief_sources.h"
#include "missions/debrief/net_debrief.h"
#include "missions/netplay/mp_messages.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/net.h"
#include "support/mission_control_folder.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/scoped_interface.h"

namespace {

constexpr const char* kModeFile = "Netsortie.ini";

void onMessage(int32_t appType, const void* data, int32_t size, uint32_t sender) {
    if (NetsortieControl* control = netsortieCurrent()) control->coopReceive(appType, data, size, sender);
}

}  // namespace

// Returns a reference, so msnInit and msnShutdown assign through it. It is null until a control
// has initialised, and callers must test for that.
NetsortieControl*& netsortieCurrent() {
    static NetsortieControl* current = nullptr;
    return current;
}

// NET is required and taken first; if the base class then fails to start, it is given back. A
// missing settings file is only logged, and the start goes on.
int NetsortieControl::msnInit() {
    ImInterface* im = moduleGlobals().im;
    if (!imGet(im, "NET", &net)) {
        dbgPrint("Netsortie: mission control cannot start without NET!");
        return 0;
    }
    if (!MissionControlBase::msnInit()) {
        imRelease(im, "NET", &net);
        return 0;
    }
    const int pushed = dirPush();
    // The directory is changed only if the old one could be pushed, since otherwise there would be
    // no way back to it.
    if (pushed && enterMissionControlDirectory()) openModeIni(kModeFile);
    if (pushed) dirPop();
    if (modeIni == nullptr) dbgPrint("Netsortie: the settings file %s cannot be opened", kModeFile);
    // The co-operative debriefing is the module's one mission screen (place 1).
    if (screens[kDebriefingScreen] == nullptr)
        screens[kDebriefingScreen] =
            new DebriefNetsortieClass(DebriefServices{this, txt, &coreDebriefSources()});
    coop = CoopSessionData{};
    // Set before the handler is registered, so that the first message already finds its control.
    netsortieCurrent() = this;
    net->netSetMessageHandler(14, onMessage);
    startCountdown = 0;
    isHost = 0;
    attacker = -1;
    radio.enabled = 1;
    return 1;
}

// The handler is removed while NET is still held. The current control is cleared only if it is
// this one, so another control's entry stays.
void NetsortieControl::msnShutdown() {
    if (net != nullptr) {
        net->netSetMessageHandler(14, nullptr);
        imRelease(moduleGlobals().im, "NET", &net);
        net = nullptr;
    }
    if (netsortieCurrent() == this) netsortieCurrent() = nullptr;
    MissionControlBase::msnShutdown();
}

// Writes the cache along with the status, so a status that arrived through coopReceive matches its
// entry and is not sent out again by coopSendFlightStatusChanges.
void NetsortieControl::msnSetFlightStatus(int32_t flight, int16_t newStatus, int16_t value) {
    if (flight >= 0 && flight < kCoopFlights) statusCache[flight] = {flight, newStatus, value};
    MissionControlBase::msnSetFlightStatus(flight, newStatus, value);
}

ObjectHandle NetsortieControl::msnCreateObjectDefault(int32_t type, void* params) {
    return msnCreateObject(type, 0, params);
}

void NetsortieControl::msnDestroyObject(ObjectHandle handle) {
    if (net != nullptr) net->netDestroyObject(handle);
}

// The host reports each flight. An entry is sent when status or value differs from the cache: a
// cached 0/0 against a record of 2/0 sends once, and the next frame finds them equal.
void NetsortieControl::coopSendFlightStatusChanges() {
    if (net == nullptr) return;
    const bool host = net->netIsHost() != 0;
    const int32_t own = missionData.playerMissionIndex;
    for (int32_t i = 0; i < kCoopFlights && i < status.flights.count(); ++i) {
        // A client reports its own flight, and only while it leads it.
        if (!host && !(i == own && missionData.playerPosition == 0)) continue;
        const FlightRecord* f = status.flights.record(i);
        StatusCacheEntry& cached = statusCache[i];
        if (cached.status == f->status && cached.value == f->resultValue) continue;
        cached = {i, f->status, f->resultValue};
        mpSendToAll(*net, MpFlightStatus{i, f->status, f->resultValue});
    }
}

int32_t NetsortieControl::msnLogEvent(const MissionEvent* event) {
    if (event != nullptr) coopLogPlayerEvent(*event);
    const int32_t index = MissionControlBase::msnLogEvent(event);
    if (event == nullptr || net == nullptr) return index;
    if (event->kind == kMissionEventBurst && event->reporterValue != 0)
        net->netSendToObjectOwner(event->object, kMpEventLogged, 0, nullptr);
    if (event->kind == kMissionEventWeaponLaunched)
        mpSendEventValue(*net, event->object, event->reporterValue);
    // coopReceive logs the arriving event without setting reporterValue, which keeps a receiver
    // from sending this message on again.
    if (event->kind == kMissionEventTargetDestroyed && event->reporterValue != 0) {
        MpGroundTargetKilled m{event->other, event->value, {}};
        net->netGetNetworkObjectId(event->object, &m.killer);
        mpSendToAll(*net, m);
    }
    // Object handles are local to a machine, so they travel as network ids and are turned back
    // into local handles in coopReceive.
    if (running && event->kind != kMissionEventKill && event->kind != kMissionEventWaypointReached) {
        MpEventNotice m{event->kind, {}, {}, event->value};
        net->netGetNetworkObjectId(event->object, &m.object);
        net->netGetNetworkObjectId(event->other, &m.other);
        mpSendToAll(*net, m);
    }
    return index;
}

void NetsortieControl::msnUpdateLogEvent(int32_t index, const MissionEvent* event) {
    if (event != nullptr && net != nullptr && event->kind == kMissionEventBurst && event->reporterValue != 0)
        net->netSendToObjectOwner(event->object, kMpEventUpdated, 0, nullptr);
    MissionControlBase::msnUpdateLogEvent(index, event);
}

int NetsortieControl::msnRadioCall(ObjectHandle speaker, ObjectHandle listener, int32_t conceptCode) {
    if (!running) return 0;
    if (net != nullptr) {
        MpRadioCall m{{}, {}, conceptCode};
        net->netGetNetworkObjectId(speaker, &m.speaker);
        net->netGetNetworkObjectId(listener, &m.listener);
        mpSendToAll(*net, m);
    }
    return MissionControlBase::msnRadioCall(speaker, listener, conceptCode);
}

// A handle of -1 or one without a target record does nothing.
void NetsortieControl::coopDestroyGroundTarget(int32_t handle) {
    if (handle == -1) return;
    if (TargetRecord* target = targetModel.tamGetTargetRecord(handle)) targetModel.targetDestroy(*target);
}

// Within the switch, return means the message was dealt with or turned down for its own reason;
// break leads to the refusal logged at the end, for a message whose size or content does not fit
// its type.
void NetsortieControl::coopReceive(int32_t appType, const void* data, int32_t size, uint32_t sender) {
    if (net == nullptr) return;
    const uint32_t host = net->netGetHostPlayer();
    switch (appType) {
    case kMpGroundTargetKilled: {
        MpGroundTargetKilled m;
        if (!mpRead(data, size, &m)) break;
        // The target handle is used as it came, unlike the killer's id, so target records must
        // have the same handles on all machines.
        coopDestroyGroundTarget(m.targetHandle);
        MissionEvent e{};
        e.kind = kMissionEventTargetDestroyed;
        e.count = 1;
        e.object = net->netGetLocalObjectId(&m.killer);
        e.other = m.targetHandle;
        e.value = m.value;
        msnLogEvent(&e);
        return;
    }
    case kMpFlightStatus: {
        MpFlightStatus m;
        if (!mpRead(data, size, &m)) break;
        // A flight's status comes from the host, or from the player who led that flight when the
        // mission was built.
        const bool leader = m.flight >= 0 && m.flight < kCoopFlights &&
                            builtSeats[coopSeat(m.flight, 0)] != 0 &&
                            builtSeats[coopSeat(m.flight, 0)] == sender;
        // An empty lead seat holds 0; the non-zero test keeps a sender numbered 0 from passing as
        // its leader.
        if (sender != host && !leader) {
            dbgPrint("Netsortie: status of flight %d from player %u refused: neither host nor its leader",
                     m.flight, sender);
            return;
        }
        msnSetFlightStatus(m.flight, static_cast<int16_t>(m.status), static_cast<int16_t>(m.value));
        return;
    }
    case kMpEventNotice: {
        MpEventNotice m;
        if (!mpRead(data, size, &m)) break;
        if (!running) return;
        MissionEvent e{};
        e.kind = m.kind;
        e.count = 1;
        e.object = net->netGetLocalObjectId(&m.object);
        e.other = net->netGetLocalObjectId(&m.other);
        e.value = m.value;
        // A notice only sets off radio reactions here; it is not entered in the log.
        radioReactToEvent(*this, e);
        return;
    }
    case kMpRadioCall: {
        MpRadioCall m;
        if (!mpRead(data, size, &m)) break;
        // Calls the base version directly, because this class's msnRadioCall would send the call
        // out to everyone again.
        if (running)
            MissionControlBase::msnRadioCall(net->netGetLocalObjectId(&m.speaker),
                                             net->netGetLocalObjectId(&m.listener), m.conceptCode);
        return;
    }
    case kMpEndFlight: {
        if (size != 0) break;
        if (sender != host) {
            dbgPrint("Netsortie: end of the flight from player %u refused: not the host", sender);
            return;
        }
        ScopedInterface<FltInterface> flt("FLT");
        if (flt) flt->fltEndFlight(1);
        return;
    }
    default: return;  // 16, 19, 20 and any other type are not this mode's
    }
    dbgPrint("Netsortie: message %d of %d bytes refused", appType, size);
}
