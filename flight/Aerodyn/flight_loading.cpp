// Loading and unloading of a flight. Loading takes every service into the state of the prepared
// mission in a fixed order, advancing the loading screen as it goes; a network flight keeps its
// session alive between the steps. Unloading takes down what the last load brought up, in the
// reverse order, also after a load that failed half-way.
#include <cstring>
#include <string>

#include "flight/Aerodyn/control_map_choice.h"
#include "flight/Aerodyn/flight_options.h"
#include "flight/Aerodyn/flight_service.h"
#include "flight/Aerodyn/loading_screen.h"
#include "flight/Aerodyn/mission_kind.h"
#include "flight/Aerodyn/startup_file.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/com.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/env.h"
#include "support/interfaces/ffb.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/hud.h"
#include "support/interfaces/mem.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/opt.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/spc.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/interfaces/vmg.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/paths.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace aerodyn {

namespace {

// Steps of the loading that the unloading looks back at: what was begun at or after each one is
// taken down.
enum LoadStep : int32_t {
    // The numbers rise in the order loadSteps runs its steps, and unload compares them with >=, so
    // a step that is moved must be renumbered with it. The numbers missing here, such as 3, 6 and
    // 8, are set in the code as bare values that unload does not test.
    kStepOptions = 2,
    kStepStartupFile = 4,
    kStepGraphics = 5,
    kStepMainCamera = 7,
    kStepMapCamera = 10,
    kStepServiceData = 11,
    kStepParticles = 12,
    kStepEnvironment = 13,
    kStepControls = 14,
    kStepForceFeedback = 15,
    kStepViews = 18,
    kStepObjectTypes = 19,
    kStepTerrain = 20,
    kStepWorld = 21,
    kStepMissionObjects = 23,
    kStepPlayer = 24,
    kStepSpeechConcepts = 26,
    kStepLoaded = 35,
};

void checkpoint(const char* label) {
    MemInterface* mem = moduleGlobals().mem;
    if (mem != nullptr) mem->memReport(label);
}

}  // namespace

// Uses the network service without a null test: loadSteps sets networkFlight_ to 1 only when that
// service is present, and does so before its first call here. The clock is brought up to date
// before the session is.
void FlightService::keepAlive() {
    if (networkFlight_) {
        s_.net->netUpdateClock();
        s_.net->netUpdate();
    }
}

// Each call adds 10. The nine calls in loadSteps and the one in loadFlightModules come to 100, so
// a call that is added or dropped shifts where the bar ends. After the screen is deleted the call
// does nothing.
void FlightService::progress() {
    if (loadingScreen_ != nullptr) loadingScreen_->advance(10);
}

// The lock is held for the whole run of the steps and given back at the end of the inner block,
// before unload takes it for itself. loaded_ carries over how far the steps came.
int FlightService::load(const char* startupFile) {
    int ok;
    {
        LockScope scope(lock_);
        ok = loadSteps(startupFile);
    }
    if (!ok) {
        // What was loaded before the failure goes again, so the next flight starts clean.
        unload();
        return 0;
    }
    return 1;
}

