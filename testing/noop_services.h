// Doubles of the services a flight frame calls that do nothing at all: every operation returns
// zero, null or nothing. Benchmarks derive from them and answer the few operations their code needs
// (a graphics engine that initialises, a clock with a frame time...), so that what they time is the
// caller's own work, not a double's bookkeeping.
#pragma once

#include <cstdint>

#include "support/interfaces/avn.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/env.h"
#include "support/interfaces/fad.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/spc.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/vmg.h"
#include "support/interfaces/wld.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace testkit {

// A renderer with nothing behind it. The class holds no data, so a setter cannot change what a
// getter answers. An empty-brace return value-initialises the declared type: 0 for a number, null
// for a picture, model, mesh, light or camera. Code that dereferences such a pointer needs a
// derived class that overrides the call.
class NoopGfx : public GfxInterface {
public:
    // Answers 0 without reading either settings block, so null would do for both. A caller that
    // goes on only after a nonzero answer stops here; a benchmark that has to get past that check
    // overrides this one.
    int gfxInitialize(const DeviceSettings* deviceSettings, const EngineSettings* engineSettings) override {
        return {};
    }
    // Leaves the block as the caller had it. Code that reads settings afterwards sees its own
    // values, so the block has to be initialised before the call.
    void gfxGetDeviceSettings(DeviceSettings* out) override {}
    void gfxSetActive(int active) override {}
    void gfxShutdown() override {}
    void gfxSetDataPath(const char* path) override {}
    PictureObject* gfxLoadPicture(const char* file) override { return {}; }
    // Takes the address of the caller's pointer but does not null it. As gfxLoadPicture hands out
    // null there is nothing to free. A derived class that hands out real pictures has to override
    // this release too, and the same pairing holds for model instances, meshes, lights and
    // cameras.
    void gfxReleasePicture(PictureObject** picture) override {}
    int gfxLoadModel(const char* name, const char* lodFile, int mipMaps) override { return {}; }
    void gfxUnloadModel(int model) override {}
    int gfxFindModelNode(int model, const char* nodeName) override { return {}; }
    ModelObject* gfxGetModel(int model) override { return {}; }
    // The decals are not read, so null passes as well. The 4 in the parameter is only a note to
    // the reader: to the compiler it is a plain pointer and no length is checked.
    ModelObject* gfxCreateModelInstanceEx(int model, int textureSet, const int16_t decals[4]) override {
        return {};
    }
    ModelObject* gfxCreateModelInstance(int model) override { return {}; }
    void gfxDeleteModelInstance(ModelObject** instance) override {}
    DynamicMesh* gfxCreateMesh(int vertexCount, int indexCount, int vertexFormat) override { return {}; }
    void gfxReleaseMesh(DynamicMesh** mesh) override {}
    LightObject* gfxCreateLight(int type) override { return {}; }
    void gfxReleaseLight(LightObject** light) override {}
    CameraObject* gfxCreateCamera(int kind) override { return {}; }
    void gfxReleaseCamera(CameraObject** camera) override {}
    void gfxSetCamera(CameraObject* camera) override {}
    // Null even after gfxSetCamera, since the camera set there is not kept. Code that projects or
    // culls through the current camera needs a derived engine that returns one, for instance a
    // NoopCamera or a class derived from it.
    CameraObject* gfxGetCamera() override { return {}; }
    // The limit reads as 0, not as unlimited. Code that halves a size while it is above the limit
    // would take 256 down through 1 to 0, nine halvings, and go on with an empty texture. Override
    // this where sizes matter.
    int gfxGetMaxTextureSize() override { return {}; }
    int gfxGetMaxTextureStages() override { return {}; }
    void gfxSetTextureSizeLimit(int size) override {}
    void gfxSetTextureCompression(int on) override {}
    // Opens no file and answers 0 for any name, so different files share one id. Code that keys a
    // table by texture id finds all its textures in the same entry; a derived class has to number
    // them if that matters.
    int gfxLoadTexture(const char* file, int discard, int mipLevels) override { return {}; }
    int gfxCreateTextureFromImage(Image* image, int mipLevels) override { return {}; }
    int gfxCreateTexture(int size, int bits, int mipLevels) override { return {}; }
    void gfxReleaseTexture(int texture) override {}
    void gfxReleaseAllTextures() override {}
    void gfxSetTexturePriority(int texture, int priority, int preload) override {}
    const PixelFormatDescriptor* gfxGetTexturePixelFormat(int texture) override { return {}; }
    // Writes neither width nor height. A caller that divides by them has to give them a nonzero
    // start value itself.
    void gfxGetTextureSize(int texture, int* width, int* height) override {}
    // Answers 0 and leaves the pixel pointer unwritten, so a caller must test the answer before it
    // writes texels. An override that answers nonzero has to supply a buffer large enough for what
    // the caller writes, and must keep it alive until gfxUnlockTexture.
    int gfxLockTexture(int texture, void** pixels) override { return {}; }
    void gfxUnlockTexture(int texture, void** pixels) override {}
    // Any colour becomes pixel 0, and gfxPixelToColor below does not write its output. A colour
    // therefore does not survive the way there and back; code that depends on it needs both
    // overridden together.
    uint32_t gfxColorToPixel(int texture, uint32_t color) override { return {}; }
    void gfxPixelToColor(uint32_t* color, int texture, uint32_t pixel) override {}
    // Neither the ini file nor the section is read and the material is not filled. Its fields keep
    // what the caller put there, so a material has to be initialised before it is loaded through
    // this double.
    int gfxLoadMaterial(MaterialDefinition* material, IniFile* ini, const char* section) override {
        return {};
    }
    int gfxLoadMaterialTextures(MaterialDefinition* material) override { return {}; }
    void gfxRegisterMaterial(MaterialDefinition* material) override {}
    void gfxSetStateList(int setKey, int count, const int* textureIds) override {}
    int gfxCreateRenderTarget(int width, int height, int format) override { return {}; }
    void gfxSetRenderTarget(int texture) override {}
    void gfxBeginPrimitives(int kind) override {}
    void gfxEndPrimitives() override {}
    void gfxSetPrimitiveMaterial(MaterialDefinition* material) override {}
    void gfxSetPrimitiveTexture(int texture, int tile) override {}
    void gfxSetPrimitiveTransformed(int on) override {}
    // Vertices are dropped here and in the calls below: they are not copied, counted or gathered
    // into batches. What remains in a measured time is the caller's building of the vertices and
    // one virtual call. The batch forms do not read the array, so n is not checked against its
    // length.
    void gfxAddLineVertex(const LineVertex* vertex) override {}
    void gfxAddVertex(const PrimitiveVertex* vertex) override {}
    void gfxAddLineVertices(int n, const LineVertex* vertices) override {}
    void gfxAddVertices(int n, const PrimitiveVertex* vertices) override {}
    void gfxAddQuads(int n, const PrimitiveVertex* vertices) override {}
    void gfxSetViewport(const int32_t rect[4]) override {}
    void gfxDrawLine3D(const float a[3], const float b[3], const ColorRGBA* color) override {}
    void gfxDrawLineRel(const float p1[2], const float p2[2], const ColorRGBA* color) override {}
    void gfxDrawLine(const int p1[2], const int p2[2], const ColorRGBA* color) override {}
    void gfxDrawRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) override {}
    void gfxDrawRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) override {}
    void gfxFillRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) override {}
    void gfxFillRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) override {}
    // No size, position or texture id is checked in the image calls, so an empty rectangle or an
    // id of -1 passes like a valid one. A run that completes on this double says nothing about the
    // arguments being right.
    void gfxDrawImageAlphaRel(float x, float y, float w, float h, int texture, float alpha,
                              int filter) override {}
    void gfxDrawImageAlpha(int x, int y, int w, int h, int texture, float alpha, int filter) override {}
    void gfxDrawImageRel(float x, float y, float w, float h, int texture, int filter) override {}
    void gfxDrawImage(int x, int y, int w, int h, int texture, int filter) override {}
    void gfxDrawImageRotatedAlphaRel(float x, float y, float w, float h, int texture, float alpha,
                                     float angle) override {}
    void gfxDrawImageRotatedAlpha(int x, int y, int w, int h, int texture, float alpha,
                                  float angle) override {}
    void gfxDrawImageRotatedRel(float x, float y, float w, float h, int texture, float angle) override {}
    void gfxDrawImageRotated(int x, int y, int w, int h, int texture, float angle) override {}
    void gfxSetLightingEnabled(int on) override {}
    void gfxSetAmbientColor(const ColorRGB* color) override {}
    void gfxSetBackgroundColor(const ColorRGB* color) override {}
    void gfxSetFogEnabled(int on) override {}
    void gfxSetFogColor(const ColorRGB* color) override {}
    void gfxSetFogRange(float start, float end) override {}
    void gfxSetShadowsEnabled(int on) override {}
    void gfxSetShadowAlpha(float alpha) override {}
    void gfxSetCullReversed(int on) override {}
    // Stays 0 after gfxSetShadowsEnabled(1). A caller that asks before it prepares shadows skips
    // that work, so a benchmark that should include it has to answer 1 here.
    int gfxGetShadowsEnabled() override { return {}; }
    void gfxReserved80(int a, int b) override {}
    // This count and the triangle count stay 0 however much was drawn. An average such as
    // triangles per primitive would be 0 divided by 0, which is undefined for ints, so the caller
    // has to test the count first.
    int gfxGetPrimitiveCount() override { return {}; }
    int gfxGetTriangleCount() override { return {}; }
    int gfxTakeScreenShot(const char* file) override { return {}; }
    void gfxClearScreen(const ColorRGB* color) override {}
    void gfxSetAntialias(int on) override {}
    void gfxSetScreenFadeLevel(int level) override {}
    void gfxSetScreenFadeColor(const ColorRGBA* color) override {}
    void gfxClearBackground() override {}
    void gfxClearZBuffer() override {}
    void gfxClearStencil() override {}
    // Answers 0. Frame code that draws only after a nonzero answer leaves out its whole drawing
    // part, and the benchmark would then time an almost empty frame. Override this to have the
    // drawing calls made.
    int gfxBeginScene() override { return {}; }
    void gfxEndScene() override {}
    void gfxPresent() override {}
    void gfxSetFPUControl() override {}
    void gfxEndFrameStatistics() override {}
    void gfxSetupView() override {}
    void gfxRenderMeshes() override {}
    void gfxRenderObjects() override {}
    void gfxReserved99() override {}
    void gfxEnableLights() override {}
    void gfxDisableLights() override {}
    // Fonts of different settings get the same id, 0. Nothing is allocated, so there is nothing to
    // release either.
    int gfxCreateFont(const TextFontSettings* settings) override { return {}; }
    void gfxSelectFont(int font) override {}
    void gfxSetTextColor(const ColorRGBA* color) override {}
    void gfxBeginText() override {}
    void gfxEndText() override {}
    void gfxDrawTextRel(const char* text, float x, float y, int reserved, int flags) override {}
    void gfxDrawText(const char* text, int x, int y, int reserved, int flags) override {}
    // Writes no size, here or in the whole-number form below. Layout such as x - width / 2 then
    // uses whatever the variables held, so they need a start value for a run to be repeatable.
    void gfxGetTextSizeRel(const char* text, float* width, float* height) override {}
    void gfxGetTextSize(const char* text, int* width, int* height) override {}
    void gfxSetRenderWindow(WindowHandle window) override {}
};

