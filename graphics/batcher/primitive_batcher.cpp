/*
 * Collects vertices into shared buffers and hands them to the rasterizer, either as batches or as
 * immediate single drawings. A batch runs from batchBegin through the add calls to batchEnd; the
 * adds split their input to the batch limits, and makeRoom flushes whatever is pending when space
 * runs short. Material, texture and space are plain state read at flush time. The single-call
 * drawings write to the start of the same buffers, so they first drop the pending batch. Nothing
 * works before batchSetup has succeeded, and drawing also needs a scene and a rasterizer in the
 * module state.
 */
#include "graphics/batcher/primitive_batcher.h"

#include <cmath>
#include <cstring>

#include "graphics/devices/texture_list.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/rasterizer.h"
#include "support/interfaces/gfx.h"
#include "support/module_globals.h"

namespace {

constexpr uint32_t kTexturedFlag = 0x80000000u;

// The cleared record leaves the depth check and depth write bits off. The texture index needs its
// own -1, because 0 is a valid texture; batchSetTexture and drawImageCorners fill in the real one
// for stage 0. The passes are built last, from the finished record.
void initBuiltin(MaterialDefinition& m, int16_t blendOp, int16_t stages, int16_t alphaOp) {
    std::memset(&m, 0, sizeof m);
    for (int i = 0; i < 3; ++i) m.ambient[i] = m.diffuse[i] = 1.0f;
    m.blendOp = blendOp;
    m.stageCount = stages;
    for (TextureStage& s : m.stages) s.textureIndex = -1;
    m.stages[0].colorOp = kStageTextureModulateCurrent;
    m.stages[0].alphaOp = alphaOp;
    // Textured materials are applied again at every use: their stage 0 texture changes between draws.
    if (stages > 0) m.flags = static_cast<int32_t>(kTexturedFlag);
    m.materialId = -1;
    mtlBuildPasses(&m);
}

// Screen x goes to the first component and screen y to the third; the middle one is unused on
// screen and stays 0.
void setPosition(float out[3], float x, float y) {
    out[0] = x;
    out[1] = 0.0f;
    out[2] = y;
}

}  // namespace

PrimitiveBatcher::PrimitiveBatcher() {
    initBuiltin(builtins_[kPlain], kBlendOne, 0, kStageNoOp);
    initBuiltin(builtins_[kPlainBlended], kBlendSrcAlpha, 0, kStageTextureModulateCurrent);
    initBuiltin(builtins_[kTextured], kBlendOne, 1, kStageNoOp);
    initBuiltin(builtins_[kTexturedBlended], kBlendSrcAlpha, 1, kStageTextureModulateCurrent);
    initBuiltin(builtins_[kTexturedVertexAlpha], kBlendSrcAlpha, 1, kStageDiffuse);
    current_ = &builtins_[kPlain];
}

PrimitiveBatcher::~PrimitiveBatcher() { batchShutdown(); }

// Separates the batch limits from the buffer sizes. With (0, -5) both limits become 0, so batch
// adds are dropped, yet the buffers still hold 4 vertices and 8 indices for the single-call
// drawings. Any previous buffers and pending vertices are gone even when the new set-up fails.
int PrimitiveBatcher::batchSetup(int32_t maxVertices, int32_t maxIndices) {
    batchShutdown();
    // Batch limits from the settings; the buffers always hold a single-call drawing. Vertex numbers
    // beyond 16 bits could not be indexed.
    maxVertices_ = maxVertices < 0 ? 0 : maxVertices > kMaxVertexRoom ? kMaxVertexRoom : maxVertices;
    maxIndices_ = maxIndices < 0 ? 0 : maxIndices;
    const int32_t vertexRoom = maxVertices_ < kMinVertices ? kMinVertices : maxVertices_;
    const int32_t indexRoom = maxIndices_ < kMinIndices ? kMinIndices : maxIndices_;
    triangles_ = static_cast<PrimitiveVertex*>(modAllocUnchecked(sizeof(PrimitiveVertex) * vertexRoom));
    if (triangles_ == nullptr)
        dbgPrint("Failed to allcoate memory for color vertex list, size %d!", vertexRoom);
    lines_ = static_cast<LineVertex*>(modAllocUnchecked(sizeof(LineVertex) * vertexRoom));
    if (lines_ == nullptr) dbgPrint("Failed to allcoate memory for line vertex list, size %d!", vertexRoom);
    const size_t indexBytes = sizeof(uint16_t) * static_cast<size_t>(indexRoom);
    indices_ = static_cast<uint16_t*>(modAllocUnchecked(indexBytes));
    if (indices_ == nullptr) dbgPrint("Failed to allcoate memory for index list, size %d!", indexRoom);
    kind_ = 0;
    vertexCount_ = indexCount_ = 0;
    worldSpace_ = 0;
    current_ = &builtins_[kPlain];
    // One missing buffer releases the others too, which is why ready() can test triangles_ alone.
    if (triangles_ == nullptr || lines_ == nullptr || indices_ == nullptr) {
        batchShutdown();
        return 0;
    }
    return 1;
}

