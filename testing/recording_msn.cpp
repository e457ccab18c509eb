/*
 * Stands in for mission control by writing down each call and answering from public fields that a
 * test fills in beforehand. Each overridden method notes its name first, so a call is on record
 * even when its arguments are then refused. Queries look their answer up in maps, vectors or
 * single values, while logged events, radio messages, target hits and damage are stored for the
 * test to inspect afterwards. There is hardly any simulation: apart from the event log and the
 * next screen name, setters and actions do not change what later queries answer. Opening or
 * closing a screen and creating an object reach into code the test supplies.
 */
#include "testing/recording_msn.h"

#include <algorithm>
#include <cstdio>

#include "support/interfaces/game_object.h"
#include "support/menu_screen.h"
#include "support/strings.h"

namespace testkit {

// Compares whole strings, and note writes bare method names, so asking for "msnUpdate" does not
// count "msnUpdateTargets". Only this double's own `calls` are searched, not the shared journal.
int RecordingMsn::countOf(const std::string& operation) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), operation));
}

int32_t RecordingMsn::msnLogEvent(const MissionEvent* event) {
    note("msnLogEvent");
    // A null event is noted but not stored, and -1 is an index that msnUpdateLogEvent ignores when
    // it looks for an entry to rewrite.
    if (event == nullptr) return -1;
    events.push_back(*event);
    // The answer is the position of the event just stored: the first gets 0, the third gets 2. It
    // stays usable for msnUpdateLogEvent as long as the test does not remove or reorder entries in
    // `events`.
    return static_cast<int32_t>(events.size()) - 1;
}

float RecordingMsn::msnGetMissionTime() {
    note("msnGetMissionTime");
    return missionTime;
}

int32_t RecordingMsn::msnGetObjectIdRelation(ObjectHandle a, ObjectHandle b) {
    note("msnGetObjectIdRelation");
    // The pair is tried as asked and then swapped, so a test needs to set only one order. If it
    // sets both, with {1, 2} as 5 and {2, 1} as 7, asking for (1, 2) gives 5 and asking for (2, 1)
    // gives 7.
    auto it = relations.find({a, b});
    if (it == relations.end()) it = relations.find({b, a});
    return it != relations.end() ? it->second : defaultRelation;
}

ObjectHandle RecordingMsn::msnGetPlayerObject() {
    note("msnGetPlayerObject");
    return playerObject;
}

int RecordingMsn::msnIsMultiplayer() {
    note("msnIsMultiplayer");
    return multiplayer;
}

void RecordingMsn::msnLoadSpeechConcepts(const char*) { note("msnLoadSpeechConcepts"); }

void RecordingMsn::msnFreeSpeechConcepts() { note("msnFreeSpeechConcepts"); }

void RecordingMsn::msnLoadMission(const char*) { note("msnLoadMission"); }

void RecordingMsn::msnNoOp3(int32_t) { note("msnNoOp3"); }

// The caller's MissionParams is left exactly as it was, so code under test must not expect a
// header to be filled in.
int RecordingMsn::msnReadMissionHeader(const char*, MissionParams*) {
    note("msnReadMissionHeader");
    return 0;
}

IniFile* RecordingMsn::msnGetModeIni() {
    note("msnGetModeIni");
    return modeIni;
}

void RecordingMsn::msnCreateMission(MissionParams*) { note("msnCreateMission"); }

void RecordingMsn::msnGetMissionData(void** out) {
    note("msnGetMissionData");
    // Hands out the test's own pointer, not a copy of the record, so the test must keep the record
    // alive while the caller uses it and will see whatever the caller writes to it.
    if (out != nullptr) *out = missionData;
}

void RecordingMsn::msnGetMissionStatus(void** out) {
    note("msnGetMissionStatus");
    if (out != nullptr) *out = missionStatus;
}

void RecordingMsn::msnNoOp9(int32_t) { note("msnNoOp9"); }

void RecordingMsn::msnUpdate(float dt) {
    note("msnUpdate");
    // Only the step is kept. missionTime does not advance, so a test that needs the clock to move
    // must change that field itself between updates.
    updates.push_back(dt);
}

void RecordingMsn::msnNoOp11() { note("msnNoOp11"); }

void RecordingMsn::msnUpdateTargets() { note("msnUpdateTargets"); }

