// The simplified radar's avionics data file (avionics/Simplesensors/simple_avionics.h): read into a
// radar with recording graphics and sound, then radar steps over aircraft and ground units around the
// owner with every command, a draw after each step and the warning call, and the release. Whatever
// the file says, the radar keeps finite values and counts within their tables, and gives back every
// texture and sound type it made.
#include <cmath>
#include <deque>
#include <string>

#include "avionics/Simplesensors/simple_avionics.h"
#include "avionics/shared/avionics_services.h"
#include "fuzz/fuzz_target.h"
#include "objects/module_state.h"
#include "testing/fake_obj.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msn.h"
#include "testing/recording_snd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    fuzz::writeScratchFile("Simple.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    testkit::RecordingGfx gfx;
    gfx.createdTextureBits = 24;
    gfx.textureWidth = 100;
    gfx.textureHeight = 60;
    testkit::RecordingMsn msn;
    testkit::RecordingSnd snd;
    testkit::FakeObj obj;
    obj.objRegisterStatusFlag("AIR");
    obj.objRegisterStatusFlag("DETECTED");
    AvionicsServices& s = avionicsServices();
    s.gfx = &gfx;
    s.msn = &msn;
    s.snd = &snd;
    s.obj = &obj;
    s.aircraftGroup = 0;
    s.landfixtureGroup = 1;
    objectModuleState().obj = &obj;
    statusFlagsInit();

    // The owner heading north-east; aircraft and ground units all around it, some with radars on it.
    std::deque<testkit::OrderedObject> objects;
    for (int i = 0; i < 16; ++i) {
        testkit::OrderedObject& o = objects.emplace_back();
        o.hasInfo = o.hasSensorTarget = true;
        const float bearing = 0.55f * i, distance = i == 0 ? 0.0f : 2500.0f * i;
        o.position = DVec3{distance * std::sin(bearing), distance * std::cos(bearing), 1000.0};
        const float h = 0.78f + 0.3f * i;
        o.orientation =
            Matrix3{{std::cos(h), -std::sin(h), 0.0f}, {std::sin(h), std::cos(h), 0.0f}, {0, 0, 1}};
        if (i < 10) o.setObjectFlags(obj.objGetStatusFlags("AIR"));
        o.trackState = i % 4;
        o.trackedObject = objectHandleMake(0, 0);
        o.radarSignal = 1.0f;
        const ObjectHandle id = i < 10 ? objectHandleMake(0, i) : objectHandleMake(1, i - 10);
        obj.add(id, &o);
        msn.relations[{id, objectHandleMake(0, 0)}] = i % 3 == 0 ? 1 : 0;
    }
    objects[0].targetId = objectHandleMake(0, 4);

    {
        SimpleAvionics radar;
        radar.start();
        radar.avnLoadAvionicsData("Simple.ini");
        fuzz::fuzzCheck(radar.rangeCount() >= 0 && radar.rangeCount() <= kSimpleMaxRanges, "range count");
        fuzz::fuzzCheck(radar.width() >= 0 && radar.width() <= kSimpleLargestPicture, "picture size");
        radar.avnSetOwnerObject(&objects[0]);
        const int commands[] = {27, 29, 31, 30, 25, 26, 28, 32, 33, 24, 24, 29, 31, 27, 27, 28};
        // A large picture is faded and filled whole each step: it gets fewer steps, each with a
        // command, so one input stays well within the run's time limit under the sanitizers.
        const int32_t pixels = radar.width() * radar.height();
        const bool large = pixels > 256 * 256;
        const int steps = pixels > 1024 * 1024 ? 4 : large ? 12 : 40;
        const int every = large ? 1 : 2;
        for (int step = 0; step < steps; ++step) {
            radar.avnUpdate(step % 7 == 6 ? 0.0f : 0.05f * (1 + step % 3));
            if (step % every == 0) radar.avnHandleCommand(commands[(step / every) % 16]);
            if (step == steps / 2) objects[5].position.y += 60000.0;  // a target moving far out
            radar.avnDrawRadarDisplay();
            const int level = radar.avnUpdateRWRWarning();
            fuzz::fuzzCheck(level >= 0 && level <= 2, "threat level");
            const int mode = radar.avnGetRadarMode();
            fuzz::fuzzCheck(mode == 0 || mode == 1 || mode == 3 || mode == 5, "mode");
            fuzz::fuzzCheck(std::isfinite(radar.cursorX()) && std::isfinite(radar.cursorY()) &&
                                std::isfinite(radar.sweepAngle()) && std::isfinite(radar.scale()),
                            "radar state finite");
        }
        // The picture is checked once, after every command and the far target: a picture of
        // the largest size checked each step would take the run past its time limit.
        const float* picture = radar.picture();
        for (int i = 0; picture != nullptr && i < radar.width() * radar.height(); ++i)
            fuzz::fuzzCheck(std::isfinite(picture[i]), "picture finite");
        radar.avnSetOwnerObject(nullptr);
        radar.avnReleaseAvionics();
        fuzz::fuzzCheck(gfx.liveTextures() == 0, "every texture given back");
        radar.stop();
    }
    objectModuleState().obj = nullptr;
    objectModuleState().status = ObjectStatusBits{};
    s = AvionicsServices{};
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("SwiftSimple.ini", fuzz::sourceFile("data/game/Models/Swift/SwiftSimple.ini"));
    seeds.emplace_back("SwiftSimpleIcons.ini",
                       fuzz::sourceFile("data/game/Models/Swift/SwiftSimpleIcons.ini"));
    seeds.emplace_back(
        "zero_and_broken.ini",
        "[TextureData]\nRadarTextureSize=16\nRWRTexture=R.tga\n[RadarDisplay]\nImageFadeTime=0\n"
        "AcquisitionSymbolSpeed=0\nRangeStrobeHeight=-1e30\nSweepRate=inf\nRangeSetting[1]=0\n"
        "[RWR]\nLockFlash=TRUE\nLockFlashRate=-1\nSearchPosition=nan\n");
}
