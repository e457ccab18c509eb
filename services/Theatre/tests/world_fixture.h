// Theatre loaded for real through the module loader on the shared core bring-up, over a terrain
// double (TER) and recording mission control (MSN), particle system (PTS) and sound (SND); a test
// may leave any of them out. Ball is a small test object: a sphere at a position that answers the
// motion, collision and damage parts and writes down the collisions and blasts it receives.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"
#include "testing/core_bringup.h"
#include "testing/recording_msn.h"
#include "testing/recording_pts.h"
#include "testing/recording_snd.h"
#include "testing/terrain_double.h"

namespace wldtest {

class Ball final : public GameObject, public MotionState, public CollisionPart, public DamagePart {
public:
    // A new ball is active but in no cell: cell stays -1, and the world manager does not find the
    // ball through its grid until WorldHost::place is called.
    Ball(ObjectHandle id, double x, double y, double z, float radius) : radius(radius) {
        setObjectID(id);
        setActive(1);
        position[0] = x;
        position[1] = y;
        position[2] = z;
    }

    // Returns 1 only when a part was handed out; an unknown kind gives null and 0. The casts
    // matter because out is untyped: each base lies at its own address within the ball, and the
    // caller needs the address of the one it asked for.
    int getInterface(int32_t kind, void** out) override {
        if (out == nullptr) return 0;
        switch (kind) {
        case kInterfaceGameObject: *out = static_cast<GameObject*>(this); break;
        case kInterfaceMotionState: *out = static_cast<MotionState*>(this); break;
        case kInterfaceCollision: *out = static_cast<CollisionPart*>(this); break;
        // With damageable off the ball denies having a damage part, although the class still
        // derives from it.
        case kInterfaceDamage: *out = damageable ? static_cast<DamagePart*>(this) : nullptr; break;
        default: *out = nullptr;
        }
        return *out != nullptr ? 1 : 0;
    }

    // MotionState
    void getPosition(DVec3* out) override { *out = DVec3{position[0], position[1], position[2]}; }
    void getVelocity(Vec3* out) override { *out = Vec3{}; }
    void getOrientation(Matrix3* out) override { *out = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; }
    void getForwardVector(Vec3* out) override { *out = Vec3{0, 1, 0}; }
    void getAngles(Vec3* out) override { *out = Vec3{}; }
    // Changes the position only. The cell handle goes stale until the ball is placed again, which
    // WorldHost::move does in one call.
    void setPosition(const DVec3* p) override {
        position[0] = p->x;
        position[1] = p->y;
        position[2] = p->z;
    }
    void setVelocity(const Vec3*) override {}
    void setOrientationMatrix(const Matrix3*) override {}
    void setAngles(const Vec3*) override {}

    // CollisionPart
    int checksCollisions() override { return collides; }
    float getBoundingRadius() override { return radius; }
    // The surface counts as inside, so a point at exactly the radius is contained.
    int containsPoint(const double p[3]) override { return distanceTo(p) <= radius ? 1 : 0; }
    // A hit at `from` when that end lies inside the sphere, otherwise at `to` when it does.
    int intersectSegment(const double to[3], const double from[3], double out[3]) override {
        // Counted before the outcome is known, so misses count too, as do calls that come through
        // segmentCrosses.
        ++segmentTests;
        // Only the two ends are looked at. A segment from x 1010 to 1090 through a ball of radius
        // 5 at 1050 is a miss, so a test that wants a hit must put an end inside the sphere.
        const double* inside = distanceTo(from) <= radius ? from : distanceTo(to) <= radius ? to : nullptr;
        if (inside == nullptr) return 0;
        for (int k = 0; k < 3; ++k) out[k] = inside[k];
        return 1;
    }
    int segmentCrosses(const double to[3], const double from[3]) override {
        double out[3];
        return intersectSegment(to, from, out);
    }
    int acceptsCollision(ObjectHandle) override { return accepts; }
    void onCollision(ObjectHandle other) override { collisions.push_back(other); }

    // DamagePart
    int getDamageState() override { return 0; }
    void setDamageState(int) override {}
    void markRemoved() override {}
    // Direct hits leave no trace; only blasts are written down.
    void applyHit(const double*, const double*, float, ObjectHandle, int) override {}
    void applyBlast(const double p[3], float energy, float maxDistanceSquared, ObjectHandle attacker,
                    int weapon, int extra) override {
        // The blast is stored before the hook runs, so it is already on record when onBlast raises
        // further events. The position is copied because p is only a pointer to the caller's
        // values.
        blasts.push_back({{p[0], p[1], p[2]}, energy, maxDistanceSquared, attacker, weapon, extra});
        if (onBlast) onBlast();
    }
    int isInvulnerable() override { return 0; }
    void setInvulnerable(int) override {}