void RecordingMsn::msnDrawMap() { note("msnDrawMap"); }

void RecordingMsn::msnStartMission() { note("msnStartMission"); }

void RecordingMsn::msnEndMission() { note("msnEndMission"); }

int16_t RecordingMsn::msnGetFlightStatus(int32_t) {
    note("msnGetFlightStatus");
    return 0;
}

int32_t RecordingMsn::msnGetMissionState() {
    note("msnGetMissionState");
    return missionState;
}

void RecordingMsn::msnSetFlightStatus(int32_t, int16_t, int16_t) { note("msnSetFlightStatus"); }

// Leaves missionState alone: msnGetMissionState goes on answering the field the test set.
// msnSetMissionTime treats missionTime the same way.
void RecordingMsn::msnSetMissionState(int32_t) { note("msnSetMissionState"); }

void RecordingMsn::msnSetMissionTime(float) { note("msnSetMissionTime"); }

int RecordingMsn::msnCanPause() {
    note("msnCanPause");
    return canPause;
}

int RecordingMsn::msnCanChangeTimeCompression() {
    note("msnCanChangeTimeCompression");
    return canChangeTimeCompression;
}

int RecordingMsn::msnCanChangeTimeOfDay() {
    note("msnCanChangeTimeOfDay");
    return canChangeTimeOfDay;
}

int RecordingMsn::msnCanSkipTime() {
    note("msnCanSkipTime");
    return canSkipTime;
}

void RecordingMsn::msnSkipTime() { note("msnSkipTime"); }

const char* RecordingMsn::msnGetPlayerAircraftDataFile() {
    note("msnGetPlayerAircraftDataFile");
    return aircraftDataFile;
}

const char* RecordingMsn::msnGetMissionMap() {
    note("msnGetMissionMap");
    return nullptr;
}

void RecordingMsn::msnGetMissionDate(CalendarDate* out) {
    note("msnGetMissionDate");
    if (out != nullptr) *out = missionDate;
}

void RecordingMsn::msnGetStartTime(TimeOfDay* out) {
    note("msnGetStartTime");
    if (out != nullptr) *out = startTime;
}

void RecordingMsn::msnGetTimeOfDay(TimeOfDay* out) {
    note("msnGetTimeOfDay");
    if (out != nullptr) *out = timeOfDay;
}

int RecordingMsn::msnCreateMissionObjects() {
    note("msnCreateMissionObjects");
    return createMissionObjectsResult;
}

void RecordingMsn::msnDestroyMissionObjects() { note("msnDestroyMissionObjects"); }

ObjectHandle RecordingMsn::msnCreateObject(int32_t type, int32_t group, void* params) {
    note("msnCreateObject");
    // Calling an empty std::function throws, hence the test for a hook. The hook gets the caller's
    // params pointer unchanged and may read or fill the record behind it.
    return onCreate ? onCreate(type, group, params) : 0;
}

ObjectHandle RecordingMsn::msnCreateObjectDefault(int32_t, void*) {
    note("msnCreateObjectDefault");
    return 0;
}

void RecordingMsn::msnDestroyObject(ObjectHandle) { note("msnDestroyObject"); }

void RecordingMsn::msnUpdateLogEvent(int32_t index, const MissionEvent* event) {
    note("msnUpdateLogEvent");
    if (event == nullptr) return;
    // Stored before the range check, so a test can also see updates whose index matches no logged
    // event.
    eventUpdates.emplace_back(index, *event);
    if (index < 0 || static_cast<size_t>(index) >= events.size()) return;
    MissionEvent& e = events[static_cast<size_t>(index)];
    // The entry is overwritten whole below, so the two values that must outlive it are saved
    // first. The time of the first logging stays and the counts add up: an entry with time 10 and
    // count 2, updated with time 15 and count 3, ends with time 10, count 5 and every other field
    // from the update.
    const float time = e.time;
    const int32_t count = e.count;
    e = *event;
    e.time = time;
    e.count = count + event->count;
}

int RecordingMsn::msnIsObjectInFlight(ObjectHandle handle, int32_t flight) {
    note("msnIsObjectInFlight");
    const auto it = objectFlights.find(handle);
    // An object that was put in no flight answers 0 even when flight 0 is asked for. Using find
    // rather than operator[] keeps such questions from adding entries to the map.
    return it != objectFlights.end() && it->second == flight ? 1 : 0;
}

