// objFindObject over a group of the real Entityhub: the three kinds, distance limits (strict for the
// next match and the nearest, inclusive for the best direction), objects without a motion state,
// status masks, filters and the wrap-around of the next match.
#include <gtest/gtest.h>

#include <vector>

#include "services/Entityhub/tests/entityhub_fixture.h"

namespace entityhub_test {
namespace {

// Slot 0 of kDebrisGroup: the group number sits above the slot index, so kDebris + n is the handle
// of slot n.
constexpr ObjectHandle kDebris = 0x02000000;

// Five objects of the growing group: slot 0 at (100, 0, 0), slot 1 without a motion state, slot 2
// at (0, 100, 0), slot 3 at (-100, 0, 0) and GROUND-flagged, slot 4 at (0, 50, 0), inactive.
class ObjectQueriesTest : public ObjectsTest {
protected:
    // The creation order fixes the slots that the tests rely on, so each handle is asserted; a
    // wrong one stops the set-up before any case can mislead.
    void SetUp() override {
        ObjectsTest::SetUp();
        ASSERT_EQ(obj->objCreateObject(kTypeA, kDebrisGroup, &params("a", {100, 0, 0})), kDebris + 0);
        ASSERT_EQ(obj->objCreateObject(kTypeA, kDebrisGroup, &params("nomotion")), kDebris + 1);
        ASSERT_EQ(obj->objCreateObject(kTypeA, kDebrisGroup, &params("c", {0, 100, 0})), kDebris + 2);
        // Carries both flags: it still matches the default kAir mask and is the only object that
        // matches kAir | kGround.
        ASSERT_EQ(obj->objCreateObject(kTypeA, kDebrisGroup, &params("d", {-100, 0, 0}, kAir | kGround)),
                  kDebris + 3);
        ASSERT_EQ(obj->objCreateObject(kTypeA, kDebrisGroup, &params("e", {0, 50, 0})), kDebris + 4);
        // The slot stays in the group's range after this, so searches step onto slot 4 and have to
        // pass over it.
        obj->objDestroyObject(kDebris + 4);
    }
    // A query that every active object of the group passes: seen from the origin, without a
    // filter, and with maxDistance 0 meaning no limit. Tests then narrow one field at a time.
    ObjectQuery query(int32_t kind, double maxDistance = 0.0) const {
        ObjectQuery q{};
        q.kind = kind;
        q.group = kDebrisGroup;
        q.statusMask = kAir;
        q.maxDistance = maxDistance;
        q.direction[1] = 1.0f;
        // Below any dot product of two unit vectors (-1 at the least), so even an object straight
        // behind qualifies.
        q.minDot = -2.0f;
        return q;
    }
};

// The search steps first and tests afterwards, for at most one round. A step past either end lands
// on slot 0 going up or on the last slot going down. With limit 100 from slot 1, slots 2, 3 and 0
// lie exactly 100 away and are out, slot 4 is inactive, and the round ends on slot 1, which has no
// position to measure and so matches.
TEST_F(ObjectQueriesTest, NextMatchStepsAndWrapsRound) {
    const struct {
        ObjectHandle start;
        int32_t step;
        double maxDistance;
        ObjectFlags mask;
        ObjectHandle expected;
        const char* why;
    } cases[] = {
        {-1, 1, 0, kAir, kDebris + 0, "start -1 with step 1 begins at slot 0"},
        {kDebris + 0, 1, 0, kAir, kDebris + 1, "the next slot"},
        {kDebris + 4, 1, 0, kAir, kDebris + 0, "from the last slot step 1 wraps to slot 0"},
        {kDebris + 0, -1, 0, kAir, kDebris + 3, "from slot 0 step -1 wraps to the last; 4 is inactive"},
        {0x7F000002, 1, 0, kAir, kDebris + 3, "the start's group bits are ignored"},
        {kDebris + 2, 0, 0, kAir, kDebris + 2, "step 0 tests the start slot"},
        {kDebris + 4, 0, 0, kAir, -1, "step 0 on an inactive slot"},
        {kDebris + 1, 1, 0, kAir | kGround, kDebris + 3, "every bit of the mask"},
        {-1, 1, 100.0, kAir, kDebris + 1, "exactly at the limit is out; no motion state is in"},
        {kDebris + 1, 1, 100.0, kAir, kDebris + 1, "...and found again after a whole round"},
        {kDebris + 1, 1, 100.5, kAir, kDebris + 2, "strictly within"},
    };
    for (const auto& c : cases) {
        ObjectQuery q = query(kQueryNextMatch, c.maxDistance);
        q.statusMask = c.mask;
        EXPECT_EQ(obj->objFindObject(c.start, c.step, &q), c.expected) << c.why;
    }
}

// Slot 1 has no position and can never win here. From (-60, 0, 0) the distances are 160 for slot
// 0, about 116.6 for slot 2 and 40 for slot 3. From (0, 200, 0) looking along +y, slots 0 and 3
// both give a dot of about -0.89 and slot 2 gives -1, so the tie goes to slot 0.
TEST_F(ObjectQueriesTest, NearestAndBestDirectionSkipObjectsWithoutMotion) {
    const struct {
        int32_t kind;
        double maxDistance;
        DVec3 from;
        float minDot;
        ObjectHandle expected;
        const char* why;
    } cases[] = {
        {kQueryNearest, 0, {0, 0, 0}, -2, kDebris + 0, "equal distances keep the lower slot; 0 is no limit"},
        {kQueryNearest, 0, {-60, 0, 0}, -2, kDebris + 3, "the nearest"},
        {kQueryNearest, 100, {0, 0, 0}, -2, -1, "exactly at the limit is out"},
        {kQueryNearest, 100.001, {0, 0, 0}, -2, kDebris + 0, "strictly within"},
        {kQueryBestDirection, 0, {0, 0, 0}, -2, kDebris + 2, "straight ahead (+y)"},
        {kQueryBestDirection, 100, {0, 0, 0}, -2, kDebris + 2, "exactly at the limit is in"},
        {kQueryBestDirection, 99.9, {0, 0, 0}, -2, -1, "beyond the limit"},
        {kQueryBestDirection, 0, {0, 0, 0}, 1.0f, -1, "the dot must exceed the minimum"},
        {kQueryBestDirection, 0, {0, 200, 0}, -2, kDebris + 0, "behind: equal dots keep the lower slot"},
        {kQueryBestDirection, 0, {0, 100, 0}, -2, kDebris + 2, "at the object itself: offset 0, dot 0"},
    };
    for (const auto& c : cases) {
        ObjectQuery q = query(c.kind, c.maxDistance);
        q.position[0] = c.from.x;
        q.position[1] = c.from.y;
        q.position[2] = c.from.z;
        // Only the best-direction cases depend on this. With 1.0 even slot 2, whose dot is exactly
        // 1, is refused.
        q.minDot = c.minDot;
        EXPECT_EQ(obj->objFindObject(-1, 1, &q), c.expected) << c.why;
    }
}

struct FilterLog {
    std::vector<ObjectHandle> asked;
    // The default -2 equals no object's handle, so a fresh log accepts everything.
    ObjectHandle reject = -2;  // -1: reject every candidate
};

// The query carries the log's address as an integer, so the log must outlive the search. The
// handle is noted before the verdict, which keeps rejected candidates in the list too; a nonzero
// result accepts.
int logFilter(GameObject* object, intptr_t userValue) {
    auto* log = reinterpret_cast<FilterLog*>(userValue);
    log->asked.push_back(object->getObjectID());
    return log->reject != -1 && object->getObjectID() != log->reject ? 1 : 0;
}

// Slot 0 is asked first and rejected, so it does not become the best, and slot 2 is asked next and
// accepted. Slots 1 and 4 drop out before the filter, having no motion state and being inactive.
TEST_F(ObjectQueriesTest, FiltersSeeTheirRecordAndOnlyWouldBeBestCandidates) {
    FilterLog log;
    ObjectQuery q = query(kQueryNearest);
    q.position[0] = 90;  // distances: slot 0 10, slot 2 ~134.5, slot 3 190
    q.filter = logFilter;
    q.userValue = reinterpret_cast<intptr_t>(&log);
    log.reject = kDebris + 0;
    EXPECT_EQ(obj->objFindObject(-1, 1, &q), kDebris + 2);
    EXPECT_EQ(log.asked, (std::vector<ObjectHandle>{kDebris + 0, kDebris + 2}))
        << "slot 3 is farther than the best and never asked";

    for (int32_t kind : {kQueryNextMatch, kQueryNearest, kQueryBestDirection}) {
        log = FilterLog{};
        log.reject = -1;
        // Starting from a new query puts the position back at the origin and drops the filter, so
        // both filter fields have to be set again.
        q = query(kind);
        q.filter = logFilter;
        q.userValue = reinterpret_cast<intptr_t>(&log);
        EXPECT_EQ(obj->objFindObject(-1, 1, &q), -1) << "kind " << kind;
        // Shows that the -1 came from the rejections and not from a search without candidates.
        EXPECT_FALSE(log.asked.empty());
    }
}

TEST_F(ObjectQueriesTest, BadQueriesFindNothing) {
    ObjectQuery q = query(kQueryNearest);
    EXPECT_EQ(obj->objFindObject(-1, 1, nullptr), -1);
    // The two values just outside the valid group numbers, 0 to kGroupCount - 1.
    for (int32_t group : {-1, kGroupCount}) {
        q.group = group;
        EXPECT_EQ(obj->objFindObject(-1, 1, &q), -1) << group;
    }
    q.group = kShipGroup;  // no objects yet
    EXPECT_EQ(obj->objFindObject(-1, 1, &q), -1);
    q.kind = kQueryNextMatch;
    EXPECT_EQ(obj->objFindObject(-1, 1, &q), -1);
    // 7 is none of the three kinds. The new query also returns to the debris group, which has
    // matches, so only the kind can explain the -1.
    q = query(7);
    EXPECT_EQ(obj->objFindObject(-1, 1, &q), -1);
}

}  // namespace
}  // namespace entityhub_test
