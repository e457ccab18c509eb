// The AI controller base: the think timer, targets and links, aiming and interception, scores.
#include "objects/ai_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "objects/creator_link.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "objects/tests/forwarding_order_part.h"
#include "support/interfaces/game_object.h"
#include "testing/fake_obj.h"
#include "testing/module_doubles.h"
#include "testing/scripted_rnd.h"

namespace {

// A controller that counts its decisions and steps and keeps the orders it is given.
class CountingController final : public AIController {
public:
    int32_t giveOrder(int32_t order, int32_t) override {
        order_ = order;
        return 1;
    }
    void decide() override { decisions.push_back(steps); }
    void step() override { ++steps; }
    std::vector<int> decisions;  // the step count at each decision
    int steps = 0;
};

// An object with a rigid body, its MotionState and the order part of its controller.
class Body final : public GameObject, public MotionState, public ForwardingOrderPart {
public:
    Body() { active_ = 1; }
    int getInterface(int32_t kind, void** out) override {
        if (out == nullptr) return 0;
        if (kind == kInterfaceMotionState) {
            *out = static_cast<MotionState*>(this);
            return 1;
        }
        if (kind == kInterfaceAIOrder && hasOrderPart) {
            *out = static_cast<AIOrderPart*>(this);
            return 1;
        }
        return GameObject::getInterface(kind, out);
    }
    void getPosition(DVec3* out) override { *out = body.position; }
    void getVelocity(Vec3* out) override { *out = body.worldVelocity; }
    void getOrientation(Matrix3* out) override { *out = body.orientation; }
    void getForwardVector(Vec3* out) override { *out = body.orientation.forward; }
    void getAngles(Vec3* out) override { *out = body.angles; }
    void setPosition(const DVec3* p) override { body.position = *p; }
    void setVelocity(const Vec3* v) override { body.worldVelocity = *v; }
    void setOrientationMatrix(const Matrix3* m) override { body.setOrientationMatrix(*m); }
    void setAngles(const Vec3* a) override { body.setAngles(*a); }

    // Facing along the heading (radians from +y towards +x).
    void face(float heading) { body.setAngles(Vec3{0.0f, heading, 0.0f}); }

    RigidBody body;
    AIController* controller = nullptr;
    bool hasOrderPart = true;

protected:
    AIController* orderController() override { return controller; }
};

class Link final : public CreatorLink {
public:
    float getThinkInterval() override { return 2.0f; }
    int32_t getLevel() override { return 3; }
};

class AIControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        moduleGlobals().rnd = &rnd;
        objectModuleState().obj = &obj;
        objectModuleState().gravity = 10.0f;
        obj.objRegisterStatusFlag("AIR");
        obj.objRegisterStatusFlag("GROUND");
        obj.objRegisterStatusFlag("ASLEEP");
        statusFlagsInit();
        owner.object = &self;
        owner.body = &self.body;
        owner.stepTime = 0.1f;
        self.controller = &ai;
        obj.add(objectHandleMake(1, 0), &self);
    }
    void TearDown() override {
        moduleGlobals().rnd = nullptr;
        objectModuleState() = ObjectModuleState{};
    }
    // An active object at a position, facing along a heading, with AIR or GROUND flags.
    Body& place(int index, double x, double y, float heading, const char* flag) {
        auto& body = others[static_cast<size_t>(index)];
        body.body.position = DVec3{x, y, 0.0};
        body.face(heading);
        body.setObjectFlags(obj.objGetStatusFlags(flag));
        obj.add(objectHandleMake(2, index), &body);
        return body;
    }

    testkit::RecordingDbg dbg;
    testkit::ScriptedRnd rnd{0.5f};
    testkit::FakeObj obj;
    ObjectState owner{};
    Body self;
    Body others[4];
    CountingController ai;
};

TEST_F(AIControllerTest, InitStartsActiveWithARandomPhaseAndTheDefaults) {
    ai.initAI(&owner, nullptr);
    EXPECT_EQ(ai.isActive(), 1);
    EXPECT_FLOAT_EQ(ai.thinkInterval(), 4.0f);
    EXPECT_FLOAT_EQ(ai.thinkTimer(), 2.0f);  // 0.5 of the interval
    ASSERT_EQ(rnd.draws.size(), 1u);
    EXPECT_FLOAT_EQ(rnd.draws[0].scale, 4.0f);
    EXPECT_EQ(ai.getLevel(), 1);
    EXPECT_EQ(ai.getWaypoint(), -1);
    EXPECT_EQ(ai.getTargetID(), kNoObject);

    // A creator link made in this process gives the interval and the level.
    Link link;
    owner.creator = &link;
    CountingController linked;
    rnd.push({0.25f});
    linked.initAI(&owner, nullptr);
    EXPECT_FLOAT_EQ(linked.thinkInterval(), 2.0f);
    EXPECT_FLOAT_EQ(linked.thinkTimer(), 0.5f);
    EXPECT_EQ(linked.getLevel(), 3);
}

