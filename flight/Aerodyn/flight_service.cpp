/*
 * Owns the flight engine's services and runs a flight from start to end. start or startWith fills
 * the service table and stop empties it; a flight may only be run in between. fltRunFlight loads
 * the flight, calls runFrame until endCode_ leaves kRunning, and unloads again. Other modules and
 * commands end it by setting that code through fltEndFlight, which the loop sees after the current
 * frame. The smaller calls read or change the state that the frames share.
 */
#include "flight/Aerodyn/flight_service.h"

#include "platform/os/file.h"
#include "support/checked_format.h"
#include "support/interfaces/app.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/env.h"
#include "support/interfaces/fad.h"
#include "support/interfaces/ffb.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/msg.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/spc.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/txt.h"
#include "support/interfaces/vmg.h"
#include "support/interfaces/wld.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace aerodyn {

namespace {

template <typename T>
void acquire(const char* code, T*& slot) {
    imGet(moduleGlobals().im, code, &slot);
}

// Sets the slot to null in any case, so a second stop finds nothing left to release.
template <typename T>
void release(const char* code, T*& slot) {
    if (slot != nullptr) imRelease(moduleGlobals().im, code, &slot);
    slot = nullptr;
}

}  // namespace

// Built on the first call and kept until the program ends, so state such as the screenshot counter
// lasts across flights.
FlightService& flightService() {
    static FlightService service;
    return service;
}

FlightService::FlightService() { lock_.init(5); }

void FlightService::start() {
    lock_.init(5);
    acquire("GFX", s_.gfx);
    acquire("TER", s_.ter);
    acquire("OBJ", s_.obj);
    acquire("WLD", s_.wld);
    acquire("SND", s_.snd);
    acquire("INP", s_.inp);
    acquire("CTL", s_.ctl);
    acquire("VMG", s_.vmg);
    acquire("PTS", s_.pts);
    acquire("ENV", s_.env);
    acquire("MSN", s_.msn);
    acquire("CLK", s_.clk);
    acquire("TXT", s_.txt);
    acquire("MSG", s_.msg);
    acquire("SPC", s_.spc);
    acquire("FAD", s_.fad);
    acquire("NET", s_.net);
    acquire("FFB", s_.ffb);
    ownsServices_ = true;
    // The flag's bits are looked up by name once here and kept; without the object manager they
    // stay 0.
    notRendered_ = s_.obj != nullptr ? s_.obj->objGetStatusFlags("NOT_RENDERED") : 0;
}

void FlightService::startWith(const FlightServices& services) {
    lock_.init(5);
    s_ = services;
    ownsServices_ = false;
    notRendered_ = s_.obj != nullptr ? s_.obj->objGetStatusFlags("NOT_RENDERED") : 0;
}

void FlightService::stop() {
    // Services handed in through startWith belong to the caller, so they are only forgotten. Those
    // that were acquired are released in the reverse of the order in start.
    if (!ownsServices_) {
        s_ = {};
        return;
    }
    release("FFB", s_.ffb);
    release("NET", s_.net);
    release("FAD", s_.fad);
    release("SPC", s_.spc);
    release("MSG", s_.msg);
    release("TXT", s_.txt);
    release("CLK", s_.clk);
    release("MSN", s_.msn);
    release("ENV", s_.env);
    release("PTS", s_.pts);
    release("VMG", s_.vmg);
    release("CTL", s_.ctl);
    release("INP", s_.inp);
    release("SND", s_.snd);
    release("WLD", s_.wld);
    release("OBJ", s_.obj);
    release("TER", s_.ter);
    release("GFX", s_.gfx);
    ownsServices_ = false;
}