int32_t RecordingMsn::msnGetObjectTypeIndex(ObjectHandle handle) {
    note("msnGetObjectTypeIndex");
    const auto it = objectTypeIndices.find(handle);
    return it != objectTypeIndices.end() ? it->second : 0;
}

int RecordingMsn::msnIsMissionTarget(ObjectHandle handle, int32_t flight) {
    note("msnIsMissionTarget");
    return missionTargets.count({handle, flight}) != 0 ? 1 : 0;
}

int RecordingMsn::msnSendRadioMessage(ObjectHandle speaker, ObjectHandle listener, int32_t conceptCode,
                                      const void* data) {
    note("msnSendRadioMessage");
    // Non-null data must point to an ObjectHandle. Its value is copied at once, so the record
    // stays valid after the caller's variable is gone.
    radioMessages.push_back(
        RadioMessage{speaker, listener, conceptCode,
                     data != nullptr ? *static_cast<const ObjectHandle*>(data) : kNoObject});
    return 0;
}

int RecordingMsn::msnRadioCall(ObjectHandle, ObjectHandle, int32_t) {
    note("msnRadioCall");
    return 0;
}

ObjectHandle RecordingMsn::msnGetLastRadioSpeaker() {
    note("msnGetLastRadioSpeaker");
    return lastRadioSpeaker;
}

ObjectHandle RecordingMsn::msnGetLastRadioListener() {
    note("msnGetLastRadioListener");
    return lastRadioListener;
}

int32_t RecordingMsn::msnGetPlayerAlignment() {
    note("msnGetPlayerAlignment");
    return 0;
}

int32_t RecordingMsn::msnGetObjectAlignment(GameObject* object) {
    note("msnGetObjectAlignment");
    if (object == nullptr) return 0;
    // Other object flags are masked off, so only side bits come back. While the test has named
    // neither bit, the mask is 0 and so is the answer.
    return static_cast<int32_t>(object->getObjectFlags() & (friendlyFlag | enemyFlag));
}

int32_t RecordingMsn::msnGetObjectAlignmentOrNeutral(GameObject* object) {
    note("msnGetObjectAlignmentOrNeutral");
    // A null object counts as neutral here, whereas msnGetObjectAlignment answers 0 for it. With
    // friendlyFlag 1 and neutralFlag 4, a friendly object gives 5 and a null one gives 4.
    if (object == nullptr) return static_cast<int32_t>(neutralFlag);
    return static_cast<int32_t>((object->getObjectFlags() & (friendlyFlag | enemyFlag)) | neutralFlag);
}

int32_t RecordingMsn::msnGetOpposingAlignment(int32_t alignment) {
    note("msnGetOpposingAlignment");
    const auto a = static_cast<ObjectFlags>(alignment);
    // One named side has no opposite, so both bits must be set. The friendly bit is tested first
    // and wins when a mask carries both: with friendlyFlag 1 and enemyFlag 2, alignment 1 gives 2,
    // 2 gives 1, 3 gives 2 and 4 gives 0.
    if (friendlyFlag == 0 || enemyFlag == 0) return 0;
    if ((a & friendlyFlag) != 0) return static_cast<int32_t>(enemyFlag);
    if ((a & enemyFlag) != 0) return static_cast<int32_t>(friendlyFlag);
    return 0;
}

int32_t RecordingMsn::msnGetObjectEnemyAlignment(GameObject* object) {
    note("msnGetObjectEnemyAlignment");
    // Same rule as msnGetOpposingAlignment, applied to the object's own flags. The object is not
    // asked for them until it is known to be non-null and both sides are named.
    if (object == nullptr || friendlyFlag == 0 || enemyFlag == 0) return 0;
    const ObjectFlags flags = object->getObjectFlags();
    if ((flags & friendlyFlag) != 0) return static_cast<int32_t>(enemyFlag);
    if ((flags & enemyFlag) != 0) return static_cast<int32_t>(friendlyFlag);
    return 0;
}

int32_t RecordingMsn::msnCompareAlignments(int32_t a, int32_t b) {
    note("msnCompareAlignments");
    // The && binds tighter than the ?:, so the switch and the shared bit are both needed for a 1.
    // Masks 3 and 2 share a bit and give 1; masks 1 and 2 give 0.
    return compareAlignmentBits && (a & b) != 0 ? 1 : 0;
}

