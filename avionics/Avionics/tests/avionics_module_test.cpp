// The Avionics module through the module loader: its set-up and exit with the services missing,
// and a flight of the test object type Radarplane over the real object manager, text manager and
// message system with recording graphics, world and mission control, where the player's aircraft
// loads the module, finds the enemy pair, locks one and lets it go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "platform/os/file.h"
#include "services/Entityhub/tests/modules/test_object_type_api.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_create_params.h"
#include "support/interfaces/object_parts.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msn.h"
#include "testing/recording_snd.h"
#include "testing/recording_wld.h"
#include "testing/terrain_double.h"

namespace {

// Matches whole lines, not parts of them, and returns the index of the first match or -1.
// Comparing two indexes therefore shows which message was logged first.
int lineOf(const testkit::CoreLog& log, const std::string& text) {
    const auto it = std::find(log.lines.begin(), log.lines.end(), text);
    return it == log.lines.end() ? -1 : static_cast<int>(it - log.lines.begin());
}

// Eight upper-case digits with leading zeros, the form in which the object type's recorded events
// name the radar's owner.
std::string hex(ObjectHandle handle) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(handle));
    return text;
}

// Keeps the texts of the events that the test object type reports through the REC interface, in
// order of arrival. The first argument is dropped, so a test can tell objects apart only by names
// within the text.
class Recorder final : public TypeRecorder {
public:
    void recNote(const char*, const char* event) override { events.emplace_back(event); }
    bool has(const std::string& text) const {
        return std::find(events.begin(), events.end(), text) != events.end();
    }
    std::vector<std::string> events;
};

TEST(AvionicsModule, StartsAndExitsWithItsServicesMissing) {
    testkit::CoreBringup core;
    core.install(AVIONICS_MODULE);
    // Taken after the install and before the load, so the comparison at the end covers just what
    // the module allocates between load and unload.
    const size_t baseline = core.heapBlocks();
    ASSERT_EQ(core.load("Avionics"), 1);
    // The eight services in the module's order, none of them there.
    std::vector<int> order;
    for (const char* code : {"GFX", "TER", "MSN", "OBJ", "TXT", "WLD", "MSG", "SND"}) {
        order.push_back(lineOf(core.log, std::string("Unable to get Interface ") + code + "!"));
        EXPECT_GE(order.back(), 0) << code;
    }
    // A message that was not logged has index -1 and is already reported in the loop above; this
    // check adds that the services are asked for in exactly the listed order.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_GT(lineOf(core.log, "Duredazu60 DLL Initialized..."), order.back());
    auto* avn = core.acquire<AvnInterface>("AVN");
    ASSERT_NE(avn, nullptr);
    avn->avnLoadAvionicsData("NoSuchRadar.ini");
    avn->avnSetOwnerObject(nullptr);
    // None of these calls has a service, an owner or radar data to work with. They must still
    // return, and leave the radar off with the neutral answers checked below.
    for (int command = 20; command <= 36; ++command) avn->avnHandleCommand(command);
    avn->avnUpdate(0.05f);
    avn->avnDrawRadarDisplay();
    EXPECT_EQ(avn->avnIsRadarOn(), 0);
    EXPECT_EQ(avn->avnGetRadarMode(), kRadarOff);
    EXPECT_EQ(avn->avnGetTargetID(), -1);
    EXPECT_EQ(avn->avnGetTargetRange(), -1.0f);
    EXPECT_EQ(avn->avnIsBoresightLock(), 0);
    EXPECT_EQ(avn->avnUpdateRWRWarning(), 0);
    EXPECT_EQ(avn->avnGetRadarTexture(), -1);
    EXPECT_EQ(avn->avnGetRWRTexture(), -1);
    EXPECT_EQ(avn->avnGetEOTexture(), -1);
    // The avionics are released first, then the interface, then the module, so that nothing is
    // still held when the heap is compared with the baseline.
    avn->avnReleaseAvionics();
    core.release("AVN", avn);
    ASSERT_EQ(core.unload("Avionics"), 1);
    EXPECT_GE(lineOf(core.log, "Duredazu60 DLL Deinitialized..."), 0);
    EXPECT_FALSE(core.registered("AVN"));
    EXPECT_EQ(core.heapBlocks(), baseline);
}

