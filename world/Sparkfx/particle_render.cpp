// Particle drawing: each live emitter's particles as one batch of camera-relative geometry in its own
// dynamic mesh (lines, streaks, camera-facing, upright and flat sprites, atlas animations, and the
// ribbons that join particles back to their emitter), and the point light an emitter may cast.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "support/interfaces/camera.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/light.h"
#include "support/interfaces/render_mesh.h"
#include "support/material.h"
#include "support/vector_math.h"
#include "world/Sparkfx/particle_system.h"
#include "world/Sparkfx/value_table.h"

namespace {

// Texture corners A (0,1), B (0,0), C (1,0), D (1,1), turned by the particle's orientation.
constexpr float kCorners[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};

// Two bits of the flags, so the result is 0 to 3. turnedCorners reads it as quarter turns of the
// texture; the upright sprite only asks whether it is 2 or more.
int orientationOf(const Particle& p) { return (p.flags >> kParticleOrientationShift) & 3; }

// Where the geometry of one emitter goes: the mesh record's buffers and counts.
struct Batch {
    // Borrowed from the emitter's dynamic mesh for one draw; the counts advanced by the helpers
    // live in this record, not in the batch.
    RenderMesh* mesh;
    int32_t vertexCapacity;
    int32_t indexCapacity;

    // The record holds one untyped vertex buffer, and these two views lay different vertex structs
    // over it. One draw must stay with one of them, because the vertex counts are in units of the
    // struct in use.
    PrimitiveVertex* quadVertices() const { return static_cast<PrimitiveVertex*>(mesh->vertices); }
    LineVertex* lineVertices() const { return static_cast<LineVertex*>(mesh->vertices); }
    // An exact fit is allowed. With a ring of 10 slots the capacities are 40 and 60: the tenth
    // quad brings the counts to 40 and 60 and passes, an eleventh is refused.
    bool room(int vertices, int indices) const {
        return mesh->vertexCount + vertices <= vertexCapacity && mesh->indexCount + indices <= indexCapacity;
    }
};

void setVertex(PrimitiveVertex& v, const float p[3], const float c[4], float u, float tv) {
    v.position[0] = p[0];
    v.position[1] = p[1];
    v.position[2] = p[2];
    v.color = {c[0], c[1], c[2], c[3]};
    v.u = u;
    v.v = tv;
}

// A quad of four corners, each with its texture corner; indices v, v+1, v+2, v, v+2, v+3.
void addQuad(Batch& b, const float corners[4][3], const float c[4], const float uv[4][2]) {
    // A quad that does not fit is dropped whole, before anything is written, so the buffers and
    // the three counts always agree.
    if (!b.room(4, 6)) return;
    const int16_t v = b.mesh->vertexCount;
    PrimitiveVertex* out = b.quadVertices() + v;
    for (int i = 0; i < 4; ++i) setVertex(out[i], corners[i], c, uv[i][0], uv[i][1]);
    uint16_t* index = b.mesh->indices + b.mesh->indexCount;
    // Indices count from the start of the buffer. The second quad has v = 4 and writes 4, 5, 6, 4,
    // 6, 7: two triangles sharing the diagonal from corner 0 to corner 2.
    const auto base = static_cast<uint16_t>(v);
    const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                              base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
    std::memcpy(index, quad, sizeof quad);
    b.mesh->vertexCount = static_cast<int16_t>(v + 4);
    b.mesh->indexCount = static_cast<int16_t>(b.mesh->indexCount + 6);
    b.mesh->primitiveCount = static_cast<int16_t>(b.mesh->primitiveCount + 2);
}

void addLine(Batch& b, const float head[3], const float headColor[4], const float tail[3],
             const float tailColor[4]) {
    // Nothing is shared between lines: each takes two vertices and two indices of its own, and is
    // skipped whole when either would overflow.
    if (!b.room(2, 2)) return;
    const int16_t v = b.mesh->vertexCount;
    LineVertex* out = b.lineVertices() + v;
    std::memcpy(out[0].position, head, 3 * sizeof(float));
    out[0].color = {headColor[0], headColor[1], headColor[2], headColor[3]};
    std::memcpy(out[1].position, tail, 3 * sizeof(float));
    out[1].color = {tailColor[0], tailColor[1], tailColor[2], tailColor[3]};
    b.mesh->indices[b.mesh->indexCount] = static_cast<uint16_t>(v);
    b.mesh->indices[b.mesh->indexCount + 1] = static_cast<uint16_t>(v + 1);
    b.mesh->vertexCount = static_cast<int16_t>(v + 2);
    b.mesh->indexCount = static_cast<int16_t>(b.mesh->indexCount + 2);
    b.mesh->primitiveCount = static_cast<int16_t>(b.mesh->primitiveCount + 1);
}

// The texture corners of a cell (u0, v0)-(u1, v1) turned by an orientation: corner k takes
// [A, B, C, D] rotated right by the orientation.
void turnedCorners(int orientation, float u0, float v0, float u1, float v1, float out[4][2]) {
    for (int k = 0; k < 4; ++k) {
        // Adding 4 keeps the index from going negative before the mask. Orientation 1 gives corner
        // 0 the entry (0 - 1 + 4) & 3 = 3, which is D, and the full order D, A, B, C.
        const float* c = kCorners[(k - orientation + 4) & 3];
        out[k][0] = c[0] > 0.0f ? u1 : u0;
        out[k][1] = c[1] > 0.0f ? v1 : v0;
    }
}

float dot2(const float a[2], const float b[2]) { return a[0] * b[0] + a[1] * b[1]; }

// Scales a 2-D side to length 1 by the fast length; unchanged when that length is too small.
void fastNormalize2D(float side[2]) {
    // The length test also guards the division: two points that coincide leave a side of nearly
    // zero, which collapses the ribbon's width there instead of producing infinities.
    const float length = vecFastLength2D(Vec3{side[0], side[1], 0.0f});
    if (length > kGeometryEpsilon) {
        side[0] /= length;
        side[1] /= length;
    }
}

}  // namespace

