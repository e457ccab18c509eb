// Countermeasure: creation by kind, the step (life, horizontal drag, integration, world area, the
// burning effect) and the part interfaces.
#include "objects/Decoymodel/countermeasure.h"

#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/light_object_params.h"
#include "support/interfaces/wld.h"

// One set of settings, built at the first call and shared by the type and its countermeasures.
// Until the kinds are read, the effect types are -1 and the other values 0.
CountermeasureSettings& countermeasureSettings() {
    static CountermeasureSettings settings;
    return settings;
}

namespace {

constexpr const char* kFile = "Decoymodel.ini";

void readKind(IniFile& ini, const char* section, CountermeasureKindRecord& k) {
    ObjectModuleState& s = objectModuleState();
    // The buffers must go before the record is overwritten, since the assignment replaces the mesh
    // with an empty one and their owner would be lost.
    k.mesh.release(s.gfx);
    k = CountermeasureKindRecord{};
    k.maxVertexCount = readMeshCount(ini, kFile, section, "MaxVertexCount");
    // A kind without vertices gets no mesh, and its index count, width and length stay 0.
    if (k.maxVertexCount > 0) {
        k.maxIndexCount = readMeshCount(ini, kFile, section, "MaxIndexCount");
        char material[128];
        ini.iniGetString(section, "Material", "", material, sizeof material);
        k.width = ini.iniGetFloat(section, "Width", 0.0f);
        k.length = ini.iniGetFloat(section, "Length", 0.0f);
        k.mesh.create(s.gfx, k.maxVertexCount, k.maxIndexCount, &ini, material);
    }
    char effect[128];
    ini.iniGetString(section, "EffectName", "", effect, sizeof effect);
    // No effect name or no particle module gives -1, on which update skips the effect.
    k.effectType = effect[0] != '\0' && s.pts != nullptr ? s.pts->ptsFindEffectType(effect) : -1;
    k.maxVisibleDistance = ini.iniGetFloat(section, "MaxVisibleDistance", 0.0f);
    k.heatSignature = ini.iniGetFloat(section, "HeatSignature", 0.0f);
    k.radarCrossSection = ini.iniGetFloat(section, "RadarCrossSection", 0.0f);
    k.dragFactor = ini.iniGetFloat(section, "DragFactor", 0.0f);
    k.lifeTime = ini.iniGetFloat(section, "LifeTime", 0.0f);
    k.velocityDeviation = ini.iniGetFloat(section, "VelocityDeviation", 0.0f);
}

}  // namespace

void countermeasureReadKinds() {
    // The position in this list is the kind number that onInit uses as an index: 0 for flares, 1
    // for chaff. Both must keep the same order.
    static constexpr const char* kSections[kCountermeasureKinds] = {"FlareData", "ChaffData"};
    IniFile ini(kFile, 0, 0, kIniReadReserve);
    for (int i = 0; i < kCountermeasureKinds; ++i)
        readKind(ini, kSections[i], countermeasureSettings().kinds[i]);
}

int Countermeasure::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    case kInterfaceObject:
    // Each base class sits at its own address within the object, so every answer is cast to the
    // requested part before it is stored as a void pointer.
    case kInterfaceGameObject: *out = static_cast<GameObject*>(this); return 1;
    case kInterfaceObjectType: *out = type_; return type_ != nullptr ? 1 : 0;
    case kInterfaceMotionState: *out = static_cast<MotionState*>(this); return 1;
    case kInterfaceCollision: *out = static_cast<CollisionPart*>(this); return 1;
    case kInterfaceSensorTarget: *out = static_cast<SensorTargetPart*>(this); return 1;
    default: *out = nullptr; return 0;
    }
}

