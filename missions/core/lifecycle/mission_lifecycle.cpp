// How a mission passes through a flight: msnCreateMission resets the object for a new mission,
// msnCreateMissionObjects turns the mission records into the objects of the world when the flight
// loads, msnStartMission starts the mission clock after the first frame, msnEndMission closes the
// flight and msnDestroyMissionObjects takes the world down again; msnClearMissions frees the records.

#include "missions/core/generation/generation.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/core_services.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/lifecycle/mission_start.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/outcome/flight_objectives.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/theatre/target_choice.h"
#include "missions/core/theatre/weighted_list.h"
#include "support/clock_seed.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/env.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/group_members.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/spc.h"
#include "support/interfaces/vmg.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_globals.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

// Sound type whose parameters the mission's own ambient sound takes over in setUpFlightObjects.
constexpr const char* kAmbientBaseSound = "AmbientSound";

// Keeps loops over crew and members inside their kMissionMembers entries; a negative size counts
// as 0.
int32_t limitedSize(const MissionRecordCommon& record) {
    return record.size < 0 ? 0 : record.size > kMissionMembers ? kMissionMembers : record.size;
}

// A mission's crew objects that the roster does not own.
void deleteOwnCrew(MissionRecordCommon& record) {
    const int32_t size = limitedSize(record);
    for (int32_t k = 0; k < size; ++k) {
        // Roster pilots are only detached from the record, as the roster clears them itself.
        // Deleting them here would leave it with dangling pointers.
        if (record.crew[k] != nullptr && !crewIsSquadronPilot(record.crew[k])) crewDelete(record.crew[k]);
        record.crew[k] = nullptr;
    }
}

}  // namespace

void MissionControlBase::msnClearMissions() {
    // The records go before rosterClear further down, because deleteOwnCrew has to ask each pilot
    // whether it belongs to the roster, and the pilot must still exist for that.
    for (List* missions : {&missionData.aircraftMissions, &missionData.groundMissions}) {
        for (ListNode* n = missions->first(); n != nullptr; n = n->next) {
            auto* record = static_cast<MissionRecordCommon*>(n->data);
            deleteOwnCrew(*record);
            // Only the record is destroyed here. The list node stays valid until listClear, so the
            // loop can still read its next pointer.
            missionRecordDestroy(record);
        }
        missions->listClear();
    }
    // The list holds bare pointers, so the entries are freed before the nodes. msnAppendIdPairs
    // takes its entries from modAlloc, hence modFree.
    for (ListNode* n = missionData.stores.first(); n != nullptr; n = n->next) modFree(n->data);
    missionData.stores.listClear();
    status.flights.blockArrayFree();
    rosterClear(*this);
    tamDestroySnapshot(&savedTargetModel);
    scriptFree(*this);
}

void MissionControlBase::msnCreateMission(MissionParams*) {
    msnClearMissions();
    // Marks the mission as generated, which later lets msnCreateMissionObjects push the hostile
    // flights and setUpFlightObjects set the pending orders.
    missionData.generated = 1;
    // Both switches are read in prepareAircraftFlights: the first has the waypoints resolved, the
    // second has the flight placed for the start clock.
    missionData.adjustBaseWaypoint = 1;
    missionData.adjustStartPosition = 1;
    // -1 stands for none in this and the two flight indexes below.
    missionData.playerAircraftType = -1;
    missionData.playerFacFlight = -1;
    missionData.sideFacFlight = -1;
    // The seed is set before the generation step and the draw for randomTens, so both follow from
    // it.
    if (RndInterface* rnd = moduleGlobals().rnd) rnd->rndSetSeed(clockSeed());
    weightedListClear(tamCandidateList());
    workingValues[0] = workingValues[1] = 0;
    msnBeginGeneratedMission(*this);
    // The draw is cut to a whole number before it is multiplied, so the result is a multiple of
    // ten: 7.8 gives 70.
    randomTens = 10 * static_cast<int32_t>(randomFloat(10.0f));
    summaryTemplates.built = 0;
    // Stays 0 while the mission is built and its objects are made; msnStartMission sets it.
    running = 0;
}

