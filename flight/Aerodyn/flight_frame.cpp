// One displayed frame of a flight: frame, capped and simulated time; the fixed simulation steps;
// the services' per-frame updates; the scene handed to the graphics engine once and drawn in depth
// slices (or the map); the overlays; presentation. Also the cockpit mirrors drawn into a texture.
#include <cmath>

#include "flight/Aerodyn/flight_service.h"
#include "support/interfaces/app.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/com.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/env.h"
#include "support/interfaces/fad.h"
#include "support/interfaces/ffb.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/hud.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/spc.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/vmg.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace aerodyn {

namespace {

// The cockpit is drawn between these distances.
constexpr float kCockpitFar = 10.0f;
constexpr float kCockpitNear = 0.01f;

}  // namespace

void FlightService::runFrame() {
    LockScope scope(lock_);
    GfxInterface* gfx = s_.gfx;
    MsnInterface* msn = s_.msn;

    s_.clk->clkTick();
    if (networkFlight_) s_.net->netUpdateClock();
    AppInterface* app = moduleGlobals().app;
    if (app != nullptr && app->appIsActive() == 0) {
        // A network flight that loses the window leaves its session and goes on alone.
        if (networkFlight_) {
            s_.net->netCloseSessionAlias();
            networkFlight_ = 0;
        }
        return;
    }

    const float frameTime = s_.clk->clkGetFrameSeconds();
    const float capped = frameTime < settings_.MaxDeltaT ? frameTime : settings_.MaxDeltaT;
    float simulated;
    if (networkFlight_)
        simulated = frameCount_ >= 2 ? s_.net->netGetFrameTime() : 0.0f;
    else
        simulated = capped * timeCompression_;
    // A time that cannot be cut into steps is none.
    if (!std::isfinite(simulated) || simulated < 0.0f) simulated = 0.0f;
    if (networkFlight_ && screenshotCountdown_ > 0.0f) screenshotCountdown_ -= frameTime;
    updateRate_ = 0.0f;

    if (frameCount_ >= 2) {
        if (s_.fad != nullptr) s_.fad->fadAdvance(capped);
        if (skipping_) {
            holdAutopilot();
            skipCountdown_ -= capped;
            if (skipCountdown_ < 0.0f) endSkip();
        }
        if (ejected_) {
            ejectTimer_ += capped;
            if (ejectTimer_ > ejectDelay_ && !networkFlight_) fltEndFlight(kExitFlight);
        }
        if (s_.ctl != nullptr) s_.ctl->ctlUpdate(frameTime);
        if (networkFlight_) {
            if (chatRequested_)
                openChat();
            else if (chatOpen_ && s_.ctl != nullptr && s_.ctl->ctlIsTextMode() == 0)
                sendChat();
            if (waitForPlayers_) waitForPlayers(capped);
        }
        if (paused_) {
            s_.obj->objUpdateObjects(0.0f);
            if (playersReady_)
                paused_ = playersReady_ = waitForPlayers_ = 0;
            else
                simulated = 0.0f;
        } else {
            stepSimulation(simulated, frameTime);
        }
    }

    msn->msnUpdate(simulated);
    if (s_.spc != nullptr) s_.spc->spcUpdate();
    if (mapView_ && (player_ == kNoObject || ejected_)) setMapView(0);
    if (s_.vmg != nullptr) s_.vmg->vmgUpdate(frameTime);

    double position[3] = {0.0, 0.0, 0.0};
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    if (!mapView_) {
        if (s_.vmg != nullptr) {
            s_.vmg->vmgGetViewPosition(position);
            s_.vmg->vmgGetViewMatrix(orientation);
            s_.vmg->vmgGetViewVelocity(velocity);
        }
        gfx->gfxSetCamera(mainCamera_);
        if (mainCamera_ != nullptr) {
            mainCamera_->cameraSetPosition(position);
            mainCamera_->cameraSetOrientation(orientation);
        }
    } else {
        MotionState* motion = nullptr;
        s_.obj->objGetObjectInterface(msn->msnGetPlayerObject(), kInterfaceMotionState,
                                      reinterpret_cast<void**>(&motion));
        if (motion != nullptr) {
            DVec3 p;
            Matrix3 m;
            Vec3 v;
            motion->getPosition(&p);
            motion->getOrientation(&m);
            motion->getVelocity(&v);
            position[0] = p.x;
            position[1] = p.y;
            position[2] = p.z;
            const float rows[9] = {m.right.x,   m.right.y, m.right.z, m.forward.x, m.forward.y,
                                   m.forward.z, m.up.x,    m.up.y,    m.up.z};
            for (int i = 0; i < 9; ++i) orientation[i] = rows[i];
            velocity[0] = v.x;
            velocity[1] = v.y;
            velocity[2] = v.z;
        }
        gfx->gfxSetCamera(mapCamera_);
        if (mapCamera_ != nullptr) mapCamera_->cameraSetPosition(position);
    }

    // The listener stands one unit behind the camera.
    if (s_.snd != nullptr) {
        const double listener[3] = {position[0] - orientation[3], position[1] - orientation[4],
                                    position[2] - orientation[5]};
        s_.snd->sndSetListenerPosition(listener);
        s_.snd->sndSetListenerVelocity(velocity);
        s_.snd->sndSetListenerOrientation(orientation);
    }
    if (s_.pts != nullptr) {
        s_.pts->ptsSetCameraPosition(position);
        s_.pts->ptsSetCameraVelocity(velocity);
        s_.pts->ptsSetCameraOrientation(orientation);
    }
    if (s_.env != nullptr) s_.env->envUpdate(simulated);
    if (s_.msg != nullptr) s_.msg->msgUpdate(capped);
    if (com_ != nullptr) com_->comUpdate(capped);
    if (s_.env != nullptr && s_.pts != nullptr) {
        float wind[3] = {0.0f, 0.0f, 0.0f};
        s_.env->envGetWindVelocity(wind, position);
        s_.pts->ptsSetWind(wind);
        s_.pts->ptsSetLightLevel(s_.env->envGetLightLevel());
    }

    gfx->gfxBeginScene();
    if (mapView_)
        mapPass(capped);
    else
        scenePasses(simulated, position, orientation);

    gfx->gfxSetupView();
    gfx->gfxClearZBuffer();
    if (!mapView_ && hud_ != nullptr) {
        hud_->hudSetViewPosition(position);
        hud_->hudSetViewOrientation(orientation);
        hud_->hudDrawHUD();
    }
    if (networkFlight_ && chatOpen_) drawChat(frameTime);
    if (s_.msg != nullptr) s_.msg->msgRender();
    if (com_ != nullptr) com_->comRender();
    gfx->gfxRenderMeshes();
    gfx->gfxEndScene();
    if (s_.snd != nullptr) s_.snd->sndUpdate();

    if (frameCount_++ == 0) msn->msnStartMission();
    s_.obj->objRemoveDeadObjects();
    gfx->gfxPresent();
}