void ParticleSystem::renderEmitter(EmitterInstance& e, CameraObject* camera) {
    if (e.liveCount <= 0 || e.mesh == nullptr || e.particles == nullptr) return;
    RenderMesh* mesh = nullptr;
    e.mesh->meshGetRecord(&mesh);
    if (mesh == nullptr || mesh->vertices == nullptr || mesh->indices == nullptr) return;
    const EmitterType& type = *e.type;
    const ParticleType& pt = type.particle;
    RndInterface* r = rnd();
    // The capacities are derived from the ring size, one quad per slot, and are not read from the
    // mesh. Its buffers must therefore hold at least 4 vertices and 6 indices per slot.
    Batch b{mesh, 4 * e.ringSize, 6 * e.ringSize};
    // Indexed is the default for every render type; the ribbons switch to a strip further down.
    mesh->kind = kMeshKindIndexed;
    // The format comes from the emitter type, while the struct written below follows the
    // particle's render type, so the two settings have to agree.
    mesh->vertexFormat = static_cast<int16_t>(type.primitiveKind);
    // The geometry is rebuilt from nothing on each call, and a zero primitive count at the end
    // means no draw.
    mesh->vertexCount = mesh->indexCount = mesh->primitiveCount = 0;

    const bool lightLevel = pt.material != nullptr && (pt.material->flags & kMaterialUseLightLevel);
    const float* right = cameraOrientation_;
    // Right is the first three floats of the camera's orientation and up is the last three, hence
    // the offset of 6.
    const float* up = cameraOrientation_ + 6;
    // Light level scales red, green and blue only; alpha stays as the table gave it, so a dark
    // place dims a particle without making it more transparent.
    auto colorAt = [&](float age, float c[4]) {
        lookupColor(pt.color, age, r, c);
        if (lightLevel)
            for (int i = 0; i < 3; ++i) c[i] *= lightLevel_;
    };
    // The subtraction is done in double and only the small difference is narrowed. Far from the
    // world's origin a float position would already have lost the fraction, and particles would
    // jitter.
    auto relative = [&](const double world[3], float out[3]) {
        for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(world[i] - cameraPosition_[i]);
    };
    const int32_t slots = e.usedSlots < e.ringSize ? e.usedSlots : e.ringSize;

    switch (pt.renderType) {
    case kRenderConnectedLine:
    case kRenderConnectedSprite:
    case kRenderConnectedHorizontalSprite: {
        // The slot at which the backward walk wraps: the type's capacity, held within the ring
        // actually allocated.
        const int32_t capacity = type.capacity < e.ringSize ? type.capacity : e.ringSize;
        if (capacity <= 0) break;
        float emitterAt[3];
        relative(e.record.position, emitterAt);
        // Only the camera-facing ribbon projects points, so only it needs a camera. Leaving here
        // keeps the counts at zero and nothing is drawn.
        if (pt.renderType == kRenderConnectedSprite && camera == nullptr) break;
        const bool flat = pt.renderType == kRenderConnectedHorizontalSprite;
        const bool line = pt.renderType == kRenderConnectedLine;
        // A strip takes its vertices in order, so the ribbon code writes no indices and asks for
        // room with an index count of 0.
        if (!line) mesh->kind = kMeshKindStrip;
        // The chain: the emitter, then the particles from the newest to the oldest.
        float previous[3] = {emitterAt[0], emitterAt[1], emitterAt[2]};
        float previousScreen[3] = {0, 0, 0};
        if (!line && !flat) camera->cameraProject(previousScreen, previous);
        float previousSide[2] = {0.0f, 0.0f};
        bool first = true;
        // The newest particle sits just before the next slot to fill. This may be -1, which the
        // wrap below turns into the last slot: with a capacity of 5 and nextSlot 2 the walk is 1,
        // 0, 4, 3, 2.
        int32_t slot = e.nextSlot - 1;
        PrimitiveVertex* v = b.quadVertices();
        for (int32_t step = 0; step < slots; ++step, --slot) {
            if (slot < 0) slot = capacity - 1;
            if (slot >= e.ringSize) continue;
            const Particle& p = e.particles[slot];
            // A dead slot does not cut the chain; the next live particle is joined to the last
            // live one visited.
            if (!(p.flags & kParticleAlive)) continue;
            float c[4];
            colorAt(p.age, c);
            const float s = lookupScalar(pt.size, p.age, r) * p.sizeScale;
            float w[3];
            relative(p.position, w);
            if (line) {
                LineVertex* lv = b.lineVertices();
                // The emitter's end takes the newest particle's color, so the first segment has
                // one color along its length.
                if (first) {
                    if (!b.room(2, 2)) break;
                    std::memcpy(lv[0].position, emitterAt, sizeof emitterAt);
                    lv[0].color = {c[0], c[1], c[2], c[3]};
                    mesh->vertexCount = 1;
                } else {
                    if (!b.room(2, 2)) break;
                    // Each segment owns both its vertices, so the last end point is repeated as
                    // the new start, with its color. Three live particles give 6 vertices, 6
                    // indices and 3 lines.
                    lv[mesh->vertexCount] = lv[mesh->vertexCount - 1];
                    ++mesh->vertexCount;
                }
                const int16_t n = mesh->vertexCount;
                std::memcpy(lv[n].position, w, sizeof w);
                lv[n].color = {c[0], c[1], c[2], c[3]};
                mesh->indices[mesh->indexCount] = static_cast<uint16_t>(n - 1);
                mesh->indices[mesh->indexCount + 1] = static_cast<uint16_t>(n);
                mesh->vertexCount = static_cast<int16_t>(n + 1);
                mesh->indexCount = static_cast<int16_t>(mesh->indexCount + 2);
                ++mesh->primitiveCount;
                first = false;
                continue;
            }
            // A ribbon: each particle's pair of vertices lies across the segment to it.
            float d[3], side[2], l2;
            float screen[3] = {0, 0, 0};
            if (flat) {
                for (int i = 0; i < 3; ++i) d[i] = w[i] - previous[i];
                // The segment turned a quarter in the ground plane: d = (3, 0) gives (0, -3), then
                // (0, -1) once normalized.
                side[0] = d[1];
                side[1] = -d[0];
                l2 = d[0] * d[0] + d[1] * d[1];
            } else {
                camera->cameraProject(screen, w);
                for (int i = 0; i < 3; ++i) d[i] = screen[i] - previousScreen[i];
                // Here the side is in the camera's right and up terms. Screen y is the third
                // component and grows downward, so the segment is (d[0], -d[2]) in those terms,
                // and (-d[2], -d[0]) is perpendicular to it.
                side[0] = -d[2];
                side[1] = -d[0];
                l2 = d[0] * d[0] + d[2] * d[2];
            }
            // l2 was taken before this and keeps the squared length of the segment itself, which
            // the joint test needs.
            fastNormalize2D(side);
            float S[3];
            if (flat) {
                S[0] = side[0] * s;
                S[1] = side[1] * s;
                S[2] = 0.0f;
            } else {
                // Carries the side from the camera's plane back to the world's axes. It reaches s
                // each way from the center line, so the ribbon is 2s wide.
                for (int i = 0; i < 3; ++i) S[i] = side[0] * s * right[i] + side[1] * s * up[i];
            }
            // The first vertex of a pair lies at -S on a camera-facing ribbon, at +S on a flat one.
            const float sign = flat ? 1.0f : -1.0f;
            float a0[3], a1[3], w0[3], w1[3];
            for (int i = 0; i < 3; ++i) {
                a0[i] = previous[i] + sign * S[i];
                a1[i] = previous[i] - sign * S[i];
                w0[i] = w[i] + sign * S[i];
                w1[i] = w[i] - sign * S[i];
            }
            // The texture's v is swapped together with the sign above, so both kinds of ribbon
            // keep the same texture edge on the same side, +S.
            const float v0 = flat ? 1.0f : 0.0f, v1 = flat ? 0.0f : 1.0f;
            // The first segment makes two pairs at once, one at the emitter in the color of age 0
            // and one at the newest particle. It has no earlier side to compare with, so the joint
            // test does not apply.
            if (first) {
                if (!b.room(4, 0) || mesh->vertexCount != 0) break;
                float c0[4];
                colorAt(0.0f, c0);
                setVertex(v[0], a0, c0, 0.0f, v0);
                setVertex(v[1], a1, c0, 0.0f, v1);
                setVertex(v[2], w0, c, 1.0f, v0);
                setVertex(v[3], w1, c, 1.0f, v1);
                mesh->vertexCount = 4;
                mesh->primitiveCount = 2;
                // Restarts the alternation for this ribbon. The pairs get u = 0, 1, 0, 1 and so on
                // from the emitter, so the texture runs forward and back along the segments
                // without a seam.
                ribbonToggle_ = 1;
                first = false;
            } else {
                if (!b.room(2, 0)) break;
                // A joint is drawn only where the ribbon runs on smoothly: in front of the camera
                // (camera-facing), longer than a pixel, turned by less than 45 degrees, and not so
                // short against its size that the turn would fold it.
                // The segment in the side's terms: world x and y flat; across and up (screen y
                // grows downward) facing the camera.
                const float along[2] = {d[0], flat ? d[1] : -d[2]};
                // How far the segment runs along the previous side: its length times the sine of
                // the turn.
                const float e2 = dot2(along, previousSide);
                // Both sides have length 1, so this is the cosine of the turn, and 0.707 stands
                // for 45 degrees.
                const float turn = dot2(side, previousSide);
                const bool front = flat || screen[1] > 0.0f;
                // l2 > 1 comes before the division by l2 and keeps it from being zero. e2 * e2 /
                // l2 is the squared sine, so a short segment passes while s times the sine is
                // below the cosine. With l2 = 4, s = 3 and a turn of 30 degrees, 0.25 * 9 = 2.25
                // is not below 0.75, and the joint is hidden.
                const bool smooth = front && l2 > 1.0f && turn > 0.707f &&
                                    (l2 > s * s || (e2 * e2 / l2) * s * s < turn * turn);
                // A rejected joint is hidden through alpha, not left out: the strip needs its
                // vertices to carry on to the next particle.
                const float g = smooth ? 1.0f : 0.0f;
                c[3] *= g;
                const int16_t n = mesh->vertexCount;
                for (int i = 0; i < 3; ++i) {
                    // The pair at the previous particle was placed across the earlier segment.
                    // Averaging it with the corners of the new one makes both segments meet on a
                    // shared edge.
                    v[n - 2].position[i] = (v[n - 2].position[i] + a0[i]) * 0.5f;
                    v[n - 1].position[i] = (v[n - 1].position[i] + a1[i]) * 0.5f;
                }
                // Both ends of the segment must reach zero alpha to hide it, which also fades the
                // segment before it toward this joint.
                v[n - 2].color.a *= g;
                v[n - 1].color.a *= g;
                const float u = ribbonToggle_ ? 0.0f : 1.0f;
                setVertex(v[n], w0, c, u, v0);
                setVertex(v[n + 1], w1, c, u, v1);
                ribbonToggle_ ^= 1;
                mesh->vertexCount = static_cast<int16_t>(n + 2);
                mesh->primitiveCount = static_cast<int16_t>(mesh->primitiveCount + 2);
            }
            // Updated after hidden joints too, so the next segment is always measured from the
            // particle just visited.
            std::memcpy(previous, w, sizeof previous);
            std::memcpy(previousScreen, screen, sizeof previousScreen);
            previousSide[0] = side[0];
            previousSide[1] = side[1];
        }
        if (!line && mesh->vertexCount >= 2) {
            // The last pair written, normally at the oldest particle, becomes transparent so the
            // ribbon fades out instead of ending in a hard edge.
            v[mesh->vertexCount - 2].color.a = 0.0f;
            v[mesh->vertexCount - 1].color.a = 0.0f;
        }
        break;
    }
    default:
        // Slot order is storage order; the particles are not sorted by distance.
        for (int32_t i = 0; i < slots; ++i) {
            const Particle& p = e.particles[i];
            if (!(p.flags & kParticleAlive)) continue;
            float c[4];
            colorAt(p.age, c);
            const float s = lookupScalar(pt.size, p.age, r) * p.sizeScale;
            float P[3];
            relative(p.position, P);
            switch (pt.renderType) {
            case kRenderLine:
            case kRenderStreak: {
                float tail[3], tailColor[4];
                // The size acts as a span of time. With s = 0.1 and a velocity of 10 a line's tail
                // lies 1 unit behind. A streak uses the motion relative to the camera, so a
                // particle moving along with the camera shrinks to a point.
                for (int k = 0; k < 3; ++k)
                    tail[k] = pt.renderType == kRenderLine ? P[k] - s * p.velocity[k]
                                                           : P[k] + s * (cameraVelocity_[k] - p.velocity[k]);
                for (int k = 0; k < 4; ++k) tailColor[k] = c[k] * pt.tailFade[k];
                addLine(b, P, c, tail, tailColor);
                break;
            }
            case kRenderHorizontalSprite: {
                // Level in x and y at the particle's height, 2s on each edge. The corners follow
                // the order of kCorners, as in the other sprites, so that turnedCorners matches.
                const float corners[4][3] = {{P[0] - s, P[1] - s, P[2]},
                                             {P[0] - s, P[1] + s, P[2]},
                                             {P[0] + s, P[1] + s, P[2]},
                                             {P[0] + s, P[1] - s, P[2]}};
                float uv[4][2];
                turnedCorners(orientationOf(p), 0.0f, 0.0f, 1.0f, 1.0f, uv);
                addQuad(b, corners, c, uv);
                break;
            }
            case kRenderVerticalSprite: {
                // Upright on the particle, turned about the vertical toward the camera.
                Vec3 dir{right[0] + up[0], right[1] + up[1], 0.0f};
                const float length = vecFastLength(dir);
                float D[3] = {0, 0, 0};
                if (length > kGeometryEpsilon) {
                    D[0] = dir.x / length * s;
                    D[1] = dir.y / length * s;
                }
                // Swapping the two edges mirrors the image, which is all an upright sprite takes
                // from its orientation; its texture corners below stay unturned.
                if (orientationOf(p) >= 2)
                    for (float& x : D) x = -x;
                // The particle is at the middle of the bottom edge, not at the center: the quad
                // rises 2s above it.
                const float corners[4][3] = {{P[0] + D[0], P[1] + D[1], P[2]},
                                             {P[0] + D[0], P[1] + D[1], P[2] + 2.0f * s},
                                             {P[0] - D[0], P[1] - D[1], P[2] + 2.0f * s},
                                             {P[0] - D[0], P[1] - D[1], P[2]}};
                float uv[4][2];
                turnedCorners(0, 0.0f, 0.0f, 1.0f, 1.0f, uv);
                addQuad(b, corners, c, uv);
                break;
            }
            default: {
                // SPRITE and ANIMATED_SPRITE: facing the camera.
                float corners[4][3];
                for (int k = 0; k < 3; ++k) {
                    const float R = right[k] * s, U = up[k] * s;
                    corners[0][k] = P[k] - R - U;
                    corners[1][k] = P[k] - R + U;
                    corners[2][k] = P[k] + R + U;
                    corners[3][k] = P[k] + R - U;
                }
                float uv[4][2];
                // Without a frame table an animated sprite falls through to the whole texture.
                if (pt.renderType == kRenderAnimatedSprite && pt.frames != nullptr) {
                    const float framePosition = static_cast<float>(pt.frameCount) * p.age;
                    int32_t f = framePosition > 0.0f ? static_cast<int32_t>(framePosition) : 0;
                    // Keeps the index inside the table. With 8 frames, age 0.5 gives frame 4,
                    // while age 1 gives 8, which is past the end and becomes 7.
                    if (!(framePosition < static_cast<float>(pt.frameCount))) f = pt.frameCount - 1;
                    const AnimationFrame& cell = pt.frames[f];
                    // A frame stores only its low corner; all cells are squares with
                    // animationScale as their edge.
                    turnedCorners(orientationOf(p), cell.u, cell.v, cell.u + pt.animationScale,
                                  cell.v + pt.animationScale, uv);
                } else {
                    turnedCorners(orientationOf(p), 0.0f, 0.0f, 1.0f, 1.0f, uv);
                }
                addQuad(b, corners, c, uv);
                break;
            }
            }
        }
        break;
    }
    if (mesh->primitiveCount > 0) {
        mesh->material = pt.material;
        // The bounds must follow the vertices just written, so they are updated after the last one
        // and before the draw.
        e.mesh->meshUpdateBounds();
        e.mesh->meshDraw();
    }
}

