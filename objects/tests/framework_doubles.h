// Stand-ins of the services the object framework calls in its tests: a mission control that keeps
// the logged events, an object manager that keeps every creation record it was handed, a world
// grid that counts its calls and a model whose detached nodes are models of their own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/debris.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/wld.h"

namespace frameworktest {

// Two kinds of override live here. Those above the fields record their arguments or answer from a
// field the test can set; those below the fields record nothing and answer zero, null or nothing,
// so a test that comes to depend on one of them has to give it a field first.
class StubMsn final : public MsnInterface {
public:
    // Answers 1 whatever the event holds, so a test cannot make logging fail through this double.
    int32_t msnLogEvent(const MissionEvent* event) override {
        // The event is copied, so the caller may build it on the stack and reuse it afterwards.
        // The pointer is read without a check and must not be null.
        events.push_back(*event);
        return 1;
    }
    int32_t msnGetObjectIdRelation(ObjectHandle a, ObjectHandle b) override {
        // The pair is kept in the order of the arguments, so a test can tell a question about (a,
        // b) from one about (b, a). The answer is the same for both.
        relationAsked.push_back({a, b});
        return relation;
    }
    // The clock stands still: it returns the field, which changes when a test assigns it and not
    // through msnUpdate or msnSetMissionTime.
    float msnGetMissionTime() override { return missionTime; }

    // Grows by one entry per logged event and is not emptied here, so its size counts the events
    // since the double was made. That is how a test proves that two removal queries log a single
    // event.
    std::vector<MissionEvent> events;
    std::vector<std::pair<ObjectHandle, ObjectHandle>> relationAsked;
    // One answer for all pairs of handles; set it before the code under test asks.
    int32_t relation = 0;
    float missionTime = 0.0f;

