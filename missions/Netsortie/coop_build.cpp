// The co-operative mission's set-up and build: the host's session block from the co-operative
// options, the client's wait for the host's block, the four flights set up alike on every machine,
// the host's target, base and callsign draws, the client's rebuild from the block, and the start of
// each flight on its route.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "missions/Netsortie/netsortie_control.h"
#include "missions/core/generation/generation.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/list_file.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "missions/core/pilot_names.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/target_area_model.h"
#include "missions/core/theatre/area_state.h"
#include "missions/core/theatre/target_choice.h"
#include "missions/netplay/mp_object_types.h"
#include "missions/selection/map_pickers.h"
#include "missions/selection/texture_sets.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/net.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "support/mission_control_folder.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr const char* kOptions = "CoopMission";
const char* const kMissionKinds[kCoopMissionKinds] = {
    "SWEEP",     "CAP",         "INTERCEPT", "ESCORT",   "STRIKE",  "CAS",
    "SEAD",      "ARMED_RECON", "ANTI_SHIP", "ANTI_SUB", "FAC",     "RECON",
    "TRANSPORT", "AIR_ASSAULT", "TRANSFER",  "TRAINING", "SCRIPTED"};

// Kinds of flights 1..3 by flight 0's kind (12..16 read as the last column).
constexpr int8_t kFlightKinds[3][13] = {{0, 1, 2, 0, 3, 0, 0, 3, 0, 0, 0, 3, 0},
                                        {1, 0, 4, 2, 2, 0, 0, 1, 0, 0, 0, 1, 0},
                                        {1, 0, 3, 2, 2, 0, 0, 1, 0, 0, 0, 1, 0}};
// ObjectiveID by flight and kind 0/1, 2, 3.
constexpr int8_t kObjectives[4][3] = {{2, 2, 1}, {3, 2, 0}, {0, 0, 3}, {1, 0, 2}};

float draw(float scale) {
    RndInterface* rnd = moduleGlobals().rnd;
    return rnd != nullptr ? rnd->rndRandomFloat(scale) : 0.0f;
}

int32_t kindIndex(const char* keyword) {
    for (int32_t i = 0; i < kCoopMissionKinds; ++i)
        if (strEqual(keyword, kMissionKinds[i], 0)) return i;
    return 0;
}

AircraftTypeRecord* typeRecord(int32_t type) {
    ObjectTypeList* types = missionModule().aircraftTypes;
    AircraftTypeRecord* record = nullptr;
    if (types == nullptr || type < 0 || !types->getType(type, &record)) return nullptr;
    return record;
}

void upperCase(char* text) { strToUpper(text); }

// The mission-control folder as the working folder while it lives (the nations' lists lie there).
class ControlFolder {
public:
    explicit ControlFolder(MissionControlBase& control) {
        pushed_ = dirPush();
        char folder[260] = {};
        if (control.mmg != nullptr) control.mmg->mmgGetMissionControlDirectory(folder, sizeof folder);
        if (pushed_ && folder[0] != '\0') pathChangeDirectory(folder);
    }
    ~ControlFolder() {
        if (pushed_) dirPop();
    }
    ControlFolder(const ControlFolder&) = delete;
    ControlFolder& operator=(const ControlFolder&) = delete;

private:
    int pushed_ = 0;
};

