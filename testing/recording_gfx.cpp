/*
 * Stands in for the graphics engine: calls are turned into text lines through call(), and small
 * tables of textures, models, meshes, lights and fonts supply the answers. An object comes either
 * from the test, through the next... pointers and lists, or from the double itself when the
 * matching make... switch is on. Indexes returned by the loaders are positions in those tables and
 * stay valid because entries are not removed on release. Drawing calls draw nothing; the vertex
 * calls also collect their vertices so that a test can inspect the geometry.
 */
#include "testing/recording_gfx.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "support/interfaces/light.h"
#include "support/material.h"
#include "support/text_style.h"
#include "testing/recording_mesh.h"
#include "testing/recording_model.h"

namespace testkit {

namespace {

std::string str(const char* s) { return s ? s : "(null)"; }

// Keeps six significant digits, so large values lose detail in the lines: 1000000 is written as
// 1e+06 and 0xFFFFFFFF as 4.29497e+09.
std::string num(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Writes only whether a pointer was given, since a real address would differ from run to run and
// could not be compared with expected text.
std::string ptr(const void* p) { return p ? "(ptr)" : "(null)"; }

// Joins the values with commas and no spaces, so a vector stays one word in its line: {1, 0.5, 0}
// becomes "1,0.5,0". The caller must pass an array of at least n values, or null.
template <typename T>
std::string nums(const T* v, int n) {
    if (!v) return "(null)";
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + num(v[i]);
    return s;
}

std::string rgb(const ColorRGB* c) { return c ? num(c->r) + "," + num(c->g) + "," + num(c->b) : "(null)"; }

std::string rgb(const ColorRGBA* c) {
    return c ? num(c->r) + "," + num(c->g) + "," + num(c->b) + "," + num(c->a) : "(null)";
}

// Widens a line vertex to the general vertex type so that both kinds can share one list; the
// fields a line vertex does not supply stay zero.
PrimitiveVertex fromLine(const LineVertex& l) {
    PrimitiveVertex v{};
    std::memcpy(v.position, l.position, sizeof v.position);
    v.color = l.color;
    return v;
}

// Hands out an object the test offered and clears the offer, so it serves a single create call.
// The next call gets null unless the test offers another.
template <typename T>
T* takeNext(T*& next) {
    T* p = next;
    next = nullptr;
    return p;
}

}  // namespace

// A light of the double: its record, and its submissions written down in the double's calls.
class RecordingLight final : public LightObject {
public:
    // The owner is kept as a plain pointer and used by lightAdd, so the light must not be used
    // after its double is gone.
    explicit RecordingLight(RecordingGfx* owner, int type) : owner_(owner) { record_.type = type; }
    // Gives access to the live record: what a caller changes through the pointer shows in the next
    // lightAdd.
    void lightGetRecord(LightRecord** out) override {
        if (out) *out = &record_;
    }
    void lightAddAt(const float pos[3], const float m[9]) override {
        if (pos) std::memcpy(record_.position, pos, sizeof record_.position);
        // The direction is taken from the second group of three in the matrix: the identity matrix
        // gives 0,1,0. A null position or matrix keeps the value from the previous call.
        if (m) std::memcpy(record_.direction, m + 3, sizeof record_.direction);
        lightAdd();
    }
    void lightAddAtPosition(const float pos[3]) override {
        if (pos) std::memcpy(record_.position, pos, sizeof record_.position);
        lightAdd();
    }
    void lightAdd() override {
        // Stores a copy, so the same light can be submitted several times with different settings
        // and each submission keeps its own.
        owner_->lightsAdded.push_back(record_);
        owner_->call("lightAdd", rgb(&record_.diffuse), nums(record_.direction, 3), num(record_.specularOn));
    }
    bool released = false;

private:
    RecordingGfx* owner_;
    LightRecord record_{};
};

// A starting size lets relative text sizes work before gfxInitialize has supplied settings.
RecordingGfx::RecordingGfx() {
    device.width = 1024;
    device.height = 768;
}

// Defined here because the light class is complete only in this file, and destroying the owned
// lights needs the full type.
RecordingGfx::~RecordingGfx() = default;

// Counts textures with at least one use left, not the total number of uses: one texture loaded
// twice counts as 1.
int RecordingGfx::liveTextures() const {
    int n = 0;
    for (int uses : textureUses) n += uses > 0 ? 1 : 0;
    return n;
}

int RecordingGfx::liveLights() const {
    int n = 0;
    for (const auto& light : lights_) n += light->released ? 0 : 1;
    return n;
}

std::vector<std::string> RecordingGfx::callsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
}

// Requires the whole name, alone or followed by a space. Counting "gfxDrawImage" therefore leaves
// out gfxDrawImageRel, which callsOf would include with the same text.
int RecordingGfx::count(const std::string& name) const {
    int n = 0;
    for (const std::string& c : calls)
        if (c == name || c.compare(0, name.size() + 1, name + " ") == 0) ++n;
    return n;
}

int RecordingGfx::gfxInitialize(const DeviceSettings* deviceSettings, const EngineSettings* engineSettings) {
    call("gfxInitialize", ptr(deviceSettings), ptr(engineSettings));
    // A repeated call succeeds without taking the new settings, and this test comes before the
    // refusal, so initializeResult matters only while uninitialized. gfxShutdown clears the flag
    // and lets new settings in.
    if (initialized) return 1;
    if (!initializeResult) return 0;
    if (deviceSettings) device = *deviceSettings;
    if (engineSettings) engine = *engineSettings;
    initialized = 1;
    return 1;
}

void RecordingGfx::gfxGetDeviceSettings(DeviceSettings* out) {
    call("gfxGetDeviceSettings");
    if (out) *out = device;
}

void RecordingGfx::gfxShutdown() {
    call("gfxShutdown");
    initialized = 0;
}

PictureObject* RecordingGfx::gfxLoadPicture(const char* file) {
    call("gfxLoadPicture", str(file));
    return takeNext(nextPicture);
}

void RecordingGfx::gfxReleasePicture(PictureObject** picture) {
    call("gfxReleasePicture", ptr(picture ? *picture : nullptr));
    if (picture) *picture = nullptr;
}

int RecordingGfx::gfxLoadModel(const char* name, const char* lodFile, int mipMaps) {
    call("gfxLoadModel", str(name), str(lodFile), num(mipMaps));
    // The position in modelNames is the model index that gfxGetModel and the instance calls use
    // for their own lists, so a test must fill those lists in the same order. Case is ignored; a
    // null or unlisted name gives -1.
    for (size_t i = 0; name && i < modelNames.size(); ++i)
        if (strcasecmp(modelNames[i].c_str(), name) == 0) return static_cast<int>(i);
    return -1;
}

int RecordingGfx::gfxFindModelNode(int model, const char* nodeName) {
    call("gfxFindModelNode", num(model), str(nodeName));
    // The node of the model object a test put at that index (its modelFindNode).
    if (model < 0 || model >= static_cast<int>(models.size()) || models[model] == nullptr) return -1;
    return models[model]->modelFindNode(nodeName);
}

ModelObject* RecordingGfx::gfxGetModel(int model) {
    call("gfxGetModel", num(model));
    return model >= 0 && model < static_cast<int>(models.size()) ? models[model] : nullptr;
}

// Shared by both instance calls. With makeInstances on, each call builds a separate model that the
// double owns; otherwise the test's entry in instances is returned, the same object each time. An
// index out of range gives null in both cases.
ModelObject* RecordingGfx::newInstance(int model) {
    if (makeInstances) {
        if (model < 0 || model >= static_cast<int>(modelNames.size())) return nullptr;
        auto made = std::make_unique<RecordingModel>();
        // The cast gives null when the entry is empty or is another kind of model, and the new
        // instance then keeps its default contents.
        const auto* offered =
            model < static_cast<int>(models.size()) ? dynamic_cast<RecordingModel*>(models[model]) : nullptr;
        if (offered != nullptr) {
            // Copying the nodes gives each instance its own set, so changing one instance does not
            // touch the others or the offered model.
            made->nodes = offered->nodes;
            std::memcpy(made->box, offered->box, sizeof made->box);
            std::memcpy(made->sphere, offered->sphere, sizeof made->sphere);
            made->lastAnimation = offered->lastAnimation;
        }
        instanceModels[made.get()] = model;
        // The list holds owning pointers, so the address handed out stays the same when the list
        // grows.
        madeInstances.push_back(std::move(made));
        return madeInstances.back().get();
    }
    return model >= 0 && model < static_cast<int>(instances.size()) ? instances[model] : nullptr;
}

// Knows only instances that the double made and has not yet deleted; others answer -1.
int RecordingGfx::modelOfInstance(const ModelObject* instance) const {
    const auto it = instanceModels.find(instance);
    return it != instanceModels.end() ? it->second : -1;
}

ModelObject* RecordingGfx::gfxCreateModelInstanceEx(int model, int textureSet, const int16_t decals[4]) {
    call("gfxCreateModelInstanceEx", num(model), num(textureSet), nums(decals, 4));
    return newInstance(model);
}

ModelObject* RecordingGfx::gfxCreateModelInstance(int model) {
    call("gfxCreateModelInstance", num(model));
    return newInstance(model);
}

void RecordingGfx::gfxDeleteModelInstance(ModelObject** instance) {
    call("gfxDeleteModelInstance", ptr(instance ? *instance : nullptr));
    if (instance == nullptr) return;
    // The map entry goes first and also tells whether the double owns the object. An instance
    // supplied by the test has no entry and skips the loop.
    if (instanceModels.erase(*instance) != 0)
        for (auto it = madeInstances.begin(); it != madeInstances.end(); ++it)
            if (it->get() == *instance) {
                // Erasing destroys the model and invalidates the iterator, so the loop must stop
                // here.
                madeInstances.erase(it);
                break;
            }
    RecordingModel::deleteIfPiece(*instance);
    *instance = nullptr;
}

DynamicMesh* RecordingGfx::gfxCreateMesh(int vertexCount, int indexCount, int vertexFormat) {
    call("gfxCreateMesh", num(vertexCount), num(indexCount), num(vertexFormat));
    // A mesh offered by the test wins even when makeMeshes is on. With neither an offer nor the
    // switch, the answer is null.
    if (nextMesh != nullptr || !makeMeshes) return takeNext(nextMesh);
    meshes.push_back(std::make_unique<RecordingMesh>(vertexCount, indexCount, vertexFormat));
    return meshes.back().get();
}

int RecordingGfx::liveMeshes() const {
    int n = 0;
    for (const auto& mesh : meshes) n += mesh->released ? 0 : 1;
    return n;
}

// Marks an owned mesh as released instead of destroying it, so a test can still examine it
// afterwards and liveMeshes can find the ones left over. The caller's pointer is cleared.
void RecordingGfx::gfxReleaseMesh(DynamicMesh** mesh) {
    call("gfxReleaseMesh", ptr(mesh ? *mesh : nullptr));
    if (mesh != nullptr)
        for (auto& own : meshes)
            if (own.get() == *mesh) own->released = true;
    if (mesh) *mesh = nullptr;
}

LightObject* RecordingGfx::gfxCreateLight(int type) {
    call("gfxCreateLight", num(type));
    // Follows the same order as gfxCreateMesh: the test's light first, then one made here,
    // otherwise null.
    if (nextLight != nullptr || !makeLights) return takeNext(nextLight);
    lights_.push_back(std::make_unique<RecordingLight>(this, type));
    return lights_.back().get();
}

void RecordingGfx::gfxReleaseLight(LightObject** light) {
    call("gfxReleaseLight", ptr(light ? *light : nullptr));
    if (light == nullptr) return;
    // The light object stays alive with its flag set; liveLights counts those not yet flagged.
    for (auto& own : lights_)
        if (own.get() == *light) own->released = true;
    *light = nullptr;
}

CameraObject* RecordingGfx::gfxCreateCamera(int kind) {
    call("gfxCreateCamera", num(kind));
    if (kind != 0 && kind != 1) return nullptr;
    // nextCamera goes out before the queue. With A offered and B, C queued, three calls return A,
    // B, C and a fourth returns null. Kinds other than 0 and 1 use up nothing.
    if (nextCamera == nullptr && !cameraQueue.empty()) {
        CameraObject* queued = cameraQueue.front();
        cameraQueue.erase(cameraQueue.begin());
        return queued;
    }
    return takeNext(nextCamera);
}

void RecordingGfx::gfxReleaseCamera(CameraObject** cam) {
    call("gfxReleaseCamera", ptr(cam ? *cam : nullptr));
    // Compared before the caller's pointer is cleared, so releasing the current camera also makes
    // gfxGetCamera answer null.
    if (cam && *cam == camera) camera = nullptr;
    if (cam) *cam = nullptr;
}

void RecordingGfx::gfxSetCamera(CameraObject* cam) {
    call("gfxSetCamera", ptr(cam));
    camera = cam;
}

CameraObject* RecordingGfx::gfxGetCamera() { return camera; }

int RecordingGfx::gfxGetMaxTextureSize() { return maxTextureSize; }
int RecordingGfx::gfxGetMaxTextureStages() { return maxTextureStages; }

// Loads by name with use counting. An empty name or one listed in missingTextures gives -1; a name
// already known, ignoring case, returns its old index with one more use. Loading the same file
// twice thus needs two releases before liveTextures drops it.
int RecordingGfx::gfxLoadTexture(const char* file, int discard, int mipLevels) {
    call("gfxLoadTexture", str(file), num(discard), num(mipLevels));
    if (!file || !*file) return -1;
    for (const std::string& missing : missingTextures)
        if (strcasecmp(missing.c_str(), file) == 0) return -1;
    // A test may have put names into textures directly; they get a count of 0 here so both lists
    // line up before indexing.
    textureUses.resize(textures.size());
    for (size_t i = 0; i < textures.size(); ++i)
        if (strcasecmp(textures[i].c_str(), file) == 0) {
            ++textureUses[i];
            return static_cast<int>(i);
        }
    textures.push_back(file);
    textureUses.push_back(1);
    return static_cast<int>(textures.size()) - 1;
}

int RecordingGfx::gfxCreateTextureFromImage(Image* image, int mipLevels) {
    call("gfxCreateTextureFromImage", ptr(image), num(mipLevels));
    if (!image) return -1;
    textures.push_back("(image)");
    return static_cast<int>(textures.size()) - 1;
}

// Adds a new entry on each call, without a search by name. Pixel memory is set aside only when the
// test sets createdTextureBits, and that field, not the bits argument, decides the amount.
int RecordingGfx::gfxCreateTexture(int size, int bits, int mipLevels) {
    call("gfxCreateTexture", num(size), num(bits), num(mipLevels));
    textureUses.resize(textures.size());
    textures.push_back("(created)");
    textureUses.push_back(1);
    const int index = static_cast<int>(textures.size()) - 1;
    if (createdTextureBits > 0 && size > 0) {
        // The pixel list follows texture indexes, so entries without memory are filled in as empty
        // ones.
        texturePixels.resize(textures.size());
        // Size 64 at 16 bits gives 64 * 64 * 16 / 8 = 8192 zero bytes.
        texturePixels[index].assign(static_cast<size_t>(size) * size * createdTextureBits / 8, 0);
    }
    return index;
}

const PixelFormatDescriptor* RecordingGfx::gfxGetTexturePixelFormat(int texture) {
    call("gfxGetTexturePixelFormat", num(texture));
    if (createdTextureBits <= 0) return nullptr;
    // One descriptor serves all textures, so the returned pointer shows the latest call's
    // contents.
    format_ = PixelFormatDescriptor{};
    format_.bitsPerPixel = createdTextureBits;
    return &format_;
}

void RecordingGfx::gfxGetTextureSize(int texture, int* width, int* height) {
    call("gfxGetTextureSize", num(texture));
    if (width) *width = textureWidth;
    if (height) *height = textureHeight;
}

int RecordingGfx::gfxLockTexture(int texture, void** pixels) {
    call("gfxLockTexture", num(texture));
    // Cleared first, so a refused lock leaves the caller with null. Only textures given pixel
    // memory by gfxCreateTexture can be locked; what is written stays in texturePixels for the
    // test to read.
    if (pixels) *pixels = nullptr;
    if (texture < 0 || static_cast<size_t>(texture) >= texturePixels.size() || texturePixels[texture].empty())
        return 0;
    if (pixels) *pixels = texturePixels[texture].data();
    return 1;
}

void RecordingGfx::gfxUnlockTexture(int texture, void** pixels) {
    call("gfxUnlockTexture", num(texture));
    if (pixels) *pixels = nullptr;
}

uint32_t RecordingGfx::gfxColorToPixel(int texture, uint32_t c) {
    call("gfxColorToPixel", num(texture), num(c));
    // Packs 8 bits each of red, green and blue into 5, 6 and 5 by dropping the low bits; the top
    // byte is ignored. 0xFF8040 gives 0xF800, 0x0400 and 0x0008, together 0xFC08.
    if (createdTextureBits == 16) return ((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x001Fu);
    return c;
}

void RecordingGfx::gfxPixelToColor(uint32_t* c, int texture, uint32_t pixel) {
    call("gfxPixelToColor", num(texture), num(pixel));
    if (c) *c = pixel;
}

int RecordingGfx::gfxLoadMaterial(MaterialDefinition* material, IniFile* ini, const char* section) {
    call("gfxLoadMaterial", ptr(material), ptr(ini), str(section));
    // With readMaterials off the file is not touched, and two non-null pointers are enough for
    // success.
    if (!readMaterials) return material && ini ? 1 : 0;
    if (!material || !ini || !mtlReadMaterial(material, ini, section)) return 0;
    // Goes through the public call, so a material load also leaves the lines of its texture loads
    // in the record.
    gfxLoadMaterialTextures(material);
    return 1;
}

int RecordingGfx::gfxLoadMaterialTextures(MaterialDefinition* material) {
    call("gfxLoadMaterialTextures", ptr(material));
    if (!readMaterials || material == nullptr) return 1;
    for (int i = 0; i < material->stageCount && i < kMaterialMaxStages; ++i) {
        TextureStage& stage = material->stages[i];
        // Stages that already have an index are skipped, so a second call does not raise their use
        // counts. A stage whose load failed still holds -1 and is tried again.
        if (stage.textureIndex < 0) stage.textureIndex = gfxLoadTexture(stage.textureName, 1, 0);
    }
    return 1;
}

int RecordingGfx::gfxCreateRenderTarget(int width, int height, int format) {
    call("gfxCreateRenderTarget", num(width), num(height), num(format));
    if (refuseRenderTargets) return -1;
    // Render targets share the index range and use counts of ordinary textures, so
    // gfxReleaseTexture works on them too.
    textureUses.resize(textures.size());
    textures.push_back("RENDERTARGET");
    textureUses.push_back(1);
    return static_cast<int>(textures.size()) - 1;
}

void RecordingGfx::gfxAddLineVertex(const LineVertex* vertex) {
    call("gfxAddLineVertex");
    if (vertex) vertices.push_back(fromLine(*vertex));
}

void RecordingGfx::gfxAddVertex(const PrimitiveVertex* vertex) {
    call("gfxAddVertex");
    if (vertex) vertices.push_back(*vertex);
}

void RecordingGfx::gfxAddLineVertices(int n, const LineVertex* v) {
    call("gfxAddLineVertices", num(n));
    // A null array is recorded with its count but adds no vertices, as in the other array calls.
    for (int i = 0; v && i < n; ++i) vertices.push_back(fromLine(v[i]));
}

void RecordingGfx::gfxAddVertices(int n, const PrimitiveVertex* v) {
    call("gfxAddVertices", num(n));
    for (int i = 0; v && i < n; ++i) vertices.push_back(v[i]);
}

void RecordingGfx::gfxAddQuads(int n, const PrimitiveVertex* v) {
    call("gfxAddQuads", num(n));
    // The count is in quads of four vertices: 2 quads read 8 entries from the array.
    for (int i = 0; v && i < 4 * n; ++i) vertices.push_back(v[i]);
}

void RecordingGfx::gfxSetShadowsEnabled(int on) {
    call("gfxSetShadowsEnabled", num(on));
    shadowsEnabled = on;
}

int RecordingGfx::gfxGetShadowsEnabled() { return shadowsEnabled; }
int RecordingGfx::gfxGetPrimitiveCount() { return 0; }
int RecordingGfx::gfxGetTriangleCount() { return 0; }

int RecordingGfx::gfxTakeScreenShot(const char* file) {
    call("gfxTakeScreenShot", str(file));
    return 1;
}

int RecordingGfx::gfxBeginScene() {
    call("gfxBeginScene");
    // A refused begin leaves inScene at 0, just as gfxEndScene does.
    inScene = beginSceneResult;
    return inScene;
}

void RecordingGfx::gfxEndScene() {
    call("gfxEndScene");
    inScene = 0;
}

// Returns the same index for the same name, size and flags, and a new one otherwise. The recorded
// line shows only name and size, so two fonts differing in flags look alike there.
int RecordingGfx::gfxCreateFont(const TextFontSettings* settings) {
    call("gfxCreateFont", settings ? str(settings->fontName) : "(null)",
         settings ? num(settings->size) : "0");
    if (!settings) return -1;
    const std::string key = str(settings->fontName) + " " + num(settings->size) + " " + num(settings->flags);
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == key) return static_cast<int>(i);
    fonts.push_back(key);
    return static_cast<int>(fonts.size()) - 1;
}

// Measures with a fixed character cell and leaves no line in the record. "AB\nCDE" is 3 *
// charWidth wide and 2 * lineHeight high; null or empty text is 0 wide and one line high.
void RecordingGfx::gfxGetTextSize(const char* s, int* width, int* height) {
    int widest = 0, line = 0, lines = 1;
    for (const char* p = s ? s : ""; *p; ++p) {
        if (*p == '\n') {
            ++lines;
            // Counts characters from code 32 up; the cast keeps bytes above 127 from turning
            // negative and being left out. Other control characters add no width.
            line = 0;
        } else if (static_cast<unsigned char>(*p) >= 32 && ++line > widest) {
            widest = line;
        }
    }
    if (width) *width = widest * charWidth;
    if (height) *height = lines * lineHeight;
}

void RecordingGfx::gfxGetTextSizeRel(const char* s, float* width, float* height) {
    int w = 0, h = 0;
    gfxGetTextSize(s, &w, &h);
    // Pixels become a fraction of the screen: 256 on a width of 1024 gives 0.25. A width of zero
    // answers 0 instead of dividing.
    if (width) *width = device.width > 0 ? static_cast<float>(w) / static_cast<float>(device.width) : 0.0f;
    if (height)
        *height = device.height > 0 ? static_cast<float>(h) / static_cast<float>(device.height) : 0.0f;
}

void RecordingGfx::gfxSetActive(int active) { call("gfxSetActive", num(active)); }

void RecordingGfx::gfxSetDataPath(const char* path) { call("gfxSetDataPath", str(path)); }

void RecordingGfx::gfxUnloadModel(int model) { call("gfxUnloadModel", num(model)); }

void RecordingGfx::gfxSetTextureSizeLimit(int size) { call("gfxSetTextureSizeLimit", num(size)); }

void RecordingGfx::gfxSetTextureCompression(int on) { call("gfxSetTextureCompression", num(on)); }

void RecordingGfx::gfxReleaseTexture(int texture) {
    call("gfxReleaseTexture", num(texture));
    // The count stops at zero, so extra releases do no harm. The name stays in the list, and
    // loading it again brings back the same index.
    if (texture >= 0 && texture < static_cast<int>(textureUses.size()) && textureUses[texture] > 0)
        --textureUses[texture];
}

void RecordingGfx::gfxReleaseAllTextures() { call("gfxReleaseAllTextures"); }

void RecordingGfx::gfxSetTexturePriority(int texture, int priority, int preload) {
    call("gfxSetTexturePriority", num(texture), num(priority), num(preload));
}

void RecordingGfx::gfxRegisterMaterial(MaterialDefinition* material) {
    call("gfxRegisterMaterial", ptr(material));
}

void RecordingGfx::gfxSetStateList(int setKey, int count, const int* textureIds) {
    // Only the presence of the id array is written, so a test cannot read the ids from this line.
    call("gfxSetStateList", num(setKey), num(count), ptr(textureIds));
}

void RecordingGfx::gfxSetRenderTarget(int texture) { call("gfxSetRenderTarget", num(texture)); }

void RecordingGfx::gfxBeginPrimitives(int kind) { call("gfxBeginPrimitives", num(kind)); }

void RecordingGfx::gfxEndPrimitives() { call("gfxEndPrimitives"); }

void RecordingGfx::gfxSetPrimitiveMaterial(MaterialDefinition* material) {
    call("gfxSetPrimitiveMaterial", ptr(material));
}

void RecordingGfx::gfxSetPrimitiveTexture(int texture, int tile) {
    call("gfxSetPrimitiveTexture", num(texture), num(tile));
}

void RecordingGfx::gfxSetPrimitiveTransformed(int on) { call("gfxSetPrimitiveTransformed", num(on)); }

void RecordingGfx::gfxSetViewport(const int32_t rect[4]) { call("gfxSetViewport", nums(rect, 4)); }

// Here and in the drawing calls below, arguments are written in parameter order, points as
// comma-joined groups and the colour last. A null point or colour appears as "(null)" and is not
// an error.
void RecordingGfx::gfxDrawLine3D(const float a[3], const float b[3], const ColorRGBA* color) {
    call("gfxDrawLine3D", nums(a, 3), nums(b, 3), rgb(color));
}

void RecordingGfx::gfxDrawLineRel(const float p1[2], const float p2[2], const ColorRGBA* color) {
    call("gfxDrawLineRel", nums(p1, 2), nums(p2, 2), rgb(color));
}

void RecordingGfx::gfxDrawLine(const int p1[2], const int p2[2], const ColorRGBA* color) {
    call("gfxDrawLine", nums(p1, 2), nums(p2, 2), rgb(color));
}

void RecordingGfx::gfxDrawRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) {
    call("gfxDrawRectangleRel", nums(c1, 2), nums(c2, 2), rgb(color));
}

