// DebrisPiece: creation from the debris record, the step (life, drag, integration, world area,
// trail, tumble, the ground and object hits), shrapnel throwing and drawing.
#include "objects/Fragmentmodel/debris_object.h"

#include <cmath>

#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/render_mesh.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"

// Moves, draws and ends flying pieces of debris. One shared settings record, filled by the ini
// reader at load, serves the creation, step and drawing of the pieces. A piece copies its creation
// record, then update moves it until its life, the world's edge or a hit ends it. Render throws
// off shrapnel and either draws the piece's model or adds a triangle to the shared mesh. The
// settings must be complete before a piece is made, because onInit copies gravity from them.
DebrisSettings& debrisSettings() {
    static DebrisSettings settings;
    return settings;
}

// Triangle t owns vertices 3t to 3t + 2, so slot 2 gets indices 6, 7, 8 and shares no vertex. The
// loop stops at the nearer limit: 10 vertices and 9 indices give three triangles. Filled once,
// since render writes only positions and normals.
void debrisFillMeshPattern(LightMesh& mesh) {
    if (mesh.record == nullptr) return;
    auto* v = static_cast<NormalTexVertex*>(mesh.record->vertices);
    for (int32_t i = 0; i < mesh.maxVertices; ++i) v[i].u = v[i].v = 0.0f;
    uint16_t* index = mesh.record->indices;
    for (int32_t t = 0; 3 * t + 3 <= mesh.maxVertices && 3 * t + 3 <= mesh.maxIndices; ++t)
        for (int k = 0; k < 3; ++k) index[3 * t + k] = static_cast<uint16_t>(3 * t + k);
}

namespace {
float squared(float v) { return v * v; }
}  // namespace

void debrisReadSettings() {
    constexpr const char* kFile = "Fragmentmodel.ini";
    ObjectModuleState& s = objectModuleState();
    debrisSettings().mesh.release(s.gfx);
    DebrisSettings& t = debrisSettings();
    IniFile ini(kFile, 0, 0, kIniReadReserve);
    const int32_t vertices = readMeshCount(ini, kFile, "ShrapnelData", "MaxVertexCount");
    const int32_t indices = readMeshCount(ini, kFile, "ShrapnelData", "MaxIndexCount");
    // Kept squared, so that render can compare it with a squared distance without a root: 300
    // becomes 90000.
    t.maxVisibleDistanceSquared = squared(ini.iniGetFloat("ShrapnelData", "MaxVisibleDistance", 0.0f));
    if (t.mesh.create(s.gfx, vertices, indices, &ini, "ShrapnelMaterial")) debrisFillMeshPattern(t.mesh);
    t.shape[0] = ini.iniGetVec3("ShrapnelData", "ShrapnelShape01");
    t.shape[1] = ini.iniGetVec3("ShrapnelData", "ShrapnelShape02");
    t.shape[2] = ini.iniGetVec3("ShrapnelData", "ShrapnelShape03");
    // Two edges from the first corner; their cross product is the triangle's normal. Corners on
    // one line give a length near 0, which the check below keeps from being a divisor.
    const Vec3 a{t.shape[1].x - t.shape[0].x, t.shape[1].y - t.shape[0].y, t.shape[1].z - t.shape[0].z};
    const Vec3 b{t.shape[2].x - t.shape[0].x, t.shape[2].y - t.shape[0].y, t.shape[2].z - t.shape[0].z};
    vecCross(t.normal, a, b);
    const float length = std::sqrt(vecLengthSquared(t.normal));
    if (length > 1.1920929e-7f)
        t.normal = Vec3{t.normal.x / length, t.normal.y / length, t.normal.z / length};
    char name[128];
    ini.iniGetString("ShrapnelDebris", "Fragmentmodel", "", name, sizeof name);
    t.shrapnelType = s.obj != nullptr && name[0] != '\0' ? s.obj->objFindObjectType(name) : -1;
    ini.iniGetString("ShrapnelDebris", "DebrisGroup", "", name, sizeof name);
    t.shrapnelGroup = s.obj != nullptr && name[0] != '\0' ? s.obj->objFindObjectGroup(name) : -1;
    t.shrapnel = DebrisParams{};
    t.shrapnel.dragFactor = ini.iniGetFloat("ShrapnelDebris", "DragFactor", 0.0f);
    t.shrapnel.lifeTime = ini.iniGetFloat("ShrapnelDebris", "LifeTime", 0.0f);
    // An id of -1 means none: update and hitGround start an effect only for ids of 0 or more.
    t.shrapnel.trailEffect = t.shrapnel.groundHitEffect = t.shrapnel.groundHitSound = -1;
    t.shrapnel.objectHitEffect = t.shrapnel.objectHitSound = -1;
    t.shrapnelVelocityDeviation = ini.iniGetFloat("ShrapnelDebris", "VelocityDeviation", 0.0f);
    t.stoppedSpeedSquared = squared(ini.iniGetFloat("Collision", "StoppedSpeed", 0.0f));
    t.explosionSpeedSquared = squared(ini.iniGetFloat("Collision", "ExplosionSpeed", 0.0f));
    t.elasticity = ini.iniGetFloat("Collision", "Elasticity", 0.0f);
    t.friction = ini.iniGetFloat("Collision", "Friction", 0.0f);
}