int32_t RecordingMsn::msnGetObjectIdRelationToPlayer(ObjectHandle handle) {
    note("msnGetObjectIdRelationToPlayer");
    const auto it = relationsToPlayer.find(handle);
    return it != relationsToPlayer.end() ? it->second : 0;
}

int32_t RecordingMsn::msnGetRelationToPlayer(GameObject* object) {
    note("msnGetRelationToPlayer");
    if (object == nullptr) return 0;
    // Goes through the object's id, so one entry in the map serves this call and
    // msnGetObjectIdRelationToPlayer alike. An id without an entry gives 0; defaultRelation plays
    // no part here.
    const auto it = relationsToPlayer.find(object->getObjectID());
    return it != relationsToPlayer.end() ? it->second : 0;
}

int32_t RecordingMsn::msnGetObjectRelation(GameObject* a, GameObject* b) {
    note("msnGetObjectRelation");
    // Without both objects there are no ids to look up, so the default answers, just as it does
    // for a pair the test did not set.
    if (a == nullptr || b == nullptr) return defaultRelation;
    auto it = relations.find({a->getObjectID(), b->getObjectID()});
    if (it == relations.end()) it = relations.find({b->getObjectID(), a->getObjectID()});
    return it != relations.end() ? it->second : defaultRelation;
}

int32_t RecordingMsn::msnGetNationCount() {
    note("msnGetNationCount");
    return static_cast<int32_t>(nations.size());
}

namespace {

// Ids start at 1 while the vector starts at 0: id 1 is nations[0], and with three nations the ids
// 0 and 4 give null. The pointer leads into the test's own vector, so it must not be held while
// nations are added or removed.
const RecordingMsn::Nation* nationOf(const std::vector<RecordingMsn::Nation>& nations, int32_t id) {
    return id >= 1 && id <= static_cast<int32_t>(nations.size()) ? &nations[static_cast<size_t>(id - 1)]
                                                                 : nullptr;
}

}  // namespace

int32_t RecordingMsn::msnGetNationID(const char* name) {
    note("msnGetNationID");
    // A null name matches nothing and falls through to the answer below. When two entries share a
    // name, the first one gives the id.
    for (size_t i = 0; i < nations.size(); ++i)
        if (name != nullptr && strEqual(nations[i].name.c_str(), name, 0)) return static_cast<int32_t>(i + 1);
    // Tells two failures apart: 0 when the test set no nations, -1 when there is a list but the
    // name is not in it.
    return nations.empty() ? 0 : -1;
}

void RecordingMsn::msnGetNationName(int32_t id, char* buffer, int32_t size) {
    note("msnGetNationName");
    if (buffer == nullptr || size <= 0) return;
    const Nation* n = nationOf(nations, id);
    // An unknown id writes an empty string, unlike the answerName lookups, which leave the buffer
    // untouched. A long name is cut to size - 1 characters and still terminated.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", n != nullptr ? n->name.c_str() : "");
}

const char* RecordingMsn::msnGetNationDisplayName(int32_t id) {
    note("msnGetNationDisplayName");
    const Nation* n = nationOf(nations, id);
    // The display name is a bare pointer that the test supplied, so its text must outlive the
    // caller's use of it.
    return n != nullptr ? n->displayName : nullptr;
}

int32_t RecordingMsn::msnGetNationPlayerFlyable(int32_t id) {
    note("msnGetNationPlayerFlyable");
    const Nation* n = nationOf(nations, id);
    return n != nullptr ? n->playerFlyable : 0;
}

int32_t RecordingMsn::msnGetNationMercenary(int32_t id) {
    note("msnGetNationMercenary");
    const Nation* n = nationOf(nations, id);
    return n != nullptr ? n->mercenary : 0;
}

int32_t RecordingMsn::msnGetNationAlignment(const char*) {
    note("msnGetNationAlignment");
    return 0;
}

int32_t RecordingMsn::msnGetNationRelation(const char*, int32_t) {
    note("msnGetNationRelation");
    return 0;
}

void RecordingMsn::msnGetRankName(const char*, int32_t, char*, int32_t) { note("msnGetRankName"); }

int32_t RecordingMsn::msnFindFormationType(const char*) {
    note("msnFindFormationType");
    return 0;
}

