// Shell: creation, the step (life, horizontal drag, integration, world area, tumble) and the tube.
#include "objects/Cannonround/shell.h"

#include <cmath>

#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/light_object_params.h"
#include "support/interfaces/render_mesh.h"
#include "support/interfaces/wld.h"

namespace {
constexpr float kPi = 3.14159265358979f;
}

// One settings object, built on the first call and shared by every shell; the mesh in it is the
// batch that all of them write their tubes into.
ShellSettings& shellSettings() {
    static ShellSettings settings;
    return settings;
}

// Texture coordinates and indices are the same for every shell, so they are written here once per
// mesh and render() fills in only positions and normals.
void shellFillMeshPattern(LightMesh& mesh) {
    if (mesh.record == nullptr) return;
    static constexpr float kU[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    static constexpr float kV[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    // Vertices go in pairs, an even one at the near end of the tube and the next odd one at the
    // far end. Each six indices join one pair to the next as two triangles: 0, 2, 3 and 0, 3, 1
    // span pairs 0-1 and 2-3, and the last six close the ring from 6-7 back to 0-1. The ends stay
    // open.
    static constexpr uint16_t kTube[24] = {0, 2, 3, 0, 3, 1, 2, 4, 5, 2, 5, 3,
                                           4, 6, 7, 4, 7, 5, 6, 0, 1, 6, 1, 7};
    auto* v = static_cast<NormalTexVertex*>(mesh.record->vertices);
    uint16_t* index = mesh.record->indices;
    // A slot is filled only while its end lies strictly below both limits: with maxVertices at 20
    // and indices to spare, slot 0 ends at 8 and slot 1 at 16, while slot 2 would need 24 and
    // stops the loop.
    for (int32_t s = 0; 8 * (s + 1) < mesh.maxVertices && 24 * (s + 1) < mesh.maxIndices; ++s) {
        const int32_t b = 8 * s;
        for (int k = 0; k < 8; ++k) {
            v[b + k].u = kU[k];
            v[b + k].v = kV[k];
        }
        for (int k = 0; k < 24; ++k) index[24 * s + k] = static_cast<uint16_t>(b + kTube[k]);
    }
}

void shellReadSettings(GfxInterface* gfx) {
    constexpr const char* kFile = "Cannonround.ini";
    constexpr const char* kSection = "ShellData";
    ShellSettings& t = shellSettings();
    t.mesh.release(gfx);
    IniFile ini(kFile, 0, 0, kIniReadReserve);
    const int32_t vertices = readMeshCount(ini, kFile, kSection, "MaxVertexCount");
    const int32_t indices = readMeshCount(ini, kFile, kSection, "MaxIndexCount");
    const float visible = ini.iniGetFloat(kSection, "MaxVisibleDistance", 0.0f);
    // Kept squared so that render() can compare it with a squared length and needs no root. If the
    // key gives 0, no shell is drawn, as no squared length is below 0.
    t.maxVisibleDistanceSquared = visible * visible;
    t.dragFactor = ini.iniGetFloat(kSection, "DragFactor", 0.0f);
    t.lifeTime = ini.iniGetFloat(kSection, "LifeTime", 0.0f);
    t.lengthFactor = ini.iniGetFloat(kSection, "LengthFactor", 0.0f);
    t.sizeFactor = ini.iniGetFloat(kSection, "SizeFactor", 0.0f);
    t.velocityDeviation = ini.iniGetFloat(kSection, "VelocityDeviation", 0.0f);
    if (t.mesh.create(gfx, vertices, indices, &ini, "ShellMaterial")) shellFillMeshPattern(t.mesh);
}

Shell::Shell(ObjectType* type) : type_(type) {
    // A draw of 0 gives +pi and a draw of 2 pi gives -pi, in radians per second, since update()
    // multiplies the rates by dt.
    angleRates_.x = kPi - randomFloat(2.0f * kPi);
    angleRates_.y = kPi - randomFloat(2.0f * kPi);
    angleRates_.z = kPi - randomFloat(2.0f * kPi);
    // Read at construction, so the settings must be loaded before a shell is made; onInit() then
    // adds the finished deviation to the gun's velocity.
    const float d = shellSettings().velocityDeviation;
    deviation_.x = (randomFloat(2.0f) - 1.0f) * d;
    deviation_.y = (randomFloat(2.0f) - 1.0f) * d;
    deviation_.z = (randomFloat(2.0f) - 1.0f) * d;
}

int Shell::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    case kInterfaceObject:
    case kInterfaceGameObject: *out = this; return 1;
    case kInterfaceObjectType: *out = type_; return type_ != nullptr ? 1 : 0;
    default: *out = nullptr; return 0;
    }
}

