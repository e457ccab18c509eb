// The flight engine's service object, registered as FLT: it runs a flight when the host calls
// fltRunFlight. Loading brings every service into the state of the prepared mission while a loading
// screen shows progress, the frame loop advances the flight one displayed frame at a time (fixed
// simulation steps, pause and time compression, depth slices, overlays), the in-flight commands
// reach it through the control map, and unloading takes everything down again in reverse.
//
// Services other than the graphics engine, the clock, the object manager and mission control may
// be missing: each call to one is skipped then.
#pragma once

#include <cstdint>

#include "flight/Aerodyn/flight_settings.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/input_records.h"
#include "support/interfaces/object_handle.h"
#include "support/reentrant_lock.h"

class AvnInterface;
class CameraObject;
class ClkInterface;
class ComInterface;
class CtlInterface;
class EnvInterface;
class FadInterface;
class FfbInterface;
class GameObject;
class GfxInterface;
class HudInterface;
class InpInterface;
class MsgInterface;
class MsnInterface;
class NetInterface;
class ObjInterface;
class PtsInterface;
class SndInterface;
class SpcInterface;
class TerInterface;
class TxtInterface;
class VmgInterface;
class WldInterface;
struct SceneSettings;

namespace aerodyn {

class LoadingScreen;

// End codes of a flight.
enum EndCode : int32_t { kRunning = 0, kExitFlight = 1, kQuitGame = 2 };

// The longest wait after an ejection before a local flight ends, seconds.
constexpr float kEjectDelay = 5.0f;
// The wait for players looks again at this interval, seconds.
constexpr float kWaitInterval = 5.0f;

// The services a flight uses. The graphics engine, the clock, the object manager and mission
// control are required; every other one may be null.
struct FlightServices {
    GfxInterface* gfx = nullptr;
    TerInterface* ter = nullptr;
    ObjInterface* obj = nullptr;
    WldInterface* wld = nullptr;
    SndInterface* snd = nullptr;
    InpInterface* inp = nullptr;
    CtlInterface* ctl = nullptr;
    VmgInterface* vmg = nullptr;
    PtsInterface* pts = nullptr;
    EnvInterface* env = nullptr;
    MsnInterface* msn = nullptr;
    ClkInterface* clk = nullptr;
    TxtInterface* txt = nullptr;
    MsgInterface* msg = nullptr;
    SpcInterface* spc = nullptr;
    FadInterface* fad = nullptr;
    NetInterface* net = nullptr;
    FfbInterface* ffb = nullptr;
};

class FlightService final : public FltInterface {
public:
    FlightService();
    FlightService(const FlightService&) = delete;
    FlightService& operator=(const FlightService&) = delete;

    // Module start and exit: acquire and release the services through the interface manager.
    void start();
    void stop();
    // For code that drives the engine without the interface manager (benchmarks): the services are
    // taken as given and never released.
    void startWith(const FlightServices& services);

    int fltRunFlight(const char* folder, const char* startupFile) override;
    void fltEndFlight(int code) override;
    float fltGetTimeCompression() override;
    int fltIsPaused() override;
    int fltSetPaused(int flag) override;
    void fltSetScreenShotFolder(const char* path) override;
    void fltTakeScreenShot() override;
    void fltGetFlightFolder(char* buffer, int size) override;
    float fltGetUpdateRate() override;

    // One displayed frame (fltRunFlight calls it until the flight ends).
    void runFrame();
    // Loading and unloading of a flight (fltRunFlight brackets its loop with them). load returns 1
    // when the flight is ready, 0 after a failure (what was loaded is then unloaded again).
    int load(const char* startupFile);
    void unload();

    // The commands of the control map, by name; they ignore their arguments.
    static void onQuitGame(int32_t, int32_t, intptr_t);
    static void onExitFlight(int32_t, int32_t, intptr_t);
    static void onPause(int32_t, int32_t, intptr_t);
    static void onTimeCompression(int32_t, int32_t, intptr_t);
    static void onNormalTime(int32_t, int32_t, intptr_t);
    static void onScreenShot(int32_t, int32_t, intptr_t);
    static void onChangeTime(int32_t, int32_t, intptr_t);
    static void onSkipToNext(int32_t, int32_t, intptr_t);
    static void onToggleCockpit(int32_t, int32_t, intptr_t);
    static void onRadioMenu(int32_t, int32_t, intptr_t);
    static void onMap(int32_t, int32_t, intptr_t);
    static void onChatAll(int32_t, int32_t, intptr_t);
    static void onChatEnemy(int32_t, int32_t, intptr_t);
    static void onChatFriendly(int32_t, int32_t, intptr_t);
    static void onChatTarget(int32_t, int32_t, intptr_t);
    static void onEject(int32_t, int32_t, intptr_t);
    // The map view's input hook: a view control leaves the map and goes to the views.
    static void mapInputHook(int32_t eventCode, int32_t state, intptr_t);

