/*
 * Sets up and tears down the control of a network dogfight. Start-up takes the network interface,
 * registers a message handler and builds a mission with one aircraft flight. The settings live in
 * one session block: a host fills it from the options and a drawn start position and publishes it,
 * while a client polls until a complete block arrives. Both then derive the date, weather, theatre
 * state and flight from that block. The handler finds its control through a shared pointer, which
 * start-up sets before registering the handler.
 */
#include "missions/Netmelee/netmelee_control.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "missions/core/module_values.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/core/target_area_model.h"
#include "missions/core/theatre/area_state.h"
#include "missions/debrief/debrief_sources.h"
#include "missions/debrief/net_debrief.h"
#include "missions/netplay/mp_messages.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/ter.h"
#include "support/mission_control_folder.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"

namespace {

// Section of the options file from which meleeReadOptions takes its keys.
constexpr const char* kOptions = "DogfightHost";
// The dogfight file is read with room for the keys a player's editor may add.
constexpr int32_t kDogfightFileReserve = 0xF000;
constexpr int kPathSize = 260;

// The network layer gets a plain function, so the object is looked up on each message; with no
// current control the message is dropped.
void onMessage(int32_t appType, const void* data, int32_t size, uint32_t sender) {
    if (NetmeleeControl* control = netmeleeCurrent()) control->meleeReceive(appType, data, size, sender);
}

using netmeleecommon::draw;

// Zero or a negative time returns at once.
void sleepMs(int32_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Turns NaN and infinity into 0, so that numbers from files or the area model cannot carry them
// into the session block.
float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

// A theatre that could not be loaded, in the log. A client's name is the host's, from the session
// data: its control characters are escaped.
void logNoTheatre(const char* name) {
    // Escaping lengthens the name, so there is room for four characters for each one of a full
    // path buffer: 4 * 260 = 1040.
    char shown[4 * kPathSize];
    strEscapeControls(shown, logText(name), sizeof shown);
    dbgPrint("Netmelee: no theatre %s", shown);
}

// The mission-control folder as the working folder while it lives.
class ControlFolder {
public:
    ControlFolder() {
        pushed_ = dirPush();
        if (pushed_) enterMissionControlDirectory();
    }
    ~ControlFolder() {
        // Pops when the push worked, so a failed push does not take an entry that someone else put
        // there. Copying is deleted below because a copy would pop a second time.
        if (pushed_) dirPop();
    }
    ControlFolder(const ControlFolder&) = delete;
    ControlFolder& operator=(const ControlFolder&) = delete;

private:
    int pushed_ = 0;
};

}  // namespace

// Returns a reference to the pointer itself, so msnInit and msnShutdown can assign through it.
NetmeleeControl*& netmeleeCurrent() {
    static NetmeleeControl* current = nullptr;
    return current;
}

int NetmeleeControl::msnInit() {
    ImInterface* im = moduleGlobals().im;
    if (!imGet(im, "NET", &net)) {
        dbgPrint("Netmelee: mission control cannot start without NET!");
        return 0;
    }
    if (!MissionControlBase::msnInit()) {
        // The base start-up failed after NET was taken, so it is given back before reporting
        // failure.
        imRelease(im, "NET", &net);
        return 0;
    }
    // The dogfight debriefing is the module's one mission screen (place 1).
    if (screens[kDebriefingScreen] == nullptr)
        screens[kDebriefingScreen] =
            new DebriefNetmeleeClass(DebriefServices{this, txt, &coreDebriefSources()});
    dogfight = DogfightSessionData{};
    // Must precede the handler registration, since onMessage drops whatever comes while no control
    // is current.
    netmeleeCurrent() = this;
    net->netSetMessageHandler(14, onMessage);
    msnCreateMission(nullptr);
    radio.enabled = 0;
    dataReceived = 0;
    respawn = DogfightRespawn{};
    scoreFactor = 0.0f;
    attacker = -1;
    lastAircraft = -1;
    return 1;
}

void NetmeleeControl::msnShutdown() {
    if (net != nullptr) {
        // The handler goes first, while net is still usable; afterwards no message should look for
        // this control.
        net->netSetMessageHandler(14, nullptr);
        imRelease(moduleGlobals().im, "NET", &net);
        net = nullptr;
    }
    // Clears the pointer when it names this object, so another control that has registered since
    // stays current.
    if (netmeleeCurrent() == this) netmeleeCurrent() = nullptr;
    MissionControlBase::msnShutdown();
}

bool NetmeleeControl::meleeFetchBlock(DogfightSessionData* out) {
    uint8_t bytes[kDogfightSessionDataSize];
    const int32_t size = net != nullptr ? net->netCopySessionData(bytes, sizeof bytes) : 0;
    // No data yet, or no network, is normal while a client polls, so it is not logged; a block
    // that dogfightRead refuses is.
    if (size == 0) return false;
    if (!dogfightRead(bytes, size, out)) {
        dbgPrint("Netmelee: session data of %d bytes refused (a dogfight block has %d)", size,
                 kDogfightSessionDataSize);
        return false;
    }
    return true;
}

void NetmeleeControl::msnCreateMission(MissionParams* params) {
    MissionControlBase::msnCreateMission(params);
    missionData.header.missionKind = 3;
    // Points at the member, not at a copy, so later changes to dogfight are seen through modeData.
    modeData = &dogfight;
    // Lives to the end of the method, so the theatre loading and the dogfight file reading below
    // run with this working folder.
    ControlFolder folder;
    dogfight.complete = 0;
    MissionParams& header = missionData.header;
    // Without a network the control acts as host and builds its own settings.
    const bool host = net == nullptr || net->netIsHost();
    if (!host) {
        DogfightSessionData received;
        // The wait comes between tries, not before the first, and blocks the calling thread. With
        // 3 polls of 100 ms it lasts at most about 200 ms.
        for (int32_t i = 0; i < setUpPolls && dogfight.complete != 1; ++i) {
            if (i > 0) sleepMs(pollMs);
            // A block still marked incomplete is not copied, so dogfight.complete stays 0 and the
            // polling goes on.
            if (meleeFetchBlock(&received) && received.complete == 1) dogfight = received;
        }
        if (dogfight.complete == 1) {
            dataReceived = 1;
            strCopy(header.mapName, dogfight.missionMap, sizeof header.mapName);
            // The host loads its theatre in meleeReadOptions, which a client with a received block
            // skips.
            if (!targetModel.tamLoadTheater(header.mapName)) logNoTheatre(header.mapName);
        }
    }
    // Reached by a host, and also by a client whose polls ran out. The block is first published
    // with complete at 0, then filled, then published again with 1, so a client that reads in
    // between keeps polling rather than taking half-filled settings.
    if (dogfight.complete != 1) {
        uint8_t bytes[kDogfightSessionDataSize];
        dogfightWrite(dogfight, bytes);
        if (net != nullptr) net->netSetSessionData(kDogfightSessionDataSize, bytes);
        meleeReadOptions();
        meleePickStart();
        dogfight.complete = 1;
        dogfightWrite(dogfight, bytes);
        if (net != nullptr) net->netUpdateSessionData(bytes);
    }

    // The mission header and the theatre.
    header.startDate = CalendarDate{dogfight.year, 1, 1};
    header.startTime =
        TimeOfDay{dogfight.startTime[0], dogfight.startTime[1], dogfight.startTime[2], dogfight.startTime[3]};
    missionData.weather.contrailAlt = dogfight.contrailAlt;
    // Needs the theatre loaded by either path above.
    tamResetForYear(targetModel, dogfight.year);
    friendlyAirActivity = enemyAirActivity = friendlyAirDefenseActivity = enemyAirDefenseActivity = 1;
    playerNation = nullptr;
    playerAlignment = static_cast<int32_t>(missionModule().friendly);

    // The one aircraft mission: the player's own.
    if (AircraftMissionRecord* r = aircraftMissionCreate()) {
        r->alignment = static_cast<int32_t>(missionModule().friendly);
        r->missionType = 1;
        r->type = 0;
        // Area numbers start at 0, so -1 names none.
        r->targetArea = -1;
        r->departureArea = -1;
        r->randomChance = 100;
        r->size = 1;
        r->nationId = 0;
        r->formationType = -1;
        r->waypointCount = 1;
        r->position[0] = dogfight.startX;
        r->position[1] = dogfight.startZ;
        // The height is the third number: x and z come first. The single waypoint below repeats
        // this position.
        r->position[2] = dogfight.minHeight;
        std::memcpy(r->waypoints[0].position, r->position, sizeof r->waypoints[0].position);
        r->waypoints[0].size = 100.0f;
        // The bound is a full circle in radians, about 6.283. The heading is drawn here and not
        // taken from the session block.
        r->heading = draw(static_cast<float>(2.0 * M_PI));
        r->ammoPercent = 100;
        r->tracerMixRatio = 6;
        r->fuelPercent = 100;
        for (StationLoad& load : r->loads) load.weaponType = -1;
        aircraftMissionSetupAircraft(*r);
        if (!missionData.aircraftMissions.listAppend(r)) {
            // A record that the list did not take still belongs to this method, so it is destroyed
            // here.
            missionRecordDestroy(r);
            dbgPrint("Netmelee: the player's flight cannot be appended");
        }
    }
    missionData.adjustBaseWaypoint = 1;
    missionData.generated = 1;
    missionData.adjustStartPosition = 0;
    // Index 0 means the flight appended above, which relies on the list having been empty before
    // it.
    missionData.playerMissionIndex = 0;
    missionData.playerPosition = 0;
    if (net != nullptr) {
        net->netSetPlayerTeam(-1);
        net->netGetSessionName(missionData.name, sizeof missionData.name);
    }
}

// Fills the session block from the options and loads the chosen theatre. Without options the
// numbers read through the two helpers become 0. It must run before meleePickStart, which takes
// its positions from the loaded theatre's areas if need be.
void NetmeleeControl::meleeReadOptions() {
    IniFile* options = nullptr;
    OptInterface* o = nullptr;
    imGet(moduleGlobals().im, "OPT", &o);
    if (o != nullptr) o->optGetOptions(&options);
    DogfightSessionData& d = dogfight;
    auto number = [&](const char* key) {
        return options != nullptr ? options->iniGetInt(kOptions, key, 0) : 0;
    };
    auto real = [&](const char* key) {
        return options != nullptr ? finiteOr0(options->iniGetFloat(kOptions, key, 0.0f)) : 0.0f;
    };
    d.missionMap[0] = 0;
    if (options != nullptr)
        options->iniGetString(kOptions, "MissionMap", "", d.missionMap, sizeof d.missionMap);
    // Ends the string even when the value fills the whole buffer.
    d.missionMap[sizeof d.missionMap - 1] = 0;
    // A negative result means the map is unknown here; the first terrain in the list takes its
    // place.
    if (ter != nullptr && ter->terFindTerrain(d.missionMap) < 0) {
        const char* first = ter->terGetTerrainName(0);
        strCopy(d.missionMap, first != nullptr ? first : "", sizeof d.missionMap);
    }
    if (options != nullptr) {
        const TimeOfDay t = options->iniGetTime(kOptions, "StartTime");
        // The order is hours, minutes, seconds, days, and msnCreateMission reads the four back by
        // these indices.
        d.startTime[0] = t.hours;
        d.startTime[1] = t.minutes;
        d.startTime[2] = t.seconds;
        d.startTime[3] = t.days;
    }
    d.year = static_cast<int16_t>(number("MissionYear"));
    char weather[64] = {};
    if (options != nullptr) options->iniGetString(kOptions, "WeatherType", "", weather, sizeof weather);
    d.weather = static_cast<int16_t>(dogfightWeatherIndex(weather));
    // Index 0 is replaced by a draw cut to a whole number: 3.6 gives 3.
    if (d.weather == 0) d.weather = static_cast<int16_t>(draw(5.0f));
    d.loadout = number("Loadout");
    d.respawnTime = number("RespawnTime");
    // A negative time counts as none: -5 becomes 0.
    if (d.respawnTime < 0) d.respawnTime = 0;
    d.screenshotsDelay = number("ScreenshotsDelay");
    d.respawnDistance = real("RespawnDistance");
    d.minHeight = real("MinHeight");
    d.maxHeight = real("MaxHeight");
    d.heightDeviation = real("HeightDeviation");
    d.contrailAlt = real("ContrailAlt");
    if (o != nullptr) {
        // The options are given back through o, so this comes before OPT itself is released. The
        // two helpers above read through the same pointer and must not be called after this.
        if (options != nullptr) o->optReleaseOptions(&options);
        imRelease(moduleGlobals().im, "OPT", &o);
    }
    strCopy(missionData.header.mapName, d.missionMap, sizeof missionData.header.mapName);
    if (!targetModel.tamLoadTheater(missionData.header.mapName)) logNoTheatre(missionData.header.mapName);
}

void NetmeleeControl::meleePickStart() {
    DogfightSessionData& d = dogfight;
    TerrainEntry* entry = nullptr;
    if (ter != nullptr) ter->terGetCurrentTerrain(&entry);
    // The terrain may have no dogfight file; then, as with a file without positions, the target
    // areas below are used.
    if (entry != nullptr && entry->folder != nullptr && !strIsEmpty(entry->DogfightFile)) {
        char path[kPathSize];
        pathJoin(entry->folder, entry->DogfightFile, path, sizeof path);
        IniFile file(path, 0, 0, kDogfightFileReserve);
        const int32_t n = file.iniCountKeys("StartPosition", "Position%03d");
        if (n > 0) {
            char key[32];
            // The draw is cut to a whole number and raised by 1 because the keys count from 1.
            // With 3 keys, a draw of 1.7 gives Position002.
            std::snprintf(key, sizeof key, "Position%03d", static_cast<int>(draw(static_cast<float>(n))) + 1);
            float x = 0.0f;
            float z = 0.0f;
            file.iniGetFloatPair("StartPosition", key, x, z);
            d.startX = finiteOr0(x);
            d.startZ = finiteOr0(z);
            return;
        }
    }
    // No start positions: a target area's position; without areas the map's origin.
    const int32_t areas = targetModel.tamGetAreaCount();
    if (areas <= 0) {
        dbgPrint("Netmelee: no start positions and no target areas; the dogfight starts at 0, 0");
        d.startX = d.startZ = 0.0f;
        return;
    }
    int32_t a = static_cast<int32_t>(draw(static_cast<float>(areas)));
    // A draw outside the list falls back to the first area, so the lookup gets a valid index.
    if (a < 0 || a >= areas) a = 0;
    double p[2] = {0.0, 0.0};
    targetModel.tamGetAreaPosition(a, p);
    // The area position is in doubles and the block holds floats, so the check for finite values
    // comes after the narrowing.
    d.startX = finiteOr0(static_cast<float>(p[0]));
    d.startZ = finiteOr0(static_cast<float>(p[1]));
}