// Runs before each set-up, after a failed one and on destruction, so it leaves null pointers and
// zero limits that a second call can meet again. The null triangles_ turns ready() false and
// thereby stops adds and drawings.
void PrimitiveBatcher::batchShutdown() {
    modFree(triangles_);
    modFree(lines_);
    modFree(indices_);
    triangles_ = nullptr;
    lines_ = nullptr;
    indices_ = nullptr;
    vertexCount_ = indexCount_ = 0;
    maxVertices_ = maxIndices_ = 0;
}

bool PrimitiveBatcher::drawing() const {
    const GfxModuleState& state = gfxModuleState();
    return ready() && state.inScene && state.rasterizer != nullptr;
}

// ---- Batches ----

void PrimitiveBatcher::batchBegin(int kind) {
    // Vertices still pending from an earlier batch are discarded, not drawn. Material and space
    // carry over from before.
    kind_ = kind;
    vertexCount_ = indexCount_ = 0;
}

// kind_ is kept, so adds made after this start another batch of the same kind without a new
// batchBegin.
void PrimitiveBatcher::batchEnd() { flush(); }

// The pointer is borrowed and read at flush time, so the material must stay alive until then.
// Changing it does not flush: vertices already pending are drawn with the new one.
void PrimitiveBatcher::batchSetMaterial(MaterialDefinition* material) {
    if (material != nullptr) {
        current_ = material;
        return;
    }
    MaterialDefinition& plain = builtins_[kPlain];
    // Null selects the plain material with filtering on and tiling off, whatever its stage flags
    // were before.
    plain.stages[0].flags = (plain.stages[0].flags | kStageFilterEnabled) & ~(kStageTileU | kStageTileV);
    current_ = &plain;
}

// An invalid texture leaves the current material unchanged. Otherwise the texture is written into
// the built-in record itself, which drawImageCorners also writes to, so the texture has to be set
// again for a batch that follows an image.
void PrimitiveBatcher::batchSetTexture(int texture, int tile) {
    const TextureList* textures = gfxModuleState().textures;
    if (textures == nullptr || !textures->texListIsValid(texture)) return;
    MaterialDefinition& m = builtins_[textures->texListHasAlpha(texture) ? kTexturedBlended : kTextured];
    TextureStage& stage = m.stages[0];
    stage.textureIndex = texture;
    stage.flags |= kStageFilterEnabled;
    if (tile)
        stage.flags |= kStageTileU | kStageTileV;
    else
        stage.flags &= ~(kStageTileU | kStageTileV);
    current_ = &m;
}

// Read at flush time like the material, so it applies to the whole pending batch.
void PrimitiveBatcher::batchSetTransformed(int on) { worldSpace_ = on; }

// Reaching the limit counts as full: with room for 6 vertices and 3 pending, adding 3 more draws
// the first 3 beforehand. An add that fills an empty batch exactly still goes in, because flushing
// an empty batch does nothing and the limit itself fits the buffers.
void PrimitiveBatcher::makeRoom(int32_t vertices, int32_t indices) {
    if (vertexCount_ + vertices >= maxVertices_ || indexCount_ + indices >= maxIndices_) flush();
}

