/*
 * Turns rasterizer calls into a list of RasterCall entries and answers queries from public result
 * fields or constants. Most operations pass their numbers and addresses to note(), which formats
 * and appends them; light lists and text build their entry directly, as they do not fit its
 * parameters. The recording flag gates both routes but not the results, so callers see the same
 * answers with it off. Tests then read the list through the three filters by operation name.
 */
#include "testing/recording_rasterizer.h"

#include <cstdio>

#include "support/pointer_array.h"

namespace testkit {

namespace {

// Joins the values with single spaces: 1, 2 and 0.5 become "1 2 0.5", and no values give an empty
// string. %g keeps six significant digits, so 1234567 becomes "1.23457e+06"; expected texts must
// be written that way.
std::string numbers(std::initializer_list<double> args) {
    std::string text;
    char one[32];
    for (double v : args) {
        std::snprintf(one, sizeof one, "%g", v);
        if (!text.empty()) text += ' ';
        text += one;
    }
    return text;
}

// The light records of a list, in order.
std::vector<const void*> listItems(const PointerArray* list) {
    // A null list gives no items, the same as an empty one. Just the addresses are copied, not the
    // records.
    std::vector<const void*> items;
    if (list != nullptr)
        for (int32_t i = 0; i < list->count(); ++i) items.push_back(list->item(i));
    return items;
}

}  // namespace

void RecordingRasterizer::note(const char* op, std::initializer_list<double> args,
                               std::initializer_list<const void*> pointers) {
    // Checked before any formatting, so a call with recording off builds no strings and the list
    // does not grow.
    if (!recording) return;
    calls.push_back({op, numbers(args), pointers});
}

// Matches by prefix, so "rastClear" also returns rastClearDepth and rastClearTextureSlot. The
// default empty prefix matches every entry. argsOf() and callsOf() compare the whole name instead.
std::vector<std::string> RecordingRasterizer::ops(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const RasterCall& c : calls)
        if (c.op.compare(0, prefix.size(), prefix) == 0) out.push_back(c.op);
    return out;
}

// Gives the argument text alone, without the operation name.
std::vector<std::string> RecordingRasterizer::argsOf(const std::string& op) const {
    std::vector<std::string> out;
    for (const RasterCall& c : calls)
        if (c.op == op) out.push_back(c.args);
    return out;
}

// The pointers refer to elements of calls, so they are valid until the next recorded call or
// clear(); read them before driving the rasterizer further.
std::vector<const RasterCall*> RecordingRasterizer::callsOf(const std::string& op) const {
    std::vector<const RasterCall*> out;
    for (const RasterCall& c : calls)
        if (c.op == op) out.push_back(&c);
    return out;
}

