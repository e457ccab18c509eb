// The engine's life cycle (load-time reset, start with roll-back, shut-down), its lists and the
// frame steps.
#include "graphics/engine/gfx_engine.h"

#include <cstring>
#include <initializer_list>

#include "graphics/engine_entry/engine_support.h"
#include "graphics/font/glyph_font.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/rasterizer.h"
#include "graphics/scene/mesh_render_queue.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/model_object.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// Steps of a start that a roll-back undoes.
enum InitStage : int {
    // The order counts: rollBackInitialize compares with >=, so a later stage also undoes the work
    // of the earlier ones.
    kStageWindow = 1,  // full-screen window calls made
    kStageRasterizer,  // rasterizer created (device perhaps not)
    kStageDevice,      // device created
    kStageQueue,       // render queue allocated
    kStageContainers,  // lists, batcher, texture and model lists
};

// A list reserved to a fixed room: a full list (or one without room) drops the item.
bool pushFixed(PointerArray& list, void* item) {
    // The capacity is tested first because a push could otherwise grow the list beyond its
    // reserved room.
    if (item == nullptr || list.count() >= list.capacity()) return false;
    return list.arrPush(item) != 0;
}

// Pops the items instead of calling arrClear, which gives the array back: pushFixed needs the
// reserved room again in the next frame.
void emptyList(PointerArray& list) {
    for (int32_t n = list.count(); n > 0; --n) list.arrPop();
    list.setCurrentIndex(-1);
}

}  // namespace

GfxEngine::GfxEngine(FpuPort fpu) : fpu_(fpu) { strCopy(dataPath_, ".\\", sizeof dataPath_); }

GfxEngine::~GfxEngine() {
    if (initialized_) gfxShutdown();
    GfxModuleState& state = gfxModuleState();
    // Only pointers that still name this engine are cleared, so another engine that has since
    // taken its place stays published.
    if (state.engine == this) state.engine = nullptr;
    if (state.gfx == this) state.gfx = nullptr;
}

void GfxEngine::engineModuleStart() {
    // Saved before anything else, so that gfxInitialize and gfxEndFrameStatistics have a control
    // word to restore.
    fpu_.fpuSaveControlWord();
    engineLoadReset();
}

// The engine's devices and lists are freed by gfxShutdown; a host that never shut the engine down
// still gets them back.
void GfxEngine::engineModuleStop() {
    if (initialized_) gfxShutdown();
}

// Publishes this engine in the shared module state with its load-time defaults. No device or list
// is made until gfxInitialize.
void GfxEngine::engineLoadReset() {
    GfxModuleState& state = gfxModuleState();
    peakMeshes_ = peakModels_ = 0;
    state.referenceFieldOfView = 45.0f;
    state.referenceWidth = 640.0f;
    state.referenceHeight = 480.0f;
    renderWindow_ = nullptr;
    mlt.deviceListClear();
    strCopy(dataPath_, ".\\", sizeof dataPath_);
    state.engine = this;
    state.gfx = this;
    state.fontMaker = glyphFontMake;
}

bool GfxEngine::inScene() const { return gfxModuleState().inScene != 0; }

// ---- Start and shut-down ----

