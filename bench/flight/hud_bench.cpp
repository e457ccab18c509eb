// The head-up display's frame: one hudDrawHUD of the sample game's data file and text table, over a
// player with a next waypoint and a target ahead, with the radar on (target: under 20 us). The
// services draw nothing (no-op doubles); the objects are the object doubles, the texts the real text
// manager's, so what is timed is the display's own work: the lookups, the formatting of every line,
// the markers and the boxes.
#include <benchmark/benchmark.h>

#include <deque>
#include <filesystem>
#include <string>

#include "avionics/HUD/hud_system.h"
#include "services/Lexicon/text_manager.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/noop_services.h"

namespace {

// The objects of a test by handle; the player is index 0.
class HandleObj final : public testkit::NoopObj {
public:
    GameObject* objGetObject(ObjectHandle handle) override {
        const int32_t i = objectHandleIndex(handle);
        return i >= 0 && i < static_cast<int32_t>(objects.size()) ? objects[static_cast<size_t>(i)] : nullptr;
    }
    void objGetObjectInterface(ObjectHandle handle, int32_t kind, void** out) override {
        *out = nullptr;
        if (GameObject* o = objGetObject(handle)) o->getInterface(kind, out);
    }
    ObjectHandle objGetPlayerObject() override { return objectHandleMake(0, 0); }
    ObjectFlags objGetStatusFlags(const char* names) override {
        return std::string(names) == "AIR" ? 1u : (std::string(names) == "GROUND" ? 2u : 0u);
    }
    std::deque<GameObject*> objects;
};

class PlayerView final : public testkit::NoopVmg {
public:
    ObjectHandle vmgGetViewObject() override { return objectHandleMake(0, 0); }
};

class RadarOn final : public testkit::NoopAvn {
public:
    int avnIsRadarOn() override { return 1; }
    int avnGetRadarTexture() override { return 3; }
};

class FontGfx final : public testkit::NoopGfx {
public:
    int gfxCreateFont(const TextFontSettings*) override { return 0; }
    int gfxLoadTexture(const char*, int, int) override { return 2; }
};

void BM_HudDrawFrame(benchmark::State& state) {
    testkit::CoreBringup core;
    std::filesystem::copy_file(std::string(AIRHOST_GAME_DIR) + "/HudText.str", core.dir.file("HudText.str"));
    std::filesystem::copy_file(std::string(AIRHOST_GAME_DIR) + "/HUD.ini", core.dir.file("HUD.ini"));
    TextManager text;
    text.start(Language::kBritish);
    FontGfx gfx;
    HandleObj obj;
    PlayerView vmg;
    testkit::NoopMsn msn;
    testkit::NoopFlt flt;
    testkit::NoopCamera camera;
    RadarOn avn;
    std::deque<testkit::OrderedObject> objects;
    for (int i = 0; i < 2; ++i) {
        testkit::OrderedObject& o = objects.emplace_back();
        o.hasInfo = o.hasSensorTarget = true;
        o.setObjectFlags(1u);
        o.name = i == 0 ? "Lead" : "Raider 1";
        o.typeFullName = "Swift";
        o.position = DVec3{0.0, 5000.0 * i, 600.0};
        o.floatValues = {{0, 600.0f}, {1, 450.0f}, {3, 120.0f}, {4, 0.8f}};
        o.heading = 0.3f;
        obj.objects.push_back(&o);
    }
    objects[0].targetId = objectHandleMake(0, 1);
    objects[0].hasWaypoint = true;
    objects[0].waypoint = DVec3{3000.0, 9000.0, 800.0};
    HudServices& s = hudServices();
    s.gfx = &gfx;
    s.camera = &camera;
    s.obj = &obj;
    s.vmg = &vmg;
    s.msn = &msn;
    s.flt = &flt;
    s.txt = &text;
    s.avn = &avn;
    s.air = 1u;
    s.ground = 2u;
    {
        HudSystem hud;
        hud.hudInitHUD("HUD.ini");
        hud.hudDrawHUD();
        for (auto _ : state) hud.hudDrawHUD();
        state.counters["displays"] = hud.displayCount();
        hud.hudReleaseHUD();
    }
    s = HudServices{};
    text.stop();
}
BENCHMARK(BM_HudDrawFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