void RecordingGfx::gfxDrawRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) {
    call("gfxDrawRectangle", nums(c1, 2), nums(c2, 2), rgb(color));
}

void RecordingGfx::gfxFillRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) {
    call("gfxFillRectangleRel", nums(c1, 2), nums(c2, 2), rgb(color));
}

void RecordingGfx::gfxFillRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) {
    call("gfxFillRectangle", nums(c1, 2), nums(c2, 2), rgb(color));
}

void RecordingGfx::gfxDrawImageAlphaRel(float x, float y, float w, float h, int texture, float alpha,
                                        int filter) {
    call("gfxDrawImageAlphaRel", num(x), num(y), num(w), num(h), num(texture), num(alpha), num(filter));
}

void RecordingGfx::gfxDrawImageAlpha(int x, int y, int w, int h, int texture, float alpha, int filter) {
    call("gfxDrawImageAlpha", num(x), num(y), num(w), num(h), num(texture), num(alpha), num(filter));
}

void RecordingGfx::gfxDrawImageRel(float x, float y, float w, float h, int texture, int filter) {
    call("gfxDrawImageRel", num(x), num(y), num(w), num(h), num(texture), num(filter));
}

void RecordingGfx::gfxDrawImage(int x, int y, int w, int h, int texture, int filter) {
    call("gfxDrawImage", num(x), num(y), num(w), num(h), num(texture), num(filter));
}