int GfxEngine::gfxInitialize(const DeviceSettings* deviceSettings, const EngineSettings* engineSettings) {
    // A second start reports success and ignores the settings passed with it; new settings need
    // gfxShutdown first.
    if (initialized_) return 1;
    if (deviceSettings == nullptr || engineSettings == nullptr) return 0;
    GfxModuleState& state = gfxModuleState();
    // Set early; each failure below goes through rollBackInitialize, which sets it back to 0.
    initialized_ = 1;
    // The copy must be in place before the first possible roll-back, which reads fullScreen from
    // it. gfxShutdown works from it too.
    state.deviceSettings = *deviceSettings;
    engineSettings_ = *engineSettings;
    state.textureSizeLimit = engineSettings_.textureSizeLimit;
    state.shadowsAllowed = engineSettings_.shadowsAllowed;
    state.objectDetailLevel = engineSettings_.objectDetail;
    state.engine = this;
    state.gfx = this;
    const bool fullScreen = deviceSettings->fullScreen != 0;
    if (fullScreen) {
        modAppBringToForeground();
        modAppShowCursor(0);
    }

    Rasterizer* raster = rasterizerCreate();
    if (raster == nullptr) {
        dbgPrint("...failed to create rasterizer!");
        rollBackInitialize(kStageWindow);
        return 0;
    }
    // Published before the device is created, because rollBackInitialize reaches the rasterizer
    // only through the shared state.
    state.rasterizer = raster;
    if (!raster->rastCreateDevice(moduleGlobals().windowHandle)) {
        dbgPrint("...failed to initalize rasterizer!");
        rollBackInitialize(kStageRasterizer);
        return 0;
    }
    if (fullScreen) {
        modAppBringToForeground();
        modAppSetWindowPosition(0, 0, state.deviceSettings.width, state.deviceSettings.height);
        modAppShowCursor(0);
    }
    raster->rastSetTextureSizeLimit(engineSettings_.textureSizeLimit);

    queue_ = modNew<MeshRenderQueue>();
    if (queue_ == nullptr) {
        dbgPrint("...failed to allocate memory for mesh render!");
        rollBackInitialize(kStageDevice);
        return 0;
    }
    state.queue = queue_;
    // The roll-back calls queueShutdown even when queueInit failed, so queueShutdown has to cope
    // with a half-made queue.
    if (!queue_->queueInit()) {
        dbgPrint("...failed to initalize mesh render!");
        rollBackInitialize(kStageQueue);
        return 0;
    }

    const DeviceSettings& s = state.deviceSettings;
    // From here on no step makes the start fail: even without memory for the lights it returns 1.
    textures_.texListInit(s.textureListSize);
    state.textures = &textures_;
    modelListStart(s.modelListSize);
    batcher_.batchSetup(s.maxVertices, s.maxIndices);
    // Without a positive size no room is reserved, and pushFixed then drops the meshes.
    if (s.maxMeshesPerScene > 0) {
        earlyMeshes_.arrReserve(s.maxMeshesPerScene);
        lateMeshes_.arrReserve(s.maxMeshesPerScene);
    }
    if (s.maxModelsPerScene > 0) modelDraws_.arrInit(s.maxModelsPerScene);
    lightsUsed_ = 0;
    lightCapacity_ = 0;
    // A missing light block leaves the capacity at 0, and engineAddLight then ignores the lights
    // it is given.
    if (s.lightListSize < 1) {
        dbgPrint("Block memory of size %d not allocated...", s.lightListSize);
    } else {
        lights_ = static_cast<LightRecord*>(modAllocUnchecked(sizeof(LightRecord) * s.lightListSize));
        if (lights_ == nullptr)
            dbgPrint("Unable to allocate block memory of size %d!", s.lightListSize);
        else
            lightCapacity_ = s.lightListSize;
    }

    state.inScene = 0;
    state.cullReversed = 0;
    std::memset(&defaults_, 0, sizeof defaults_);
    // The frame steps read settings_ without a null test, so it must point somewhere from the
    // start. The zeroed defaults mean a black background with lighting, fog and shadows off.
    settings_ = &defaults_;
    state.shadowsEnabled = 0;
    fpu_.fpuRestoreControlWord();
    // A window set before the start is forgotten.
    renderWindow_ = nullptr;
    return 1;
}