// Returns 1 when a required service is missing, the load fails or the game is being quit, and 0
// for any other end. The current directory is pushed before the load and popped on both ways out
// after it.
int FlightService::fltRunFlight(const char* folder, const char* startupFile) {
    // Without these four nothing of a flight can run.
    const struct {
        const void* service;
        const char* code;
    } required[] = {{s_.gfx, "GFX"}, {s_.clk, "CLK"}, {s_.obj, "OBJ"}, {s_.msn, "MSN"}};
    for (const auto& r : required) {
        if (r.service == nullptr) {
            dbgPrint("...flight engine cannot run without %s!", r.code);
            return 1;
        }
    }

    dirPush();
    if (!strIsEmpty(folder)) plat::os::setCurrentDir(folder);
    // Taken from the system after the change of directory, so it also holds when no folder was
    // given. It must be set before load, which reads the start-up file with it.
    strCopy(flightFolder_, plat::os::getCurrentDir().c_str(), kSettingText);

    if (!load(startupFile)) {
        dirPop();
        return 1;
    }
    if (!settings_.SkipFlight) {
        if (networkFlight_) s_.net->netClearChatLines();
        if (s_.inp) s_.inp->inpFlushInput();
        if (s_.ctl) s_.ctl->ctlEnableTrackIR(1);
        endCode_ = kRunning;
        frameCount_ = 0;
        updateRate_ = 0.0f;
        if (s_.fad) s_.fad->fadFadeIn(0);
        // Reset right before the loop, so the time spent on loading does not count as part of the
        // first frame.
        s_.clk->clkReset();
        if (networkFlight_) {
            s_.net->netUpdateClock();
            s_.net->netUpdate();
        }
        AppInterface* app = moduleGlobals().app;
        while (endCode_ == kRunning) {
            runFrame();
            // Written directly, so a closed window overrides an end code that the frame has just
            // set. A network flight is also quit once the application is no longer active; a local
            // one goes on.
            if (app != nullptr && app->appProcessMessages() == 0) endCode_ = kQuitGame;
            if (networkFlight_ && app != nullptr && app->appIsActive() == 0) endCode_ = kQuitGame;
        }
    }
    unload();
    dirPop();
    return endCode_ == kQuitGame ? 1 : 0;
}

void FlightService::fltEndFlight(int code) {
    // Quitting the game wins over every later end: the host's end of a network flight (or any other)
    // arriving after the window was closed would otherwise send the player to the debriefing of a run
    // that was asked to end.
    if (endCode_ == kQuitGame) return;
    endCode_ = code;
}

float FlightService::fltGetTimeCompression() { return timeCompression_; }

int FlightService::fltIsPaused() { return paused_; }

// Returns 0 and changes nothing when mission control does not allow a pause or while a skip is
// running. Otherwise the flag is stored, the player is told, and the result is 1.
int FlightService::fltSetPaused(int flag) {
    if (s_.msn == nullptr || s_.msn->msnCanPause() == 0) return 0;
    if (skipping_) return 0;
    paused_ = flag;
    message(flag ? kTextGamePaused : kTextGameUnpaused);
    return 1;
}

void FlightService::fltSetScreenShotFolder(const char* path) {
    strCopy(shotFolder_, strIsEmpty(path) ? ".\\" : path, kSettingText);
}

void FlightService::fltTakeScreenShot() {
    // While the countdown runs, a request is dropped and not queued. With an interval of 0 the
    // next picture can follow at once.
    if (screenshotCountdown_ > 0.0f) return;
    screenshotCountdown_ = screenshotInterval_;
    FmgInterface* fmg = moduleGlobals().fmg;
    dirPush();
    plat::os::setCurrentDir(shotFolder_);
    if (s_.snd) {
        int handle = kSndNoHandle;
        s_.snd->sndPlaySound(&handle, shotSound_, 0);
    }
    // Looks for the next free number, counting up past files that exist: with the counter at 4 and
    // picture 5 on disk, it writes picture 6. The counter is not turned back, so once it reaches
    // shotMaximum_ no more pictures are taken. A failed attempt uses up its number too.
    while (shotCounter_ < shotMaximum_) {
        ++shotCounter_;
        char name[kSettingText];
        // The pattern comes from the data: it may take one number and nothing else.
        formatChecked(name, sizeof name, shotPattern_, "d", shotCounter_);
        if (fmg != nullptr && fmg->fmgFileExists(name, 0)) continue;
        // The log names each picture written, so that what it shows can be matched with the lines of
        // the frame it was taken in.
        if (s_.gfx->gfxTakeScreenShot(name) != 0) dbgPrint("Aerodyn: screenshot %s", logText(name));
        break;
    }
    dirPop();
}

void FlightService::fltGetFlightFolder(char* buffer, int size) {
    if (buffer != nullptr && size > 0) strCopy(buffer, flightFolder_, size);
}

float FlightService::fltGetUpdateRate() { return updateRate_; }

}  // namespace aerodyn