// For 20 triangle vertices with limits of 8 vertices and 8 indices, room is 8, less 8 % 3 = 2, so
// 6. The callers loop, giving chunks of 6, 6, 6 and 2. They must set vertexFormat_ first, since
// the strip test at the end reads it.
int32_t PrimitiveBatcher::chunkSize(int32_t vertices, int32_t perPrimitive, int32_t indicesPerVertex) {
    // Whole primitives that fit an empty batch; a strip has to come in one piece.
    int32_t room = maxVertices_;
    const int32_t indexRoom = indicesPerVertex > 0 ? maxIndices_ / indicesPerVertex : room;
    if (indexRoom < room) room = indexRoom;
    room -= room % perPrimitive;
    if (vertices <= room) return vertices;
    if (!oversizeLogged_) {
        dbgPrint("Primitive batch of %d vertices exceeds its room of %d vertices and %d indices!", vertices,
                 maxVertices_, maxIndices_);
        oversizeLogged_ = true;
    }
    // Only triangle vertices in a strip batch are refused; lines are split even there, because
    // flush draws them as separate lines whatever the kind.
    return kind_ == kPrimitiveBatchStrip && vertexFormat_ == kVertexColorTex1 ? 0 : room;
}

// Exactly one of the two pointers is given, and the caller has already made room. Each vertex gets
// its own index, so with 6 vertices pending three more get 6, 7 and 8. The cast loses nothing, as
// the vertex limit is 65536 and the highest index therefore 65535.
void PrimitiveBatcher::appendVertices(int32_t n, const PrimitiveVertex* triangle, const LineVertex* line) {
    if (triangle != nullptr) {
        std::memcpy(triangles_ + vertexCount_, triangle, sizeof(PrimitiveVertex) * n);
        vertexFormat_ = kVertexColorTex1;
    } else {
        std::memcpy(lines_ + vertexCount_, line, sizeof(LineVertex) * n);
        vertexFormat_ = kVertexLine;
    }
    for (int32_t i = 0; i < n; ++i) indices_[indexCount_ + i] = static_cast<uint16_t>(vertexCount_ + i);
    vertexCount_ += n;
    indexCount_ += n;
}

void PrimitiveBatcher::batchAddLineVertex(const LineVertex* vertex) { batchAddLineVertices(1, vertex); }

void PrimitiveBatcher::batchAddVertex(const PrimitiveVertex* vertex) { batchAddVertices(1, vertex); }

void PrimitiveBatcher::batchAddLineVertices(int n, const LineVertex* vertices) {
    if (!ready() || vertices == nullptr || n <= 0) return;
    vertexFormat_ = kVertexLine;
    while (n > 0) {
        // A lone vertex is part of a line built up over several calls, so it skips the
        // whole-primitive rule and needs just limits above 0. With a limit of 0 it is dropped
        // without a log line.
        const int32_t chunk = n == 1 ? (maxVertices_ > 0 && maxIndices_ > 0 ? 1 : 0) : chunkSize(n, 2, 1);
        if (chunk <= 0) return;
        makeRoom(chunk, chunk);
        appendVertices(chunk, nullptr, vertices);
        vertices += chunk;
        n -= chunk;
    }
}

void PrimitiveBatcher::batchAddVertices(int n, const PrimitiveVertex* vertices) {
    if (!ready() || vertices == nullptr || n <= 0) return;
    vertexFormat_ = kVertexColorTex1;
    while (n > 0) {
        // Works as for lines, but in steps of 3 vertices. A remainder below 3 is still added, and
        // later calls can complete the triangle if no flush comes between.
        const int32_t chunk = n == 1 ? (maxVertices_ > 0 && maxIndices_ > 0 ? 1 : 0) : chunkSize(n, 3, 1);
        if (chunk <= 0) return;
        makeRoom(chunk, chunk);
        appendVertices(chunk, vertices, nullptr);
        vertices += chunk;
        n -= chunk;
    }
}