// Undoes the start in reverse order. For example kStageDevice (3) skips the queue, releases the
// device, deletes the rasterizer and then restores a full-screen window.
void GfxEngine::rollBackInitialize(int stage) {
    GfxModuleState& state = gfxModuleState();
    if (stage >= kStageQueue) {
        queue_->queueShutdown();
        modDelete(queue_);
        queue_ = nullptr;
        state.queue = nullptr;
    }
    if (stage >= kStageRasterizer) {
        // Also what a device creation that failed half-way made.
        state.rasterizer->rastReleaseDevice();
        delete state.rasterizer;
        state.rasterizer = nullptr;
    }
    if (state.deviceSettings.fullScreen) {
        modAppRestoreWindow();
        modAppShowCursor(1);
    }
    initialized_ = 0;
}

void GfxEngine::freeFrameLists() {
    earlyMeshes_.arrClear();
    lateMeshes_.arrClear();
    modelDraws_.arrClear();
    modFree(lights_);
    lights_ = nullptr;
    // The capacity goes to 0 together with the pointer, so the light list counts as full until the
    // next start.
    lightsUsed_ = lightCapacity_ = 0;
}

void GfxEngine::gfxShutdown() {
    GfxModuleState& state = gfxModuleState();
    if (!initialized_) return;
    const DeviceSettings& s = state.deviceSettings;
    // The peaks live in the queue, so they are printed before it is deleted. The queue can be null
    // here, hence the test.
    if (queue_ != nullptr) {
        dbgPrint("...max vertex per mesh: %d / %d", queue_->peakVertexCount(), s.maxVertices);
        dbgPrint("...max index per mesh : %d / %d", queue_->peakIndexCount(), s.maxIndices);
    }
    dbgPrint("...max mesh per scene: %d / %d", peakMeshes_, s.maxMeshesPerScene);
    dbgPrint("...max model per scene: %d / %d", peakModels_, s.maxModelsPerScene);
    freeFrameLists();
    batcher_.batchShutdown();
    modelListShutdown();
    // Must come before the rasterizer goes, because each destroyed texture is also unregistered on
    // the devices.
    textures_.texListShutdown();
    state.textures = nullptr;
    if (queue_ != nullptr) {
        queue_->queueShutdown();
        modDelete(queue_);
        queue_ = nullptr;
    }
    state.queue = nullptr;
    // With an empty device list the single rasterizer made by gfxInitialize is released and
    // deleted here; otherwise the shut-down is left to the list.
    if (mlt.count() == 0) {
        if (state.rasterizer != nullptr) {
            state.rasterizer->rastReleaseDevice();
            delete state.rasterizer;
        }
        state.rasterizer = nullptr;
    } else {
        mlt.deviceListShutdown();
    }
    if (s.fullScreen) {
        modAppRestoreWindow();
        modAppShowCursor(0);
    }
    state.inScene = 0;
    state.camera = nullptr;
    initialized_ = 0;
}

void GfxEngine::gfxGetDeviceSettings(DeviceSettings* out) {
    if (out != nullptr) *out = gfxModuleState().deviceSettings;
}

// Acts only on a change: a ready device is not restored again, and one that is not ready is not
// asked to release its resources.
void GfxEngine::gfxSetActive(int active) {
    Rasterizer* r = gfxModuleState().rasterizer;
    if (r == nullptr) return;
    if (active) {
        if (!r->rastIsDeviceReady()) r->rastRestoreDevice();
    } else if (r->rastIsDeviceReady()) {
        r->rastReleaseDeviceResources();
    }
}

void GfxEngine::gfxSetDataPath(const char* path) {
    if (path == nullptr || path[0] == 0)
        strCopy(dataPath_, ".\\", sizeof dataPath_);
    else
        strCopy(dataPath_, path, sizeof dataPath_);
    // The model list gets the stored path, so a null or empty argument reaches it as the default
    // folder.
    models_.setDataPath(dataPath_);
}

// Changes the working folder, which also decides where texListLoad looks for plain names. The
// result is 1 whether or not the change succeeded.
int GfxEngine::engineEnterDataPath() {
    if (dataPath_[0] != 0) pathChangeDirectory(dataPath_);
    return 1;
}

