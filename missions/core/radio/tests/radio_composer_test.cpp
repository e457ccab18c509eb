// The radio call composer: its value rules, the families and rules of the concepts, the gates and
// the speech system's refusal, on the radio fixture.
#include <cmath>
#include <cstdio>

#include "missions/core/radio/radio_values.h"
#include "missions/core/radio/tests/radio_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The mile is the inverse of the factor 0.0005399, about 1852.2 m rather than 1852, so a distance
// written in miles comes back as the same number of miles when that factor is applied.
constexpr double kMetresPerMile = 1.0 / 0.0005399;

TEST(RadioValues, BandsDirectionsAndWords) {
    struct Case {
        const char* what;
        int32_t got, want;
    } cases[] = {
        {"0.9 NM", radio::rangeBand(0.9 * kMetresPerMile), 0},
        {"1.6 NM", radio::rangeBand(1.6 * kMetresPerMile), 1},
        {"10 NM", radio::rangeBand(10 * kMetresPerMile), 9},
        {"12.4 NM: 12.9 truncated, minus 1, held at 9", radio::rangeBand(12.4 * kMetresPerMile), 9},
        {"12.5 NM", radio::rangeBand(12.5 * kMetresPerMile), 10},
        {"20 NM", radio::rangeBand(20 * kMetresPerMile), 11},
        {"35 NM", radio::rangeBand(35 * kMetresPerMile), 13},
        {"NaN distance", radio::rangeBand(std::nan("")), 0},
        {"compass -0.3", radio::compassDirection(-0.3), 0},
        {"compass -1.1: -0.9006 truncated toward zero", radio::compassDirection(-1.1), 0},
        {"compass -1.2: -1 + 8", radio::compassDirection(-1.2), 7},
        {"compass +x", radio::compassDirection(kPi / 2), 2},
        {"compass 2 pi - a little", radio::compassDirection(2 * kPi - 0.1), 0},
        {"16,000 ft", radio::altitudeBand(16000 / 3.2808399), 3},
        {"below the ground", radio::altitudeBand(-500), 0},
        {"very high", radio::altitudeBand(30000), 12},
        {"wind 10 m/s in knots", radio::windSpeedBand(10.0f, 1.0f / 0.514444f), 3},
        {"calm", radio::windSpeedBand(0.0f, 1.0f / 0.514444f), 0},
        {"a gale", radio::windSpeedBand(60.0f, 1.0f / 0.514444f), 4},
        {"four o'clock", radio::clockPosition(4 * kPi / 6, 0), 4},
        {"just left of twelve wraps to 0", radio::clockPosition(-0.05, 0), 0},
        {"seen along a heading", radio::clockPosition(kPi, kPi / 2), 3},
        {"the wind from the north blows toward 6", radio::directionClock(0 + kPi), 6},
        {"beyond a turn", radio::directionClock(2 * kPi + kPi / 2), 3},
        {"small words 1 / 2 / 6",
         radio::smallGroupWord(1) * 100 + radio::smallGroupWord(2) * 10 + radio::smallGroupWord(6), 12},
        {"large words 2 / 4 / 8 / 16",
         radio::largeGroupWord(2) * 1000 + radio::largeGroupWord(4) * 100 + radio::largeGroupWord(8) * 10 +
             radio::largeGroupWord(16),
         1234},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all the failing rows by
    // their text.
    for (const Case& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
}

// Sets up three aircraft flights with distinct callsigns (3, 4 and 9) and turns the composer's
// output into one short string, so that a whole sentence can be compared at once. A T or C number
// in an expected sentence can then be traced to a flight, or to the fixture's special callsigns 7,
// 6 and 5.
class ComposerTest : public radiotest::RadioTest {
protected:
    ComposerTest() {
        player = addFlight(F, 3, 4, 0, 0, 1000);  // the player leads the first element
        other = addFlight(F, 4, 2, 0, 10000, 3000);
        enemy = addFlight(E, 9, 9, 0, 0, 0);
        // Both gates start open so the sentence tests reach the composer; the end of the families
        // test closes them again.
        c.radio.chatterAllowed = 1;
        c.radio.wingmenPresent = 1;
        // The voices differ on purpose: the second member of the player's flight is expected to
        // speak with voice 0, and the other flight with its own voice 2 in rows such as code 87.
        c.radio.elementVoices[0] = 2;
        c.radio.elementVoices[1] = 0;
        flight(other).flightVoice = 2;
        // With a wind of 10 m/s the weather rows expect speed band 3 beside clock direction 6, the
        // values RadioValues checks for 10 m/s and for a wind from the north.
        c.missionData.weather.startWindSpeed = 10.0f;
    }

    // The sentence as one text: voice "v", target "T", caller "C", body "i:" (fragments of -1 "x:"),
    // end ".".
    std::string render() {
        // Reading the calls through said() also clears them, so a second render() shows only what
        // was spoken in between.
        std::string out;
        for (const std::string& l : said()) {
            int a = 0, b = 0, voice = 0;
            // sscanf returns the number of values it converted, and a line with another call's
            // name converts none, so the count alone tells the calls apart.
            if (std::sscanf(l.c_str(), "spcBeginSentence %d %d %d", &a, &b, &voice) == 3) {
                out += "v" + std::to_string(voice);
            } else if (std::sscanf(l.c_str(), "spcAddFragment %d %d", &a, &b) == 2) {
                // The fixture's fragment numbers are undone here: fragment 12 with variation 11
                // becomes "2:11". The negative test must come before the body case, or fragment -1
                // would print as "-11:".
                out += " " + (a == radiotest::kTarget   ? "T" + std::to_string(b)
                              : a == radiotest::kCaller ? "C" + std::to_string(b)
                              : a < 0                   ? "x:" + std::to_string(b)
                                      : std::to_string(a - radiotest::kBody) + ":" + std::to_string(b));
            } else if (l == "spcEndSentence") {
                out += " .";
            }
        }
        return out;
    }

    // These are flight indexes, not object handles; member() and flight() turn them into handles
    // and records.
    int32_t player = 0, other = 0, enemy = 0;
};

TEST_F(ComposerTest, TheFamiliesAndRulesFillTheirFragments) {
    MissionEvent waypoint{};
    waypoint.value = 3;
    MissionEvent report{};
    report.object = member(other, 0);
    // The other flight is at y = 10000 and the enemy at y = 0, so the bearing is 180 degrees and
    // the code 104 row expects compass word 4.
    report.other = member(enemy, 0);  // due south of the reporter
    mission(player).formationType = 0;
    // Code 4 takes a pointer to a flight index as its data, while codes 89 and 104 take a
    // MissionEvent; the matching rows with null data expect -1 in the fragment that depended on
    // it.
    const int32_t otherFlight = 1;
    // Values 2 and 5 differ so the code 82 row shows which property lands where: property 25 in
    // body fragment 0 and property 26 in body fragment 2.
    object(member(player, 1)).properties[25] = 2;
    object(member(player, 1)).properties[26] = 5;
    struct Row {
        int32_t code;
        ObjectHandle speaker, listener;
        const void* data;
        int result;
        const char* sentence;
    } rows[] = {
        {0, -1, -1, nullptr, 1, "v0 T3 C5 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {2, -1, -1, nullptr, 1, "v0 T3 C5 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {4, -1, -1, &otherFlight, 1, "v0 T3 C5 0:0 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {4, -1, -1, nullptr, 1, "v0 T3 C5 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {20, -1, member(other, 1), nullptr, 1, "v0 T4 C5 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {21, -1, -1, nullptr, 1, "v0 T3 C0 0:-1 1:6 2:3 3:-1 4:-1 5:-1 ."},
        {22, -1, -1, nullptr, 1, "v0 T3 C0 0:6 1:3 2:-1 3:-1 4:-1 5:-1 ."},
        {23, -1, -1, nullptr, 1, "v0 T3 C0 0:6 1:3 2:-1 ."},
        {31, -1, -1, nullptr, 1, "v0 T3 C6 0:-1 1:-1 2:-1 ."},
        {33, -1, -1, nullptr, 1, "v0 T3 C6 0:-1 1:-1 2:-1 ."},
        {37, -1, -1, nullptr, 1, "v0 T7 C6 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {46, member(other, 0), -1, nullptr, 1, "v1 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {65, member(player, 1), -1, nullptr, 1, "v0 T0 0:0 ."},
        {65, member(player, 2), -1, nullptr, 0, ""},
        {67, member(player, 1), -1, nullptr, 1, "v0 C1 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {67, member(other, 0), -1, nullptr, 1, "v1 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {79, member(player, 1), -1, nullptr, 1, "v0 0:0 ."},
        {80, member(player, 1), -1, nullptr, 1, "v0 0:0 2:-1 3:-1 4:-1 ."},
        {82, member(player, 1), -1, nullptr, 1, "v0 C1 0:2 2:5 3:-1 ."},
        {87, member(other, 0), -1, nullptr, 1, "v2 T0 C4 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {89, flight(other).formation, -1, &waypoint, 1, "v2 T5 C4 0:4 ."},
        {89, flight(other).formation, -1, nullptr, 1, "v2 T5 C4 0:-1 ."},
        {92, member(other, 0), -1, nullptr, 1, "v2 T3 C4 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {95, member(other, 0), -1, nullptr, 1, "v2 T5 C4 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {103, -1, -1, nullptr, 1, "v0 T6 C7 0:-1 1:-1 2:-1 3:-1 4:-1 5:-1 ."},
        {104, -1, -1, &report, 1, "v0 T6 C7 0:-1 1:4 ."},
        {104, -1, -1, nullptr, 1, "v0 T6 C7 0:-1 1:-1 ."},
        {107, -1, -1, nullptr, 1, ""},  // outside the table
        {-1, -1, -1, nullptr, 1, ""},
    };
    // A result of 0 means the call was turned down, as for code 65 from the third member, who is
    // outside the player's element of two. Codes 107 and -1 lie outside the table of 107 concepts,
    // yet return 1 with nothing spoken. Waypoint value 3 is spoken as 4.
    for (const Row& r : rows) {
        rnd.push({0.5f});  // a random voice is 1 of 3
        EXPECT_EQ(c.msnSendRadioMessage(r.speaker, r.listener, r.code, r.data), r.result) << r.code;
        EXPECT_EQ(render(), r.sentence) << r.code;
        // Rows with a fixed voice may leave the draw unused, so it is dropped before it can pile
        // up for a later row.
        rnd.script.clear();
    }
    // The gates: no chatter, no wingmen.
    c.radio.chatterAllowed = 0;
    c.radio.wingmenPresent = 0;
    for (int32_t code : {46, 65, 87}) {
        // The stale value 1 makes the reset visible: a gated call must leave -1 as the last
        // speaker.
        c.radio.lastSpeaker = 1;
        EXPECT_EQ(c.msnSendRadioMessage(member(player, 1), -1, code, nullptr), 0) << code;
        EXPECT_EQ(c.msnGetLastRadioSpeaker(), -1) << code;
        EXPECT_EQ(render(), "") << code;
    }
    EXPECT_EQ(c.msnSendRadioMessage(-1, -1, 21, nullptr), 1) << "control is heard without chatter";
    EXPECT_TRUE(dbg.contains("Radio call 21: speaker -1, listener -1"));
}

TEST_F(ComposerTest, ThePictureOfAContactAtFourOClock) {
    // The contact: four o'clock of the player (heading north), 20 NM, 16,000 ft, heading +x, in a
    // flight of 9 active members.
    const double d = 20 * kMetresPerMile, bearing = 4 * kPi / 6;
    // Bearings run clockwise from +y, so x takes the sine and y the cosine: 120 degrees at about
    // 37 km puts the contact near x = 32,080, y = -18,520.
    testkit::OrderedObject& contact = object(member(enemy, 4));
    contact.position = DVec3{d * std::sin(bearing), d * std::cos(bearing), 16000 / 3.2808399};
    contact.angles = Vec3{0.0f, static_cast<float>(kPi / 2), 0.0f};
    MissionEvent e{};
    e.other = member(enemy, 4);
    // The body reads group word 3, clock 4, range band 11 for 20 NM, altitude band 3 for 16,000 ft
    // and compass 2 for a heading of +x.
    EXPECT_EQ(c.msnSendRadioMessage(-1, -1, 3, &e), 1);
    EXPECT_EQ(render(), "v0 T3 C5 0:3 1:4 2:11 3:3 4:2 .");
    // No listener was passed, yet the contact itself is remembered as the last one.
    EXPECT_EQ(c.msnGetLastRadioListener(), e.other);
    // An air-to-air flight hears the rest when the contact is its target; else the picture ends it.
    c.radio.airToAirMission = 1;
    // The objective is held as a flight index, so it matches the contact's flight rather than the
    // single aircraft. Only the match adds fragment 5 to the sentence.
    flight(player).objectiveReference = enemy;
    c.msnSendRadioMessage(-1, -1, 3, &e);
    EXPECT_EQ(render(), "v0 T3 C5 0:3 1:4 2:11 3:3 4:2 5:-1 .");
    flight(player).objectiveReference = other;
    c.msnSendRadioMessage(-1, -1, 3, &e);
    EXPECT_EQ(render(), "v0 T3 C5 0:3 1:4 2:11 3:3 4:2 .");
    // A vanished contact: every value -1, no crash.
    f.obj.add(e.other, nullptr);
    c.msnSendRadioMessage(-1, -1, 3, &e);
    EXPECT_EQ(render(), "v0 T3 C5 0:3 1:-1 2:-1 3:-1 4:-1 .") << "8 members left";
}

TEST_F(ComposerTest, LastSpeakerRefusalsAndOddInput) {
    // This call names both ends, giving the loop below a known pair that codes 20 and 40 must
    // leave untouched.
    c.msnSendRadioMessage(member(other, 0), member(player, 0), 0, nullptr);
    for (int32_t code : {20, 40}) {
        c.msnSendRadioMessage(-1, member(other, 1), code, nullptr);
        EXPECT_EQ(c.msnGetLastRadioSpeaker(), member(other, 0)) << code;
        EXPECT_EQ(c.msnGetLastRadioListener(), member(player, 0)) << code;
    }
    // Empties the record, so the single line counted below can only come from the refused
    // sentence.
    said();
    // A full speech queue: nothing added, no subtitle, still a composed call.
    spc.beginAnswer = 0;
    EXPECT_EQ(c.msnSendRadioMessage(-1, -1, 0, nullptr), 1);
    const std::vector<std::string> lines = said();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("spcBeginSentence", 0), 0u);
    spc.beginAnswer = 1;
    // A formation of no positions counts as one: the player's element is the player alone.
    mission(player).formationType = 1;
    ASSERT_EQ(c.msnGetFormationPositionCount(1, 1), 0);
    EXPECT_EQ(c.msnSendRadioMessage(member(player, 1), -1, 65, nullptr), 0);
    // No speech system, or the radio off: nothing spoken, 1.
    c.spc = nullptr;
    EXPECT_EQ(c.msnSendRadioMessage(-1, -1, 0, nullptr), 1);
    c.spc = &spc;
    c.radio.enabled = 0;
    EXPECT_EQ(c.msnSendRadioMessage(-1, -1, 0, nullptr), 1);
    // One check covers the three calls above: the refused wingman call, the one without a speech
    // system and the one with the radio off.
    EXPECT_EQ(render(), "");
}

}  // namespace