// With 4 s and steps of 0.1 s the decision comes once in 40 or 41 steps, at the random phase;
// after forceThink it comes at the next step, and the rhythm goes on from there.
TEST_F(AIControllerTest, PeriodicDecisionOnceInFortyOrFortyOneStepsAndAfterForceThink) {
    ai.initAI(&owner, nullptr);  // timer 2.0
    for (int i = 0; i < 400; ++i) ai.think();
    EXPECT_EQ(ai.steps, 400);
    ASSERT_GE(ai.decisions.size(), 9u);
    EXPECT_GE(ai.decisions[0], 19);  // 2.0 s left on the timer: about 20 steps to the first
    EXPECT_LE(ai.decisions[0], 21);
    for (size_t i = 1; i < ai.decisions.size(); ++i) {
        const int gap = ai.decisions[i] - ai.decisions[i - 1];
        EXPECT_TRUE(gap == 40 || gap == 41) << gap;
    }
    const size_t before = ai.decisions.size();
    ai.forceThink();
    ai.think();
    ASSERT_EQ(ai.decisions.size(), before + 1);
    EXPECT_EQ(ai.decisions.back(), 400);  // decided in the step after forceThink
    ai.requestThink();                    // the same through the request operation
    ai.think();
    EXPECT_EQ(ai.decisions.size(), before + 2);

    // Inactive: neither decisions nor steps.
    ai.setActive(0);
    ai.forceThink();
    ai.think();
    EXPECT_EQ(ai.decisions.size(), before + 2);
    EXPECT_EQ(ai.steps, 402);
}

TEST_F(AIControllerTest, TargetsAndLinksOfLostObjectsAreDropped) {
    Body& target = place(0, 0, 100, 0, "AIR");
    Body& route = place(1, 0, 200, 0, "AIR");
    Body& group = place(2, 0, 300, 0, "AIR");
    CountingController routeAi;
    route.controller = &routeAi;
    routeAi.initAI(nullptr, nullptr);
    routeAi.setWaypoint(7);
    ai.initAI(&owner, &group);
    ai.setWaypoint(2);

    EXPECT_EQ(ai.changeTarget(target.getObjectID()), 1);
    EXPECT_EQ(ai.changeTarget(target.getObjectID()), 0);  // the current target: kept, 0
    EXPECT_EQ(ai.getTargetID(), target.getObjectID());
    EXPECT_EQ(ai.changeTarget(kNoObject), 0);
    ai.setWaypointSource(route.getObjectID());
    EXPECT_EQ(ai.routeSource(), &route);
    EXPECT_EQ(ai.getWaypoint(), 7);  // the route source's

    target.setActive(0);
    route.setActive(0);
    group.setActive(0);
    ai.think();
    EXPECT_EQ(ai.getTargetID(), kNoObject);
    EXPECT_EQ(ai.targetObject(), nullptr);
    EXPECT_EQ(ai.routeSource(), nullptr);
    EXPECT_EQ(ai.group(), nullptr);
    EXPECT_EQ(ai.getWaypoint(), 2);  // its own again

    // Setting a target that is inactive or unknown clears the slot and answers 0.
    EXPECT_EQ(ai.setTarget(target.getObjectID()), 0);
    EXPECT_EQ(ai.setSecondTarget(objectHandleMake(5, 5)), 0);
    EXPECT_EQ(ai.getSecondTargetID(), kNoObject);

    // A route source without an order part is not kept.
    Body& mute = place(3, 0, 0, 0, "AIR");
    mute.hasOrderPart = false;
    ai.setWaypointSource(mute.getObjectID());
    EXPECT_EQ(ai.routeSource(), nullptr);
}

