// Fonts and text (the fonts queue their text and draw it at the end of the scene), and the fade quad
// with its level and colour.
#include "graphics/rasterizer/d3d_rasterizer.h"

#include <cstring>

#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/raster_font.h"
#include "graphics/rasterizer/vertex_format.h"
#include "platform/d3d9/d3d9.h"
#include "support/strings.h"
#include "support/text_style.h"

namespace d3d = plat::d3d9;

int D3DRasterizer::rastCreateFont(const TextFontSettings* settings) {
    if (settings == nullptr) return -1;
    // Sizes are given for a 480-line screen.
    float scaled =
        static_cast<float>(present_.backBufferHeight) / 480.0f * static_cast<float>(settings->size);
    scaled = !(scaled > 0.0f) ? 0.0f : scaled > 1.0e6f ? 1.0e6f : scaled;
    const int height = static_cast<int>(scaled);
    int flags = 0;
    if (settings->flags & (kTextBold | 0x4)) flags |= kFontBold;
    if (settings->flags & kTextItalic) flags |= kFontItalic;
    for (int32_t i = 0; i < fonts_.count(); ++i) {
        const auto* font = static_cast<const RasterFont*>(fonts_.item(i));
        const char* face = font->fontFaceName();
        const bool bothUnnamed = (face == nullptr || face[0] == 0) && settings->fontName[0] == 0;
        if (font->fontPixelHeight() == height && font->fontFlags() == flags &&
            (bothUnnamed || strEqual(face, settings->fontName, 0)))
            return i;
    }
    RasterFontMaker make = gfxModuleState().fontMaker;
    RasterFont* font = make != nullptr ? make(this, *settings, height, flags) : nullptr;
    if (font == nullptr) return -1;
    // A font whose device objects fail stays in the list: its index must mean the same on every device.
    if (device_ != nullptr) {
        font->fontCreateDeviceObjects(device_);
        font->fontRestoreDeviceObjects();
    }
    const int32_t index = fonts_.count();
    if (!fonts_.arrPush(font)) {
        font->fontDeleteDeviceObjects();
        delete font;
        return -1;
    }
    return index;
}

void D3DRasterizer::rastSelectFont(int index) { currentFont_ = static_cast<RasterFont*>(fonts_.item(index)); }

void D3DRasterizer::rastSetTextColor(const ColorRGBA* color) {
    if (color != nullptr) textColor_ = packColor(*color);
}

void D3DRasterizer::rastBeginText() {
    if (currentFont_ != nullptr) currentFont_->fontBegin();
}

void D3DRasterizer::rastDrawText(const char* text, float x, float y, int, int alignFlags) {
    if (currentFont_ == nullptr || text == nullptr) return;
    if (alignFlags & (kTextAlignCenter | kTextAlignRight)) {
        int width = 0, height = 0;
        currentFont_->fontGetTextExtent(text, &width, &height);
        x -= static_cast<float>((alignFlags & kTextAlignCenter) ? width / 2 : width);
    }
    const int pixelHeight = currentFont_->fontPixelHeight();
    if (alignFlags & kTextAlignMiddle)
        y -= static_cast<float>(pixelHeight / 2);
    else if (alignFlags & kTextAlignBottom)
        y -= static_cast<float>(pixelHeight);
    currentFont_->fontDrawText(x, y, textColor_, text, alignFlags);
    currentMaterialId_ = -1;
    // A font that fills up draws what it queued with its own buffers and states.
    resetBindCache();
}