// A clock that stands still: elapsed and frame time are 0 in both units whatever clkTick is told.
// Motion integrated with it makes no progress, for example 200 * 0 = 0 metres per frame. A derived
// clock should answer both units alike, such as 20 ms and 0.02 s, since callers may read either.
class NoopClk : public ClkInterface {
public:
    void clkReset() override {}
    void clkSetMinFramePeriod(uint32_t ms) override {}
    uint32_t clkGetElapsedMs() override { return {}; }
    float clkGetElapsedSeconds() override { return {}; }
    void clkTick() override {}
    uint32_t clkGetFrameMs() override { return {}; }
    float clkGetFrameSeconds() override { return {}; }
    // The rate is 0 and not the inverse of the frame time, which would be infinite for a time of
    // 0. A derived clock that answers 0.02 s for the frame should answer 50 here to stay
    // consistent.
    float clkGetFrameRate() override { return {}; }
    // Returns at once. A loop that waits until clkGetElapsedMs passes a positive limit does not
    // end on this clock, because that value stays 0.
    void clkWait(uint32_t ms) override {}
    // The step is not kept: after clkSetFixedStep(1, 20) the frame time still reads 0 ms, not 20.
    void clkSetFixedStep(int enable, uint32_t ms) override {}
};

// An object manager without types or objects. Creation answers a zero handle and looking up any
// handle gives null, so nothing can be reached through a handle obtained here. No object code runs
// during update or render, which keeps the cost of objects out of the measured time.
class NoopObj : public ObjInterface {
public:
    int objLoadObjectList(const char* iniName) override { return {}; }
    void objUnloadAll() override {}
    void objSetObjectDLLDirectory(const char* path) override {}
    void objInitObjectTypes() override {}
    void objReleaseObjectTypes() override {}
    // Answers 0 for any name, here and for types. An unknown name cannot be told from the entry
    // with index 0, and code that takes a negative index for not found carries on with 0.
    int32_t objFindObjectGroup(const char* name) override { return {}; }
    int32_t objFindObjectType(const char* name) override { return {}; }
    int objTypeCommand(int32_t type, void* value) override { return {}; }
    ObjectFlags objRegisterStatusFlag(const char* name) override { return {}; }
    // Gives value-initialised flags whatever the names, also for flags registered just before.
    // Flags that should be distinct are therefore equal, and a test of one against another tells
    // nothing until a derived class hands out real ones.
    ObjectFlags objGetStatusFlags(const char* names) override { return {}; }
    // The parameter block is not read or kept, so the caller may drop it right after the call. The
    // answer is a zero handle, not -1; code that compares with -1 to detect failure takes this for
    // a created object.
    ObjectHandle objCreateObject(int32_t type, int32_t group, const void* params) override { return {}; }
    ObjectHandle objCreateObjectDefaultGroup(int32_t type, const void* params) override { return {}; }
    void objDestroyObject(ObjectHandle handle) override {}
    GameObject* objGetObject(ObjectHandle handle) override { return {}; }
    // Does not write the output, not even null. The caller's pointer keeps its old value, so it
    // has to be null before the call for a later null test to mean anything. avnGetTargetObject
    // below behaves differently and does write null.
    void objGetObjectInterface(ObjectHandle handle, int32_t kind, void** out) override {}
    // Gives the same handle for any start, step or query. A search loop that passes each result
    // back as the next start and runs until -1 would not end here; such code needs an override
    // that returns the end mark it looks for.
    ObjectHandle objFindObject(ObjectHandle start, int32_t step, const ObjectQuery* query) override {
        return {};
    }
    ObjectHandle objGetPlayerObject() override { return {}; }
    int objSetPlayerObject(ObjectHandle handle) override { return {}; }
    int32_t objBindControl(const char* controlName) override { return {}; }
    int32_t objFindControl(const char* controlName) override { return {}; }
    void objSendPlayerControl(int32_t control, int32_t value) override {}
    void objEnablePlayerControl(int flag) override {}
    // Stays 0 even after objEnablePlayerControl(1), so code that asks first drops the player's
    // input.
    int objIsPlayerControlEnabled() override { return {}; }
    void objSetGroupUpdate(int32_t group, int flag) override {}
    void objSetGroupRender(int32_t group, int flag) override {}
    // Ignores the time step and calls no object. A benchmark that wants object updates in its time
    // has to override this and walk its own objects.
    void objUpdateObjects(float dt) override {}
    void objRenderObjects(float time) override {}
    void objPostRenderObjects() override {}
    void objRemoveDeadObjects() override {}
    int32_t objGetStateValue() override { return {}; }
};