void RecordingMsn::msnGetFormationPosition(int32_t, int32_t member, const int16_t*, float* out) {
    note("msnGetFormationPosition");
    // Beyond the positions set, `out` keeps its old contents, so a caller that reads it regardless
    // must have initialised it.
    if (out == nullptr || member < 0 || member >= static_cast<int32_t>(formationPositions.size())) return;
    for (int k = 0; k < 3; ++k)
        out[k] = formationPositions[static_cast<size_t>(member)][static_cast<size_t>(k)];
}

void RecordingMsn::msnGetFormationHeading(int32_t, int32_t, const int16_t*, float*) {
    note("msnGetFormationHeading");
}

int32_t RecordingMsn::msnGetFormationLevelCount(int32_t) {
    note("msnGetFormationLevelCount");
    return 0;
}

int32_t RecordingMsn::msnGetFormationPositionCount(int32_t, int32_t level) {
    note("msnGetFormationPositionCount");
    const auto it = positionCounts.find(level);
    return it != positionCounts.end() ? it->second : 0;
}

FormationSlot* RecordingMsn::msnGetFormationSlot(int32_t, int32_t member) {
    note("msnGetFormationSlot");
    if (member < 0 || member >= static_cast<int32_t>(formationSlots.size())) return nullptr;
    // Points at the test's own entry: what the caller writes through it shows up in
    // formationSlots, and resizing that vector invalidates it.
    return &formationSlots[static_cast<size_t>(member)];
}

namespace {

// Copies a name the test set into a caller's buffer; 0 and the buffer untouched when none.
template <typename Key>
int answerName(const std::map<Key, std::string>& names, const Key& key, char* buffer, int32_t size) {
    const auto it = names.find(key);
    if (it == names.end() || buffer == nullptr || size <= 0) return 0;
    // snprintf cuts and terminates, so "Viper" into a buffer of size 4 becomes "Vip". A cut name
    // still counts as answered.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", it->second.c_str());
    return 1;
}

}  // namespace

void RecordingMsn::msnGetFlightMemberName(int32_t flight, int32_t member, char* buffer, int32_t size) {
    note("msnGetFlightMemberName");
    // The interface returns nothing here, so the result of answerName is dropped. A caller can
    // notice a missing name only by its buffer being unchanged.
    answerName(memberNames, std::make_pair(flight, member), buffer, size);
}

void RecordingMsn::msnGetObjectShortName(ObjectHandle handle, char* buffer, int32_t size) {
    note("msnGetObjectShortName");
    answerName(objectShortNames, handle, buffer, size);
}

void RecordingMsn::msnGetFlightMemberShortName(int32_t flight, int32_t member, char* buffer, int32_t size) {
    note("msnGetFlightMemberShortName");
    answerName(memberShortNames, std::make_pair(flight, member), buffer, size);
}

int RecordingMsn::msnGetObjectTypeName(ObjectHandle handle, char* buffer, int32_t size) {
    note("msnGetObjectTypeName");
    return answerName(objectTypeNames, handle, buffer, size);
}

int RecordingMsn::msnGetFlightMemberTypeName(int32_t, int32_t, char*, int32_t) {
    note("msnGetFlightMemberTypeName");
    return 0;
}

int RecordingMsn::msnGetTargetName(TargetHandle target, char* buffer, int32_t size) {
    note("msnGetTargetName");
    const auto it = targetNames.find(target);
    if (it == targetNames.end() || buffer == nullptr || size <= 0) return 0;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", it->second.c_str());
    return 1;
}

int RecordingMsn::msnGetTargetPosition(TargetHandle target, double* out) {
    note("msnGetTargetPosition");
    const auto it = targets.find(target);
    if (it == targets.end() || out == nullptr) return 0;
    for (int i = 0; i < 3; ++i) out[i] = it->second.position[i];
    return 1;
}

float RecordingMsn::msnGetTargetMaxVisibleDist(TargetHandle) {
    note("msnGetTargetMaxVisibleDist");
    return 0.0f;
}

void RecordingMsn::msnGetTheaterName(char*, int32_t) { note("msnGetTheaterName"); }

