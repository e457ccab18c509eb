// MissionControlBase: the mission-control object behind every MSN provider. It owns the mission of
// the moment (mission data, status block, theatre model, lists), the settings of
// "MissionControl.ini" and the five mission screens, and implements the 128 MSN operations. Each
// mission-mode module derives one class from it, registers that object under "MSN" after its
// msnInit succeeded and calls msnShutdown from its exit; the derived class overrides a handful of
// operations and calls the base first where it extends one.
//
// A mode module's entry on the template, in outline:
//
//     QuickfightControl g_control;
//     const ServiceModule kModule{"Quickfight", "MSN", static_cast<MsnInterface*>(&g_control),
//                                 nullptr, nullptr, nullptr, [] { g_control.msnShutdown(); },
//                                 [] { return g_control.msnInit(); }};
//     AIRHOST_SERVICE_MODULE(kModule)
#pragma once

#include <cstdint>

#include "missions/core/formation_list.h"
#include "missions/core/mission_records.h"
#include "missions/core/mission_settings.h"
#include "missions/core/nation_list.h"
#include "missions/core/roster/squadron_roster.h"
#include "missions/core/script/mission_script.h"
#include "missions/core/speech_concepts.h"
#include "missions/core/summary_templates.h"
#include "missions/core/target_area_model.h"
#include "support/interfaces/msn.h"
#include "support/list.h"

class ObjInterface;
class TerInterface;
class GfxInterface;
class PtsInterface;
class EnvInterface;
class MmgInterface;
class TxtInterface;
class SndInterface;
class SpcInterface;
class MsgInterface;
class OptInterface;
class VmgInterface;
class CtlInterface;
class MenuScreen;

// The places of the five mission screens.
enum MissionScreenPlace : int32_t {
    kBriefingScreen = 0,
    kDebriefingScreen = 1,
    kRosterScreen = 2,
    kPlanningMapScreen = 3,
    kLoadoutScreen = 4,
    kMissionScreenCount = 5,
};

// The radio chatter's settings (read with "MissionControl.ini", kept between missions) and its state
// (cleared by radioResetChatter at every mission start; radio/README.md).
enum RadioPhase : int32_t {
    kPhaseTaxi = 0,
    kPhaseRunway,
    kPhaseLineup,
    kPhaseLandingClearance,
    kPhaseDepartureContact,
    kPhaseDepartureHandOff,
    kPhaseApproachContact,
    kPhaseApproachHandOff,
    kPhaseStatus,
    kPhaseEnRoute,
    kPhaseFacCheckIn,
    kRadioPhaseCount,
};
enum RadioFacPhase : int32_t {
    kFacBriefing = 0,
    kFacInRange,
    kFacCall34,
    kFacCall35,
    kFacCall37,
    kFacLastStep,
    kRadioFacPhaseCount,
};
struct RadioChatter {
    SpeechSettings settings{};
    int16_t objectiveWaypoint = -1;
    int16_t approachWaypoint = -1;
    int16_t lineupWaypoint = -1;
    float chatterTimer = 0.0f;
    float ordinaryDelay = 0.0f;
    float sinceLastMessage = 0.0f;
    int16_t phaseDone[kRadioPhaseCount] = {};
    int16_t killCallMade = 0;
    int16_t combatCallMade = 0;
    int16_t airToAirMission = 0;
    int16_t wingmenPresent = 0;
    int16_t checkInDone = 0;
    int16_t elementVoices[4] = {};
    int16_t facPhaseDone[kRadioFacPhaseCount] = {};
    int16_t chatterAllowed = 0;
    int16_t warningActive = 0;
    int16_t lastTimedConcept = 0;
    int16_t escortFireCallMade = 0;
    float warningTimer = 0.0f;
    ObjectHandle lastSpeaker = -1;
    ObjectHandle lastListener = -1;
    int32_t enabled = 0;
    int32_t reevaluate = 0;
};

class MissionControlBase : public MsnInterface {
public:
    MissionControlBase();
    virtual ~MissionControlBase();
    MissionControlBase(const MissionControlBase&) = delete;
    MissionControlBase& operator=(const MissionControlBase&) = delete;

    // 0-9.
    void msnLoadSpeechConcepts(const char* fileName) override;
    void msnFreeSpeechConcepts() override;
    void msnLoadMission(const char* missionName) override;
    void msnNoOp3(int32_t unused) override;
    int msnReadMissionHeader(const char* missionName, MissionParams* out) override;
    IniFile* msnGetModeIni() override;
    void msnCreateMission(MissionParams* params) override;
    void msnGetMissionData(void** out) override;
    void msnGetMissionStatus(void** out) override;
    void msnNoOp9(int32_t unused) override;