// A mission service with no mission loaded. Text comes back in two ways that need different care:
// functions that return a string give null, which must not go to strlen or a %s, while functions
// that take a buffer leave its content as it was, so the caller has to terminate it beforehand.
class NoopMsn : public MsnInterface {
public:
    void msnLoadSpeechConcepts(const char* fileName) override {}
    void msnFreeSpeechConcepts() override {}
    void msnLoadMission(const char* missionName) override {}
    void msnNoOp3(int32_t unused) override {}
    // Answers 0 and leaves the header block unwritten, so the answer has to be tested before any
    // field of the block is used.
    int msnReadMissionHeader(const char* missionName, MissionParams* out) override { return {}; }
    IniFile* msnGetModeIni() override { return {}; }
    void msnCreateMission(MissionParams* params) override {}
    // Neither this nor the status call below writes the pointer. A caller that goes straight on to
    // dereference it needs an override that supplies a block; otherwise it has to preset null and
    // test for it.
    void msnGetMissionData(void** out) override {}
    void msnGetMissionStatus(void** out) override {}
    void msnNoOp9(int32_t unused) override {}
    void msnUpdate(float dt) override {}
    void msnNoOp11() override {}
    void msnUpdateTargets() override {}
    void msnDrawMap() override {}
    void msnStartMission() override {}
    void msnEndMission() override {}
    // Flight status and mission state are not stored by their setters, so both read 0 afterwards.
    // Code that sets a state and waits to see it come back does not see it.
    int16_t msnGetFlightStatus(int32_t flight) override { return {}; }
    int32_t msnGetMissionState() override { return {}; }
    void msnSetFlightStatus(int32_t flight, int16_t status, int16_t value) override {}
    void msnSetMissionState(int32_t state) override {}
    // Stays 0 through msnSetMissionTime and msnUpdate. An event due at, say, 30 seconds is never
    // reached when compared with this time.
    float msnGetMissionTime() override { return {}; }
    void msnSetMissionTime(float time) override {}
    // Read as yes or no, this and the four questions below all say no: a single-player game in
    // which pausing, time compression, a change of the time of day and skipping are not permitted.
    // Code behind those checks is not part of a measurement unless the question is overridden.
    int msnIsMultiplayer() override { return {}; }
    int msnCanPause() override { return {}; }
    int msnCanChangeTimeCompression() override { return {}; }
    int msnCanChangeTimeOfDay() override { return {}; }
    int msnCanSkipTime() override { return {}; }
    void msnSkipTime() override {}
    const char* msnGetPlayerAircraftDataFile() override { return {}; }
    const char* msnGetMissionMap() override { return {}; }
    // The date and the two times below are left unwritten. Sun position or lighting computed from
    // them depends on what the caller put into the structures first.
    void msnGetMissionDate(CalendarDate* out) override {}
    void msnGetStartTime(TimeOfDay* out) override {}
    void msnGetTimeOfDay(TimeOfDay* out) override {}
    int msnCreateMissionObjects() override { return {}; }
    void msnDestroyMissionObjects() override {}
    ObjectHandle msnCreateObject(int32_t type, int32_t group, void* params) override { return {}; }
    ObjectHandle msnCreateObjectDefault(int32_t type, void* params) override { return {}; }
    void msnDestroyObject(ObjectHandle handle) override {}
    ObjectHandle msnGetPlayerObject() override { return {}; }
    // Every event is given index 0 and none is kept, so msnUpdateLogEvent has no entry to change.
    // The event is not read and may live on the caller's stack.
    int32_t msnLogEvent(const MissionEvent* event) override { return {}; }
    void msnUpdateLogEvent(int32_t index, const MissionEvent* event) override {}
    int msnIsObjectInFlight(ObjectHandle handle, int32_t flight) override { return {}; }
    int32_t msnGetObjectTypeIndex(ObjectHandle handle) override { return {}; }
    int msnIsMissionTarget(ObjectHandle handle, int32_t flight) override { return {}; }
    int msnSendRadioMessage(ObjectHandle speaker, ObjectHandle listener, int32_t conceptCode,
                            const void* data) override {
        return {};
    }
    int msnRadioCall(ObjectHandle speaker, ObjectHandle listener, int32_t conceptCode) override { return {}; }
    ObjectHandle msnGetLastRadioSpeaker() override { return {}; }
    ObjectHandle msnGetLastRadioListener() override { return {}; }
    // All alignment and relation questions answer 0, and the opposing side of 0 is 0 again. Friend
    // and enemy cannot be told apart by comparing these answers, so a benchmark with two sides has
    // to override the functions it uses as a set that agrees with itself.
    int32_t msnGetPlayerAlignment() override { return {}; }
    int32_t msnGetObjectAlignment(GameObject* object) override { return {}; }
    int32_t msnGetObjectAlignmentOrNeutral(GameObject* object) override { return {}; }
    int32_t msnGetOpposingAlignment(int32_t alignment) override { return {}; }
    int32_t msnGetObjectEnemyAlignment(GameObject* object) override { return {}; }
    int32_t msnCompareAlignments(int32_t a, int32_t b) override { return {}; }
    int32_t msnGetObjectIdRelationToPlayer(ObjectHandle handle) override { return {}; }
    int32_t msnGetRelationToPlayer(GameObject* object) override { return {}; }
    int32_t msnGetObjectIdRelation(ObjectHandle a, ObjectHandle b) override { return {}; }
    int32_t msnGetObjectRelation(GameObject* a, GameObject* b) override { return {}; }
    // With a count of 0 a loop over the nations does not run. msnGetNationID still answers 0 for
    // any name, so an id gained from it is not below the count and should not be used as an index.
    int32_t msnGetNationCount() override { return {}; }
    int32_t msnGetNationID(const char* name) override { return {}; }
    void msnGetNationName(int32_t id, char* buffer, int32_t size) override {}
    const char* msnGetNationDisplayName(int32_t id) override { return {}; }
    int32_t msnGetNationPlayerFlyable(int32_t id) override { return {}; }
    int32_t msnGetNationMercenary(int32_t id) override { return {}; }
    int32_t msnGetNationAlignment(const char* name) override { return {}; }
    int32_t msnGetNationRelation(const char* name, int32_t alignment) override { return {}; }
    void msnGetRankName(const char* nationName, int32_t rank, char* buffer, int32_t size) override {}
    int32_t msnFindFormationType(const char* name) override { return {}; }
    // The four choices are not read and the three output numbers are not written. A wingman's
    // place computed as leader position plus this offset needs the offset preset, for example to
    // 0, 0, 0, which puts him on the leader.
    void msnGetFormationPosition(int32_t type, int32_t member, const int16_t choices[4],
                                 float out[3]) override {}
    void msnGetFormationHeading(int32_t type, int32_t member, const int16_t choices[4], float* out) override {
    }
    int32_t msnGetFormationLevelCount(int32_t type) override { return {}; }
    int32_t msnGetFormationPositionCount(int32_t type, int32_t firstLevel) override { return {}; }
    FormationSlot* msnGetFormationSlot(int32_t type, int32_t member) override { return {}; }
    void msnGetFlightMemberName(int32_t flight, int32_t member, char* buffer, int32_t size) override {}
    void msnGetObjectShortName(ObjectHandle handle, char* buffer, int32_t size) override {}
    void msnGetFlightMemberShortName(int32_t flight, int32_t member, char* buffer, int32_t size) override {}
    int msnGetObjectTypeName(ObjectHandle handle, char* buffer, int32_t size) override { return {}; }
    int msnGetFlightMemberTypeName(int32_t flight, int32_t member, char* buffer, int32_t size) override {
        return {};
    }
    // Answers 0 with the buffer unwritten, and msnGetTargetPosition below does the same with its
    // three numbers. The 0 is the caller's only sign that there is nothing to read.
    int msnGetTargetName(TargetHandle target, char* buffer, int32_t size) override { return {}; }
    int msnGetTargetPosition(TargetHandle target, double out[3]) override { return {}; }
    float msnGetTargetMaxVisibleDist(TargetHandle target) override { return {}; }
    void msnGetTheaterName(char* buffer, int32_t size) override {}
    void msnGetTargetAreaName(int32_t area, char* buffer, int32_t size, int32_t ownName) override {}
    void msnGetTargetAreaNationName(int32_t area, char* buffer, int32_t size) override {}
    void msnGetTargetAreaNameAt(const double position[3], char* buffer, int32_t size,
                                int32_t ownName) override {}
    int32_t msnFindNearestTargetArea(const double position[3], int32_t alignmentMask) override { return {}; }
    int32_t msnGetTargetAreaAlignment(int32_t area) override { return {}; }
    int msnGetTargetAreaPosition(int32_t area, double out[3]) override { return {}; }
    int32_t msnFindAirfieldAreaAt(const double position[3]) override { return {}; }
    float msnGetRunwayHeadingAt(const double position[3]) override { return {}; }
    TargetHandle msnFindTargetUnder(const double position[3], int32_t areaOnly) override { return {}; }
    TargetHandle msnFindTargetAt(const double position[3], int32_t areaOnly) override { return {}; }
    // The hit point is not written, so it may be used only after the answer has been tested. As
    // the handle answered is zero and not -1, the test has to fit the mark for no target that the
    // calling code uses.
    TargetHandle msnIntersectTargets(const double a[3], const double b[3], double hit[3]) override {
        return {};
    }
    TargetHandle msnFindTargetOnSegment(const double a[3], const double b[3]) override { return {}; }
    void msnDamageTarget(TargetHandle target, float energy, ObjectHandle attacker,
                         int32_t weaponValue) override {}
    void msnHitTarget(TargetHandle target, const double position[3], float energy, float radiusSquared,
                      ObjectHandle attacker, int32_t weaponValue, int32_t warheadKind) override {}
    int32_t msnGetTargetDamageLevel(TargetHandle target) override { return {}; }
    float msnGetTargetRadius(TargetHandle target) override { return {}; }
    TargetHandle msnFindNearestTarget(int32_t kindMask, const double position[3], double out[3]) override {
        return {};
    }
    // The count of 0 keeps a loop over an area's targets from running, so the zero handle that
    // msnGetAreaTarget would give is not taken for a target.
    int32_t msnCountAreaTargets(int32_t area, int32_t kindMask) override { return {}; }
    ObjectHandle msnGetAreaTarget(int32_t area, int32_t kindMask, int32_t n) override { return {}; }
    // Answers 0 and does not write the screen pointer; the matching close call does nothing. The
    // other screens below follow the same pattern, so a missing or doubled close has no effect
    // here and goes unnoticed.
    int msnOpenDebriefScreen(void** out) override { return {}; }
    void msnCloseDebriefScreen() override {}
    int msnOpenBriefingScreen(void** out) override { return {}; }
    void msnCloseBriefingScreen() override {}
    int msnOpenRosterScreen(void** out) override { return {}; }
    void msnCloseRosterScreen() override {}
    int msnOpenPlanningMapScreen(void** out) override { return {}; }
    void msnClosePlanningMapScreen() override {}
    int msnOpenLoadoutScreen(void** out) override { return {}; }
    void msnCloseLoadoutScreen() override {}
    void msnSetNextScreenName(const char* name) override {}
    void msnGetNextScreenName(char* buffer, int32_t size) override {}
    void msnBuildMissionSummary() override {}
    void msnUpdatePilotRecord() override {}
    // The count of 0 fits the null record below: a loop from 0 up to the count does not reach it.
    // An override of one needs the other too, or the loop gets null records.
    int32_t msnGetTargetTypeCount() override { return {}; }
    TargetTypeRecord* msnGetTargetType(int32_t index) override { return {}; }
    int32_t msnGetTargetTypeIndex(TargetHandle target) override { return {}; }
    void msnAddTargetAtViewPoint(int32_t typeIndex, float heading) override {}
    TargetHandle msnFindTargetOnViewLine() override { return {}; }
    void msnSetTargetHeading(TargetHandle target, float heading) override {}
    float msnGetTargetHeading(TargetHandle target) override { return {}; }
    void msnMoveTargetToViewPoint(TargetHandle target) override {}
    void msnSetTargetType(TargetHandle target, int32_t typeIndex) override {}
    int32_t msnGetTargetAreaCount() override { return {}; }
    void msnDestroy(int32_t flags) override {}
    int msnInit() override { return {}; }
    void msnShutdown() override {}
};

