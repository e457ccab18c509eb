/*
 * Builds the world a HUD test draws in and reads back what was drawn. SetUp writes the text table
 * and registers the doubles with the interface manager, so it precedes the module's set-up in
 * start(), which then loads Hud.ini. player() and object() place aircraft whose fields a test may
 * change between frames, and draw() leaves one frame in the call lists. The text helpers parse
 * those lists, and TearDown checks that the interfaces were given back.
 */
#include "avionics/HUD/tests/hud_rig.h"

#include <cmath>

#include "host/core/interface_manager.h"
#include "support/interfaces/opt.h"

namespace hudtest {

// Position is the key: SetUp writes entry i as "Hud" plus i, so an insertion renumbers every later
// text.
const std::vector<std::string> kHudTexts = {
    "Mission accomplished",  // 0
    "Mission failed",        // 1
    "Waypoint %d: %.1f nm",  // 2
    "(3)",                   // 3
    "(4)",                   // 4
    "Autopilot",             // 5
    "Gear down",             // 6
    "Time x%.0f",            // 7
    "Speed %.0f kt",         // 8
    "Alt %.0f ft",           // 9
    "Heading %.2f",          // 10
    "Range %.1f nm",         // 11
    "Range %.0f nm",         // 12
    "Range --",              // 13
    "Throttle %.0f%%",       // 14
    "Unknown",               // 15
    "TARGET",                // 16
    " LOW",                  // 17
    " AB",                   // 18
    "Jammer on",             // 19
    "Flares out",            // 20
    "Flares and jammer",     // 21
    "Master arm",            // 22
};

PinholeCamera::PinholeCamera() {
    params.viewportLeft = 0;
    params.viewportTop = 0;
    params.viewportRight = 639;
    params.viewportBottom = 479;
    params.fieldOfView = 90.0f;
    params.farDistance = 10000.0f;
}

// A point 1000 ahead and 100 up gives k = 0.001 and y = 240 - 32 = 208. Straight behind, the
// result is the screen centre with a negative out[1], so only that sign tells the two apart.
void PinholeCamera::cameraProjectWorld(float out[3], const double w[3]) {
    const float r = static_cast<float>(w[0] - position[0]), d = static_cast<float>(w[1] - position[1]);
    const float u = static_cast<float>(w[2] - position[2]);
    const float k = d > 0.0f ? 1.0f / d : 1.0f;
    out[0] = 320.0f + 320.0f * r * k;
    out[1] = d / 10000.0f;
    out[2] = 240.0f - 320.0f * u * k;
}

// The result is relative to the camera, as `position` is not added. Here `depth` is the forward
// distance, not the d / 10000 of the projection: (619, 240) at depth 1 gives x = 299 / 320 =
// 0.934.
void PinholeCamera::cameraUnproject(float out[3], const float s[3], float depth) {
    out[0] = (s[0] - 320.0f) / 320.0f * depth;
    out[1] = depth;
    out[2] = -(s[2] - 240.0f) / 320.0f * depth;
}

// With margin 20 the edges are 20 and 619, 20 and 459. The point (920, 840) first becomes (619,
// 539), then (539, 459). The divisions hold as long as the shrunk viewport still contains the
// centre (320, 240).
int PinholeCamera::cameraClampToScreenMargin(float s[3], int margin) {
    const float left = static_cast<float>(params.viewportLeft + margin);
    const float right = static_cast<float>(params.viewportRight - margin);
    const float top = static_cast<float>(params.viewportTop + margin);
    const float bottom = static_cast<float>(params.viewportBottom - margin);
    int moved = 0;
    if (s[0] < left || s[0] > right) {
        const float border = s[0] < left ? left : right;
        s[2] = (border - 320.0f) / (s[0] - 320.0f) * (s[2] - 240.0f) + 240.0f;
        s[0] = border;
        moved = 1;
    }
    // Tests the point as the first step left it. This step only pulls it toward the centre, so x
    // stays within its edges.
    if (s[2] < top || s[2] > bottom) {
        const float border = s[2] < top ? top : bottom;
        s[0] = (border - 240.0f) / (s[2] - 240.0f) * (s[0] - 320.0f) + 320.0f;
        s[2] = border;
        moved = 1;
    }
    return moved;
}

void HudTest::SetUp() {
    for (const char* name : {"AIR", "GROUND", "REMOTEOBJECT", "FRIENDLY", "ENEMY"})
        obj.objRegisterStatusFlag(name);
    std::vector<StrTableEntry> entries;
    for (size_t i = 0; i < kHudTexts.size(); ++i)
        entries.push_back({"Hud" + std::to_string(i), kHudTexts[i]});
    // A failure here ends SetUp before the interfaces are registered; TearDown still runs and
    // skips the codes it doesn't find.
    ASSERT_TRUE(strTableWriteFile(core.dir.file("HudText.str").c_str(), entries));
    text.start(Language::kBritish);
    mission.header.missionKind = 1;  // a mission file: waypoints and the mission state shown
    msn.missionData = &mission;
    gfx.camera = &camera;
    vmg.current = vmg.addView("Cockpit");
    InterfaceManager& im = core.im();
    im.imRegisterInterface("FLT", static_cast<FltInterface*>(&flt), nullptr);
    im.imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr);
    im.imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr);
    im.imRegisterInterface("VMG", static_cast<VmgInterface*>(&vmg), nullptr);
    im.imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr);
    im.imRegisterInterface("TXT", static_cast<TxtInterface*>(&text), nullptr);
    im.imRegisterInterface("TER", static_cast<TerInterface*>(&terrain), nullptr);
    im.imRegisterInterface("NET", static_cast<NetInterface*>(&net), nullptr);
}