    // 10-38.
    void msnUpdate(float dt) override;
    void msnNoOp11() override;
    void msnUpdateTargets() override;
    void msnDrawMap() override;
    void msnStartMission() override;
    void msnEndMission() override;
    int16_t msnGetFlightStatus(int32_t flight) override;
    int32_t msnGetMissionState() override;
    void msnSetFlightStatus(int32_t flight, int16_t status, int16_t value) override;
    void msnSetMissionState(int32_t state) override;
    float msnGetMissionTime() override;
    void msnSetMissionTime(float time) override;
    int msnIsMultiplayer() override;
    int msnCanPause() override;
    int msnCanChangeTimeCompression() override;
    int msnCanChangeTimeOfDay() override;
    int msnCanSkipTime() override;
    void msnSkipTime() override;
    const char* msnGetPlayerAircraftDataFile() override;
    const char* msnGetMissionMap() override;
    void msnGetMissionDate(CalendarDate* out) override;
    void msnGetStartTime(TimeOfDay* out) override;
    void msnGetTimeOfDay(TimeOfDay* out) override;
    int msnCreateMissionObjects() override;
    void msnDestroyMissionObjects() override;
    ObjectHandle msnCreateObject(int32_t type, int32_t group, void* params) override;
    ObjectHandle msnCreateObjectDefault(int32_t type, void* params) override;
    void msnDestroyObject(ObjectHandle handle) override;
    ObjectHandle msnGetPlayerObject() override;

    // 39-47.
    int32_t msnLogEvent(const MissionEvent* event) override;
    void msnUpdateLogEvent(int32_t index, const MissionEvent* event) override;
    int msnIsObjectInFlight(ObjectHandle handle, int32_t flight) override;
    int32_t msnGetObjectTypeIndex(ObjectHandle handle) override;
    int msnIsMissionTarget(ObjectHandle handle, int32_t flight) override;
    int msnSendRadioMessage(ObjectHandle speaker, ObjectHandle listener, int32_t conceptCode,
                            const void* data) override;
    int msnRadioCall(ObjectHandle speaker, ObjectHandle listener, int32_t conceptCode) override;
    ObjectHandle msnGetLastRadioSpeaker() override;
    ObjectHandle msnGetLastRadioListener() override;

    // 48-57.
    int32_t msnGetPlayerAlignment() override;
    int32_t msnGetObjectAlignment(GameObject* object) override;
    int32_t msnGetObjectAlignmentOrNeutral(GameObject* object) override;
    int32_t msnGetOpposingAlignment(int32_t alignment) override;
    int32_t msnGetObjectEnemyAlignment(GameObject* object) override;
    int32_t msnCompareAlignments(int32_t a, int32_t b) override;
    int32_t msnGetObjectIdRelationToPlayer(ObjectHandle handle) override;
    int32_t msnGetRelationToPlayer(GameObject* object) override;
    int32_t msnGetObjectIdRelation(ObjectHandle a, ObjectHandle b) override;
    int32_t msnGetObjectRelation(GameObject* a, GameObject* b) override;

    // 58-66.
    int32_t msnGetNationCount() override;
    int32_t msnGetNationID(const char* name) override;
    void msnGetNationName(int32_t id, char* buffer, int32_t size) override;
    const char* msnGetNationDisplayName(int32_t id) override;
    int32_t msnGetNationPlayerFlyable(int32_t id) override;
    int32_t msnGetNationMercenary(int32_t id) override;
    int32_t msnGetNationAlignment(const char* name) override;
    int32_t msnGetNationRelation(const char* name, int32_t alignment) override;
    void msnGetRankName(const char* nationName, int32_t rank, char* buffer, int32_t size) override;

    // 67-77.
    int32_t msnFindFormationType(const char* name) override;
    void msnGetFormationPosition(int32_t type, int32_t member, const int16_t choices[4],
                                 float out[3]) override;
    void msnGetFormationHeading(int32_t type, int32_t member, const int16_t choices[4], float* out) override;
    int32_t msnGetFormationLevelCount(int32_t type) override;
    int32_t msnGetFormationPositionCount(int32_t type, int32_t firstLevel) override;
    FormationSlot* msnGetFormationSlot(int32_t type, int32_t member) override;
    void msnGetFlightMemberName(int32_t flight, int32_t member, char* buffer, int32_t size) override;
    void msnGetObjectShortName(ObjectHandle handle, char* buffer, int32_t size) override;
    void msnGetFlightMemberShortName(int32_t flight, int32_t member, char* buffer, int32_t size) override;
    int msnGetObjectTypeName(ObjectHandle handle, char* buffer, int32_t size) override;
    int msnGetFlightMemberTypeName(int32_t flight, int32_t member, char* buffer, int32_t size) override;