void D3DRasterizer::rastGetTextSize(const char* text, int* width, int* height) {
    int w = 0, h = 0;
    if (currentFont_ != nullptr && text != nullptr) currentFont_->fontGetTextExtent(text, &w, &h);
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

// Every font draws its queued text, in list order. The fonts bind their own buffers, so the bind
// cache no longer tells what the device has bound.
void D3DRasterizer::flushFonts() {
    for (int32_t i = 0; i < fonts_.count(); ++i) static_cast<RasterFont*>(fonts_.item(i))->fontEnd();
    resetBindCache();
}

// ---- Fade quad ----

// Made after the dynamic buffers (its failure is not one of the device objects'); the colour starts
// transparent black. The quad is written at once from the kept level, so that a fade in progress
// when the device was reset shows at the next frame; the rebuilt flag stays clear, as after every
// creation of the device objects.
void D3DRasterizer::createFadeQuad() {
    if (fadeQuad_ != nullptr) return;
    if (d3d::failed(device_->CreateVertexBuffer(80, d3d::kUsageWriteOnly, d3d::kFvfXyzRhw | d3d::kFvfDiffuse,
                                                d3d::kPoolDefault, &fadeQuad_, nullptr)))
        fadeQuad_ = nullptr;
    fadeColor_ = {0.0f, 0.0f, 0.0f, 0.0f};
    rebuildFadeQuad();
    fadeRebuilt_ = 0;
}

void D3DRasterizer::rastSetFadeLevel(int level) {
    if (level == fadeLevel_) return;
    fadeLevel_ = level;
    rebuildFadeQuad();
}

void D3DRasterizer::rastSetFadeColor(const ColorRGBA* color) {
    if (fadeQuad_ == nullptr || color == nullptr) return;
    if (color->r == fadeColor_.r && color->g == fadeColor_.g && color->b == fadeColor_.b &&
        color->a == fadeColor_.a)
        return;
    fadeColor_ = *color;
    rebuildFadeQuad();
}

// Lowering the level darkens red linearly and green quadratically, leaves blue and drives the alpha
// toward 1.
void D3DRasterizer::rebuildFadeQuad() {
    if (fadeQuad_ == nullptr) return;
    float r = fadeColor_.r, g = fadeColor_.g, b = fadeColor_.b, a = fadeColor_.a;
    if (fadeLevel_ < 100) {
        float f = static_cast<float>(fadeLevel_) * 0.01f;
        f = f <= 0.0f ? 0.0f : f >= 1.0f ? 1.0f : f;
        r = r * f;
        g = g * f * f;
        a = (1.0f - a) * (1.0f - f) + a;
    }
    const uint32_t color = packColor(r, g, b, a);
    void* data = nullptr;
    if (d3d::failed(fadeQuad_->Lock(0, 0, &data, 0)) || data == nullptr) return;
    const float w = static_cast<float>(present_.backBufferWidth),
                h = static_cast<float>(present_.backBufferHeight);
    const float corners[4][2] = {{0.0f, h}, {0.0f, 0.0f}, {w, h}, {w, 0.0f}};
    auto* out = static_cast<uint8_t*>(data);
    for (int i = 0; i < 4; ++i) {
        const float v[4] = {corners[i][0], corners[i][1], 0.0f, 1.0f};
        std::memcpy(out + i * 20, v, sizeof v);
        std::memcpy(out + i * 20 + 16, &color, 4);
    }
    fadeQuad_->Unlock();
    fadeRebuilt_ = 1;
}

// At the end of a frame, over everything drawn (scene, screen-space drawing and text): once after a
// change, and in every frame while the colour has alpha or the level fades.
void D3DRasterizer::drawFadeQuad() {
    if (fadeQuad_ == nullptr || !(fadeRebuilt_ || fadeColor_.a > 0.0f || fadeLevel_ < 100)) return;
    setRenderState(d3d::kRsZEnable, 0);
    setRenderState(d3d::kRsZWriteEnable, 0);
    setRenderState(d3d::kRsStencilEnable, 0);
    setRenderState(d3d::kRsDepthBias, 0);
    setRenderState(d3d::kRsShadeMode, d3d::kShadeFlat);
    setRenderState(d3d::kRsCullMode, d3d::kCullNone);
    setRenderState(d3d::kRsMultiSampleAntialias, 0);
    setRenderState(d3d::kRsLighting, 0);
    setRenderState(d3d::kRsFogEnable, 0);
    setRenderState(d3d::kRsSpecularEnable, 0);
    setRenderState(d3d::kRsAlphaBlendEnable, 1);
    setRenderState(d3d::kRsSrcBlend, d3d::kBlendSrcAlpha);
    setRenderState(d3d::kRsDestBlend, d3d::kBlendInvSrcAlpha);
    setRenderState(d3d::kRsAlphaTestEnable, 0);
    setRenderState(d3d::kRsIndexedVertexBlendEnable, 0);
    device_->SetTexture(0, nullptr);
    device_->SetTextureStageState(0, d3d::kTssColorOp, d3d::kTopSelectArg2);
    device_->SetTextureStageState(0, d3d::kTssColorArg2, d3d::kTaDiffuse);
    device_->SetTextureStageState(0, d3d::kTssAlphaOp, d3d::kTopSelectArg2);
    device_->SetTextureStageState(0, d3d::kTssAlphaArg2, d3d::kTaDiffuse);
    device_->SetTextureStageState(0, d3d::kTssTextureTransformFlags, d3d::kTtffDisable);
    device_->SetSamplerState(0, d3d::kSampMinFilter, d3d::kTexfPoint);
    device_->SetSamplerState(0, d3d::kSampMagFilter, d3d::kTexfPoint);
    device_->SetSamplerState(0, d3d::kSampMipFilter, d3d::kTexfNone);
    device_->SetTextureStageState(1, d3d::kTssColorOp, d3d::kTopDisable);
    device_->SetTextureStageState(1, d3d::kTssAlphaOp, d3d::kTopDisable);
    bind(fadeQuad_, nullptr, d3d::kFvfXyzRhw | d3d::kFvfDiffuse, 20);
    device_->DrawPrimitive(d3d::kPtTriangleStrip, 0, 2);
    primitiveCount_ += 2;
    fadeRebuilt_ = 0;
    // The overlay left its own states and stages on the device.
    currentMaterialId_ = -1;
    currentMaterial_ = nullptr;
    currentPassSet_ = nullptr;
}
