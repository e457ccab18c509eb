// The world manager (Theatre, loaded for real) over a terrain double: one step of 2,000 objects
// spread over a 64 x 64 grid with 64 instant blasts (each added, then the step: collisions of every
// cell, hits of every event; target under 0.5 ms a step), and segment tests in a cell of 50 objects
// (aim under 2 us a call): one that tests all 50 and hits the last, one that misses them all and
// asks mission control and the terrain as well.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/core/interface_manager.h"
#include "objects/tests/framework_doubles.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"
#include "testing/core_bringup.h"
#include "testing/terrain_double.h"

#ifdef THEATRE_MODULE

namespace {

// A sphere with the three parts the grid uses; it counts what reaches it.
class Sphere final : public GameObject, public MotionState, public CollisionPart, public DamagePart {
public:
    Sphere(ObjectHandle id, double x, double y, double z, float r) : radius_(r) {
        setObjectID(id);
        setActive(1);
        p_[0] = x;
        p_[1] = y;
        p_[2] = z;
    }
    int getInterface(int32_t kind, void** out) override {
        switch (kind) {
        case kInterfaceGameObject: *out = static_cast<GameObject*>(this); break;
        case kInterfaceMotionState: *out = static_cast<MotionState*>(this); break;
        case kInterfaceCollision: *out = static_cast<CollisionPart*>(this); break;
        case kInterfaceDamage: *out = static_cast<DamagePart*>(this); break;
        default: *out = nullptr;
        }
        return *out != nullptr ? 1 : 0;
    }
    void getPosition(DVec3* out) override { *out = DVec3{p_[0], p_[1], p_[2]}; }
    void getVelocity(Vec3* out) override { *out = Vec3{}; }
    void getOrientation(Matrix3* out) override { *out = Matrix3{}; }
    void getForwardVector(Vec3* out) override { *out = Vec3{}; }
    void getAngles(Vec3* out) override { *out = Vec3{}; }
    void setPosition(const DVec3*) override {}
    void setVelocity(const Vec3*) override {}
    void setOrientationMatrix(const Matrix3*) override {}
    void setAngles(const Vec3*) override {}
    int checksCollisions() override { return 1; }
    float getBoundingRadius() override { return radius_; }
    int containsPoint(const double q[3]) override { return distanceSquared(q) <= radius_ * radius_; }
    // Sphere against segment: the nearest point of the segment to the centre.
    int intersectSegment(const double to[3], const double from[3], double out[3]) override {
        double d[3], f[3];
        double dd = 0.0, fd = 0.0;
        for (int k = 0; k < 3; ++k) {
            d[k] = to[k] - from[k];
            f[k] = p_[k] - from[k];
            dd += d[k] * d[k];
            fd += f[k] * d[k];
        }
        const double t = dd > 0.0 ? std::fmin(1.0, std::fmax(0.0, fd / dd)) : 0.0;
        double c[3];
        for (int k = 0; k < 3; ++k) c[k] = from[k] + t * d[k];
        if (distanceSquared(c) > radius_ * radius_) return 0;
        for (int k = 0; k < 3; ++k) out[k] = c[k];
        return 1;
    }
    int segmentCrosses(const double to[3], const double from[3]) override {
        double out[3];
        return intersectSegment(to, from, out);
    }
    int acceptsCollision(ObjectHandle) override { return 1; }
    void onCollision(ObjectHandle) override { ++collisions; }
    int getDamageState() override { return 0; }
    void setDamageState(int) override {}
    void markRemoved() override {}
    void applyHit(const double*, const double*, float, ObjectHandle, int) override {}
    void applyBlast(const double*, float, float, ObjectHandle, int, int) override { ++blasts; }
    int isInvulnerable() override { return 0; }
    void setInvulnerable(int) override {}