void PrimitiveBatcher::batchAddQuads(int n, const PrimitiveVertex* vertices) {
    if (!ready() || vertices == nullptr || n <= 0) return;
    vertexFormat_ = kVertexColorTex1;
    // Quads per batch: 4 vertices and 6 indices each.
    int32_t room = maxVertices_ / 4;
    // The tighter limit decides: 8 vertices would hold 2 quads, but 8 indices hold 1, so room is
    // 1.
    if (maxIndices_ / 6 < room) room = maxIndices_ / 6;
    if (n > room && !oversizeLogged_) {
        dbgPrint("Primitive batch of %d quads exceeds its room of %d vertices and %d indices!", n,
                 maxVertices_, maxIndices_);
        oversizeLogged_ = true;
    }
    // Without this return, a room of 0 would make the loop below take 0 quads per round and never
    // end.
    if (room <= 0) return;
    while (n > 0) {
        const int32_t quads = n < room ? n : room;
        makeRoom(4 * quads, 6 * quads);
        std::memcpy(triangles_ + vertexCount_, vertices, sizeof(PrimitiveVertex) * 4 * quads);
        for (int32_t q = 0; q < quads; ++q) {
            const auto b = static_cast<uint16_t>(vertexCount_ + 4 * q);
            uint16_t* out = indices_ + indexCount_ + 6 * q;
            // The four corners go round the outline and are split along the diagonal from the
            // first to the third. The second quad of a batch has b = 4 and yields 4, 5, 6, 4, 6,
            // 7.
            out[0] = b;
            out[1] = static_cast<uint16_t>(b + 1);
            out[2] = static_cast<uint16_t>(b + 2);
            out[3] = b;
            out[4] = static_cast<uint16_t>(b + 2);
            out[5] = static_cast<uint16_t>(b + 3);
        }
        vertexFormat_ = kVertexColorTex1;
        vertexCount_ += 4 * quads;
        indexCount_ += 6 * quads;
        vertices += 4 * quads;
        n -= quads;
    }
}

// The counts are cleared before the checks, so a batch that cannot be drawn, for instance outside
// a scene, is dropped instead of waiting for a later flush.
void PrimitiveBatcher::flush() {
    const int32_t vertices = vertexCount_, indices = indexCount_;
    vertexCount_ = indexCount_ = 0;
    if (kind_ == 0 || !drawing() || vertices <= 0 || indices <= 0) return;
    Rasterizer* r = gfxModuleState().rasterizer;
    r->rastSetMaterial(current_);
    auto draw = [&](int format, int primitives, const void* v, const uint16_t* idx, int idxCount) {
        // Too few vertices end here: a strip of 2 gives 0 primitives, as do 2 leftover triangle
        // vertices.
        if (primitives <= 0) return;
        if (worldSpace_) {
            // The world transform is set to identity for each draw, since the rasterizer may still
            // hold the one of an earlier mesh.
            r->rastSetWorldTransform(identityPosition_, identityRotation_);
            r->rastDrawMesh(format, primitives, v, vertices, idx, idxCount);
        } else {
            r->rastDrawMeshTransformed(format, primitives, v, vertices, idx, idxCount);
        }
    };
    // The format of the last add decides before the kind does. A strip is drawn straight from its
    // vertices, n of them making n - 2 triangles, so its indices are not passed on.
    if (vertexFormat_ == kVertexLine)
        draw(kVertexLine, indices / 2, lines_, indices_, indices);
    else if (kind_ == kPrimitiveBatchStrip)
        draw(kVertexColorTex1, vertices - 2, triangles_, nullptr, 0);
    else
        draw(kVertexColorTex1, indices / 3, triangles_, indices_, indices);
}

// ---- Single-call drawing ----

MaterialDefinition* PrimitiveBatcher::byAlpha(const ColorRGBA* color) {
    // Alpha of 1 or more takes the material without blending; anything lower takes the blended
    // one.
    return &builtins_[color->a >= 1.0f ? kPlain : kPlainBlended];
}