void MissionControlBase::acquireFlightServices() {
    ImInterface* im = moduleGlobals().im;
    // In this order; one already held (a second creation without the release) is not taken again.
    if (msg == nullptr) imGet(im, "MSG", &msg);
    if (gfx == nullptr) imGet(im, "GFX", &gfx);
    if (pts == nullptr) imGet(im, "PTS", &pts);
    if (spc == nullptr) imGet(im, "SPC", &spc);
    if (env == nullptr) imGet(im, "ENV", &env);
    if (opt == nullptr) imGet(im, "OPT", &opt);
    if (vmg == nullptr) imGet(im, "VMG", &vmg);
    if (ctl == nullptr) imGet(im, "CTL", &ctl);
    MissionModuleValues& values = missionModule();
    // The options come from OPT, so they can be taken only once that service is held, and not
    // again while a block is already there.
    if (opt != nullptr && values.options == nullptr) opt->optGetOptions(&values.options);
}

void MissionControlBase::releaseFlightServices() {
    MissionModuleValues& values = missionModule();
    // The options go back while OPT is still held, since the call goes through it. The pointer is
    // cleared in either case, so code that tests it falls back to its defaults.
    if (values.options != nullptr && opt != nullptr) opt->optReleaseOptions(&values.options);
    values.options = nullptr;
    ImInterface* im = moduleGlobals().im;
    // The reverse of the acquisition.
    if (ctl != nullptr) imRelease(im, "CTL", &ctl);
    if (vmg != nullptr) imRelease(im, "VMG", &vmg);
    if (opt != nullptr) imRelease(im, "OPT", &opt);
    if (env != nullptr) imRelease(im, "ENV", &env);
    if (spc != nullptr) imRelease(im, "SPC", &spc);
    if (pts != nullptr) imRelease(im, "PTS", &pts);
    if (gfx != nullptr) imRelease(im, "GFX", &gfx);
    if (msg != nullptr) imRelease(im, "MSG", &msg);
}

int MissionControlBase::msnCreateMissionObjects() { return msnCreateMissionObjectsBase(); }

int MissionControlBase::msnCreateMissionObjectsBase() {
    // 1, 2. The flight's services and options, the shadows.
    acquireFlightServices();
    MissionModuleValues& values = missionModule();
    // A Shadow setting of 0 or 1 leaves this off; 2 and above turn it on. Without options it is
    // off.
    values.shadows =
        values.options != nullptr && values.options->iniGetInt("GraphicsOptions", "Shadow", 0) > 1;
    // 3. The map's symbols; 4. the start clock; 5. the status block; 6. the weather.
    loadMapSymbols();
    startClock = missionStartClock(*this);
    // The time of day asked for at load rests on the new start clock, not on the last flight's end.
    missionTime = startClock;
    updateFrames = 0;
    // Sizes the flight records from the two mission lists, so it must come before
    // createFormations, which writes handles and members into them.
    resetStatusBlock();
    // Must come before the flights are prepared: it also picks the runways for the wind, and the
    // take-off and landing waypoints are laid on the runway in use.
    setWeather();
    // 7. No player yet.
    playerObject = kNoObject;
    // createFormations fills in the player's object and type; they stay at none when the player's
    // flight is not created.
    playerAircraftType = -1;
    // 8 to 12. The flights placed, their types marked and loaded.
    for (ListNode* n = missionData.groundMissions.first(); n != nullptr; n = n->next) {
        auto* g = static_cast<GroundMissionRecord*>(n->data);
        // Carrier groups are handled ahead of the aircraft, because a flight based on a carrier
        // has its take-off and landing waypoints re-placed there.
        if (g->flags & kMissionCarrier) groundMissionPatrol(*this, *g);
    }
    prepareAircraftFlights();
    if (missionData.generated && missionStartMode == 0) msnPushHostileFlights(*this);
    prepareGroundFlights();
    // Loading waits until both prepare steps have marked the types and weapons in use, and comes
    // before createFormations makes objects of those types. A type marked later would miss this
    // load.
    if (values.aircraftTypes != nullptr) values.aircraftTypes->loadTypes();
    if (values.groundTypes != nullptr) values.groundTypes->loadMarkedTypes();
    if (auto* weapons = static_cast<WeaponTypeList*>(values.missileTypes)) weapons->loadMarkedTypes();
    // 13. The formations; 14 to 19 what the flight needs besides them.
    createFormations();
    // Needs the finished formations: it wakes the player's aircraft through the handle
    // createFormations stored and sets up objectives for the flight records.
    setUpFlightObjects();
    return 1;
}