// Sets loaded_ before the work of each step, not after it, so a step that fails half-way is taken
// down as well. Example: a terrain failure leaves loaded_ at 20, so unload closes the terrain (20)
// and releases the object types (19), but leaves alone the world grid (21) and the mission objects
// (23).
int FlightService::loadSteps(const char* startupFile) {
    GfxInterface* gfx = s_.gfx;
    MsnInterface* msn = s_.msn;

    loaded_ = 1;
    checkpoint("Start of _LoadAerodyn");
    settings_.SkipFlight = 0;
    player_ = kNoObject;
    // Both conditions are needed: a multiplayer mission without the network service is flown as a
    // local flight. Every later use of s_.net in the loading relies on this flag instead of
    // testing the pointer.
    networkFlight_ = msn->msnIsMultiplayer() != 0 && s_.net != nullptr ? 1 : 0;
    keepAlive();

    loaded_ = kStepOptions;
    NetworkSession session;
    SessionInfo desc{};
    if (networkFlight_) {
        session.networkFlight = 1;
        // If the description cannot be had, the session still counts as a network flight but
        // carries no data. The terrain detail is then overridden and the gameplay options stay as
        // the player set them.
        if (s_.net->netGetSessionDesc(&desc)) {
            session.sessionData = desc.data;
            session.sessionDataSize = desc.dataSize;
        }
    }
    OptInterface* opt = nullptr;
    imGet(moduleGlobals().im, "OPT", &opt);
    // The result is not looked at: without the option module or its file the options are all zero
    // and the loading goes on. This has to come before the start-up file, whose reading takes
    // options_ as input.
    readFlightOptions(opt, session, &options_);
    if (opt != nullptr) imRelease(moduleGlobals().im, "OPT", &opt);
    keepAlive();

    loaded_ = 3;
    // The screen is only created here. It gets its configuration once the start-up file is read
    // and its picture and start once graphics and the main camera are up, so each use tests the
    // pointer.
    loadingScreen_ = modNew<LoadingScreen>(s_);
    keepAlive();

    loaded_ = kStepStartupFile;
    // Fills settings_, from which nearly every later step takes its file names, sizes and limits.
    // Nothing of the steps below can therefore be moved above this call.
    if (!readStartupFile(startupFile, flightFolder_, options_, s_.txt, &settings_)) {
        dbgPrint("Error Reading %s!", logText(startupFile));
        return 0;
    }
    // Taken now because gfxGetDeviceSettings overwrites settings_.device further down, and with it
    // the depth that the start-up file asked for.
    zBufferDepth_ = settings_.device.depthBits;
    if (loadingScreen_ != nullptr) loadingScreen_->configure(settings_.loadingScreen);
    strCopy(shotPattern_, settings_.FilenameFormat, kSettingText);
    shotMaximum_ = settings_.MaxScreenShot;
    // Forgets the handle of an earlier flight, whose sound types were freed by unload. It stays -1
    // when there is no sound service or no sound is named.
    shotSound_ = -1;
    if (s_.snd != nullptr && !strIsEmpty(settings_.SoundEffect))
        s_.snd->sndCreateSoundType(&shotSound_, settings_.SoundEffect);
    keepAlive();

    loaded_ = kStepGraphics;
    if (!gfx->gfxInitialize(&settings_.device, &settings_.engine)) {
        dbgPrint("Error Setting Graphics Display!");
        return 0;
    }

    loaded_ = 6;
    const ColorRGB black{0.0f, 0.0f, 0.0f};
    gfx->gfxClearScreen(&black);
    keepAlive();
    // Reads the device settings back after the initialization, so the viewports of both cameras
    // below follow the width and height the engine reports and not those of the start-up file.
    gfx->gfxGetDeviceSettings(&settings_.device);
    const float minPixelSize = minPixelSizeFor(settings_.MinPixelSize, options_.ObjectDetail);

    loaded_ = kStepMainCamera;
    mainCamera_ = gfx->gfxCreateCamera(kCameraPerspective);
    if (mainCamera_ != nullptr) {
        CameraParams* p = nullptr;
        mainCamera_->cameraGetParams(&p);
        if (p != nullptr) {
            p->farDistance = settings_.farClip.FarClipDistance;
            p->nearDistance = settings_.farClip.NearClipDistance;
            p->viewportLeft = 0;
            p->viewportTop = 0;
            // The edges are inclusive pixel positions: a width of 1024 gives 0 to 1023.
            p->viewportRight = settings_.device.width - 1;
            p->viewportBottom = settings_.device.height - 1;
            p->aspect = settings_.AspectRatio;
            p->minPixelSize = minPixelSize;
        }
    }
    gfx->gfxSetCamera(mainCamera_);

    loaded_ = 8;
    if (s_.snd != nullptr) s_.snd->sndSetOutputFormat(settings_.BitsPerSample, settings_.SampleFrequency);
    keepAlive();

    loaded_ = 9;
    // This limit and the compression switch are set again before the terrain, the mission objects
    // and the cockpit. Moving a loading step across one of those calls changes the texture
    // settings it runs under.
    gfx->gfxSetTextureSizeLimit(-1);
    gfx->gfxSetTextureCompression(1);
    if (loadingScreen_ != nullptr) {
        loadingScreen_->setPicture(msn->msnGetPlayerAircraftDataFile());
        loadingScreen_->start();
    }
    keepAlive();

    loaded_ = kStepMapCamera;
    mapCamera_ = gfx->gfxCreateCamera(kCameraOrthographic);
    if (mapCamera_ != nullptr) {
        // The service owns these scene settings and the camera's parameters merely point to them,
        // so unload has to clear that pointer before it deletes them.
        mapScene_ = modNew<SceneSettings>();
        if (mapScene_ != nullptr) std::memset(mapScene_, 0, sizeof *mapScene_);
        CameraParams* p = nullptr;
        mapCamera_->cameraGetParams(&p);
        if (p != nullptr) {
            p->farDistance = 100000.0f;
            p->nearDistance = 100.0f;
            p->viewportLeft = 0;
            p->viewportTop = 0;
            p->viewportRight = settings_.device.width - 1;
            p->viewportBottom = settings_.device.height - 1;
            p->aspect = settings_.AspectRatio;
            p->minPixelSize = minPixelSize;
            p->fieldOfView = 90.0f;
            p->sceneSettings = mapScene_;
        }
        // Looking straight down.
        Matrix3 down;
        // The angle is minus a quarter turn in radians, that is -90 degrees.
        matFromAngles(down, 0.0f, -1.5707964f, 0.0f);
        mapCamera_->cameraSetOrientation(&down.right.x);
    }
    keepAlive();
    progress();
    keepAlive();

    loaded_ = kStepServiceData;
    if (s_.msg != nullptr) s_.msg->msgLoadSettings(settings_.Notices);
    keepAlive();
    if (s_.snd != nullptr) s_.snd->sndLoadSoundList(settings_.SoundList);
    keepAlive();
    if (s_.snd != nullptr) s_.snd->sndResetListener();
    if (s_.spc != nullptr) s_.spc->spcLoadSpeechData(settings_.Voiceover);
    keepAlive();
    if (s_.spc != nullptr) s_.spc->spcShowSubtitles(options_.SpeechSubtitles);

    loaded_ = kStepParticles;
    checkpoint("Before ptsLoadSparkfxData");
    progress();
    keepAlive();
    if (s_.pts != nullptr) s_.pts->ptsLoadSparkfxData(settings_.Sparkfx, options_.EffectsDetail);
    keepAlive();
    progress();
    checkpoint("After ptsLoadSparkfxData");
    keepAlive();

    loaded_ = kStepEnvironment;
    setUpEnvironment();
    keepAlive();

    loaded_ = kStepControls;
    if (s_.ctl != nullptr) {
        // A missing map is replaced as the options page replaces it, and the player is told.
        const std::string map = flightControlMap(s_.ctl, options_.Bindings);
        // The bindings must be in place before the force feedback and autopilot steps, which ask
        // the control service which input a control is bound to.
        s_.ctl->ctlLoadBindings(map.c_str(), 1);
        s_.ctl->ctlSetKeyRepeat(settings_.RepeatRate, settings_.RepeatDelay);
    }
    keepAlive();

    loaded_ = kStepForceFeedback;
    if (s_.ffb != nullptr) {
        // Stays null without a control service, and the selection is then made with no input
        // given.
        const ControlDescriptor* input =
            s_.ctl != nullptr
                ? s_.ctl->ctlGetBoundInput(s_.ctl->ctlFindControl(settings_.ForceFeedbackControl))
                : nullptr;
        s_.ffb->ffbSelectDevice(input);
        s_.ffb->ffbLoadEffects(settings_.ForceFeedback);
    }
    keepAlive();

    loaded_ = 16;
    registerCommands();
    keepAlive();

    loaded_ = 17;
    // Both values are reset first, so a control that is unbound in this flight does not keep the
    // input found for the last one.
    autopilotKnown_ = 0;
    zoomControl_ = -1;
    if (s_.ctl != nullptr) {
        const ControlDescriptor* input =
            s_.ctl->ctlGetBoundInput(s_.ctl->ctlFindControl(settings_.AutoPilotCommand));
        if (input != nullptr) {
            // Copied by value, so the autopilot code does not depend on how long the control
            // service keeps its record. autopilotKnown_ tells whether the copy holds anything.
            autopilotInput_ = *input;
            autopilotKnown_ = 1;
        }
        zoomControl_ = s_.ctl->ctlFindControl(settings_.ZoomControl);
    }
    progress();
    keepAlive();

    loaded_ = kStepViews;
    if (s_.vmg != nullptr) s_.vmg->vmgLoadViewData(settings_.ViewList);
    progress();
    keepAlive();

    loaded_ = kStepObjectTypes;
    s_.obj->objInitObjectTypes();
    keepAlive();
    progress();
    keepAlive();

    loaded_ = kStepTerrain;
    checkpoint("Before terInitTerrainSystem");
    gfx->gfxSetTextureSizeLimit(settings_.terrainTextureRes);
    keepAlive();
    // Unlike most of the optional services, a missing terrain service ends the load, just as a
    // failed initialization does.
    if (s_.ter == nullptr || !s_.ter->terInitTerrainSystem(&settings_.terrain)) {
        dbgPrint("...error while loading terrain!");
        return 0;
    }
    keepAlive();
    progress();
    keepAlive();
    checkpoint("After terInitTerrainSystem");

    loaded_ = kStepWorld;
    if (s_.wld != nullptr) {
        s_.wld->wldCreateGrid(settings_.SectorWidth, settings_.SectorHeight, settings_.SectorMaxObject);
        s_.wld->wldSetWorldLimits(settings_.Border, settings_.MaxHeight, settings_.MinHeight);
    }
    progress();
    keepAlive();

    loaded_ = 22;
    gfx->gfxSetTextureSizeLimit(settings_.objectTextureRes);
    // Compression follows the object texture limit: -1 turns it off and any other value, such as
    // 512, turns it on.
    gfx->gfxSetTextureCompression(settings_.objectTextureRes != -1 ? 1 : 0);
    keepAlive();

    loaded_ = kStepMissionObjects;
    // A failure here leaves loaded_ at 23, so unload still ends the mission and destroys whatever
    // objects were made before it.
    if (!msn->msnCreateMissionObjects()) {
        dbgPrint("...error while creating mission objects!");
        return 0;
    }
    keepAlive();
    progress();
    keepAlive();

    loaded_ = kStepPlayer;
    // The player's handle can be asked for only now that the mission objects exist. The cockpit's
    // texture limit is set, and compression turned off, before the mirrors are set up.
    player_ = msn->msnGetPlayerObject();
    gfx->gfxSetTextureSizeLimit(settings_.cockpitTextureRes);
    gfx->gfxSetTextureCompression(0);
    s_.obj->objSetPlayerObject(player_);
    setUpMirrors();
    keepAlive();

    // The flag was cleared at the start of the load, so it is set only if something since then
    // asked for it. The load counts as successful although the loading screen is still there;
    // fltRunFlight then runs no frame and goes straight to unload, which deletes the screen.
    if (settings_.SkipFlight) return 1;

    loaded_ = kStepSpeechConcepts;
    msn->msnLoadSpeechConcepts(settings_.Voiceover);
    keepAlive();

    loaded_ = 27;
    // Moves loaded_ on to 28 and 29 itself as it goes through the modules.
    loadFlightModules();

    loaded_ = 30;
    if (s_.vmg != nullptr) {
        // Needs the view data loaded earlier and the player's object. The update with a time step
        // of zero brings the views up to date before the first frame without letting time pass.
        s_.vmg->vmgSetViewObjects(s_.vmg->vmgFindView(settings_.startView), player_, 1);
        s_.vmg->vmgUpdate(0.0f);
    }

    loaded_ = 31;
    CalendarDate date{};
    TimeOfDay time{};
    msn->msnGetMissionDate(&date);
    if (s_.env != nullptr) s_.env->envSetDate(&date);
    msn->msnGetTimeOfDay(&time);
    if (s_.env != nullptr) s_.env->envSetTime(&time);

    loaded_ = 32;
    // The cockpit step turned compression off; this puts back the choice made for object textures.
    gfx->gfxSetTextureCompression(settings_.objectTextureRes != -1 ? 1 : 0);
    if (loadingScreen_ != nullptr) loadingScreen_->finish();
    modDelete(loadingScreen_);
    // Cleared so that progress and unload see that the screen is gone and unload does not delete
    // it a second time.
    loadingScreen_ = nullptr;
    keepAlive();

    loaded_ = 33;
    // The player's control and the input bindings go live only after the views are set and the
    // screen is down.
    s_.obj->objEnablePlayerControl(1);
    if (s_.ctl != nullptr) s_.ctl->ctlActivate(1);
    checkpoint("End of _LoadAerodyn");

    loaded_ = 34;
    // The service object lives on from flight to flight, so everything that the last flight may
    // have changed is put back here.
    skipping_ = 0;
    skipCountdown_ = 0.0f;
    ejected_ = 0;
    ejectTimer_ = 0.0f;
    // Set to null first, so missionKindOf does not see the pointer of an earlier mission if none
    // is handed out. The data is borrowed: unload forgets the pointer without freeing anything.
    missionData_ = nullptr;
    msn->msnGetMissionData(&missionData_);
    waitForPlayers_ = 0;
    playersReady_ = 0;
    screenshotCountdown_ = 0.0f;
    screenshotInterval_ = 0.0f;
    const int32_t kind = missionKindOf(missionData_);
    // Kind 3 takes screenshots at an interval the mission data would give; the records of this
    // mission control carry none, so the interval stays 0.
    if (kind == 4) waitForPlayers_ = 1;
    waitTimer_ = 0.0f;
    paused_ = settings_.StartPaused;
    timeCompression_ = settings_.StartTimeCompression;
    showCockpit_ = settings_.ShowCockpit;
    mapSize_ = settings_.MapInitSize;
    chatRequested_ = chatOpen_ = 0;
    setMapView(0);
    keepAlive();

    loaded_ = kStepLoaded;
    return 1;
}