int RecordingRasterizer::rastCreateDevice(WindowHandle window) {
    note("rastCreateDevice", {}, {window});
    return createDeviceResult;
}
void RecordingRasterizer::rastReleaseDevice() { note("rastReleaseDevice"); }
int RecordingRasterizer::rastGetAdapterCount() {
    note("rastGetAdapterCount");
    return adapterCount;
}
void RecordingRasterizer::rastUpdateSettings(const DeviceSettings* settings) {
    // Of the settings just the adapter is written; a null pointer shows as -1.
    note("rastUpdateSettings", {settings != nullptr ? static_cast<double>(settings->adapter) : -1.0});
}
// A null rectangle is still recorded, with empty args, so a test can tell it from a rectangle such
// as "0 0 640 480".
void RecordingRasterizer::rastSetViewport(const int32_t rect[4]) {
    if (rect == nullptr)
        note("rastSetViewport");
    else
        note("rastSetViewport", {double(rect[0]), double(rect[1]), double(rect[2]), double(rect[3])});
}
int RecordingRasterizer::rastBeginScene(WindowHandle window) {
    note("rastBeginScene", {}, {window});
    return beginSceneResult;
}
void RecordingRasterizer::rastEndScene() { note("rastEndScene"); }
void RecordingRasterizer::rastPresent() { note("rastPresent"); }
// Answers from its field and leaves no entry, so polling it does not disturb the recorded order.
int RecordingRasterizer::rastIsDeviceReady() { return deviceReady; }
void RecordingRasterizer::rastRestoreDevice() { note("rastRestoreDevice"); }
void RecordingRasterizer::rastReleaseDeviceResources() { note("rastReleaseDeviceResources"); }
// The depth follows the colour in args. A null colour leaves no entry at all, depth included; the
// other colour setters skip null in the same way.
void RecordingRasterizer::rastClear(const ColorRGB* c, float z) {
    if (c != nullptr) note("rastClear", {c->r, c->g, c->b, z});
}
void RecordingRasterizer::rastClearTarget(const ColorRGB* c) {
    if (c != nullptr) note("rastClearTarget", {c->r, c->g, c->b});
}
void RecordingRasterizer::rastClearDepth(float z) { note("rastClearDepth", {z}); }
void RecordingRasterizer::rastClearStencil(int value) { note("rastClearStencil", {double(value)}); }
void RecordingRasterizer::rastSetAntialias(int on) { note("rastSetAntialias", {double(on)}); }
void RecordingRasterizer::rastSetFadeLevel(int level) { note("rastSetFadeLevel", {double(level)}); }
void RecordingRasterizer::rastSetFadeColor(const ColorRGBA* c) {
    if (c != nullptr) note("rastSetFadeColor", {c->r, c->g, c->b, c->a});
}
void RecordingRasterizer::rastSetFogEnabled(int on) { note("rastSetFogEnabled", {double(on)}); }
void RecordingRasterizer::rastSetFogColor(const ColorRGB* c) {
    if (c != nullptr) note("rastSetFogColor", {c->r, c->g, c->b});
}
void RecordingRasterizer::rastSetFogRange(float start, float end) { note("rastSetFogRange", {start, end}); }
void RecordingRasterizer::rastSetAmbientColor(const ColorRGB* c) {
    if (c != nullptr) note("rastSetAmbientColor", {c->r, c->g, c->b});
}
void RecordingRasterizer::rastDisableLights() { note("rastDisableLights"); }
void RecordingRasterizer::rastDisableExtraLights() { note("rastDisableExtraLights"); }
// Appends directly because the number of lights is known at run time, while note() takes fixed
// initializer lists; hence its own recording check. Three lights give args "3" and three addresses
// in list order, and a null list gives "0" and none.
void RecordingRasterizer::rastSetLights(const PointerArray* lights) {
    if (!recording) return;
    calls.push_back({"rastSetLights", numbers({double(lights ? lights->count() : 0)}), listItems(lights)});
}
void RecordingRasterizer::rastSetExtraLights(const PointerArray* lights) {
    if (!recording) return;
    calls.push_back(
        {"rastSetExtraLights", numbers({double(lights ? lights->count() : 0)}), listItems(lights)});
}
void RecordingRasterizer::rastSetCamera(CameraObject* camera) { note("rastSetCamera", {}, {camera}); }
// Twelve numbers in one text: the position first, then the nine rotation values in array order.
// Nothing is recorded if either array is null.
void RecordingRasterizer::rastSetWorldTransform(const float p[3], const float r[9]) {
    if (p == nullptr || r == nullptr) return;
    note("rastSetWorldTransform", {p[0], p[1], p[2], r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]});
}
void RecordingRasterizer::rastSetMaterial(MaterialDefinition* material) {
    note("rastSetMaterial", {}, {material});
}
void RecordingRasterizer::rastRegisterMaterial(MaterialDefinition* material) {
    note("rastRegisterMaterial", {}, {material});
}
void RecordingRasterizer::rastDrawMesh(int format, int primitives, const void* vertices, int vertexCount,
                                       const uint16_t* indices, int indexCount) {
    // Two primitives in format 0 with 4 vertices and 6 indices give "0 2 4 6". The vertex address
    // is pointers[0] and the index address pointers[1]; the data is not copied, so it must still
    // exist if a test reads through them.
    note("rastDrawMesh", {double(format), double(primitives), double(vertexCount), double(indexCount)},
         {vertices, indices});
}
void RecordingRasterizer::rastDrawMeshTransformed(int format, int primitives, const void* vertices,
                                                  int vertexCount, const uint16_t* indices, int indexCount) {
    note("rastDrawMeshTransformed",
         {double(format), double(primitives), double(vertexCount), double(indexCount)}, {vertices, indices});
}
int RecordingRasterizer::rastGetPrimitiveCount() { return primitiveCount; }
void RecordingRasterizer::rastSetTextureSizeLimit(int size) {
    note("rastSetTextureSizeLimit", {double(size)});
}
int RecordingRasterizer::rastClearTextureSlot(int id) {
    note("rastClearTextureSlot", {double(id)});
    return textureResult;
}
int RecordingRasterizer::rastRegisterTexture(int id, Image* image, int mipLevels) {
    note("rastRegisterTexture", {double(id), double(mipLevels)}, {image});
    return textureResult;
}
void RecordingRasterizer::rastUnregisterTexture(int id) { note("rastUnregisterTexture", {double(id)}); }
void RecordingRasterizer::rastSetTexturePriority(int id, int priority, int preload) {
    note("rastSetTexturePriority", {double(id), double(priority), double(preload)});
}
int RecordingRasterizer::rastTakeScreenShot(const char* fileName) {
    // The name is kept as an address, not as text, so args stays empty.
    note("rastTakeScreenShot", {}, {fileName});
    return screenShotResult;
}
int RecordingRasterizer::rastCreateFont(const TextFontSettings* settings) {
    note("rastCreateFont", {}, {settings});
    return fontResult;
}
void RecordingRasterizer::rastSelectFont(int index) { note("rastSelectFont", {double(index)}); }
void RecordingRasterizer::rastSetTextColor(const ColorRGBA* c) {
    if (c != nullptr) note("rastSetTextColor", {c->r, c->g, c->b, c->a});
}
void RecordingRasterizer::rastBeginText() { note("rastBeginText"); }
void RecordingRasterizer::rastEndText() { note("rastEndText"); }
void RecordingRasterizer::rastDrawText(const char* text, float x, float y, int, int alignFlags) {
    // Appends directly because args starts with the string itself: "Hi" at 10, 20.5 with flags 1
    // gives "Hi 10 20.5 1". A null text reads like an empty one in args, and the stored address
    // tells them apart. The unnamed int is not recorded.
    if (!recording) return;
    calls.push_back(
        {"rastDrawText", std::string(text ? text : "") + " " + numbers({x, y, double(alignFlags)}), {text}});
}
// Text measures zero by zero whatever the string, so layout code gets defined values. Either
// output may be null.
void RecordingRasterizer::rastGetTextSize(const char*, int* width, int* height) {
    if (width != nullptr) *width = 0;
    if (height != nullptr) *height = 0;
}
int RecordingRasterizer::rastGetMaxTextureSize() { return maxTextureSize; }
int RecordingRasterizer::rastGetMaxTextureStages() { return maxTextureStages; }
// Records the key and the count but not the ids.
void RecordingRasterizer::rastSetReflectionTextures(int setKey, int count, const int*) {
    note("rastSetReflectionTextures", {double(setKey), double(count)});
}
int RecordingRasterizer::rastCreateRenderTargetTexture(int id, int width, int height, int format) {
    note("rastCreateRenderTargetTexture", {double(id), double(width), double(height), double(format)});
    return textureResult;
}
void RecordingRasterizer::rastSetRenderTarget(int id) { note("rastSetRenderTarget", {double(id)}); }
void RecordingRasterizer::rastSetShadowColor(const ColorRGBA* c) {
    if (c != nullptr) note("rastSetShadowColor", {c->r, c->g, c->b, c->a});
}
void RecordingRasterizer::rastBeginShadowVolumes() { note("rastBeginShadowVolumes"); }
void RecordingRasterizer::rastEndShadowVolumes() { note("rastEndShadowVolumes"); }
void RecordingRasterizer::rastDrawShadowVolume(const float* positions, int vertexCount) {
    note("rastDrawShadowVolume", {double(vertexCount)}, {positions});
}
void RecordingRasterizer::rastDrawShadowOverlay() { note("rastDrawShadowOverlay"); }
int RecordingRasterizer::rastHasStencil() { return hasStencil; }
// This answer and the render-target one below are constants, unlike hasStencil, which a test can
// set.
int RecordingRasterizer::rastReservedQuery() { return 0; }
int RecordingRasterizer::rastSupportsRenderTargetTextures() { return 1; }
void RecordingRasterizer::rastSetTextureCompression(int on) {
    note("rastSetTextureCompression", {double(on)});
}
void RecordingRasterizer::rastSetStencilTest(int ref) { note("rastSetStencilTest", {double(ref)}); }
void RecordingRasterizer::rastSetReservedFlag(int flag) { note("rastSetReservedFlag", {double(flag)}); }

}  // namespace testkit