void MissionControlBase::loadMapSymbols() {
    for (int32_t i = 0; i < kMapIconCount; ++i) {
        // -1 means no texture. It is written first so that an icon without a name, or a missing
        // GFX, leaves a value msnDestroyMissionObjects knows not to release.
        map.iconTextures[i] = -1;
        if (gfx != nullptr && !strIsEmpty(map.iconNames[i]))
            map.iconTextures[i] = gfx->gfxLoadTexture(map.iconNames[i], 1, 1);
    }
    map.fontHandle = gfx != nullptr ? gfx->gfxCreateFont(&map.font) : -1;
}

void MissionControlBase::resetStatusBlock() {
    status.result = 0;
    status.score = 0;
    status.eventCount = 0;
    // The event list itself is not emptied here: its position goes back to the first entry, or to
    // -1 when it has none.
    status.events.setCurrentIndex(status.events.count() > 0 ? 0 : -1);
    // The previous flight's records are dropped before new ones are allocated; with no missions at
    // all the array stays empty.
    status.flights.blockArrayFree();
    const int32_t aircraft = missionData.aircraftMissions.count();
    const int32_t flights = aircraft + missionData.groundMissions.count();
    if (flights > 0) status.flights.blockArrayAlloc(flights);
    for (int32_t i = 0; i < status.flights.count(); ++i) flightRecordInit(*status.flights.record(i));
    // Aircraft flights take the lower indexes and ground flights follow. Five aircraft and three
    // ground missions give records 0 to 4 and 5 to 7, with 5 stored here.
    status.firstGroundFlight = static_cast<int16_t>(aircraft);
    for (PilotResultEntry& entry : status.pilotResults) entry = PilotResultEntry{};
}

void MissionControlBase::setWeather() {
    const MissionWeather& w = missionData.weather;
    if (env != nullptr) {
        const WeatherBlock block = missionWeatherBlock(w);
        env->envSetOptions(&block);
        env->envSetWind(w.startWindDirection, w.startWindSpeed, w.windGustingAmount);
        env->envSetContrailAltitude(w.contrailAlt);
    }
    // Outside the ENV test because the model needs its runways chosen even when no environment
    // service is there.
    targetModel.tamChooseRunways(w.startWindDirection);
}

void MissionControlBase::prepareAircraftFlights() {
    ObjectTypeList* types = missionModule().aircraftTypes;
    auto* weapons = static_cast<WeaponTypeList*>(missionModule().missileTypes);
    int32_t i = 0;
    for (ListNode* n = missionData.aircraftMissions.first(); n != nullptr; n = n->next, ++i) {
        auto* m = static_cast<AircraftMissionRecord*>(n->data);
        // The position in the list is also the index into status.flights and the value compared
        // with playerMissionIndex, so the list's order must not change after this.
        m->flightIndex = static_cast<int16_t>(i);
        // The route is settled before the flight is placed for the start clock, so the placement
        // works with the final waypoints.
        if (missionData.adjustBaseWaypoint) msnResolveAllWaypoints(*this, *m);
        if (missionData.adjustStartPosition) aircraftMissionPlaceAtTime(*this, *m, startClock);
        if (m->flags & kMissionStartOnGround)
            aircraftMissionPlaceOnGround(*this, *m);
        else
            aircraftMissionPlaceInFormation(*this, *m);
        // Read after the placement and clamped, so only the members that really belong to the
        // flight have types and weapons marked.
        const int32_t size = limitedSize(*m);
        for (int32_t k = 0; k < size; ++k) {
            const AircraftRecord& member = m->members[k];
            if (types != nullptr && member.aircraftType >= 0) types->markTypeUsed(member.aircraftType);
            // The weapons each member carries are prepared with the flight, not at their first use.
            for (int32_t s = 0; weapons != nullptr && s < kStationLoads; ++s)
                if (member.loads[s].weaponType != -1 && member.loads[s].count > 0)
                    weapons->markTypeUsed(member.loads[s].weaponType);
        }
        // Comes after flightIndex is set, because msnAssignCrew recognises the player's flight by
        // it.
        msnAssignCrew(*this, *m);
    }
}