// The module must exit before the counts are read, or its own holds would fail the check. A test
// that calls moduleExit itself clears `started`, which prevents a second exit.
void HudTest::TearDown() {
    if (started) hud.moduleExit();
    text.stop();
    for (const char* code : {"FLT", "GFX", "OBJ", "VMG", "MSN", "TXT", "TER", "NET", "AVN"}) {
        if (!core.registered(code)) continue;
        EXPECT_EQ(core.count(code), 0) << code << " given back";
        core.im().imUnregisterInterface(code);
    }
}

void HudTest::options(const std::string& keys) {
    core.dir.write("Options.ini", "[GameplayOptions]\r\n" + keys);
    OptInterface* opt = core.acquire<OptInterface>("OPT");
    ASSERT_NE(opt, nullptr);
    opt->optLoadOptions("Options.ini");  // in the working folder: the test's game folder
    core.release("OPT", opt);
}

// AVN and the multiplayer flag are set before moduleInit, because they decide which interfaces the
// module takes.
void HudTest::start(const char* data, bool withAvn, bool multiplayer) {
    if (withAvn) core.im().imRegisterInterface("AVN", static_cast<AvnInterface*>(&avn), nullptr);
    msn.multiplayer = multiplayer ? 1 : 0;
    hud.moduleInit();
    started = true;
    if (data == nullptr) {
        hud.hudInitHUD("NoSuchHud.ini");
        return;
    }
    core.dir.write("Hud.ini", data);
    hud.hudInitHUD("Hud.ini");
}

testkit::OrderedObject& HudTest::object(int32_t index, const DVec3& position, const char* flags) {
    // A deque keeps earlier elements in place as it grows, so the pointers given to `obj` and the
    // references tests hold stay valid.
    testkit::OrderedObject& o = objects.emplace_back();
    o.hasInfo = true;
    o.hasSensorTarget = true;
    o.position = position;
    o.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    o.setObjectFlags(obj.objGetStatusFlags(flags));
    obj.add(objectHandleMake(0, index), &o);
    return o;
}

// Index 0 yields the handle kPlayerId.
testkit::OrderedObject& HudTest::player() {
    testkit::OrderedObject& p = object(0, DVec3{0.0, 0.0, 0.0});
    p.name = "Lead";
    obj.playerObject = kPlayerId;
    vmg.views[static_cast<size_t>(vmg.current)].camera.focusObject = kPlayerId;
    return p;
}

// The space after the name keeps gfxDrawTextRel calls out.
std::vector<std::string> HudTest::screenTexts() const {
    std::vector<std::string> out;
    for (const std::string& call : gfx.calls)
        if (call.rfind("gfxDrawText ", 0) == 0) out.push_back(call);
    return out;
}

// Relies on textCalls() and texts() matching index by index. Centred calls end in " 0 1", box
// lines in " 0 0".
std::vector<std::string> HudTest::statusTexts() const {
    std::vector<std::string> out;
    const std::vector<std::string> calls = textCalls(), lines = texts();
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].size() > 4 && calls[i].compare(calls[i].size() - 4, 4, " 0 1") == 0)
            out.push_back(lines[i]);
    return out;
}

std::vector<std::string> HudTest::texts() const {
    std::vector<std::string> out;
    for (const std::string& call : gfx.callsOf("gfxDrawTextRel")) {
        // "gfxDrawTextRel <text> <x> <y> 0 <flags>": the text is what lies before the last four fields.
        size_t end = call.size();
        // Searches from the back because the text may hold spaces; end - 1 steps past the space
        // just found. "gfxDrawTextRel Lead 0.03 0.81 0 0" is cut down to "gfxDrawTextRel Lead".
        for (int i = 0; i < 4; ++i) end = call.rfind(' ', end - 1);
        out.push_back(
            call.substr(std::string("gfxDrawTextRel ").size(), end - std::string("gfxDrawTextRel ").size()));
    }
    return out;
}

// Only the call lists are emptied; what `hud` remembers, such as the last target, carries over
// between frames.
void HudTest::draw() {
    gfx.calls.clear();
    msn.calls.clear();
    avn.calls.clear();
    hud.hudDrawHUD();
}

}  // namespace hudtest