class AvionicsFlightTest : public ::testing::Test {
protected:
    // The recording doubles are registered before any module loads, so the modules can find them
    // when they ask. The text, message and object services are the real modules; the Avionics
    // module is only installed here and loads later, when an aircraft comes under the player's
    // control.
    void SetUp() override {
        InterfaceManager& im = core.im();
        im.imRegisterInterface("REC", static_cast<TypeRecorder*>(&recorder), nullptr);
        im.imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
        im.imRegisterInterface("TER", static_cast<TerInterface*>(&terrain), nullptr);
        im.imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
        im.imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr);
        im.imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr);
        for (const char* module : {ENTITYHUB_MODULE, LEXICON_MODULE, NOTICES_MODULE, AVIONICS_MODULE})
            core.install(module);
        core.install(RADARPLANE_MODULE, "Objects/Radarplane.so");
        for (const char* data : {"duredazu60.str", "Notices.ini", "Models/Swift/SwiftRadar.ini"})
            core.install(std::string(AIRHOST_GAME_DIR) + "/" + data, data);
        core.dir.write(
            "Objects/Objects.ini",
            "[StatusFlags]\r\nStatusFlag01=GROUND\r\nStatusFlag02=MISSILE\r\nStatusFlag03=DETECTED\r\n"
            "StatusFlag04=AIR\r\nStatusFlag05=FRIENDLY\r\nStatusFlag06=ENEMY\r\n"
            "[Object001]\r\nObjectDLLName=Radarplane\r\n"
            "[ObjectGroup001]\r\nGroupName=AircraftGroup\r\nGroupSize=8\r\nObjectFlags=AIR\r\n"
            "[ObjectGroup002]\r\nGroupName=LandfixtureGroup\r\nGroupSize=8\r\nObjectFlags=GROUND\r\n");
        moduleGlobals().fmg->fmgPushDirectory();  // the directory stack keeps its block once it has one
        moduleGlobals().fmg->fmgPopDirectory();
        // TearDown expects this same count, so every block the three modules and the test take
        // from here on must be given back.
        baseline = core.heapBlocks();
        ASSERT_EQ(core.load("LexiconA"), 1);
        ASSERT_EQ(core.load("Notices"), 1);
        ASSERT_EQ(core.load("Entityhub"), 1);
        msg = core.acquire<MsgInterface>("MSG");
        obj = core.acquire<ObjInterface>("OBJ");
        ASSERT_TRUE(msg != nullptr && obj != nullptr);
        msg->msgLoadSettings("Notices.ini");
        obj->objSetObjectDLLDirectory(plat::os::getCurrentDir().append("/Objects").c_str());
        ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
        obj->objInitObjectTypes();
    }
    // Undoes SetUp in reverse: object types and objects first, then the settings, the two
    // interfaces and the modules. The doubles are unregistered last, after a check that nobody
    // still holds a reference to them.
    void TearDown() override {
        obj->objReleaseObjectTypes();
        obj->objUnloadAll();
        msg->msgUnloadSettings();
        core.release("OBJ", obj);
        core.release("MSG", msg);
        for (const char* module : {"Entityhub", "Notices", "LexiconA"})
            EXPECT_EQ(core.unload(module), 1) << module;
        EXPECT_EQ(core.heapBlocks(), baseline) << "every MEM block given back";
        for (const char* code : {"GFX", "TER", "MSN", "WLD", "SND", "REC"}) {
            EXPECT_EQ(core.count(code), 0) << code << " given back";
            core.im().imUnregisterInterface(code);
        }
    }
    // Puts an aircraft of the test type into AircraftGroup, the group the test expects the radar
    // to search. The heading is in radians, 0 being north along +y, and the flags are names joined
    // by a plus sign.
    ObjectHandle create(const char* name, const DVec3& position, float heading, const char* flags) {
        ObjectCreateParams p{};
        strCopy(p.name, name, sizeof p.name);
        p.position = position;
        p.heading = heading;
        p.speed = 150.0f;
        p.flags = obj->objGetStatusFlags(flags);
        return obj->objCreateObject(obj->objFindObjectType("Radarplane"),
                                    obj->objFindObjectGroup("AircraftGroup"), &p);
    }
    // The texts the message window draws now.
    std::vector<std::string> shownMessages() {
        // Drops the earlier calls, so that the texts come from this one render only.
        gfx.calls.clear();
        msg->msgRender();
        std::vector<std::string> texts;
        for (const std::string& call : gfx.callsOf("gfxDrawTextRel ")) {
            std::string rest = call.substr(15);
            // The prefix of 15 characters is already cut; each pass removes one trailing argument
            // together with the space before it. Cutting from the back keeps the spaces inside a
            // message such as "Radar range 10 NM". A call with fewer than four spaces left would
            // make resize throw.
            for (int i = 0; i < 4; ++i) rest.resize(rest.rfind(' '));
            texts.push_back(rest);
        }
        return texts;
    }

    // Members are destroyed in reverse order, so the recorder and the doubles declared ahead of
    // core outlive it and stay valid while it shuts down.
    Recorder recorder;
    testkit::RecordingGfx gfx;
    testkit::FakeTerrain terrain{100000.0f, 100000.0f};
    testkit::RecordingMsn msn;
    testkit::RecordingWld wld;
    testkit::RecordingSnd snd;
    testkit::CoreBringup core;
    MsgInterface* msg = nullptr;
    ObjInterface* obj = nullptr;
    size_t baseline = 0;
};