int DebrisPiece::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    case kInterfaceObject:
    case kInterfaceGameObject: *out = this; return 1;
    case kInterfaceObjectType: *out = type_; return type_ != nullptr ? 1 : 0;
    default: *out = nullptr; return 0;
    }
}

// The params must point at a DebrisParams, since the cast relies on it. active_ is cleared first
// and set last, so a null record leaves a piece that neither steps nor draws. The piece takes over
// the record's model, which onRelease deletes.
void DebrisPiece::onInit(const ObjectCreateParams* params) {
    active_ = 0;
    const auto* r = reinterpret_cast<const DebrisParams*>(params);
    if (r == nullptr) return;
    const DebrisSettings& t = debrisSettings();
    model_ = r->model;
    // With a mass of 1 force and acceleration are equal, so gravity can be set directly as the
    // force.
    body_.setMass(1.0f);
    body_.constantForce = t.gravity;
    body_.forceSum = t.gravity;
    body_.position = r->position;
    body_.velocity = r->velocity;
    angles_ = r->angles;
    angleRates_ = r->angularRates;
    ignored_ = r->sourceObject;
    trailEffect_ = r->trailEffect;
    trailHandle_ = -1;
    groundHitEffect_ = r->groundHitEffect;
    groundHitSound_ = r->groundHitSound;
    objectHitEffect_ = r->objectHitEffect;
    objectHitSound_ = r->objectHitSound;
    shrapnelChance_ = r->shrapnelChance;
    shrapnelCount_ = r->shrapnelCount;
    shrapnelTimer_ = 1.0f;
    dragFactor_ = r->dragFactor;
    life_ = r->lifeTime;
    active_ = 1;
}

// Clears the model pointer after the delete, so a second call deletes nothing.
void DebrisPiece::onRelease() {
    GfxInterface* gfx = objectModuleState().gfx;
    if (model_ != nullptr && gfx != nullptr) gfx->gfxDeleteModelInstance(&model_);
    model_ = nullptr;
    active_ = 0;
}

