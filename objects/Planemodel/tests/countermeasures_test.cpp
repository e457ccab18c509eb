// The jammer and the decoy dispenser through the real system factory and the aircraft's step on a
// test aircraft: the Jet with a deceptive jammer, a noise jammer and a dispenser, missiles and a
// ground radar in their groups of the FakeObj double, decoys made through its creation hook.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "objects/Planemodel/armament/armament.h"
#include "objects/Planemodel/armament/armament_systems.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/object_component.h"
#include "support/interfaces/light_object_params.h"
#include "support/interfaces/object_handle.h"
#include "support/interfaces/weapon_types.h"
#include "testing/recording_weapon.h"
#include "testing/table_txt.h"
#include "testing/weapon_lists_double.h"

namespace planetest {
namespace {

// The creation hook in SetUp takes no other type than this, so an object made with another type
// gets kNoObject and does not count as a decoy.
constexpr int32_t kDecoyType = 6;
// The two group numbers are tied to group names in SetUp, and objectHandleMake puts them into the
// handles of the test's missiles and radars.
constexpr int32_t kMissileGroup = 3;
constexpr int32_t kLandGroup = 4;
// begin() registers the aircraft under this handle, so a missile or radar holding it is aimed at
// the aircraft under test. The tests use 12 as the handle of somebody else.
constexpr ObjectHandle kOwnId = 77;
// A quarter is exact in binary floating point, so twenty steps add up to exactly 5.0. The jammer
// test depends on this to tell "at 5 s" from "over 5 s".
constexpr float kQuarterSecond = 0.25f;

// The Jet with the systems given (sections appended, names listed on the body).
std::string jetWith(const std::string& names, const std::string& sections) {
    // The names go in directly behind SystemName[002], so the callers number theirs from [003]
    // without a gap. That line has to stay in jetData() word for word: if find() misses it,
    // replace() throws std::out_of_range.
    std::string d = jetData();
    const std::string body = "SystemName[002]=BodyTank\n";
    d.replace(d.find(body), body.size(), body + names);
    return d + sections;
}

// The two jammers have different strengths, 40 and 10, so a test with both aboard can tell which
// one a reading came from.
const std::string kDeceptive =
    "[Deceptive]\nSystemType=ECM_JAMMER\nJammerType=DECEPTIVE_JAMMER\nJammerStrength=40\n";
const std::string kNoise = "[Noise]\nSystemType=ECM_JAMMER\nJammerType=NOISE_JAMMER\nJammerStrength=10\n";
// The point lies 2 m back on the y axis, and the velocity is 5 back and 10 down. The split literal
// joins to "0,-5,-10", and the ejection test expects exactly these offsets.
std::string dispenser(int flares, int chaff) {
    return "[Dispenser]\nSystemType=DECOY_DISPENSER\nEjectPosition=0,-2,0\nEjectVelocity=0,-5,-"
           "10\nNumFlare=" +
           std::to_string(flares) + "\nNumChaff=" + std::to_string(chaff) + "\n";
}

class CountermeasureTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        im.registered["TXT"] = static_cast<TxtInterface*>(&txt);
        // The tests compare whole formatted messages, so these texts and the expected strings have
        // to change together. The %d takes the number of decoys left.
        txt.texts = {
            {39, "Chaff %d"}, {40, "Flares %d"}, {41, "Jammer on"}, {42, "Jammer off"}, {43, "No jammer"}};
        obj.groups["MissileGroup"] = kMissileGroup;
        obj.groups["LandfixtureGroup"] = kLandGroup;
        // The record is copied out, so a test can look at it after the step that made it. The copy
        // is stored before the handle is formed, so the first decoy gets 5001 and the second 5002.
        obj.onCreate = [this](int32_t type, int32_t group, const void* record) -> ObjectHandle {
            if (type != kDecoyType || group != 7) return kNoObject;
            decoys.push_back(*static_cast<const CountermeasureCreateParams*>(record));
            return 5000 + static_cast<ObjectHandle>(decoys.size());
        };
    }
    // A fresh fixture for the next case of a table.
    void restart() {
        // The base class is torn down first, while the missiles and radars it may still refer to
        // exist. The object double is emptied next, because it was given raw pointers, and the
        // vectors that own the objects come after it. The closing SetUp pairs with the TearDown
        // that gtest runs at the end of the test.
        TearDown();
        obj.objects.clear();
        decoys.clear();
        missiles.clear();
        radars.clear();
        msg.messages.clear();
        msg.calls.clear();
        SetUp();
    }
    // Returns null when the airframe cannot be made, so the callers assert on it before use. The
    // aircraft counts as an AI's until a test calls playerControl().
    Aircraft* begin(const std::string& data) {
        start("[GameplayOptions]\nFlightModel=1\n", data);
        Aircraft* a = makeAirframe(airborne());
        if (a != nullptr) obj.add(kOwnId, a);
        return a;
    }
    // A missile in its group aimed at the target.
    testkit::RecordingWeapon* missileAt(ObjectHandle target) {
        auto m = std::make_unique<testkit::RecordingWeapon>();
        m->target = target;
        // The index in the handle is the vector's size before the push, so the missiles are
        // numbered 0, 1, 2 without gaps. Moving the unique_ptr leaves the weapon where it is, so
        // the pointer registered here stays valid when the vector grows.
        obj.add(objectHandleMake(kMissileGroup, static_cast<int32_t>(missiles.size())), m.get());
        missiles.push_back(std::move(m));
        return missiles.back().get();
    }
    // A ground radar in its group with the track state and tracked object.
    testkit::OrderedObject* radar(int32_t trackState, ObjectHandle tracked) {
        // Built and registered like a missile, but in the land group. The track state and the
        // tracked object together decide whether the radar is offered chaff.
        auto r = std::make_unique<testkit::OrderedObject>();
        r->hasSensorTarget = true;
        r->trackState = trackState;
        r->trackedObject = tracked;
        obj.add(objectHandleMake(kLandGroup, static_cast<int32_t>(radars.size())), r.get());
        radars.push_back(std::move(r));
        return radars.back().get();
    }
    // Gives null when the aircraft does not offer the interface. The tests read the jammer through
    // this part, as another object's sensor would.
    SensorTargetPart* sensorOf(Aircraft* a) {
        void* part = nullptr;
        return a->getInterface(kInterfaceSensorTarget, &part) != 0 ? static_cast<SensorTargetPart*>(part)
                                                                   : nullptr;
    }
    template <typename T>
    T* first(Aircraft* a, int32_t type) {
        // Goes through the components and their systems in order and returns the first match,
        // skipping empty slots. The cast is not checked, so T has to be the class that belongs to
        // the type number.
        for (int32_t c = 0; c < a->componentCount(); ++c)
            for (int32_t i = 0; i < a->component(c)->getSystemCount(); ++i)
                if (ObjectSystem* s = a->component(c)->getSystem(i);
                    s != nullptr && s->getSystemType() == type)
                    return static_cast<T*>(s);
        return nullptr;
    }
    // Counts what the hook recorded since the last restart(), whichever dispenser or pod the decoy
    // came from.
    int decoysOfKind(int32_t kind) const {
        int n = 0;
        for (const CountermeasureCreateParams& p : decoys) n += p.kind == kind ? 1 : 0;
        return n;
    }

