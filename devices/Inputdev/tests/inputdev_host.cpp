#include "devices/Inputdev/tests/inputdev_host.h"

#include <filesystem>
#include <utility>

#include "host/core/debug_log.h"
#include "host/core/dll_manager.h"
#include "host/core/file_manager.h"
#include "host/core/interface_manager.h"
#include "host/core/memory_manager.h"

namespace inputdev::testing {

namespace {

Messages g_events;
Messages g_axisEvents;

InterfaceManager* g_im = nullptr;
DllManager* g_dll = nullptr;

}  // namespace

InputdevHost::InputdevHost(const HostOptions& options)
    : cwd(std::make_unique<testkit::ScopedWorkingDir>(dir.path())), window(options.window),
      app(options.withWindow ? &window : nullptr) {
    g_events.clear();
    g_axisEvents.clear();
    plat::win::InputScript script = plat::win::parseInputScript(options.script);
    EXPECT_TRUE(script.errors.empty()) << (script.errors.empty() ? "" : script.errors[0].message);
    window.loadScript(script);
    window.showWindow(plat::win::kShowNormal);  // in front: the activation message is queued
    if (!options.trackerLibrary.empty())
        dir.write("Tracker.ini", "[Tracker]\r\nLibrary=" + options.trackerLibrary + "\r\n");
    std::filesystem::copy_file(INPUTDEV_MODULE, dir.file("Inputdev.so"));

    memoryManagerStart();
    g_im = interfaceManagerInit();
    g_im->imRegisterInterface("DBG", static_cast<DbgInterface*>(&debugLog()), nullptr);
    g_im->imRegisterInterface("MEM", static_cast<MemInterface*>(&memoryManager()), nullptr);
    g_im->imRegisterInterface("APP", static_cast<AppInterface*>(&app), nullptr);
    g_dll = dllManagerInit(g_im);
    fileManagerInit();
    g_im->imRegisterInterface("FMG", static_cast<FmgInterface*>(&fileManager()), nullptr);
    EXPECT_EQ(g_dll->dllLoadLibrary("Inputdev"), 1);
    g_im->imGetInterface("INP", reinterpret_cast<void**>(&inp));
    EXPECT_NE(inp, nullptr);
    if (inp != nullptr && options.initialize) {
        inp->inpSetEventCallback(recordEvent);
        inp->inpSetAxisEventCallback(recordAxisEvent);
        inp->inpInitialize(1);
    }
}

void InputdevHost::unload() {
    if (g_dll == nullptr || g_dll->moduleCount() == 0) return;
    g_im->imReleaseInterface("INP", reinterpret_cast<void**>(&inp));
    EXPECT_EQ(g_dll->dllFreeLibrary("Inputdev"), 1);
    EXPECT_EQ(g_dll->moduleCount(), 0);
}

InputdevHost::~InputdevHost() {
    unload();
    dllManagerShutdown();
    fileManagerShutdown();
    g_im->imUnregisterInterface("FMG");
    g_im->imUnregisterInterface("APP");
    g_im->imUnregisterInterface("MEM");
    g_im->imUnregisterInterface("DBG");
    interfaceManagerShutdown();
    memoryManagerStop();
    g_im = nullptr;
    g_dll = nullptr;
}

void InputdevHost::frames(int count) {
    for (int i = 0; i < count; ++i) {
        app.appProcessMessages();
        inp->inpUpdate();
    }
}

Messages InputdevHost::takeEvents() { return std::exchange(g_events, {}); }
Messages InputdevHost::takeAxisEvents() { return std::exchange(g_axisEvents, {}); }

int InputdevHost::recordEvent(const InputMessage* message) {
    g_events.push_back(*message);
    return 0;
}

int InputdevHost::recordAxisEvent(const InputMessage* message) {
    g_axisEvents.push_back(*message);
    return 0;
}

}  // namespace inputdev::testing
