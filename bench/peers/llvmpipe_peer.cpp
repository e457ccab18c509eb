// The rasterizer benchmark's scenes (raster_cases.h) drawn with OpenGL's fixed-function pipeline on
// Mesa's llvmpipe through OSMesa, for the peer rows of d3d9_raster_peer_bench.cpp. llvmpipe takes its
// thread count from LP_NUM_THREADS once per process, so the benchmark starts one of these programs
// for each thread count and asks it for frames over a pipe:
//   it writes "ready <renderer>" (or "error <why>") once its context is made;
//   then for each line "<scene>" it reads, it draws one frame of that scene, waits until the frame
//   is finished (glFinish) and writes the frame's wall time and the processor time of the whole
//   program (every llvmpipe thread) in seconds; it ends at the end of input.
// The first frame of a scene also makes its vertices and texture (the benchmark does not time it).
#include <GL/osmesa.h>
// osmesa.h includes GL/gl.h
#include <GL/glext.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench/graphics/raster_cases.h"

namespace {

using namespace rastercases;

// The vertex buffer entry points (OpenGL 1.5), looked up once the context is current.
PFNGLGENBUFFERSPROC genBuffers;
PFNGLBINDBUFFERPROC bindBuffer;
PFNGLBUFFERDATAPROC bufferData;

template <class F>
bool lookUp(F& f, const char* name) {
    f = reinterpret_cast<F>(OSMesaGetProcAddress(name));
    return f != nullptr;
}

GLuint makeTexture(bool alpha) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    std::vector<uint32_t> pixels;
    int level = 0;
    for (int size = kTextureSize; size >= 1; size /= 2, ++level) {
        pixels.resize(static_cast<size_t>(size) * size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                pixels[static_cast<size_t>(y) * size + x] =
                    texel(static_cast<uint32_t>(x), static_cast<uint32_t>(y), alpha);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, size, size, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     pixels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

struct GlVertex {
    float x, y, z;
    uint8_t rgba[4];
    float u, v;
};

struct Scenes {
    GLuint opaque = 0, blended = 0;       // textures
    GLuint layers[2] = {}, mesh[2] = {};  // vertex buffers (opaque, blended layers); mesh vertices, indices
    GLsizei meshIndices = 0;
    int current = -1;

    void layerBuffer(bool blend) {
        std::vector<GlVertex> v;
        // OpenGL's pixel centres lie half a pixel inside the whole coordinates.
        for (const LayerCorner& c : layerCorners(blend))
            v.push_back({c.x + 0.5f,
                         c.y + 0.5f,
                         c.z,
                         {static_cast<uint8_t>(c.color >> 16), static_cast<uint8_t>(c.color >> 8),
                          static_cast<uint8_t>(c.color), static_cast<uint8_t>(c.color >> 24)},
                         c.u,
                         c.v});
        genBuffers(1, &layers[blend ? 1 : 0]);
        bindBuffer(GL_ARRAY_BUFFER, layers[blend ? 1 : 0]);
        bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(GlVertex)), v.data(),
                   GL_STATIC_DRAW);
    }

    void make() {
        opaque = makeTexture(false);
        blended = makeTexture(true);
        layerBuffer(false);
        layerBuffer(true);
        std::vector<MeshVertex> vertices;
        std::vector<uint32_t> indices;
        litMesh(vertices, indices);
        genBuffers(2, mesh);
        bindBuffer(GL_ARRAY_BUFFER, mesh[0]);
        bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                   vertices.data(), GL_STATIC_DRAW);
        bindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh[1]);
        bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                   GL_STATIC_DRAW);
        meshIndices = static_cast<GLsizei>(indices.size());
    }

    // The state of a scene, as the Direct3D rows set theirs.
    void select(int scene) {
        if (scene == current) return;
        current = scene;
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glClearDepth(1.0);
        glClearColor(0, 0, 0, 0);
        if (scene == kLitMesh) {
            glDisable(GL_BLEND);
            glBindTexture(GL_TEXTURE_2D, opaque);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            float projection[4][4];
            meshProjection(projection);
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(&projection[0][0]);  // rows of the row-vector matrix = columns here
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            const float toLight[4] = {-kLightDirection[0], -kLightDirection[1], -kLightDirection[2], 0};
            const float white[4] = {1, 1, 1, 1}, none[4] = {0, 0, 0, 1};
            const float ambient[4] = {kMaterialAmbient, kMaterialAmbient, kMaterialAmbient, 1};
            const float k = static_cast<float>(kSceneAmbient & 255) / 255.0f;
            const float scene[4] = {k, k, k, 1};
            glLightfv(GL_LIGHT0, GL_POSITION, toLight);
            glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
            glLightfv(GL_LIGHT0, GL_SPECULAR, none);
            glLightfv(GL_LIGHT0, GL_AMBIENT, none);
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, scene);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glTranslatef(0, 0, kMeshDistance);
            glDisableClientState(GL_COLOR_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            bindBuffer(GL_ARRAY_BUFFER, mesh[0]);
            bindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh[1]);
            const GLsizei stride = sizeof(MeshVertex);
            glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(MeshVertex, x)));
            glNormalPointer(GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
            glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(MeshVertex, u)));
            return;
        }
        const bool blend = scene == kFillBlended;
        glDisable(GL_LIGHTING);
        glDisableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, kHeight, 0, 0, -1);  // screen pixels, depth 0..1 as given
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBindTexture(GL_TEXTURE_2D, blend ? blended : opaque);
        const GLint filter = scene == kFillPoint ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        bindBuffer(GL_ARRAY_BUFFER, layers[blend ? 1 : 0]);
        bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        const GLsizei stride = sizeof(GlVertex);
        glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(GlVertex, x)));
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<void*>(offsetof(GlVertex, rgba)));
        glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<void*>(offsetof(GlVertex, u)));
    }

    void draw(int scene) {
        // OpenGL's clear keeps to the depth write mask (Direct3D's clear does not).
        glDepthMask(GL_TRUE);
        if (scene == kLitMesh) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glDrawElements(GL_TRIANGLES, meshIndices, GL_UNSIGNED_INT, nullptr);
        } else {
            glClear(GL_DEPTH_BUFFER_BIT);
            glDepthMask(scene == kFillBlended ? GL_FALSE : GL_TRUE);
            for (int i = 0; i < kLayers; ++i) glDrawArrays(GL_TRIANGLE_STRIP, 4 * i, 4);
        }
        glFinish();
    }
};

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