    testkit::TableTxt txt;
    std::vector<CountermeasureCreateParams> decoys;
    // The fixture owns the missiles and radars here, while the object double holds plain pointers
    // to them.
    std::vector<std::unique_ptr<testkit::RecordingWeapon>> missiles;
    std::vector<std::unique_ptr<testkit::OrderedObject>> radars;
};

// --- jammer

TEST_F(CountermeasureTest, ADeceptiveJammerPulsesJustAfterFiveSecondsAndKeepsItsTimerWhenSwitchedOff) {
    Aircraft* a = begin(jetWith("SystemName[003]=Deceptive\n", kDeceptive));
    ASSERT_NE(a, nullptr);
    testkit::RecordingWeapon* atUs = missileAt(kOwnId);
    testkit::RecordingWeapon* atOther = missileAt(12);
    a->onControlEvent(kEventJammer);
    // 20 x 0.25 s = 5.0 s, which must not pulse yet. The 21st step brings the timer to 5.25 s, the
    // pulse goes out, and 0.25 s is carried over.
    for (int i = 0; i < 20; ++i) a->update(kQuarterSecond);
    EXPECT_TRUE(atUs->calls.empty()) << "5.0 s is not over 5 s";
    a->update(kQuarterSecond);
    EXPECT_EQ(atUs->calls, std::vector<std::string>{"jam 40"});
    // Off for 2 s: the timer (0.25 s) stays; on again, the next pulse comes 4.75 s on.
    a->onControlEvent(kEventJammer);
    for (int i = 0; i < 8; ++i) a->update(kQuarterSecond);
    a->onControlEvent(kEventJammer);
    // The 0.25 s kept plus 19 x 0.25 s gives 5.0 s, again not over the limit, so the 20th step has
    // to bring the second pulse. Had the 2 s switched off been counted, it would have come eight
    // steps earlier.
    for (int i = 0; i < 19; ++i) a->update(kQuarterSecond);
    EXPECT_EQ(atUs->calls.size(), 1u);
    a->update(kQuarterSecond);
    EXPECT_EQ(atUs->calls, (std::vector<std::string>{"jam 40", "jam 40"}));
    EXPECT_TRUE(atOther->calls.empty()) << "a missile aimed elsewhere is left alone";
}