void DebrisPiece::update(float dt) {
    // Written as a negation so that a NaN step is turned away too.
    if (!(dt > 0.0f) || active_ == 0) return;
    life_ -= dt;
    // A lifeTime of 0 ends the piece on its first step, while a life that lands exactly on 0 lasts
    // one step more.
    if (life_ < 0.0f) {
        onRelease();
        return;
    }
    ObjectModuleState& s = objectModuleState();
    // Taken before integrate, as the hit test below needs the segment between the old and the new
    // position.
    const double from[3] = {body_.position.x, body_.position.y, body_.position.z};
    // Drag acts on x and y only and leaves the fall to gravity. A factor of 0.5 and a step of 0.02
    // keep 0.99 of the speed.
    const float k = 1.0f - dt * dragFactor_;
    body_.velocity.x *= k;
    body_.velocity.y *= k;
    body_.integrate(dt);
    const double to[3] = {body_.position.x, body_.position.y, body_.position.z};
    // A missing world ends the piece as well, which is why s.wld is used below without a check.
    if (s.wld == nullptr || !s.wld->wldIsInsideArea(to)) {
        onRelease();
        return;
    }
    if (trailEffect_ >= 0 && s.pts != nullptr) {
        s.effectStart.position[0] = to[0];
        s.effectStart.position[1] = to[1];
        s.effectStart.position[2] = to[2];
        s.pts->ptsStartEffect(&trailHandle_, trailEffect_, &s.effectStart, 0.0f);
    }
    angles_.x += dt * angleRates_.x;
    angles_.y += dt * angleRates_.y;
    angles_.z += dt * angleRates_.z;
    // The tumble comes before this return, so that shrapnel, which has no model, turns as well.
    if (model_ == nullptr) return;
    HitResult h{};
    if (!s.wld->wldCheckSegmentHit(to, from, &h, ignored_)) {
        // A step that ends below the ground has met it, also where the world's segment test, which
        // starts on the surface after a bounce, reports no contact.
        const double ground = s.ter != nullptr ? s.ter->terGetHeight(to[0], to[1]) : -1e300;
        if (!(to[2] < ground)) return;
        // The contact is put on the terrain at the piece's x and y, so that a bounce starts from
        // the surface. Without terrain the height of -1e300 lets no piece count as below ground.
        h.kind = kHitGround;
        h.point[0] = to[0];
        h.point[1] = to[1];
        h.point[2] = ground;
    }
    // Tested before the check for rising, so a piece that bounces up into an object still ends.
    if (h.kind != kHitGround) {
        onRelease();
        return;
    }
    const DebrisSettings& t = debrisSettings();
    Vec3& v = body_.velocity;
    // Rising from the point of its last bounce, the piece leaves the ground: no new contact.
    if (v.z > 0.0f) return;
    // Vertical speed alone decides a burst, the whole speed a stop. With ExplosionSpeed 20 the
    // limit is 400: a fall at 25 gives 625 and bursts. With StoppedSpeed 2 the limit is 4: a fall
    // at 3 gives 9 and bounces.
    if (v.z * v.z > t.explosionSpeedSquared) {
        hitGround(h.point);
    } else if (vecLengthSquared(v) > t.stoppedSpeedSquared) {
        // A bounce: the piece lives on from where it met the ground. Left where the step took it (below
        // the surface), a weak bounce would never bring it back above the ground, and the next step's
        // segment, wholly below, would meet nothing: the piece would fall through the terrain.
        const float f = 1.0f - t.friction * dt;
        // Friction 2 and a step of 0.02 leave 0.96 of the horizontal speed; Elasticity 0.5 turns a
        // fall of -6 into a rise of 3.
        v.x *= f;
        v.y *= f;
        v.z = -t.elasticity * v.z;
        body_.position = DVec3{h.point[0], h.point[1], h.point[2]};
    } else {
        onRelease();
    }
}