// ---- Draw and light lists ----

void GfxEngine::engineAddLight(const LightRecord* light) {
    if (light == nullptr || lights_ == nullptr || lightsUsed_ >= lightCapacity_) return;
    // The record is copied, so the caller may reuse its own at once.
    lights_[lightsUsed_++] = *light;
}

// The list keeps a bare pointer and does not own the mesh. A mesh deleted before the frame's lists
// are emptied must go through forgetDrawn.
void GfxEngine::engineAddDrawMesh(DynamicMesh* mesh, int early) {
    pushFixed(early ? earlyMeshes_ : lateMeshes_, mesh);
}

int GfxEngine::engineAddDrawModel(ModelObject* model) {
    if (model == nullptr) return 0;
    // The model list grows (doubling below its slot limit) rather than drop a model.
    return modelDraws_.arrPush(model);
}

// A mesh or model deleted after it was drawn in this frame would otherwise be queued from its freed
// memory by the next gfxRenderObjects.
void GfxEngine::forgetDrawn(const void* object) {
    // Closes the gaps in place and keeps the order; kept never passes i, so no unread item is
    // overwritten. Removing A from A, B, A, C moves B to 0 and C to 1, then pops the two leftover
    // positions. An emptied list gets the current index -1.
    for (PointerArray* list : {&earlyMeshes_, &lateMeshes_, &modelDraws_}) {
        int32_t kept = 0;
        for (int32_t i = 0; i < list->count(); ++i)
            if (list->item(i) != object) list->setItem(kept++, list->item(i));
        while (list->count() > kept) list->arrPop();
        list->setCurrentIndex(kept - 1);
    }
}

// ---- Frame ----

void GfxEngine::gfxClearBackground() {
    // Works only inside a frame; gfxClearScreen is the counterpart for outside one.
    Rasterizer* r = gfxModuleState().rasterizer;
    if (!inScene() || r == nullptr) return;
    r->rastClear(&settings_->background, 1.0f);
}

void GfxEngine::gfxClearZBuffer() {
    Rasterizer* r = gfxModuleState().rasterizer;
    if (inScene() && r != nullptr) r->rastClearDepth(1.0f);
}

void GfxEngine::gfxClearStencil() {
    Rasterizer* r = gfxModuleState().rasterizer;
    if (inScene() && r != nullptr) r->rastClearStencil(0);
}

int GfxEngine::gfxBeginScene() {
    GfxModuleState& state = gfxModuleState();
    // The rasterizer's answer becomes the frame flag. If the scene cannot begin, the flag is 0 and
    // the frame steps that test it do nothing until a later call succeeds.
    state.inScene = state.rasterizer != nullptr ? state.rasterizer->rastBeginScene(renderWindow_) : 0;
    if (state.inScene) state.rasterizer->rastSetViewport(nullptr);
    if (queue_ != nullptr) queue_->resetPrimitiveCounter();
    return state.inScene;
}

void GfxEngine::gfxEndScene() {
    GfxModuleState& state = gfxModuleState();
    // gfxBeginScene sets the flag only with a rasterizer present, which is why the pointer is used
    // below without a test.
    if (!state.inScene) return;
    state.rasterizer->rastEndScene();
    state.inScene = 0;
}

void GfxEngine::gfxPresent() {
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastPresent();
}

void GfxEngine::gfxClearScreen(const ColorRGB* color) {
    GfxModuleState& state = gfxModuleState();
    Rasterizer* r = state.rasterizer;
    // Only outside a frame.
    if (r == nullptr || state.inScene || color == nullptr) return;
    // Opens and closes a short scene of its own without raising the shared frame flag. Nothing is
    // presented here; that takes a gfxPresent.
    if (r->rastBeginScene(renderWindow_)) {
        r->rastSetViewport(nullptr);
        r->rastClear(color, 1.0f);
        r->rastEndScene();
    }
    state.inScene = 0;
}