    // From here on the overrides keep nothing. Where a result is written as {}, it is the zero
    // value of its type, and output parameters are left as the caller passed them.
    void msnLoadSpeechConcepts(const char* /*fileName*/) override {}
    void msnFreeSpeechConcepts() override {}
    void msnLoadMission(const char* /*missionName*/) override {}
    void msnNoOp3(int32_t /*unused*/) override {}
    // Returns 0 and does not fill the header, so a caller must not read the parameters after this
    // call unless it set them itself.
    int msnReadMissionHeader(const char* /*missionName*/, MissionParams* /*out*/) override { return {}; }
    IniFile* msnGetModeIni() override { return nullptr; }
    void msnCreateMission(MissionParams* /*params*/) override {}
    // The pointer behind out is not even set to null; a caller that tests it afterwards has to
    // initialise it first.
    void msnGetMissionData(void** /*out*/) override {}
    void msnGetMissionStatus(void** /*out*/) override {}
    void msnNoOp9(int32_t /*unused*/) override {}
    void msnUpdate(float /*dt*/) override {}
    void msnNoOp11() override {}
    void msnUpdateTargets() override {}
    void msnDrawMap() override {}
    void msnStartMission() override {}
    void msnEndMission() override {}
    int16_t msnGetFlightStatus(int32_t /*flight*/) override { return {}; }
    int32_t msnGetMissionState() override { return {}; }
    // The status is dropped: msnGetFlightStatus still answers 0 after this call, and
    // msnGetMissionState likewise ignores msnSetMissionState.
    void msnSetFlightStatus(int32_t /*flight*/, int16_t /*status*/, int16_t /*value*/) override {}
    void msnSetMissionState(int32_t /*state*/) override {}
    void msnSetMissionTime(float /*time*/) override {}
    int msnIsMultiplayer() override { return {}; }
    int msnCanPause() override { return {}; }
    int msnCanChangeTimeCompression() override { return {}; }
    int msnCanChangeTimeOfDay() override { return {}; }
    int msnCanSkipTime() override { return {}; }
    void msnSkipTime() override {}
    const char* msnGetPlayerAircraftDataFile() override { return nullptr; }
    const char* msnGetMissionMap() override { return nullptr; }
    void msnGetMissionDate(CalendarDate* /*out*/) override {}
    void msnGetStartTime(TimeOfDay* /*out*/) override {}
    void msnGetTimeOfDay(TimeOfDay* /*out*/) override {}
    int msnCreateMissionObjects() override { return {}; }
    void msnDestroyMissionObjects() override {}
    // Creates nothing and leaves no record. Creations that a test wants to inspect have to go
    // through StubObj::objCreateObject.
    ObjectHandle msnCreateObject(int32_t /*type*/, int32_t /*group*/, void* /*params*/) override {
        return {};
    }
    ObjectHandle msnCreateObjectDefault(int32_t /*type*/, void* /*params*/) override { return {}; }
    void msnDestroyObject(ObjectHandle /*handle*/) override {}
    ObjectHandle msnGetPlayerObject() override { return {}; }
    void msnUpdateLogEvent(int32_t /*index*/, const MissionEvent* /*event*/) override {}
    int msnIsObjectInFlight(ObjectHandle /*handle*/, int32_t /*flight*/) override { return {}; }
    int32_t msnGetObjectTypeIndex(ObjectHandle /*handle*/) override { return {}; }
    int msnIsMissionTarget(ObjectHandle /*handle*/, int32_t /*flight*/) override { return {}; }
    int msnSendRadioMessage(ObjectHandle /*speaker*/, ObjectHandle /*listener*/, int32_t /*conceptCode*/,
                            const void* /*data*/) override {
        return {};
    }
    int msnRadioCall(ObjectHandle /*speaker*/, ObjectHandle /*listener*/, int32_t /*conceptCode*/) override {
        return {};
    }
    ObjectHandle msnGetLastRadioSpeaker() override { return {}; }
    ObjectHandle msnGetLastRadioListener() override { return {}; }
    int32_t msnGetPlayerAlignment() override { return {}; }
    int32_t msnGetObjectAlignment(GameObject* /*object*/) override { return {}; }
    int32_t msnGetObjectAlignmentOrNeutral(GameObject* /*object*/) override { return {}; }
    int32_t msnGetOpposingAlignment(int32_t /*alignment*/) override { return {}; }
    int32_t msnGetObjectEnemyAlignment(GameObject* /*object*/) override { return {}; }
    int32_t msnCompareAlignments(int32_t /*a*/, int32_t /*b*/) override { return {}; }
    int32_t msnGetObjectIdRelationToPlayer(ObjectHandle /*handle*/) override { return {}; }
    int32_t msnGetRelationToPlayer(GameObject* /*object*/) override { return {}; }
    int32_t msnGetObjectRelation(GameObject* /*a*/, GameObject* /*b*/) override { return {}; }
    int32_t msnGetNationCount() override { return {}; }
    int32_t msnGetNationID(const char* /*name*/) override { return {}; }
    // The buffer is not written, not even with a terminating zero. Code that prints the name must
    // have put a valid string there beforehand; the other name functions with a void result behave
    // the same way.
    void msnGetNationName(int32_t /*id*/, char* /*buffer*/, int32_t /*size*/) override {}
    const char* msnGetNationDisplayName(int32_t /*id*/) override { return nullptr; }
    int32_t msnGetNationPlayerFlyable(int32_t /*id*/) override { return {}; }
    int32_t msnGetNationMercenary(int32_t /*id*/) override { return {}; }
    int32_t msnGetNationAlignment(const char* /*name*/) override { return {}; }
    int32_t msnGetNationRelation(const char* /*name*/, int32_t /*alignment*/) override { return {}; }
    void msnGetRankName(const char* /*nationName*/, int32_t /*rank*/, char* /*buffer*/,
                        int32_t /*size*/) override {}
    int32_t msnFindFormationType(const char* /*name*/) override { return {}; }
    // The three floats stay as they were, so a formation offset computed from them is that of the
    // caller's own initial values.
    void msnGetFormationPosition(int32_t /*type*/, int32_t /*member*/, const int16_t /*choices*/[4],
                                 float /*out*/[3]) override {}
    void msnGetFormationHeading(int32_t /*type*/, int32_t /*member*/, const int16_t /*choices*/[4],
                                float* /*out*/) override {}
    int32_t msnGetFormationLevelCount(int32_t /*type*/) override { return {}; }
    int32_t msnGetFormationPositionCount(int32_t /*type*/, int32_t /*firstLevel*/) override { return {}; }
    FormationSlot* msnGetFormationSlot(int32_t /*type*/, int32_t /*member*/) override { return nullptr; }
    void msnGetFlightMemberName(int32_t /*flight*/, int32_t /*member*/, char* /*buffer*/,
                                int32_t /*size*/) override {}
    void msnGetObjectShortName(ObjectHandle /*handle*/, char* /*buffer*/, int32_t /*size*/) override {}
    void msnGetFlightMemberShortName(int32_t /*flight*/, int32_t /*member*/, char* /*buffer*/,
                                     int32_t /*size*/) override {}
    int msnGetObjectTypeName(ObjectHandle /*handle*/, char* /*buffer*/, int32_t /*size*/) override {
        return {};
    }
    int msnGetFlightMemberTypeName(int32_t /*flight*/, int32_t /*member*/, char* /*buffer*/,
                                   int32_t /*size*/) override {
        return {};
    }
    int msnGetTargetName(TargetHandle /*target*/, char* /*buffer*/, int32_t /*size*/) override { return {}; }
    // Returns 0 and leaves the position unwritten; the same holds for msnGetTargetAreaPosition.
    int msnGetTargetPosition(TargetHandle /*target*/, double /*out*/[3]) override { return {}; }
    float msnGetTargetMaxVisibleDist(TargetHandle /*target*/) override { return 0; }
    void msnGetTheaterName(char* /*buffer*/, int32_t /*size*/) override {}
    void msnGetTargetAreaName(int32_t /*area*/, char* /*buffer*/, int32_t /*size*/,
                              int32_t /*ownName*/) override {}
    void msnGetTargetAreaNationName(int32_t /*area*/, char* /*buffer*/, int32_t /*size*/) override {}
    void msnGetTargetAreaNameAt(const double /*position*/[3], char* /*buffer*/, int32_t /*size*/,
                                int32_t /*ownName*/) override {}
    int32_t msnFindNearestTargetArea(const double /*position*/[3], int32_t /*alignmentMask*/) override {
        return {};
    }
    int32_t msnGetTargetAreaAlignment(int32_t /*area*/) override { return {}; }
    int msnGetTargetAreaPosition(int32_t /*area*/, double /*out*/[3]) override { return {}; }
    int32_t msnFindAirfieldAreaAt(const double /*position*/[3]) override { return {}; }
    float msnGetRunwayHeadingAt(const double /*position*/[3]) override { return 0; }
    TargetHandle msnFindTargetUnder(const double /*position*/[3], int32_t /*areaOnly*/) override {
        return {};
    }
    TargetHandle msnFindTargetAt(const double /*position*/[3], int32_t /*areaOnly*/) override { return {}; }
    TargetHandle msnIntersectTargets(const double /*a*/[3], const double /*b*/[3],
                                     double /*hit*/[3]) override {
        return {};
    }
    TargetHandle msnFindTargetOnSegment(const double /*a*/[3], const double /*b*/[3]) override { return {}; }
    // Damage to a mission target is swallowed without a record, and msnGetTargetDamageLevel goes
    // on answering 0.
    void msnDamageTarget(TargetHandle /*target*/, float /*energy*/, ObjectHandle /*attacker*/,
                         int32_t /*weaponValue*/) override {}
    void msnHitTarget(TargetHandle /*target*/, const double /*position*/[3], float /*energy*/,
                      float /*radiusSquared*/, ObjectHandle /*attacker*/, int32_t /*weaponValue*/,
                      int32_t /*warheadKind*/) override {}
    int32_t msnGetTargetDamageLevel(TargetHandle /*target*/) override { return {}; }
    float msnGetTargetRadius(TargetHandle /*target*/) override { return 0; }
    TargetHandle msnFindNearestTarget(int32_t /*kindMask*/, const double /*position*/[3],
                                      double /*out*/[3]) override {
        return {};
    }
    int32_t msnCountAreaTargets(int32_t /*area*/, int32_t /*kindMask*/) override { return {}; }
    ObjectHandle msnGetAreaTarget(int32_t /*area*/, int32_t /*kindMask*/, int32_t /*n*/) override {
        return {};
    }
    // The screen functions answer 0 and leave *out unwritten, so a caller gets no screen object
    // from them.
    int msnOpenDebriefScreen(void** /*out*/) override { return {}; }
    void msnCloseDebriefScreen() override {}
    int msnOpenBriefingScreen(void** /*out*/) override { return {}; }
    void msnCloseBriefingScreen() override {}
    int msnOpenRosterScreen(void** /*out*/) override { return {}; }
    void msnCloseRosterScreen() override {}
    int msnOpenPlanningMapScreen(void** /*out*/) override { return {}; }
    void msnClosePlanningMapScreen() override {}
    int msnOpenLoadoutScreen(void** /*out*/) override { return {}; }
    void msnCloseLoadoutScreen() override {}
    void msnSetNextScreenName(const char* /*name*/) override {}
    void msnGetNextScreenName(char* /*buffer*/, int32_t /*size*/) override {}
    void msnBuildMissionSummary() override {}
    void msnUpdatePilotRecord() override {}
    int32_t msnGetTargetTypeCount() override { return {}; }
    TargetTypeRecord* msnGetTargetType(int32_t /*index*/) override { return nullptr; }
    int32_t msnGetTargetTypeIndex(TargetHandle /*target*/) override { return {}; }
    void msnAddTargetAtViewPoint(int32_t /*typeIndex*/, float /*heading*/) override {}
    TargetHandle msnFindTargetOnViewLine() override { return {}; }
    // The heading is not stored; msnGetTargetHeading returns 0 afterwards.
    void msnSetTargetHeading(TargetHandle /*target*/, float /*heading*/) override {}
    float msnGetTargetHeading(TargetHandle /*target*/) override { return 0; }
    void msnMoveTargetToViewPoint(TargetHandle /*target*/) override {}
    void msnSetTargetType(TargetHandle /*target*/, int32_t /*typeIndex*/) override {}
    int32_t msnGetTargetAreaCount() override { return {}; }
    void msnDestroy(int32_t /*flags*/) override {}
    int msnInit() override { return {}; }
    void msnShutdown() override {}
};

// Lookups by name or handle read maps that the test fills in advance, while creation writes to a
// list that the test reads afterwards. The two sides are not connected: creating an object does
// not make it findable.
class StubObj final : public ObjInterface {
public:
    // count() is asked first because operator[] on a std::map inserts a missing key with value 0,
    // which would turn an unknown name into group 0. With {"A", 3} in the map, "A" gives 3 and "B"
    // gives -1. The name becomes a std::string and so must not be null.
    int32_t objFindObjectGroup(const char* name) override { return groups.count(name) ? groups[name] : -1; }
    int32_t objFindObjectType(const char* name) override { return types.count(name) ? types[name] : -1; }
    int objTypeCommand(int32_t, void*) override { return 0; }
    ObjectHandle objCreateObject(int32_t type, int32_t group, const void* params) override {
        // params is read as DebrisParams whatever the type number says, so a caller with a
        // different parameter struct would be misread here, and null is not allowed. The entry is
        // added before refuseCreation is looked at, so refused attempts appear in the list as
        // well.
        created.push_back({type, group, *static_cast<const DebrisParams*>(params)});
        // The handle is the length of the list after the push: the first creation gives 1, the
        // second 2. A refused one still uses up a number, so after one refusal the next success
        // gives 2.
        return refuseCreation ? kNoObject : static_cast<ObjectHandle>(created.size());
    }
    // Returns null for a handle the test did not register, including the handles given out by
    // objCreateObject.
    GameObject* objGetObject(ObjectHandle handle) override {
        return objects.count(handle) ? objects[handle] : nullptr;
    }
    // The whole string is the key. A string with several names is not split up, so the test has to
    // register it exactly as the code under test passes it; an unknown string gives no flags.
    ObjectFlags objGetStatusFlags(const char* names) override {
        return flags.count(names) ? flags[names] : 0;
    }

