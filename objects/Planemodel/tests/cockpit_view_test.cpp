// The cockpit view on a recording model: the instruments' values and movements (value mapping,
// clock, low-altitude light, counter wheels and drum altimeters with bad values), the head-turn
// limits ahead and behind, the head held at its movement limit, and what draw queues with the
// cockpit shown and hidden.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "objects/Planemodel/aircraft/flight_state.h"
#include "objects/Planemodel/cockpit/aircraft_cockpit.h"
#include "objects/Planemodel/tests/plane_angles.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "objects/Planemodel/typedata/module_settings.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/dates.h"
#include "testing/module_doubles.h"
#include "testing/recording_gfx.h"
#include "testing/recording_model.h"
#include "testing/recording_msn.h"

namespace planetest {
namespace {

constexpr float kTwoPi = 6.2831855f;

// Builds a descriptor that drives node 0 alone, with a value scale of 1 so that an input reaches
// the mapping as it is. The tests overwrite the -1 entries when an instrument has more needles or
// wheels. The pairs must fit the fixed arrays of the descriptor, as the loop copies them all.
InstrumentData instrument(int32_t type, int32_t movement, std::vector<std::pair<float, float>> pairs = {}) {
    InstrumentData d{};
    d.type = type;
    d.movement = movement;
    d.itemNumber = -1;
    d.valueScale = 1.0f;
    d.nodes[0] = 0;
    d.nodes[1] = d.nodes[2] = d.nodes[3] = -1;
    d.valueCount = static_cast<int32_t>(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) {
        // The first number of a pair is the resulting position and the second the input value, so
        // {3.0f, 300.0f} means that a value of 300 gives position 3.
        d.positions[i] = pairs[i].first;
        d.values[i] = pairs[i].second;
    }
    return d;
}

class CockpitViewTest : public ::testing::Test {
protected:
    // The interfaces, settings and seat are filled in before attach and selectSeat, which work
    // from them. The module state is global, so it is saved before its pointers are replaced by
    // this fixture's doubles.
    void SetUp() override {
        saved_ = objectModuleState();
        objectModuleState().gfx = &gfx;
        objectModuleState().msn = &msn;
        views.cockpitOffsetDist = 0.1f;
        views.lookAroundHeight = 0.15f;
        views.headAccelFactor = 0.002f;
        views.headSpringFactor = 40.0f;
        views.headDampingFactor = 8.0f;
        views.headMoveLimit = 0.12f;
        seat.maxYaw = 2.8f;
        seat.minYaw = -2.8f;
        seat.maxPitch = 1.5f;
        seat.minPitchFront = -0.7f;
        seat.minPitchRear = -0.25f;
        seat.modelIndex = 0;
        // The list holds a pointer to the seat member, not a copy, so a test can still change the
        // seat after SetUp, as the draw test does with its offset.
        seatList.blockArrayAlloc(1);
        *seatList.record(0) = &seat;
        gfx.modelNames = {"Pit"};
        // The loaded model and its instance are the same recording object, so node movements and
        // draw calls are all read back from one place.
        gfx.models = {&model};
        gfx.instances = {&model};
        body.setAngles(Vec3{0, 0, 0});
        state.body = &body;
        state.typeData = &flight;
        state.stepTime = 0.02f;
        cockpit.setViewSettings(&views);
        cockpit.attach(&seatList, &state);
        cockpit.selectSeat(0);
    }
    // Puts the global state back; without this it would keep pointers to the gfx and msn doubles
    // after the fixture is destroyed.
    void TearDown() override { objectModuleState() = saved_; }

    // The instrument's one movement on node 0 of the model.
    testkit::RecordingModel::Node& moved(InstrumentData d) {
        cockpit.updateInstruments();  // the frame's shared values
        cockpit.moveInstrument(d);
        return model.nodes[0];
    }