void RecordingGfx::gfxDrawImageRotatedAlphaRel(float x, float y, float w, float h, int texture, float alpha,
                                               float angle) {
    call("gfxDrawImageRotatedAlphaRel", num(x), num(y), num(w), num(h), num(texture), num(alpha), num(angle));
}

void RecordingGfx::gfxDrawImageRotatedAlpha(int x, int y, int w, int h, int texture, float alpha,
                                            float angle) {
    call("gfxDrawImageRotatedAlpha", num(x), num(y), num(w), num(h), num(texture), num(alpha), num(angle));
}

void RecordingGfx::gfxDrawImageRotatedRel(float x, float y, float w, float h, int texture, float angle) {
    call("gfxDrawImageRotatedRel", num(x), num(y), num(w), num(h), num(texture), num(angle));
}

void RecordingGfx::gfxDrawImageRotated(int x, int y, int w, int h, int texture, float angle) {
    call("gfxDrawImageRotated", num(x), num(y), num(w), num(h), num(texture), num(angle));
}

void RecordingGfx::gfxSetLightingEnabled(int on) { call("gfxSetLightingEnabled", num(on)); }

// Colours of this type are written with three components, while the text and fade colours carry
// alpha as a fourth.
void RecordingGfx::gfxSetAmbientColor(const ColorRGB* color) { call("gfxSetAmbientColor", rgb(color)); }