    int32_t cell = -1;
    int64_t collisions = 0;
    int64_t blasts = 0;

private:
    double distanceSquared(const double q[3]) const {
        const double dx = q[0] - p_[0], dy = q[1] - p_[1], dz = q[2] - p_[2];
        return dx * dx + dy * dy + dz * dz;
    }
    double p_[3];
    float radius_;
};

class World {
public:
    World() : terrain(6400.0f, 6400.0f) {
        core.install(THEATRE_MODULE, "Theatre.so");
        core.im().imRegisterInterface("TER", static_cast<TerInterface*>(&terrain), nullptr);
        core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
        core.load("Theatre");
        wld = core.acquire<WldInterface>("WLD");
        wld->wldCreateGrid(64, 64, 8);
        wld->wldSetWorldLimits(100.0f, 20000.0f, 10.0f);
    }
    ~World() {
        wld->wldDestroyGrid();
        core.release("WLD", wld);
        core.unload("Theatre");
        core.im().imUnregisterInterface("MSN");
        core.im().imUnregisterInterface("TER");
    }
    void add(Sphere* s, const double at[3]) { wld->wldUpdateObjectCell(s, at, &s->cell); }

    testkit::FakeTerrain terrain;
    frameworktest::StubMsn msn;
    testkit::CoreBringup core;
    WldInterface* wld = nullptr;
};

double uniform(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / 16777216.0;
}

void BM_WldUpdate(benchmark::State& state) {
    World world;
    uint32_t seed = 12345;
    std::vector<Sphere*> spheres;
    for (int i = 0; i < 2000; ++i) {
        const double at[3] = {uniform(seed) * 6400.0, uniform(seed) * 6400.0, 100.0};
        auto* s = new Sphere(0x05000000 + i, at[0], at[1], at[2], 8.0f);
        world.add(s, at);
        spheres.push_back(s);
    }
    std::vector<HitEvent> events(64);
    for (HitEvent& e : events) {
        e = HitEvent{};
        e.position[0] = uniform(seed) * 6400.0;
        e.position[1] = uniform(seed) * 6400.0;
        e.position[2] = 100.0;
        e.energy = 100.0f;
        e.radius = 60.0f;
        e.source = kNoObject;
        e.effectId = -1;
        e.soundId = -1;
    }
    for (auto _ : state) {
        for (const HitEvent& e : events) world.wld->wldAddHitEvent(&e);
        world.wld->wldUpdate(0.02f);
    }
    int64_t blasts = 0;
    for (Sphere* s : spheres) {
        blasts += s->blasts;
        world.wld->wldRemoveObjectFromCell(s, &s->cell);
        delete s;
    }
    state.counters["blasts/step"] = benchmark::Counter(static_cast<double>(blasts) / state.iterations());
}
BENCHMARK(BM_WldUpdate)->Unit(benchmark::kMicrosecond);

// Fifty spheres in one 100 m cell; the segment runs through the cell's middle.
void BM_WldCheckSegmentHit(benchmark::State& state) {
    const bool hitLast = state.range(0) == 1;
    World world;
    world.terrain.segmentStep = 1000.0;  // the terrain double samples the segment's two ends
    std::vector<Sphere*> spheres;
    for (int i = 0; i < 50; ++i) {
        // A row of spheres beside the segment; the last one on it when it should be hit.
        const double y = hitLast && i == 49 ? 2050.0 : 2010.0 + (i % 5) * 3.0;
        const double at[3] = {2002.0 + i * 1.9, y, 100.0};
        auto* s = new Sphere(0x05000000 + i, at[0], at[1], at[2], 1.0f);
        world.add(s, at);
        spheres.push_back(s);
    }
    const double from[3] = {2001.0, 2050.0, 100.0};
    const double to[3] = {2099.0, 2050.0, 100.0};
    HitResult out{};
    int64_t hits = 0;
    for (auto _ : state) hits += world.wld->wldCheckSegmentHit(to, from, &out, kNoObject);
    for (Sphere* s : spheres) {
        world.wld->wldRemoveObjectFromCell(s, &s->cell);
        delete s;
    }
    state.counters["hit"] = benchmark::Counter(static_cast<double>(hits) / state.iterations());
}
BENCHMARK(BM_WldCheckSegmentHit)->Arg(1)->Arg(0)->ArgName("hitLast");

}  // namespace

#endif  // THEATRE_MODULE
