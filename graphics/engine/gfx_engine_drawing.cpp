// The engine's screen drawing: the primitive batcher's batches and single-call drawings with their
// Rel conversions, and text through the current device's fonts.
#include <cmath>

#include "graphics/engine/gfx_engine.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/rasterizer.h"

namespace {

// The size is read from the module state at every call and not kept, so a changed device size
// applies to the next drawing without further steps.
int screenWidth() { return gfxModuleState().deviceSettings.width; }
int screenHeight() { return gfxModuleState().deviceSettings.height; }

// Lines, rectangles and upright images go through the batcher's own conversion to whole pixels.
// Text uses roundToPixel instead, and rotated images are not rounded here at all.
int relX(float x) { return PrimitiveBatcher::relToPixels(x, screenWidth()); }
int relY(float y) { return PrimitiveBatcher::relToPixels(y, screenHeight()); }

// Text positions: rounded half away from zero, kept within the int range.
int roundToPixel(float fraction, int size) {
    // With a width of 1022, the fraction 0.25 gives 255.5, which becomes 256.0 below and returns
    // 256; -0.25 gives -255.5 and returns -256.
    const float v = fraction * static_cast<float>(size);
    // Only NaN differs from itself. It has to leave here, because it would pass both range checks
    // below and converting it to int is undefined.
    if (!(v == v)) return 0;
    // The final cast cuts toward zero, so the half is added in the direction of the sign; adding
    // 0.5 to negative values too would turn -255.5 into -255.
    const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
    // 2147483520 is 2^31 - 128, the largest float below 2^31. Converting a float beyond the int
    // range is undefined, so larger values, infinities included, stop at this limit on either
    // side.
    if (r <= -2147483520.0f) return -2147483520;
    if (r >= 2147483520.0f) return 2147483520;
    return static_cast<int>(r);
}

}  // namespace

// ---- Batches ----

void GfxEngine::gfxBeginPrimitives(int kind) { batcher_.batchBegin(kind); }
// The engine keeps nothing about an open batch: the kind, material, texture and vertices all go to
// batcher_, so the order of these calls matters to the batcher alone.
void GfxEngine::gfxEndPrimitives() { batcher_.batchEnd(); }
void GfxEngine::gfxSetPrimitiveMaterial(MaterialDefinition* material) { batcher_.batchSetMaterial(material); }
void GfxEngine::gfxSetPrimitiveTexture(int texture, int tile) { batcher_.batchSetTexture(texture, tile); }
void GfxEngine::gfxSetPrimitiveTransformed(int on) { batcher_.batchSetTransformed(on); }
void GfxEngine::gfxAddLineVertex(const LineVertex* vertex) { batcher_.batchAddLineVertex(vertex); }
void GfxEngine::gfxAddVertex(const PrimitiveVertex* vertex) { batcher_.batchAddVertex(vertex); }
void GfxEngine::gfxAddLineVertices(int n, const LineVertex* vertices) {
    batcher_.batchAddLineVertices(n, vertices);
}
void GfxEngine::gfxAddVertices(int n, const PrimitiveVertex* vertices) {
    batcher_.batchAddVertices(n, vertices);
}
void GfxEngine::gfxAddQuads(int n, const PrimitiveVertex* vertices) { batcher_.batchAddQuads(n, vertices); }

// ---- Single-call drawing ----

void GfxEngine::gfxDrawLine3D(const float a[3], const float b[3], const ColorRGBA* color) {
    batcher_.drawLine3D(a, b, color);
}

void GfxEngine::gfxDrawLineRel(const float p1[2], const float p2[2], const ColorRGBA* color) {
    // The points are read on the next line, so null has to be caught here. The colour is not read
    // in this method and goes on as it is.
    if (p1 == nullptr || p2 == nullptr) return;
    const int a[2] = {relX(p1[0]), relY(p1[1])}, b[2] = {relX(p2[0]), relY(p2[1])};
    gfxDrawLine(a, b, color);
}

void GfxEngine::gfxDrawLine(const int p1[2], const int p2[2], const ColorRGBA* color) {
    batcher_.drawLine(p1, p2, color);
}

void GfxEngine::gfxDrawRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) {
    if (c1 == nullptr || c2 == nullptr) return;
    // Each corner is converted on its own and keeps its place; the two are not sorted here into
    // upper left and lower right.
    const int a[2] = {relX(c1[0]), relY(c1[1])}, b[2] = {relX(c2[0]), relY(c2[1])};
    gfxDrawRectangle(a, b, color);
}

void GfxEngine::gfxDrawRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) {
    batcher_.drawRectangle(c1, c2, color);
}

void GfxEngine::gfxFillRectangleRel(const float c1[2], const float c2[2], const ColorRGBA* color) {
    if (c1 == nullptr || c2 == nullptr) return;
    const int a[2] = {relX(c1[0]), relY(c1[1])}, b[2] = {relX(c2[0]), relY(c2[1])};
    gfxFillRectangle(a, b, color);
}

void GfxEngine::gfxFillRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) {
    batcher_.fillRectangle(c1, c2, color);
}

void GfxEngine::gfxDrawImageAlphaRel(float x, float y, float w, float h, int texture, float alpha,
                                     int filter) {
    // Position and size are converted separately. The right edge is therefore relX(x) + relX(w),
    // which can lie a pixel away from relX(x + w), so images meant to touch can be placed more
    // exactly with the pixel form.
    gfxDrawImageAlpha(relX(x), relY(y), relX(w), relY(h), texture, alpha, filter);
}