    // 78-100.
    int msnGetTargetName(TargetHandle target, char* buffer, int32_t size) override;
    int msnGetTargetPosition(TargetHandle target, double out[3]) override;
    float msnGetTargetMaxVisibleDist(TargetHandle target) override;
    void msnGetTheaterName(char* buffer, int32_t size) override;
    void msnGetTargetAreaName(int32_t area, char* buffer, int32_t size, int32_t ownName) override;
    void msnGetTargetAreaNationName(int32_t area, char* buffer, int32_t size) override;
    void msnGetTargetAreaNameAt(const double position[3], char* buffer, int32_t size,
                                int32_t ownName) override;
    int32_t msnFindNearestTargetArea(const double position[3], int32_t alignmentMask) override;
    int32_t msnGetTargetAreaAlignment(int32_t area) override;
    int msnGetTargetAreaPosition(int32_t area, double out[3]) override;
    int32_t msnFindAirfieldAreaAt(const double position[3]) override;
    float msnGetRunwayHeadingAt(const double position[3]) override;
    TargetHandle msnFindTargetUnder(const double position[3], int32_t areaOnly) override;
    TargetHandle msnFindTargetAt(const double position[3], int32_t areaOnly) override;
    TargetHandle msnIntersectTargets(const double a[3], const double b[3], double hit[3]) override;
    TargetHandle msnFindTargetOnSegment(const double a[3], const double b[3]) override;
    void msnDamageTarget(TargetHandle target, float energy, ObjectHandle attacker,
                         int32_t weaponValue) override;
    void msnHitTarget(TargetHandle target, const double position[3], float energy, float radiusSquared,
                      ObjectHandle attacker, int32_t weaponValue, int32_t warheadKind) override;
    int32_t msnGetTargetDamageLevel(TargetHandle target) override;
    float msnGetTargetRadius(TargetHandle target) override;
    TargetHandle msnFindNearestTarget(int32_t kindMask, const double position[3], double out[3]) override;
    int32_t msnCountAreaTargets(int32_t area, int32_t kindMask) override;
    ObjectHandle msnGetAreaTarget(int32_t area, int32_t kindMask, int32_t n) override;

    // 101-114.
    int msnOpenDebriefScreen(void** out) override;
    void msnCloseDebriefScreen() override;
    int msnOpenBriefingScreen(void** out) override;
    void msnCloseBriefingScreen() override;
    int msnOpenRosterScreen(void** out) override;
    void msnCloseRosterScreen() override;
    int msnOpenPlanningMapScreen(void** out) override;
    void msnClosePlanningMapScreen() override;
    int msnOpenLoadoutScreen(void** out) override;
    void msnCloseLoadoutScreen() override;
    void msnSetNextScreenName(const char* name) override;
    void msnGetNextScreenName(char* buffer, int32_t size) override;
    void msnBuildMissionSummary() override;
    void msnUpdatePilotRecord() override;

    // 115-124.
    int32_t msnGetTargetTypeCount() override;
    TargetTypeRecord* msnGetTargetType(int32_t index) override;
    int32_t msnGetTargetTypeIndex(TargetHandle target) override;
    void msnAddTargetAtViewPoint(int32_t typeIndex, float heading) override;
    TargetHandle msnFindTargetOnViewLine() override;
    void msnSetTargetHeading(TargetHandle target, float heading) override;
    float msnGetTargetHeading(TargetHandle target) override;
    void msnMoveTargetToViewPoint(TargetHandle target) override;
    void msnSetTargetType(TargetHandle target, int32_t typeIndex) override;
    int32_t msnGetTargetAreaCount() override;

    // 125-127.
    void msnDestroy(int32_t flags) override;
    int msnInit() override;
    void msnShutdown() override;

    // Frees every mission record (with the crew objects that are not the roster's), the stores
    // list, the flight array, the roster, the saved theatre model and the mission script.
    void msnClearMissions();
    // The base body of msnCreateMissionObjects, which the campaign's and the single mission's
    // overrides run after their own first step: 1.
    int msnCreateMissionObjectsBase();
    // The base body of msnUpdate: the mission clocks, the player's position, the theatre, the flights'
    // objectives, the script and the ambient sound.
    void msnUpdateBase(float dt);
    // The flights' members alive, the player flight's pending orders and every pending objective.
    void msnUpdateFlights();
    // At the end of the mission, after the final evaluation: the player flight's rating, its pilots'
    // fates and kills, the score, promotion and medals (into the status block).
    void msnComputeResults();
    // The aircraft mission at an index of the mission data's list; null outside 0..count-1.
    AircraftMissionRecord* msnGetAircraftMission(int32_t index);
    // The mode's own INI file, opened (and owned) by the object; null when it cannot be made.
    IniFile* openModeIni(const char* fileName);
    // The formation type of a name, -1 when none has it.
    int32_t formationFind(const char* name);
    // A ground unit type of a role for the side of the alignment bits, -1 when none fits.
    virtual int32_t msnPickGroundUnitTypeForSide(int32_t role, int32_t alignment, int32_t fallBack);
    // The theatre's ground targets get the flight's GFX, PTS and ENV, the object's OBJ, the object
    // itself as MSN and its ground-unit draw; all null clears them (after the flight's release).
    void targetsBindFlight(GfxInterface* gfx, PtsInterface* pts, EnvInterface* env);