// Ground without data: height 0 everywhere, no water, and a width, length and grid of 0. The
// heights can be used as they are for flat ground, but code that needs an extent, a grid or a
// surface direction needs a derived class.
class NoopTer : public TerInterface {
public:
    void terLoadTerrainList() override {}
    void terFreeTerrainList() override {}
    void terSetTerrainFolder(const char* path) override {}
    // No terrains are listed, yet terFindTerrain and terSelectTerrain answer 0 for any name. Used
    // as an index, that 0 lies outside the empty list, and the name functions give null for it.
    int32_t terGetNumTerrains() override { return {}; }
    const char* terGetTerrainFullName(int32_t index) override { return {}; }
    const char* terGetTerrainName(int32_t index) override { return {}; }
    int32_t terFindTerrain(const char* name) override { return {}; }
    int32_t terIsDogfightOnly(int32_t index) override { return {}; }
    int32_t terSelectTerrain(const char* name) override { return {}; }
    int32_t terGetTerrainFilePath(char* buffer, int32_t size) override { return {}; }
    int32_t terGetCurrentTerrain(TerrainEntry** out) override { return {}; }
    int32_t terInitTerrainSystem(const TerrainDetailSettings* settings) override { return {}; }
    void terCloseTerrain() override {}
    // All height queries agree on 0, so height above ground equals altitude: at 1500 the result is
    // 1500 - 0 = 1500. An override that raises the ground should cover each height function the
    // timed code calls.
    float terGetHeight(double x, double y) override { return {}; }
    float terGetGridHeight(double x, double y) override { return {}; }
    float terGetSurfaceHeight(double x, double y) override { return {}; }
    float terGetTileValue(double x, double y) override { return {}; }
    // The normal is left unwritten and is not the upward one that ground at height 0 would have.
    // The caller has to preset it, for instance to 0, 0, 1 where z is up, and likewise the matrix
    // below.
    void terGetNormal(double x, double y, float out[3]) override {}
    void terGetSurfaceMatrix(double x, double y, float out[9]) override {}
    void terUpdateView() override {}
    void terRender() override {}
    void terRequestMeshRefresh() override {}
    void terRenderVisibleArea() override {}
    float terGetWidth() override { return {}; }
    float terGetLength() override { return {}; }
    int32_t terGetHeightFieldWidth() override { return {}; }
    int32_t terGetHeightFieldLength() override { return {}; }
    // A spacing of 0 is no divisor. A grid index from 1000.0 / 0.0 is infinite, and converting
    // that to an int is undefined in C++. Code that computes indices needs a positive spacing from
    // a derived class; terGetTileSize is the same case.
    double terGetHeightFieldSpacing() override { return {}; }
    int32_t terGetTileFieldWidth() override { return {}; }
    int32_t terGetTileFieldLength() override { return {}; }
    double terGetTileSize() override { return {}; }
    // Answers 0 and leaves the result block unwritten, so its fields count only after a nonzero
    // answer from an override.
    int32_t terIntersectLine(const double p0[3], const double p1[3], TerrainLineResult* out) override {
        return {};
    }
    // Read as yes or no, 0 says there is no clear line, while the 0 of terIntersectLine says
    // nothing was hit between the same points. Code that uses both needs at least one of them
    // overridden to get a consistent picture.
    int32_t terLineOfSight(const double p0[3], const double p1[3]) override { return {}; }
    int32_t terIsWater(double x, double y) override { return {}; }
    float terGetHeightAlias(double x, double y) override { return {}; }
    int32_t terLoadTerrainData(const char* name, int32_t withTextures) override { return {}; }
    void terUnloadTerrain() override {}
    void terSaveTerrainFields(const char* fileName) override {}
    int32_t terCreateTerrainFields(float width, float length, float spacing, float heightScale,
                                   float frequency) override {
        return {};
    }
    void terRebuildHeightField() override {}
    // Returns null and does not copy the samples. Height and tile data are reached by the caller
    // through such pointers, so editing code has to test them or be given a buffer by a derived
    // class.
    uint16_t* terEditHeightField(int32_t width, int32_t length, float spacing, float detailScale,
                                 const uint16_t* samples) override {
        return {};
    }
    uint16_t* terGetHeightFieldData() override { return {}; }
    TileRecord* terEditTileField(int32_t width, int32_t length, float tileSize,
                                 const TileRecord* tiles) override {
        return {};
    }
    TileRecord* terGetTileFieldData() override { return {}; }
    int32_t terGetNumTerrainTextures() override { return {}; }
};