void RecordingMsn::msnGetTargetAreaName(int32_t area, char* buffer, int32_t size, int32_t ownName) {
    note("msnGetTargetAreaName");
    // ownName is part of the key, so one area can have two names: {3, 0} and {3, 1} are separate
    // entries, and setting one does not answer for the other.
    answerName(areaNames, std::make_pair(area, ownName), buffer, size);
}

void RecordingMsn::msnGetTargetAreaNationName(int32_t area, char* buffer, int32_t size) {
    note("msnGetTargetAreaNationName");
    answerName(areaNationNames, area, buffer, size);
}

void RecordingMsn::msnGetTargetAreaNameAt(const double*, char* buffer, int32_t size, int32_t) {
    note("msnGetTargetAreaNameAt");
    // The position is not looked at: one name answers for every point. An empty areaNameAt leaves
    // the buffer as it was.
    if (!areaNameAt.empty() && buffer != nullptr && size > 0)
        std::snprintf(buffer, static_cast<size_t>(size), "%s", areaNameAt.c_str());
}

int32_t RecordingMsn::msnFindNearestTargetArea(const double* position, int32_t alignmentMask) {
    note("msnFindNearestTargetArea");
    // With no areas set the answer is 0; the -1 below is for a list in which nothing matched.
    if (targetAreas.empty()) return 0;
    int32_t best = -1;
    double bestD2 = 0.0;
    for (size_t i = 0; i < targetAreas.size(); ++i) {
        const TargetArea& a = targetAreas[i];
        // An area needs at least one bit in common with the mask. A null position skips every
        // area, which ends in -1.
        if ((a.alignment & alignmentMask) == 0 || position == nullptr) continue;
        // Measured over the first two coordinates only, unlike msnFindNearestTarget, which uses
        // all three. Squares are enough for comparing: from (0, 0), an area at (3, 4) gives 25 and
        // beats one at (6, 0) with 36.
        const double dx = a.position[0] - position[0], dy = a.position[1] - position[1];
        const double d2 = dx * dx + dy * dy;
        // The first match is taken whatever its distance, since bestD2 means nothing until then.
        // The strict comparison keeps the lower index on a tie.
        if (best < 0 || d2 < bestD2) {
            best = static_cast<int32_t>(i);
            bestD2 = d2;
        }
    }
    return best;
}

int32_t RecordingMsn::msnGetTargetAreaAlignment(int32_t area) {
    note("msnGetTargetAreaAlignment");
    return area >= 0 && area < static_cast<int32_t>(targetAreas.size()) ? targetAreas[area].alignment : 0;
}

int RecordingMsn::msnGetTargetAreaPosition(int32_t area, double* out) {
    note("msnGetTargetAreaPosition");
    // A bad index and a null `out` both answer 0 with nothing written.
    if (area < 0 || area >= static_cast<int32_t>(targetAreas.size()) || out == nullptr) return 0;
    for (int k = 0; k < 3; ++k) out[k] = targetAreas[area].position[k];
    return 1;
}

int32_t RecordingMsn::msnFindAirfieldAreaAt(const double*) {
    note("msnFindAirfieldAreaAt");
    return 0;
}

float RecordingMsn::msnGetRunwayHeadingAt(const double*) {
    note("msnGetRunwayHeadingAt");
    return runwayHeading;
}

TargetHandle RecordingMsn::msnFindTargetUnder(const double* position, int32_t) {
    note("msnFindTargetUnder");
    // The hook receives the position as passed, null included. Without a hook the answer is 0, not
    // the -1 that msnFindTargetAt gives by default.
    return targetUnder ? targetUnder(position) : 0;
}

TargetHandle RecordingMsn::msnFindTargetAt(const double*, int32_t) {
    note("msnFindTargetAt");
    return targetAt;
}

TargetHandle RecordingMsn::msnIntersectTargets(const double*, const double*, double* hit) {
    note("msnIntersectTargets");
    // A segmentTarget of -1 means nothing was hit, and then the caller's hit point is left alone.
    // The segment itself is not examined, so any two end points get the same answer.
    if (segmentTarget != -1 && hit != nullptr)
        for (int k = 0; k < 3; ++k) hit[k] = segmentPoint[k];
    return segmentTarget;
}

TargetHandle RecordingMsn::msnFindTargetOnSegment(const double*, const double*) {
    note("msnFindTargetOnSegment");
    return 0;
}