void GfxEngine::gfxDrawImageAlpha(int x, int y, int w, int h, int texture, float alpha, int filter) {
    // A negative alpha would select the image's own alpha; it draws transparent instead.
    batcher_.drawImage(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                       static_cast<float>(h), texture, alpha < 0.0f ? 0.0f : alpha, filter);
}

void GfxEngine::gfxDrawImageRel(float x, float y, float w, float h, int texture, int filter) {
    gfxDrawImage(relX(x), relY(y), relX(w), relY(h), texture, filter);
}

void GfxEngine::gfxDrawImage(int x, int y, int w, int h, int texture, int filter) {
    // The -1 is the negative alpha that makes the batcher use the image's own alpha.
    // gfxDrawImageAlpha raises negative values to 0, so that mode is reached through this call.
    batcher_.drawImage(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                       static_cast<float>(h), texture, -1.0f, filter);
}

void GfxEngine::gfxDrawImageRotatedAlphaRel(float x, float y, float w, float h, int texture, float alpha,
                                            float angle) {
    // Rotated images stay in float and keep fractions of a pixel: x = 0.25 on a width of 1022 is
    // drawn at 255.5, where an upright image would get a whole pixel. Small movements thus do not
    // jump from pixel to pixel.
    const float sw = static_cast<float>(screenWidth()), sh = static_cast<float>(screenHeight());
    batcher_.drawImageRotated(x * sw, y * sh, w * sw, h * sh, texture, alpha < 0.0f ? 0.0f : alpha, angle);
}

void GfxEngine::gfxDrawImageRotatedAlpha(int x, int y, int w, int h, int texture, float alpha, float angle) {
    // Calls the batcher directly, not through a shared pixel method, because the Rel form above
    // has fractional positions that int parameters would cut off.
    batcher_.drawImageRotated(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                              static_cast<float>(h), texture, alpha < 0.0f ? 0.0f : alpha, angle);
}

void GfxEngine::gfxDrawImageRotatedRel(float x, float y, float w, float h, int texture, float angle) {
    const float sw = static_cast<float>(screenWidth()), sh = static_cast<float>(screenHeight());
    // As in gfxDrawImage, -1 asks for the image's own alpha.
    batcher_.drawImageRotated(x * sw, y * sh, w * sw, h * sh, texture, -1.0f, angle);
}

void GfxEngine::gfxDrawImageRotated(int x, int y, int w, int h, int texture, float angle) {
    batcher_.drawImageRotated(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                              static_cast<float>(h), texture, -1.0f, angle);
}

// ---- Text ----

int GfxEngine::gfxCreateFont(const TextFontSettings* settings) { return mlt.deviceListCreateFont(settings); }

void GfxEngine::gfxSelectFont(int font) {
    // Without a current rasterizer the choice is dropped, not stored, so it has to be made again
    // once there is one. The same holds for the text colour.
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSelectFont(font);
}

void GfxEngine::gfxSetTextColor(const ColorRGBA* color) {
    if (Rasterizer* r = gfxModuleState().rasterizer) r->rastSetTextColor(color);
}

void GfxEngine::gfxBeginText() {
    if (inScene()) gfxModuleState().rasterizer->rastBeginText();
}

void GfxEngine::gfxEndText() {
    // The scene is checked again here, so the call must come while the scene is still open;
    // outside it nothing reaches the rasterizer.
    if (inScene()) gfxModuleState().rasterizer->rastEndText();
}

void GfxEngine::gfxDrawTextRel(const char* text, float x, float y, int reserved, int flags) {
    // gfxDrawText makes the same check; leaving here first only spares the conversion.
    if (!inScene()) return;
    gfxDrawText(text, roundToPixel(x, screenWidth()), roundToPixel(y, screenHeight()), reserved, flags);
}

void GfxEngine::gfxDrawText(const char* text, int x, int y, int reserved, int flags) {
    // The scene check covers the rasterizer pointer used below, and null text is dropped. An empty
    // string is passed on.
    if (!inScene() || text == nullptr) return;
    gfxModuleState().rasterizer->rastDrawText(text, static_cast<float>(x), static_cast<float>(y), reserved,
                                              flags);
}

void GfxEngine::gfxGetTextSizeRel(const char* text, float* width, float* height) {
    // Local variables take the pixel size, so the caller may pass null for either result.
    int w = 0, h = 0;
    gfxGetTextSize(text, &w, &h);
    const int sw = screenWidth(), sh = screenHeight();
    // A text 200 pixels wide on a screen of 800 gives 0.25. A screen size of 0 gives 0 instead of
    // a division by zero.
    if (width != nullptr) *width = sw > 0 ? static_cast<float>(w) / static_cast<float>(sw) : 0.0f;
    if (height != nullptr) *height = sh > 0 ? static_cast<float>(h) / static_cast<float>(sh) : 0.0f;
}

void GfxEngine::gfxGetTextSize(const char* text, int* width, int* height) {
    // Measuring needs a rasterizer but no open scene, so a layout can be worked out before drawing
    // starts.
    Rasterizer* r = gfxModuleState().rasterizer;
    if (r != nullptr) {
        r->rastGetTextSize(text, width, height);
        return;
    }
    // With no rasterizer both results are still written, so a caller never goes on with
    // uninitialised sizes; gfxGetTextSizeRel then returns 0 as well.
    if (width != nullptr) *width = 0;
    if (height != nullptr) *height = 0;
}
