// The cockpit data file: seats in a row, the seat keys, instruments (keywords, Set pairs, units,
// counters, the types read specially), gunsights, HUD modes and ripple lists; bad values and
// freeing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "objects/Planemodel/cockpit/instrument_nodes.h"
#include "objects/Planemodel/tests/type_data_fixture.h"
#include "objects/Planemodel/typedata/cockpit_data.h"
#include "support/ini_file.h"
#include "testing/recording_gfx.h"
#include "testing/recording_model.h"

namespace planetest {
namespace {

// Each test reads ini text into the one cockpit record below and checks what the reader left
// there. A new read replaces the record's contents, so a reference or pointer taken from an
// earlier read must not be used after the next readText or instrument call.
class CockpitDataTest : public ReaderTest {
protected:
    // Runs even when an ASSERT ends a test early, so whatever the last read allocated is released.
    // SeatKeysAnglesAndColours has already freed the record by then, so freeCockpitData has to
    // accept an empty one.
    void TearDown() override { freeCockpitData(&cockpit); }
    int readText(const std::string& text) { return readCockpitData(load(text), &cockpit); }
    // The first instrument of a one-seat file with the instrument section's keys.
    const InstrumentData& instrument(const std::string& keys) {
        // The seat must be number 001 and the instrument key must name the section [I]; the
        // caller's keys are appended last so that they land in that section.
        readText("[CockpitSeat001]\nInstrument[001]=I\n[I]\n" + keys);
        // Returned when the read did not give exactly one seat with one instrument, which keeps
        // the next lines from dereferencing a record that is not there. It is static because the
        // function returns a reference.
        static const InstrumentData none{};
        if (cockpit.seats.count() != 1 || (*cockpit.seats.record(0))->instruments.count() != 1) return none;
        // Seats are stored as pointers and instruments as plain structs, hence the extra
        // dereference on the seat only.
        return *(*cockpit.seats.record(0))->instruments.record(0);
    }