void RecordingGfx::gfxSetBackgroundColor(const ColorRGB* color) { call("gfxSetBackgroundColor", rgb(color)); }

void RecordingGfx::gfxSetFogEnabled(int on) { call("gfxSetFogEnabled", num(on)); }

void RecordingGfx::gfxSetFogColor(const ColorRGB* color) { call("gfxSetFogColor", rgb(color)); }

void RecordingGfx::gfxSetFogRange(float start, float end) { call("gfxSetFogRange", num(start), num(end)); }

void RecordingGfx::gfxSetShadowAlpha(float alpha) { call("gfxSetShadowAlpha", num(alpha)); }

void RecordingGfx::gfxSetCullReversed(int on) { call("gfxSetCullReversed", num(on)); }

void RecordingGfx::gfxReserved80(int a, int b) { call("gfxReserved80", num(a), num(b)); }

void RecordingGfx::gfxClearScreen(const ColorRGB* color) { call("gfxClearScreen", rgb(color)); }

void RecordingGfx::gfxSetAntialias(int on) { call("gfxSetAntialias", num(on)); }

void RecordingGfx::gfxSetScreenFadeLevel(int level) { call("gfxSetScreenFadeLevel", num(level)); }

void RecordingGfx::gfxSetScreenFadeColor(const ColorRGBA* color) {
    call("gfxSetScreenFadeColor", rgb(color));
}