void RecordingMsn::msnDamageTarget(TargetHandle target, float energy, ObjectHandle attacker,
                                   int32_t weaponValue) {
    note("msnDamageTarget");
    // Only recorded: the target's damageLevel in `targets` stays as set, so a test that wants
    // msnGetTargetDamageLevel to rise must raise it itself.
    targetDamages.push_back(TargetDamage{target, energy, attacker, weaponValue});
}

void RecordingMsn::msnHitTarget(TargetHandle target, const double* position, float energy,
                                float radiusSquared, ObjectHandle attacker, int32_t weaponValue,
                                int32_t warheadKind) {
    note("msnHitTarget");
    // The position starts at zero, so a hit reported without one is kept with the origin instead
    // of indeterminate values. Coordinates are copied because the caller's array may not outlive
    // the call.
    TargetHit hit{target, {0.0, 0.0, 0.0}, energy, radiusSquared, attacker, weaponValue, warheadKind};
    if (position != nullptr)
        for (int k = 0; k < 3; ++k) hit.position[k] = position[k];
    targetHits.push_back(hit);
}

int32_t RecordingMsn::msnGetTargetDamageLevel(TargetHandle target) {
    note("msnGetTargetDamageLevel");
    const auto it = targets.find(target);
    return it != targets.end() ? it->second.damageLevel : 0;
}

float RecordingMsn::msnGetTargetRadius(TargetHandle target) {
    note("msnGetTargetRadius");
    const auto it = targets.find(target);
    return it != targets.end() ? it->second.radius : 0.0f;
}

TargetHandle RecordingMsn::msnFindNearestTarget(int32_t kindMask, const double* position, double* out) {
    note("msnFindNearestTarget");
    TargetHandle best = -1;
    double bestSquared = 0.0;
    // The map is walked in handle order and a later target must be strictly nearer, so equal
    // distances go to the handle that comes first.
    for (const auto& [handle, t] : targets) {
        if ((t.kindBits & kindMask) == 0 || position == nullptr) continue;
        const double dx = t.position[0] - position[0], dy = t.position[1] - position[1],
                     dz = t.position[2] - position[2];
        const double squared = dx * dx + dy * dy + dz * dz;
        if (best == -1 || squared < bestSquared) {
            best = handle;
            bestSquared = squared;
        }
    }
    // `best` is a key found in the walk, so operator[] adds no entry here. With no match, `out` is
    // not written.
    if (best != -1 && out != nullptr)
        for (int i = 0; i < 3; ++i) out[i] = targets[best].position[i];
    return best;
}

int32_t RecordingMsn::msnCountAreaTargets(int32_t area, int32_t kindMask) {
    note("msnCountAreaTargets");
    if (area < 0 || area >= static_cast<int32_t>(targetAreas.size())) return 0;
    int32_t n = 0;
    // Counts by the same test that msnGetAreaTarget uses, so with an equal mask the valid n for
    // that call run from 0 to this count minus 1.
    for (const auto& t : targetAreas[area].targets)
        if ((t.second & kindMask) != 0) ++n;
    return n;
}

ObjectHandle RecordingMsn::msnGetAreaTarget(int32_t area, int32_t kindMask, int32_t n) {
    note("msnGetAreaTarget");
    if (area < 0 || area >= static_cast<int32_t>(targetAreas.size())) return 0;
    // The && lets n count down only on targets that match, so it numbers the matches from 0 and
    // not the list positions. With kind bits 1, 2, 1, mask 1 and n 1, the first target lowers n to
    // 0, the second is passed over and the third is returned. Too large an n ends in kNoObject,
    // while a bad area gives 0.
    for (const auto& t : targetAreas[area].targets)
        if ((t.second & kindMask) != 0 && n-- == 0) return t.first;
    return kNoObject;
}

int RecordingMsn::msnOpenDebriefScreen(void** out) {
    note("msnOpenDebriefScreen");
    // Written before the null check, so a caller gets null rather than a stale pointer when the
    // test supplies no screen. The screen is started only after that, and the planning map and
    // loadout screens follow the same order.
    if (out != nullptr) *out = debriefScreen;
    if (debriefScreen == nullptr) return 0;
    debriefScreen->InitMenuCode();
    return 1;
}