void ParticleSystem::addLight(const EmitterInstance& e) {
    if (light_ == nullptr || lightRecord_ == nullptr) return;
    const ParticleLight& l = e.type->light;
    // Full light level halves the intensity, and it falls to zero as the age reaches 1. Light
    // level 0.6 at age 0.25 gives 0.7 * 0.75 = 0.525.
    float intensity = (1.0f - lightLevel_ * 0.5f) * (1.0f - e.age);
    if (!(intensity > kGeometryEpsilon)) return;
    intensity *= e.record.scale;
    // The rotation of an oriented emitter; the world axes for any other.
    Matrix3 m{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (e.type->emissionType == kOrientedEmitter)
        matFromAngles(m, e.record.angles[1], e.record.angles[0], e.record.angles[2]);
    Vec3 turned;
    // Turns the offset from the emitter's own axes to the world's; with the identity matrix it
    // passes unchanged.
    matTransposeMultiplyVector(turned, m, Vec3{l.offset[0], l.offset[1], l.offset[2]});
    const float offset[3] = {turned.x, turned.y, turned.z};
    float position[3];
    for (int i = 0; i < 3; ++i)
        position[i] = static_cast<float>(e.record.position[i] - cameraPosition_[i]) + offset[i];
    LightRecord& rec = *lightRecord_;
    rec.range = l.range;
    // A negative axis or a negligible distance means a single light. Otherwise two lights are
    // placed along the chosen axis, on either side of the position.
    if (l.axis >= 0 && l.pairDistance > kGeometryEpsilon) {
        const Vec3& row = l.axis == 0 ? m.right : l.axis == 1 ? m.forward : m.up;
        const float axis[3] = {row.x, row.y, row.z};
        // Each light of the pair carries half, so together they give as much as the single light
        // would.
        const float half = intensity * 0.5f;
        rec.diffuse = {half * l.color[0], half * l.color[1], half * l.color[2]};
        // One record serves both lights, so its position is rewritten before each lightAdd. A
        // pairDistance of 10 puts them 20 apart.
        for (const float sign : {1.0f, -1.0f}) {
            for (int i = 0; i < 3; ++i) rec.position[i] = position[i] + sign * l.pairDistance * axis[i];
            light_->lightAdd();
        }
        return;
    }
    rec.diffuse = {intensity * l.color[0], intensity * l.color[1], intensity * l.color[2]};
    std::memcpy(rec.position, position, sizeof position);
    light_->lightAdd();
}