// An environment of zeros: no light, wind, air density or gravity. Setters for time, date,
// latitude and wind keep nothing. Flight code can run on it, but its forces vanish, so a benchmark
// of a flight model has to answer the air and gravity functions itself.
class NoopEnv : public EnvInterface {
public:
    int32_t envLoadEnvironmentData(const char* fileName) override { return {}; }
    void envUnloadEnvironmentData() override {}
    void envSetSkyDistance(float distance) override {}
    void envSetLatitude2(int32_t unused, float degrees) override {}
    void envSetOptions(const WeatherBlock* weather) override {}
    void envUpdate(float frameTime) override {}
    void envRenderBackground() override {}
    void envRender() override {}
    void envRenderOverlay() override {}
    void envSetTime(const TimeOfDay* time) override {}
    void envSetDate(const CalendarDate* date) override {}
    // Returns null, not the address passed in, and leaves the structure unwritten. A caller that
    // reads through the returned pointer needs an override; so does one that relies on the filled
    // structure. envGetDate is alike.
    TimeOfDay* envGetTime(TimeOfDay* out) override { return {}; }
    CalendarDate* envGetDate(CalendarDate* out) override { return {}; }
    void envAdvanceTime(int32_t seconds) override {}
    void envAdvanceDate(int32_t days) override {}
    void envSetLatitude(float degrees) override {}
    void envSetInclination(float degrees) override {}
    void envSetSunDirection(const float direction[3]) override {}
    float envGetLightLevel() override { return {}; }
    void envGetSunDirection(float out[3]) override {}
    LightObject* envGetSunLight() override { return {}; }
    void envSetWind(float direction, float speed, float gusting) override {}
    float envGetWindDirection() override { return {}; }
    // Does not write the vector, although the direction above reads 0. Air speed computed as
    // velocity minus wind needs the wind preset to 0, 0, 0 by the caller.
    void envGetWindVelocity(float out[3], const double position[3]) override {}
    // Density 0 removes every force in proportion to it: 0.5 * 0 * 250 * 250 = 0. Code that
    // divides by density gets an infinite or undefined number instead.
    float envGetAirDensity(float altitude) override { return {}; }
    float envGetAirTemperature(float altitude) override { return {}; }
    // This and its inverse below are both 0, so they are not inverses of each other. At a speed of
    // 250, multiplying by the inverse gives Mach 0, while dividing by the speed of sound gives
    // infinity. Override the two together, for example 340 and 1 / 340.
    float envGetSpeedOfSound(float altitude) override { return {}; }
    float envGetInverseSpeedOfSound(float altitude) override { return {}; }
    float envGetDensityRatioRoot(float altitude) override { return {}; }
    // Both cloud questions answer 0, so a point is neither above nor below the layer. Code that
    // concludes from this that it is inside the cloud takes its in-cloud path at any altitude.
    int32_t envIsAboveCloudLayer(float altitude) override { return {}; }
    int32_t envIsBelowCloudLayer(float altitude) override { return {}; }
    int32_t envIsLineClearOfClouds(const double p0[3], const double p1[3]) override { return {}; }
    void envSetContrailAltitude(float altitude) override {}
    float envGetContrailAltitude() override { return {}; }
    float envGetGravity() override { return {}; }
    // Returns null and leaves the vector unwritten. An override has to fill the caller's array and
    // return a usable pointer, since callers may use either one.
    float* envGetGravityVector(float out[3]) override { return {}; }
};

// Sound without a device: no file is opened, no sound type is made and no channel is taken.
// Volumes are not kept, so the master level reads 0 after it has been set.
class NoopSnd : public SndInterface {
public:
    int sndSetSoundFolder(const char* folder) override { return {}; }
    int sndLoadSoundList(const char* file) override { return {}; }
    // Answers 0 and does not write the id, nor do the other two creating calls. The id the caller
    // passes on to sndPlaySound is then whatever it held before, which does no harm here because
    // no call looks at it.
    int sndCreateSoundTypeEx(int* id, const char* name, IniFile* ini) override { return {}; }
    int sndCreateSoundTypeFrom(int* id, const char* name, int baseId) override { return {}; }
    int sndCreateSoundType(int* id, const char* name) override { return {}; }
    void sndReleaseSoundType(int* id) override {}
    void sndFreeAllSoundTypes() override {}
    int sndFindSoundType(const char* name) override { return {}; }
    int sndIsSoundType3D(int id) override { return {}; }
    int sndIsSoundTypeLooped(int id) override { return {}; }
    float sndGetSoundTypeRange(int id) override { return {}; }
    void sndSetOutputFormat(int bits, int rate) override {}
    void sndSetNumChannels(int count) override {}
    void sndSetRolloffFactor(float factor) override {}
    void sndSetDistanceFactor(float factor) override {}
    void sndSetDopplerFactor(float factor) override {}
    void sndSetStreamRelativeVolume(int offset) override {}
    void sndSetStreamRelativeVolumeLevel(int level) override {}
    void sndSetMasterVolume(int volume) override {}
    void sndSetMasterVolumeLevel(int level) override {}
    int sndGetMasterVolumeLevel() override { return {}; }
    void sndStopAllSounds() override {}
    // The handle is not written. A caller that keeps handles between frames should initialise
    // them, since sndStopSound does not reset them either.
    void sndPlaySound(int* handle, int id, int looped) override {}
    void sndPlaySound3D(int* handle, int id, const double position[3], int looped) override {}
    void sndStopSound(int* handle) override {}
    // A sound never counts as playing, not even right after its start. Code that starts an engine
    // loop whenever it is not playing calls the start again in each frame, and that repeated call
    // becomes part of the measured time.
    int sndIsSoundPlaying(int handle) override { return {}; }
    void sndSetSoundVolume(int handle, int volume) override {}
    void sndSetSoundVolumeLevel(int handle, int level) override {}
    void sndSetSoundDopplerVelocity(int handle, const float velocity[3]) override {}
    void sndSetSoundConeDirection(int handle, const float direction[3]) override {}
    void sndSetSoundFrequency(int handle, float factor) override {}
    void sndResetListener() override {}
    void sndSetListenerPosition(const double position[3]) override {}
    void sndSetListenerVelocity(const float velocity[3]) override {}
    void sndSetListenerOrientation(const float matrix[9]) override {}
    void sndUpdate() override {}
    // Reads 0 directly after sndPlayStream too. Code that starts the next track when the stream
    // has ended moves on at each check.
    int sndIsStreamPlaying() override { return {}; }
    int sndPlayStream(const char* file, int looped) override { return {}; }
    void sndStopStream() override {}
    void sndSetStreamVolume(int volume) override {}
    void sndSetStreamVolumeLevel(int level) override {}
};

