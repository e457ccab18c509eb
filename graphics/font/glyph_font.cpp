/*
 * Turns strings into textured quads and batches them for Direct3D 9. Creating the device objects
 * builds the atlas and uploads it; restoring makes the buffers, and both must succeed before text
 * can be drawn. fontDrawText writes straight into the locked buffers, across calls, until
 * fontFlush unlocks and draws them. A non-null vertices_ means that both buffers are locked, and
 * triangles_ alone gives the next write position in each. Invalidating drops whatever is still
 * queued.
 */
#include "graphics/font/glyph_font.h"

#include <cstring>
#include <vector>

#include "platform/d3d9/d3d9.h"
#include "support/strings.h"
#include "support/text_style.h"

namespace d3d = plat::d3d9;

namespace {

// The bits fix the byte layout that putVertex writes: position with 1/w, colour, then one texture
// coordinate pair.
constexpr uint32_t kGlyphFvf = d3d::kFvfXyzRhw | d3d::kFvfDiffuse | d3d::kFvfTex1;
// Three indices a triangle; the buffers are drawn before another character would not fit.
constexpr int32_t kFlushIndices = GlyphFont::kBufferVertices - 6;

template <typename T>
void releaseObject(T*& object) {
    // Setting the pointer to null lets the release paths run repeatedly, as when the destructor
    // follows an explicit delete.
    if (object != nullptr) object->Release();
    object = nullptr;
}

// Writes 28 bytes: position at 0, colour at 16, texture coordinates at 20. The position is already
// in screen pixels, so no transform applies. The offsets must stay in step with kGlyphFvf and
// kVertexBytes.
void putVertex(uint8_t* out, float x, float y, uint32_t color, float u, float v) {
    const float head[4] = {x, y, 0.9f, 1.0f};
    std::memcpy(out, head, sizeof head);
    std::memcpy(out + 16, &color, 4);
    const float uv[2] = {u, v};
    std::memcpy(out + 20, uv, sizeof uv);
}

}  // namespace

GlyphFont::GlyphFont(Rasterizer* owner, const char* face, int pixelHeight, int flags)
    : owner_(owner), pixelHeight_(pixelHeight), flags_(flags) {
    strCopy(face_, face != nullptr ? face : "", sizeof face_);
}

GlyphFont::~GlyphFont() { fontDeleteDeviceObjects(); }

int GlyphFont::fontCreateDeviceObjects(d3d::Device* device) {
    // The device is kept without taking a reference. Call fontDeleteDeviceObjects before creating
    // again, because texture_ is overwritten below.
    device_ = device;
    if (device_ == nullptr) return d3d::kErrInvalidCall;
    d3d::Caps caps;
    device_->GetDeviceCaps(&caps);
    GlyphAtlas atlas;
    if (!glyphAtlasBuild(face_, pixelHeight_, flags_, static_cast<int>(caps.maxTextureWidth), atlas))
        return d3d::kErrFail;
    const d3d::Result r =
        device_->CreateTexture(static_cast<uint32_t>(atlas.size), static_cast<uint32_t>(atlas.size), 1, 0,
                               d3d::kFmtA4R4G4B4, d3d::kPoolManaged, &texture_, nullptr);
    if (d3d::failed(r) || texture_ == nullptr) {
        texture_ = nullptr;
        return d3d::failed(r) ? r : d3d::kErrFail;
    }
    d3d::LockedRect locked;
    if (d3d::failed(texture_->LockRect(0, &locked, nullptr, 0)) || locked.bits == nullptr)
        return d3d::kErrFail;
    // Rows are copied one at a time because the texture's pitch may be larger than the two bytes
    // per texel of a row.
    for (int32_t y = 0; y < atlas.size; ++y)
        std::memcpy(static_cast<uint8_t*>(locked.bits) +
                        static_cast<size_t>(y) * static_cast<size_t>(locked.pitch),
                    atlas.texels.data() + static_cast<size_t>(y) * static_cast<size_t>(atlas.size),
                    sizeof(uint16_t) * static_cast<size_t>(atlas.size));
    texture_->UnlockRect(0);
    // The texels live on in the device's copy only.
    atlas.texels = std::vector<uint16_t>();
    // Size, scale and cells stay behind for measuring and placing text. They are stored only after
    // the upload, so a failed first creation leaves atlas_.size at 0 and fontGetTextExtent refuses
    // to measure.
    atlas_ = std::move(atlas);
    return d3d::kOk;
}

