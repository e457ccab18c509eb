// Scenes drawn through the render queue on the real rasterizer and compared with pictures stored in
// golden/ (written on the first run; delete one to take it again after an intended change).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/scene/shadow_edge_table.h"
#include "graphics/scene/tests/scene_fixture.h"

namespace scenetest {
namespace {

// A mesh frame laid flat: its -y axis (the quads' facing) up.
const float kFlat[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};

// A quad of coloured vertices (format 4) facing the camera (-y), side s.
struct ColorQuad {
    ColorQuad(float side, ColorRGBA c, MaterialDefinition* material) {
        const float h = side / 2;
        const float corners[4][2] = {{-h, h}, {h, h}, {-h, -h}, {h, -h}};
        for (int i = 0; i < 4; ++i) vertices[i] = {corners[i][0], 0, corners[i][1], c.r, c.g, c.b, c.a, 0, 0};
        mesh.kind = kMeshKindIndexed;
        mesh.vertexFormat = kVertexColorTex1;
        mesh.vertexCount = 4;
        mesh.indexCount = 6;
        mesh.vertices = vertices;
        mesh.indices = indices;
        mesh.primitiveCount = 2;
        mesh.sphere[3] = side;
        mesh.material = material;
    }
    rastertest::ColorVertex vertices[4];
    uint16_t indices[6] = {0, 1, 2, 1, 3, 2};
    RenderMesh mesh{};
};

// A material the device numbers in the order of the calls, lit with its colour when asked.
MaterialDefinition deviceMaterial(Rasterizer* raster, int flags, int blendOp = kBlendOne,
                                  ColorRGB color = {1, 1, 1}, int zOffset = 0) {
    MaterialDefinition m = rastertest::makeMaterial(flags, blendOp, {});
    m.zBufferOffset = static_cast<int16_t>(zOffset);
    const float c[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i) m.ambient[i] = m.diffuse[i] = c[i];
    raster->rastRegisterMaterial(&m);
    return m;
}

class SceneGolden : public SceneOnDevice {
protected:
    // A frame seen from the origin, looking along +y and pitched down by the given angle.
    void beginScene(float pitchDown, const ColorRGB& clear) {
        const float c = std::cos(pitchDown), s = std::sin(pitchDown);
        const float orientation[9] = {1, 0, 0, 0, c, -s, 0, s, c};
        camera->cameraSetOrientation(orientation);
        camera->cameraUpdateProjection();
        beginFrame(clear);
        raster->rastSetCamera(camera.get());
        const ColorRGB ambient{0.35f, 0.35f, 0.35f};
        raster->rastSetAmbientColor(&ambient);
        raster->rastSetFogEnabled(0);
    }
};

// Overlapping quads with the depth test off, so the picture shows the order of drawing: the lower
// material id (red) first however far it is, then the green ones (one id) nearest first, so the far
// green quad lies over the near one; the blue (highest id) over everything.
TEST_F(SceneGolden, OpaqueMeshesByMaterialThenDistance) {
    start();
    MaterialDefinition red = deviceMaterial(raster, 0), green = deviceMaterial(raster, 0),
                       blue = deviceMaterial(raster, 0);
    ColorQuad farRed(5.0f, {0.9f, 0.1f, 0.1f, 1}, &red), nearGreen(2.0f, {0.1f, 0.8f, 0.2f, 1}, &green),
        farGreen(2.0f, {0.5f, 1.0f, 0.5f, 1}, &green), blueQuad(2.5f, {0.2f, 0.3f, 1.0f, 1}, &blue);
    const float pRed[3] = {1.0f, 12.0f, 1.6f}, pNearGreen[3] = {-0.6f, 4.0f, 0.3f},
                pFarGreen[3] = {-0.3f, 6.0f, -0.3f}, pBlue[3] = {2.4f, 8.0f, -1.0f};
    beginScene(0.0f, {0.05f, 0.05f, 0.08f});
    queue->queueMesh(&blueQuad.mesh, pBlue, kIdentity, 0);
    queue->queueMesh(&nearGreen.mesh, pNearGreen, kIdentity, 0);
    queue->queueMesh(&farRed.mesh, pRed, kIdentity, 0);
    queue->queueMesh(&farGreen.mesh, pFarGreen, kIdentity, 0);
    queue->queueRender(0);
    const testkit::Picture picture = endFrame();
    expectGolden(picture, "opaque_order");
    // Where the two green quads overlap, the far (light) one shows.
    float s[3];
    const float overlap[3] = {-0.45f, 5.0f, 0.0f};
    camera->cameraProject(s, overlap);
    EXPECT_GT((picture.at(static_cast<int>(s[0]), static_cast<int>(s[2])) >> 16) & 0xFF, 0x60u);
}

// Three half-transparent quads at 10, 30 and 20 drawn far to near over an opaque backdrop: each
// nearer pane tints what lies behind it.
TEST_F(SceneGolden, BlendedQuadsFarToNear) {
    start();
    MaterialDefinition back = deviceMaterial(raster, kMaterialDepthBufferCheck | kMaterialDepthBufferWrite);
    MaterialDefinition glass = deviceMaterial(raster, kMaterialDepthBufferCheck, kBlendSrcAlpha);
    ColorQuad backdrop(120.0f, {0.85f, 0.85f, 0.8f, 1}, &back);
    ColorQuad at10(4.0f, {1.0f, 0.1f, 0.1f, 0.5f}, &glass), at30(12.0f, {0.1f, 1.0f, 0.1f, 0.5f}, &glass),
        at20(8.0f, {0.1f, 0.2f, 1.0f, 0.5f}, &glass);
    const float pBack[3] = {0, 40, 0}, p10[3] = {-0.5f, 10, 0.3f}, p30[3] = {1.5f, 30, -1.0f},
                p20[3] = {0.5f, 20, 0};
    beginScene(0.0f, {0, 0, 0});
    queue->queueMesh(&at10.mesh, p10, kIdentity, 0);
    queue->queueMesh(&backdrop.mesh, pBack, kIdentity, 0);
    queue->queueMesh(&at30.mesh, p30, kIdentity, 0);
    queue->queueMesh(&at20.mesh, p20, kIdentity, 0);
    queue->queueRender(0);
    expectGolden(endFrame(), "blended_far_to_near");
}

// A decal on the ground, drawn before it (lower id), with Z-buffer offset 4: drawn scaled towards the
// camera, it wins the depth test everywhere. The offset also lifts a decal lying 1 cm under the
// ground into view, where without it the ground covers the decal.
TEST_F(SceneGolden, ZOffsetDecalOnACoplanarPlane) {
    start();
    const int flags = kMaterialLightEnabled | kMaterialDepthBufferCheck | kMaterialDepthBufferWrite;
    struct Case {
        int zOffset;
        float below;
        int redPixels;
    };
    Case cases[] = {{4, 0.0f, 0}, {4, 0.01f, 0}, {0, 0.01f, 0}};
    for (Case& c : cases) {
        MaterialDefinition decal = deviceMaterial(raster, flags, kBlendOne, {1.0f, 0.15f, 0.1f}, c.zOffset);
        MaterialDefinition ground = deviceMaterial(raster, flags, kBlendOne, {0.4f, 0.45f, 0.4f});
        QuadMesh plane(16.0f, &ground), mark(3.0f, &decal);
        plane.mesh.sphere[3] = 20.0f;
        const float groundPos[3] = {0, 8, -2}, markPos[3] = {0, 8, -2 - c.below};
        beginScene(0.35f, {0.3f, 0.4f, 0.6f});
        LightRecord sun = rastertest::directionalLight(0.3f, 0.5f, -1.0f, {0.7f, 0.7f, 0.65f});
        queue->queueSetLights(&sun, 1);
        queue->queueMesh(&plane.mesh, groundPos, kFlat, 0);
        queue->queueMesh(&mark.mesh, markPos, kFlat, 0);
        queue->queueRender(0);
        const testkit::Picture picture = endFrame();
        for (uint32_t p : picture.pixels) c.redPixels += (p >> 16 & 0xFF) > 2 * (p >> 8 & 0xFF) ? 1 : 0;
        if (c.below == 0.0f) expectGolden(picture, "zoffset_decal");
    }
    EXPECT_GT(cases[0].redPixels, 100);
    EXPECT_GE(cases[1].redPixels, cases[0].redPixels * 9 / 10);
    EXPECT_EQ(cases[2].redPixels, 0);
}

// A box above the ground under a directional light from above and to the side: the stencil shadow
// of its silhouette extruded along the light (type 1), and the cone to one point behind it (type 0).
TEST_F(SceneGolden, StencilShadowsOfABoxOverAPlane) {
    start();
    const int flags = kMaterialLightEnabled | kMaterialDepthBufferCheck | kMaterialDepthBufferWrite;
    MaterialDefinition groundMaterial = deviceMaterial(raster, flags, kBlendOne, {0.55f, 0.6f, 0.5f});
    MaterialDefinition boxMaterial = deviceMaterial(raster, flags, kBlendOne, {0.9f, 0.6f, 0.2f});
    QuadMesh ground(20.0f, &groundMaterial);
    ground.mesh.sphere[3] = 30.0f;
    BoxMesh box(2.0f, 2.0f, 2.0f, &boxMaterial);
    ShadowEdgeTable* edges = shadowEdgeTableBuild(&box.mesh);
    const float groundPos[3] = {0, 9, -3}, boxPos[3] = {-0.8f, 9, -0.8f};
    const ColorRGBA shadow{0, 0, 0, 3.0f};
    raster->rastSetShadowColor(&shadow);
    for (int type : {1, 0}) {
        beginScene(0.45f, {0.35f, 0.45f, 0.65f});
        LightRecord sun = rastertest::directionalLight(0.5f, 0.25f, -1.0f, {0.8f, 0.8f, 0.75f});
        queue->queueSetLights(&sun, 1);
        queue->queueMesh(&ground.mesh, groundPos, kFlat, 0);
        queue->queueMesh(&box.mesh, boxPos, kIdentity, 0);
        queue->queueAddShadowCaster(&box.mesh, edges, boxPos, kIdentity, type, 12.0f);
        queue->queueRender(1);
        const testkit::Picture picture = endFrame();
        expectGolden(picture, type ? "shadow_box_type1" : "shadow_box_type0");
        // Where the box's centre falls along the light onto the ground, the ground is darkened.
        const float t = (groundPos[2] - boxPos[2]) / -1.0f;
        const float onGround[3] = {boxPos[0] + 0.5f * t, boxPos[1] + 0.25f * t, groundPos[2]};
        float s[3];
        camera->cameraProject(s, onGround);
        const uint32_t shaded = picture.at(static_cast<int>(s[0]), static_cast<int>(s[2]));
        const uint32_t lit = picture.at(6, picture.height - 4);
        EXPECT_LT(shaded >> 8 & 0xFF, (lit >> 8 & 0xFF) * 3 / 4) << "type " << type;
    }
    shadowEdgeTableFree(edges);
}

}  // namespace
}  // namespace scenetest
