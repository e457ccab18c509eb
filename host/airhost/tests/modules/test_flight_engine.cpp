// A flight engine for the host's tests. Like the real one it acquires MSN when it starts (and logs
// whether it got it) and registers FLT. A flight logs its folder and start-up file, then pumps the
// host's messages once a frame until the pump ends it (1, as a closed window ends a flight) or
// the start-up file's name asks for its own end after a few frames ("Exit3.ini": the exit code 0
// after three frames, "Quit3.ini": the quit code 1). "Probe.ini" loads a small part of a flight
// around the frames: the speech data and the mission's speech concepts, the view list, the object
// types, the mission's objects and the player object, the view on it; each frame steps the objects by 0.05 s;
// it logs what the mission control and the objects answer, then unloads in reverse.

#include <cstdlib>
#include <cstring>

#include "support/interfaces/app.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/spc.h"
#include "support/interfaces/vmg.h"
#include "support/module_entry.h"
#include "support/strings.h"

namespace {

template <typename T>
T* acquire(const char* code) {
    T* p = nullptr;
    imGet(moduleGlobals().im, code, &p);
    return p;
}

template <typename T>
void release(const char* code, T*& p) {
    if (p != nullptr) imRelease(moduleGlobals().im, code, &p);
}

void logPosition(const char* what, ObjInterface* obj, ObjectHandle handle) {
    MotionState* motion = nullptr;
    obj->objGetObjectInterface(handle, kInterfaceMotionState, reinterpret_cast<void**>(&motion));
    if (motion == nullptr) return;
    ObjectInfo* info = nullptr;
    obj->objGetObjectInterface(handle, kInterfaceObjectInfo, reinterpret_cast<void**>(&info));
    DVec3 p;
    motion->getPosition(&p);
    dbgPrint("Testflight: %s %.1f %.1f %.1f speed %.2f", what, p.x, p.y, p.z,
             info != nullptr ? info->getForwardSpeed() : 0.0f);
}

// The part of a flight's load that the stand-ins serve, the frames, and the unload.
int probeFlight(MsnInterface* msn) {
    GfxInterface* gfx = acquire<GfxInterface>("GFX");
    SpcInterface* spc = acquire<SpcInterface>("SPC");
    ObjInterface* obj = acquire<ObjInterface>("OBJ");
    VmgInterface* vmg = acquire<VmgInterface>("VMG");
    int frames = 0;
    if (gfx != nullptr && spc != nullptr && obj != nullptr && vmg != nullptr && msn != nullptr) {
        DeviceSettings device{};
        device.width = 320;
        device.height = 240;
        device.colorDepth = 32;
        device.depthBufferWanted = 1;
        device.depthBits = 24;
        device.maxVertices = 4096;
        device.maxIndices = 12288;
        device.textureListSize = 256;
        device.modelListSize = 32;
        device.maxMeshesPerScene = 64;
        device.maxModelsPerScene = 64;
        const EngineSettings engine{0, 0, 0, 2, 0};
        dbgPrint("Testflight: graphics %d", gfx->gfxInitialize(&device, &engine));
        spc->spcLoadSpeechData("Speech.ini");
        dbgPrint("Testflight: concepts");
        msn->msnLoadSpeechConcepts("Speech.ini");
        dbgPrint("Testflight: concepts loaded");
        void* block = nullptr;
        msn->msnGetMissionStatus(&block);
        dbgPrint("Testflight: event log %d", static_cast<MissionStatus*>(block)->events.count());
        vmg->vmgLoadViewData("Views.ini");  // before the object types, which look up their views
        obj->objInitObjectTypes();
        dbgPrint("Testflight: mission objects %d", msn->msnCreateMissionObjects());
        const ObjectHandle player = msn->msnGetPlayerObject();
        obj->objSetPlayerObject(player);
        vmg->vmgSetViewObjects(vmg->vmgFindView("Chase"), player, 1);
        logPosition("start", obj, player);
        while (moduleGlobals().app->appProcessMessages()) {
            obj->objUpdateObjects(0.05f);
            vmg->vmgUpdate(0.05f);
            ++frames;
        }
        logPosition("end", obj, player);
        double eye[3];
        vmg->vmgGetViewPosition(eye);
        dbgPrint("Testflight: view %.1f %.1f %.1f", eye[0], eye[1], eye[2]);
        vmg->vmgUnloadViewData();
        obj->objSetPlayerObject(kNoObject);
        msn->msnDestroyMissionObjects();
        obj->objReleaseObjectTypes();
        msn->msnFreeSpeechConcepts();
        spc->spcUnloadSpeechData();
        gfx->gfxShutdown();
    }
    release("VMG", vmg);
    release("OBJ", obj);
    release("SPC", spc);
    release("GFX", gfx);
    return frames;
}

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
        if (std::strcmp(startupFile, "Probe.ini") == 0) {
            frames = probeFlight(msn);
            dbgPrint("Testflight: %d frames", frames);
            return 1;
        }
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
                            start,        stop};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