TEST_F(CountermeasureTest, ANoiseJammerNeverJamsAMissile) {
    Aircraft* a = begin(jetWith("SystemName[003]=Noise\n", kNoise));
    ASSERT_NE(a, nullptr);
    testkit::RecordingWeapon* atUs = missileAt(kOwnId);
    a->onControlEvent(kEventJammer);
    // 60 steps are 15 s, time enough for a deceptive jammer to pulse twice, at 5.25 s and 10.25 s.
    for (int i = 0; i < 60; ++i) a->update(kQuarterSecond);
    EXPECT_TRUE(atUs->calls.empty());
}

// What other sensors read of the aircraft: the switch and, per kind, the strengths of the jammers
// that ran in the last step.
TEST_F(CountermeasureTest, OtherSensorsSeeTheSwitchAndTheStrengthOfEachKind) {
    // The strings hold the jammers fitted, on is whether the switch is pressed, and the last three
    // fields are what a foreign sensor should read.
    struct Case {
        const char* name;
        std::string names, sections;
        bool on;
        int32_t jammerOn;
        float noise, deceptive;
    };
    const Case cases[] = {
        {"both, on", "SystemName[003]=Deceptive\nSystemName[004]=Noise\n", kDeceptive + kNoise, true, 1,
         10.0f, 40.0f},
        {"both, off", "SystemName[003]=Deceptive\nSystemName[004]=Noise\n", kDeceptive + kNoise, false, 0,
         0.0f, 0.0f},
        {"noise alone, on", "SystemName[003]=Noise\n", kNoise, true, 1, 10.0f, 0.0f},
        {"deceptive alone, on", "SystemName[003]=Deceptive\n", kDeceptive, true, 1, 0.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Aircraft* a = begin(jetWith(c.names, c.sections));
        ASSERT_NE(a, nullptr);
        if (c.on) a->onControlEvent(kEventJammer);
        a->update(kQuarterSecond);
        SensorTargetPart* sensor = sensorOf(a);
        ASSERT_NE(sensor, nullptr);
        // The readings are asked for at this point, and the expected values are the full
        // JammerStrength of the section.
        const double at[3] = {0.0, 0.0, 0.0};
        EXPECT_EQ(sensor->isJammerOn(), c.jammerOn);
        EXPECT_FLOAT_EQ(sensor->getNoiseJamming(at), c.noise);
        EXPECT_FLOAT_EQ(sensor->getDeceptiveJamming(at), c.deceptive);
    }
}

TEST_F(CountermeasureTest, TheSwitchTellsThePlayerAndADestroyedJammerSwitchesItOff) {
    Aircraft* a = begin(jetWith("SystemName[003]=Deceptive\n", kDeceptive));
    ASSERT_NE(a, nullptr);
    playerControl(a);
    a->onControlEvent(kEventJammer);
    a->onControlEvent(kEventJammer);
    a->onControlEvent(kEventJammer);
    // Each press flips the switch, so three presses leave it on, which is the state the
    // destruction below needs to start from.
    EXPECT_EQ(msg.texts(), (std::vector<std::string>{"Jammer on", "Jammer off", "Jammer on"}));
    // No step runs between the destruction and the reading, so losing the only jammer has to clear
    // the switch within this call.
    first<EcmJammerSystem>(a, kSystemEcmJammer)->destroySystem(1, 0);
    EXPECT_EQ(sensorOf(a)->isJammerOn(), 0);

    // Without a jammer the switch stays off.
    restart();
    // The plain Jet has no jammer section. The press is still answered with a message, and
    // restart() has emptied the list, so "No jammer" stands alone in it.
    Aircraft* b = begin(jetData());
    ASSERT_NE(b, nullptr);
    playerControl(b);
    b->onControlEvent(kEventJammer);
    EXPECT_EQ(sensorOf(b)->isJammerOn(), 0);
    EXPECT_EQ(msg.texts(), std::vector<std::string>{"No jammer"});
}

TEST_F(CountermeasureTest, AnAIAircraftThatHearsARadarSwitchesItsJammerOn) {
    struct Case {
        const char* name;
        std::string detect;
        bool player;
        int32_t jammerOn;
    };
    // This section is appended behind the jammer's, so the cases with and without the receiver
    // differ in nothing else.
    const std::string rwr = "[DetectSystem]\nRadarType=AIR_INTERCEPT\nHasRWR=TRUE\n";
    const Case cases[] = {
        {"AI with a warning receiver", rwr, false, 1},
        {"AI without one", "", false, 0},
        {"the player's", rwr, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Aircraft* a = begin(jetWith("SystemName[003]=Noise\n", kNoise) + c.detect);
        ASSERT_NE(a, nullptr);
        if (c.player) playerControl(a);
        // No update follows, so the switch has to change inside the notification itself. The
        // player's aircraft has the same receiver and must leave the switch to the player.
        sensorOf(a)->notifyRadarIllumination(12, 1);
        EXPECT_EQ(sensorOf(a)->isJammerOn(), c.jammerOn);
    }
}

// --- dispenser

TEST_F(CountermeasureTest, TheDispenserEjectsOneDecoyOfEachKindAskedForWhileItHoldsThem) {
    // flares and chaff are loaded, flaresMade and chaffMade are expected to leave, and messages
    // lists what the player reads in order.
    struct Case {
        const char* name;
        int flares, chaff;
        std::vector<int32_t> events;
        int flaresMade, chaffMade;
        std::vector<std::string> messages;
    };
    // A message comes with each press and counts the decoys left once the request is met: 2 flares
    // give "Flares 1". A second press in the same step repeats that text, as one flare of the kind
    // leaves per step. An empty store still answers, with 0.
    const Case cases[] = {
        {"a flare", 2, 3, {kEventFlare}, 1, 0, {"Flares 1"}},
        {"both in one step", 2, 3, {kEventFlare, kEventChaff}, 1, 1, {"Flares 1", "Chaff 2"}},
        {"two presses, one step", 2, 3, {kEventFlare, kEventFlare}, 1, 0, {"Flares 1", "Flares 1"}},
        {"no flares aboard", 0, 3, {kEventFlare}, 0, 0, {"Flares 0"}},
        {"no chaff aboard", 2, 0, {kEventChaff}, 0, 0, {"Chaff 0"}},
        {"the last flare", 1, 0, {kEventFlare}, 1, 0, {"Flares 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        Aircraft* a = begin(jetWith("SystemName[003]=Dispenser\n", dispenser(c.flares, c.chaff)));
        ASSERT_NE(a, nullptr);
        playerControl(a);
        for (int32_t e : c.events) a->onControlEvent(e);
        // Two steps run after the presses, so a request that outlived the first step would show as
        // a second decoy.
        a->update(kQuarterSecond);
        a->update(kQuarterSecond);
        EXPECT_EQ(decoysOfKind(kCountermeasureFlare), c.flaresMade);
        EXPECT_EQ(decoysOfKind(kCountermeasureChaff), c.chaffMade);
        EXPECT_EQ(msg.texts(), c.messages);
        // The counts shown for the aircraft must fall by exactly what was created, so no decoy is
        // lost or counted twice.
        EXPECT_EQ(a->flight().flareCount, c.flares - c.flaresMade);
        EXPECT_EQ(a->flight().chaffCount, c.chaff - c.chaffMade);
    }
}

// Jammer and decoy pods on the weapon stations work as the aircraft's own: the decoy pod's flares and
// chaff join the dispenser's in the counts and messages and leave on request from both, the jammer
// pod's strength is what other sensors read.
TEST_F(CountermeasureTest, PodsOnTheStationsJamAndDispenseAsTheAircraftsOwn) {
    testkit::FakeWeaponTypes weapons;
    obj.types["Rocketmodel"] = 30;
    obj.typeLists[30] = static_cast<WeaponTypeList*>(&weapons);
    // The station loads further down use 0 and 1 in the order in which the two pods are added
    // here.
    WeaponRecord& decoyPod = weapons.add("DecoyPod", kWeaponSystemPod);
    decoyPod.systemPod.podKind = 2;
    decoyPod.systemPod.flareCount = 6;
    decoyPod.systemPod.chaffCount = 3;
    WeaponRecord& jammerPod = weapons.add("JammerPod", kWeaponSystemPod);
    jammerPod.systemPod.podKind = 0;
    jammerPod.systemPod.jammerStrength = 25;
    // begin() is not used here, because the loads have to be in the record before the airframe is
    // made from it. The aircraft is therefore registered by hand below.
    start("[GameplayOptions]\nFlightModel=1\n",
          jetWith("SystemName[003]=Pylon1\nSystemName[004]=Pylon2\nSystemName[005]=Dispenser\n",
                  "[Pylon1]\nSystemType=WEAPON_STATION\nStationID=1\nAttachmentPosition=-2,0,-0.5\n"
                  "[Pylon2]\nSystemType=WEAPON_STATION\nStationID=2\nAttachmentPosition=2,0,-0.5\n" +
                      dispenser(2, 1)));
    AircraftRecord r = airborne();
    r.loads[0] = StationLoad{0, -1, 1, 0};
    r.loads[1] = StationLoad{1, -1, 1, 0};
    Aircraft* a = makeAirframe(r);
    ASSERT_NE(a, nullptr);
    obj.add(kOwnId, a);
    playerControl(a);
    // Flares are 2 in the dispenser plus 6 in the pod, and chaff is 1 plus 3.
    EXPECT_EQ(countDecoys(*a, kCountermeasureFlare, 0), 8);
    EXPECT_EQ(countDecoys(*a, kCountermeasureChaff, 0), 4);
    a->onControlEvent(kEventFlare);
    a->onControlEvent(kEventJammer);
    a->update(kQuarterSecond);
    a->update(kQuarterSecond);
    EXPECT_EQ(decoysOfKind(kCountermeasureFlare), 2) << "one from the dispenser, one from the pod";
    // One request takes a flare from both sources, so 8 - 2 = 6 remain. The first message already
    // says 6, and the chaff stays at 4.
    EXPECT_EQ(a->flight().flareCount, 6);
    EXPECT_EQ(a->flight().chaffCount, 4);
    EXPECT_EQ(msg.texts()[0], "Flares 6");
    SensorTargetPart* sensor = sensorOf(a);
    ASSERT_NE(sensor, nullptr);
    const double at[3] = {0.0, 0.0, 0.0};
    // The jammer pod is read through the same call as a built-in noise jammer, at its full 25.
    EXPECT_FLOAT_EQ(sensor->getNoiseJamming(at), 25.0f);
}

TEST_F(CountermeasureTest, ADecoyLeavesTheEjectionPointWithTheAircraftsVelocityPlusItsOwn) {
    Aircraft* a = begin(jetWith("SystemName[003]=Dispenser\n", dispenser(2, 2)));
    ASSERT_NE(a, nullptr);
    a->onControlEvent(kEventFlare);
    a->update(kQuarterSecond);
    ASSERT_EQ(decoys.size(), 1u);
    const CountermeasureCreateParams& p = decoys[0];
    // Level flight northwards (body y) at 100 m/s, the point 2 m behind the centre of gravity.
    const DVec3& at = a->body.position;
    // The position is read after the step. At 100 m/s a quarter second covers about 25 m, far more
    // than the tolerance, so the decoy has to start from where the aircraft is at the end of the
    // step.
    EXPECT_NEAR(p.position[0], at.x, 1e-3);
    EXPECT_NEAR(p.position[1], at.y - 2.0, 0.05);
    EXPECT_NEAR(p.position[2], at.z, 0.05);
    EXPECT_NEAR(p.velocity[0], 0.0f, 0.05f);
    // With 100 m/s forward and 5 m/s back the decoy flies on at about 95 m/s, so it does not start
    // at rest in the air.
    EXPECT_NEAR(p.velocity[1], a->body.worldVelocity.y - 5.0f, 0.05f);
    EXPECT_NEAR(p.velocity[2], a->body.worldVelocity.z - 10.0f, 0.05f);
}

TEST_F(CountermeasureTest, EachDecoyIsOfferedToTheMissilesAimedAtThisAircraftAndChaffToItsTrackers) {
    Aircraft* a = begin(jetWith("SystemName[003]=Dispenser\n", dispenser(2, 2)));
    ASSERT_NE(a, nullptr);
    testkit::RecordingWeapon* atUs = missileAt(kOwnId);
    testkit::RecordingWeapon* atOther = missileAt(12);
    // Four radars cover both conditions: states 3 and 2 on this aircraft are offered chaff, state
    // 1 on it is not, and state 3 on another object is not.
    testkit::OrderedObject* tracking = radar(3, kOwnId);
    testkit::OrderedObject* acquired = radar(2, kOwnId);
    testkit::OrderedObject* searching = radar(1, kOwnId);
    testkit::OrderedObject* trackingOther = radar(3, 12);
    a->onControlEvent(kEventFlare);
    a->update(kQuarterSecond);
    a->onControlEvent(kEventChaff);
    a->update(kQuarterSecond);
    // The number after "decoy" is the kind, 0 for the flare and 1 for the chaff. The handles are
    // the hook's first and second, as the two were ejected in separate steps.
    EXPECT_EQ(atUs->calls, (std::vector<std::string>{"decoy 0 5001", "decoy 1 5002"}));
    EXPECT_TRUE(atOther->calls.empty());
    using Offer = testkit::AnsweringTarget::OfferedDecoy;
    // An offer names the aircraft being tracked, the kind and the new decoy. The flare 5001 must
    // be missing from the radars' lists.
    const std::vector<Offer> chaffOnly{Offer{kOwnId, 1, 5002}};
    EXPECT_EQ(tracking->decoysOffered, chaffOnly);
    EXPECT_EQ(acquired->decoysOffered, chaffOnly);
    EXPECT_TRUE(searching->decoysOffered.empty());
    EXPECT_TRUE(trackingOther->decoysOffered.empty());
}

TEST_F(CountermeasureTest, AnAIAircraftDropsAFlareWhenAnInfraredMissileIsLaunchedAtIt) {
    Aircraft* a = begin(jetWith("SystemName[003]=Dispenser\n", dispenser(2, 2)));
    ASSERT_NE(a, nullptr);
    testkit::OrderedObject missile;
    missile.hasInfo = true;
    missile.properties[1] = 10;
    missile.setObjectFlags(0x2);  // MISSILE
    obj.add(objectHandleMake(kMissileGroup, 0), &missile);
    // The aircraft is left without playerControl(), so the flare comes from the threat alone and
    // no control event is sent.
    a->offerThreat(missile.getObjectID());
    a->update(kQuarterSecond);
    EXPECT_EQ(decoysOfKind(kCountermeasureFlare), 1);
    EXPECT_EQ(decoysOfKind(kCountermeasureChaff), 0);
    // The missile is a local variable and the object double outlives it. Replacing the entry with
    // null keeps the double from holding a pointer to a dead object during teardown.
    obj.add(objectHandleMake(kMissileGroup, 0), nullptr);
}

}  // namespace
}  // namespace planetest
