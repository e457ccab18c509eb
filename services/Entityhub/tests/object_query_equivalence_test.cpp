// objFindObject against a plain scan written here from the search rules, over many random object
// sets: each kind, status masks, distance limits (0, negative, exactly at an object's distance),
// filters that log the candidates they are asked about, ties on a coarse grid, inactive and removed
// objects, objects without a motion state, reused slots, objects moved by an update and objects whose
// position, flags or active field change between two searches without the manager knowing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "services/Entityhub/tests/entityhub_fixture.h"
#include "support/vector_math.h"

namespace entityhub_test {
namespace {

struct RuleFilterLog {
    std::vector<ObjectHandle> asked;
    int rule = 0;  // 0 accepts all, 1 rejects odd slots, 2 rejects all, 3 accepts every third call
};

int loggingFilter(GameObject* object, intptr_t userValue) {
    auto* log = reinterpret_cast<RuleFilterLog*>(userValue);
    const ObjectHandle id = object->getObjectID();
    log->asked.push_back(id);
    switch (log->rule) {
    case 1: return (id & 1) == 0 ? 1 : 0;
    case 2: return 0;
    case 3: return log->asked.size() % 3 == 0 ? 1 : 0;
    default: return 1;
    }
}

// The search rules, one slot at a time through the objects' own operations.
class ReferenceScan {
public:
    ReferenceScan(ObjInterface* obj, int32_t group, int32_t slots) : obj_(obj), group_(group), n_(slots) {}

    ObjectHandle find(ObjectHandle start, int32_t step, const ObjectQuery& q) const {
        int32_t slot = -1;
        if (q.kind == kQueryNextMatch) slot = next(start, step, q);
        if (q.kind == kQueryNearest) slot = nearest(q);
        if (q.kind == kQueryBestDirection) slot = bestDirection(q);
        return slot >= 0 ? objectHandleMake(group_, slot) : kNoObject;
    }

private:
    GameObject* candidate(int32_t i, ObjectFlags mask) const {
        GameObject* o = obj_->objGetObject(objectHandleMake(group_, i));
        if (o == nullptr || o->isActive() == 0 || (o->getObjectFlags() & mask) != mask) return nullptr;
        return o;
    }
    static bool position(GameObject* o, DVec3* out) {
        void* part = nullptr;
        o->getInterface(kInterfaceMotionState, &part);
        if (part == nullptr) return false;
        static_cast<MotionState*>(part)->getPosition(out);
        return true;
    }
    static bool accepts(const ObjectQuery& q, GameObject* o) {
        return q.filter == nullptr || q.filter(o, q.userValue) != 0;
    }
    static double squared(const DVec3& p, const ObjectQuery& q) {
        const double dx = p.x - q.position[0], dy = p.y - q.position[1], dz = p.z - q.position[2];
        return dx * dx + dy * dy + dz * dz;
    }
    int32_t next(ObjectHandle start, int32_t step, const ObjectQuery& q) const {
        if (n_ == 0) return -1;
        int64_t index = objectHandleIndex(start);
        for (int32_t k = 0; k < n_; ++k) {
            index += step;
            if (index < 0 || index > n_ - 1) index = step > 0 ? 0 : n_ - 1;
            GameObject* o = candidate(static_cast<int32_t>(index), q.statusMask);
            if (o == nullptr) continue;
            DVec3 p;
            if (q.maxDistance > 0 && position(o, &p) && !(squared(p, q) < q.maxDistance * q.maxDistance))
                continue;
            if (accepts(q, o)) return static_cast<int32_t>(index);
        }
        return -1;
    }
    int32_t nearest(const ObjectQuery& q) const {
        int32_t best = -1;
        double bestSquared = 0;
        for (int32_t i = 0; i < n_; ++i) {
            GameObject* o = candidate(i, q.statusMask);
            DVec3 p;
            if (o == nullptr || !position(o, &p)) continue;
            const double d = squared(p, q);
            if (q.maxDistance > 0 && !(d < q.maxDistance * q.maxDistance)) continue;
            if ((best < 0 || d < bestSquared) && accepts(q, o)) {
                best = i;
                bestSquared = d;
            }
        }
        return best;
    }
    int32_t bestDirection(const ObjectQuery& q) const {
        const float maxSquared = static_cast<float>(q.maxDistance * q.maxDistance);
        const Vec3 direction{q.direction[0], q.direction[1], q.direction[2]};
        int32_t best = -1;
        float bestDot = 0;
        for (int32_t i = 0; i < n_; ++i) {
            GameObject* o = candidate(i, q.statusMask);
            DVec3 p;
            if (o == nullptr || !position(o, &p)) continue;
            Vec3 offset{static_cast<float>(p.x - q.position[0]), static_cast<float>(p.y - q.position[1]),
                        static_cast<float>(p.z - q.position[2])};
            if (q.maxDistance > 0 && vecLengthSquared(offset) > maxSquared) continue;
            vecNormalize(offset);
            const float dot = vecDot(offset, direction);
            if (dot > q.minDot && (best < 0 || dot > bestDot) && accepts(q, o)) {
                best = i;
                bestDot = dot;
            }
        }
        return best;
    }

