// The avionics data file of the full radar (avionics/Avionics/radar_data.h): read into a radar with
// recording graphics, then a few radar steps over aircraft around the owner with every command, and
// the release. Whatever the file says, the radar keeps finite values, counts within their tables,
// and gives back every texture it made.
#include <cmath>
#include <deque>
#include <string>

#include "avionics/Avionics/radar_avionics.h"
#include "avionics/shared/avionics_services.h"
#include "fuzz/fuzz_target.h"
#include "objects/module_state.h"
#include "testing/fake_obj.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msn.h"
#include "testing/recording_wld.h"

namespace {

// Runs a fresh radar for each input against recording doubles. The bytes are written to Radar.ini,
// the doubles are put into the global avionics services and the object module state, and the radar
// then loads the file by name. The loaded tables are checked before the first update, the running
// state after each step, and the texture count after the release.
bool finite(float v) { return std::isfinite(v); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    fuzz::writeScratchFile("Radar.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    testkit::RecordingGfx gfx;
    testkit::RecordingMsn msn;
    testkit::RecordingWld wld;
    testkit::FakeObj obj;
    obj.objRegisterStatusFlag("AIR");
    obj.objRegisterStatusFlag("DETECTED");
    AvionicsServices& s = avionicsServices();
    s.gfx = &gfx;
    s.msn = &msn;
    s.wld = &wld;
    s.obj = &obj;
    s.aircraftGroup = 0;
    // The length picks the option, so one more byte at the end of the same text runs it under
    // another: 300 bytes give 0, 301 give 1 and 302 give 2.
    s.avionicsOption = size % 3;  // both signal models
    objectModuleState().obj = &obj;
    // The flags are registered and the double is in the module state before this call, which is
    // handed neither.
    statusFlagsInit();

    // The owner heading north-east, climbing a little, and aircraft all around it.
    std::deque<testkit::OrderedObject> aircraft;
    for (int i = 0; i < 12; ++i) {
        // The double is given the element's address below. A deque leaves its elements in place
        // when it grows at the end, where a vector could move them.
        testkit::OrderedObject& o = aircraft.emplace_back();
        o.hasInfo = o.hasSensorTarget = true;
        // Aircraft 0 is the owner, at the centre. The others spiral outwards: aircraft 1 is 3000
        // away at 0.55 radians, aircraft 11 is 33000 away at 6.05, just short of a full turn.
        const float bearing = 0.55f * i, distance = i == 0 ? 0.0f : 3000.0f * i;
        o.position = DVec3{distance * std::sin(bearing), distance * std::cos(bearing),
                           2000.0 + 150.0 * (i % 5) - 300.0};
        const float h = 0.78f, p = 0.05f;
        // The rows are right, forward and up, of unit length and square to each other. 0.78
        // radians is a heading of about 45 degrees, 0.05 a climb of about 3.
        o.orientation = Matrix3{{std::cos(h), -std::sin(h), 0.0f},
                                {std::sin(h) * std::cos(p), std::cos(h) * std::cos(p), std::sin(p)},
                                {-std::sin(h) * std::sin(p), -std::cos(h) * std::sin(p), std::cos(p)}};
        o.velocity = Vec3{10.0f * i, 200.0f, 0.0f};
        o.setObjectFlags(obj.objGetStatusFlags("AIR"));
        o.floatValues[1] = static_cast<float>(o.position.z);
        o.radarCrossSection = 0.5f + i;
        o.jammerOn = i % 4 == 0;
        o.deceptiveJamming = 3.0f;
        obj.add(objectHandleMake(0, i), &o);
    }

    {
        RadarAvionics radar;
        radar.start();
        radar.avnLoadAvionicsData("Radar.ini");
        const RadarData& d = radar.data();
        fuzz::fuzzCheck(d.rangeCount >= 0 && d.rangeCount <= kRadarMaxRanges, "range count");
        fuzz::fuzzCheck(d.patternCount >= 0 && d.patternCount <= kRadarMaxPatterns, "pattern count");
        // The loop covers the whole table and not just patternCount entries, so patterns the file
        // never mentions need a valid bar count too.
        for (int i = 0; i < kRadarMaxPatterns; ++i)
            fuzz::fuzzCheck(d.patterns[i].barCount >= 0 && d.patterns[i].barCount <= kRadarMaxBars,
                            "bar count");
        for (int m = 0; m < kRadarModeCount; ++m) {
            const RadarModeDisplay& md = radar.display().modes[m];
            fuzz::fuzzCheck(md.symbolCount >= 0 && md.symbolCount <= kRadarMaxModeSymbols, "symbol count");
            for (int k = 0; k < md.symbolCount; ++k)
                fuzz::fuzzCheck(md.symbols[k] >= -1 && md.symbols[k] < kRadarSymbolCount, "symbol number");
        }
        // -1 is accepted here but not by the mode check in the steps below, so the radar must be
        // in a real mode after its first update.
        fuzz::fuzzCheck(d.startMode >= -1 && d.startMode < kRadarModeCount, "start mode");
        fuzz::fuzzCheck(finite(d.searchRange) && finite(d.searchPower) && finite(d.trackPower) &&
                            finite(d.groundPower) && finite(d.inverseAcquisitionTime),
                        "derived values finite");

        radar.avnSetOwnerObject(&aircraft[0]);
        const int commands[] = {27, 27, 29, 30, 31, 25, 26, 24, 24, 28, 29, 31, 33, 25, 31, 24};
        for (int step = 0; step < 48; ++step) {
            // Steps 6, 13, 20 and so on pass no time, which would expose a division by the elapsed
            // time. The others take 0.05, 0.10 or 0.15.
            radar.avnUpdate(step % 7 == 6 ? 0.0f : 0.05f * (1 + step % 3));
            // Steps 0, 3, 6 up to 45 send a command, which uses the 16 entries once each. It
            // follows the update, so the checks below see the state a command leaves before
            // another update can change it.
            if (step % 3 == 0) radar.avnHandleCommand(commands[(step / 3) % 16]);
            fuzz::fuzzCheck(radar.avnGetRadarMode() >= 0 && radar.avnGetRadarMode() < kRadarModeCount,
                            "mode");
            fuzz::fuzzCheck(radar.contactCount() >= 0 && radar.contactCount() <= kRadarContactSlots,
                            "contacts");
            fuzz::fuzzCheck(radar.selectedContact() >= -1 && radar.selectedContact() < kRadarContactSlots,
                            "selection");
            fuzz::fuzzCheck(finite(radar.cursorX()) && finite(radar.cursorY()) &&
                                finite(radar.sweepAzimuth()) && finite(radar.beamElevation()) &&
                                finite(radar.acquisitionProgress()) && finite(radar.gateIntensity()) &&
                                finite(radar.lostTimer()),
                            "radar state finite");
            for (int i = 0; i < kRadarContactSlots; ++i) {
                const RadarContact& c = radar.contact(i);
                fuzz::fuzzCheck(finite(c.intensity) && finite(c.azimuth) && finite(c.range) &&
                                    finite(c.memoryTimer),
                                "contact finite");
            }
        }
        radar.avnSetOwnerObject(nullptr);
        radar.avnReleaseAvionics();
        // Counted before stop, so the release by itself has to give the textures back.
        fuzz::fuzzCheck(gfx.liveTextures() == 0, "every texture given back");
        radar.stop();
    }
    // The globals last beyond this call while the doubles are its locals, so pointers left here
    // would dangle at the next input.
    objectModuleState().obj = nullptr;
    objectModuleState().status = ObjectStatusBits{};
    s = AvionicsServices{};
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("SwiftRadar.ini", fuzz::sourceFile("data/game/Models/Swift/SwiftRadar.ini"));
    seeds.emplace_back(
        "boresight_and_memory.ini",
        "[AvionicsData]\nAvailableModes=OFF,BORESIGHT,ACQUISITION,TRACK\nRangeSetting[1]=30\n"
        "RangeUnit=KM\nBoresightRangeSetting=1\nBoresightBeamAngle=60\nTrackRangeSetting=1\n"
        "TrackCapabilities=TARGET_MEMORY\nTrackMemroyTime=0.2\nMaxAzimuthAngle=0\nStartMode=BORESIGHT\n"
        "LostAquisitionTime=0\nAcquisitionTime=0\n");
    // 1e38 still fits a float, but times the 1852 metres of a nautical mile it passes the limit of
    // about 3.4e38.
    seeds.emplace_back(
        "zero_arcs.ini",
        "[AvionicsData]\nAvailableModes=SEARCH,GROUND_MAP,TERRAIN_AVOIDANCE\nRangeSetting[1]=0\n"
        "RangeSetting[2]=1e38\nRangeUnit=NM\nSearchRangeSetting=1,2\nScanPattern[1].ScanArc=0\n"
        "ScanPattern[1].ScanRate=nan\nScanPattern[1].BarElevation[1]=inf\nSearchTargetTime=-1\n"
        "[RadarDisplay]\nTargetFadeTime=0\nGroundReturnFadeTime=-3\nAcquisitionSymbolSize=1e30\n");
}
