/*
 * Shows a scene of slowly turning models with sound until the application's message loop ends. The
 * viewer file is read into one settings structure, which sets up the graphics device, the model
 * instances, the camera and the fade-in. Each frame advances the clock, then the sound, then draws
 * and presents. Models are loaded with the working folder switched temporarily, and at the end
 * everything that depends on the device is released before the device is shut down.
 */
#include "host/airhost/model_viewer.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "graphics/showcase/showcase_scene.h"
#include "host/airhost/host_sound.h"
#include "host/core/app_service.h"
#include "host/core/debug_log.h"
#include "host/core/frame_clock.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/im.h"
#include "support/interfaces/model_object.h"
#include "support/module_globals.h"
#include "support/paths.h"

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

// One [ModelNNN] section of the viewer file, with its live instance. The instance stays null when
// the model cannot be loaded, and the clean-up tests for that.
struct ViewerModel {
    char name[64];
    float position[3];
    float heading;   // radians at time 0
    float turnRate;  // radians a second
    int textureSet;
    int animation;  // sequence set to time 0.5, -1 for none
    char damagedNode[64];
    ModelObject* instance;
};

struct ViewerSettings {
    DeviceSettings device{};
    char modelFolder[260];
    double camera[3];
    double target[3];
    float fieldOfView;
    float farDistance;
    float groundSize;
    float fadeSeconds;
    char text[128];
    std::vector<ViewerModel> models;
};

void readSettings(IniFile& ini, int width, int height, ViewerSettings& out) {
    const char* v = "Viewer";
    DeviceSettings& d = out.device;
    // The window's size is the fallback, so the device matches the window unless the file says
    // otherwise.
    d.width = ini.iniGetInt(v, "Width", width);
    d.height = ini.iniGetInt(v, "Height", height);
    d.colorDepth = 32;
    d.depthBufferWanted = 1;
    d.depthBits = 24;
    d.maxVertices = ini.iniGetInt(v, "MaxVertices", 8192);
    d.maxIndices = ini.iniGetInt(v, "MaxIndices", 24576);
    d.textureListSize = 256;
    d.modelListSize = 32;
    d.maxMeshesPerScene = 64;
    d.maxModelsPerScene = 64;
    d.lightListSize = 8;
    ini.iniGetString(v, "ModelFolder", "Models", out.modelFolder, sizeof out.modelFolder);
    ini.iniGetTriple(v, "Camera", out.camera);
    ini.iniGetTriple(v, "Target", out.target);
    out.fieldOfView = ini.iniGetFloat(v, "FieldOfView", 60.0f);
    out.farDistance = ini.iniGetFloat(v, "FarDistance", 2000.0f);
    out.groundSize = ini.iniGetFloat(v, "GroundSize", 400.0f);
    out.fadeSeconds = ini.iniGetFloat(v, "FadeSeconds", 1.0f);
    ini.iniGetString(v, "Text", "Rendercore", out.text, sizeof out.text);
    // Sections are tried from Model001 up and the first missing number ends the list: with
    // Model001 and Model003, just the first is read.
    for (int i = 1;; ++i) {
        char section[32];
        formatChecked(section, sizeof section, "Model%03d", "d", i);
        if (!ini.iniSectionExists(section)) break;
        ViewerModel m{};
        ini.iniGetString(section, "Name", "", m.name, sizeof m.name);
        double p[3];
        ini.iniGetTriple(section, "Position", p);
        for (int k = 0; k < 3; ++k) m.position[k] = static_cast<float>(p[k]);
        // The file gives degrees, the structure holds radians: Heading=90 becomes about 1.571. The
        // fallback turn rate of 20 degrees a second makes a full turn in 18 s.
        m.heading = ini.iniGetFloat(section, "Heading", 0.0f) * kDegrees;
        m.turnRate = ini.iniGetFloat(section, "TurnRate", 20.0f) * kDegrees;
        m.textureSet = ini.iniGetInt(section, "TextureSet", 0);
        m.animation = ini.iniGetInt(section, "Animation", -1);
        ini.iniGetString(section, "DamagedNode", "", m.damagedNode, sizeof m.damagedNode);
        // A section without a name is left out but does not end the list.
        if (m.name[0] != 0) out.models.push_back(m);
    }
}

}  // namespace