void MissionControlBase::prepareGroundFlights() {
    GroundTypeList* types = missionModule().groundTypes;
    const int32_t first = missionData.aircraftMissions.count();
    status.firstGroundFlight = static_cast<int16_t>(first);
    int32_t j = 0;
    for (ListNode* n = missionData.groundMissions.first(); n != nullptr; n = n->next, ++j) {
        auto* g = static_cast<GroundMissionRecord*>(n->data);
        // Continues the numbering after the aircraft: with five aircraft missions the third ground
        // mission (j = 2) gets index 7, matching its record in status.flights.
        g->flightIndex = static_cast<int16_t>(first + j);
        // Only a mark; the types are loaded together once this step is done.
        if (types != nullptr) types->markTypeUsed(g->type);
        msnAssignCrew(*this, *g);
    }
}

void MissionControlBase::createFormations() {
    const StandardObjectIds& ids = standardObjectIds();
    // Makes the formation object for a record and stores its handle and member handles in the
    // flight record of the same index. The result is null when the flight record, the object or
    // its formation interface is missing, and callers must test it.
    auto create = [this](MissionRecordCommon& record, int32_t type, int32_t group) {
        FlightRecord* flight = flightListGetAt(status.flights, record.flightIndex);
        const ObjectHandle handle = obj != nullptr ? obj->objCreateObject(type, group, &record) : kNoObject;
        if (flight == nullptr) return static_cast<GroupMembersPart*>(nullptr);
        flight->formation = handle;
        if (handle == kNoObject) return static_cast<GroupMembersPart*>(nullptr);
        void* part = nullptr;
        // obj needs no test here: without it the handle would be kNoObject and the lambda would
        // have returned already.
        obj->objGetObjectInterface(handle, kInterfaceFormation, &part);
        auto* members = static_cast<GroupMembersPart*>(part);
        if (members == nullptr) return members;
        // A formation that fits is copied in one call. A larger one would overrun flight->members,
        // so only its first kMissionMembers members are taken.
        if (members->getSlotCount() <= kMissionMembers) {
            members->copyMembers(flight->members);
        } else {
            for (int32_t k = 0; k < kMissionMembers; ++k) flight->members[k] = members->getMember(k);
        }
        return members;
    };
    // a. The carrier groups first, b. the flights of aircraft, c. the other ground groups.
    for (ListNode* n = missionData.groundMissions.first(); n != nullptr; n = n->next) {
        auto* g = static_cast<GroundMissionRecord*>(n->data);
        // Carrier groups are made without a chance draw, and before the aircraft that may be based
        // on them.
        if (g->flags & kMissionCarrier) create(*g, ids.groundFormationType, ids.groundFormationGroup);
    }
    int32_t i = 0;
    for (ListNode* n = missionData.aircraftMissions.first(); n != nullptr; n = n->next, ++i) {
        auto* m = static_cast<AircraftMissionRecord*>(n->data);
        // A flight that fails its draw gets no formation. The index still advances in the loop
        // header, so the comparison with playerMissionIndex below holds.
        if (chancePercent(m->randomChance) != 1) continue;
        GroupMembersPart* members = create(*m, ids.aircraftFormationType, ids.aircraftFormationGroup);
        const int32_t position = missionData.playerPosition;
        if (i != missionData.playerMissionIndex || members == nullptr || position < 0 ||
            position >= kMissionMembers)
            continue;
        // The handle is read from the formation rather than from the flight record; the range
        // check above keeps the position inside members, which the next line indexes.
        playerObject = members->getMember(position);
        playerAircraftType = m->members[position].aircraftType;
    }
    for (ListNode* n = missionData.groundMissions.first(); n != nullptr; n = n->next) {
        auto* g = static_cast<GroundMissionRecord*>(n->data);
        // The carrier test comes first, so groups already created above neither appear twice nor
        // use up a random draw.
        if (!(g->flags & kMissionCarrier) && chancePercent(g->randomChance) == 1)
            create(*g, ids.groundFormationType, ids.groundFormationGroup);
    }
}