int main() {
    std::vector<uint32_t> target(static_cast<size_t>(kWidth) * kHeight);
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 8, 0, nullptr);
    if (context == nullptr || !OSMesaMakeCurrent(context, target.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) {
        std::printf("error OSMesa cannot make a %d x %d context\n", kWidth, kHeight);
        return 1;
    }
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    if (!lookUp(genBuffers, "glGenBuffers") || !lookUp(bindBuffer, "glBindBuffer") ||
        !lookUp(bufferData, "glBufferData")) {
        std::printf("error OpenGL 1.5 vertex buffers are missing\n");
        return 1;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::printf("ready %s\n", renderer != nullptr ? renderer : "?");
    std::fflush(stdout);
    Scenes scenes;
    scenes.make();
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        int scene = -1;
        if (std::sscanf(line, "%d", &scene) != 1 || scene < 0 || scene >= kSceneCount) {
            std::printf("error no scene %s", line);
            std::fflush(stdout);
            continue;
        }
        scenes.select(scene);
        const double cpuStart = processSeconds();
        const auto start = std::chrono::steady_clock::now();
        scenes.draw(scene);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.9f %.9f\n", seconds, processSeconds() - cpuStart);
        std::fflush(stdout);
    }
    OSMesaDestroyContext(context);
    return 0;
}