void FlightService::stepSimulation(float simulated, float frameTime) {
    const float deltaT = settings_.DeltaT;
    int32_t steps = 0;
    auto step = [this, &steps](float dt) {
        s_.obj->objUpdateObjects(dt);
        if (s_.wld != nullptr) s_.wld->wldUpdate(dt);
        if (s_.pts != nullptr) s_.pts->ptsUpdate(dt);
        ++steps;
    };
    // A step that is not above 0 would never use the time up: the whole time is one step then.
    if (!(deltaT > 0.0f) || !std::isfinite(deltaT) || simulated < deltaT) {
        step(simulated);
    } else {
        float rest = simulated;
        while (rest > 0.0f) {
            rest -= deltaT;
            float dt = deltaT;
            if (rest < deltaT) {
                dt = deltaT + rest;
                rest = 0.0f;
            }
            step(dt);
        }
    }
    trackPlayer();
    if (frameTime > 0.0f) updateRate_ = static_cast<float>(steps) / frameTime;
}

GameObject* FlightService::livePlayer() {
    if (player_ == kNoObject) return nullptr;
    GameObject* object = s_.obj->objGetObject(player_);
    return object != nullptr && object->isActive() ? object : nullptr;
}

void FlightService::trackPlayer() {
    const ObjectHandle previous = player_;
    player_ = s_.msn->msnGetPlayerObject();
    if (livePlayer() == nullptr) player_ = kNoObject;
    if (player_ != kNoObject && player_ != previous) {
        s_.obj->objSetPlayerObject(player_);
        if (s_.vmg != nullptr)
            s_.vmg->vmgSetViewObjects(s_.vmg->vmgFindView(settings_.startView), player_, 1);
        ejected_ = 0;
        s_.obj->objEnablePlayerControl(1);
    }
    if (previous != kNoObject && player_ == kNoObject && s_.ffb != nullptr) s_.ffb->ffbStopAllEffects();
}

