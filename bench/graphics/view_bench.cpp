// The view manager's frame: one vmgUpdate and the flight engine's camera reads, with 20 views of the
// sample's classes (5 of them updated always) on a flying aircraft, an enemy 3 km ahead of it. The
// current view is each of the kinds in turn. Services are answering doubles that write nothing down.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "host/core/file_manager.h"
#include "platform/os/file.h"
#include "support/interfaces/obj.h"
#include "support/module_globals.h"
#include "testing/fake_obj.h"
#include "testing/fixed_camera.h"
#include "testing/noop_services.h"
#include "world/Camerahub/view_manager.h"

namespace {

const char* const kControls[] = {
    "VIEW_COCKPIT",   "VIEW_CHASE",      "VIEW_SHOULDER",  "VIEW_FLYBY",  "VIEW_TOWER",  "VIEW_PADLOCK",
    "VIEW_TACTICAL",  "VIEW_TARGET",     "VIEW_FREE",      "VIEW_MOVING", "VIEW_WEAPON", "VIEW_SNAP_UP",
    "VIEW_SNAP_LEFT", "VIEW_SNAP_RIGHT", "VIEW_SNAP_BACK", "VIEW_NEXT",   "VIEW_PREV",   "VIEW_ZOOM_IN",
    "VIEW_ZOOM_OUT",  "VIEW_PITCH",      "VIEW_YAW"};

class NamedCtl final : public testkit::NoopCtl {
public:
    int32_t ctlFindControl(const char* name) override {
        // Compares whole names, so VIEW_COCKPIT gives 0 and VIEW_YAW gives 20. The null test comes
        // before the std::string is built, since constructing one from null is undefined; null and
        // unknown names both give -1.
        for (int32_t i = 0; i < static_cast<int32_t>(std::size(kControls)); ++i)
            if (name != nullptr && std::string(name) == kControls[i]) return i;
        return -1;
    }
};

// The camera is a member, so the pointer handed out is valid only as long as this object lives.
class CameraGfx final : public testkit::NoopGfx {
public:
    CameraObject* gfxGetCamera() override { return &camera; }
    testkit::FixedCamera camera;
};

// The sample's classes with 20 views: its own 17 and three more chase cameras, five updated always.
std::string viewList() {
    // Binary mode keeps line ends as they are in the file; the searches below match a name only
    // when a bare newline follows it.
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/Views.ini", std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // The part before the marker holds the views and can be extended; the rest is put back
    // unchanged at the end. The marker has to be in the file, as the final substr throws
    // std::out_of_range without it.
    std::string views = text.substr(0, text.find("; --- Object queries"));
    const char* always[] = {"ViewName=Tactical\n", "ViewName=Target\n"};
    for (const char* name : always) {
        const size_t at = views.find(name);
        // The new line goes directly after the ViewName line, which keeps it in that view's
        // section. A name that is not found is skipped.
        if (at != std::string::npos) views.insert(at + std::string(name).size(), "UpdateAlways=TRUE\n");
    }
    for (int i = 0; i < 3; ++i)
        views += "[View0" + std::to_string(18 + i) + "]\nViewName=Chase" + std::to_string(i) +
                 "\nViewClassName=Chase\nObjectFrom=Aircraft\nUpdateAlways=TRUE\nAngleOffsets=-10," +
                 std::to_string(120 * i) + ",0\n";
    return views + text.substr(text.find("; --- Object queries"));
}

class ViewFrame {
public:
    ViewFrame() {
        // The process id in the folder name keeps benchmarks running at the same time out of each
        // other's files.
        folder_ =
            std::filesystem::temp_directory_path() / ("airhost_view_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "Views.ini", std::ios::binary) << viewList();
        previous_ = plat::os::getCurrentDir();
        plat::os::setCurrentDir(folder_.string().c_str());
        fileManagerStart();
        moduleGlobals().fmg = &fileManager();
        obj.groups["AircraftGroup"] = 1;
        obj.objRegisterStatusFlag("AIR");
        const ObjectFlags enemy = obj.objRegisterStatusFlag("ENEMY");
        for (int i = 0; i < 2; ++i) {
            testkit::OrderedObject& p = planes[i];
            // The first aircraft is at y = 8000, the second at 11000, and both fly along y at 120
            // m/s, so the gap between them stays 3 km.
            p.position = DVec3{16000.0, 8000.0 + 3000.0 * i, 600.0};
            p.orientation = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
            p.velocity = Vec3{0.0f, 120.0f, 0.0f};
            p.hasViewPart = p.hasVehiclePart = p.hasCollision = true;
            p.boundingRadius = 6.0f;
            p.bodyVelocity = Vec3{0.0f, 120.0f, 0.0f};
            // The 1 in the handle is the number given to AircraftGroup above, and i tells the two
            // aircraft apart. The object is borrowed, not handed over: planes belongs to this
            // class.
            obj.add(objectHandleMake(1, i), &p);
        }
        planes[1].setObjectFlags(enemy);
        obj.playerObject = objectHandleMake(1, 0);
        gfx.camera.params.fieldOfView = 60.0f;
        gfx.camera.params.aspect = 1.333f;
        // The manager gets pointers to members of this object, and it must have them before it
        // starts and loads the list.
        manager.useServices(ViewServices{&obj, &ctl, &wld, &gfx, &msn, nullptr});
        manager.start();
        // The view count is checked too, so a list that loads with a different number of views is
        // not timed as if it had 20.
        ok = manager.vmgLoadViewData("Views.ini") == 1 && manager.viewCount() == 20;
    }
    ~ViewFrame() {
        // Teardown runs in reverse: the manager stops before the file manager does, and the old
        // directory is restored before the temporary one is deleted.
        manager.stop();
        fileManagerStop();
        moduleGlobals().fmg = nullptr;
        plat::os::setCurrentDir(previous_.c_str());
        std::filesystem::remove_all(folder_);
    }

    // The aircraft flies on; the views update; the flight engine reads the camera.
    void frame(float dt) {
        // At 1/60 s each aircraft moves 120 / 60 = 2 m a frame, before the update, so the views
        // follow the new positions.
        for (testkit::OrderedObject& p : planes) p.position.y += p.velocity.y * dt;
        manager.vmgUpdate(dt);
        double position[3];
        float orientation[9], velocity[3];
        manager.vmgGetViewPosition(position);
        manager.vmgGetViewMatrix(orientation);
        manager.vmgGetViewVelocity(velocity);
        benchmark::DoNotOptimize(manager.vmgGetViewFOV());
        benchmark::DoNotOptimize(manager.vmgGetViewObject());
        benchmark::DoNotOptimize(manager.vmgIsInsideView());
        manager.vmgSetShowCockpit(1);
        // These keep the compiler from discarding the reads as unused.
        benchmark::DoNotOptimize(position);
        benchmark::DoNotOptimize(orientation);
        benchmark::DoNotOptimize(velocity);
    }

    testkit::FakeObj obj;
    testkit::OrderedObject planes[2];
    NamedCtl ctl;
    testkit::NoopWld wld;
    testkit::NoopMsn msn;
    CameraGfx gfx;
    // Declared after the services it points to, so it is destroyed before them.
    ViewManager manager;
    bool ok = false;

private:
    std::filesystem::path folder_;
    std::string previous_;
};

void BM_ViewFrame(benchmark::State& state, const char* current) {
    ViewFrame f;
    const int32_t index = f.manager.vmgFindView(current);
    // The tests stop at the first failure, so vmgSetView is not called with a negative index.
    // Loading and selecting the view happen before the loop and are not timed.
    if (!f.ok || index < 0 || !f.manager.vmgSetView(index, 1)) {
        state.SkipWithError("the view list did not load");
        return;
    }
    for (auto _ : state) f.frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ViewFrame, Cockpit, "Cockpit");
BENCHMARK_CAPTURE(BM_ViewFrame, Chase, "Chase");
BENCHMARK_CAPTURE(BM_ViewFrame, Shoulder, "Shoulder");
BENCHMARK_CAPTURE(BM_ViewFrame, Padlock, "Padlock");
BENCHMARK_CAPTURE(BM_ViewFrame, Tactical, "Tactical");
BENCHMARK_CAPTURE(BM_ViewFrame, Flyby, "Flyby");

}  // namespace