void MissionControlBase::setUpFlightObjects() {
    // 14. The objectives; 15. the radio chatter.
    const int32_t flights = status.flights.count();
    // Both loops also stop at the number of records in the array, so an empty array sets up
    // nothing. Records below firstGroundFlight are aircraft, the rest ground groups.
    for (int32_t f = 0; f < status.firstGroundFlight && f < flights; ++f)
        flightObjectiveSetupAircraft(*this, f);
    for (int32_t f = status.firstGroundFlight; f < flights; ++f) flightObjectiveSetupGround(*this, f);
    radioResetChatter(*this);
    // 16. The theatre's ground targets, and the model as it stood before the flight.
    targetsBindFlight(gfx, pts, env);
    // The services are bound to the targets before this load; msnDestroyMissionObjects undoes the
    // two steps in the opposite order.
    targetModel.tamLoadFlightResources();
    // msnRestoreTargetModel copies the model back from this snapshot. It outlasts
    // msnDestroyMissionObjects and is dropped in msnClearMissions.
    targetModel.tamCreateCopy(&savedTargetModel);
    // 17. The orders a generated mission's player flight waits for.
    casOrderPending = 0;
    // Both flags stay 0 for a mission that was not generated or has no player flight. Otherwise at
    // most one of them is set, as the flight has a single mission type.
    targetFlightOrderPending = 0;
    if (missionData.generated) {
        if (const AircraftMissionRecord* player = msnGetAircraftMission(missionData.playerMissionIndex)) {
            const int16_t type = player->missionType;
            if (type == kMissionTypeArmedRecon || type == kMissionTypeAntiShip || type == kMissionTypeAntiSub)
                targetFlightOrderPending = 1;
            if (type == kMissionTypeCas) casOrderPending = 1;
        }
    }
    // 18. The ambient sound: the named wave with the parameters of the "AmbientSound" type.
    ambientSoundType = -1;
    // No channel yet: only the sound type is made here, and nothing is played.
    ambientSoundChannel = -1;
    if (snd != nullptr && ambientSoundName != nullptr) {
        // Stays -1 if the base type cannot be made, and the ambient type is then not attempted.
        int32_t base = -1;
        snd->sndCreateSoundType(&base, kAmbientBaseSound);
        if (base >= 0) {
            snd->sndCreateSoundTypeFrom(&ambientSoundType, ambientSoundName, base);
            // The ambient type has its own copy of the parameters: the base is not kept.
            snd->sndReleaseSoundType(&base);
        }
    }
    // 19. The player's aircraft is awake from the start.
    if (playerObject != kNoObject && obj != nullptr) {
        if (GameObject* player = obj->objGetObject(playerObject)) {
            const MissionStatusFlags& f = missionModule().flags;
            // Sets the awake bit and clears the asleep bit without touching the others. If awake
            // were 4 and asleep 8, flags of 9 would become 5.
            player->setObjectFlags((player->getObjectFlags() | f.awake) & ~f.asleep);
        }
    }
}