void Shell::onInit(const ObjectCreateParams* params) {
    // Cleared first, so that a null record leaves the shell inactive.
    active_ = 0;
    const auto* r = reinterpret_cast<const ShellCreateParams*>(params);
    if (r == nullptr) return;
    const ShellSettings& t = shellSettings();
    // With a mass of 1 the force equals the acceleration in number, which lets the gravity vector
    // serve directly as the force.
    body_.setMass(1.0f);
    body_.constantForce = t.gravity;
    body_.forceSum = t.gravity;
    body_.position = DVec3{r->position[0], r->position[1], r->position[2]};
    body_.velocity =
        Vec3{r->velocity[0] + deviation_.x, r->velocity[1] + deviation_.y, r->velocity[2] + deviation_.z};
    const float* d = r->direction;
    // Heading is measured from +y towards +x: a direction of (1, 0, 0) gives pi/2. Pitch is taken
    // against the horizontal length, so (0, 1, 1) gives pi/4 and the direction need not be of unit
    // length.
    angles_.y = std::atan2(d[0], d[1]);
    angles_.x = std::atan2(d[2], std::sqrt(d[0] * d[0] + d[1] * d[1]));
    angles_.z = 0.0f;
    size_ = t.sizeFactor * 0.001f * r->size;
    life_ = t.lifeTime;
    active_ = 1;
}

void Shell::update(float dt) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (!(dt > 0.0f) || active_ == 0) return;
    life_ -= dt;
    if (life_ < 0.0f) {
        active_ = 0;
        return;
    }
    // The factor is not clamped: a drag of more than 1/dt turns the horizontal velocity round.
    const float k = 1.0f - dt * shellSettings().dragFactor;
    // Only x and y are damped; the fall along z is left to gravity. A drag of 0.5 over 0.02 s
    // gives a factor of 0.99.
    body_.velocity.x *= k;
    body_.velocity.y *= k;
    body_.integrate(dt);
    WldInterface* wld = objectModuleState().wld;
    const double p[3] = {body_.position.x, body_.position.y, body_.position.z};
    // Without a world there is no area to be inside, so the shell ends just as it does when it
    // leaves the area.
    if (wld == nullptr || !wld->wldIsInsideArea(p)) {
        active_ = 0;
        return;
    }
    angles_.x += dt * angleRates_.x;
    angles_.y += dt * angleRates_.y;
    angles_.z += dt * angleRates_.z;
}

void Shell::render(float) {
    ShellSettings& t = shellSettings();
    CameraObject* camera = objectModuleState().camera;
    // The 8 vertices and 24 indices asked for here must match the slot size of the index pattern
    // and the amounts passed to grow().
    if (active_ == 0 || camera == nullptr || !t.mesh.fits(8, 24)) return;
    const double world[3] = {body_.position.x, body_.position.y, body_.position.z};
    Vec3 p;
    // The world position stays in doubles until it is taken relative to the camera; the vertices
    // are therefore camera-relative floats.
    camera->cameraToRelative(&p.x, world);
    if (!(vecLengthSquared(p) < t.maxVisibleDistanceSquared)) return;
    Matrix3 m;
    matFromAngles(m, angles_.y, angles_.x, angles_.z);
    const Vec3& F = m.forward;
    const Vec3& A = m.right;
    const Vec3& B = m.up;
    const float s = size_;
    // size_ is the distance from the axis to each side, and the length is a multiple of it. The
    // tube starts at the body's position and runs forward from there; it is not centred on it.
    const float l = t.lengthFactor * size_;
    const Vec3 L{F.x * l, F.y * l, F.z * l};
    NormalTexVertex* v = t.mesh.nextVertex();
    // Writes one vertex pair, near end at "at" and far end at "at + 1", both with the outward axis
    // as their normal.
    auto side = [&](int at, const Vec3& axis, float sign) {
        const Vec3 n{axis.x * sign, axis.y * sign, axis.z * sign};
        const Vec3 a{p.x + n.x * s, p.y + n.y * s, p.z + n.z * s};
        v[at].position[0] = a.x;
        v[at].position[1] = a.y;
        v[at].position[2] = a.z;
        v[at + 1].position[0] = a.x + L.x;
        v[at + 1].position[1] = a.y + L.y;
        v[at + 1].position[2] = a.z + L.z;
        for (int k = 0; k < 2; ++k) {
            v[at + k].normal[0] = n.x;
            v[at + k].normal[1] = n.y;
            v[at + k].normal[2] = n.z;
        }
    };
    // The sides must go round the axis in this order, because the index pattern joins each pair to
    // the following one; swapping two would make the faces cross.
    side(0, A, 1.0f);
    side(2, B, 1.0f);
    side(4, A, -1.0f);
    side(6, B, -1.0f);
    t.mesh.grow(8, 24, 8);
}
