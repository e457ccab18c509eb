// The head-up display's data file (avionics/HUD/hud_system.h): read into a HudSystem whose services
// are recording doubles, then frames drawn over a player, its target, a friendly ground object and
// an aircraft behind the camera, with the radar switched on and off and the view moved from the
// player to the others, and the map pass; then the release. Whatever the file says, nothing crashes,
// the displays are no more than the sections, every coordinate drawn is finite and every display
// and cone is given back.
#include <cmath>
#include <cstdio>
#include <deque>
#include <string>

#include "avionics/HUD/hud_displays.h"
#include "avionics/HUD/hud_system.h"
#include "fuzz/fuzz_target.h"
#include "testing/fake_obj.h"
#include "testing/fixed_camera.h"
#include "testing/null_model_object.h"
#include "testing/recording_avn.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msn.h"
#include "testing/recording_vmg.h"

namespace {

// Projects as a camera looking north from the origin over 640 x 480 pixels; clamps onto the edges.
class PlainCamera final : public testkit::FixedCamera {
public:
    // A point is scaled by one over its distance north, w[1]. The target at (300, 4000, 200) lands
    // at x = 320 + 320 * 300 / 4000 = 344 and z = 240 - 320 * 200 / 4000 = 224, with depth 0.4. A
    // point level with or behind the camera keeps scale 1, so nothing is divided by zero, and its
    // depth comes out zero or negative: -0.3 for the aircraft at y = -3000.
    void cameraProjectWorld(float out[3], const double w[3]) override {
        const float d = static_cast<float>(w[1]);
        const float k = d > 0.0f ? 1.0f / d : 1.0f;
        out[0] = 320.0f + 320.0f * static_cast<float>(w[0]) * k;
        out[1] = d / 10000.0f;
        out[2] = 240.0f - 320.0f * static_cast<float>(w[2]) * k;
    }
    // Moves the point in place onto the nearest edge of the screen less the margin and returns 1
    // if it lay outside, 0 if it was left alone. The depth in s[1] is not touched.
    int cameraClampToScreenMargin(float s[3], int margin) override {
        const float lo = static_cast<float>(margin), hx = 639.0f - static_cast<float>(margin),
                    hy = 479.0f - static_cast<float>(margin);
        // Written as a negated "inside" test because each comparison with NaN is false: a NaN
        // coordinate therefore counts as outside and gets replaced below.
        const bool out = !(s[0] >= lo && s[0] <= hx && s[2] >= lo && s[2] <= hy);
        if (out) {
            // NaN fails both range tests and then s[0] == s[0], so it becomes the low edge.
            // Infinities go to the edge on their own side, which leaves both screen coordinates
            // finite.
            s[0] = s[0] < lo ? lo : (s[0] > hx ? hx : (s[0] == s[0] ? s[0] : lo));
            s[2] = s[2] < lo ? lo : (s[2] > hy ? hy : (s[2] == s[2] ? s[2] : lo));
        }
        return out ? 1 : 0;
    }
};

// Every number of the drawing calls that place something on the screen parses as a finite number.
void checkFinite(const testkit::RecordingGfx& gfx) {
    for (const std::string& call : gfx.calls) {
        // rfind with position 0 matches only at the start of the text, so this is a prefix test.
        // Other calls are skipped, and the letters "nan" or "inf" in their text do not count.
        if (call.rfind("gfxDrawImage", 0) != 0 && call.rfind("gfxDrawRectangle", 0) != 0 &&
            call.rfind("gfxDrawLine", 0) != 0)
            continue;
        fuzz::fuzzCheck(call.find("nan") == std::string::npos && call.find("inf") == std::string::npos,
                        "a drawing with a number that is not finite");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The working folder comes first, since the scratch file and the HUD's own reading of Hud.ini
    // go by a bare name.
    fuzz::fuzzCoreFolder();
    fuzz::writeScratchFile("Hud.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    testkit::RecordingGfx gfx;
    testkit::RecordingMsn msn;
    testkit::RecordingVmg vmg;
    testkit::RecordingAvn avn;
    testkit::FakeObj obj;
    PlainCamera camera;
    camera.params.viewportRight = 639;
    camera.params.viewportBottom = 479;
    // The parity of the input's length picks the screen layout, so both are reached without taking
    // a byte away from the file text.
    camera.params.tripleWide = static_cast<int32_t>(size % 2);
    testkit::NullModelObject cone;
    // The name and the model stand at the same index. One object serves as both model and
    // instance.
    gfx.modelNames = {"Cone"};
    gfx.models = {&cone};
    gfx.instances = {&cone};
    // The flag names are registered before anything below asks for them by name, both for the
    // services and in add().
    for (const char* name : {"AIR", "GROUND", "REMOTEOBJECT", "ENEMY"}) obj.objRegisterStatusFlag(name);
    // The services are state shared beyond this call, and from here on they point at locals of
    // this function. They must be reset before those locals go away.
    HudServices& s = hudServices();
    s.gfx = &gfx;
    s.camera = &camera;
    s.obj = &obj;
    s.vmg = &vmg;
    s.msn = &msn;
    s.avn = &avn;
    s.air = obj.objGetStatusFlags("AIR");
    s.ground = obj.objGetStatusFlags("GROUND");
    avn.radarTexture = 9;

    // A deque, because emplace_back leaves references to its earlier elements valid. The player
    // and target references and the addresses given to obj would dangle if a vector grew.
    std::deque<testkit::OrderedObject> objects;
    auto add = [&](int index, const DVec3& p, const char* flags) -> testkit::OrderedObject& {
        testkit::OrderedObject& o = objects.emplace_back();
        o.hasInfo = o.hasSensorTarget = true;
        o.position = p;
        o.setObjectFlags(obj.objGetStatusFlags(flags));
        o.floatValues = {{0, 1200.0f}, {1, 80.0f}, {3, 150.0f}, {4, 0.5f}, {18, 0.6f}};
        o.properties = {{19, 1}, {29, 1}, {32, 1}, {37, 1}};
        // The index goes into the handle, and the views table below builds its handles the same
        // way, so a number there means the object added under it.
        obj.add(objectHandleMake(0, index), &o);
        return o;
    };
    testkit::OrderedObject& player = add(0, DVec3{0.0, 0.0, 0.0}, "AIR");
    testkit::OrderedObject& target = add(1, DVec3{300.0, 4000.0, 200.0}, "AIR");
    add(2, DVec3{-200.0, 2500.0, 0.0}, "GROUND");
    add(3, DVec3{0.0, -3000.0, 0.0}, "AIR");
    player.targetId = target.getObjectID();
    player.hasWaypoint = true;
    player.waypoint = DVec3{1000.0, 5000.0, 500.0};
    obj.playerObject = player.getObjectID();
    vmg.current = vmg.addView("Cockpit");
    vmg.views[0].insideView = 1;

    {
        // The HUD lives in a block of its own, so that its destructor runs while the services are
        // still set.
        HudSystem hud;
        hud.hudInitHUD("Hud.ini");
        fuzz::fuzzCheck(hud.displayCount() >= 0 && hud.displayCount() <= 999, "display count");
        // Counted before the frames, because each frame clears the recorded calls. The total is
        // held for comparison with the deletions at the release.
        const int cones = gfx.count("gfxCreateModelInstance");
        fuzz::fuzzCheck(std::isfinite(hud.lineHeight()) && std::isfinite(hud.bottomLeft()[0]) &&
                            std::isfinite(hud.bottomRight()[1]) && std::isfinite(hud.displayWidth()),
                        "box layout finite");
        // The object each frame is seen from. With the switches in the loop, frame 0 is the player
        // with radar on and a target, frame 1 the same without a target, frame 2 the target's view
        // with radar on, frame 3 the ground object with radar off, frame 4 the aircraft behind
        // with a target but radar off, and frame 5 the player with neither.
        const ObjectHandle views[] = {0, 0, 1, 2, 3, 0};
        for (int frame = 0; frame < 6; ++frame) {
            avn.radarMode = frame < 3 ? kRadarSearch : kRadarOff;
            avn.targetObject = frame % 2 == 0 ? &target : nullptr;
            vmg.views[0].camera.focusObject = objectHandleMake(0, views[frame]);
            // Emptied for each frame, so that checkFinite judges the calls of this frame alone.
            gfx.calls.clear();
            hud.hudSetViewPosition(camera.position);
            hud.hudDrawHUD();
            checkFinite(gfx);
        }
        hud.hudDrawOverlay();
        // Emptied again, so that the deletions counted below are those made by the release itself.
        gfx.calls.clear();
        hud.hudReleaseHUD();
        fuzz::fuzzCheck(hud.displayCount() == 0, "every display deleted");
        fuzz::fuzzCheck(gfx.count("gfxDeleteModelInstance") == cones, "every cone given back");
    }
    // Drops the pointers to this call's locals, so the next input starts from empty services.
    s = HudServices{};
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("HUD.ini", fuzz::sourceFile("data/game/HUD.ini"));
    // Values at the limits of their types: 1e39 is beyond the largest float (about 3.4e38), 1e38
    // fits but overflows when multiplied by four, 1e-45 is at the very bottom of the float range,
    // and the box and cone sizes sit at the ends of a 32-bit integer. Others are plainly nan or
    // inf, to reach the finite checks.
    seeds.emplace_back("cones_and_radar.ini",
                       "[Debug]\nDisplayDebug=TRUE\n[Font]\nTextSize=2000000000\n[InfoDisplay]\n"
                       "BottomLeftPosition=0.5\nBottomRightPosition=1e39,-inf\nDisplayWidth=nan\n"
                       "VerticalBorder=1e38\nBackgroundImage=Box.tga\nEnemyTargetColor=1,nan,0\n"
                       "[Display001]\nDisplayType=DIRECTOR\nObjectType=TARGET_ENEMY\nBoxType=TRIANGLE\n"
                       "BoxSize=2147483647\nConeSize=-2147483647\nConeModelName=Cone\n"
                       "[Display002]\nDisplayType=RADAR\nInitTime=1e-45\nWidth=inf\nPosX=nan\n"
                       "[Display003]\nDisplayType=DIRECTOR\nObjectType=NEXT_WAYPOINT\nBoxType=DIAMOND\n"
                       "BoxSize=1000000\n[Display004]\nDisplayType=DIRECTOR\nObjectType=TARGET_UNKNOWN\n"
                       "ConeModelName=Cone\n[Display005]\nDisplayType=RADAR\nInitTime=-1\n");
}