int GlyphFont::fontRestoreDeviceObjects() {
    if (device_ == nullptr) return d3d::kErrInvalidCall;
    const uint32_t usage = d3d::kUsageDynamic | d3d::kUsageWriteOnly;
    d3d::Result r = d3d::kOk;
    // Each object is made only when missing, and the first failure skips the rest. What was
    // already made is kept, so a later call continues from there.
    if (vertexBuffer_ == nullptr) {
        r = device_->CreateVertexBuffer(kBufferVertices * kVertexBytes, usage, kGlyphFvf, d3d::kPoolDefault,
                                        &vertexBuffer_, nullptr);
        if (d3d::failed(r)) vertexBuffer_ = nullptr;
    }
    if (!d3d::failed(r) && indexBuffer_ == nullptr) {
        // Two bytes per index give room for 12,288 indices, six per character.
        r = device_->CreateIndexBuffer(kBufferVertices * 2, usage, d3d::kFmtIndex16, d3d::kPoolDefault,
                                       &indexBuffer_, nullptr);
        if (d3d::failed(r)) indexBuffer_ = nullptr;
    }
    if (!d3d::failed(r) && stateBlock_ == nullptr) {
        r = device_->CreateStateBlock(d3d::kSbtAll, &stateBlock_);
        if (d3d::failed(r)) stateBlock_ = nullptr;
    }
    return r;
}

int GlyphFont::fontInvalidateDeviceObjects() {
    // Buffers that are still locked are given back before they go.
    if (vertices_ != nullptr && vertexBuffer_ != nullptr) vertexBuffer_->Unlock();
    if (indices_ != nullptr && indexBuffer_ != nullptr) indexBuffer_->Unlock();
    vertices_ = nullptr;
    indices_ = nullptr;
    triangles_ = 0;
    // Direct3D 9 cannot reset a device while default-pool buffers or state blocks exist, so all
    // three go here.
    releaseObject(vertexBuffer_);
    releaseObject(indexBuffer_);
    releaseObject(stateBlock_);
    return d3d::kOk;
}

int GlyphFont::fontDeleteDeviceObjects() {
    fontInvalidateDeviceObjects();
    releaseObject(texture_);
    device_ = nullptr;
    return d3d::kOk;
}

int GlyphFont::fontBegin() {
    // A second begin keeps the queue; locking again with discard would lose the text written so
    // far.
    if (vertices_ != nullptr) return d3d::kOk;
    if (vertexBuffer_ == nullptr || indexBuffer_ == nullptr) return d3d::kErrInvalidCall;
    void* v = nullptr;
    void* i = nullptr;
    // Discard hands out fresh memory, so the previous batch can still be in use by the device
    // while the next one is written.
    if (d3d::failed(vertexBuffer_->Lock(0, 0, &v, d3d::kLockDiscard)) || v == nullptr) return d3d::kErrFail;
    if (d3d::failed(indexBuffer_->Lock(0, 0, &i, d3d::kLockDiscard)) || i == nullptr) {
        // Either both buffers are locked or neither is; the other methods test only vertices_.
        vertexBuffer_->Unlock();
        return d3d::kErrFail;
    }
    vertices_ = static_cast<uint8_t*>(v);
    indices_ = static_cast<uint16_t*>(i);
    triangles_ = 0;
    return d3d::kOk;
}

float GlyphFont::charWidth(int c) const {
    // c must be 32 to 255. The cell width in texels is divided by the scale to give screen pixels:
    // 12 texels at scale 0.5 cover 24 pixels.
    const GlyphCell& cell = atlas_.cells[c - kGlyphFirst];
    return (cell.right - cell.left) * static_cast<float>(atlas_.size) / atlas_.scale;
}

float GlyphFont::charHeight(int c) const {
    const GlyphCell& cell = atlas_.cells[c - kGlyphFirst];
    return (cell.bottom - cell.top) * static_cast<float>(atlas_.size) / atlas_.scale;
}