    // Declared first, so it is constructed before the other members and destroyed after them,
    // which keeps it in place while the seat list and cockpit are torn down.
    testkit::CountingMem memory;
    ObjectModuleState saved_;
    testkit::RecordingGfx gfx;
    testkit::RecordingMsn msn;
    // The order of the names gives the node numbers: Needle is 0 and the three drums are 1 to 3.
    testkit::RecordingModel model{{"Needle", "Drum1", "Drum2", "Drum3"}};
    CockpitViewSettings views{};
    CockpitSeatData seat{};
    RecordArray<CockpitSeatData*> seatList;
    RigidBody body;
    FlightState flight{};
    ObjectState state{};
    AircraftCockpit cockpit;
};

// Without pairs the value passes through unchanged. The single pair gives 0 at its own value of
// 500 and 1 at 501. Several pairs are joined by straight lines and held at both ends: 350 lies
// halfway between 300 and 400, so the position is 3 + 0.5 x (5 - 3) = 4, while -10 gives 0 and
// 1e30 gives 5.
TEST(InstrumentMapping, SetPairsMapTheValue) {
    const InstrumentData none = instrument(0, kMoveRotationY);
    const InstrumentData one = instrument(0, kMoveRotationY, {{1.0f, 500.0f}});
    const InstrumentData two = instrument(0, kMoveRotationY, {{0.0f, 0.0f}, {3.0f, 300.0f}, {5.0f, 400.0f}});
    const struct {
        const InstrumentData* d;
        float v, expected;
    } cases[] = {
        {&none, 123.0f, 123.0f}, {&one, 500.0f, 0.0f}, {&one, 501.0f, 1.0f}, {&two, -10.0f, 0.0f},
        {&two, 150.0f, 1.5f},    {&two, 350.0f, 4.0f}, {&two, 400.0f, 5.0f}, {&two, 1e30f, 5.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(mapInstrumentValue(*c.d, c.v), c.expected) << c.v;
}

// The descriptors have no pairs, so turnY is the clock value itself. Type 73 gives hours on a
// twelve-hour dial with the minutes as a fraction, 13:30 being 1.5, and noon reads 12 rather than
// 0. Type 72 gives minutes with the seconds as a fraction, 45 + 30 / 60 = 45.5, and type 71 the
// seconds alone.
TEST_F(CockpitViewTest, TheClockShowsHoursMinutesAndSeconds) {
    const struct {
        int32_t h, m, s, type;
        float expected;
    } cases[] = {
        {13, 30, 0, 73, 1.5f},
        {12, 0, 0, 73, 12.0f},
        {9, 45, 30, 72, 45.5f},
        {9, 45, 30, 71, 30.0f},
    };
    for (const auto& c : cases) {
        msn.timeOfDay.hours = c.h;
        msn.timeOfDay.minutes = c.m;
        msn.timeOfDay.seconds = c.s;
        EXPECT_NEAR(moved(instrument(c.type, kMoveRotationY)).turnY, c.expected, 1e-4f) << c.h << ":" << c.m;
    }
}

TEST_F(CockpitViewTest, TheLowAltitudeLightIsLitBelowItsHeight) {
    // Set[01].Value=500 in feet, as the reader stores it.
    const InstrumentData light = instrument(kInstrumentLowAltWarningLight, kMoveLight, {{1.0f, 152.4f}});
    // 500 feet are 152.4 m, so a height of 100 lies below the threshold and 160 above it. The
    // light is switched through the node's visibility, not by turning it.
    flight.heightAboveGround = 100.0f;
    EXPECT_EQ(moved(light).visible, 1);
    flight.heightAboveGround = 160.0f;
    EXPECT_EQ(moved(light).visible, 0);
}

// Node 0 carries the units and node 3 the thousands. At 1295 the tens wheel stands squarely on 9,
// because the units wheel at 5 is not rolling over. At 199.95 the units and tens stand at 9.5,
// halfway from 9 to 0, the hundreds at 1.5, and the thousands wheel does not move.
TEST_F(CockpitViewTest, CounterWheelsShowTheDigitsAndRollOverNine) {
    InstrumentData counter = instrument(6, kMoveAnalogCounter);
    for (int k = 0; k < 4; ++k) counter.nodes[k] = k;
    const struct {
        float altitude;
        float digits[4];  // turns in tenths of a whole turn
    } cases[] = {
        {1234.0f, {0.4f, 0.3f, 0.2f, 0.1f}},
        {1295.0f, {0.5f, 0.9f, 0.2f, 0.1f}},
        // 199.95: the units wheel rolls from 9 to 0 and takes the tens and hundreds with it.
        {199.95f, {0.95f, 0.95f, 0.15f, 0.0f}},
    };
    for (const auto& c : cases) {
        flight.altitude = c.altitude;
        moved(counter);
        // A rising digit turns its wheel in the negative direction about X, hence the minus sign.
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(model.nodes[k].turnX, c.digits[k] * -kTwoPi, 2e-3f) << c.altitude << " wheel " << k;
    }
}

// The three descriptors are a counter, a drum altimeter without pairs and a needle altimeter whose
// only pair is zero, so neither altimeter defines a full turn to divide by.
TEST_F(CockpitViewTest, BadAltitudesAndAltimetersWithoutATurnMoveNothingWild) {
    InstrumentData counter = instrument(6, kMoveAnalogCounter);
    for (int k = 0; k < 4; ++k) counter.nodes[k] = k;
    InstrumentData drums =
        instrument(kInstrumentPressureAltimeter3, kMoveRotationY);  // no Set pairs: no turn
    drums.nodes[1] = 1, drums.nodes[2] = 2, drums.nodes[3] = 3;
    InstrumentData zero = instrument(kInstrumentPressureAltimeter1, kMoveRotationY, {{0.0f, 0.0f}});
    zero.nodes[2] = 2, zero.nodes[3] = 3;
    for (float altitude : {NAN, INFINITY, -INFINITY, 3.0e38f, -3.0e38f, 12345.0f}) {
        flight.altitude = altitude;
        for (const InstrumentData& d : {counter, drums, zero}) {
            moved(d);
            for (const auto& node : model.nodes) {
                EXPECT_TRUE(std::isfinite(node.turnX)) << altitude;
                // Turns about Y may be non-finite only when the altitude is, since a needle
                // without pairs is given the altitude unmapped. The X turns of the wheels and
                // drums have no such exception.
                EXPECT_TRUE(std::isfinite(node.turnY) || !std::isfinite(altitude)) << altitude;
            }
        }
    }
    flight.altitude = 12345.0f;
    // Earlier passes of the loop have filled the call list, so it is emptied to count only the
    // calls of the next movement.
    model.calls.clear();
    moved(drums);
    EXPECT_EQ(model.countOf("modelRotateNodeX 1"), 0) << "no drums without a turn to count";
    EXPECT_FLOAT_EQ(model.nodes[0].turnY, 12345.0f) << "the needle shows the altitude itself";
}

TEST_F(CockpitViewTest, TheThreeNeedleAltimeterCountsTurns) {
    // One turn of the long needle per 1,000 units.
    InstrumentData alt =
        instrument(kInstrumentPressureAltimeter1, kMoveRotationY, {{0.0f, 0.0f}, {kTwoPi, 1000.0f}});
    // Node 1 stays at -1; the two slower needles are entries 2 and 3.
    alt.nodes[2] = 2, alt.nodes[3] = 3;
    flight.altitude = 12345.0f;
    moved(alt);
    // Whole turns must come off before the mapping, which would otherwise hold the needle at its
    // last pair. From 12,345 the long needle keeps 345, or 0.345 of a turn; the next takes the
    // 2,345 left over from 10,000 at a tenth, 0.2345 of a turn; the last takes the full altitude
    // at a hundredth, 0.12345 of a turn.
    EXPECT_NEAR(model.nodes[0].turnY, 345.0f / 1000.0f * kTwoPi, 1e-4f);
    EXPECT_NEAR(model.nodes[2].turnY, mapInstrumentValue(alt, 2345.0f * 0.1f), 1e-4f);
    EXPECT_NEAR(model.nodes[3].turnY, mapInstrumentValue(alt, 12345.0f * 0.01f), 1e-4f);
}

TEST_F(CockpitViewTest, TheLimitsOfLookingDownAheadAndBehind) {
    float maxYaw = 0, minYaw = 0, maxPitch = 0, minPitch = 0;
    // The second angle is the yaw, so half a turn there looks straight back, where the rear limit
    // replaces the front one.
    const float ahead[3] = {0, 0, 0}, behind[3] = {0, kPi, 0};
    ASSERT_EQ(cockpit.getViewLimits(ahead, &maxYaw, &minYaw, &maxPitch, &minPitch), 1);
    EXPECT_FLOAT_EQ(maxYaw, 2.8f);
    EXPECT_FLOAT_EQ(minPitch, -0.7f);
    ASSERT_EQ(cockpit.getViewLimits(behind, &maxYaw, &minYaw, &maxPitch, &minPitch), 1);
    EXPECT_NEAR(minPitch, -0.25f, 1e-6f);
    cockpit.releaseModel();
    EXPECT_EQ(cockpit.getViewLimits(ahead, &maxYaw, &minYaw, &maxPitch, &minPitch), 0) << "no seat";
}

TEST_F(CockpitViewTest, TheHeadIsHeldAtItsLimitAndBouncesBack) {
    cockpit.head.position = DVec3{0.5, -0.5, 0.0};
    cockpit.head.worldVelocity = Vec3{2.0f, -2.0f, 0.0f};
    const float dt = state.stepTime;
    // The spring and damper's pull over one step, then the bounce.
    const float pullX = (-0.5f * views.headSpringFactor - 2.0f * views.headDampingFactor) * dt;
    cockpit.updateHead();
    // The position is a double but the limit a float, so the expected value is the float 0.12f
    // widened, not the double 0.12.
    EXPECT_DOUBLE_EQ(cockpit.head.position.x, 0.12f);
    EXPECT_DOUBLE_EQ(cockpit.head.position.y, -0.12f);
    EXPECT_NEAR(cockpit.head.worldVelocity.x, (2.0f + pullX) * -0.7f, 1e-4f);
    EXPECT_NEAR(cockpit.head.worldVelocity.y, -(2.0f + pullX) * -0.7f, 1e-4f);
    // Level, looking ahead, no shake: the eye sits the offset distance ahead of the limited head.
    EXPECT_NEAR(cockpit.eyeOffset.x, 0.12f, 1e-5f);
    EXPECT_NEAR(cockpit.eyeOffset.y, -0.12f - views.cockpitOffsetDist, 1e-5f);
}

// The eye's offset is the head's in the aircraft's axes, turned with it: flying south, east or at a
// bank it sits where it sits flying north level, relative to the cockpit (the head at the limit
// behind, the eye the offset distance ahead of it).
TEST_F(CockpitViewTest, TheEyeSitsInTheCockpitWhateverTheHeading) {
    const struct { float heading, roll; } cases[] = {{0, 0}, {kPi / 2, 0}, {kPi, 0}, {4.12f, 0}, {kPi, 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading << " " << c.roll);
        body.setAngles(Vec3{0, c.heading, c.roll});
        body.angularVelocity = Vec3{0, 0, 0};
        // updateHead carries the head's position and velocity from one step to the next, so both
        // are set again for each heading. The -0.5 is beyond the limit and is brought to -0.12
        // each time.
        cockpit.head.position = DVec3{0.0, -0.5, 0.0};
        cockpit.head.worldVelocity = Vec3{0, 0, 0};
        cockpit.updateHead();
        Vec3 inBody{};
        // The eye offset is in world axes; turned back into the body's axes it must be the same
        // for every heading and bank.
        body.worldToBodyVector(inBody, cockpit.eyeOffset);
        EXPECT_NEAR(inBody.x, 0.0f, 1e-5f);
        EXPECT_NEAR(inBody.y, -0.12f - views.cockpitOffsetDist, 1e-5f);
        EXPECT_NEAR(inBody.z, 0.0f, 1e-5f) << "looking ahead the head stays at its height";
    }
}

TEST_F(CockpitViewTest, DrawQueuesTheCockpitOnlyWhileItIsShown) {
    // Changed after the seat was selected, so draw has to read the offset from the seat record.
    seat.offset = Vec3{0.0f, 0.5f, -0.2f};
    cockpit.draw(1);
    EXPECT_EQ(model.countOf("modelQueueAt"), 1);
    EXPECT_FLOAT_EQ(model.lastDrawPosition[1], 0.5f);
    EXPECT_FLOAT_EQ(model.lastDrawPosition[2], -0.2f);
    cockpit.draw(0);  // hidden: the instruments still move, nothing is queued
    // The count runs on from the first draw, so a total still at 1 means that the hidden draw
    // queued nothing.
    EXPECT_EQ(model.countOf("modelQueueAt"), 1);
    cockpit.releaseModel();
    EXPECT_EQ(gfx.count("gfxDeleteModelInstance"), 1);
    cockpit.draw(1);
    EXPECT_EQ(model.countOf("modelQueueAt"), 1) << "no model, nothing drawn";
}

}  // namespace
}  // namespace planetest
