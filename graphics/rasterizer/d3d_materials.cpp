// Materials: ids, the material cache, the material's properties and the passes of its pass set with
// the blend, colour and alpha op tables and the stages' textures and samplers.
#include "graphics/rasterizer/d3d_rasterizer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "graphics/rasterizer/gfx_module_state.h"
#include "platform/d3d9/d3d9.h"
#include "support/material.h"
#include "support/module_globals.h"

namespace d3d = plat::d3d9;

namespace {

// Maps the texture coordinates of a reflection-mapped stage (camera-space normals) into the texture.
const d3d::Matrix kReflectionMatrix = {{{0.5f, 0.0f, 0.0f, 0.0f},
                                        {0.0f, -0.5f, 0.0f, 0.0f},
                                        {0.0f, 0.0f, 1.0f, 0.0f},
                                        {0.5f, 0.5f, 0.0f, 1.0f}}};

// Blend ops by MaterialBlendOp: enable, source, destination (0: left unchanged).
constexpr uint32_t kBlendTable[][3] = {
    {1, d3d::kBlendZero, d3d::kBlendOne},                // ZERO
    {0, 0, 0},                                           // ONE
    {1, d3d::kBlendOne, d3d::kBlendOne},                 // ADD
    {1, d3d::kBlendDestColor, d3d::kBlendZero},          // MODULATE
    {1, d3d::kBlendOne, d3d::kBlendSrcColor},            // MODULATE_AND_ADD_SRC
    {1, d3d::kBlendDestColor, d3d::kBlendOne},           // MODULATE_AND_ADD_DST
    {1, d3d::kBlendDestColor, d3d::kBlendSrcColor},      // MODULATE_MUL_2
    {1, d3d::kBlendZero, d3d::kBlendInvSrcColor},        // MODULATE_INV_SRC
    {1, d3d::kBlendInvDestColor, d3d::kBlendZero},       // MODULATE_INV_DST
    {1, d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha},    // BLEND_SRC_ALPHA
    {1, d3d::kBlendDestAlpha, d3d::kBlendInvDestAlpha},  // BLEND_DST_ALPHA
    {1, d3d::kBlendInvSrcAlpha, d3d::kBlendSrcAlpha},    // BLEND_INV_SRC_ALPHA
    {1, d3d::kBlendInvDestAlpha, d3d::kBlendDestAlpha},  // BLEND_INV_DST_ALPHA
    {1, d3d::kBlendSrcAlpha, d3d::kBlendOne},            // BLEND_SRC_ALPHA_ADD_DST
    {1, d3d::kBlendOne, d3d::kBlendInvSrcAlpha},         // BLEND_INV_SRC_ALPHA_ADD_SRC
};

// Stage ops by TextureStageOp: device op, argument 1, argument 2 (kNoArg: not sent).
constexpr uint32_t kNoArg = 0xFFFFFFFFu;
// One row of texture stage settings. An argument equal to kNoArg is not sent, so the device keeps
// whatever that argument was before.
struct StageOp {
    uint32_t op, arg1, arg2;
};
// Indexed directly by the op value, so the rows must stay in the order of TextureStageOp. Colour
// and alpha share the table.
constexpr StageOp kStageOps[] = {
    {d3d::kTopDisable, kNoArg, kNoArg},                              // NO_OP
    {d3d::kTopSelectArg1, d3d::kTaTexture, kNoArg},                  // TEXTURE
    {d3d::kTopSelectArg2, kNoArg, d3d::kTaCurrent},                  // DIFFUSE
    {d3d::kTopSelectArg1, d3d::kTaSpecular, kNoArg},                 // SPECULAR
    {d3d::kTopAdd, d3d::kTaTexture, d3d::kTaCurrent},                // TEXTURE_ADD_CURRENT
    {d3d::kTopAdd, d3d::kTaTexture, d3d::kTaDiffuse},                // TEXTURE_ADD_DIFFUSE
    {d3d::kTopAdd, d3d::kTaTexture, d3d::kTaSpecular},               // TEXTURE_ADD_SPECULAR
    {d3d::kTopModulate, d3d::kTaTexture, d3d::kTaCurrent},           // TEXTURE_MODULATE_CURRENT
    {d3d::kTopModulate, d3d::kTaTexture, d3d::kTaDiffuse},           // TEXTURE_MODULATE_DIFFUSE
    {d3d::kTopModulate, d3d::kTaTexture, d3d::kTaSpecular},          // TEXTURE_MODULATE_SPECULAR
    {d3d::kTopBlendTextureAlpha, d3d::kTaTexture, d3d::kTaCurrent},  // TEXTURE_BLEND_TEXTURE_ALPHA
    {d3d::kTopBlendCurrentAlpha, d3d::kTaTexture, d3d::kTaCurrent},  // TEXTURE_BLEND_CURRENT_ALPHA
};
// With 12 rows, ops 0 to 11 come from the table. Ops beyond it are handled one by one in
// applyColorOp and applyAlphaOp, which do not accept the same ones.
constexpr int kCommonStageOps = static_cast<int>(sizeof kStageOps / sizeof kStageOps[0]);

}  // namespace