TEST_F(AvionicsFlightTest, ThePlayersAircraftLocksAnEnemyAndLetsGo) {
    // The player heads north. The enemies start 25000 m ahead, 1000 m to either side and 900 m
    // higher, about 25036 m away and little more than 2 degrees off the nose. The friend is 600 m
    // to the east, at 90 degrees.
    const ObjectHandle player = create("Player", {50000, 20000, 600}, 0.0f, "AIR+FRIENDLY");
    const ObjectHandle lead = create("Enemy 1", {49000, 45000, 1500}, 3.14159265f, "AIR+ENEMY");
    const ObjectHandle wing = create("Enemy 2", {51000, 45000, 1500}, 3.14159265f, "AIR+ENEMY");
    const ObjectHandle friendly = create("Friend", {50600, 20000, 600}, 0.0f, "AIR+FRIENDLY");
    ASSERT_NE(friendly, kNoObject);
    const char* codes[] = {"GFX", "TER", "MSN", "OBJ", "TXT", "WLD", "MSG", "SND"};
    // Reference counts before the module loads; the end of the test compares against them to show
    // that the module returned every service it took.
    std::vector<int> held;
    for (const char* code : codes) held.push_back(core.count(code));
    // Under the player's control the aircraft loads the module and gives it the sample data file.
    obj->objSetPlayerObject(player);
    ASSERT_GE(lineOf(core.log, "Duredazu60 DLL Initialized..."), 0);
    auto* avn = core.acquire<AvnInterface>("AVN");
    ASSERT_NE(avn, nullptr);
    EXPECT_EQ(avn->avnGetRadarMode(), kRadarSearch);
    EXPECT_GE(lineOf(core.log, "Radarplane: radar mode 1 target none"), 0);
    // The render target, the picture's dynamic texture, three backgrounds and six symbols; the warning
    // receiver's render target, background and six symbols.
    EXPECT_EQ(gfx.liveTextures(), 19);
    // At 10 NM, about 18.5 km, the enemies would be out of range. The second step to 20 NM, about
    // 37 km, brings them within it.
    avn->avnHandleCommand(kAvionicsNextRange);
    avn->avnHandleCommand(kAvionicsNextRange);  // 20 NM
    EXPECT_EQ(shownMessages(), (std::vector<std::string>{"Radar range 10 NM", "Radar range 20 NM"}));

    // The sweep finds the enemy pair ahead; the friendly aircraft abeam lies outside its arc.
    for (int frame = 0; frame < 200 && msn.events.size() < 2; ++frame) obj->objUpdateObjects(0.05f);
    ASSERT_EQ(msn.events.size(), 2u);
    for (const MissionEvent& e : msn.events) {
        EXPECT_EQ(e.kind, 14);
        EXPECT_EQ(e.object, player);
        EXPECT_TRUE(e.other == lead || e.other == wing);
    }
    // The level is the illumination value the search passes to each aircraft it finds. The friend
    // must have no such event, nor the DETECTED flag that a new contact sets.
    EXPECT_TRUE(recorder.has("painted Enemy 1 by " + hex(player) + " level 1"));
    EXPECT_TRUE(recorder.has("painted Enemy 2 by " + hex(player) + " level 1"));
    EXPECT_FALSE(recorder.has("painted Friend by " + hex(player) + " level 1"));
    const ObjectFlags detected = obj->objGetStatusFlags("DETECTED");
    EXPECT_NE(obj->objGetObject(lead)->getObjectFlags() & detected, 0u);
    EXPECT_EQ(obj->objGetObject(friendly)->getObjectFlags() & detected, 0u);

    // Next target, wait for the cursor, lock: with the fixed signal the track follows at once.
    avn->avnHandleCommand(kAvionicsNextTarget);
    // Two seconds of flight give the cursor time to reach the selected contact, also when a
    // refreshed return sends it on its way again.
    for (int frame = 0; frame < 40; ++frame) obj->objUpdateObjects(0.05f);
    avn->avnHandleCommand(kAvionicsLockSelected);
    // One step is enough, because with the fixed signal the acquisition goes to track on its first
    // good signal without building up progress.
    obj->objUpdateObjects(0.05f);
    EXPECT_EQ(avn->avnGetRadarMode(), kRadarTrack);
    const int target = avn->avnGetTargetID();
    EXPECT_TRUE(target == lead || target == wing);
    // The whole flight lasts at most about 12 s. Even closing at 300 m/s, twice the set speed, the
    // pair comes only some 3.6 km nearer from 25 km, so the range stays above 20 km.
    EXPECT_GT(avn->avnGetTargetRange(), 20000.0f);
    EXPECT_TRUE(lineOf(core.log, "Radarplane: radar mode 3 target Enemy 1") >= 0 ||
                lineOf(core.log, "Radarplane: radar mode 3 target Enemy 2") >= 0);
    avn->avnHandleCommand(kAvionicsBreakLock);
    obj->objUpdateObjects(0.05f);
    EXPECT_EQ(avn->avnGetRadarMode(), kRadarSearch);
    EXPECT_EQ(avn->avnGetTargetID(), -1);
    // The test's own reference has to go before the player's control ends; otherwise AVN would
    // still be in use when the aircraft frees the module.
    core.release("AVN", avn);

    // Leaving the player's control frees the module with everything it held.
    obj->objSetPlayerObject(kNoObject);
    EXPECT_GE(lineOf(core.log, "Duredazu60 DLL Deinitialized..."), 0);
    EXPECT_FALSE(core.registered("AVN"));
    EXPECT_EQ(gfx.liveTextures(), 0);
    for (size_t i = 0; i < std::size(codes); ++i) EXPECT_EQ(core.count(codes[i]), held[i]) << codes[i];
}

}  // namespace