    // Holds its own copy of the parameters, which outlives the caller's record. Pointers inside
    // it, such as the model, are copied as pointers and still refer to the original.
    struct Created {
        int32_t type;
        int32_t group;
        DebrisParams params;
    };
    std::map<std::string, int32_t> groups;
    std::map<std::string, int32_t> types;
    std::map<std::string, ObjectFlags> flags;
    // Plain pointers that this class does not delete; the test has to keep the objects alive for
    // as long as they can be looked up.
    std::map<ObjectHandle, GameObject*> objects;
    std::vector<Created> created;
    // Set to true to make creation return kNoObject, which drives the caller into its path for
    // debris that could not be made.
    bool refuseCreation = false;

    int objLoadObjectList(const char* /*iniName*/) override { return {}; }
    void objUnloadAll() override {}
    void objSetObjectDLLDirectory(const char* /*path*/) override {}
    void objInitObjectTypes() override {}
    void objReleaseObjectTypes() override {}
    ObjectFlags objRegisterStatusFlag(const char* /*name*/) override { return {}; }
    ObjectHandle objCreateObjectDefaultGroup(int32_t /*type*/, const void* /*params*/) override { return {}; }
    // Does not touch the objects or created containers, so a handle registered by the test can
    // still be looked up after this call.
    void objDestroyObject(ObjectHandle /*handle*/) override {}
    // *out is left alone, so the caller's pointer keeps its old value instead of becoming null.
    void objGetObjectInterface(ObjectHandle /*handle*/, int32_t /*kind*/, void** /*out*/) override {}
    ObjectHandle objFindObject(ObjectHandle /*start*/, int32_t /*step*/,
                               const ObjectQuery* /*query*/) override {
        return {};
    }
    ObjectHandle objGetPlayerObject() override { return {}; }
    int objSetPlayerObject(ObjectHandle /*handle*/) override { return {}; }
    int32_t objBindControl(const char* /*controlName*/) override { return {}; }
    int32_t objFindControl(const char* /*controlName*/) override { return {}; }
    void objSendPlayerControl(int32_t /*control*/, int32_t /*value*/) override {}
    void objEnablePlayerControl(int /*flag*/) override {}
    int objIsPlayerControlEnabled() override { return {}; }
    void objSetGroupUpdate(int32_t /*group*/, int /*flag*/) override {}
    void objSetGroupRender(int32_t /*group*/, int /*flag*/) override {}
    void objUpdateObjects(float /*dt*/) override {}
    void objRenderObjects(float /*time*/) override {}
    void objPostRenderObjects() override {}
    void objRemoveDeadObjects() override {}
    int32_t objGetStateValue() override { return {}; }
};

// Keeps no grid. It counts cell updates and removals and writes a cell number back, which is
// enough to see whether an object registered itself, moved or left.
class StubWld final : public WldInterface {
public:
    // Counts each call, even when the position has not changed, and puts the object in cell 1
    // wherever it is. The cell pointer must be valid.
    void wldUpdateObjectCell(GameObject*, const double*, int* cell) override {
        ++cellUpdates;
        *cell = 1;
    }
    // Sets the cell to -1 and counts the call without looking at the old value. A second removal
    // of the same object would therefore show as 2, which lets a test check that the caller
    // removes it once.
    void wldRemoveObjectFromCell(GameObject*, int* cell) override {
        ++cellRemovals;
        *cell = -1;
    }
    // Answers 1 and leaves the position as it is, so no test object is moved by the limits of the
    // world. The volume variant below answers 0 instead.
    int wldClampToArea(double*) override { return 1; }