void FlightService::setClip(CameraObject* camera, float farDistance, float nearDistance) {
    if (camera == nullptr) return;
    CameraParams* p = nullptr;
    camera->cameraGetParams(&p);
    if (p == nullptr) return;
    p->farDistance = farDistance;
    p->nearDistance = nearDistance;
    camera->cameraUpdateProjection();
}

void FlightService::scenePasses(float simulated, const double position[3], const float[9]) {
    GfxInterface* gfx = s_.gfx;
    EnvInterface* env = s_.env;
    CameraParams* params = nullptr;
    if (mainCamera_ != nullptr) mainCamera_->cameraGetParams(&params);
    if (params != nullptr && s_.vmg != nullptr) params->fieldOfView = s_.vmg->vmgGetViewFOV();
    const int32_t inside = s_.vmg != nullptr ? s_.vmg->vmgIsInsideView() : 0;
    const ObjectHandle viewed = s_.vmg != nullptr ? s_.vmg->vmgGetViewObject() : kNoObject;

    if (avn_ != nullptr && player_ != kNoObject && !ejected_ && (inside || viewed == player_))
        avn_->avnDrawRadarDisplay();
    gfx->gfxSetLightingEnabled(1);
    gfx->gfxSetFogEnabled(1);
    if (inside && showCockpit_ && options_.CockpitMirrors) mirrorPass();
    if (GameObject* player = s_.obj->objGetObject(player_)) {
        ObjectFlags flags = player->getObjectFlags();
        if (inside && !showCockpit_)
            flags |= notRendered_;
        else
            flags &= ~notRendered_;
        player->setObjectFlags(flags);
    }
    gfx->gfxSetAntialias(1);
    gfx->gfxSetShadowsEnabled(0);
    gfx->gfxClearBackground();

    // The scene goes to the engine once, with the reach of every slice together.
    setClip(mainCamera_, settings_.farClip.FarClipDistance, settings_.nearClip.NearClipDistance);
    const float height = static_cast<float>(position[2]);
    if (env != nullptr) env->envRenderBackground();
    if (env == nullptr || env->envIsBelowCloudLayer(height)) {
        if (s_.ter != nullptr) s_.ter->terUpdateView();
        s_.msn->msnUpdateTargets();
    }
    if (s_.pts != nullptr) s_.pts->ptsRender();
    s_.obj->objRenderObjects(simulated);
    s_.obj->objPostRenderObjects();
    gfx->gfxSetFPUControl();

    // Far slice: sky, terrain and the queued meshes.
    setClip(mainCamera_, settings_.farClip.FarClipDistance, settings_.farClip.NearClipDistance);
    gfx->gfxSetShadowsEnabled(0);
    gfx->gfxSetupView();
    gfx->gfxEnableLights();
    if (env != nullptr) env->envRender();
    if ((env == nullptr || env->envIsBelowCloudLayer(height)) && s_.ter != nullptr) s_.ter->terRender();
    s_.msn->msnNoOp11();
    gfx->gfxRenderMeshes();

    // Normal slice, left out with a deeper z-buffer: the near slice then reaches out to its end.
    const bool normalSlice = zBufferDepth_ <= 16;
    if (normalSlice) {
        setClip(mainCamera_, settings_.normalClip.FarClipDistance, settings_.normalClip.NearClipDistance);
        gfx->gfxClearZBuffer();
        gfx->gfxRenderObjects();
    }
    setClip(mainCamera_,
            normalSlice ? settings_.nearClip.FarClipDistance : settings_.normalClip.FarClipDistance,
            settings_.nearClip.NearClipDistance);
    gfx->gfxSetShadowsEnabled(1);
    gfx->gfxClearZBuffer();
    gfx->gfxRenderObjects();
    gfx->gfxSetShadowsEnabled(0);
    gfx->gfxSetFogEnabled(0);

    // Cockpit.
    setClip(mainCamera_, kCockpitFar, kCockpitNear);
    if (inside) {
        gfx->gfxSetupView();
        gfx->gfxClearZBuffer();
        if (s_.vmg != nullptr) s_.vmg->vmgSetShowCockpit(showCockpit_);
        gfx->gfxRenderMeshes();
    } else {
        showCockpit_ = 1;
        if (player_ != kNoObject && viewed == player_) {
            ViewPart* view = nullptr;
            s_.obj->objGetObjectInterface(player_, kInterfaceView, reinterpret_cast<void**>(&view));
            if (view != nullptr) view->drawCockpit(0, 0);
        }
    }

    // Clouds over the scene: always with LensFlare 0, outside the cockpit with 1, never otherwise.
    if (env != nullptr && (options_.LensFlare == 0 || (options_.LensFlare == 1 && !inside)))
        env->envRenderOverlay();

    gfx->gfxRenderMeshes();
    gfx->gfxDisableLights();
    gfx->gfxEndFrameStatistics();
    gfx->gfxSetAntialias(0);
}

