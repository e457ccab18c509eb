// A flight engine for the host's tests. Like the real one it acquires MSN when it starts (and logs
// whether it got it) and registers FLT. A flight logs its folder and start-up file, then pumps the
// host's messages once a frame until the pump ends it (1, as a closed window ends a flight) or
// the start-up file's name asks for its own end after a few frames ("Exit3.ini": the exit code 0
// after three frames, "Quit3.ini": the quit code 1).
#include <cstdlib>
#include <cstring>

#include "support/interfaces/app.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/msn.h"
#include "support/module_entry.h"
#include "support/strings.h"

namespace {

class TestFlight final : public FltInterface {
public:
    int fltRunFlight(const char* folder, const char* startupFile) override {
        dbgPrint("Testflight: flight %s %s", folder, startupFile);
        int endAfter = -1;
        int endCode = 1;
        if (std::strncmp(startupFile, "Exit", 4) == 0 || std::strncmp(startupFile, "Quit", 4) == 0) {
            endAfter = std::atoi(startupFile + 4);
            endCode = startupFile[0] == 'E' ? 0 : 1;
        }
        int frames = 0;
        int result = 1;
        for (;;) {
            if (frames == endAfter) {
                result = endCode;
                break;
            }
            if (!moduleGlobals().app->appProcessMessages()) break;
            ++frames;
        }
        dbgPrint("Testflight: %d frames", frames);
        return result;
    }
    void fltEndFlight(int) override {}
    float fltGetTimeCompression() override { return 1.0f; }
    int fltIsPaused() override { return 0; }
    int fltSetPaused(int) override { return 0; }
    void fltSetScreenShotFolder(const char*) override {}
    void fltTakeScreenShot() override {}
    void fltGetFlightFolder(char* buffer, int size) override { strCopy(buffer, ".\\", size); }
    float fltGetUpdateRate() override { return 0.0f; }

    MsnInterface* msn = nullptr;
};

TestFlight g_flight;

void start() {
    imGet(moduleGlobals().im, "MSN", &g_flight.msn);
    dbgPrint("Testflight: mission control %s", g_flight.msn != nullptr ? "held" : "missing");
}

void stop() {
    if (g_flight.msn != nullptr) imRelease(moduleGlobals().im, "MSN", &g_flight.msn);
}

const ServiceModule kModule{"Testflight", "FLT", static_cast<FltInterface*>(&g_flight), nullptr, nullptr,
                            start, stop};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