// Prefers the environment file named by the current terrain and falls back to the general one from
// the settings when there is no terrain, it names no file, or its file does not load. The
// terrain's latitude is applied in either case, before the fallback is read.
void FlightService::setUpEnvironment() {
    EnvInterface* env = s_.env;
    if (env == nullptr) return;
    env->envSetSkyDistance(settings_.terrain.HorizonDistance);
    TerrainEntry* terrain = nullptr;
    if (s_.ter != nullptr) s_.ter->terGetCurrentTerrain(&terrain);
    int32_t loaded = 0;
    if (terrain != nullptr && !strIsEmpty(terrain->EnvironmentFile)) {
        char path[kSettingText];
        pathJoin(terrain->folder, terrain->EnvironmentFile, path, sizeof path);
        loaded = env->envLoadEnvironmentData(path);
    }
    if (terrain != nullptr) env->envSetLatitude(terrain->Latitude);
    if (!loaded) env->envLoadEnvironmentData(settings_.Skyweather);
}

void FlightService::registerCommands() {
    CtlInterface* ctl = s_.ctl;
    if (ctl == nullptr) return;
    // The handlers are static functions and get 0 as their argument, so no object pointer passes
    // through the control service. A new command needs a row here whose name matches a control's
    // name.
    const struct {
        const char* name;
        ControlHandler handler;
    } commands[] = {
        {"QUIT_GAME", onQuitGame},
        {"EXIT_FLIGHT", onExitFlight},
        {"PAUSE_FLIGHT", onPause},
        {"TIME_COMPRESSION", onTimeCompression},
        {"NORMAL_TIME", onNormalTime},
        {"SCREEN_SHOT", onScreenShot},
        {"CHANGE_TIME", onChangeTime},
        {"SKIP_TO_NEXT", onSkipToNext},
        {"TOGGLE_COCKPIT", onToggleCockpit},
        {"RADIO_RADIOCHAT", onRadioMenu},
        {"MAP", onMap},
        {"CHAT_ALL", onChatAll},
        {"CHAT_ENEMY", onChatEnemy},
        {"CHAT_FRIENDLY", onChatFriendly},
        {"CHAT_TARGET", onChatTarget},
        {"EJECT", onEject},
    };
    for (const auto& c : commands) ctl->ctlSetControlTargetByName(c.name, c.handler, 0);
}