void FlightService::mapPass(float dt) {
    GfxInterface* gfx = s_.gfx;
    CameraParams* params = nullptr;
    if (mapCamera_ != nullptr) mapCamera_->cameraGetParams(&params);
    if (zoomControl_ != -1 && s_.ctl != nullptr) {
        mapSize_ -= s_.ctl->ctlGetRangedValue(zoomControl_) * settings_.MapScaleRate * dt;
        if (mapSize_ <= settings_.MapMinSize)
            mapSize_ = settings_.MapMinSize;
        else if (mapSize_ >= settings_.MapMaxSize)
            mapSize_ = settings_.MapMaxSize;
    }
    if (params != nullptr) {
        params->farDistance = mapSize_ * 0.5f;
        params->nearDistance = params->farDistance * 0.1f;
    }
    gfx->gfxSetupView();
    gfx->gfxClearBackground();
    if (s_.ter != nullptr) s_.ter->terRenderVisibleArea();
    s_.msn->msnDrawMap();
    if (hud_ != nullptr) hud_->hudDrawOverlay();
    gfx->gfxRenderMeshes();
}

void FlightService::setUpMirrors() {
    mirrorTexture_ = -1;
    if (!options_.CockpitMirrors) return;
    ObjectInfo* info = nullptr;
    s_.obj->objGetObjectInterface(player_, kInterfaceObjectInfo, reinterpret_cast<void**>(&info));
    // A player that hands out no information has no mirrors either.
    if (info == nullptr || info->getProperty(27) == 0) {
        options_.CockpitMirrors = 0;
    } else {
        mirrorTexture_ = info->getProperty(28);
        if (mirrorTexture_ == -1) options_.CockpitMirrors = 0;
    }
    if (!options_.CockpitMirrors) return;
    mirrorCamera_ = s_.gfx->gfxCreateCamera(kCameraPerspective);
    if (mirrorCamera_ == nullptr) {
        options_.CockpitMirrors = 0;
        return;
    }
    int width = 0;
    int height = 0;
    s_.gfx->gfxGetTextureSize(mirrorTexture_, &width, &height);
    CameraParams* p = nullptr;
    mirrorCamera_->cameraGetParams(&p);
    if (p != nullptr) {
        p->nearDistance = settings_.farClip.NearClipDistance;
        p->viewportLeft = 0;
        p->viewportTop = 0;
        p->viewportRight = width - 1;
        p->viewportBottom = height - 1;
        p->aspect = 1.0f;
        p->minPixelSize = minPixelSizeFor(settings_.MinPixelSize, options_.ObjectDetail);
        p->fieldOfView = 45.0f;
    }
}

