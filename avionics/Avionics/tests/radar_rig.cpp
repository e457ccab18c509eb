/*
 * Builds the world a radar test runs in and takes it down again. Set-up registers doubles for the
 * interfaces the avionics module acquires, then starts the module and the radar; tear-down stops
 * them in reverse and checks that what they took was given back. In between, a test loads a data
 * file, attaches the owner, places targets by bearing and distance, steps the radar and reads its
 * contacts.
 */
#include "avionics/Avionics/tests/radar_rig.h"

#include <cmath>

#include "avionics/shared/avionics_services.h"
#include "host/core/interface_manager.h"
#include "services/Lexicon/str_writer.h"

namespace radartest {

const char* const kUsualKeys =
    "AvailableModes=SEARCH, ACQUISITION, TRACK, BORESIGHT\r\n"
    "RangeSetting[1]=10\r\nRangeSetting[2]=20\r\nRangeSetting[3]=40\r\nRangeSetting[4]=80\r\n"
    "RangeUnit=KM\r\n"
    "MaxElevationAngle=60\r\nMinElevationAngle=-60\r\nMaxAzimuthAngle=60\r\nMinReturn=1\r\n"
    "ScanPattern[1].BarElevation[1]=1\r\nScanPattern[1].BarElevation[2]=-2\r\n"
    "ScanPattern[1].ScanRate=60\r\nScanPattern[1].ScanBeamAngle=4\r\nScanPattern[1].ScanArc=60\r\n"
    "SearchRangeSetting=1,2,3,4\r\nSearchStrength=1000\r\nSearchTargetTime=4\r\n"
    "AcquisitionSymbolSpeed=1\r\nAcquisitionTime=1\r\nLostAquisitionTime=2\r\n"
    "TrackRangeSetting=1,2,3\r\nTrackStrength=1000\r\n"
    "BoresightRangeSetting=1\r\nBoresightBeamAngle=2\r\n";

// The parts are joined as they stand, so data must end its last line with a line break, or the
// next key or section header would run into it.
std::string RadarFile::text() const {
    // The first definition of a key wins: the test's lines go first.
    return "[AvionicsData]\r\n" + data + (usualKeys ? kUsualKeys : "") + sections;
}

void RadarTest::SetUp() {
    InterfaceManager& im = core.im();
    for (const char* name : {"AIR", "GROUND", "MISSILE", "DETECTED", "IDENTIFIED", "AWAKE", "ASLEEP", "LEAD",
                             "FORMATION", "NETOBJECT", "REMOTEOBJECT", "TARGETABLE", "PLAYERLAUNCHED",
                             "PLAYERTARGET", "PLAYEROBJECT", "NOT_RENDERED"})
        obj.objRegisterStatusFlag(name);
    air = obj.objGetStatusFlags("AIR");
    detected = obj.objGetStatusFlags("DETECTED");
    obj.groups["AircraftGroup"] = kAircraftGroup;
    obj.groups["LandfixtureGroup"] = 1;
    terrain.segmentStep = 50.0;
    // Written before text.start, which reads its texts from this file.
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
    im.imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
    im.imRegisterInterface("TER", static_cast<TerInterface*>(&terrain), nullptr);
    im.imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
    im.imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr);
    im.imRegisterInterface("TXT", static_cast<TxtInterface*>(&text), nullptr);
    im.imRegisterInterface("WLD", static_cast<WldInterface*>(&wld), nullptr);
    im.imRegisterInterface("MSG", static_cast<MsgInterface*>(&msg), nullptr);
    im.imRegisterInterface("SND", static_cast<SndInterface*>(&snd), nullptr);
    // Taken after the text manager and the doubles are up, so that only blocks of the module and
    // the radar count as leaks.
    baselineBlocks = core.heapBlocks();
    avionicsModuleStart(true);
    radar.start();
}

void RadarTest::TearDown() {
    radar.stop();
    avionicsModuleStop();
    // Compared before text.stop, because the baseline was taken with the text manager running.
    EXPECT_EQ(core.heapBlocks(), baselineBlocks) << "every MEM block given back";
    text.stop();
    for (const char* code : {"GFX", "TER", "MSN", "OBJ", "TXT", "WLD", "MSG", "SND"}) {
        // Checked after every user has stopped and before unregistering; a count above zero means
        // a reference is still held.
        EXPECT_EQ(core.count(code), 0) << code << " given back";
        core.im().imUnregisterInterface(code);
    }
    EXPECT_EQ(gfx.liveTextures(), 0) << "every texture given back";
}

void RadarTest::load(const RadarFile& file) {
    core.dir.write("Radar.ini", file.text());
    radar.avnLoadAvionicsData("Radar.ini");
}

testkit::OrderedObject& RadarTest::aircraft(int32_t index, const DVec3& position) {
    // A deque keeps references to its elements valid when it grows; the object manager double and
    // the tests hold on to these objects.
    testkit::OrderedObject& o = objects.emplace_back();
    o.hasInfo = true;
    o.hasSensorTarget = true;
    o.position = position;
    // The identity matrix is level and heading north, which is +y.
    o.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    o.setObjectFlags(air);
    o.floatValues[1] = static_cast<float>(position.z);  // height above the flat ground
    obj.add(objectHandleMake(kAircraftGroup, index), &o);
    return o;
}

// East is x and north is y, so sine goes with x: a bearing of 90 degrees at 20000 m gives x =
// 70000, y = 20000. The slant range grows with dz: 12000 m out and 300 m up is about 12004 m.
testkit::OrderedObject& RadarTest::aircraftAt(int32_t index, float bearing, float distance, float dz) {
    const DVec3 p{kOwnerPosition.x + distance * std::sin(bearing),
                  kOwnerPosition.y + distance * std::cos(bearing), kOwnerPosition.z + dz};
    return aircraft(index, p);
}

testkit::OrderedObject& RadarTest::attachOwner() {
    // Index 0 makes the handle kOwnerId, so targets need indices from 1.
    testkit::OrderedObject& owner = aircraft(0, kOwnerPosition);
    radar.avnSetOwnerObject(&owner);
    return owner;
}

void RadarTest::step(int n, float dt) {
    for (int i = 0; i < n; ++i) radar.avnUpdate(dt);
}

std::vector<int32_t> RadarTest::contactIndices() const {
    std::vector<int32_t> indices;
    for (int32_t k = 0; k < radar.contactCount(); ++k) {
        // The sum can pass the last slot: after 65 contacts the window starts at 1, and k = 63
        // asks for 64, which is slot 0 with the newest contact.
        const RadarContact& c = radar.contact(radar.contactStart() + k);
        // The count still includes dead contacts inside the window, so they are skipped here.
        if (c.active) indices.push_back(objectHandleIndex(c.objectId));
    }
    return indices;
}

}  // namespace radartest