// A module that cannot be loaded is only logged and the flight goes on without it. The loaded
// flags are kept apart from the interface pointers because a library may load and still yield no
// interface; it has to be freed all the same.
void FlightService::loadFlightModules() {
    ImInterface* im = moduleGlobals().im;
    DllInterface* dll = moduleGlobals().dll;
    hud_ = nullptr;
    com_ = nullptr;
    avn_ = nullptr;
    hudLoaded_ = radioLoaded_ = 0;

    if (!strIsEmpty(settings_.hudModule)) {
        if (dll == nullptr || !dll->dllLoadLibrary(settings_.hudModule)) {
            dbgPrint("Unable to load HUD DLL %s!", settings_.hudModule);
        } else {
            hudLoaded_ = 1;
            // The interface is asked for only after the library is in, since the library is what
            // provides it.
            imGet(im, "HUD", &hud_);
            if (hud_ != nullptr) hud_->hudInitHUD(settings_.HUDDataFilename);
        }
    }
    keepAlive();

    loaded_ = 28;
    imGet(im, "AVN", &avn_);
    progress();
    keepAlive();

    loaded_ = 29;
    if (!strIsEmpty(settings_.radioModule)) {
        if (dll == nullptr || !dll->dllLoadLibrary(settings_.radioModule)) {
            dbgPrint("Unable to load Radiochat DLL %s!", settings_.radioModule);
        } else {
            radioLoaded_ = 1;
            imGet(im, "COM", &com_);
            if (com_ != nullptr) com_->comLoadRadioMenu(settings_.RadiochatDataFilename);
        }
    }
    keepAlive();
}