// Callers have checked drawing() and cleared the counts, because this overwrites the start of the
// batch buffers. There is no bounds check: count must stay within kMinVertices and indexCount
// within kMinIndices, the room guaranteed for small batch limits.
void PrimitiveBatcher::drawScreenLines(const float (*points)[2], int32_t count, const uint16_t* indices,
                                       int32_t indexCount, const ColorRGBA* color) {
    for (int32_t i = 0; i < count; ++i) {
        setPosition(lines_[i].position, points[i][0], points[i][1]);
        lines_[i].color = *color;
    }
    std::memcpy(indices_, indices, sizeof(uint16_t) * indexCount);
    Rasterizer* r = gfxModuleState().rasterizer;
    r->rastSetMaterial(byAlpha(color));
    r->rastDrawMeshTransformed(kVertexLine, indexCount / 2, lines_, count, indices_, indexCount);
}

void PrimitiveBatcher::drawLine3D(const float a[3], const float b[3], const ColorRGBA* color) {
    // Cleared before the checks, here and in the other single-call drawings, so the pending batch
    // is lost even when the call then draws nothing.
    vertexCount_ = indexCount_ = 0;
    if (!drawing() || a == nullptr || b == nullptr || color == nullptr) return;
    std::memcpy(lines_[0].position, a, sizeof lines_[0].position);
    std::memcpy(lines_[1].position, b, sizeof lines_[1].position);
    lines_[0].color = lines_[1].color = *color;
    indices_[0] = 0;
    indices_[1] = 1;
    Rasterizer* r = gfxModuleState().rasterizer;
    r->rastSetMaterial(byAlpha(color));
    r->rastSetWorldTransform(identityPosition_, identityRotation_);
    r->rastDrawMesh(kVertexLine, 1, lines_, 2, indices_, 2);
}

void PrimitiveBatcher::drawLine(const int p1[2], const int p2[2], const ColorRGBA* color) {
    vertexCount_ = indexCount_ = 0;
    if (!drawing() || p1 == nullptr || p2 == nullptr || color == nullptr) return;
    const float points[2][2] = {{static_cast<float>(p1[0]), static_cast<float>(p1[1])},
                                {static_cast<float>(p2[0]), static_cast<float>(p2[1])}};
    static const uint16_t kIndices[2] = {0, 1};
    drawScreenLines(points, 2, kIndices, 2, color);
}