    ObjInterface* obj_;
    int32_t group_;
    int32_t n_;
};

class QueryEquivalenceTest : public ObjectsTest {
protected:
    uint32_t random() {
        seed_ = seed_ * 1664525u + 1013904223u;
        return seed_ >> 8;
    }
    int32_t pick(int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); }
    // Grid points 10 apart, so that equal distances and equal directions are common.
    DVec3 gridPoint() { return DVec3{10.0 * (pick(9) - 4), 10.0 * (pick(9) - 4), 10.0 * (pick(3) - 1)}; }
    ObjectFlags flags() {
        static constexpr ObjectFlags kChoices[] = {kAir, kGround, kAir | kGround, 0, 0x4 | kAir};
        return kChoices[pick(5)];
    }
    const char* name() { return pick(8) == 0 ? "nomotion" : "obj"; }
    // The number of slots of a group: up to the first that holds no object (none is empty here).
    int32_t slotCount(int32_t group) {
        int32_t n = 0;
        while (obj->objGetObject(objectHandleMake(group, n)) != nullptr) ++n;
        return n;
    }
    // A change the manager never hears of: a move, new flags, or a switch of the active field.
    void changeBehindTheManager(int32_t group, int32_t n) {
        GameObject* o = obj->objGetObject(objectHandleMake(group, pick(n)));
        void* part = nullptr;
        switch (pick(3)) {
        case 0:
            o->getInterface(kInterfaceMotionState, &part);
            if (part != nullptr) {
                const DVec3 p = gridPoint();
                static_cast<MotionState*>(part)->setPosition(&p);
            }
            break;
        case 1: o->setObjectFlags(flags()); break;
        default: o->setActive(o->isActive() ? 0 : 1); break;
        }
    }
    ObjectQuery randomQuery(int32_t group) {
        static constexpr ObjectFlags kMasks[] = {0, kAir, kGround, kAir | kGround, 0x4};
        static constexpr float kMinDots[] = {-2.0f, -1.0f, 0.0f, 0.5f, 0.70710677f, 1.0f};
        ObjectQuery q{};
        q.kind = pick(3);
        q.group = group;
        q.statusMask = kMasks[pick(5)];
        const DVec3 from = gridPoint();
        q.position[0] = from.x;
        q.position[1] = from.y;
        q.position[2] = from.z;
        // No limit, a negative one, limits exactly at grid distances, and odd ones.
        static constexpr double kLimits[] = {0.0, -5.0, 10.0, 20.0, 14.142135623730951, 30.0, 55.5, 1e9};
        q.maxDistance = kLimits[pick(8)];
        q.minDot = kMinDots[pick(6)];
        Vec3 d{static_cast<float>(pick(3) - 1), static_cast<float>(pick(3) - 1),
               static_cast<float>(pick(3) - 1)};
        if (vecLengthSquared(d) == 0.0f) d.y = 1.0f;
        vecNormalize(d);
        q.direction[0] = d.x;
        q.direction[1] = d.y;
        q.direction[2] = d.z;
        return q;
    }
    // Many searches of a group, each compared with the plain scan: the result and the candidates
    // the filter was asked about, in order.
    void compareSearches(int32_t group, int count) {
        const int32_t n = slotCount(group);
        const ReferenceScan reference(obj, group, n);
        for (int k = 0; k < count; ++k) {
            ObjectQuery q = randomQuery(group);
            RuleFilterLog fastLog, plainLog;
            const int rule = pick(5);  // 4: no filter
            fastLog.rule = plainLog.rule = rule;
            static constexpr int32_t kSteps[] = {1, -1, 2, -3, 0, 1000001};
            const int32_t step = kSteps[pick(6)];
            const ObjectHandle start =
                pick(4) == 0 ? kNoObject : objectHandleMake(pick(3), pick(n + 3));  // group bits ignored
            if (rule < 4) {
                q.filter = loggingFilter;
                q.userValue = reinterpret_cast<intptr_t>(&fastLog);
            }
            const ObjectHandle fast = obj->objFindObject(start, step, &q);
            q.userValue = reinterpret_cast<intptr_t>(&plainLog);
            const ObjectHandle plain = reference.find(start, step, q);
            ASSERT_EQ(fast, plain) << "round " << round_ << " search " << k << " kind " << q.kind << " mask "
                                   << q.statusMask << " limit " << q.maxDistance << " rule " << rule;
            ASSERT_EQ(fastLog.asked, plainLog.asked) << "round " << round_ << " search " << k;
            found_ += fast != kNoObject;
            asked_ += static_cast<int>(fastLog.asked.size());
        }
    }