    // A heap object of a derived class that msnDestroy(1) frees (a module's static object is never
    // freed); null without memory.
    template <typename T>
    static T* createOnHeap() {
        T* object = new T;
        if (object != nullptr) object->heapObject_ = true;
        return object;
    }
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    // Members, in the order the object keeps them.
    int32_t running = 0;
    int32_t missionState = 0;
    float startClock = 0.0f;
    float missionTime = 0.0f;
    float flightClock = 0.0f;
    float playerFlightTime = 0.0f;
    ObjectHandle playerObject = -1;
    void* playerNation = nullptr;  // the nation record of the player's aircraft mission
    int32_t playerAlignment = 0;
    int32_t playerAircraftType = -1;
    int16_t friendlyAirActivity = 0;
    int16_t enemyAirActivity = 0;
    int16_t enemyAirDefenseActivity = 0;
    int16_t friendlyAirDefenseActivity = 0;
    int32_t workingValues[2] = {0, 0};
    int32_t currentCallsignSet = -1;
    CallsignSettings callsigns{};
    int32_t generatedFlights = 0;
    int32_t missionStartMode = 0;
    int32_t randomTens = 0;
    ConvoySettings convoy{-1, 0, 0, -1, 0, 0};
    ResultModifiers resultModifiers{};
    MissionData missionData;
    void* modeData = nullptr;
    MissionStatus status;
    TargetAreaModel targetModel;
    NationList nations;
    FormationList formations;
    IniFile* modeIni = nullptr;
    RadioChatter radio;
    WaypointSettings waypoints{};
    AltitudeSettings altitudes{};
    PromotionStep promotion[kPromotionSteps] = {};
    List squadrons;  // SquadronListEntry*
    // The pilots of the player's squadron.
    SquadronRoster roster;
    // The mission's script (none loaded until a mission file names one).
    MissionScript missionScript;
    TargetModelSnapshot* savedTargetModel = nullptr;
    MenuScreen* screens[kMissionScreenCount] = {};
    char debriefingScreenName[260] = {};
    char nextScreenName[260] = {};
    // The summary text of the last header read for the mission lists (msnReadMissionHeader), apart
    // from the loaded mission's.
    char headerSummary[4096] = {};
    SummaryTemplateTable summaryTemplates;
    MapSettings map{};
    int32_t casOrderPending = 0;
    int32_t targetFlightOrderPending = 0;
    SpeechConceptTable speechConcepts;
    char* ambientSoundName = nullptr;
    int32_t ambientSoundType = -1;
    int32_t ambientSoundChannel = -1;
    int32_t nearestHostileFlight = -1;
    float nearestHostileDistance = 0.0f;
    // The formation type and nation list files named by the settings.
    char formationFileName[260] = {};
    char nationListFileName[260] = {};

    // The services the object holds from msnInit to msnShutdown.
    ObjInterface* obj = nullptr;
    TerInterface* ter = nullptr;
    MmgInterface* mmg = nullptr;
    TxtInterface* txt = nullptr;
    SndInterface* snd = nullptr;
    // The services it holds while the flight's objects exist (msnCreateMissionObjects to
    // msnDestroyMissionObjects), each none when it is not registered.
    MsgInterface* msg = nullptr;
    GfxInterface* gfx = nullptr;
    PtsInterface* pts = nullptr;
    SpcInterface* spc = nullptr;
    EnvInterface* env = nullptr;
    OptInterface* opt = nullptr;
    VmgInterface* vmg = nullptr;
    CtlInterface* ctl = nullptr;
    // The frames of the current flight so far (msnUpdateBase counts them).
    int32_t updateFrames = 0;

protected:
    // Reads "MissionControl.ini" in the mission-control folder and the squadron list; frees both.
    void readMissionControlSettings();
    void freeMissionControlSettings();

private:
    int openScreen(int32_t place, void** out);
    // msnGetFlightMemberName (full) and msnGetFlightMemberShortName.
    void flightMemberName(int32_t flight, int32_t member, char* buffer, int32_t size, bool full);
    void acquireFlightServices();
    void releaseFlightServices();
    // Steps 3 to 19 of the mission objects' creation.
    void loadMapSymbols();
    void resetStatusBlock();
    void setWeather();
    void prepareAircraftFlights();
    void prepareGroundFlights();
    void createFormations();
    void setUpFlightObjects();
    void closeScreen(int32_t place);
    void releaseServices();
    // Frees what the members hold; the object stays usable.
    void releaseMembers();

    bool heapObject_ = false;
};