void FlightService::mirrorPass() {
    if (mirrorCamera_ == nullptr) return;
    GfxInterface* gfx = s_.gfx;
    EnvInterface* env = s_.env;
    gfx->gfxSetRenderTarget(mirrorTexture_);
    gfx->gfxSetCamera(mirrorCamera_);

    // The mirror looks backwards from just above the main camera.
    MotionState* motion = nullptr;
    s_.obj->objGetObjectInterface(player_, kInterfaceMotionState, reinterpret_cast<void**>(&motion));
    Matrix3 m{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (motion != nullptr) motion->getOrientation(&m);
    const float rows[9] = {m.right.x,    m.right.y, m.right.z, -m.forward.x, -m.forward.y,
                           -m.forward.z, m.up.x,    m.up.y,    m.up.z};
    double position[3] = {0.0, 0.0, 0.0};
    if (mainCamera_ != nullptr) mainCamera_->cameraGetPosition(position);
    position[0] += m.up.x;
    position[1] += m.up.y;
    position[2] += m.up.z;
    mirrorCamera_->cameraSetOrientation(rows);
    mirrorCamera_->cameraSetPosition(position);

    gfx->gfxSetCullReversed(1);
    gfx->gfxSetShadowsEnabled(0);
    gfx->gfxSetAntialias(0);
    gfx->gfxClearBackground();

    const float height = static_cast<float>(position[2]);
    setClip(mirrorCamera_, settings_.farClip.FarClipDistance, settings_.nearClip.NearClipDistance);
    if (env != nullptr) env->envRenderBackground();
    const bool below = env == nullptr || env->envIsBelowCloudLayer(height);
    if (below) {
        if (s_.ter != nullptr) s_.ter->terUpdateView();
        s_.msn->msnUpdateTargets();
    }
    if (s_.pts != nullptr) s_.pts->ptsRender();
    s_.obj->objRenderObjects(0.0f);

    setClip(mirrorCamera_, settings_.farClip.FarClipDistance, settings_.farClip.NearClipDistance);
    gfx->gfxSetFPUControl();
    gfx->gfxEnableLights();
    gfx->gfxSetupView();
    if (env != nullptr) env->envRender();
    if (below && s_.ter != nullptr) s_.ter->terRender();
    s_.msn->msnNoOp11();
    gfx->gfxRenderMeshes();

    setClip(mirrorCamera_, settings_.normalClip.FarClipDistance, settings_.nearClip.NearClipDistance);
    gfx->gfxClearZBuffer();
    gfx->gfxRenderObjects();
    if (env != nullptr && options_.LensFlare == 0) env->envRenderOverlay();
    gfx->gfxEndFrameStatistics();

    gfx->gfxSetRenderTarget(-1);
    gfx->gfxSetCamera(mainCamera_);
    gfx->gfxSetCullReversed(0);
}

}  // namespace aerodyn