void RecordingGfx::gfxClearBackground() { call("gfxClearBackground"); }

void RecordingGfx::gfxClearZBuffer() { call("gfxClearZBuffer"); }

void RecordingGfx::gfxClearStencil() { call("gfxClearStencil"); }

void RecordingGfx::gfxPresent() { call("gfxPresent"); }

void RecordingGfx::gfxSetFPUControl() { call("gfxSetFPUControl"); }

void RecordingGfx::gfxEndFrameStatistics() { call("gfxEndFrameStatistics"); }

void RecordingGfx::gfxSetupView() { call("gfxSetupView"); }

void RecordingGfx::gfxRenderMeshes() { call("gfxRenderMeshes"); }

void RecordingGfx::gfxRenderObjects() { call("gfxRenderObjects"); }

void RecordingGfx::gfxReserved99() { call("gfxReserved99"); }

void RecordingGfx::gfxEnableLights() { call("gfxEnableLights"); }

void RecordingGfx::gfxDisableLights() { call("gfxDisableLights"); }

void RecordingGfx::gfxSelectFont(int font) { call("gfxSelectFont", num(font)); }

void RecordingGfx::gfxSetTextColor(const ColorRGBA* color) { call("gfxSetTextColor", rgb(color)); }

void RecordingGfx::gfxBeginText() { call("gfxBeginText"); }

void RecordingGfx::gfxEndText() { call("gfxEndText"); }

void RecordingGfx::gfxDrawTextRel(const char* text, float x, float y, int reserved, int flags) {
    call("gfxDrawTextRel", str(text), num(x), num(y), num(reserved), num(flags));
}

// The text goes into the line unquoted, so its own spaces look like argument breaks; compare whole
// lines rather than splitting them.
void RecordingGfx::gfxDrawText(const char* text, int x, int y, int reserved, int flags) {
    call("gfxDrawText", str(text), num(x), num(y), num(reserved), num(flags));
}

void RecordingGfx::gfxSetRenderWindow(WindowHandle window) { call("gfxSetRenderWindow", ptr(window)); }

}  // namespace testkit