void PrimitiveBatcher::drawRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) {
    vertexCount_ = indexCount_ = 0;
    if (!drawing() || c1 == nullptr || c2 == nullptr || color == nullptr) return;
    const float x1 = static_cast<float>(c1[0]), y1 = static_cast<float>(c1[1]);
    const float x2 = static_cast<float>(c2[0]), y2 = static_cast<float>(c2[1]);
    const float points[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    // Four separate lines, the last one closing the outline from corner 3 to corner 0. These 8
    // indices are the largest use of the fixed index room.
    static const uint16_t kIndices[8] = {0, 1, 1, 2, 2, 3, 3, 0};
    drawScreenLines(points, 4, kIndices, 8, color);
}

void PrimitiveBatcher::fillRectangle(const int c1[2], const int c2[2], const ColorRGBA* color) {
    vertexCount_ = indexCount_ = 0;
    if (!drawing() || c1 == nullptr || c2 == nullptr || color == nullptr) return;
    const float x1 = static_cast<float>(c1[0]), y1 = static_cast<float>(c1[1]);
    const float x2 = static_cast<float>(c2[0]), y2 = static_cast<float>(c2[1]);
    // Corners run row by row, unlike the outline order in drawRectangle, so the two triangles
    // below share the diagonal from corner 0 to corner 3. For (1, 2) and (30, 40) they are (1, 2),
    // (30, 2), (1, 40) and (30, 40).
    const float points[4][2] = {{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}};
    for (int i = 0; i < 4; ++i) {
        setPosition(triangles_[i].position, points[i][0], points[i][1]);
        triangles_[i].color = *color;
        triangles_[i].u = triangles_[i].v = 0.0f;
    }
    static const uint16_t kIndices[6] = {0, 1, 3, 0, 3, 2};
    std::memcpy(indices_, kIndices, sizeof kIndices);
    Rasterizer* r = gfxModuleState().rasterizer;
    r->rastSetMaterial(byAlpha(color));
    r->rastDrawMeshTransformed(kVertexColorTex1, 2, triangles_, 4, indices_, 6);
}

// Draws the corners as a strip of two triangles without indices, so they must come in the order of
// kUv. A negative alpha means the texture decides the material, and the vertices get alpha 1.
// Callers have checked the texture and the texture list, which is used here without a null test.
void PrimitiveBatcher::drawImageCorners(const float corners[4][2], int texture, float alpha, int filter) {
    static const float kUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    const ColorRGBA white{1.0f, 1.0f, 1.0f, alpha < 0.0f ? 1.0f : alpha};
    for (int i = 0; i < 4; ++i) {
        setPosition(triangles_[i].position, corners[i][0], corners[i][1]);
        triangles_[i].color = white;
        triangles_[i].u = kUv[i][0];
        triangles_[i].v = kUv[i][1];
    }
    const TextureList* textures = gfxModuleState().textures;
    const Builtin which = alpha >= 0.0f                        ? kTexturedVertexAlpha
                          : textures->texListHasAlpha(texture) ? kTexturedBlended
                                                               : kTextured;
    TextureStage& stage = builtins_[which].stages[0];
    stage.textureIndex = texture;
    // batchSetTexture may have left tiling or filtering on in this shared record, so the flags are
    // set afresh for each image.
    stage.flags &= ~(kStageTileU | kStageTileV | kStageFilterEnabled);
    if (filter) stage.flags |= kStageFilterEnabled;
    Rasterizer* r = gfxModuleState().rasterizer;
    r->rastSetMaterial(&builtins_[which]);
    r->rastDrawMeshTransformed(kVertexColorTex1, 2, triangles_, 4, nullptr, 0);
}

void PrimitiveBatcher::drawImage(float x, float y, float w, float h, int texture, float alpha, int filter) {
    vertexCount_ = indexCount_ = 0;
    const TextureList* textures = gfxModuleState().textures;
    if (!drawing() || textures == nullptr || !textures->texListIsValid(texture)) return;
    // Alpha 0 is a real value here and selects the vertex alpha material; just negative values
    // stand for the image's own alpha.
    const float corners[4][2] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    drawImageCorners(corners, texture, alpha, filter);
}

void PrimitiveBatcher::drawImageRotated(float x, float y, float w, float h, int texture, float alpha,
                                        float angle) {
    vertexCount_ = indexCount_ = 0;
    const TextureList* textures = gfxModuleState().textures;
    if (!drawing() || textures == nullptr || !textures->texListIsValid(texture)) return;
    // Rotates the corner offsets about the centre of the image. For a 20 by 10 image at (0, 0)
    // turned by a quarter, the centre is (10, 5) and the first corner lands at (10 + 5, 5 - 10) =
    // (15, -5).
    const float hw = w / 2.0f, hh = h / 2.0f, cx = x + hw, cy = y + hh;
    const float c = std::cos(angle), s = std::sin(angle);
    const float corners[4][2] = {{cx - hw * c + hh * s, cy - hh * c - hw * s},
                                 {cx + hw * c + hh * s, cy - hh * c + hw * s},
                                 {cx - hw * c - hh * s, cy + hh * c - hw * s},
                                 {cx + hw * c - hh * s, cy + hh * c + hw * s}};
    drawImageCorners(corners, texture, alpha, 1);
}

int PrimitiveBatcher::relToPixels(float fraction, int32_t size) {
    const float v = fraction * static_cast<float>(size);
    // Written as a negated comparison so that NaN, which fails every ordering test, also enters
    // and becomes 0. The bounds are the last floats inside the int range, since converting a value
    // outside it is undefined.
    if (!(v > -2147483520.0f)) return v != v ? 0 : -2147483520;
    if (v >= 2147483520.0f) return 2147483520;
    // The conversion truncates toward zero: 0.3 of 1024 is 307.2 and gives 307, -0.3 gives -307.
    return static_cast<int>(v);
}