// Input that nobody touches: no bindings, no active control and every axis at 0. Handlers, hooks
// and listeners are dropped when they are registered, so none is ever called back and their
// targets may go away at any time.
class NoopCtl : public CtlInterface {
public:
    void ctlSetControlFolder(const char* folder) override {}
    void ctlGetControlFolder(char* out, int32_t size) override {}
    int ctlLoadBindings(const char* file, int reserve) override { return {}; }
    void ctlClearBindings() override {}
    int ctlSaveBindings(const char* file) override { return {}; }
    void ctlActivate(int on) override {}
    // Any input maps to control 0, and so does any name in ctlFindControl. Different controls
    // share the id, so code that switches on ids sees them as one unless a derived class gives
    // each its own.
    int32_t ctlGetControlForInput(const ControlDescriptor* input) override { return {}; }
    int32_t ctlFindControl(const char* name) override { return {}; }
    void ctlSetControlTarget(int32_t id, ControlHandler handler, intptr_t userValue) override {}
    void ctlSetControlTargetByName(const char* name, ControlHandler handler, intptr_t userValue) override {}
    void ctlProcessInput(const InputMessage* message) override {}
    int ctlIsControlActive(int32_t id) override { return {}; }
    // An axis at 0 is a centred stick where the range runs from -1 to 1, and the low end where it
    // runs from 0 to 1. An override can return another value to put load on the flight controls.
    float ctlGetRangedValue(int32_t axisControl) override { return {}; }
    void ctlUpdate(float frameTime) override {}
    void ctlSetKeyRepeat(float rate, float delay) override {}
    void ctlSetTextMode(int on) override {}
    int ctlIsTextMode() override { return {}; }
    void ctlClearText() override {}
    void ctlSetText(const char* text) override {}
    // Writes nothing, not even a terminator, and ignores the size. The caller's buffer must
    // already hold a terminated string; ctlGetControlFolder above is the same.
    void ctlGetText(char* out, int32_t size) override {}
    void ctlSetInputHook(ControlHandler hook) override {}
    void ctlAddListener(int32_t keyCode, ControlHandler listener) override {}
    void ctlRemoveListener(int32_t keyCode, ControlHandler listener) override {}
    int ctlGetRangedParams(int32_t axisControl, RangedControlParams* out) override { return {}; }
    int ctlSetRangedParams(int32_t axisControl, const RangedControlParams* params) override { return {}; }
    void ctlSetRangedSaturation(int32_t axisControl, int32_t percent) override {}
    void ctlSetRangedDeadZone(int32_t axisControl, int32_t percent) override {}
    int ctlIsInputBound(const ControlDescriptor* input) override { return {}; }
    int ctlAddBinding(int32_t id, const ControlDescriptor* input) override { return {}; }
    void ctlRemoveBindings(int32_t id, const ControlDescriptor* input) override {}
    // The count stays 0 after ctlAddControl, which itself answers 0. A loop over the controls does
    // not run and so does not meet the null that ctlGetControlName returns.
    int32_t ctlGetNumControls() override { return {}; }
    int32_t ctlAddControl(const char* name) override { return {}; }
    void ctlRemoveControl(int32_t id) override {}
    const char* ctlGetControlName(int32_t id) override { return {}; }
    const ControlDescriptor* ctlGetBoundInput(int32_t id) override { return {}; }
    void ctlAddRangedControl(const RangedControlParams* params) override {}
    int ctlEnableTrackIR(int on) override { return {}; }
    int ctlIsTrackIREnabled(int32_t axisControl) override { return {}; }
    // Leaves both outputs unwritten and answers 0. Code that saves the old handler in order to put
    // it back later has to preset its variables, or it would restore an undefined pointer.
    int ctlGetControlTarget(int32_t id, ControlHandler* handler, intptr_t* userValue) override { return {}; }
};

// A view manager without views. Selecting a view is not remembered, the current view reads 0, and
// positions and matrices given to it do not come back from the getters. A benchmark whose code
// places things relative to the viewer has to answer those getters.
class NoopVmg : public VmgInterface {
public:
    int32_t vmgLoadViewData(const char* fileName) override { return {}; }
    void vmgUnloadViewData() override {}
    int32_t vmgFindView(const char* name) override { return {}; }
    int32_t vmgGetCurrentView() override { return {}; }
    int32_t vmgSetView(int32_t index, int32_t argument) override { return {}; }
    int32_t vmgSetViewObjects(int32_t index, ObjectHandle focusObject, int32_t reset) override { return {}; }
    void vmgHandleControl(int32_t control) override {}
    int32_t vmgIsViewControl(int32_t control) override { return {}; }
    void vmgSetEnabled(int32_t flag) override {}
    int32_t vmgGetEnabled() override { return {}; }
    void vmgUpdate(float dt) override {}
    int32_t vmgIsInsideView() override { return {}; }
    void vmgSetShowCockpit(int32_t flag) override {}
    // An angle of 0 has no usable picture scale: the tangent of half of it is 0, and 1 / 0 is
    // infinite. Code that derives a zoom needs a positive angle here and in vmgGetViewFOV.
    float vmgGetViewFOVByIndex(int32_t index) override { return {}; }
    ObjectHandle vmgGetViewObjectByIndex(int32_t index) override { return {}; }
    void vmgGetViewPositionByIndex(int32_t index, double out[3]) override {}
    void vmgGetViewVelocityByIndex(int32_t index, float out[3]) override {}
    void vmgGetViewMatrixByIndex(int32_t index, float out[9]) override {}
    void vmgGetViewAnglesByIndex(int32_t index, float out[3]) override {}
    void vmgSetViewPositionByIndex(int32_t index, const double position[3]) override {}
    void vmgSetViewVelocityByIndex(int32_t index, const float velocity[3]) override {}
    void vmgSetViewMatrixByIndex(int32_t index, const float matrix[9]) override {}
    void vmgSetViewAnglesByIndex(int32_t index, const float angles[3]) override {}
    float vmgGetViewFOV() override { return {}; }
    ObjectHandle vmgGetViewObject() override { return {}; }
    void vmgGetViewPosition(double out[3]) override {}
    // The only getter of the current view that returns a pointer, and it is null; the array is not
    // filled either. An override has to do both for callers that use the result directly.
    float* vmgGetViewVelocity(float out[3]) override { return {}; }
    // The nine numbers are left unwritten and are not an identity matrix. A caller that rotates
    // with them has to preset 1, 0, 0, 0, 1, 0, 0, 0, 1 or get them from an override.
    void vmgGetViewMatrix(float out[9]) override {}
    void vmgGetViewAngles(float out[3]) override {}
    void vmgSetViewPosition(const double position[3]) override {}
    void vmgSetViewVelocity(const float velocity[3]) override {}
    void vmgSetViewMatrix(const float matrix[9]) override {}
    void vmgSetViewAngles(const float angles[3]) override {}
    void vmgReserved(int32_t a, int32_t b) override {}
};

// Effects that are never drawn. No emitter or effect is started, so the update has nothing to age
// and the render nothing to sort, and a frame that fires many effects pays only for filling the
// start records.
class NoopPts : public PtsInterface {
public:
    int32_t ptsLoadSparkfxData(const char* fileName, int32_t effectsDetail) override { return {}; }
    void ptsUnloadSparkfxData() override {}
    void ptsSetCameraPosition(const double position[3]) override {}
    void ptsSetCameraVelocity(const float velocity[3]) override {}
    void ptsSetCameraOrientation(const float matrix[9]) override {}
    void ptsSetWind(const float wind[3]) override {}
    void ptsSetLightLevel(float level) override {}
    int32_t ptsFindEmitterType(const char* name) override { return {}; }
    int32_t ptsFindEffectType(const char* name) override { return {}; }
    int32_t ptsFindFieldType(const char* name) override { return {}; }
    // Answers 0 and does not write the handle. The start record is not kept, so it can be a local
    // of the caller. Code that stores handles to end or move an effect should initialise them
    // first.
    int32_t ptsStartEmitter(EffectHandle* handle, int32_t typeIndex, const EffectStartRecord* record,
                            float timeOffset) override {
        return {};
    }
    int32_t ptsStartEffect(EffectHandle* handle, int32_t typeIndex, const EffectStartRecord* record,
                           float timeOffset) override {
        return {};
    }
    void ptsUpdate(float dt) override {}
    void ptsRender() override {}
};