    // State a test may read.
    int32_t endCode() const { return endCode_; }
    int32_t frameCount() const { return frameCount_; }
    ObjectHandle playerObject() const { return player_; }
    int32_t isMapView() const { return mapView_; }
    int32_t isSkipping() const { return skipping_; }
    int32_t hasEjected() const { return ejected_; }
    int32_t showCockpit() const { return showCockpit_; }
    int32_t screenShotCounter() const { return shotCounter_; }
    const FlightSettings& settings() const { return settings_; }

private:
    // Loading, step by step (flight_loading.cpp).
    int loadSteps(const char* startupFile);
    void keepAlive();
    void progress();
    void setUpEnvironment();
    void setUpCameras();
    void registerCommands();
    void loadFlightModules();
    void setUpMirrors();
    void releaseFlightModules();

    // The frame (flight_frame.cpp).
    void stepSimulation(float simulated, float frameTime);
    void trackPlayer();
    void scenePasses(float simulated, const double position[3], const float orientation[9]);
    void mirrorPass();
    void mapPass(float dt);
    void setClip(CameraObject* camera, float farDistance, float nearDistance);
    GameObject* livePlayer();

    // Commands and their timed sequences (flight_commands.cpp).
    void message(int32_t text);
    void startSkip();
    void holdAutopilot();
    void endSkip();
    void feedAutopilot();
    int32_t playerProperty(int32_t id);
    void eject();
    void setMapView(int32_t on);
    void requestChat(int32_t kind);
    ObjectHandle chatTarget();
    void openChat();
    void sendChat();
    void drawChat(float frameTime);
    void waitForPlayers(float dt);
    bool hasPlayer() const;
    bool mayAct() const;

    FlightServices s_{};
    bool ownsServices_ = false;
    HudInterface* hud_ = nullptr;
    ComInterface* com_ = nullptr;
    AvnInterface* avn_ = nullptr;
    int32_t hudLoaded_ = 0;  // the module of the path was loaded (freed at unload)
    int32_t radioLoaded_ = 0;
    LoadingScreen* loadingScreen_ = nullptr;
    void* missionData_ = nullptr;

    FlightOptions options_{};
    FlightSettings settings_{};
    int32_t loaded_ = 0;         // how far the last load came (unload takes down only that much)
    int32_t zBufferDepth_ = 16;  // of the start-up file; the device may have taken fewer bits
    char timeText_[64] = {};     // the time of day shown by the time change

    int32_t networkFlight_ = 0;
    int32_t endCode_ = kRunning;
    int32_t frameCount_ = 0;
    float updateRate_ = 0.0f;
    ObjectHandle player_ = kNoObject;
    int32_t ejected_ = 0;
    float ejectTimer_ = 0.0f;
    float ejectDelay_ = kEjectDelay;
    int32_t skipping_ = 0;
    float skipCountdown_ = 0.0f;
    int32_t mapView_ = 0;
    float mapSize_ = 0.0f;
    int32_t zoomControl_ = -1;
    int32_t paused_ = 0;
    float timeCompression_ = 1.0f;
    int32_t showCockpit_ = 1;
    int32_t waitForPlayers_ = 0;
    int32_t playersReady_ = 0;
    float waitTimer_ = 0.0f;
    float screenshotCountdown_ = 0.0f;
    float screenshotInterval_ = 0.0f;
    int32_t chatRequested_ = 0;
    int32_t chatOpen_ = 0;
    int32_t chatKind_ = 0;
    int32_t cursorVisible_ = 0;
    float cursorTimer_ = 0.0f;
    int32_t autopilotKnown_ = 0;
    ControlDescriptor autopilotInput_{};

    CameraObject* mainCamera_ = nullptr;
    CameraObject* mapCamera_ = nullptr;
    CameraObject* mirrorCamera_ = nullptr;
    SceneSettings* mapScene_ = nullptr;
    int32_t mirrorTexture_ = -1;
    ObjectFlags notRendered_ = 0;

    // Screenshots: the counter runs on from flight to flight.
    int32_t shotCounter_ = 0;
    int32_t shotMaximum_ = 999;
    int32_t shotSound_ = -1;
    char shotFolder_[kSettingText] = ".\\";
    char shotPattern_[kSettingText] = {};

    char flightFolder_[kSettingText] = {};
    ReentrantLock lock_;
};

// The module's one service object.
FlightService& flightService();

}  // namespace aerodyn