void sleepMs(int32_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

int32_t coopFlightKind(int32_t flight, int32_t mission1) {
    if (mission1 < 0 || mission1 >= kCoopMissionKinds) mission1 = 0;
    if (flight <= 0 || flight >= kCoopFlights) return mission1;
    return kFlightKinds[flight - 1][mission1 < 12 ? mission1 : 12];
}

int32_t coopObjectiveFor(int32_t flight, int32_t kind) {
    if (flight < 0 || flight >= kCoopFlights || kind < 0 || kind > 3) return -2;
    return kObjectives[flight][kind <= 1 ? 0 : kind - 1];
}

uint32_t coopSeatSeed(const uint32_t seats[kCoopSeats]) {
    uint32_t sum = 0;
    for (int s = 0; s < kCoopSeats; ++s) sum += seats[s] << s;
    return sum;
}

void coopPlaceStart(AircraftMissionRecord& r) {
    const int32_t count = r.waypointCount < kMissionWaypoints ? r.waypointCount : kMissionWaypoints;
    if (count <= 0) return;
    int32_t last = -1;
    for (int32_t i = 0; i < count; ++i)
        if (r.waypoints[i].objective != 0) last = i;
    const int32_t k = last - 1;
    auto headingOf = [](const double* a, const double* b) {
        return static_cast<float>(M_PI / 2 - std::atan2(b[1] - a[1], b[0] - a[0]));
    };
    if (k <= 0) {
        const MissionWaypoint& w0 = r.waypoints[0];
        std::memcpy(r.position, w0.position, sizeof r.position);
        if (count > 1) r.heading = headingOf(w0.position, r.waypoints[1].position);
        r.speed = w0.speed;
        r.currentWaypoint = 0;
        // A route that begins with its take-off (or taxi) starts standing on the ground, at rest, as
        // the core places such a start: in the air at its waypoint's speed of 0 it would fall.
        r.flags &= ~(kMissionStartOnGround | kMissionTaxiStart);
        if (w0.command == kWaypointTaxi) r.flags |= kMissionStartOnGround | kMissionTaxiStart;
        if (w0.command == kWaypointTakeoff) r.flags |= kMissionStartOnGround;
        return;
    }
    const MissionWaypoint& a = r.waypoints[k - 1];
    const MissionWaypoint& b = r.waypoints[k];
    const double leg = static_cast<double>(b.arrivalTime) - a.arrivalTime;
    // A leg of no time (or none that can be flown back 60 s): the start is waypoint k-1 itself.
    const double t = leg > 0.0 && std::isfinite(leg) ? (leg - 60.0) / leg : 0.0;
    for (int c = 0; c < 3; ++c) r.position[c] = a.position[c] + (b.position[c] - a.position[c]) * t;
    r.heading = headingOf(a.position, b.position);
    r.speed = b.speed;
    r.currentWaypoint = static_cast<int16_t>(k);
}

bool coopStartInsideArea(AircraftMissionRecord& r, WldInterface& wld) {
    // The flight's formation keeps this far inside the area on every side.
    constexpr double kMargin = 1000.0;
    // The route is searched for the area in steps of this length.
    constexpr double kStep = 100.0;
    if (r.type < 0 || r.size <= 0 || (r.flags & kMissionStartOnGround)) return false;
    auto inside = [&wld](double x, double y) {
        for (const double dx : {-kMargin, kMargin})
            for (const double dy : {-kMargin, kMargin}) {
                const double p[3] = {x + dx, y + dy, 0.0};
                if (!wld.wldIsInsideArea(p)) return false;
            }
        return true;
    };
    if (inside(r.position[0], r.position[1])) return false;
    const int32_t count = r.waypointCount < kMissionWaypoints ? r.waypointCount : kMissionWaypoints;
    double from[3] = {r.position[0], r.position[1], r.position[2]};
    for (int32_t n = r.currentWaypoint > 0 ? r.currentWaypoint : 0; n < count; ++n) {
        const MissionWaypoint& w = r.waypoints[n];
        const double d[3] = {w.position[0] - from[0], w.position[1] - from[1], w.position[2] - from[2]};
        const double length = std::hypot(d[0], d[1]);
        const int32_t steps = length > kStep ? static_cast<int32_t>(std::ceil(length / kStep)) : 1;
        for (int32_t i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            const double x = from[0] + d[0] * t, y = from[1] + d[1] * t;
            if (!inside(x, y)) continue;
            r.position[0] = x;
            r.position[1] = y;
            r.position[2] = from[2] + d[2] * t;
            if (length > 0.0) r.heading = static_cast<float>(M_PI / 2 - std::atan2(d[1], d[0]));
            r.speed = w.speed;
            r.currentWaypoint = static_cast<int16_t>(n);
            return true;
        }
        for (int c = 0; c < 3; ++c) from[c] = w.position[c];
    }
    return false;
}

void NetsortieControl::msnCreateMission(MissionParams* params) {
    const int32_t path = params != nullptr ? params->missionKind : 0;
    MissionControlBase::msnCreateMission(params);
    missionData.header.missionKind = 4;
    modeData = &coop;
    if (path == 1)
        coopSetUpSession();
    else
        coopBuildMission();
}

bool NetsortieControl::coopFetchBlock(CoopSessionData* out) {
    uint8_t bytes[kCoopSessionDataSize];
    const int32_t size = net != nullptr ? net->netCopySessionData(bytes, sizeof bytes) : 0;
    if (size == 0) return false;
    if (!coopRead(bytes, size, out)) {
        dbgPrint("Netsortie: session data of %d bytes refused (a co-operative block has %d)", size,
                 kCoopSessionDataSize);
        return false;
    }
    return true;
}

bool NetsortieControl::coopTakeCompleteBlock() {
    CoopSessionData received;
    if (!coopFetchBlock(&received) || received.complete == 0) return false;
    coop = received;
    return true;
}

void NetsortieControl::coopPublish() {
    if (net == nullptr) return;
    uint8_t bytes[kCoopSessionDataSize];
    coopWrite(coop, bytes);
    // The session's data is updated as many bytes as it holds: into data of another size this block
    // would be read past (or sent in part). The host makes its session's data a block again; another
    // machine publishes nothing then.
    const int32_t held = net->netCopySessionData(nullptr, 0);
    if (held != kCoopSessionDataSize) {
        if (net->netIsHost() == 0) return;
        dbgPrint("Netsortie: the session data of %d bytes becomes a co-operative block of %d", held,
                 kCoopSessionDataSize);
        net->netSetSessionData(kCoopSessionDataSize, bytes);
    }
    net->netUpdateSessionData(bytes);
}

void NetsortieControl::coopAppendFlights() {
    for (int32_t i = missionData.aircraftMissions.count(); i < kCoopFlights; ++i) {
        AircraftMissionRecord* r = aircraftMissionCreate();
        if (r == nullptr || !missionData.aircraftMissions.listAppend(r)) {
            if (r != nullptr) missionRecordDestroy(r);
            dbgPrint("...error appending new aircraft mission!, list size %d", i);
            return;
        }
    }
}

void NetsortieControl::coopSetUpSession() {
    ControlFolder folder(*this);
    coop.complete = 0;
    const bool host = net != nullptr && net->netIsHost();
    if (!host)
        for (int32_t i = 0; i < setUpPolls && coop.complete == 0; ++i) {
            sleepMs(pollMs);
            coopTakeCompleteBlock();
        }
    if (coop.complete == 0) {
        uint8_t bytes[kCoopSessionDataSize];
        coopWrite(coop, bytes);
        if (net != nullptr) net->netSetSessionData(kCoopSessionDataSize, bytes);
        coopReadOptions();
        coop.complete = 1;
        coopPublish();
    }
    coopAppendFlights();
    friendlyAirActivity = enemyAirActivity = friendlyAirDefenseActivity = enemyAirDefenseActivity = 1;
    missionData.adjustBaseWaypoint = 1;
    missionData.generated = 1;
    missionData.adjustStartPosition = 0;
    missionData.playerPosition = -1;
    missionData.playerAircraftType = -1;
    playerAircraftType = -1;
    playerNation = nullptr;
}

void NetsortieControl::coopReadOptions() {
    IniFile* options = nullptr;
    OptInterface* o = nullptr;
    imGet(moduleGlobals().im, "OPT", &o);
    if (o != nullptr) o->optGetOptions(&options);
    auto text = [&](const char* key, char* out, int32_t size) {
        out[0] = 0;
        if (options != nullptr) options->iniGetString(kOptions, key, "", out, size);
        out[size - 1] = 0;
    };
    text("MissionMap", coop.missionMap, sizeof coop.missionMap);
    // A theatre not installed gives the first one a mission can be flown on: a dogfight-only
    // terrain has nothing a co-operative mission needs.
    if (ter != nullptr && ter->terFindTerrain(coop.missionMap) < 0)
        strCopy(coop.missionMap, terrainFirstForMissions(ter), sizeof coop.missionMap);
    CalendarDate date{};
    date.year = options != nullptr ? options->iniGetInt(kOptions, "MissionYear", 0) : 0;
    date.month = 1 + static_cast<int32_t>(draw(12.0f));
    date.day = 1 + static_cast<int32_t>(draw(31.0f));
    date.dateNormalize();
    coop.year = date.year;
    coop.month = date.month;
    coop.day = date.day;
    coop.minute = static_cast<int32_t>(draw(60.0f));
    coop.second = static_cast<int32_t>(draw(60.0f));
    coop.hour = 7 + static_cast<int32_t>(draw(7.0f));
    coop.timeWord = 0;
    const float contrail = options != nullptr ? options->iniGetFloat(kOptions, "ContrailAlt", 0.0f) : 0.0f;
    coop.contrailAlt = std::isfinite(contrail) ? contrail : 0.0f;
    text("Service1", coop.service1, sizeof coop.service1);
    text("Service2", coop.service2, sizeof coop.service2);
    char key[32];
    for (int f = 0; f < kCoopFlights; ++f) {
        std::snprintf(key, sizeof key, "AircraftType%d", f + 1);
        text(key, coop.aircraftType[f], sizeof coop.aircraftType[f]);
    }
    char kind[64];
    text("Mission1", kind, sizeof kind);
    coop.mission1 = kindIndex(kind);
    if (o != nullptr) {
        if (options != nullptr) o->optReleaseOptions(&options);
        imRelease(moduleGlobals().im, "OPT", &o);
    }
}

AircraftMissionRecord* NetsortieControl::coopSetUpFlight(int32_t i) {
    AircraftMissionRecord* r = missionListGetAircraft(missionData.aircraftMissions, i);
    if (r == nullptr) return nullptr;
    ObjectTypeList* types = missionModule().aircraftTypes;
    r->type = types != nullptr ? types->findType(coop.aircraftType[i]) : -1;
    if (r->type < 0) {
        // A client's type name is the host's, from the session data: shown escaped.
        char shown[4 * sizeof coop.aircraftType[i]];
        strEscapeControls(shown, coop.aircraftType[i], sizeof shown);
        dbgPrint("Netsortie: flight %d: no aircraft type %s, the flight stays empty", i, shown);
        r->type = -1;
        r->size = 0;
    } else {
        r->size = 4;
    }
    // Every flight of the co-operative mission flies: a fresh record's chance of 0 would never create it.
    r->randomChance = 100;
    const bool friendly = i < 2;
    r->alignment = static_cast<int32_t>(friendly ? missionModule().friendly : missionModule().enemy);
    r->nationId = static_cast<int16_t>(msnGetNationID(friendly ? coop.service1 : coop.service2));
    r->missionType = static_cast<int16_t>(coopFlightKind(i, coop.mission1));
    const int32_t objective = coopObjectiveFor(i, r->missionType);
    if (objective != -2) r->objectiveId = objective;
    return r;
}

void NetsortieControl::coopPickTarget() {
    coop.targetArea = -1;
    coop.targetHandle = -1;
    AircraftMissionRecord* lead = missionListGetAircraft(missionData.aircraftMissions, 0);
    if (lead == nullptr) return;
    const int32_t a = lead->alignment;
    const int32_t opposing = msnGetOpposingAlignment(a);
    uint32_t areaMask = 0xFFFFFFFFu;
    int32_t side = 0;
    int32_t route = 0;
    switch (lead->missionType) {
    case kMissionSweep:
        side = opposing;
        areaMask = 0xF0;
        break;
    case kMissionCap:
        side = a;
        areaMask = 0xF0F1;
        break;
    case kMissionIntercept: side = a; break;
    case kMissionEscort:
    case kMissionStrike:
    case kMissionRecon: side = opposing; break;
    case kMissionAntiShip:
        side = opposing;
        route = 1;
        break;
    default: break;
    }
    const AircraftTypeRecord* record = typeRecord(lead->type);
    const int32_t nearKm = record != nullptr ? record->missionData.normalMissionRadius : 0;
    const int32_t rangeKm = record != nullptr ? record->missionData.maxMissionRadius : 0;
    // Areas worth a strike: targets of at least 100, of the value mask's kinds.
    const uint32_t valueMask = lead->missionType == kMissionSweep ? 0x1C0u : 0xFFFFFFFFu;
    std::vector<int32_t> values(static_cast<size_t>(std::max(targetModel.tamGetAreaCount(), 0)));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = areaStrikeValue(targetModel, static_cast<int32_t>(i), 100, valueMask);
    coop.targetArea =
        tamPickStrikeAreaByValue(targetModel, values, areaMask, side, a, nearKm, rangeKm, route, 0);
    if (coop.targetArea == -1)
        coop.targetArea = tamPickArea(targetModel, areaMask, side, -1, 0, nearKm, rangeKm, 0, 1, 0, 0, 0);
    coop.targetHandle = tamPickAreaTarget(targetModel, coop.targetArea, 0xFFFFFFFFu, 100);
    // The target's air defences, and those of the area its airfield belongs to, are up.
    areaActivateAndLinked(targetModel, 2, coop.targetArea, coop.year);
}

void NetsortieControl::coopBuildFlights(bool host) {
    if (host) msnPickRandomCallsignSet(*this);
    RndInterface* rnd = moduleGlobals().rnd;
    for (int32_t i = 0; i < kCoopFlights; ++i) {
        AircraftMissionRecord* r = missionListGetAircraft(missionData.aircraftMissions, i);
        if (r == nullptr || r->type < 0) continue;
        r->targetArea = coop.targetArea;
        if (host) {
            coop.baseArea[i] = tamPickBaseForAircraft(targetModel, coop.targetArea, r->alignment, r->type,
                                                      waypoints.minBaseRange, 0);
            // The second flight of a side shares the first one's airfield when no other is left.
            if (coop.baseArea[i] == -1 && i % 2 == 1) coop.baseArea[i] = coop.baseArea[i - 1];
            if (AirfieldRecord* airfield = targetModel.tamGetAreaAirfield(coop.baseArea[i]))
                airfield->marked = 0;
        }
        r->departureArea = coop.baseArea[i];
        r->landingArea = -1;
        msnSetAircraftSkillFromNation(*this, *r);
        coopFitFormation(*r);
        aircraftSetDefaultStores(*this, *r);
        if (rnd != nullptr) rnd->rndSetSeed(coopSeatSeed(coop.seats));
        aircraftMissionBuildWaypoints(*this, *r);
        aircraftMissionSetupStart(*this, *r);
        NationRecord* nation = nations.nationListGetById(r->nationId);
        if (nation != nullptr && callsigns.callsignPerSet > 0) {
            if (host) {
                aircraftMissionAssignCallsign(*this, *r);
                coop.callsign[i] = r->callsign;
            } else {
                coopNameFromCallsign(*nation, *r, coop.callsign[i]);
            }
        }
        const int32_t set = textureSetFindForNation(r->type, r->nationId, missionModule().aircraftTypes);
        r->textureSet = static_cast<int16_t>(set >= 0 ? set : 0);
        r->nationalMarking = r->nationId;
        r->squadron = -1;
        r->aircraftNumber = static_cast<int16_t>(randomTens);
        randomTens = ((r->size + randomTens) / 10 + 1) * 10;
        aircraftMissionSetupAircraft(*r);
        aircraftMissionSetRatingForSuccess(*r);
        coopPlaceStart(*r);
    }
    coopStackSharedBases();
}

void NetsortieControl::coopFitFormation(AircraftMissionRecord& r) {
    // A co-operative flight always has its four seats, where a single-player flight is sized to its
    // formation: in a formation of fewer positions the members beyond them have no slot and would
    // start, and fly, on their leader. The flight takes the first aircraft formation (the nation's
    // for the type's role first, then its others, then any other nation's) that holds it.
    auto holds = [&](int32_t type) {
        return type >= 0 && type < formations.typeCount() &&
               formations.formationListGetPositionCount(type, 0) >= r.size;
    };
    if (r.size <= 1 || holds(r.formationType)) return;
    auto fitOf = [&](const NationRecord& nation) {
        for (int32_t role = kFormationFighter; role <= kFormationTransport; ++role)
            if (holds(nation.formations[role])) return nation.formations[role];
        return -1;
    };
    int32_t fit = -1;
    if (const NationRecord* own = nations.nationListGetById(r.nationId)) fit = fitOf(*own);
    for (RecordArray<NationRecord>* list : {&nations.theatreNations, &nations.nations})
        for (int32_t i = 0; fit < 0 && i < list->count(); ++i) fit = fitOf(*list->record(i));
    if (fit >= 0) r.formationType = static_cast<int16_t>(fit);
}

void NetsortieControl::coopStackSharedBases() {
    // The first flight taking off from an airfield keeps its runway; its members beyond the runway's
    // points wait at the Low altitude above the field. Each later flight starting there holds in the
    // air above them instead, one stack step higher than the flight before, as the single-player
    // missions hold flights that share a base. The order is the flights' own, alike on every machine.
    for (int32_t i = 1; i < kCoopFlights; ++i) {
        AircraftMissionRecord* r = missionListGetAircraft(missionData.aircraftMissions, i);
        if (r == nullptr || r->type < 0 || !(r->flags & kMissionStartOnGround) || r->departureArea < 0)
            continue;
        int32_t below = 0;
        for (int32_t j = 0; j < i; ++j) {
            const AircraftMissionRecord* e = missionListGetAircraft(missionData.aircraftMissions, j);
            // A flight starting at its route's first waypoint starts at its base (on the runway or
            // stacked above it); one started further along its route is gone from there.
            if (e != nullptr && e->type >= 0 && e->departureArea == r->departureArea &&
                e->currentWaypoint == 0)
                ++below;
        }
        if (below > 0) aircraftMissionStackAboveBase(*this, *r, below);
    }
}

void NetsortieControl::coopNameFromCallsign(NationRecord& nation, AircraftMissionRecord& r, int32_t n) {
    const int32_t per = callsigns.callsignPerSet;
    const int32_t set = n / per - 1;
    const int32_t index = n % per;
    ControlFolder folder(*this);
    if (!callsignListLoad(nation) || nation.callsigns == nullptr) return;
    char section[32] = "DefaultCallsign";
    if (set >= 0 && set < nation.callsignSetCount)
        std::snprintf(section, sizeof section, "CallsignSet%03d", static_cast<int>(set + 1));
    if (index >= 0 && index < nation.callsigns->listFileLineCount(section))
        nation.callsigns->listFileGetLine(index, section, r.name, sizeof r.name);
    upperCase(r.name);
    r.callsign = static_cast<int16_t>(n);
}

void NetsortieControl::coopBuildMission() {
    coopAppendFlights();
    // The base's creation asks for the single mission's start adjustment, which would move every flight
    // along its route to a start clock before 0 and start the mission clock there: formations woken at
    // a time before 0 would sleep for good. The co-operative flights start where this build places
    // them, with the clock at 0, as the session set-up leaves it.
    missionData.adjustStartPosition = 0;
    // The block first: the host's as the session holds it (the seat table the screens edited there),
    // a client's from the host (waiting for it a while); an incomplete one leaves the held block.
    const bool host = net == nullptr || net->netIsHost();
    bool fromHost = false;
    if (host) {
        coopTakeCompleteBlock();
    } else {
        fromHost = coopTakeCompleteBlock();
        for (int32_t i = 0; i < buildPolls && !fromHost; ++i) {
            sleepMs(pollMs);
            fromHost = coopTakeCompleteBlock();
        }
    }

    MissionParams& header = missionData.header;
    strCopy(header.mapName, coop.missionMap, sizeof header.mapName);
    header.startTime = TimeOfDay{coop.hour, coop.minute, coop.second, coop.timeWord};
    header.startDate = CalendarDate{coop.year, coop.month, coop.day};
    missionData.weather.contrailAlt = coop.contrailAlt;
    if (!targetModel.tamLoadTheater(header.mapName)) {
        char shown[4 * sizeof header.mapName];
        strEscapeControls(shown, header.mapName, sizeof shown);
        dbgPrint("Netsortie: no theatre %s, the mission has no target areas", shown);
    }
    tamResetForYear(targetModel, coop.year);
    targetModel.tamMarkAllAirfields();
    nations.readTheaterData(ter, &formations);

    if (fromHost) {
        coopCheckAreas(coop, targetModel.tamGetAreaCount());
        // The flights' aircraft types fly on the host's data files: each type's files are fetched when
        // they differ (once a type; flights of one type share them).
        int32_t checked[kCoopFlights];
        int32_t checkedCount = 0;
        for (int32_t i = 0; i < kCoopFlights; ++i) {
            const AircraftMissionRecord* r = coopSetUpFlight(i);
            if (r == nullptr || r->type < 0 ||
                std::find(checked, checked + checkedCount, r->type) != checked + checkedCount)
                continue;
            checked[checkedCount++] = r->type;
            mpCheckAircraftTypeFiles(r->type);
        }
        coopBuildFlights(false);
    } else {
        for (int32_t i = 0; i < kCoopFlights; ++i) coopSetUpFlight(i);
        coopPickTarget();
        coopBuildFlights(true);
        coopPublish();
    }
    std::memcpy(builtSeats, coop.seats, sizeof builtSeats);

    for (int32_t i = 0; i < kCoopFlights; ++i) {
        AircraftMissionRecord* r = missionListGetAircraft(missionData.aircraftMissions, i);
        if (r == nullptr) continue;
        if (r->missionType == kMissionStrike) r->objectiveId = coop.targetHandle;
        if (r->missionType == kMissionRecon) aircraftMissionSetFirstWaypoint(*this, i);
    }

    // The local player's seat.
    const uint32_t local = net != nullptr ? net->netGetLocalPlayer() : 0;
    missionData.playerMissionIndex = -1;
    missionData.playerPosition = -1;
    for (int s = 0; s < kCoopSeats && local != 0; ++s)
        if (coop.seats[s] == local) {
            missionData.playerMissionIndex = s / 4;
            missionData.playerPosition = s % 4;
            break;
        }
    AircraftMissionRecord* own =
        missionData.playerMissionIndex >= 0
            ? missionListGetAircraft(missionData.aircraftMissions, missionData.playerMissionIndex)
            : nullptr;
    if (own != nullptr) {
        playerAircraftType = own->type;
        missionData.playerAircraftType = own->type;
        playerNation = nations.nationListGetById(own->nationId);
        playerAlignment = own->alignment;
        header.missionType = own->missionType;
        if (net != nullptr) net->netSetPlayerTeam(own->alignment);
    } else if (net != nullptr) {
        net->netSetPlayerTeam(-1);
    }

    for (int32_t f = 0; f < kCoopFlights; ++f) {
        AircraftMissionRecord* r = missionListGetAircraft(missionData.aircraftMissions, f);
        if (r == nullptr) continue;
        for (int32_t m = 0; m < r->size && m < kMissionMembers; ++m) {
            r->members[m].flightIndex = static_cast<int16_t>(f);
            r->members[m].flightPosition = static_cast<int16_t>(m);
        }
    }
    if (net != nullptr) net->netGetSessionName(missionData.name, sizeof missionData.name);

    for (int32_t f = 0; f < kCoopFlights; ++f) {
        AircraftMissionRecord* r = missionListGetAircraft(missionData.aircraftMissions, f);
        if (r == nullptr || r->type < 0) continue;
        const AircraftTypeRecord* record = typeRecord(r->type);
        if (record != nullptr)
            r->nationId = static_cast<int16_t>(msnGetNationID(record->missionData.nationName));
    }
    msnPrepareMissionObjects(*this);
    for (int32_t f = 0; f < kCoopFlights; ++f) {
        AircraftMissionRecord* r = missionListGetAircraft(missionData.aircraftMissions, f);
        if (r != nullptr)
            r->nationId = static_cast<int16_t>(msnGetNationID(f < 2 ? coop.service1 : coop.service2));
    }
    if (own != nullptr) {
        msnSetupPlayerRoster(*this);
        msnAssignRosterPositions(*this);
    }
}