float GlyphFont::rowHeight() const { return charHeight(' '); }

int GlyphFont::fontDrawText(float x, float y, uint32_t color, const char* text, int) {
    if (device_ == nullptr || text == nullptr || texture_ == nullptr) return d3d::kErrFail;
    // Text drawn outside a begin/end pair locks the buffers on first use.
    if (vertices_ == nullptr && d3d::failed(fontBegin())) return d3d::kErrFail;
    const float startX = x;
    const float row = rowHeight();
    // Reading the bytes as unsigned keeps characters 128 to 255 positive, as the cell index needs.
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        const int c = *p;
        if (c == '\n') {
            x = startX;
            y += row;
            continue;
        }
        if (c < kGlyphFirst) continue;
        const GlyphCell& cell = atlas_.cells[c - kGlyphFirst];
        const float w = charWidth(c), h = charHeight(c);
        if (c != ' ') {
            // Two triangles share four vertices, so the next free vertex is twice the triangle
            // count and the next free index three times it. With 2 triangles queued, writing goes
            // on at vertex 4 and index 6.
            const int32_t b = 2 * triangles_;
            uint8_t* v = vertices_ + static_cast<size_t>(b) * kVertexBytes;
            // The order is bottom left, top left, bottom right, top right. Direct3D 9 puts pixel
            // centres on whole coordinates, so the half-pixel shift lines texels up with pixels
            // when x and y are whole and the scale is 1.
            putVertex(v, x - 0.5f, y + h - 0.5f, color, cell.left, cell.bottom);
            putVertex(v + kVertexBytes, x - 0.5f, y - 0.5f, color, cell.left, cell.top);
            putVertex(v + 2 * kVertexBytes, x + w - 0.5f, y + h - 0.5f, color, cell.right, cell.bottom);
            putVertex(v + 3 * kVertexBytes, x + w - 0.5f, y - 0.5f, color, cell.right, cell.top);
            uint16_t* i = indices_ + 3 * triangles_;
            const auto base = static_cast<uint16_t>(b);
            // Triangles 0-1-2 and 3-2-1 share the diagonal from top left to bottom right.
            const uint16_t quad[6] = {base,
                                      static_cast<uint16_t>(base + 1),
                                      static_cast<uint16_t>(base + 2),
                                      static_cast<uint16_t>(base + 3),
                                      static_cast<uint16_t>(base + 2),
                                      static_cast<uint16_t>(base + 1)};
            std::memcpy(i, quad, sizeof quad);
            triangles_ += 2;
            // The check follows each quad, so there is always room for the next one. At 4,094
            // triangles there are 12,282 indices and one more quad fits; at 4,096 all 12,288 are
            // used and the batch is drawn. It holds 8,192 vertices by then, so the index buffer is
            // the one that fills up.
            if (3 * triangles_ > kFlushIndices) {
                fontFlush();
                if (d3d::failed(fontBegin())) return d3d::kErrFail;
            }
        }
        x += w;
    }
    return d3d::kOk;
}