void Countermeasure::onInit(const ObjectCreateParams* params) {
    // Cleared first, so that a null record or a kind out of range leaves an inactive object that
    // update ignores.
    active_ = 0;
    // The caller must pass a CountermeasureCreateParams behind the general pointer; nothing here
    // can check it.
    const auto* r = reinterpret_cast<const CountermeasureCreateParams*>(params);
    if (r == nullptr || r->kind < 0 || r->kind >= kCountermeasureKinds) return;
    const CountermeasureSettings& t = countermeasureSettings();
    const CountermeasureKindRecord& k = t.kinds[r->kind];
    // The values are copied one by one to leave the mesh with the kind's record. A later reading
    // of the kinds does not change a countermeasure already made.
    record_.effectType = k.effectType;
    record_.maxVisibleDistance = k.maxVisibleDistance;
    record_.heatSignature = k.heatSignature;
    record_.radarCrossSection = k.radarCrossSection;
    record_.dragFactor = k.dragFactor;
    record_.lifeTime = k.lifeTime;
    record_.velocityDeviation = k.velocityDeviation;
    // With a mass of 1, a force and the acceleration it causes are the same number, so the gravity
    // vector serves directly as the force.
    body_.setMass(1.0f);
    body_.constantForce = t.gravity;
    body_.forceSum = t.gravity;
    body_.position = DVec3{r->position[0], r->position[1], r->position[2]};
    body_.velocity = Vec3{r->velocity[0], r->velocity[1], r->velocity[2]};
    effect_ = -1;
    life_ = k.lifeTime;
    active_ = 1;
}

void Countermeasure::update(float dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0.0f) || active_ == 0) return;
    life_ -= dt;
    if (life_ < 0.0f) {
        active_ = 0;
        return;
    }
    // A drag factor of 0.5 and a step of 0.02 s keep 0.99 of the horizontal speed. The vertical
    // speed is left to gravity.
    const float k = 1.0f - dt * record_.dragFactor;
    body_.velocity.x *= k;
    body_.velocity.y *= k;
    body_.integrate(dt);
    ObjectModuleState& s = objectModuleState();
    double p[3];
    position(p);
    // Without a world module the position counts as outside, and the countermeasure ends.
    if (s.wld == nullptr || !s.wld->wldIsInsideArea(p)) {
        active_ = 0;
        return;
    }
    if (record_.effectType < 0 || s.pts == nullptr) return;
    // The effect burns down by itself; its start offset is 0.
    EffectStartRecord& e = s.effectStart;
    e.position[0] = p[0];
    e.position[1] = p[1];
    e.position[2] = p[2];
    // The handle is passed by address and kept in the object, so each step hands over the one from
    // the step before.
    s.pts->ptsStartEffect(&effect_, record_.effectType, &e, 0.0f);
}

void Countermeasure::render(float) {
    CameraObject* camera = objectModuleState().camera;
    if (camera == nullptr) return;
    double p[3];
    position(p);
    float relative[3];
    camera->cameraToRelative(relative, p);
}

void Countermeasure::position(double out[3]) const {
    out[0] = body_.position.x;
    out[1] = body_.position.y;
    out[2] = body_.position.z;
}

void Countermeasure::getPosition(DVec3* out) {
    if (out != nullptr) *out = body_.position;
}
void Countermeasure::getVelocity(Vec3* out) {
    if (out != nullptr) *out = body_.velocity;
}
void Countermeasure::getOrientation(Matrix3* out) {
    // Always the identity, whatever the direction of flight; setOrientationMatrix and setAngles
    // change nothing.
    if (out != nullptr) *out = Matrix3{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};
}
void Countermeasure::getForwardVector(Vec3* out) {
    if (out != nullptr) *out = Vec3{0.0f, 0.0f, 1.0f};
}
void Countermeasure::getAngles(Vec3* out) {
    if (out != nullptr) *out = Vec3{};
}
void Countermeasure::setPosition(const DVec3* p) {
    if (p != nullptr) body_.position = *p;
}
void Countermeasure::setVelocity(const Vec3* v) {
    if (v != nullptr) body_.velocity = *v;
}
void Countermeasure::getTargetPosition(double out[3]) {
    if (out != nullptr) position(out);
}
void Countermeasure::getSensorPoint(double out[3]) {
    if (out != nullptr) position(out);
}
void Countermeasure::getHeatSourcePosition(const double[3], double out[3]) {
    if (out != nullptr) position(out);
}
void Countermeasure::getAimPoint(double out[3], const double[3]) {
    if (out != nullptr) position(out);
}