// Works from the pointers and flags instead of loaded_, so it does nothing for modules that were
// never brought up. In each pair the module's own cleanup comes first, then its interface, and the
// library last, because the interface's code lives in it. The module names in settings_ must still
// be those of the load.
void FlightService::releaseFlightModules() {
    ImInterface* im = moduleGlobals().im;
    DllInterface* dll = moduleGlobals().dll;
    if (avn_ != nullptr) imRelease(im, "AVN", &avn_);
    avn_ = nullptr;
    if (hud_ != nullptr) {
        hud_->hudReleaseHUD();
        imRelease(im, "HUD", &hud_);
        hud_ = nullptr;
    }
    if (hudLoaded_ && dll != nullptr) dll->dllFreeLibrary(settings_.hudModule);
    hudLoaded_ = 0;
    if (com_ != nullptr) {
        com_->comUnloadRadioMenu();
        imRelease(im, "COM", &com_);
        com_ = nullptr;
    }
    if (radioLoaded_ && dll != nullptr) dll->dllFreeLibrary(settings_.radioModule);
    radioLoaded_ = 0;
}

// Does nothing when loaded_ is 0, so a second call has no effect. The steps test both how far the
// load came and whether the service is there.
void FlightService::unload() {
    LockScope scope(lock_);
    const int32_t reached = loaded_;
    if (reached == 0) return;
    GfxInterface* gfx = s_.gfx;

    // A load that failed before its loading screen finished takes the screen down at once.
    if (loadingScreen_ != nullptr) {
        modDelete(loadingScreen_);
        loadingScreen_ = nullptr;
    }

    if (reached >= kStepServiceData && s_.snd != nullptr) {
        // Playback is stopped before the sound types it draws on are freed.
        s_.snd->sndStopStream();
        s_.snd->sndStopAllSounds();
        s_.snd->sndFreeAllSoundTypes();
    }
    if (reached >= kStepForceFeedback && s_.ffb != nullptr) s_.ffb->ffbUnloadEffects();
    if (reached >= kStepControls && s_.ctl != nullptr) {
        s_.ctl->ctlEnableTrackIR(0);
        s_.ctl->ctlActivate(0);
        s_.ctl->ctlClearBindings();
    }
    if (reached >= kStepOptions && networkFlight_) {
        // The host's options written at load go again.
        OptInterface* opt = nullptr;
        imGet(moduleGlobals().im, "OPT", &opt);
        if (opt != nullptr) {
            // Only a network flight wrote into the shared option file, so only then is it
            // reloaded.
            opt->optReloadOptions();
            imRelease(moduleGlobals().im, "OPT", &opt);
        }
    }
    // The mission is ended while the modules, the grid and the views still exist. Its objects are
    // destroyed further down, and their types after them, since the objects are built from the
    // types.
    if (reached >= kStepMissionObjects) s_.msn->msnEndMission();
    releaseFlightModules();
    if (reached >= kStepStartupFile && s_.txt != nullptr) {
        if (!strIsEmpty(settings_.TextFilename)) s_.txt->txtUnloadTextFile(settings_.TextFilename);
        if (!strIsEmpty(settings_.TargetText)) s_.txt->txtUnloadTextFile(settings_.TargetText);
    }
    if (reached >= kStepWorld && s_.wld != nullptr) s_.wld->wldDestroyGrid();
    if (reached >= kStepViews && s_.vmg != nullptr) s_.vmg->vmgUnloadViewData();
    if (reached >= kStepSpeechConcepts) s_.msn->msnFreeSpeechConcepts();
    if (reached >= kStepMissionObjects) s_.msn->msnDestroyMissionObjects();
    if (reached >= kStepObjectTypes) s_.obj->objReleaseObjectTypes();
    if (reached >= kStepServiceData && s_.spc != nullptr) s_.spc->spcUnloadSpeechData();
    if (reached >= kStepParticles && s_.pts != nullptr) s_.pts->ptsUnloadSparkfxData();
    if (reached >= kStepTerrain && s_.ter != nullptr) s_.ter->terCloseTerrain();
    if (reached >= kStepEnvironment && s_.env != nullptr) s_.env->envUnloadEnvironmentData();

    // This camera has no step of its own to compare with, so the pointer alone decides.
    if (mirrorCamera_ != nullptr) gfx->gfxReleaseCamera(&mirrorCamera_);
    if (reached >= kStepMapCamera && mapCamera_ != nullptr) {
        CameraParams* p = nullptr;
        mapCamera_->cameraGetParams(&p);
        // Unhooks the scene settings before they are deleted, so the camera is not released while
        // pointing at freed memory.
        if (p != nullptr) p->sceneSettings = nullptr;
        modDelete(mapScene_);
        mapScene_ = nullptr;
        gfx->gfxReleaseCamera(&mapCamera_);
    }
    if (reached >= kStepMainCamera && mainCamera_ != nullptr) gfx->gfxReleaseCamera(&mainCamera_);
    mirrorCamera_ = mapCamera_ = mainCamera_ = nullptr;
    // Comes after the cameras, which belong to the graphics engine. It also runs when
    // gfxInitialize itself failed, as loaded_ was already 5 by then.
    if (reached >= kStepGraphics) gfx->gfxShutdown();
    if (reached >= kStepServiceData && s_.msg != nullptr) s_.msg->msgUnloadSettings();
    missionData_ = nullptr;
    loaded_ = 0;
}

}  // namespace aerodyn