    CockpitData cockpit;
};

TEST_F(CockpitDataTest, SeatsAreTheSectionsInARow) {
    struct Case {
        const char* text;
        int result;
        int32_t seats;
    };
    // Numbering starts at 001 and stops at the first gap: 001 and 003 give one seat, and 002 alone
    // gives none. The result is a flag rather than a count, since three seats still return 1, and
    // a [CockpitData] section without a seat returns 0.
    const Case cases[] = {
        {"[CockpitSeat001]\n[CockpitSeat003]\n", 1, 1},
        {"[CockpitSeat001]\n[CockpitSeat002]\n[CockpitSeat003]\n", 1, 3},
        {"[CockpitSeat002]\n", 0, 0},
        {"[CockpitData]\nHUDMode=AA\n", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readText(c.text), c.result) << c.text;
        // The cases share one record, so this also fails if a read adds to the seats of the
        // previous case instead of replacing them.
        EXPECT_EQ(cockpit.seats.count(), c.seats) << c.text;
        // Every seat gets a gunsight entry, even without a Gunsight key, so the two lists can be
        // indexed by the same seat number.
        EXPECT_EQ(cockpit.gunsights.count(), c.seats) << c.text;
    }
}

TEST_F(CockpitDataTest, SeatKeysAnglesAndColours) {
    ASSERT_EQ(readText("[CockpitData]\nDirectory=Pit\nHUDMode=aa, AG ,BOGUS\nRippleQuantity= 2, 4 ,8\n"
                       "RippleInterval=100,x\n"
                       "[CockpitSeat001]\nModelName=Pit.x\nOffset=0,-0.5,0.1\nPosition=0,2.4,0.9\n"
                       "ViewAngles=-10,0,0\nMaxYaw=150\nMinYaw=-150\nMaxPitch=90\nMinPitchFront=-30\n"
                       "MinPitchRear=-10\nNightLightColor=0.5,2,-1\nLightRange=3\nNightLightOn=0.25\n"),
              1);
    EXPECT_STREQ(cockpit.directory, "Pit");
    // List entries match in either case and with spaces around them; the unknown BOGUS is skipped
    // without spoiling its neighbours.
    EXPECT_EQ(cockpit.hudModes, kHudAirToAir | kHudAirToGround);
    // Three quantities but only two intervals were given, so the count follows the longer quantity
    // list here.
    ASSERT_EQ(cockpit.rippleCount, 3);
    EXPECT_EQ(cockpit.rippleQuantity[0], 2);
    EXPECT_EQ(cockpit.rippleQuantity[1], 4);
    EXPECT_EQ(cockpit.rippleQuantity[2], 8);
    EXPECT_EQ(cockpit.rippleInterval[0], 100);
    // The entry "x" is not a number and reads as 0.
    EXPECT_EQ(cockpit.rippleInterval[1], 0);
    const CockpitSeatData& s = **cockpit.seats.record(0);
    EXPECT_STREQ(s.modelName, "Pit.x");
    // Reading stores only the model's name; the index stays at -1.
    EXPECT_EQ(s.modelIndex, -1);
    EXPECT_FLOAT_EQ(s.offset.y, -0.5f);
    EXPECT_FLOAT_EQ(s.position.z, 0.9f);
    // Angles are written in degrees and kept in radians: 150 * pi / 180 = 2.6179941.
    EXPECT_FLOAT_EQ(s.maxYaw, 2.6179941f);
    EXPECT_FLOAT_EQ(s.minPitchFront, -0.5235988f);
    EXPECT_FLOAT_EQ(s.nightLightColor[0], 0.5f);
    // Colour channels are clamped to 0..1, so the 2 in the file becomes 1 and the -1 becomes 0.
    EXPECT_FLOAT_EQ(s.nightLightColor[1], 1.0f);
    EXPECT_FLOAT_EQ(s.nightLightColor[2], 0.0f);
    EXPECT_FLOAT_EQ(s.nightLightOn, 0.25f);
    // Pitched 10 degrees down: the view's forward row points below the horizon.
    EXPECT_NEAR(s.viewMatrix.forward.z, -0.1736482f, 1e-6f);
    EXPECT_NEAR(s.lightMatrix.forward.z, -0.1736482f, 1e-6f) << "no LightAngles: the view's own";
    // A second read replaces everything; freeing leaves the record empty.
    ASSERT_EQ(readText("[CockpitSeat001]\n"), 1);
    // None of the first text's values may survive: an absent Directory leaves a null pointer, not
    // an empty string.
    EXPECT_EQ(cockpit.directory, nullptr);
    EXPECT_EQ(cockpit.rippleCount, 0);
    EXPECT_EQ(cockpit.hudModes, 0);
    freeCockpitData(&cockpit);
    EXPECT_EQ(cockpit.seats.count(), 0);
    EXPECT_EQ(cockpit.gunsights.count(), 0);
}

TEST_F(CockpitDataTest, InstrumentKeywordsPairsAndUnits) {
    // One row holds the instrument section's keys and the fields expected from them. lastPosition
    // is the position of the last pair counted, and is compared only when valueCount is above 0.
    struct Case {
        const char* keys;
        int32_t type, movement, itemNumber, valueCount;
        float valueScale, position0, value0, lastPosition;
    };
    // Worked numbers: 100 knots * 0.514444 = 51.4444, and a counter in feet with Scale 10 gets
    // 0.3048 / 10 = 0.03048. A Scale of 1e-44 would give about 3e43, beyond the float limit of
    // about 3.4e38, so the scale falls back to 1. A pair with only a Position still counts, its
    // value being 0.
    const Case cases[] = {
        // 90 degrees stored in radians; values in the unit's factor.
        {"Type=airspeed_indicator\nMovementType=ROTATION_Z\nValueUnit=KNOTS\nSet[01].Position=90\n"
         "Set[01].Value=100\n",
         0, kMoveRotationZ, -1, 1, 0.514444f, 1.5707964f, 51.4444f, 1.5707964f},
        // Nine pairs: eight read; positions of POSITION_Y as written.
        {"Type=HUD_MODE_INDIDCATOR\nMovementType=POSITION_Y\nItemNumber=3\nSet[01].Position=1\nSet[02]."
         "Position=2\n"
         "Set[03].Position=3\nSet[04].Position=4\nSet[05].Position=5\nSet[06].Position=6\n"
         "Set[07].Position=7\nSet[08].Position=8\nSet[09].Position=9\n",
         45, kMovePositionY, 3, 8, 1.0f, 1.0f, 0.0f, 8.0f},
        // Unknown keywords: no type, no movement; the pairs of NONE are still read.
        {"Type=WARP_DRIVE\nMovementType=WOBBLE\nSet[01].Position=5\n", -1, kMoveNone, -1, 1, 1.0f, 5.0f, 0.0f,
         5.0f},
        // The misspelt names are the ones that count.
        {"Type=INETERNAL_FUEL_QUANTITY_INDICATOR\nMovementType=LIGHT\n", 27, kMoveLight, -1, 0, 1.0f, 0.0f,
         0.0f, 0.0f},
        {"Type=INTERNAL_FUEL_QUANTITY_INDICATOR\n", -1, kMoveNone, -1, 0, 1.0f, 0.0f, 0.0f, 0.0f},
        // An attitude ball reads no pairs.
        {"Type=ATTITUDE_DIRECTOR_INDICATOR\nMovementType=ATTITUDE\nSet[01].Position=5\n", 16, kMoveAttitude,
         -1, 0, 1.0f, 0.0f, 0.0f, 0.0f},
        // Counters: the unit over Scale; a Scale of 0 or one that leaves no finite quotient gives 1.
        {"Type=PRESSURE_ALTIMETER\nMovementType=ANALOG_COUNTER\nValueUnit=FEET\nScale=10\n", 6,
         kMoveAnalogCounter, -1, 0, 0.03048f, 0.0f, 0.0f, 0.0f},
        {"MovementType=ANALOG_COUNTER\nScale=0\n", -1, kMoveAnalogCounter, -1, 0, 1.0f, 0.0f, 0.0f, 0.0f},
        {"MovementType=ANALOG_COUNTER\nValueUnit=FEET\nScale=1e-44\n", -1, kMoveAnalogCounter, -1, 0, 1.0f,
         0.0f, 0.0f, 0.0f},
        {"MovementType=ANALOG_COUNTER\nScale=nan\n", -1, kMoveAnalogCounter, -1, 0, 1.0f, 0.0f, 0.0f, 0.0f},
        // A huge value times the unit leaves the float range: 0, never infinity.
        {"MovementType=ROTATION_X\nValueUnit=MILES\nSet[01].Position=1e38\nSet[01].Value=3e38\n", -1,
         kMoveRotationX, -1, 1, 1609.344f, 1.7453292e36f, 0.0f, 1.7453292e36f},
    };
    for (const Case& c : cases) {
        const InstrumentData& d = instrument(c.keys);
        EXPECT_EQ(d.type, c.type) << c.keys;
        EXPECT_EQ(d.movement, c.movement) << c.keys;
        EXPECT_EQ(d.itemNumber, c.itemNumber) << c.keys;
        EXPECT_EQ(d.valueCount, c.valueCount) << c.keys;
        EXPECT_FLOAT_EQ(d.valueScale, c.valueScale) << c.keys;
        EXPECT_FLOAT_EQ(d.positions[0], c.position0) << c.keys;
        EXPECT_FLOAT_EQ(d.values[0], c.value0) << c.keys;
        // With no pairs the index would be -1.
        if (c.valueCount > 0) {
            EXPECT_FLOAT_EQ(d.positions[c.valueCount - 1], c.lastPosition) << c.keys;
        }
        // Goes over the whole array, including the entries past valueCount.
        for (float v : d.values) EXPECT_TRUE(std::isfinite(v)) << c.keys;
    }
    // Some case above must have logged a message naming the key; which one is not checked.
    EXPECT_TRUE(logged("Scale"));
}

TEST_F(CockpitDataTest, InstrumentsReadSpecially) {
    const InstrumentData& anim = instrument("MovementType=ANIMATION\nAnimationID=3\nNodeName=Ignored\n");
    // AnimationID counts from 1 and is stored from 0, so 3 becomes 2. It takes the first node
    // slot, and NodeName is not read for this movement.
    EXPECT_EQ(anim.nodes[0], 2);
    EXPECT_STREQ(anim.nodeName, "");
    // This read replaces the record that anim refers to, so the checks on anim have to come before
    // it.
    const InstrumentData& alt = instrument(
        "Type=PRESSURE_ALTIMETER_2\nMovementType=ROTATION_Z\nNodeName=Drum\nCounterNodeFormat=Drum%d\n");
    EXPECT_STREQ(alt.counterNodeFormat, "Drum%d");
    EXPECT_STREQ(alt.nodeName, "Drum");
    const InstrumentData& aoa =
        instrument("Type=ANGLE_OF_ATTACK_INDEXER\nMovementType=LIGHT\nValueUnit=FEET\n"
                   "Set[01].Value=10\nSet[02].Value=15\n");
    // The values are taken as degrees whatever ValueUnit says: 10 degrees is 0.17453292 radians,
    // where the feet factor would have given 3.048.
    EXPECT_FLOAT_EQ(aoa.values[0], 0.17453292f);
    EXPECT_FLOAT_EQ(aoa.values[1], 0.2617994f);
    const InstrumentData& low =
        instrument("Type=LOW_ALT_WARNING_LIGHT\nMovementType=ATTITUDE\nValueUnit=FEET\nSet[01].Value=500\n");
    // Here the unit does apply: 500 * 0.3048 = 152.4.
    EXPECT_FLOAT_EQ(low.values[0], 152.4f) << "read although the movement reads no pairs";
    // An instrument key naming no section reads as all defaults.
    readText("[CockpitSeat001]\nInstrument[001]=Nowhere\n");
    const InstrumentData& d = *(*cockpit.seats.record(0))->instruments.record(0);
    EXPECT_EQ(d.type, -1);
    EXPECT_EQ(d.itemNumber, -1);
    EXPECT_FLOAT_EQ(d.valueScale, 1.0f);
}

TEST_F(CockpitDataTest, GunsightsByTheirFlags) {
    ASSERT_EQ(
        readText(
            "[CockpitSeat001]\nGunsight=G\n[CockpitSeat002]\nGunsight=F\n[CockpitSeat003]\nGunsight=None\n"
            "[G]\nGunsightName=Ring\nGunsightMilSize=100\nGunsightRollTabsName=Tabs\n"
            "GunsightRangeBarName=Bar\nRangeBarOrientation=3to9\nRangeBarMax=1750\nRangeBarMin=200\n"
            "RangeBarHasGunRange=false\nRangeBarMaxGun=900\nRangeBarUseWeaponRange=1\n"
            "RangeBarWeaponRangeAtCenter=1\nLeadComputing=true\nMinLeadRange=150\nMaxLeadRange=800\n"
            "DefaultLeadRange=300\nGunsightComputedName=Pipper\nMaxDepression=40\nDefaultDepression=5\n"
            "[F]\nFixedSight=1\nGunsightName=Cross\nGunsightRangeBarName=Bar\nLeadComputing=1\n"),
        1);
    ASSERT_EQ(cockpit.gunsights.count(), 3);
    // Gunsights follow seat order: record 0 is G, record 1 is F, and record 2 belongs to the seat
    // whose key is None.
    const GunsightData& g = *cockpit.gunsights.record(0);
    EXPECT_EQ(g.present, 1);
    EXPECT_EQ(g.computed, 1);
    EXPECT_EQ(g.fixedSight, 0);
    EXPECT_STREQ(g.computedName, "Pipper");
    EXPECT_STREQ(g.rangeBarName, "Bar");
    EXPECT_FLOAT_EQ(g.milSize, 0.05585f);
    EXPECT_EQ(g.rangeBarOrientation, 1);
    EXPECT_FLOAT_EQ(g.rangeBarMax, 1750.0f);
    // The section does give RangeBarMaxGun=900, but the flag is false, so the value is dropped and
    // the field stays 0.
    EXPECT_FLOAT_EQ(g.rangeBarMaxGun, 0.0f) << "without RangeBarHasGunRange";
    EXPECT_EQ(g.rangeBarWeaponRangeAtCenter, 1);
    EXPECT_FLOAT_EQ(g.defaultLeadRange, 300.0f);
    EXPECT_EQ(g.maxDepression, 40);
    // The reader assigns no textures; each slot holds -1 after reading.
    for (int32_t t : g.textures) EXPECT_EQ(t, -1);
    const GunsightData& f = *cockpit.gunsights.record(1);
    EXPECT_EQ(f.present, 1);
    EXPECT_EQ(f.fixedSight, 1);
    EXPECT_STREQ(f.gunsightName, "Cross");
    EXPECT_STREQ(f.rangeBarName, "") << "a fixed sight reads nothing more";
    // The section sets LeadComputing=1, yet FixedSight ends the reading after the sight's own
    // name.
    EXPECT_EQ(f.leadComputing, 0);
    EXPECT_EQ(cockpit.gunsights.record(2)->present, 0);
}

TEST_F(CockpitDataTest, TheSwiftsCockpitCoversEveryMovementAndResolvesItsNodes) {
    std::ifstream file(std::string(AIRHOST_GAME_DIR) + "/Models/Swift/SwiftCockpit.ini");
    std::stringstream text;
    text << file.rdbuf();
    // If the file cannot be opened the text is empty, no seat is found, and the test stops here.
    ASSERT_EQ(readText(text.str()), 1);
    ASSERT_EQ(cockpit.seats.count(), 2);
    EXPECT_EQ(cockpit.hudModes, kHudAirToAir | kHudAirToGround);
    ASSERT_EQ(cockpit.rippleCount, 3);
    EXPECT_EQ(cockpit.rippleQuantity[2], 8);
    const CockpitSeatData& seat = **cockpit.seats.record(0);
    EXPECT_STREQ(seat.modelName, "SwiftPit");
    // Also guards the access to the third instrument further down.
    ASSERT_GE(seat.instruments.count(), 20);
    std::set<int32_t> movements;
    for (const InstrumentData* d = seat.instruments.begin(); d != seat.instruments.end(); ++d) {
        EXPECT_NE(d->type, -1) << d->nodeName;
        movements.insert(d->movement);
    }
    // The set drops repeats, so its size is the number of different movements used. Raising
    // kMovementCount means the cockpit file needs an instrument with the new movement too.
    EXPECT_EQ(movements.size(), static_cast<size_t>(kMovementCount));
    const GunsightData& g = *cockpit.gunsights.record(0);
    EXPECT_EQ(g.present, 1);
    EXPECT_EQ(g.computed, 1);
    EXPECT_EQ(g.leadComputing, 1);
    EXPECT_STRNE(g.rangeBarName, "");
    EXPECT_EQ(cockpit.gunsights.record(1)->present, 0);

    // The drum counter finds its four wheels by its pattern; a pattern asking for more than one
    // integer is used as it stands and finds nothing.
    testkit::RecordingModel model(
        {"AltitudeDrum1", "AltitudeDrum2", "AltitudeDrum3", "AltitudeDrum4", "Needle"});
    testkit::RecordingGfx gfx;
    gfx.models = {&model};
    // Picked by its place in the file, so reordering the instruments there breaks the next check.
    InstrumentData* drums = seat.instruments.record(2);
    ASSERT_EQ(drums->movement, kMoveAnalogCounter);
    resolveInstrumentNodes(&gfx, 0, drums);
    EXPECT_EQ(drums->nodes[0], 0);
    EXPECT_EQ(drums->nodes[3], 3);
    // A copy, because instrument returns a const reference and resolving writes the nodes. The
    // call also rereads the cockpit, after which seat, g and drums must not be used.
    InstrumentData bad =
        instrument("Type=PRESSURE_ALTIMETER_1\nNodeName=Needle\nCounterNodeFormat=AltitudeDrum%d%s\n");
    resolveInstrumentNodes(&gfx, 0, &bad);
    // The plain NodeName still resolves to Needle although the pattern is unusable.
    EXPECT_EQ(bad.nodes[0], 4);
    EXPECT_EQ(bad.nodes[1], -1);
}

}  // namespace
}  // namespace planetest