// A world without a grid, limits or hits. Objects are not entered into cells, so the cost of
// neighbour searches and collision tests is absent, and hit events reported to it are dropped.
class NoopWld : public WldInterface {
public:
    void wldSetWorldLimits(float margin, float maxAltitude, float minHeightAboveGround) override {}
    void wldCreateGrid(int32_t cellsAcross, int32_t cellsDown, int32_t capacity) override {}
    void wldDestroyGrid() override {}
    // Does not write the cell handle, so an object keeps the value it was made with however far it
    // moves. Removal leaves it alone as well, and may be called for an object that was never
    // entered.
    void wldUpdateObjectCell(GameObject* object, const double position[3], int32_t* cellHandle) override {}
    void wldRemoveObjectFromCell(GameObject* object, int32_t* cellHandle) override {}
    void wldUpdate(float dt) override {}
    // Says that no point is inside, and wldClampToArea leaves the position unchanged and answers
    // 0. Code that clamps and asks again until the point is inside would not end; it needs this
    // question answered with 1. The volume pair below works the same way.
    int wldIsInsideArea(const double position[3]) override { return {}; }
    int wldClampToArea(double position[3]) override { return {}; }
    int wldIsInsideVolume(const double position[3]) override { return {}; }
    int wldClampToVolume(double position[3]) override { return {}; }
    // Returns null instead of the caller's array, and the array is not filled. Code that uses
    // either as the centre needs an override or its own preset values.
    double* wldGetWorldCenter(double out[3]) override { return {}; }
    void wldGetGroundOrientation(const double position[3], float heading, float outMatrix[9]) override {}
    // Nothing is hit, and the result block is left unwritten here and in the segment and terrain
    // checks. A bullet tested against this world flies on until its own lifetime ends it.
    int wldCheckPointHit(const double point[3], HitResult* out, ObjectHandle ignore) override { return {}; }
    int wldCheckSegmentHit(const double to[3], const double from[3], HitResult* out,
                           ObjectHandle ignore) override {
        return {};
    }
    int wldCheckTerrainHit(const double to[3], const double from[3], int32_t ignored,
                           HitResult* out) override {
        return {};
    }
    int32_t wldTerrainQuery(const double a[3], const double b[3]) override { return {}; }
    void wldAddHitEvent(const HitEvent* event) override {}
    // Ground at 0 matches the heights of NoopTer, so the two doubles can be used side by side. The
    // function below gives the same height but leaves the normal unwritten.
    float wldGetGroundHeight(double x, double y) override { return {}; }
    float wldGetGroundHeightAndNormal(double x, double y, float outNormal[3]) override { return {}; }
    void wldAddHeightProvider(GameObject* object) override {}
    void wldRemoveHeightProvider(GameObject* object) override {}
    int wldIsOverHeightProvider(double x, double y) override { return {}; }
    int wldGetHeightProviderInfo(void** out) override { return {}; }
    float wldGetMaxProviderHeight() override { return {}; }
};

// A message display that shows and keeps nothing. The status line set in one call cannot be read
// or seen later, and the update answers 0.
class NoopMsg : public MsgInterface {
public:
    void msgLoadSettings(const char* iniFile) override {}
    void msgUnloadSettings() override {}
    // The format is not expanded and the colour is not read, so null would do for it. The caller
    // still evaluates the arguments and passes them, so that part of the cost stays in a measured
    // time while the formatting drops out.
    void msgAddColoredMessage(const float* color, const char* format, ...) override {}
    void msgAddMessage(const char* format, ...) override {}
    void msgSetColoredStatusLine(const float* color, const char* format, ...) override {}
    void msgSetStatusLine(const char* format, ...) override {}
    int msgUpdate(float seconds) override { return {}; }
    void msgRender() override {}
};

// Speech that is never spoken. Fragments are looked up as 0 and dropped, and no order between
// beginning, adding and ending a sentence is checked.
class NoopSpc : public SpcInterface {
public:
    void spcSetSpeechDirectory(const char* folder) override {}
    void spcLoadSpeechData(const char* iniFile) override {}
    void spcUnloadSpeechData() override {}
    void spcShowSubtitles(int flag) override {}
    int spcFindFragment(const char* name) override { return {}; }
    // Answers 0, so a caller that adds fragments only after a nonzero answer stops at this point.
    // To time the building of whole sentences, override it to answer 1.
    int spcBeginSentence(int sentenceTag, int placesNeeded, int speaker, const char* prefix) override {
        return {};
    }
    void spcAddFragment(int fragment, int variation) override {}
    void spcEndSentence() override {}
    void spcUpdate() override {}
    // Always silent, so code that waits for the speaker to finish goes on in the same frame.
    int spcIsSpeaking() override { return {}; }
};

// A fade that never takes place: the level and the fade time read 0 after any call, and no fade is
// reported as running. Code that waits for a fade to finish passes at once, but code that waits
// for the level to reach 1 does not get there.
class NoopFad : public FadInterface {
public:
    void fadSetFadeTime(float seconds) override {}
    float fadGetFadeTime() override { return {}; }
    float fadGetLevel() override { return {}; }
    void fadFadeOut(int mode) override {}
    void fadFadeIn(int mode) override {}
    void fadFadeOutSecondary(int mode) override {}
    void fadFadeInSecondary(int mode) override {}
    int fadIsFading() override { return {}; }
    void fadSetLevel(float level) override {}
    int fadUpdate(int milliseconds) override { return {}; }
    void fadAdvance(float seconds) override {}
};

// A flight loop that does not run: fltRunFlight returns 0 at once and starts nothing, and
// fltEndFlight has nothing to end. The frame is driven by the benchmark itself.
class NoopFlt : public FltInterface {
public:
    int fltRunFlight(const char* folder, const char* startupFile) override { return {}; }
    void fltEndFlight(int code) override {}
    // 1 and not 0, because frame time is scaled by this factor: 0.02 s * 1 stays 0.02 s, while a
    // factor of 0 would stop all motion and a division by it would fail.
    float fltGetTimeCompression() override { return 1.0f; }
    // Not paused, also after fltSetPaused(1), so code that skips its work during a pause keeps
    // working and is measured.
    int fltIsPaused() override { return {}; }
    int fltSetPaused(int flag) override { return {}; }
    void fltSetScreenShotFolder(const char* path) override {}
    void fltTakeScreenShot() override {}
    // The buffer is left as it was and needs a terminator from the caller before a file name is
    // appended to it.
    void fltGetFlightFolder(char* buffer, int size) override {}
    // The rate reads 0, unlike the compression factor above. Code that turns it into a step by 1 /
    // rate needs a positive value from a derived class.
    float fltGetUpdateRate() override { return {}; }
};

// Avionics switched off and without a target. Where 0 could be taken for a valid id, the answer is
// -1 instead, so code that tests for a negative value sees that there is no target and no display
// texture.
class NoopAvn : public AvnInterface {
public:
    void avnLoadAvionicsData(const char* dataFile) override {}
    void avnReleaseAvionics() override {}
    void avnSetOwnerObject(GameObject* owner) override {}
    void avnUpdate(float dt) override {}
    void avnHandleCommand(int command) override {}
    int avnIsRadarOn() override { return {}; }
    int avnGetRadarMode() override { return {}; }
    int avnGetTargetID() override { return -1; }
    // Writes null through the pointer, so the caller need not preset its variable, but the pointer
    // itself must not be null. This agrees with the target id of -1.
    void avnGetTargetObject(GameObject** out) override { *out = nullptr; }
    // A negative range stands for no target, as a range of 0 would mean a target at the aircraft's
    // own place. Test the sign before using it in a distance comparison: -1 is below any weapon
    // range.
    float avnGetTargetRange() override { return -1.0f; }
    int avnIsBoresightLock() override { return {}; }
    void avnDrawRadarDisplay() override {}
    int avnUpdateRWRWarning() override { return {}; }
    // -1 here and for the two displays below, while the texture functions of NoopGfx answer 0. A
    // caller that draws only textures with an id of 0 or more skips these displays.
    int avnGetRadarTexture() override { return -1; }
    int avnGetRWRTexture() override { return -1; }
    int avnGetEOTexture() override { return -1; }
};