TEST_F(AIControllerTest, GroupAndRouteQueriesWithoutLinksAnswerTheirDefaults) {
    ai.initAI(&owner, nullptr);
    EXPECT_EQ(ai.groupQuery(), 0);
    double point[3] = {7.0, 8.0, 9.0};
    void* record = &point;
    EXPECT_EQ(ai.isWaypointReached(1, point), 0);
    EXPECT_EQ(ai.getWaypointPosition(1, point), 0);
    EXPECT_EQ(ai.getWaypointRecord(1, &record), -1);
    EXPECT_EQ(ai.groupFloatA(1), 0.0f);
    EXPECT_EQ(ai.getCurrentWaypointPosition(point), 0);
    EXPECT_EQ(ai.getCurrentWaypointRecord(&record), 0);
    EXPECT_EQ(point[0], 7.0) << "nothing written without a route";
    EXPECT_EQ(record, static_cast<void*>(&point));
    ai.raiseMaximumRange(500.0f);
    ai.raiseMaximumRange(200.0f);
    EXPECT_EQ(ai.getMaximumRange(), 500.0f);
}

TEST_F(AIControllerTest, AimingAndBearings) {
    ai.initAI(&owner, nullptr);
    self.body.position = DVec3{100, 100, 0};
    const DVec3 p{130, 140, 0};  // 50 m away
    Vec3 out{};
    ai.aimPointAt(&out, &p, 0.0f);  // k = 0: the plain offset
    EXPECT_FLOAT_EQ(out.x, 30.0f);
    EXPECT_FLOAT_EQ(out.y, 40.0f);
    EXPECT_FLOAT_EQ(out.z, 0.0f);
    ai.aimPointAt(&out, &p, 0.01f);  // drop 0.5 g d^2 k^2 = 0.5 * 10 * 2500 * 1e-4
    EXPECT_FLOAT_EQ(out.z, 1.25f);
    EXPECT_FLOAT_EQ(ai.bearingTo(&p), std::atan2(30.0f, 40.0f));

    Body& moving = place(0, 130, 140, 0, "AIR");
    moving.body.worldVelocity = Vec3{10, 0, 0};
    // Ballistic lead: t = 50 * 0.01 = 0.5 s; drop 1.25; lead 5 m along x.
    EXPECT_FLOAT_EQ(ai.ballisticLeadPoint(&out, &moving, 0.01f, 0.0f), 50.0f);
    EXPECT_FLOAT_EQ(out.x, 35.0f);
    EXPECT_FLOAT_EQ(out.z, 1.25f);
    // Lead aim: t = 1.2 * 0.5 = 0.6 s; climb 0.1 adds 5 m; drop 1.8; half the lead.
    EXPECT_FLOAT_EQ(ai.leadAimPoint(&out, &moving, 0.01f, 0.5f, 0.1f), 50.0f);
    EXPECT_FLOAT_EQ(out.x, 33.0f);
    EXPECT_FLOAT_EQ(out.z, 6.8f);
    // No object: 1.0 and out unchanged.
    EXPECT_FLOAT_EQ(ai.leadAimPoint(&out, nullptr, 0.01f, 1.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(out.x, 33.0f);
    EXPECT_EQ(ai.bearingToObject(nullptr), 0.0f);
    EXPECT_EQ(ai.interceptBearing(nullptr), 0.0f);

    // Range ratio: horizontal only, 0 until the range exceeds 1.
    EXPECT_EQ(ai.rangeRatioSquared(&moving), 0.0f);
    ai.raiseMaximumRange(100.0f);
    EXPECT_FLOAT_EQ(ai.rangeRatioSquared(&moving), 0.25f);
}

// A target 1000 m ahead crossing to the right: the slower one is met within the time limit; the
// faster one still gives a bearing (the first coefficient held at 1).
TEST_F(AIControllerTest, InterceptionOfASlowerAndOfAFasterTarget) {
    ai.initAI(&owner, nullptr);
    Body& target = place(0, 0, 1000, 0, "AIR");
    const struct {
        float ownSpeed;
        float targetSpeed;
        float bearing;
    } cases[] = {
        {200.0f, 100.0f, std::atan2(500.0f, 1000.0f)},   // t = 5.77 s, limited to 1000 / 200 = 5 s
        {100.0f, 300.0f, std::atan2(3000.0f, 1000.0f)},  // a clamped to 1: t = 1000, limited to 10 s
        {0.5f, 20.0f, std::atan2(20000.0f, 1000.0f)},    // slow owner: the limit is the distance
    };
    for (const auto& c : cases) {
        owner.forwardSpeed = c.ownSpeed;
        target.body.worldVelocity = Vec3{c.targetSpeed, 0, 0};
        const float bearing = ai.interceptBearing(&target);
        EXPECT_TRUE(std::isfinite(bearing));
        EXPECT_NEAR(bearing, c.bearing, 1e-4f) << c.ownSpeed << " " << c.targetSpeed;
    }
    // With an offset the aim point moves with it.
    owner.forwardSpeed = 200.0f;
    target.body.worldVelocity = Vec3{0, 0, 0};
    const float offset[2] = {1000.0f, 0.0f};
    EXPECT_NEAR(ai.interceptBearingOffset(&target, offset), std::atan2(1000.0f, 1000.0f), 1e-4f);
}

// Owner at the origin facing +y. Ranges of 0 give no range term instead of a division by zero.
TEST_F(AIControllerTest, ScoreTables) {
    ai.initAI(&owner, nullptr);
    const float north = 0.0f;
    const float south = 3.14159265f;
    struct Case {
        const char* name;
        double y;
        float heading;
        const char* flag;
        float range;
        int32_t target;
    };
    const Case targets[] = {
        {"ahead, flying away, in range", 500, north, "AIR", 1000.0f, 75 + 100 + 50},
        {"ahead, coming at us", 500, south, "AIR", 1000.0f, 75 + 100 - 50},
        {"behind, flying away", -500, south, "AIR", 1000.0f, 75 - 100 + 50},
        {"ahead, range 0", 500, north, "AIR", 0.0f, 0 + 100 + 50},
        {"ground ahead", 500, north, "GROUND", 1000.0f, 75 + 100},
        {"neither flag", 500, north, "ASLEEP", 1000.0f, 0},
    };
    for (const Case& c : targets) {
        CountingController scorer;
        scorer.initAI(&owner, nullptr);
        scorer.raiseMaximumRange(c.range);
        Body& object = place(0, 0, c.y, c.heading, c.flag);
        EXPECT_EQ(scorer.scoreTarget(&object), c.target) << c.name;
        EXPECT_EQ(scorer.scoreTargetByID(object.getObjectID()), c.target) << c.name;
    }
    EXPECT_EQ(ai.scoreTarget(nullptr), 0);
    EXPECT_EQ(ai.scoreTargetByID(kNoObject), 0);

    // Far beyond the range the range term is limited to the int range, not undefined.
    ai.raiseMaximumRange(1.0f);
    Body& far = place(1, 0, 1e7, north, "AIR");
    EXPECT_EQ(ai.scoreTarget(&far), INT32_MIN + 150);

    // Threats: d = own - threat; the range is the threat's own, asked through its order part.
    CountingController threatAi;
    Body& threat = place(2, 0, -500, north, "AIR");  // behind us, pointing at us
    threat.controller = &threatAi;
    threatAi.initAI(nullptr, nullptr);
    EXPECT_EQ(ai.scoreThreat(&threat), 0 + 50 + 100);  // its range is still 0
    threatAi.raiseMaximumRange(1000.0f);
    EXPECT_EQ(ai.scoreThreat(&threat), 75 + 50 + 100);
    threat.hasOrderPart = false;  // no order part: no range term
    EXPECT_EQ(ai.scoreThreat(&threat), 50 + 100);
    threat.setObjectFlags(obj.objGetStatusFlags("GROUND"));
    threat.hasOrderPart = true;
    EXPECT_EQ(ai.scoreThreat(&threat), 75 + 50);
    threat.setActive(0);
    EXPECT_EQ(ai.scoreThreat(&threat), 0);
}

TEST_F(AIControllerTest, OfferThreatKeepsTheHigherScoringThreat) {
    ai.initAI(&owner, nullptr);
    CountingController threatAi;
    threatAi.initAI(nullptr, nullptr);
    threatAi.raiseMaximumRange(1000.0f);
    Body& behind = place(0, 0, -500, 0.0f, "AIR");  // behind, pointing at us: 225
    Body& ahead = place(1, 0, 500, 0.0f, "AIR");    // ahead, pointing away: 75 - 50 - 100
    behind.controller = &threatAi;
    ahead.controller = &threatAi;
    EXPECT_EQ(ai.offerThreat(ahead.getObjectID()), 0);  // -75 is not above 0 (no current threat)
    EXPECT_EQ(ai.offerThreat(behind.getObjectID()), 1);
    EXPECT_EQ(ai.getSecondTargetID(), behind.getObjectID());
    EXPECT_EQ(ai.offerThreat(behind.getObjectID()), 0);  // the current one
    EXPECT_EQ(ai.offerThreat(ahead.getObjectID()), 0);
    EXPECT_EQ(ai.getSecondTargetID(), behind.getObjectID());
    EXPECT_EQ(ai.offerThreat(kNoObject), 0);
}

}  // namespace