// Each call hands out a new id, also for a material registered before. As currentMaterialId_ is
// left alone, the new id no longer matches it and the next rastSetMaterial sends the material in
// full. Nothing reaches the device here.
void D3DRasterizer::rastRegisterMaterial(MaterialDefinition* material) {
    currentMaterial_ = material;
    if (material != nullptr) material->materialId = nextMaterialId_++;
}

// Makes a material current and leaves its pass 0 on the device, which is what draw expects: it
// draws once as things stand and applies later passes itself. Null only clears the fields; the
// device keeps the previous states.
void D3DRasterizer::rastSetMaterial(MaterialDefinition* material) {
    if (material == nullptr) {
        currentMaterial_ = nullptr;
        currentPassSet_ = nullptr;
        passCount_ = 0;
        stageCount_ = 0;
        currentMaterialId_ = -1;
        return;
    }
    // An id of 0 or less marks a material that was never registered. It gets one here, even when
    // there is no device yet.
    if (material->materialId <= 0) material->materialId = nextMaterialId_++;
    if (device_ == nullptr) return;
    // The short path needs an earlier applied material, the same id and the same object. A
    // material changed in place is therefore not noticed unless it gets a new id or has the top
    // flag bit set, which forces the full path each time.
    if (currentMaterialId_ > 0 && !(static_cast<uint32_t>(material->flags) & 0x80000000u) &&
        material->materialId == currentMaterialId_ && material == currentMaterial_) {
        // The last draw may have ended on a later pass.
        if (passCount_ > 1) applyPass(0);
        return;
    }
    currentMaterial_ = material;
    // stageClass_ comes from deriveDeviceProperties. A device with 4 usable stages has class 2 and
    // so gets passSets[2].
    currentPassSet_ = &material->passSets[stageClass_];
    currentMaterialId_ = material->materialId;
    // Both counts are clamped because draw relies on them: stageCount_ sets how many texture pairs
    // are copied for eight-pair colour vertices, and passCount_ bounds its pass loop.
    stageCount_ = std::clamp<int32_t>(material->stageCount, 0, kMaterialMaxStages);
    passCount_ = std::clamp<int32_t>(currentPassSet_->passCount, 0, kPassSetPasses);
    applyMaterialProperties(*material);
    applyPass(0);
}