// Update calls this before a bounce changes the velocity, so the effect starts with the speed of
// the impact.
void DebrisPiece::hitGround(const double point[3]) {
    ObjectModuleState& s = objectModuleState();
    EffectStartRecord& e = s.effectStart;
    e.position[0] = point[0];
    e.position[1] = point[1];
    e.position[2] = point[2];
    e.velocity[0] = body_.velocity.x;
    e.velocity[1] = body_.velocity.y;
    e.velocity[2] = body_.velocity.z;
    EffectHandle effect = -1;
    if (s.pts != nullptr && groundHitEffect_ >= 0) s.pts->ptsStartEffect(&effect, groundHitEffect_, &e, 0.0f);
    // The start record is shared and the trail sets only its position, so a velocity left here
    // would carry over into later effects.
    e.velocity[0] = e.velocity[1] = e.velocity[2] = 0.0f;
    if (s.snd != nullptr) {
        int sound = -1;
        s.snd->sndCreateSoundType(&sound, "SmallExplosion");
        int handle = -1;
        if (sound >= 0) s.snd->sndPlaySound3D(&handle, sound, point, 0);
    }
    onRelease();
}

// Tries one throw a second. A roll below shrapnelChance_ succeeds: with 30, rolls 0 to 29 pass.
// The timer restarts at 1 and drops any overshoot, so a step of 2.5 seconds gives one try, not
// two.
void DebrisPiece::throwShrapnel(float dt) {
    if (!(dt > 0.0f) || shrapnelChance_ <= 0 || shrapnelCount_ <= 0) return;
    shrapnelTimer_ -= dt;
    if (shrapnelTimer_ > 0.0f) return;
    shrapnelTimer_ = 1.0f;
    if (moduleRandomInt(100) >= shrapnelChance_) return;
    ObjectModuleState& s = objectModuleState();
    DebrisSettings& t = debrisSettings();
    DebrisParams r = t.shrapnel;
    r.position = body_.position;
    const float d = t.shrapnelVelocityDeviation;
    // Each axis gets its own draw: with a deviation of 10, a draw of 0.5 adds -5 and one of 1.5
    // adds 5.
    r.velocity.x = body_.velocity.x + (randomFloat(2.0f) - 1.0f) * d;
    r.velocity.y = body_.velocity.y + (randomFloat(2.0f) - 1.0f) * d;
    r.velocity.z = body_.velocity.z + (randomFloat(2.0f) - 1.0f) * d;
    if (s.obj != nullptr && t.shrapnelType >= 0) s.obj->objCreateObject(t.shrapnelType, t.shrapnelGroup, &r);
    --shrapnelCount_;
}

void DebrisPiece::render(float dt) {
    if (active_ == 0) return;
    // Comes before the camera and distance checks, so a piece out of sight throws shrapnel too.
    throwShrapnel(dt);
    CameraObject* camera = objectModuleState().camera;
    if (camera == nullptr) return;
    const double world[3] = {body_.position.x, body_.position.y, body_.position.z};
    Vec3 p;
    camera->cameraToRelative(&p.x, world);
    const float d2 = vecLengthSquared(p);
    Matrix3 m;
    matFromAngles(m, angles_.y, angles_.x, angles_.z);
    if (model_ != nullptr) {
        if (model_->modelIsWithinVisibleDistance(d2)) model_->modelDrawAt(&p.x, &m.right.x);
        return;
    }
    DebrisSettings& t = debrisSettings();
    // Room is checked before the vertices are written; when the mesh is full, the triangle is left
    // out of this frame.
    if (!(d2 < t.maxVisibleDistanceSquared) || !t.mesh.fits(3, 3)) return;
    Vec3 n;
    matTransposeMultiplyVector(n, m, t.normal);
    NormalTexVertex* v = t.mesh.nextVertex();
    for (int k = 0; k < 3; ++k) {
        Vec3 c;
        matTransposeMultiplyVector(c, m, t.shape[k]);
        v[k].position[0] = p.x + c.x;
        v[k].position[1] = p.y + c.y;
        v[k].position[2] = p.z + c.z;
        v[k].normal[0] = n.x;
        v[k].normal[1] = n.y;
        v[k].normal[2] = n.z;
    }
    // Counted in once its vertices are written; indices and texture coordinates are already there
    // from debrisFillMeshPattern.
    t.mesh.grow(3, 3, 1);
}
