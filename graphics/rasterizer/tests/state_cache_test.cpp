// What reaches the device: the state caches (bind, world matrix, material), the material's
// properties and op tables, lights, camera, viewport, clears, antialiasing and the stencil states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/rasterizer/tests/raster_fixture.h"

namespace rastertest {
namespace {

using testkit::D3dCall;

// Gives each test a device, a one-quad grid four units in front of the viewer and a begun frame,
// so it can call the rasterizer at once and then ask the device what arrived. There are two
// sources of evidence: the counting wrapper tells how many calls were made, and its inner device
// tells which state is now in force. A cache test makes its calls once, clears the counts with
// resetCounts() and then repeats them, so that what is counted is the repeat alone.
class StateCache : public RasterTest {
protected:
    // The order matters: the base set-up comes before make(), and beginFrame() comes last because
    // it needs the device. The calls made by the clear stay in the counts until a test resets
    // them.
    void SetUp() override {
        RasterTest::SetUp();
        make();
        makeGrid(1, 0, 4, 0, 2, &vertices, &indices);
        beginFrame();
    }
    // Ends the frame that SetUp left open before the base class cleans up. The guard covers a
    // failed make(), where there is no device to present with. A test that calls endFrame() itself
    // has to begin another frame, because this one ends a frame too.
    void TearDown() override {
        if (raster != nullptr && raster->rastIsDeviceReady()) endFrame();
        RasterTest::TearDown();
    }
    // The triangle count is the index count divided by 3, so the single quad of SetUp gives 6 / 3
    // = 2. Each call passes the same arrays and format, which lets a second call find everything
    // bound already.
    void drawGrid() {
        raster->rastDrawMesh(kVertexNormalTex1, static_cast<int>(indices.size() / 3), vertices.data(),
                             static_cast<int>(vertices.size()), indices.data(),
                             static_cast<int>(indices.size()));
    }
    // Reads from the inner device, past the counting wrapper, so looking at a state cannot change
    // the counts a test is about to compare. v starts at 0, so a read that writes nothing shows up
    // as 0.
    uint32_t renderState(uint32_t state) {
        uint32_t v = 0;
        counting()->inner()->GetRenderState(state, &v);
        return v;
    }
    // Works like renderState(), for one texture stage. Float states come back as their raw 32 bits
    // and must be copied into a float by the caller.
    uint32_t stageState(uint32_t stage, uint32_t type) {
        uint32_t v = 0;
        counting()->inner()->GetTextureStageState(stage, type, &v);
        return v;
    }
    // on starts at 0, so an index for which the device writes nothing reads as switched off. The
    // light test relies on this when it looks beyond the eight lights.
    int lightEnabled(uint32_t index) {
        int on = 0;
        counting()->inner()->GetLightEnable(index, &on);
        return on;
    }
    std::vector<NormalVertex> vertices;
    std::vector<uint16_t> indices;
};

// The first round fills the caches and is left out of the counts. After that, setting an equal
// transform and the same material must send nothing, so 100 rounds give 100 device calls, all of
// them draws.
TEST_F(StateCache, AHundredMeshesOfOneMaterialSendOnlyTheirDraws) {
    MaterialDefinition material = makeMaterial(kMaterialLightEnabled | kMaterialDepthBufferCheck);
    raster->rastSetWorldTransform(kOrigin, kIdentity);
    raster->rastSetMaterial(&material);
    drawGrid();
    counting()->resetCounts();
    for (int i = 0; i < 100; ++i) {
        raster->rastSetWorldTransform(kOrigin, kIdentity);
        raster->rastSetMaterial(&material);
        drawGrid();
    }
    EXPECT_EQ(counting()->count(D3dCall::DrawIndexedPrimitive), 100);
    EXPECT_EQ(counting()->stateAndDrawCalls(), 100);
    // The primitive count belongs to the rasterizer and is not touched by resetCounts(), so the
    // warm-up draw is in it: 101 draws of 2 triangles make 202.
    EXPECT_EQ(raster->rastGetPrimitiveCount(), 101 * 2);
}

// Walks through the rules for a material cache hit: same object, same id, no forcing flag and no
// null set in between. SetMaterial counts tell a full application from a hit, since a hit does not
// send the material's properties again.
TEST_F(StateCache, MaterialCacheByIdAndObject) {
    MaterialDefinition onePass = makeMaterial(0, kBlendOne, {{}});
    MaterialDefinition threePass = makeMaterial(0, kBlendOne, {{}, {}});
    setPass(threePass, 1, kBlendAdd, {1});
    setPass(threePass, 2, kBlendModulate, {0});
    MaterialDefinition always = makeMaterial(static_cast<int32_t>(0x80000000u));

    // Ids are handed out at the first use and kept.
    EXPECT_EQ(onePass.materialId, -1);
    // The first set both hands out the id and applies the material. The calls after the reset
    // therefore see a material that is already current.
    raster->rastSetMaterial(&onePass);
    const int32_t id = onePass.materialId;
    EXPECT_GT(id, 0);
    counting()->resetCounts();
    raster->rastSetMaterial(&onePass);
    EXPECT_EQ(counting()->total(), 0);
    EXPECT_EQ(onePass.materialId, id);

    // Three passes: pass 0 is applied again (its blend op and stages), not the material's properties.
    raster->rastSetMaterial(&threePass);
    counting()->resetCounts();
    raster->rastSetMaterial(&threePass);
    EXPECT_EQ(counting()->count(D3dCall::SetMaterial), 0);
    EXPECT_EQ(counting()->count(D3dCall::SetRenderState), 1);  // blend op ONE: enable FALSE only
    // The exact number of stage calls is left open; it is enough that the stages of pass 0 are
    // sent again. Later passes overwrite them while drawing, so a hit cannot assume they are still
    // in place.
    EXPECT_GT(counting()->count(D3dCall::SetTextureStageState), 0);

    // The top flag bit: applied in full every time.
    raster->rastSetMaterial(&always);
    counting()->resetCounts();
    for (int i = 0; i < 3; ++i) raster->rastSetMaterial(&always);
    EXPECT_EQ(counting()->count(D3dCall::SetMaterial), 3);

    // A copy with the same id is another object: a miss.
    MaterialDefinition copy = onePass;
    // onePass is made current again first, so that the id of the copy equals the current one and
    // the object's address is the one thing that differs.
    raster->rastSetMaterial(&onePass);
    counting()->resetCounts();
    raster->rastSetMaterial(&copy);
    EXPECT_EQ(counting()->count(D3dCall::SetMaterial), 1);

    // Null clears the current material; the next set is a miss.
    raster->rastSetMaterial(nullptr);
    EXPECT_EQ(raster->currentMaterialId(), -1);
    counting()->resetCounts();
    raster->rastSetMaterial(&copy);
    EXPECT_EQ(counting()->count(D3dCall::SetMaterial), 1);

    // Registration hands out the next id without applying anything.
    MaterialDefinition registered = makeMaterial(0);
    counting()->resetCounts();
    raster->rastRegisterMaterial(&registered);
    // The id must be larger than the last one handed out, which was that of the forced material;
    // the copy brought its own along and used up none.
    EXPECT_GT(registered.materialId, always.materialId);
    EXPECT_EQ(counting()->total(), 0);
}

// The module's cull switch is read while a material is being applied and is not part of the cache
// key. Flipping it leaves the device as it was until the material is applied in full again.
TEST_F(StateCache, CullReversedTakesEffectOnlyAtTheNextMiss) {
    MaterialDefinition a = makeMaterial(0), b = makeMaterial(0);
    a.cullMode = kCullCounterClockwise;
    raster->rastSetMaterial(&a);
    EXPECT_EQ(renderState(d3d::kRsCullMode), d3d::kCullCcw);
    gfxModuleState().cullReversed = 1;
    raster->rastSetMaterial(&a);
    EXPECT_EQ(renderState(d3d::kRsCullMode), d3d::kCullCcw);
    // Setting b replaces a as the current material, so the next set of a is a miss and turns
    // counter-clockwise into clockwise.
    raster->rastSetMaterial(&b);
    raster->rastSetMaterial(&a);
    EXPECT_EQ(renderState(d3d::kRsCullMode), d3d::kCullCw);
}

// Covers the two caches beside the material: the world matrix, and the bound buffers with their
// vertex format. The counts after the second reset add up across several draws, so each
// expectation includes the draws before it.
TEST_F(StateCache, WorldTransformAndBindingAreSentWhenTheyChange) {
    MaterialDefinition material = makeMaterial(0);
    raster->rastSetMaterial(&material);
    counting()->resetCounts();
    const float moved[3] = {0, 0, 1};
    raster->rastSetWorldTransform(kOrigin, kIdentity);
    raster->rastSetWorldTransform(kOrigin, kIdentity);
    raster->rastSetWorldTransform(moved, kIdentity);
    // Of the three sets, the first and the third are sent; the second repeats the first.
    EXPECT_EQ(counting()->count(D3dCall::SetTransform), 2);
    d3d::Matrix world;
    counting()->inner()->GetTransform(d3d::kTsWorld, &world);
    // The translation sits in the fourth row of the matrix, so a move of 1 along z appears in
    // m[3][2].
    EXPECT_EQ(world.m[3][2], 1.0f);
    EXPECT_EQ(world.m[3][3], 1.0f);

    // This draw binds the buffers and the format; the one after the reset can then find them in
    // place.
    drawGrid();
    counting()->resetCounts();
    drawGrid();  // same buffers and format
    EXPECT_EQ(counting()->count(D3dCall::SetStreamSource) + counting()->count(D3dCall::SetIndices) +
                  counting()->count(D3dCall::SetFVF),
              0);
    NormalVertex strip[4] = {};
    raster->rastDrawMesh(kVertexNormalTex1, 0, strip, 4, nullptr, 0);  // no index buffer
    // Drawing without indices changes the index binding, which costs one call, while the vertex
    // buffer and format stay as the grid left them.
    EXPECT_EQ(counting()->count(D3dCall::SetIndices), 1);
    EXPECT_EQ(counting()->count(D3dCall::SetStreamSource), 0);
    LineVertex lines[2] = {{0, 4, 0, 1, 1, 1, 1}, {1, 4, 0, 1, 1, 1, 1}};
    const uint16_t lineIndices[2] = {0, 1};
    raster->rastDrawMesh(kVertexLine, 1, lines, 2, lineIndices, 2);
    // Another vertex format brings another vertex buffer, so the stream, the format and the vertex
    // shader are each sent once. The earlier grid and strip added nothing to these counts.
    EXPECT_EQ(counting()->count(D3dCall::SetStreamSource), 1);
    EXPECT_EQ(counting()->count(D3dCall::SetFVF), 1);
    EXPECT_EQ(counting()->count(D3dCall::SetVertexShader), 1);

    // A new frame sends the first transform and material again, whatever they were.
    endFrame();
    beginFrame();
    counting()->resetCounts();
    // Both values are the last ones sent in the previous frame. One call for each shows that the
    // caches were dropped at the frame change and not merely compared.
    raster->rastSetWorldTransform(moved, kIdentity);
    raster->rastSetMaterial(&material);
    EXPECT_EQ(counting()->count(D3dCall::SetTransform), 1);
    EXPECT_EQ(counting()->count(D3dCall::SetMaterial), 1);
}

// Device lights 0 to 3 hold the scene lights and 4 to 7 the extra ones. The test fills both
// ranges, offers more extra lights than fit, and then shrinks and clears them.
TEST_F(StateCache, SceneAndExtraLights) {
    std::vector<LightRecord> records;
    for (int i = 0; i < 8; ++i) records.push_back(directionalLight(0, 1, 0, {1, 1, 1}));
    records[5] = spotLight(0, 0, 0, 0, 1, 0, 30, 45, 10, {1, 0, 0});
    records[6] = pointLight(1, 2, 3, 4, {0, 1, 0});
    PointerArray scene, extra;
    // The arrays take addresses into records, so the vector must be complete by now: a later
    // push_back could move its elements and leave the pointers dangling.
    for (int i = 0; i < 4; ++i) scene.arrPush(&records[i]);
    for (int i = 0; i < 6; ++i) extra.arrPush(&records[2 + i]);
    raster->rastSetLights(&scene);
    raster->rastSetExtraLights(&extra);
    // Six extra lights are offered for four places, so the last two are dropped and indices 8 and
    // 9 stay off.
    for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(lightEnabled(i), i < 8 ? 1 : 0) << i;
    // Extra lights 4..7 are records 2..5: the spot light went to index 7.
    d3d::Light spot;
    counting()->inner()->GetLight(7, &spot);
    EXPECT_EQ(spot.type, d3d::kLightSpot);
    // The cone angles are given in degrees and reach the device in radians: 30 becomes 0.5236 and
    // 45 becomes 0.7854.
    EXPECT_EQ(spot.theta, 0.52359879f);
    EXPECT_EQ(spot.phi, 0.78539819f);
    EXPECT_EQ(spot.falloff, 1.0f);
    EXPECT_EQ(spot.diffuse.r, 1.0f);
    EXPECT_EQ(spot.specular.r, 0.0f);  // specular off

    PointerArray one;
    one.arrPush(&records[6]);
    counting()->resetCounts();
    counting()->tracing = true;
    raster->rastSetExtraLights(&one);
    // With one extra light left, index 4 is switched on and the three places behind it are
    // switched off one by one, so that no light of the longer list goes on shining.
    EXPECT_EQ(counting()->traced(D3dCall::LightEnable),
              (std::vector<std::string>{"4,1", "5,0", "6,0", "7,0"}));
    d3d::Light point;
    counting()->inner()->GetLight(4, &point);
    EXPECT_EQ(point.type, d3d::kLightPoint);
    // The quadratic attenuation is 6 / range²: for range 4 that is 6 x 0.25 x 0.25 = 0.375. Powers
    // of two keep the result exact, so EXPECT_EQ is enough.
    EXPECT_EQ(point.attenuation2, 6.0f * 0.25f * 0.25f);
    EXPECT_EQ(point.range, 4.0f);

    raster->rastDisableExtraLights();
    // Disabling the extra lights must leave the scene lights alone, which is why index 3 is looked
    // at as well.
    EXPECT_EQ(lightEnabled(4), 0);
    EXPECT_EQ(lightEnabled(3), 1);
    raster->rastDisableLights();
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(lightEnabled(i), 0);
}

TEST_F(StateCache, CameraViewportAndClears) {
    FixedCamera camera(128, 96);
    // The rows are right, forward and up. The middle row (-1, 0, 0) makes the camera look along
    // -x, and its right side then points to +y.
    const float o[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // looking along -x
    camera.cameraSetOrientation(o);
    camera.params.viewportLeft = 8;
    camera.params.viewportRight = 71;
    raster->rastSetCamera(&camera);
    d3d::Matrix view, projection;
    counting()->inner()->GetTransform(d3d::kTsView, &view);
    counting()->inner()->GetTransform(d3d::kTsProjection, &projection);
    // Columns of the view: right, up, forward.
    EXPECT_EQ(view.m[1][0], 1.0f);
    EXPECT_EQ(view.m[2][1], 1.0f);
    EXPECT_EQ(view.m[0][2], -1.0f);
    EXPECT_EQ(view.m[3][3], 1.0f);
    // The depth terms are far / (far - near) and -near x far / (far - near) with near 0.5 and far
    // 100, which maps depth to 0..1. m[2][3] = 1 copies the view depth into w for the perspective
    // divide.
    EXPECT_FLOAT_EQ(projection.m[2][2], 100.0f / 99.5f);
    EXPECT_FLOAT_EQ(projection.m[3][2], -0.5f * 100.0f / 99.5f);
    EXPECT_EQ(projection.m[2][3], 1.0f);
    d3d::Viewport vp;
    counting()->inner()->GetViewport(&vp);
    EXPECT_EQ(vp.x, 8u);
    // Both edges belong to the viewport, so the width is 71 - 8 + 1 = 64.
    EXPECT_EQ(vp.width, 64u);
    EXPECT_EQ(vp.height, 96u);

    camera.params.kind = kCameraOrthographic;
    raster->rastSetCamera(&camera);
    counting()->inner()->GetTransform(d3d::kTsProjection, &projection);
    // An orthographic projection has no divide: depth is scaled by 1 / (far - near), and w stays 1
    // through m[3][3].
    EXPECT_FLOAT_EQ(projection.m[2][2], 1.0f / 99.5f);
    EXPECT_EQ(projection.m[3][3], 1.0f);
    EXPECT_EQ(projection.m[2][3], 0.0f);

    // Clears by what the device has (depth and stencil here).
    counting()->resetCounts();
    counting()->tracing = true;
    const ColorRGB c{1.0f, 0.5f, 0.0f};
    raster->rastClear(&c, 1.0f);
    raster->rastClearTarget(&c);
    raster->rastClearDepth(0.5f);
    raster->rastClearStencil(2);
    // Each entry is the clear flags and the colour: target is 1, depth 2, stencil 4, and all three
    // together 7. 4294934272 is 0xFFFF7F00, where 0.5 x 255 = 127.5 is cut to 0x7F. The depth and
    // stencil values are not part of the trace.
    EXPECT_EQ(counting()->traced(D3dCall::Clear),
              (std::vector<std::string>{"7,4294934272", "1,4294934272", "2,0", "4,0"}));
}

// Sets one material with many flags and reads back what each field became on the device. The
// fields are given different numbers so that most mix-ups would show.
TEST_F(StateCache, MaterialProperties) {
    MaterialDefinition m =
        makeMaterial(kMaterialSpecularEnabled | kMaterialEmissiveEnabled | kMaterialFogEnabled |
                     kMaterialDepthBufferCheck | kMaterialAlphaTestEnabled | kMaterialLightEnabled);
    m.specular[0] = 0.5f;
    m.specularLevel = 0.5f;
    m.emissive[2] = 0.25f;
    m.transparency = 0.25f;
    m.cullMode = kCullClockwise;
    raster->rastSetMaterial(&m);
    d3d::Material dm;
    counting()->inner()->GetMaterial(&dm);
    // The specular colour is scaled by its level: 0.5 x 0.5 = 0.25.
    EXPECT_EQ(dm.specular.r, 0.25f);
    EXPECT_EQ(dm.power, 16.0f);
    EXPECT_EQ(dm.emissive.b, 0.25f);
    EXPECT_EQ(dm.diffuse.a, 0.0f);
    EXPECT_EQ(renderState(d3d::kRsSpecularEnable), 1u);
    // The texture factor carries opacity in its top byte: (1 - 0.25) x 255 = 191.25, cut to 191 =
    // 0xBF.
    EXPECT_EQ(renderState(d3d::kRsTextureFactor), 0xBF000000u);
    EXPECT_EQ(renderState(d3d::kRsCullMode), d3d::kCullCw);
    EXPECT_EQ(renderState(d3d::kRsAlphaTestEnable), 1u);
    EXPECT_EQ(renderState(d3d::kRsZEnable), 1u);
    // The flags ask for the depth check and for nothing else about depth, so testing is on while
    // writing is off.
    EXPECT_EQ(renderState(d3d::kRsZWriteEnable), 0u);
    EXPECT_EQ(renderState(d3d::kRsFogEnable), 1u);
    EXPECT_EQ(renderState(d3d::kRsLighting), 1u);

    // The scene's fog switch overrides the material's.
    raster->rastSetFogEnabled(0);
    // The material is already current, so without the top flag bit the next set would be a hit and
    // the new fog switch would not reach the device.
    m.flags |= static_cast<int32_t>(0x80000000u);
    raster->rastSetMaterial(&m);
    EXPECT_EQ(renderState(d3d::kRsFogEnable), 0u);
}

// Compares two translation tables row by row: blend op to render states, and stage op to texture
// stage states. The op is printed with each failure to name the row.
TEST_F(StateCache, BlendAndStageOpTables) {
    struct Blend {
        int op;
        uint32_t enable, src, dest;
    };
    // The columns are the engine's op, the enable state, and the source and destination factors.
    // ONE has no row because it sends no factors; it is tested after the loop.
    const Blend blends[] = {
        {0, 1, d3d::kBlendZero, d3d::kBlendOne},
        {2, 1, d3d::kBlendOne, d3d::kBlendOne},
        {3, 1, d3d::kBlendDestColor, d3d::kBlendZero},
        {4, 1, d3d::kBlendOne, d3d::kBlendSrcColor},
        {5, 1, d3d::kBlendDestColor, d3d::kBlendOne},
        {6, 1, d3d::kBlendDestColor, d3d::kBlendSrcColor},
        {7, 1, d3d::kBlendZero, d3d::kBlendInvSrcColor},
        {8, 1, d3d::kBlendInvDestColor, d3d::kBlendZero},
        {9, 1, d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha},
        {10, 1, d3d::kBlendDestAlpha, d3d::kBlendInvDestAlpha},
        {11, 1, d3d::kBlendInvSrcAlpha, d3d::kBlendSrcAlpha},
        {12, 1, d3d::kBlendInvDestAlpha, d3d::kBlendDestAlpha},
        {13, 1, d3d::kBlendSrcAlpha, d3d::kBlendOne},
        {14, 1, d3d::kBlendOne, d3d::kBlendInvSrcAlpha},
        {15, 1, d3d::kBlendZero, d3d::kBlendOne},  // unknown: as ZERO
    };
    for (const Blend& b : blends) {
        // The top flag bit forces a full application, so a row cannot pass on a cache hit from the
        // row before it.
        MaterialDefinition m = makeMaterial(static_cast<int32_t>(0x80000000u), b.op);
        raster->rastSetMaterial(&m);
        EXPECT_EQ(renderState(d3d::kRsAlphaBlendEnable), b.enable) << b.op;
        EXPECT_EQ(renderState(d3d::kRsSrcBlend), b.src) << b.op;
        EXPECT_EQ(renderState(d3d::kRsDestBlend), b.dest) << b.op;
    }
    EXPECT_TRUE(logged("Unknown BlendOp 15..."));
    // ONE only switches blending off and leaves the factors.
    MaterialDefinition one = makeMaterial(0, kBlendOne);
    raster->rastSetMaterial(&one);
    EXPECT_EQ(renderState(d3d::kRsAlphaBlendEnable), 0u);
    // The source factor is still the one from the last row of the table, which shows that ONE did
    // not send its own.
    EXPECT_EQ(renderState(d3d::kRsSrcBlend), d3d::kBlendZero);

    struct Op {
        int op;
        uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
    };
    constexpr uint32_t T = d3d::kTaTexture, C = d3d::kTaCurrent, D = d3d::kTaDiffuse, S = d3d::kTaSpecular,
                       F = d3d::kTaTFactor, X = 99;  // X: argument not sent
    // Colour and alpha are looked up separately, so a row may differ between them: op 12 bumps the
    // colour but passes the current alpha through, and op 13 is known as an alpha op and unknown
    // as a colour op.
    const Op ops[] = {
        {0, d3d::kTopDisable, X, X, d3d::kTopDisable, X, X},
        {1, d3d::kTopSelectArg1, T, X, d3d::kTopSelectArg1, T, X},
        {2, d3d::kTopSelectArg2, X, C, d3d::kTopSelectArg2, X, C},
        {3, d3d::kTopSelectArg1, S, X, d3d::kTopSelectArg1, S, X},
        {4, d3d::kTopAdd, T, C, d3d::kTopAdd, T, C},
        {5, d3d::kTopAdd, T, D, d3d::kTopAdd, T, D},
        {6, d3d::kTopAdd, T, S, d3d::kTopAdd, T, S},
        {7, d3d::kTopModulate, T, C, d3d::kTopModulate, T, C},
        {8, d3d::kTopModulate, T, D, d3d::kTopModulate, T, D},
        {9, d3d::kTopModulate, T, S, d3d::kTopModulate, T, S},
        {10, d3d::kTopBlendTextureAlpha, T, C, d3d::kTopBlendTextureAlpha, T, C},
        {11, d3d::kTopBlendCurrentAlpha, T, C, d3d::kTopBlendCurrentAlpha, T, C},
        {12, d3d::kTopBumpEnvMapLuminance, T, C, d3d::kTopSelectArg1, C, X},
        {13, d3d::kTopDisable, X, X, d3d::kTopSelectArg1, F, X},  // TRANSPARENCY: no colour op
        {14, d3d::kTopDisable, X, X, d3d::kTopDisable, X, X},     // unknown
    };
    for (const Op& o : ops) {
        MaterialDefinition m = makeMaterial(static_cast<int32_t>(0x80000000u), kBlendOne, {{-1, o.op, o.op}});
        // Arguments left from another op would hide a missing one: mark them first.
        for (uint32_t type : {d3d::kTssColorArg1, d3d::kTssColorArg2, d3d::kTssAlphaArg1, d3d::kTssAlphaArg2})
            counting()->inner()->SetTextureStageState(0, type, X);
        raster->rastSetMaterial(&m);
        EXPECT_EQ(stageState(0, d3d::kTssColorOp), o.colorOp) << o.op;
        EXPECT_EQ(stageState(0, d3d::kTssColorArg1), o.colorArg1) << o.op;
        EXPECT_EQ(stageState(0, d3d::kTssColorArg2), o.colorArg2) << o.op;
        EXPECT_EQ(stageState(0, d3d::kTssAlphaOp), o.alphaOp) << o.op;
        EXPECT_EQ(stageState(0, d3d::kTssAlphaArg1), o.alphaArg1) << o.op;
        EXPECT_EQ(stageState(0, d3d::kTssAlphaArg2), o.alphaArg2) << o.op;
        EXPECT_EQ(stageState(1, d3d::kTssColorOp), d3d::kTopDisable) << o.op;  // the stage after the last
    }
    EXPECT_TRUE(logged("Unknown ColorOp 13 at stage #0..."));
    EXPECT_TRUE(logged("Unknown ColorOp 14 at stage #0..."));
    EXPECT_TRUE(logged("Unknown AlphaOp 14 at stage #0..."));
    float bump = 0;
    const uint32_t bumpBits = stageState(0, d3d::kTssBumpEnvMat00);
    // The bump matrix is passed as the bits of a float in a 32-bit state, so the bytes are copied
    // back and not converted.
    std::memcpy(&bump, &bumpBits, 4);
    EXPECT_EQ(bump, 0.5f);
}

// A reflection stage chooses its texture from a registered set by the material's reflectivity. The
// three textures lie in different slots, so the bound pointer tells which one was picked.
TEST_F(StateCache, ReflectionMappingPicksByReflectivity) {
    for (int id = 7; id <= 9; ++id)
        registerTexture(raster, id, TestImage::argb(4, 4, [](int, int) { return 0xFF808080u; }));
    const int set[3] = {7, 8, 9};
    raster->rastSetReflectionTextures(1, 3, set);
    const int other[1] = {7};
    // Had this second call replaced the set, every case below would bind slot 7.
    raster->rastSetReflectionTextures(1, 1, other);  // same key: unchanged
    // The loop changes reflectivity in the same object, so the forcing bit is needed for each new
    // value to be applied.
    MaterialDefinition m = makeMaterial(static_cast<int32_t>(0x80000000u), kBlendOne,
                                        {{-1, kStageTexture, kStageTexture, kStageReflectionMapping}});
    const struct {
        float reflectivity;
        int texture;
    } cases[] = {{0.5f, 8}, {1.0f, 9}, {0.0f, 7}, {-2.0f, 7}, {0.34f, 8}};
    // The range 0..1 is spread over the three textures: 0.34, just over a third, already gives the
    // middle one, 1.0 stays on the last, and -2.0 is held at the first.
    for (const auto& c : cases) {
        m.reflectivity = c.reflectivity;
        raster->rastSetMaterial(&m);
        d3d::Texture* bound = nullptr;
        counting()->inner()->GetTexture(0, &bound);
        EXPECT_EQ(bound, raster->slotTexture(c.texture)) << c.reflectivity;
        // GetTexture adds a reference for the caller, which has to be given back or the texture
        // would outlive its device.
        if (bound != nullptr) bound->Release();
    }
    EXPECT_EQ(stageState(0, d3d::kTssTexCoordIndex), d3d::kTciCameraSpaceNormal);
    EXPECT_EQ(stageState(0, d3d::kTssTextureTransformFlags), d3d::kTtffCount2);
}

TEST_F(StateCache, AntialiasStencilAndShadowColour) {
    // Without multisampling every call with 1 is sent again, and the state stays 0.
    counting()->resetCounts();
    raster->rastSetAntialias(1);
    raster->rastSetAntialias(1);
    raster->rastSetAntialias(0);
    // The two calls with 1 account for both state calls. The call with 0 matches the recorded
    // state and sends nothing.
    EXPECT_EQ(counting()->count(D3dCall::SetRenderState), 2);
    EXPECT_EQ(raster->antialiasState(), 0);

    raster->rastSetStencilTest(3);
    // The value serves as both reference and mask, so just its own bits are compared; 0 switches
    // the test off.
    EXPECT_EQ(renderState(d3d::kRsStencilRef), 3u);
    EXPECT_EQ(renderState(d3d::kRsStencilMask), 3u);
    EXPECT_EQ(renderState(d3d::kRsStencilFunc), d3d::kCmpEqual);
    raster->rastSetStencilTest(0);
    EXPECT_EQ(renderState(d3d::kRsStencilEnable), 0u);

    // The overlay's alpha is the shadow alpha x 51.
    auto quadColor = [&] {
        uint32_t color = 0;
        void* data = nullptr;
        EXPECT_EQ(raster->shadowQuadBuffer()->Lock(0, 0, &data, d3d::kLockReadOnly), d3d::kOk);
        std::memcpy(&color, static_cast<uint8_t*>(data) + 16, 4);
        raster->shadowQuadBuffer()->Unlock();
        return color;
    };
    EXPECT_EQ(quadColor(), 0x33000000u);
    const ColorRGBA half{0.5f, 0.0f, 1.0f, 0.5f};
    raster->rastSetShadowColor(&half);
    // Alpha is 0.5 x 51 = 25.5, cut to 0x19, while red is 0.5 x 255 = 127.5, cut to 0x7F. Before
    // the change the alpha was the full 51, or 0x33.
    EXPECT_EQ(quadColor(), 0x197F00FFu);
}

// Each call must return without reaching the device, even where the other arguments are valid,
// such as a count of 3 beside a null array.
TEST_F(StateCache, NullArgumentsChangeNothing) {
    counting()->resetCounts();
    raster->rastClear(nullptr, 1.0f);
    raster->rastClearTarget(nullptr);
    raster->rastSetFogColor(nullptr);
    raster->rastSetAmbientColor(nullptr);
    raster->rastSetFadeColor(nullptr);
    raster->rastSetShadowColor(nullptr);
    raster->rastSetTextColor(nullptr);
    raster->rastSetCamera(nullptr);
    raster->rastSetWorldTransform(nullptr, kIdentity);
    raster->rastRegisterMaterial(nullptr);
    raster->rastSetReflectionTextures(5, 3, nullptr);
    raster->rastDrawMesh(kVertexNormalTex1, 1, nullptr, 3, nullptr, 0);
    raster->rastDrawShadowVolume(nullptr, 3);
    raster->rastDrawText(nullptr, 0, 0, 0, 0);
    raster->rastGetTextSize("x", nullptr, nullptr);
    raster->rastUpdateSettings(nullptr);
    EXPECT_EQ(raster->rastCreateFont(nullptr), -1);
    EXPECT_EQ(counting()->stateAndDrawCalls(), 0);
    // The light calls come after the count is compared, because a null list is a request to switch
    // the lights off and may well send calls.
    raster->rastSetLights(nullptr);  // no lights
    raster->rastSetExtraLights(nullptr);
    EXPECT_EQ(lightEnabled(0), 0);
}

}  // namespace
}  // namespace rastertest