// Sends everything that is the same for all passes of a material. Blending and texture stages
// belong to applyPass.
void D3DRasterizer::applyMaterialProperties(const MaterialDefinition& m) {
    d3d::Material dm;
    // The alpha of the material colours is 0; opacity travels through the texture factor below
    // instead.
    dm.diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], 0.0f};
    dm.ambient = {m.ambient[0], m.ambient[1], m.ambient[2], 0.0f};
    if (m.flags & kMaterialSpecularEnabled) {
        setRenderState(d3d::kRsSpecularEnable, 1);
        dm.specular = {m.specular[0] * m.specularLevel, m.specular[1] * m.specularLevel,
                       m.specular[2] * m.specularLevel, 0.0f};
        dm.power = m.specularPower;
    } else {
        setRenderState(d3d::kRsSpecularEnable, 0);
    }
    if (m.flags & kMaterialEmissiveEnabled) dm.emissive = {m.emissive[0], m.emissive[1], m.emissive[2], 0.0f};
    device_->SetMaterial(&dm);

    // Opacity goes into the top byte of the texture factor, where the kStageTransparency alpha op
    // reads it. A transparency of 0.25 gives 191.25, cut to 191, so the factor is 0xBF000000. The
    // negated comparison also turns NaN into 0, which keeps the integer conversion in range.
    float opacity = (1.0f - m.transparency) * 255.0f;
    opacity = !(opacity > 0.0f) ? 0.0f : std::min(opacity, 255.0f);
    setRenderState(d3d::kRsTextureFactor, static_cast<uint32_t>(opacity) << 24);

    int cull = m.cullMode;
    // Reversed culling swaps the two winding modes. A material without culling stays that way.
    if (gfxModuleState().cullReversed && (cull == kCullCounterClockwise || cull == kCullClockwise))
        cull = cull == kCullCounterClockwise ? kCullClockwise : kCullCounterClockwise;
    setRenderState(d3d::kRsCullMode, cull == kCullCounterClockwise ? d3d::kCullCcw
                                     : cull == kCullClockwise      ? d3d::kCullCw
                                                                   : d3d::kCullNone);
    setRenderState(d3d::kRsAlphaTestEnable, (m.flags & kMaterialAlphaTestEnabled) ? 1 : 0);
    // Depth testing needs both the material's wish and a real depth buffer. Writing depends on
    // testing: a material with only the write flag writes no depth.
    if ((m.flags & kMaterialDepthBufferCheck) && depthBuffer_) {
        setRenderState(d3d::kRsZEnable, 1);
        setRenderState(d3d::kRsZWriteEnable, (m.flags & kMaterialDepthBufferWrite) ? 1 : 0);
    } else {
        setRenderState(d3d::kRsZEnable, 0);
        setRenderState(d3d::kRsZWriteEnable, 0);
    }
    // The rasterizer's fog switch comes first; the material's flag counts only while it is on.
    if (!fogEnabled_) {
        setRenderState(d3d::kRsFogEnable, 0);
    } else if (m.flags & kMaterialFogEnabled) {
        setRenderState(d3d::kRsFogEnable, 1);
        if (rangeFog_) setRenderState(d3d::kRsRangeFogEnable, 1);
    } else {
        setRenderState(d3d::kRsFogEnable, 0);
    }
    setRenderState(d3d::kRsLighting, (m.flags & kMaterialLightEnabled) ? 1 : 0);
}

// Maps the pass's stage list onto device stages 0, 1, 2 and so on. Two indices are in play: j is
// the device stage, s the material stage placed on it. Does nothing without a current material or
// for a pass out of range.
void D3DRasterizer::applyPass(int pass) {
    if (currentPassSet_ == nullptr || currentMaterial_ == nullptr || pass < 0 || pass >= kPassSetPasses)
        return;
    const MaterialPass& p = currentPassSet_->passes[pass];
    applyBlendOp(p.blendOp);
    const uint32_t stages = static_cast<uint32_t>(std::clamp<int>(p.stageCount, 0, kMaterialMaxStages));
    for (uint32_t j = 0; j < stages; ++j) {
        const int s = p.stages[j];
        // An entry that names no material stage only unbinds the texture; the ops of that device
        // stage stay as they were.
        if (s < 0 || s >= kMaterialMaxStages) {
            device_->SetTexture(j, nullptr);
            continue;
        }
        const TextureStage& stage = currentMaterial_->stages[s];
        applyColorOp(j, stage.colorOp);
        applyAlphaOp(j, stage.alphaOp);
        // Without a texture the coordinate setup is skipped, but the colour and alpha ops set
        // above remain in force.
        if (!applyStageTexture(j, &stage)) continue;
        // Coordinates are made from the camera-space normal, and the matrix moves them from -1..1
        // to 0..1 with v turned over. A normal with x -1 and y 1 lands at u 0, v 0; one facing
        // straight along z lands at 0.5, 0.5.
        if (stage.flags & kStageReflectionMapping) {
            device_->SetTransform(d3d::kTsTexture0 + j, &kReflectionMatrix);
            device_->SetTextureStageState(j, d3d::kTssTexCoordIndex,
                                          static_cast<uint32_t>(s) | d3d::kTciCameraSpaceNormal);
            device_->SetTextureStageState(j, d3d::kTssTextureTransformFlags, d3d::kTtffCount2);
        } else {
            // Has to be switched off explicitly, since an earlier reflection-mapped stage may have
            // left the transform on.
            device_->SetTextureStageState(j, d3d::kTssTextureTransformFlags, d3d::kTtffDisable);
            // The coordinate set follows the material stage, not the device stage. If a second
            // pass puts material stage 2 on device stage 0, it still reads texture pair 2 of the
            // vertices.
            device_->SetTextureStageState(j, d3d::kTssTexCoordIndex, static_cast<uint32_t>(s));
        }
    }
    // Direct3D stops at the first stage whose colour op is disabled, so this cuts off stages left
    // over from a longer pass. When every device stage is in use there is none left to disable.
    if (stages < d3d::kMaxTextureStages)
        device_->SetTextureStageState(stages, d3d::kTssColorOp, d3d::kTopDisable);
}

