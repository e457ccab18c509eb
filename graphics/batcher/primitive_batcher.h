// The primitive batcher: vertices that modules feed (lines or triangles, in screen space or
// camera-relative world space) collected in one batch and drawn when the batch is full or ended,
// and the single-call screen drawing of lines, rectangles and images, which uses the batch's buffers
// and five built-in materials and draws at once. It draws on the current device's rasterizer and
// only while the engine is in a scene (both module state).
//
// Buffers are sized once by batchSetup. An add larger than the whole batch is split into batches of
// whole primitives (a strip cannot be split and is refused), logged once; after a failed set-up the
// batcher draws nothing.
#pragma once

#include <cstdint>

#include "support/interfaces/graphics_records.h"
#include "support/material.h"

class PrimitiveBatcher {
public:
    // The built-in materials.
    enum Builtin : int32_t {
        kPlain = 0,            // lines and rectangles with alpha 1; the batch default
        kPlainBlended,         // lines and rectangles with alpha below 1
        kTextured,             // images and batches of a texture without alpha
        kTexturedBlended,      // images and batches of a texture with alpha
        kTexturedVertexAlpha,  // images drawn with an alpha value
        kBuiltinCount,
    };
    // The single-call drawings need this much room whatever the batch size.
    static constexpr int32_t kMinVertices = 4;
    static constexpr int32_t kMinIndices = 8;
    // Indices are 16 bits.
    static constexpr int32_t kMaxVertexRoom = 65536;

    PrimitiveBatcher();
    ~PrimitiveBatcher();
    PrimitiveBatcher(const PrimitiveBatcher&) = delete;
    PrimitiveBatcher& operator=(const PrimitiveBatcher&) = delete;

    // The three buffers for batches of up to maxVertices and maxIndices, the built-in materials, the
    // plain material current, screen space. 0 (with a log line) when a buffer cannot be had.
    int batchSetup(int32_t maxVertices, int32_t maxIndices);
    void batchShutdown();
    bool ready() const { return triangles_ != nullptr; }

    // Batches.
    void batchBegin(int kind);
    void batchEnd();
    void batchSetMaterial(MaterialDefinition* material);
    void batchSetTexture(int texture, int tile);
    void batchSetTransformed(int on);
    void batchAddLineVertex(const LineVertex* vertex);
    void batchAddVertex(const PrimitiveVertex* vertex);
    void batchAddLineVertices(int n, const LineVertex* vertices);
    void batchAddVertices(int n, const PrimitiveVertex* vertices);
    void batchAddQuads(int n, const PrimitiveVertex* vertices);

    // Single-call drawing in pixels (the 3-D line in camera-relative world space).
    void drawLine3D(const float a[3], const float b[3], const ColorRGBA* color);
    void drawLine(const int p1[2], const int p2[2], const ColorRGBA* color);
    void drawRectangle(const int c1[2], const int c2[2], const ColorRGBA* color);
    void fillRectangle(const int c1[2], const int c2[2], const ColorRGBA* color);
    // alpha < 0: the image's own alpha (the textured or textured blended material).
    void drawImage(float x, float y, float w, float h, int texture, float alpha, int filter);
    void drawImageRotated(float x, float y, float w, float h, int texture, float alpha, float angle);

    // Fractions of the screen to pixels: x and w by the width, y and h by the height, the fraction
    // dropped (kept within the int range).
    static int relToPixels(float fraction, int32_t size);

    // For tests.
    int32_t vertexCount() const { return vertexCount_; }
    int32_t indexCount() const { return indexCount_; }
    int32_t vertexFormat() const { return vertexFormat_; }
    const uint16_t* indices() const { return indices_; }
    const PrimitiveVertex* triangleVertices() const { return triangles_; }
    const MaterialDefinition* builtin(Builtin which) const { return &builtins_[which]; }
    const MaterialDefinition* currentMaterial() const { return current_; }

private:
    bool drawing() const;
    // Flushes first when n more vertices or indices would reach the room.
    void makeRoom(int32_t vertices, int32_t indices);
    void flush();
    // Whole primitives of n that fit one batch, 0 when none can (logged once).
    int32_t chunkSize(int32_t vertices, int32_t perPrimitive, int32_t indicesPerVertex);
    void appendVertices(int32_t n, const PrimitiveVertex* triangle, const LineVertex* line);
    void drawScreenLines(const float (*points)[2], int32_t count, const uint16_t* indices, int32_t indexCount,
                         const ColorRGBA* color);
    void drawImageCorners(const float corners[4][2], int texture, float alpha, int filter);
    MaterialDefinition* byAlpha(const ColorRGBA* color);

    int32_t maxVertices_ = 0;
    int32_t maxIndices_ = 0;
    int32_t kind_ = 0;
    int32_t vertexFormat_ = kVertexColorTex1;
    int32_t worldSpace_ = 0;
    int32_t vertexCount_ = 0;
    int32_t indexCount_ = 0;
    PrimitiveVertex* triangles_ = nullptr;
    LineVertex* lines_ = nullptr;
    uint16_t* indices_ = nullptr;
    MaterialDefinition* current_ = nullptr;
    MaterialDefinition builtins_[kBuiltinCount];
    float identityRotation_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float identityPosition_[3] = {0, 0, 0};
    bool oversizeLogged_ = false;
};