// Needs a device. The white texture times the vertex colour gives the text colour, and coverage
// times vertex alpha gives the blend factor.
void GlyphFont::fontSetTextStates() {
    device_->SetTexture(0, texture_);
    device_->SetRenderState(d3d::kRsZEnable, 0);
    device_->SetRenderState(d3d::kRsAlphaBlendEnable, 1);
    device_->SetRenderState(d3d::kRsSrcBlend, d3d::kBlendSrcAlpha);
    device_->SetRenderState(d3d::kRsDestBlend, d3d::kBlendInvSrcAlpha);
    device_->SetRenderState(d3d::kRsAlphaTestEnable, 1);
    // Coverage 0 is rejected before blending. The lowest non-zero coverage, 1 of 15, is 17 of 255
    // and passes when the vertex colour is opaque.
    device_->SetRenderState(d3d::kRsAlphaRef, 8);
    device_->SetRenderState(d3d::kRsAlphaFunc, d3d::kCmpGreaterEqual);
    device_->SetRenderState(d3d::kRsCullMode, d3d::kCullNone);
    device_->SetRenderState(d3d::kRsFogEnable, 0);
    device_->SetRenderState(d3d::kRsMultiSampleAntialias, 0);
    device_->SetRenderState(d3d::kRsStencilEnable, 0);
    device_->SetRenderState(d3d::kRsLighting, 0);
    device_->SetTextureStageState(0, d3d::kTssColorOp, d3d::kTopModulate);
    device_->SetTextureStageState(0, d3d::kTssColorArg1, d3d::kTaTexture);
    device_->SetTextureStageState(0, d3d::kTssColorArg2, d3d::kTaDiffuse);
    device_->SetTextureStageState(0, d3d::kTssAlphaOp, d3d::kTopModulate);
    device_->SetTextureStageState(0, d3d::kTssAlphaArg1, d3d::kTaTexture);
    device_->SetTextureStageState(0, d3d::kTssAlphaArg2, d3d::kTaDiffuse);
    device_->SetTextureStageState(0, d3d::kTssTexCoordIndex, 0);
    device_->SetTextureStageState(0, d3d::kTssTextureTransformFlags, d3d::kTtffDisable);
    device_->SetSamplerState(0, d3d::kSampMinFilter, d3d::kTexfPoint);
    device_->SetSamplerState(0, d3d::kSampMagFilter, d3d::kTexfPoint);
    device_->SetSamplerState(0, d3d::kSampMipFilter, d3d::kTexfNone);
    device_->SetTextureStageState(1, d3d::kTssColorOp, d3d::kTopDisable);
    device_->SetTextureStageState(1, d3d::kTssAlphaOp, d3d::kTopDisable);
}

int GlyphFont::fontFlush() {
    if (device_ == nullptr || vertices_ == nullptr) return d3d::kOk;
    uint32_t antialias = 0;
    // Read before fontSetTextStates turns it off, and put back after the draw. The other text
    // states stay set on the device.
    device_->GetRenderState(d3d::kRsMultiSampleAntialias, &antialias);
    fontSetTextStates();
    device_->SetStreamSource(0, vertexBuffer_, 0, kVertexBytes);
    device_->SetFVF(kGlyphFvf);
    device_->SetIndices(indexBuffer_);
    // Both buffers have to be unlocked before the device may draw from them.
    vertexBuffer_->Unlock();
    indexBuffer_->Unlock();
    // An empty batch is only unlocked, as happens when the text was nothing but blanks.
    if (triangles_ > 0)
        device_->DrawIndexedPrimitive(d3d::kPtTriangleList, 0, 0, static_cast<uint32_t>(2 * triangles_), 0,
                                      static_cast<uint32_t>(triangles_));
    device_->SetRenderState(d3d::kRsMultiSampleAntialias, antialias);
    // With the pointers cleared, the next fontBegin locks again and the queue restarts at zero.
    vertices_ = nullptr;
    indices_ = nullptr;
    triangles_ = 0;
    return d3d::kOk;
}

int GlyphFont::fontEnd() { return vertices_ != nullptr ? fontFlush() : d3d::kOk; }

// Needs only the atlas, so it works while the buffers are released. It must advance exactly as
// fontDrawText does, or alignment based on it would be off.
int GlyphFont::fontGetTextExtent(const char* text, int* width, int* height) {
    if (text == nullptr || width == nullptr || height == nullptr || atlas_.size == 0) return d3d::kErrFail;
    const float row = rowHeight();
    // The height starts at one row, so an empty string measures 0 by one row, and a trailing
    // newline adds another. Fractions are cut off only from the final sums.
    float widest = 0.0f, line = 0.0f, total = row;
    for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        if (*p == '\n') {
            line = 0.0f;
            total += row;
        } else if (*p >= kGlyphFirst) {
            line += charWidth(*p);
            if (line > widest) widest = line;
        }
    }
    *width = static_cast<int>(widest);
    *height = static_cast<int>(total);
    return d3d::kOk;
}

RasterFont* glyphFontMake(Rasterizer* owner, const TextFontSettings& settings, int pixelHeight, int flags) {
    // The new font has no device objects yet; they need fontCreateDeviceObjects and then
    // fontRestoreDeviceObjects.
    return new GlyphFont(owner, settings.fontName, pixelHeight, flags);
}