void MissionControlBase::msnStartMission() {
    running = 1;
    missionState = 0;
    MissionEvent start{};
    start.kind = kMissionEventMissionStart;
    start.count = 1;
    // The event concerns no object, so both object fields are set to kNoObject explicitly rather
    // than left at the zero of the initialiser.
    start.object = kNoObject;
    start.other = kNoObject;
    start.mergeFlag = 0;
    msnLogEvent(&start);
    // The clocks are set back here, so time that passed between creating the objects and this call
    // does not count towards the flight.
    missionTime = startClock;
    flightClock = 0.0f;
    playerFlightTime = 0.0f;
    // The script starts last, when the mission already counts as running and its clocks stand at
    // the start values.
    scriptStart(*this);
}

void MissionControlBase::msnEndMission() {
    // The channel is tested first, as -1 names no sound to ask about. The sound type is kept;
    // msnDestroyMissionObjects releases it.
    if (snd != nullptr && ambientSoundChannel != -1 && snd->sndIsSoundPlaying(ambientSoundChannel)) {
        snd->sndStopSound(&ambientSoundChannel);
        ambientSoundChannel = -1;
    }
    MissionEvent end{};
    end.kind = kMissionEventMissionEnd;
    end.count = 1;
    end.object = kNoObject;
    end.other = kNoObject;
    end.mergeFlag = 0;
    // The end event is logged and the final clocks are stored in status before the outcome is
    // worked out below.
    msnLogEvent(&end);
    status.endMissionTime = missionTime;
    status.endFlightClock = flightClock;
    status.playerFlightTime = playerFlightTime;
    // The objectives get their final evaluation before msnComputeResults runs; keep the two in
    // this order.
    flightObjectivesEvaluateFinal(*this);
    msnComputeResults();
    // The size limit is that of the destination, which has to be an array for sizeof to give its
    // length.
    strCopy(nextScreenName, debriefingScreenName, sizeof nextScreenName);
    // Cleared last, so logging, evaluation and results still run with the mission marked as
    // running.
    running = 0;
}

void MissionControlBase::msnDestroyMissionObjects() {
    // 1. The ambient sound; 2. the map's symbols.
    if (snd != nullptr && ambientSoundType != -1) snd->sndReleaseSoundType(&ambientSoundType);
    // Reset even when there was no sound service, so no stale type is released the next time.
    ambientSoundType = -1;
    ambientSoundChannel = -1;
    for (int32_t i = 0; i < kMapIconCount; ++i) {
        if (gfx != nullptr && map.iconTextures[i] != -1) gfx->gfxReleaseTexture(map.iconTextures[i]);
        // Back to none after the release, so a second call does not release the same texture
        // again.
        map.iconTextures[i] = -1;
    }
    // 3. The flights' own crews.
    for (ListNode* n = missionData.aircraftMissions.first(); n != nullptr; n = n->next)
        msnReleaseCrew(*this, *static_cast<AircraftMissionRecord*>(n->data));
    // Only crews carrying the allocated flag are deleted. The player's flight has it clear and
    // keeps its roster pilots, and the records themselves remain until msnClearMissions.
    for (ListNode* n = missionData.groundMissions.first(); n != nullptr; n = n->next)
        msnReleaseCrew(*this, *static_cast<GroundMissionRecord*>(n->data));
    // 4. No player; 5. the ground targets' flight resources.
    if (obj != nullptr) obj->objSetPlayerObject(kNoObject);
    // The object service is told first that there is no player, then the handle kept here is
    // dropped as well.
    playerObject = kNoObject;
    // The resources are released while the targets are still bound to GFX, PTS and ENV. The next
    // line drops those pointers before releaseFlightServices gives the services back, so none is
    // left pointing at a released one.
    targetModel.tamReleaseFlightResources();
    targetsBindFlight(nullptr, nullptr, nullptr);
    // 6, 7. The options and the flight's services, in reverse.
    releaseFlightServices();
}