// A camera that sees nothing and keeps neither position nor orientation. It gives code a camera
// object that is not null, so calls through it work, but values it should write stay as the caller
// had them. Derive from it to answer the projection or visibility calls that the timed code relies
// on.
class NoopCamera : public CameraObject {
public:
    // Does not write the pointer, so a caller that reads parameters through it needs an override
    // that supplies a block.
    void cameraGetParams(CameraParams** out) override {}
    void cameraSetPosition(const double position[3]) override {}
    void cameraSetOrientation(const float orientation[9]) override {}
    void cameraGetPosition(double out[3]) override {}
    void cameraGetOrientation(float out[9]) override {}
    void cameraGetForward(float out[3]) override {}
    void cameraScaleSize(float s, float* width, float* height) override {}
    // Answers 0 and not the value passed in, so a size of 64 becomes 0. cameraScaleSize above
    // differs: it leaves both sizes as they were. An override that stands for zoom 1 returns the
    // value unchanged.
    float cameraScaleByZoom(float value) override { return {}; }
    float cameraGetAspectFactor() override { return {}; }
    float cameraGetZoom() override { return {}; }
    // Nothing is visible beyond distance 0, whatever the radius. Code that compares an object's
    // distance with this limit drops any object that is not exactly at the camera.
    float cameraGetMaxVisibleDistance(float radius) override { return {}; }
    int cameraClassifyDirection(double x, double y) override { return {}; }
    int cameraGetViewOctant() override { return {}; }
    // Null, so a caller that indexes the flags with the octant from cameraGetViewOctant needs an
    // override with a table that covers the octants it uses.
    const int32_t* cameraGetOctantFlags() override { return {}; }
    void cameraToRelative(float out[3], const double world[3]) override {}
    // The screen point is not written. cameraIsOnScreen answers 0 whatever it is given, so code
    // that asks it before drawing does not go on to use the unset point.
    void cameraProjectWorld(float out[3], const double world[3]) override {}
    void cameraProject(float out[3], const float relative[3]) override {}
    void cameraUnproject(float out[3], const float screen[3], float depth) override {}
    int cameraIsOnScreenMargin(const float screen[3], int margin) override { return {}; }
    int cameraIsOnScreen(const float screen[3]) override { return {}; }
    int cameraClampToScreenMargin(float screen[3], int margin) override { return {}; }
    int cameraClampToScreen(float screen[3]) override { return {}; }
    // This and the other sphere and box tests answer 0, so culling code rejects every object and
    // the cost of drawing them disappears from the frame. Answer 1 in a derived camera to time the
    // path for visible objects.
    int cameraSphereVisible(const float sphere[4], const float pos[3], const float rot[9]) override {
        return {};
    }
    int cameraSphereVisibleAt(const float sphere[4], const float pos[3]) override { return {}; }
    int cameraSphereInDepth(const float sphere[4], const float pos[3], const float rot[9]) override {
        return {};
    }
    int cameraSphereInDepthAt(const float sphere[4], const float pos[3]) override { return {}; }
    int cameraBoxVisible(const float box[6], const float pos[3], const float rot[9]) override { return {}; }
    int cameraBoxVisibleAt(const float box[6], const float pos[3]) override { return {}; }
    void cameraUpdateProjection() override {}
};

// No network: no session, no players, nothing sent.
class NoopNet : public NetInterface {
public:
    // Reports no network, and the other state questions agree: not host, no players, no player
    // records. Code that checks this first leaves its network part out.
    int netIsAvailable() override { return {}; }
    void netCloseSession() override {}
    void netSync() override {}
    void netSetReportingMode(int32_t mode, const ReporterStart* start) override {}
    void netSetLocalPlayerData(int32_t size, const void* data) override {}
    void netSetPlayerName(const char* name) override {}
    void netSetPlayerColor(uint32_t rgb) override {}
    void netSetPlayerTeam(int32_t team) override {}
    void netGetPlayerName(char* out, int32_t size) override {}
    // The local player's id is 0, and netGetHostPlayer answers 0 as well. The two compare equal
    // although netIsHost says no, so ask netIsHost and do not compare the ids.
    uint32_t netGetLocalPlayer() override { return {}; }
    int netEnterLobby() override { return {}; }
    void netLeaveLobby() override {}
    // The callback is never called, so a list that it fills stays as it was. The same goes for the
    // enumeration of players and of chat lines below.
    int netEnumSessions(SessionEnumCallback callback) override { return {}; }
    void netGetDeviceAddress(char* out, int32_t size) override {}
    void netGetVersionText(char* out, int32_t size) override {}
    int netHostSession(const SessionInfo* desc) override { return {}; }
    int netJoinSession(const SessionInfo* desc) override { return {}; }
    void netCloseSessionAlias() override {}
    // Leaves the description unwritten and answers 0; its string pointers may be followed only
    // after a nonzero answer from an override.
    int netGetSessionDesc(SessionInfo* out) override { return {}; }
    int32_t netGetJoinResult() override { return {}; }
    void netSetSessionData(int32_t size, const void* data) override {}
    int netUpdateSessionData(const void* data) override { return {}; }
    int netGetSessionData(void* out) override { return {}; }
    void netSetSessionDataCallback(SessionDataCallback callback) override {}
    void netStartGame() override {}
    void netEndGame() override {}
    // Nothing is announced to anyone and the parameters are not copied, so they need to live no
    // longer than the call.
    int netCreateObject(int32_t objectType, int32_t group, ObjectHandle localObjectId, int32_t paramSize,
                        const void* params) override {
        return {};
    }
    void netDestroyObject(ObjectHandle localObjectId) override {}
    void netSetObjectsReady() override {}
    void netUpdate() override {}
    int netIsHost() override { return {}; }
    void netLockSession() override {}
    void netGetSessionName(char* out, int32_t size) override {}
    int netHasPlayers() override { return {}; }
    int32_t netGetNumPlayers() override { return {}; }
    int netEnumPlayers(PlayerEnumCallback callback) override { return {}; }
    int netGetPlayerData(void* out) override { return {}; }
    void netUpdatePlayerData(const void* data) override {}
    int netSendChat(const char* text, int32_t teamSelector, ObjectHandle playerObjectId) override {
        return {};
    }
    int netAddChatLine(const char* text) override { return {}; }
    int netHasNewChatLines() override { return {}; }
    int netEnumChatLines(int32_t maxLines, ChatEnumCallback callback, int clear) override { return {}; }
    void netClearChatLines() override {}
    void netSetPlayerReady(int32_t ready) override {}
    // Stays 0 after netSetPlayerReady(1). A start that waits for all players to be ready would
    // wait for ever on this double, so such code needs an override.
    int netAreAllPlayersReady() override { return {}; }
    void netSetGameLaunched() override {}
    void netClearGameLaunched() override {}
    int netIsGameLaunched() override { return {}; }
    void netSetMessageHandler(int32_t ignored, NetMessageHandler handler) override {}
    void netSendToAll(int32_t appType, int32_t size, const void* data) override {}
    void netSendToObjectOwner(ObjectHandle localObjectId, int32_t appType, int32_t size,
                              const void* data) override {}
    // Leaves the reference unwritten and answers 0, so the caller must not send it on without
    // testing the answer.
    int netGetNetworkObjectId(ObjectHandle localObjectId, NetObjectRef* out) override { return {}; }
    // -1 and not 0, so that code which treats a negative handle as no object does not mistake the
    // answer for the object with handle 0.
    ObjectHandle netGetLocalObjectId(const NetObjectRef* ref) override { return -1; }
    void netSetPlayerObject(ObjectHandle objectId) override {}
    int netIsPlayer(ObjectHandle objectId) override { return {}; }
    uint32_t netGetPlayerDpnid(ObjectHandle objectId) override { return {}; }
    PlayerRecord* netGetPlayerRecord(ObjectHandle objectId) override { return {}; }
    NetPlayerColor netGetPlayerColor(ObjectHandle objectId) override { return {}; }
    void netResetClock() override {}
    void netUpdateClock() override {}
    uint32_t netGetFrameTimeMs() override { return {}; }
    float netGetFrameTime() override { return {}; }
    // Answers 0 without opening the file, as do the two calls below. netSyncFileFromHost does not
    // write its cache flag either, so that variable needs a start value.
    int netCompareFileWithHost(const char* path) override { return {}; }
    int netSyncFileFromHost(const char* path, int* inCache) override { return {}; }
    int netRequestFile(const char* path) override { return {}; }
    void netSendGameState(uint8_t value) override {}
    int netIsGameStateSet() override { return {}; }
    uint32_t netGetHostPlayer() override { return {}; }
    // Copies no bytes and reports 0 of them, so the count and the untouched buffer agree whatever
    // the capacity.
    int32_t netCopySessionData(void* out, int32_t capacity) override { return {}; }
    void netGetSessionNote(char* out, int32_t size) override {}
};
}  // namespace testkit

#pragma GCC diagnostic pop
