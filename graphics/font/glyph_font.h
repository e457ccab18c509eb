// A 3-D font: the glyph atlas of a face in a managed texture, and the frame's text queued as
// textured quads in a dynamic vertex and index buffer of its own, drawn in one call per 2,048
// characters and at the end of the scene. The buffers live in the device's default pool and are
// released and made again around a device reset; the texture survives it.
#pragma once

#include <cstdint>

#include "graphics/font/glyph_atlas.h"
#include "graphics/rasterizer/raster_font.h"
#include "support/module_new.h"

namespace plat::d3d9 {
class IndexBuffer;
class StateBlock;
class Texture;
class VertexBuffer;
}  // namespace plat::d3d9

class GlyphFont final : public RasterFont, public ModuleObject {
public:
    // Vertices and indices of the buffers; text is drawn before a frame's queue passes them.
    static constexpr int32_t kBufferVertices = 12288;
    static constexpr int32_t kVertexBytes = 28;  // x, y, z, 1/w, colour, u, v

    GlyphFont(Rasterizer* owner, const char* face, int pixelHeight, int flags);
    ~GlyphFont() override;
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    int fontCreateDeviceObjects(plat::d3d9::Device* device) override;
    int fontRestoreDeviceObjects() override;
    int fontInvalidateDeviceObjects() override;
    int fontDeleteDeviceObjects() override;
    // Locks both buffers with discard unless they are locked.
    int fontBegin() override;
    // Queues the text (locking the buffers first when nobody began the text); draws what is queued
    // when the buffers are full.
    int fontDrawText(float x, float y, uint32_t color, const char* text, int flags) override;
    int fontFlush() override;
    int fontEnd() override;
    int fontGetTextExtent(const char* text, int* width, int* height) override;
    const char* fontFaceName() const override { return face_; }
    int fontPixelHeight() const override { return pixelHeight_; }
    int fontFlags() const override { return flags_; }

    // The states text is drawn with: glyph texture, no depth test, alpha blending and alpha test,
    // no culling, fog or antialiasing, point sampling.
    void fontSetTextStates();

    const GlyphAtlas& atlas() const { return atlas_; }
    int32_t queuedTriangles() const { return triangles_; }
    bool locked() const { return vertices_ != nullptr; }

private:
    // Row height and a character's width in pixels on the screen.
    float rowHeight() const;
    float charWidth(int c) const;
    float charHeight(int c) const;

    Rasterizer* owner_;
    plat::d3d9::Device* device_ = nullptr;
    plat::d3d9::Texture* texture_ = nullptr;
    plat::d3d9::VertexBuffer* vertexBuffer_ = nullptr;
    plat::d3d9::IndexBuffer* indexBuffer_ = nullptr;
    plat::d3d9::StateBlock* stateBlock_ = nullptr;
    uint8_t* vertices_ = nullptr;  // locked pointers, null when not locked
    uint16_t* indices_ = nullptr;
    int32_t triangles_ = 0;
    GlyphAtlas atlas_;
    char face_[80] = {};
    int32_t pixelHeight_;
    int32_t flags_;
};

// The rasterizer's font maker for glyph fonts.
RasterFont* glyphFontMake(Rasterizer* owner, const TextFontSettings& settings, int pixelHeight, int flags);