int runModelViewer(ImInterface* im, const char* viewerFile, int windowWidth, int windowHeight) {
    GfxInterface* gfx = nullptr;
    if (!imGet(im, "GFX", &gfx)) {
        sayOnError("Airhost: --viewer needs the graphics module (Rendercore) in Airhost.ini");
        return 1;
    }
    IniFile ini(viewerFile, 0, 0, kIniReadReserve);
    ViewerSettings settings;
    if (!ini.iniSectionExists("Viewer"))
        sayOnError("Airhost: the viewer file %s cannot be read; an empty scene is shown", viewerFile);
    // Runs even after the message above; the fallbacks then fill in what the file does not give.
    readSettings(ini, windowWidth, windowHeight, settings);
    const EngineSettings engine{0, 0, 0, 2, 1};
    if (!gfx->gfxInitialize(&settings.device, &engine)) {
        sayOnError("Airhost: the graphics device cannot start");
        // Nothing but GFX has been acquired at this point, so it is all that has to be given back.
        imRelease(im, "GFX", &gfx);
        return 1;
    }
    gfx->gfxSetDataPath(settings.modelFolder);

    // The models are read from their folder under the model folder.
    char game[260];
    // Remembered because the working folder belongs to the whole process and has to be put back
    // after loading.
    pathGetCurrentDirectory(game, sizeof game);
    pathChangeDirectory(settings.modelFolder);
    for (ViewerModel& m : settings.models) {
        const int index = gfx->gfxLoadModel(m.name, nullptr, 1);
        // A model that fails is reported and skipped; the others are still loaded.
        if (index < 0) {
            sayOnError("Airhost: the model %s cannot be loaded", m.name);
            continue;
        }
        m.instance = m.textureSet > 0 ? gfx->gfxCreateModelInstanceEx(index, m.textureSet, nullptr)
                                      : gfx->gfxCreateModelInstance(index);
        if (m.instance == nullptr) continue;
        m.instance->modelSetCastShadow(1);
        // The pose is set once here, as the frame loop changes just the heading.
        if (m.animation >= 0) m.instance->modelSetAnimationTime(m.animation, 0.5f);
        if (m.damagedNode[0] != 0) {
            const int node = m.instance->modelFindNode(m.damagedNode);
            // The damaged mesh has to be created before it can be shown.
            m.instance->modelCreateNodeDamagedMesh(node);
            m.instance->modelShowNodeDamaged(node, 1);
        }
    }
    // Must come before the sound starts, as its fallback names, such as Notices.ini and Sounds,
    // are relative to the game folder.
    pathChangeDirectory(game);

    ShowcaseView view;
    // The raw bytes are copied, so the view's points must keep the same layout of three doubles as
    // the settings.
    std::memcpy(view.eye, settings.camera, sizeof view.eye);
    std::memcpy(view.target, settings.target, sizeof view.target);
    view.width = settings.device.width;
    view.height = settings.device.height;
    view.fieldOfView = settings.fieldOfView;
    view.farDistance = settings.farDistance;
    // The file gives the full side and the view wants half: 400 becomes 200.
    view.groundHalfSize = settings.groundSize / 2;
    ShowcaseScene scene;
    scene.create(gfx, view);

    // The camera is the listener; the message window shows the spoken sentence's subtitle.
    ViewerSound sound;
    sound.start(im, ini);

    FrameClock& clock = frameClock();
    clock.clkSetMinFramePeriod(16);
    // Done after the loading, so that the time it took does not count towards the fade, the
    // turning or the sentence's delay.
    clock.clkReset();
    float seconds = 0.0f;
    while (applicationService().appProcessMessages()) {
        clock.clkTick();
        const float frameSeconds = static_cast<float>(clock.clkGetFrameMs()) / 1000.0f;
        seconds += frameSeconds;
        // Runs before the scene is begun, so sound and speech go on even in a frame that cannot be
        // drawn.
        sound.frame(frameSeconds, seconds, settings.camera, scene.orientation());
        // A fade time of zero or less shows the full picture at once and avoids the division. With
        // 1 s, the level is 25 after 0.25 s and stays at 100 from 1 s on.
        const float fade = settings.fadeSeconds > 0.0f ? seconds / settings.fadeSeconds : 1.0f;
        const int fadeLevel = fade >= 1.0f ? 100 : static_cast<int>(fade * 100.0f);
        // When the scene cannot begin, drawing and gfxEndScene are both skipped, keeping the two
        // calls paired. Headings come from the total time, not from adding up steps, so an uneven
        // frame rate does not make them drift.
        if (scene.beginFrame(fadeLevel, settings.farDistance * 0.3f, settings.farDistance)) {
            for (ViewerModel& m : settings.models)
                scene.drawModel(m.instance, m.position, m.heading + m.turnRate * seconds);
            scene.renderObjects(settings.text);
            // Drawn after the objects and before the scene ends, so that the subtitle lies over
            // the picture.
            sound.render();
            gfx->gfxEndScene();
        }
        gfx->gfxPresent();
    }

    // The sound goes first because its message window made its font with the graphics device,
    // which must still be running.
    sound.stop(im);
    for (ViewerModel& m : settings.models)
        if (m.instance != nullptr) gfx->gfxDeleteModelInstance(&m.instance);
    scene.release();
    // The instances and the scene were made through this device, so they are released above, and
    // the interface itself is given back last.
    gfx->gfxShutdown();
    imRelease(im, "GFX", &gfx);
    return 0;
}