    // Not reset here, so a test adds up all calls so far: three objects finished and two of them
    // moved give 3 + 2.
    int cellUpdates = 0;
    int cellRemovals = 0;

    void wldSetWorldLimits(float /*margin*/, float /*maxAltitude*/, float /*minHeightAboveGround*/) override {
    }
    void wldCreateGrid(int /*cellsAcross*/, int /*cellsDown*/, int /*capacity*/) override {}
    void wldDestroyGrid() override {}
    void wldUpdate(float /*dt*/) override {}
    int wldIsInsideArea(const double /*position*/[3]) override { return {}; }
    int wldIsInsideVolume(const double /*position*/[3]) override { return {}; }
    int wldClampToVolume(double /*position*/[3]) override { return {}; }
    // Returns null rather than out, and out is not filled, so neither can be used as a position.
    double* wldGetWorldCenter(double /*out*/[3]) override { return nullptr; }
    void wldGetGroundOrientation(const double /*position*/[3], float /*heading*/,
                                 float /*outMatrix*/[9]) override {}
    // The hit tests all answer 0 and leave the result record unwritten; a test that needs a hit
    // has to call the object directly.
    int wldCheckPointHit(const double /*point*/[3], HitResult* /*out*/, int /*ignoreHandle*/) override {
        return {};
    }
    int wldCheckSegmentHit(const double /*to*/[3], const double /*from*/[3], HitResult* /*out*/,
                           int /*ignoreHandle*/) override {
        return {};
    }
    int wldCheckTerrainHit(const double /*to*/[3], const double /*from*/[3], int /*ignored*/,
                           HitResult* /*out*/) override {
        return {};
    }
    int wldTerrainQuery(const double /*a*/[3], const double /*b*/[3]) override { return {}; }
    void wldAddHitEvent(const HitEvent* /*event*/) override {}
    float wldGetGroundHeight(double /*x*/, double /*y*/) override { return 0; }
    // The ground is flat at height 0 as far as the result goes, but the normal is not written; a
    // caller that uses it must have set it before.
    float wldGetGroundHeightAndNormal(double /*x*/, double /*y*/, float /*outNormal*/[3]) override {
        return 0;
    }
    void wldAddHeightProvider(GameObject* /*object*/) override {}
    void wldRemoveHeightProvider(GameObject* /*object*/) override {}
    int wldIsOverHeightProvider(double /*x*/, double /*y*/) override { return {}; }
    int wldGetHeightProviderInfo(void** /*out*/) override { return {}; }
    float wldGetMaxProviderHeight() override { return 0; }
};

// A model instance: node calls written down; a detached node is a model of its own that the test's
// model owns (its parts live as long as the model).
class FakeModel final : public ModelObject {
public:
    // A fixed position, different on each axis so that swapped coordinates show up.
    // modelSetPosition does not change it.
    void modelGetWorldPosition(double out[3]) override {
        out[0] = 10.0;
        out[1] = 20.0;
        out[2] = 30.0;
    }
    void modelGetRotation(float out[9]) override {
        const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 9; ++i) out[i] = identity[i];
    }
    void modelSetNodeSelected(int node, int selected) override {
        // The calls become plain text of the form "selected 2 1", with the node first and the flag
        // second, so a test compares whole strings and any change of wording breaks it.
        calls.push_back("selected " + std::to_string(node) + " " + std::to_string(selected));
    }
    // The same point for all nodes. It is not derived from the model's position of (10, 20, 30),
    // so the two should not be combined in an expected value.
    void modelGetNodeWorldPosition(int, double out[3]) override {
        out[0] = 1.0;
        out[1] = 0.0;
        out[2] = 0.0;
    }
    // The int16_t flag is promoted to int and printed as a number, so node 1 shown damaged reads
    // "damaged 1 1".
    void modelShowNodeDamaged(int node, int16_t show) override {
        calls.push_back("damaged " + std::to_string(node) + " " + std::to_string(show));
    }
    // The framework takes the last sequence plus one as its count, so -1 gives an object with 0
    // sequences. Tests that need sequences use a different model.
    int modelGetLastAnimation() override { return -1; }
    void modelSetAnimationTime(int, float) override {}
    void modelSetDrawAllNodes(int) override {}
    int modelDrawAt(const float*, const float*) override {
        ++draws;
        return 1;
    }
    ModelObject* modelDetachNode(int node) override {
        calls.push_back("detach " + std::to_string(node));
        // Each call makes a new part, even for a node detached before. The vector may move its
        // unique_ptrs when it grows, but the models stay where they are, so pointers returned
        // earlier remain valid.
        parts.push_back(std::make_unique<FakeModel>());
        // The returned pointer does not pass on ownership; deleting it would free the part a
        // second time when parts is destroyed.
        return parts.back().get();
    }
    // The distance passed in is ignored. Setting visible to 0 puts the model out of range, and the
    // object is then not drawn.
    int modelIsWithinVisibleDistance(float) override { return visible; }
    void modelGetNodeBoundingBox(int, float out[6]) override {
        // Three times -1, then three times 1: a cube with sides of 2 around the origin, the same
        // for all nodes.
        const float b[6] = {-1, -1, -1, 1, 1, 1};
        for (int i = 0; i < 6; ++i) out[i] = b[i];
    }