    double distanceTo(const double p[3]) const {
        const double dx = p[0] - position[0], dy = p[1] - position[1], dz = p[2] - position[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    struct Blast {
        double position[3];
        float energy;
        float maxDistanceSquared;
        ObjectHandle attacker;
        int weapon;
        int extra;
    };

    double position[3];
    float radius;
    int collides = 1;
    int accepts = 1;
    bool damageable = true;
    // Starts at -1, in no cell. The world manager writes it through the address that place passes,
    // and reads it back to find the ball's old slot.
    int32_t cell = -1;  // the object's own cell handle
    int segmentTests = 0;
    std::vector<ObjectHandle> collisions;
    std::vector<Blast> blasts;
    void (*onBlast)() = nullptr;
};

// Which services the host registers before Theatre starts.
struct Services {
    bool ter = true;
    bool msn = true;
    bool pts = true;
    bool snd = true;
};

// Bring-up order matters: the services are registered first, then Theatre is loaded and finds
// them, then WLD is acquired. The destructor goes the other way.
struct WorldHost {
    explicit WorldHost(Services with = {}, float width = 6400.0f, float length = 6400.0f)
        : terrain(width, length) {
        core.install(std::string(AIRHOST_GAME_DIR) + "/Theatre.so");
        // reg passes on the pointer it is given, so the cast selects the interface's own address
        // within the double.
        if (with.ter) reg("TER", static_cast<TerInterface*>(&terrain));
        if (with.msn) reg("MSN", static_cast<MsnInterface*>(&msn));
        if (with.pts) reg("PTS", static_cast<PtsInterface*>(&pts));
        if (with.snd) reg("SND", static_cast<SndInterface*>(&snd));
        EXPECT_EQ(core.load("Theatre"), 1);
        wld = core.acquire<WldInterface>("WLD");
        EXPECT_NE(wld, nullptr);
    }
    // The grid goes while wld is still held, then the interface is released and the module
    // unloaded. Only after that can the use counts be checked, as Theatre holds its services until
    // it is unloaded; a count above 0 means one was not given back.
    ~WorldHost() {
        if (wld != nullptr) wld->wldDestroyGrid();
        core.release("WLD", wld);
        EXPECT_EQ(core.unload("Theatre"), 1);
        for (const std::string& code : registered) {
            EXPECT_EQ(core.count(code.c_str()), 0) << "Theatre gave " << code << " back";
            core.im().imUnregisterInterface(code.c_str());
        }
    }
    // The registered addresses point into this object, so a copy would not be the one Theatre
    // uses.
    WorldHost(const WorldHost&) = delete;
    WorldHost& operator=(const WorldHost&) = delete;

    template <typename T>
    void reg(const char* code, T* service) {
        EXPECT_EQ(core.im().imRegisterInterface(code, service, nullptr), 1);
        registered.emplace_back(code);
    }
    // Serves for entering the grid and for following a move: the handle in b.cell tells the world
    // manager where the ball was before.
    void place(Ball& b) { wld->wldUpdateObjectCell(&b, b.position, &b.cell); }
    void move(Ball& b, double x, double y) {
        b.position[0] = x;
        b.position[1] = y;
        place(b);
    }
    // An instant event with no source, effect or sound; tests overwrite the fields they need.
    // Value B is the handle many tests give their first ball, but it names the attacker, not the
    // source, so that ball is still hit.
    static HitEvent blast(double x, double y, double z, float radius, float delay = 0.0f) {
        HitEvent e{};
        e.position[0] = x;
        e.position[1] = y;
        e.position[2] = z;
        e.energy = 500.0f;
        e.radius = radius;
        e.delay = delay;
        e.valueA = 7;
        e.valueB = 0x05000001;
        e.valueC = 3;
        e.source = kNoObject;
        e.effectId = -1;
        e.soundId = -1;
        return e;
    }

    // Members are destroyed in reverse order, so core goes before the doubles whose addresses were
    // registered with it. Keep it declared after them.
    testkit::FakeTerrain terrain;
    testkit::RecordingMsn msn;
    testkit::RecordingPts pts;
    testkit::RecordingSnd snd;
    testkit::CoreBringup core;
    std::vector<std::string> registered;
    WldInterface* wld = nullptr;
};

// A 6400 m square world, 64 x 64 cells of 100 m.
struct GridHost : WorldHost {
    // The base has loaded Theatre by the time this body runs, so wld can be used. A position's
    // cell index is its column plus 64 times its row: (150, 250) gives 1 + 2 * 64 = 129.
    explicit GridHost(Services with = {}) : WorldHost(with) { wld->wldCreateGrid(64, 64, 4); }
};

}  // namespace wldtest