void GfxEngine::gfxSetFPUControl() {
    // Holds for the rest of the frame, until gfxEndFrameStatistics restores the saved control
    // word.
    if (inScene()) fpu_.fpuSetRenderControlWord();
}

void GfxEngine::gfxEndFrameStatistics() {
    // Must run before gfxEndScene clears the flag. Otherwise the lists are not emptied, and this
    // frame's meshes and models are queued again in the next one.
    if (!inScene()) return;
    // The mesh peak is the larger single list, not the sum, since each has its own room: 300 early
    // and 500 late meshes count as 500.
    if (earlyMeshes_.count() > peakMeshes_) peakMeshes_ = earlyMeshes_.count();
    if (lateMeshes_.count() > peakMeshes_) peakMeshes_ = lateMeshes_.count();
    if (modelDraws_.count() > peakModels_) peakModels_ = modelDraws_.count();
    emptyList(earlyMeshes_);
    emptyList(lateMeshes_);
    emptyList(modelDraws_);
    lightsUsed_ = 0;
    fpu_.fpuRestoreControlWord();
}

void GfxEngine::gfxSetupView() {
    GfxModuleState& state = gfxModuleState();
    Rasterizer* r = state.rasterizer;
    if (!inScene() || r == nullptr || state.camera == nullptr) return;
    // The projection is brought up to date before the rasterizer is given the camera.
    state.camera->cameraUpdateProjection();
    r->rastSetCamera(state.camera);
    static const ColorRGB kWhite{1.0f, 1.0f, 1.0f};
    // With lighting off, full white ambient light takes the place of the ambient colour from the
    // settings.
    r->rastSetAmbientColor(settings_->lightingOn ? &settings_->ambient : &kWhite);
    r->rastSetFogEnabled(settings_->fogOn);
    // Colour and range matter only with fog on, so they are not sent when it is off.
    if (settings_->fogOn) {
        r->rastSetFogColor(&settings_->fogColor);
        r->rastSetFogRange(settings_->fogStart, settings_->fogEnd);
    }
}

void GfxEngine::gfxRenderMeshes() {
    if (!inScene() || queue_ == nullptr) return;
    queue_->queueRender(settings_->shadowsOn);
}

void GfxEngine::gfxRenderObjects() {
    if (!inScene()) return;
    // The view is set before anything is queued; then come early meshes, models and late meshes,
    // and gfxRenderMeshes draws the queue. The lists are not emptied here, so a second call in the
    // same frame queues everything again.
    gfxSetupView();
    for (int32_t i = 0; i < earlyMeshes_.count(); ++i)
        static_cast<DynamicMesh*>(earlyMeshes_.item(i))->meshQueueTested();
    for (int32_t i = 0; i < modelDraws_.count(); ++i)
        static_cast<ModelObject*>(modelDraws_.item(i))->modelQueue();
    for (int32_t i = 0; i < lateMeshes_.count(); ++i)
        static_cast<DynamicMesh*>(lateMeshes_.item(i))->meshQueueTested();
    gfxRenderMeshes();
}

void GfxEngine::gfxReserved99() {}

void GfxEngine::gfxEnableLights() {
    // Leaves the collected lights in place, so it can be called again after more were added.
    if (inScene() && queue_ != nullptr) queue_->queueSetLights(lights_, lightsUsed_);
}

void GfxEngine::gfxDisableLights() {
    if (!inScene()) return;
    // The collected lights are forgotten as well, so turning lights on again needs new
    // engineAddLight calls.
    lightsUsed_ = 0;
    if (queue_ != nullptr) queue_->queueSetLights(nullptr, 0);
}

// Takes effect at the next gfxBeginScene or gfxClearScreen; a frame already begun keeps its
// window.
void GfxEngine::gfxSetRenderWindow(WindowHandle window) { renderWindow_ = window; }