// The op is a row number in kBlendTable and is checked first. An unknown op is logged and uses the
// ZERO row, source times 0 plus destination times 1, which leaves the colours on the screen
// unchanged.
void D3DRasterizer::applyBlendOp(int op) {
    if (op < 0 || op > kBlendInvSrcAlphaAddSrc) {
        dbgPrint("Unknown BlendOp %d...", op);
        op = kBlendZero;
    }
    const uint32_t* b = kBlendTable[op];
    setRenderState(d3d::kRsAlphaBlendEnable, b[0]);
    // The factors have no effect while blending is off, so the ONE row sends nothing more.
    if (b[0]) {
        setRenderState(d3d::kRsSrcBlend, b[1]);
        setRenderState(d3d::kRsDestBlend, b[2]);
    }
}

// Sets how a device stage computes its colour. An unknown op is logged and disables the stage,
// which also ends the chain for the stages after it. kStageTransparency has no colour meaning and
// counts as unknown here.
void D3DRasterizer::applyColorOp(uint32_t stage, int op) {
    StageOp s;
    if (op >= 0 && op < kCommonStageOps) {
        s = kStageOps[op];
    } else if (op == kStageBumpMap) {
        s = {d3d::kTopBumpEnvMapLuminance, d3d::kTaTexture, d3d::kTaCurrent};
    } else {
        dbgPrint("Unknown ColorOp %d at stage #%d...", op, static_cast<int>(stage));
        s = {d3d::kTopDisable, kNoArg, kNoArg};
    }
    device_->SetTextureStageState(stage, d3d::kTssColorOp, s.op);
    if (s.arg1 != kNoArg) device_->SetTextureStageState(stage, d3d::kTssColorArg1, s.arg1);
    if (s.arg2 != kNoArg) device_->SetTextureStageState(stage, d3d::kTssColorArg2, s.arg2);
    if (op == kStageBumpMap) {
        // Stage states are 32-bit integers, so floats are passed as their bit patterns: 0.5f goes
        // as 0x3F000000, where a plain conversion would give 0. The matrix halves the bump offsets
        // without rotating them, and scale 1 with offset 0 leaves the luminance as it is.
        device_->SetTextureStageState(stage, d3d::kTssBumpEnvMat00, std::bit_cast<uint32_t>(0.5f));
        device_->SetTextureStageState(stage, d3d::kTssBumpEnvMat01, std::bit_cast<uint32_t>(0.0f));
        device_->SetTextureStageState(stage, d3d::kTssBumpEnvMat10, std::bit_cast<uint32_t>(0.0f));
        device_->SetTextureStageState(stage, d3d::kTssBumpEnvMat11, std::bit_cast<uint32_t>(0.5f));
        device_->SetTextureStageState(stage, d3d::kTssBumpEnvLScale, std::bit_cast<uint32_t>(1.0f));
        device_->SetTextureStageState(stage, d3d::kTssBumpEnvLOffset, std::bit_cast<uint32_t>(0.0f));
    }
}

