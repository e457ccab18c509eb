/*
 * Points rendering at a texture and paints textured quads into it through one camera kept in a
 * single file-wide state. After the create call a module calls begin, picks a texture, draws its
 * sprites and calls end, in that order, because the target call writes its viewport into the
 * parameters that begin fetched. The camera in use before is held in the same state until the end.
 * Picture textures stay outside that state and are handed back in the caller's struct.
 */
#include "avionics/shared/radar_drawing.h"

#include <cmath>

#include "avionics/shared/avionics_services.h"
#include "support/ini_file.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/gfx.h"
#include "support/strings.h"
#include "support/text_style.h"

namespace {

// The quad lies at this depth, between the camera's near and far planes: a point (x, y) of the
// normalised coordinates is (x d, d, y d) in front of the camera.
constexpr float kSpriteDepth = 0.5f;

// The flag remembered is kept apart from previous because the camera to restore may itself be null
// and must still count as remembered. The camera's parameters point at scene, so this state has to
// outlive the camera.
struct RadarDrawing {
    CameraObject* camera = nullptr;
    CameraObject* previous = nullptr;
    bool remembered = false;
    CameraParams* params = nullptr;
    SceneSettings scene{};
    PrimitiveVertex quad[4]{};
    int font = -1;
};

RadarDrawing g_drawing;

GfxInterface* gfx() { return avionicsServices().gfx; }

// The side rounded up to a power of two (at least 1; sides beyond 2^20 stay there).
int powerOfTwo(int side) {
    // Doubles from 1: 256 stays 256, 257 gives 512, and 0 or a negative side gives 1.
    int p = 1;
    while (p < side && p < (1 << 20)) p <<= 1;
    return p;
}

}  // namespace

void radarDrawingCreate(IniFile& ini) {
    radarDrawingRelease();
    GfxInterface* g = gfx();
    if (g == nullptr) return;
    TextFontSettings font{};
    iniGetTextFont(&font, &ini, "RadarFont");
    // The font comes before the camera, so its number is kept even when a return below leaves no
    // camera.
    g_drawing.font = g->gfxCreateFont(&font);
    CameraObject* camera = g->gfxCreateCamera(kCameraPerspective);
    if (camera == nullptr) return;
    CameraParams* p = nullptr;
    camera->cameraGetParams(&p);
    if (p == nullptr) {
        g->gfxReleaseCamera(&camera);
        return;
    }
    // These bounds hold until radarTargetTexture() writes those of a texture.
    p->viewportLeft = 1;
    p->viewportTop = 1;
    p->viewportRight = 254;
    p->viewportBottom = 254;
    p->fieldOfView = 90.0f;
    p->aspect = 1.0f;  // square textures
    p->nearDistance = 0.1f;
    p->farDistance = 1.0f;
    p->tripleWide = 0;  // a texture is never three screens wide
    g_drawing.scene = SceneSettings{};
    p->sceneSettings = &g_drawing.scene;
    const double origin[3] = {0.0, 0.0, 0.0};
    const float level[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // heading, pitch and roll 0
    camera->cameraSetPosition(origin);
    camera->cameraSetOrientation(level);
    g_drawing.camera = camera;
    g_drawing.params = p;
    for (PrimitiveVertex& v : g_drawing.quad) v.color = ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
}

void radarDrawingRelease() {
    GfxInterface* g = gfx();
    if (g_drawing.camera != nullptr) {
        // A draw that never ended gives the screen its camera back first.
        if (g_drawing.remembered) radarEndDrawing();
        if (g != nullptr) g->gfxReleaseCamera(&g_drawing.camera);
    }
    g_drawing.camera = nullptr;
    g_drawing.params = nullptr;
    g_drawing.previous = nullptr;
    g_drawing.remembered = false;
    g_drawing.font = -1;
}

CameraObject* radarCamera() { return g_drawing.camera; }

int radarFont() { return g_drawing.font; }

void radarBeginDrawing() {
    GfxInterface* g = gfx();
    if (g == nullptr || g_drawing.camera == nullptr) return;
    // A second begin without an end must not remember the radar camera itself as the one to
    // restore.
    if (!g_drawing.remembered) {
        g_drawing.previous = g->gfxGetCamera();
        g_drawing.remembered = true;
    }
    g->gfxSetCamera(g_drawing.camera);
    g_drawing.camera->cameraGetParams(&g_drawing.params);
}

void radarEndDrawing() {
    GfxInterface* g = gfx();
    if (g == nullptr || !g_drawing.remembered) return;
    g->gfxSetCamera(g_drawing.previous);
    g_drawing.previous = nullptr;
    g_drawing.remembered = false;
    g->gfxSetRenderTarget(-1);
}

void radarTargetTexture(int texture) {
    GfxInterface* g = gfx();
    if (g == nullptr || g_drawing.params == nullptr) return;
    int w = 0, h = 0;
    g->gfxGetTextureSize(texture, &w, &h);
    CameraParams* p = g_drawing.params;
    p->viewportLeft = 0;
    p->viewportTop = 0;
    p->viewportRight = w - 2;
    p->viewportBottom = h - 2;
    g->gfxSetRenderTarget(texture);
}

void radarDrawSprite(int texture, float x, float y, float a, float b, float angle) {
    GfxInterface* g = gfx();
    if (g == nullptr) return;
    // Top left, top right, bottom right, bottom left, as the batcher's quads are wound.
    const float corners[4][2] = {{-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
    const float c = std::cos(angle), s = std::sin(angle);
    for (int k = 0; k < 4; ++k) {
        // The corner is scaled before it is turned, so a and b follow the quad's own axes. A
        // positive angle turns counterclockwise: pi/2 takes (1, 0) to (0, 1).
        const float dx = corners[k][0] * a, dy = corners[k][1] * b;
        const float px = x + dx * c - dy * s, py = y + dx * s + dy * c;
        PrimitiveVertex& v = g_drawing.quad[k];
        // In a 90-degree field the half width seen at depth d is d, so (1, 1) becomes (0.5, 0.5,
        // 0.5), on the picture's corner.
        v.position[0] = px * kSpriteDepth;
        v.position[1] = kSpriteDepth;
        v.position[2] = py * kSpriteDepth;
        v.u = corners[k][0] > 0.0f ? 1.0f : 0.0f;
        v.v = corners[k][1] > 0.0f ? 0.0f : 1.0f;
    }
    g->gfxBeginPrimitives(kPrimitiveBatchTriangles);
    g->gfxSetPrimitiveTexture(texture, 0);
    g->gfxAddQuads(1, g_drawing.quad);
    g->gfxEndPrimitives();
}

void radarLoadPictureTextures(IniFile& ini, const char* key, PictureTextures* out) {
    GfxInterface* gfx = avionicsServices().gfx;
    char name[260];
    ini.iniGetString("TextureData", key, "", name, sizeof name);
    if (gfx != nullptr && !strIsEmpty(name)) out->background = gfx->gfxLoadTexture(name, 0, 1);
    // With the default fields this return also covers absent GFX, since background is then still
    // -1; the calls below rely on that.
    if (out->background < 0) return;
    int w = 0, h = 0;
    gfx->gfxGetTextureSize(out->background, &w, &h);
    out->width = powerOfTwo(w);
    out->height = powerOfTwo(h);
    out->renderTarget = gfx->gfxCreateRenderTarget(out->width, out->height, 24);
}