    uint32_t seed_ = 12345;
    int round_ = 0;
    int found_ = 0;  // searches that found an object, and filter questions, over a whole test
    int asked_ = 0;
};

// The growing group: objects added, destroyed, removed and changed round after round.
TEST_F(QueryEquivalenceTest, GrowingGroupMatchesThePlainScan) {
    std::vector<ObjectHandle> live;
    for (round_ = 0; round_ < 40; ++round_) {
        for (int i = pick(12) + 1; i > 0; --i)
            live.push_back(
                obj->objCreateObject(kTypeA + pick(2), kDebrisGroup, &params(name(), gridPoint(), flags())));
        for (int i = pick(4); i > 0 && !live.empty(); --i)
            obj->objDestroyObject(live[pick(static_cast<int32_t>(live.size()))]);
        if (pick(2) == 0) obj->objRemoveDeadObjects();
        const int32_t n = slotCount(kDebrisGroup);
        for (int i = pick(4); i > 0; --i) changeBehindTheManager(kDebrisGroup, n);
        // An update moves every active object forward: grid ties break until the next move.
        if (pick(4) == 0) obj->objUpdateObjects(pick(2) == 0 ? 0.0f : 0.5f);
        compareSearches(kDebrisGroup, 60);
    }
    EXPECT_GT(found_, 40 * 60 / 3) << "the searches mostly find something";
    EXPECT_GT(asked_, 40 * 60) << "and the filters are asked";
}

// The full groups: a static group whose slots are initialised again (with or without a motion state)
// and a full dynamic group whose freed slots take new objects.
TEST_F(QueryEquivalenceTest, ReusedSlotsMatchThePlainScan) {
    for (round_ = 0; round_ < 40; ++round_) {
        for (int32_t group : {kLandGroup, kAirGroup}) {
            for (int i = pick(4) + 1; i > 0; --i)
                obj->objCreateObject(kTypeA, group, &params(name(), gridPoint(), flags()));
            for (int i = pick(3); i > 0; --i) obj->objDestroyObject(objectHandleMake(group, pick(4)));
            obj->objRemoveDeadObjects();
            if (pick(3) == 0) obj->objRemoveDeadObjects();
            if (const int32_t n = slotCount(group); n > 0 && pick(2) == 0) changeBehindTheManager(group, n);
            compareSearches(group, 40);
        }
    }
    EXPECT_GT(found_, 2 * 40 * 40 / 5);
    EXPECT_GT(asked_, 40 * 40);
}

// Values at the edges: offsets too short to normalise, offsets whose squares overflow a float, a
// position that is not a number; directions that are not unit vectors or not finite; minimum dots
// and limits that are not finite.
TEST_F(QueryEquivalenceTest, EdgeValuesMatchThePlainScan) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    const DVec3 positions[] = {{1e20, 0, 0},    {-1e20, 1e20, 0}, {-1e-8, 0, 0}, {0.5, 0, 0},
                               {-0.3, -0.3, 0}, {0, nan, 0},      {3, 4, 0},     {-2, 0, 1e-9}};
    for (const DVec3& p : positions) obj->objCreateObject(kTypeA, kDebrisGroup, &params("edge", p, kAir));
    const ReferenceScan reference(obj, kDebrisGroup, slotCount(kDebrisGroup));
    const float fnan = std::nanf("");
    const float finf = HUGE_VALF;
    const Vec3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {2, 0, 0}, {0, fnan, 0}, {finf, 0, 0}, {0, 0, 0}};
    const float minDots[] = {-0.5f, -1.5f, 0.0f, 0.5f, 0.99f, fnan, finf, -finf};
    const double limits[] = {0.0, 1.0, 1e-9, 1e30, inf, nan};
    int count = 0;
    for (int32_t kind : {kQueryNextMatch, kQueryNearest, kQueryBestDirection})
        for (const Vec3& d : directions)
            for (float minDot : minDots)
                for (double limit : limits) {
                    ObjectQuery q{};
                    q.kind = kind;
                    q.group = kDebrisGroup;
                    q.maxDistance = limit;
                    q.minDot = minDot;
                    q.direction[0] = d.x;
                    q.direction[1] = d.y;
                    q.direction[2] = d.z;
                    RuleFilterLog fastLog, plainLog;
                    q.filter = loggingFilter;
                    q.userValue = reinterpret_cast<intptr_t>(&fastLog);
                    const ObjectHandle fast = obj->objFindObject(kNoObject, 1, &q);
                    q.userValue = reinterpret_cast<intptr_t>(&plainLog);
                    ASSERT_EQ(fast, reference.find(kNoObject, 1, q))
                        << "kind " << kind << " direction " << d.x << " " << d.y << " " << d.z << " minimum "
                        << minDot << " limit " << limit;
                    ASSERT_EQ(fastLog.asked, plainLog.asked)
                        << "kind " << kind << " direction " << d.x << " " << d.y << " minimum " << minDot
                        << " limit " << limit;
                    count += fast != kNoObject;
                }
    EXPECT_GT(count, 100);
}

}  // namespace
}  // namespace entityhub_test