void RecordingMsn::msnCloseDebriefScreen() {
    note("msnCloseDebriefScreen");
    // Ends the screen whether or not it was opened before, since no open state is kept. The field
    // stays set, so the same screen can be opened again.
    if (debriefScreen != nullptr) debriefScreen->ExitMenuCode();
}

int RecordingMsn::msnOpenBriefingScreen(void** out) {
    note("msnOpenBriefingScreen");
    // No field supplies a briefing screen, so opening one is refused each time with the out
    // pointer cleared; the roster screen behaves alike.
    if (out != nullptr) *out = nullptr;
    return 0;
}

void RecordingMsn::msnCloseBriefingScreen() { note("msnCloseBriefingScreen"); }

int RecordingMsn::msnOpenRosterScreen(void** out) {
    note("msnOpenRosterScreen");
    if (out != nullptr) *out = nullptr;
    return 0;
}

void RecordingMsn::msnCloseRosterScreen() { note("msnCloseRosterScreen"); }

int RecordingMsn::msnOpenPlanningMapScreen(void** out) {
    note("msnOpenPlanningMapScreen");
    if (out != nullptr) *out = planningMapScreen;
    if (planningMapScreen == nullptr) return 0;
    planningMapScreen->InitMenuCode();
    return 1;
}

void RecordingMsn::msnClosePlanningMapScreen() {
    note("msnClosePlanningMapScreen");
    if (planningMapScreen != nullptr) planningMapScreen->ExitMenuCode();
}

int RecordingMsn::msnOpenLoadoutScreen(void** out) {
    note("msnOpenLoadoutScreen");
    if (out != nullptr) *out = loadoutScreen;
    if (loadoutScreen == nullptr) return 0;
    loadoutScreen->InitMenuCode();
    return 1;
}

void RecordingMsn::msnCloseLoadoutScreen() {
    note("msnCloseLoadoutScreen");
    if (loadoutScreen != nullptr) loadoutScreen->ExitMenuCode();
}

void RecordingMsn::msnSetNextScreenName(const char* name) {
    note("msnSetNextScreenName");
    // A std::string must not be assigned a null pointer, so null is stored as an empty name.
    nextScreenName = name != nullptr ? name : "";
}

void RecordingMsn::msnGetNextScreenName(char* buffer, int32_t size) {
    note("msnGetNextScreenName");
    // Reading does not clear the name; repeated calls hand out the same one until it is set again.
    strCopy(buffer, nextScreenName.c_str(), size);
}

void RecordingMsn::msnBuildMissionSummary() { note("msnBuildMissionSummary"); }

void RecordingMsn::msnUpdatePilotRecord() { note("msnUpdatePilotRecord"); }

int32_t RecordingMsn::msnGetTargetTypeCount() {
    note("msnGetTargetTypeCount");
    return 0;
}

TargetTypeRecord* RecordingMsn::msnGetTargetType(int32_t) {
    note("msnGetTargetType");
    return nullptr;
}

int32_t RecordingMsn::msnGetTargetTypeIndex(TargetHandle) {
    note("msnGetTargetTypeIndex");
    return 0;
}

void RecordingMsn::msnAddTargetAtViewPoint(int32_t, float) { note("msnAddTargetAtViewPoint"); }

TargetHandle RecordingMsn::msnFindTargetOnViewLine() {
    note("msnFindTargetOnViewLine");
    return 0;
}

void RecordingMsn::msnSetTargetHeading(TargetHandle, float) { note("msnSetTargetHeading"); }

float RecordingMsn::msnGetTargetHeading(TargetHandle) {
    note("msnGetTargetHeading");
    return 0.0f;
}

void RecordingMsn::msnMoveTargetToViewPoint(TargetHandle) { note("msnMoveTargetToViewPoint"); }

void RecordingMsn::msnSetTargetType(TargetHandle, int32_t) { note("msnSetTargetType"); }

int32_t RecordingMsn::msnGetTargetAreaCount() {
    note("msnGetTargetAreaCount");
    return static_cast<int32_t>(targetAreas.size());
}

void RecordingMsn::msnDestroy(int32_t) { note("msnDestroy"); }

int RecordingMsn::msnInit() {
    note("msnInit");
    return 0;
}

// Clears nothing, so a test can still check the calls and records after shutdown. msnInit likewise
// keeps the answers that were set before it.
void RecordingMsn::msnShutdown() { note("msnShutdown"); }

}  // namespace testkit
