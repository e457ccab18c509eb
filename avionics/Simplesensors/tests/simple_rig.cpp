/*
 * Builds the world the radar tests run in and takes it down again, checking for leaks on the way
 * out. SetUp() prepares flags, groups and texts, registers the doubles, and only then starts the
 * avionics module, which looks all of these up once. A test then normally calls load(),
 * attachOwner(), objectAt() for the targets, and step() to let time pass. The placed objects live
 * in `objects`, while the fake object manager and the radar refer to them, so they must outlive
 * that use.
 */
#include "avionics/Simplesensors/tests/simple_rig.h"

#include <cmath>

#include "avionics/shared/avionics_services.h"
#include "host/core/interface_manager.h"
#include "services/Lexicon/str_writer.h"

namespace simpletest {

// The size fractions are exact in binary, so truncation cannot lose a pixel: 0.125 x 64 is exactly
// 8. Zero noise keeps the picture repeatable.
const char* const kScopeFile =
    "[TextureData]\r\nRadarTextureSize=64\r\n"
    "[RadarDisplay]\r\nFadeImageIntensity=1\r\nImageFadeTime=1000\r\nNoiseLevel=0\r\n"
    "TargetStrobeSize=0.0625\r\nStrobeIntensity=0.5\r\nTargetShadowIntensity=0.5\r\n"
    "RangeSetting[1]=10\r\nRangeSetting[2]=20\r\nRangeSetting[3]=40\r\nRangeUnit=KM\r\n"
    "SweepIntensity=0.25\r\nSweepRate=1\r\nAcquisitionSymbolHeight=0.125\r\nAcquisitionSymbolSize=0.125\r\n"
    "AcquisitionSymbolSpeed=1\r\nRangeStrobeWidth=0.125\r\nRangeStrobeHeight=0.0625\r\n";

void SimpleTest::SetUp() {
    InterfaceManager& im = core.im();
    // The flags and the two groups have to exist before avionicsModuleStart(), which looks them up
    // by name once.
    for (const char* name : {"AIR", "GROUND", "MISSILE", "DETECTED", "IDENTIFIED", "AWAKE", "ASLEEP", "LEAD",
                             "FORMATION", "NETOBJECT", "REMOTEOBJECT", "TARGETABLE", "PLAYERLAUNCHED",
                             "PLAYERTARGET", "PLAYEROBJECT", "NOT_RENDERED"})
        obj.objRegisterStatusFlag(name);
    air = obj.objGetStatusFlags("AIR");
    detected = obj.objGetStatusFlags("DETECTED");
    obj.groups["AircraftGroup"] = kAircraftGroup;
    obj.groups["LandfixtureGroup"] = kGroundGroup;
    // Texts are fetched by position, so the order of entries matters: 0 to 6 are the mode names,
    // and 7, 8 and 9 must match kTextModeChange, kTextRadarOff and kTextRange.
    ASSERT_TRUE(strTableWriteFile(core.dir.file("duredazu60.str").c_str(), {{"Off", "OFF"},
                                                                            {"Search", "SEARCH"},
                                                                            {"Acquisition", "ACQ"},
                                                                            {"Track", "TRACK"},
                                                                            {"Boresight", "BORE"},
                                                                            {"GroundMap", "MAP"},
                                                                            {"TerrainAvoidance", "TA"},
                                                                            {"ModeChange", "Radar mode %s"},
                                                                            {"RadarOff", "Radar off"},
                                                                            {"Range", "Range %d NM"}}));
    text.start(Language::kBritish);
    // TER and OPT are not registered, since the simplified start, with fullModule false, asks for
    // neither.
    im.imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
    im.imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
    im.imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr);
    im.imRegisterInterface("TXT", static_cast<TxtInterface*>(&text), nullptr);
    im.imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr);
    im.imRegisterInterface("MSG", static_cast<MsgInterface*>(&msg), nullptr);
    im.imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr);
    gfx.createdTextureBits = 24;
    // Taken after the text manager has started and before the module does, so the difference at
    // the end belongs to the module and the radar alone.
    baselineBlocks = core.heapBlocks();
    avionicsModuleStart(false);
    radar.start();
}

// Undoes SetUp() in reverse. The heap is compared before text.stop(), because the blocks of
// text.start() are part of the baseline. Each interface count is checked before its code is
// unregistered.
void SimpleTest::TearDown() {
    radar.stop();
    avionicsModuleStop();
    EXPECT_EQ(core.heapBlocks(), baselineBlocks) << "every MEM block given back";
    text.stop();
    for (const char* code : {"GFX", "MSN", "OBJ", "TXT", "WLD", "MSG", "SND"}) {
        EXPECT_EQ(core.count(code), 0) << code << " given back";
        core.im().imUnregisterInterface(code);
    }
    EXPECT_EQ(gfx.liveTextures(), 0) << "every texture given back";
}

void SimpleTest::load(const std::string& file) {
    core.dir.write("Simple.ini", file);
    radar.avnLoadAvionicsData("Simple.ini");
}

testkit::OrderedObject& SimpleTest::objectAt(int32_t group, int32_t index, float bearing, float distance,
                                             int32_t relation, float heading) {
    // A deque keeps references to its elements valid when it grows at the end, so earlier objects
    // stay usable after more are added.
    testkit::OrderedObject& o = objects.emplace_back();
    o.hasInfo = true;
    o.hasSensorTarget = true;
    // Sine goes to x and cosine to y because bearings run clockwise from north: bearing 0 at 8000
    // m adds 8000 to y, and a quarter turn adds it to x.
    o.position = DVec3{kOwnerPosition.x + distance * std::sin(bearing),
                       kOwnerPosition.y + distance * std::cos(bearing), kOwnerPosition.z};
    o.targetPosition = o.position;
    // The rows are right, forward and up. At heading 0 forward is (0, 1, 0), north; at a quarter
    // turn it is (1, 0, 0), east.
    o.orientation = Matrix3{
        {std::cos(heading), -std::sin(heading), 0}, {std::sin(heading), std::cos(heading), 0}, {0, 0, 1}};
    if (group == kAircraftGroup) o.setObjectFlags(air);
    const ObjectHandle id = objectHandleMake(group, index);
    obj.add(id, &o);
    // Aircraft 0 is the owner, which needs no relation to itself.
    if (index != 0 || group != kAircraftGroup) msn.relations[{id, kOwnerId}] = relation;
    return o;
}

testkit::OrderedObject& SimpleTest::attachOwner(float heading) {
    testkit::OrderedObject& owner = objectAt(kAircraftGroup, 0, 0.0f, 0.0f, 0, heading);
    radar.avnSetOwnerObject(&owner);
    return owner;
}

void SimpleTest::step(int n, float dt) {
    for (int i = 0; i < n; ++i) radar.avnUpdate(dt);
}

}  // namespace simpletest