// The counterpart of applyColorOp for alpha, with the same table but its own handling of the ops
// beyond it.
void D3DRasterizer::applyAlphaOp(uint32_t stage, int op) {
    StageOp s;
    if (op >= 0 && op < kCommonStageOps) {
        s = kStageOps[op];
    } else if (op == kStageBumpMap) {
        // A bump map stage has no alpha of its own to add, so the alpha of the stage before is
        // passed on.
        s = {d3d::kTopSelectArg1, d3d::kTaCurrent, kNoArg};
    } else if (op == kStageTransparency) {
        // The alpha of the texture factor that the material's transparency set.
        s = {d3d::kTopSelectArg1, d3d::kTaTFactor, kNoArg};
    } else {
        dbgPrint("Unknown AlphaOp %d at stage #%d...", op, static_cast<int>(stage));
        s = {d3d::kTopDisable, kNoArg, kNoArg};
    }
    device_->SetTextureStageState(stage, d3d::kTssAlphaOp, s.op);
    if (s.arg1 != kNoArg) device_->SetTextureStageState(stage, d3d::kTssAlphaArg1, s.arg1);
    if (s.arg2 != kNoArg) device_->SetTextureStageState(stage, d3d::kTssAlphaArg2, s.arg2);
}

// The stage's texture and sampler states; 0 when the stage got no texture.
int D3DRasterizer::applyStageTexture(uint32_t stage, const TextureStage* t) {
    if (t == nullptr) {
        device_->SetTexture(stage, nullptr);
        return 0;
    }
    int id;
    if (t->flags & kStageReflectionMapping) {
        const int count = static_cast<int>(reflectionIds_.size());
        // No reflection set is loaded, either because none was given or because rastReleaseDevice
        // cleared it.
        if (count == 0) {
            device_->SetTexture(stage, nullptr);
            return 0;
        }
        // Reflectivity chooses one texture of the set. With 4 textures, 0.5 gives 2.0 and index 2,
        // while 1.0 gives 4.0 and is held at 3. Zero, negative values and NaN give 0. The limits
        // are tested before the conversion to int, so the index stays inside the list.
        const float pick = static_cast<float>(count) * currentMaterial_->reflectivity;
        const int index = !(pick > 0.0f)                      ? 0
                          : pick >= static_cast<float>(count) ? count - 1
                                                              : static_cast<int>(pick);
        id = reflectionIds_[static_cast<size_t>(index)];
    } else {
        id = t->textureIndex;
    }
    // A valid id can still have an empty slot, for instance a render target texture after
    // rastReleaseDeviceResources.
    d3d::Texture* texture = validTextureId(id) ? slots_.record(id)->texture : nullptr;
    if (texture == nullptr) {
        device_->SetTexture(stage, nullptr);
        return 0;
    }
    device_->SetTexture(stage, texture);
    if (t->flags & kStageFilterEnabled) {
        device_->SetSamplerState(stage, d3d::kSampMagFilter, magFilter_);
        device_->SetSamplerState(stage, d3d::kSampMinFilter, minFilter_);
    } else {
        device_->SetSamplerState(stage, d3d::kSampMagFilter, d3d::kTexfPoint);
        device_->SetSamplerState(stage, d3d::kSampMinFilter, d3d::kTexfPoint);
    }
    // Without the mipmap flag only the largest level is sampled, even if the texture has more.
    device_->SetSamplerState(stage, d3d::kSampMipFilter,
                             (t->flags & kStageMipMap) ? mipFilter_ : d3d::kTexfNone);
    // Mirror wins when both flags are set; with neither, coordinates are clamped to the edge.
    auto address = [](int32_t flags, int32_t mirror, int32_t tile) {
        return (flags & mirror) ? d3d::kTaddressMirror
               : (flags & tile) ? d3d::kTaddressWrap
                                : d3d::kTaddressClamp;
    };
    device_->SetSamplerState(stage, d3d::kSampAddressU, address(t->flags, kStageMirrorU, kStageTileU));
    device_->SetSamplerState(stage, d3d::kSampAddressV, address(t->flags, kStageMirrorV, kStageTileV));
    return 1;
}

// The key alone decides whether the list is replaced: with an unchanged key, new ids are ignored.
// The ids are copied, so the caller's array is not needed afterwards. A current material shows the
// new set only when one of its passes is applied again.
void D3DRasterizer::rastSetReflectionTextures(int setKey, int count, const int* textureIds) {
    if (setKey == reflectionKey_) return;
    reflectionKey_ = setKey;
    // A null array must bring the count to 0, or the copy below would read through it. The list
    // ends up empty and reflection stages then get no texture.
    if (textureIds == nullptr || count < 0) count = 0;
    reflectionIds_.assign(textureIds, textureIds + count);
}