    std::vector<std::string> calls;
    // Owns the detached models, and through their own parts those detached from them in turn. They
    // live until this model is destroyed, so a test can compare their addresses after the object
    // has let go of them.
    std::vector<std::unique_ptr<FakeModel>> parts;
    int visible = 1;
    int draws = 0;

    // From here on the calls leave no entry in calls, and values that are set are not kept: the
    // getters above still return their fixed numbers.
    void modelSetPosition(const float /*pos*/[3]) override {}
    void modelSetRotation(const float /*m*/[9]) override {}
    // Unlike modelGetNodeBoundingBox, this writes nothing to out.
    void modelGetBoundingBox(float /*out*/[6]) override {}
    void modelGetBoundingSphere(float /*out*/[4]) override {}
    // Answers 0 for any name, so it cannot show that a node is absent.
    int modelFindNode(const char* /*name*/) override { return {}; }
    int modelIsNodeVisible(int /*node*/) override { return {}; }
    void modelSetNodeVisible(int /*node*/, int /*visible*/) override {}
    void modelGetNodeWorldRotation(int /*node*/, float /*out*/[9]) override {}
    void modelGetNodePosition(int /*node*/, float /*out*/[3]) override {}
    void modelGetNodeRotation(int /*node*/, float /*out*/[9]) override {}
    void modelSetNodePosition(int /*node*/, const float /*pos*/[3]) override {}
    void modelSetNodeRotation(int /*node*/, const float /*m*/[9]) override {}
    void modelRotateNode(int /*node*/, const float /*m*/[9]) override {}
    void modelRotateNodeX(int /*node*/, float /*radians*/) override {}
    void modelRotateNodeZ(int /*node*/, float /*radians*/) override {}
    void modelRotateNodeY(int /*node*/, float /*radians*/) override {}
    void modelOffsetNode(int /*node*/, const float /*d*/[3]) override {}
    void modelCreateNodeDamagedMesh(int /*node*/) override {}
    void modelCreateNodeDestroyedMesh(int /*node*/) override {}
    void modelShowNodeDestroyed(int /*node*/, int16_t /*show*/) override {}
    void modelGetNodeBoundingSphere(int /*node*/, float /*out*/[4]) override {}
    int modelGetAnimationCount() override { return {}; }
    int modelHasAnimation(int /*slot*/) override { return {}; }
    void modelSetTransformDirty(int /*dirty*/) override {}
    void modelClearNodeSelection() override {}
    // This and the other draw and queue calls do not raise draws, which counts modelDrawAt alone.
    int modelDrawAtPosition(const float /*pos*/[3]) override { return {}; }
    int modelDraw() override { return {}; }
    int modelQueueAt(const float /*pos*/[3], const float /*m*/[9]) override { return {}; }
    int modelQueueAtPosition(const float /*pos*/[3]) override { return {}; }
    int modelQueue() override { return {}; }
    void modelUpdateTransforms() override {}
    int modelGetNodeCount() override { return {}; }
    MaterialDefinition* modelGetNodeMaterial(int /*node*/) override { return nullptr; }
    int modelGetMaterialCount() override { return {}; }
    MaterialDefinition* modelGetMaterial(int /*index*/) override { return nullptr; }
    void modelSetCastShadow(int /*cast*/) override {}
    TriangleList* modelBuildTriangleList() override { return nullptr; }
    ModelObject* modelGetSourceModel() override { return nullptr; }
    void modelOffsetNodeTexCoords(int /*node*/, const float /*d*/[2]) override {}
};

}  // namespace frameworktest
