#include "host/airhost/host_program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "host/airhost/campaign_trial.h"
#include "host/airhost/display_test_screen.h"
#include "host/airhost/failure_notes.h"
#include "host/airhost/host_flight.h"
#include "host/airhost/host_settings.h"
#include "host/airhost/host_sound.h"
#include "host/airhost/input_file.h"
#include "host/airhost/model_viewer.h"
#include "host/airhost/net_trial.h"
#include "host/airhost/screen_fader.h"
#include "host/airhost/test_screen.h"
#include "host/core/app_service.h"
#include "host/core/debug_log.h"
#include "host/core/dll_manager.h"
#include "host/core/frame_clock.h"
#include "host/core/host_services.h"
#include "host/core/interface_manager.h"
#include "host/core/option_service.h"
#include "platform/os/file.h"
#include "platform/os/find.h"
#include "platform/os/sync.h"
#include "platform/win/frame_image.h"
#include "platform/win/messages.h"
#include "platform/win/window_factory.h"
#include "support/ini_file.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/dll.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/flt.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/im.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/spc.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"
#include "support/paths.h"

namespace {

// Frames between two quit messages of a run that was asked to end and still goes on (a second at the
// menus' and flights' 60 frames a second).
constexpr int64_t kQuitRepeatFrames = 60;
// How far behind the real clock a network game's paced frame may find itself and still move the game's
// time on to the real clock's (a longer stall is forgotten rather than flown in one frame).
constexpr uint32_t kNetworkPaceSlackMs = 5000;

struct HostRun {
    const HostOptions* options = nullptr;
    const HostHooks* hooks = nullptr;
    plat::win::BackendWindow* window = nullptr;
    WindowRect rect;
    int64_t frame = 0;
    uint32_t startMs = 0;         // the frame clock's time at the first frame (--seconds counts from it)
    bool steppedUnpaced = false;  // stepped time not paced by the real clock (until a network game opens)
    bool limitReached = false;
    bool closed = false;          // the player asked to close the window
    int64_t framesAfterQuit = 0;  // frames pumped since the limit was reached or the window closed
    int64_t screenshots = -1;     // the number of the next screenshot, found at the first one
    int64_t screenshotsTried = 0;
    int64_t screenshotsWritten = 0;
    bool screenshotFailed = false;  // said once
    NetTrial* net = nullptr;        // the network trial, when the command line asks for one
    HostSound* sound = nullptr;     // follows the flight's clock in a headless flight
    // --flight-seconds: while a flight runs, the mission time of its first frame (below 0 until then)
    // and whether it was ended.
    bool inFlight = false;
    double flightStartTime = -1.0;
    bool flightEnded = false;
    bool flightPaced = false;  // the flight's first frame forgave the time its loading took
    // What the next menus show in a notice box once they run (a flight that went on without files
    // it could not read), and the frame from which they may.
    std::string notice;
    int64_t noticeFrame = 0;
    // What the object types said they could not read when the object list loaded them (a type's data
    // or cockpit file, the weapon, gun and ground type lists): said again with each flight.
    std::vector<std::string> typeLines;
};

// A flight starts or ends for the --flight-seconds count.
void setInFlight(HostRun& run, bool flying) {
    run.inFlight = flying;
    run.flightStartTime = -1.0;
    run.flightEnded = false;
    run.flightPaced = false;
}

// A paced run (a network game) keeps its frames to the real clock, and a frame that fell behind it lasts
// as long as it took. Loading a flight is not such a frame: its seconds are forgiven
// at the flight's first frame, so that a player whose machine loaded slowly does not fly those seconds
// in a hurry (his aircraft seconds ahead of where the session's clock has the others).
void forgiveFlightLoading(HostRun& run) {
    if (!run.inFlight || run.flightPaced) return;
    run.flightPaced = true;
    frameClockForgetPaceDebt();
}

// --flight-seconds: the flight ends as Esc ends it (the exit code) once it has flown its time. The time
// is the mission's, counted from the flight's first frame: seconds of simulation, whatever the frames
// took on the machine (a headless flight steps its time) and however the time is compressed.
void endFlightWhenDue(HostRun& run) {
    const double limit = run.options->flightSeconds;
    if (limit < 0 || !run.inFlight || run.flightEnded) return;
    MsnInterface* msn = nullptr;
    if (!imGet(hostInterfaceManager(), "MSN", &msn)) return;
    const double now = msn->msnGetMissionTime();
    imRelease(hostInterfaceManager(), "MSN", &msn);
    // The flight's frames pump only once it runs: its first frame has started the mission's clock.
    if (run.flightStartTime < 0.0) run.flightStartTime = now;
    if (now - run.flightStartTime < limit) return;
    FltInterface* flt = nullptr;
    if (!imGet(hostInterfaceManager(), "FLT", &flt)) return;
    run.flightEnded = true;
    dbgPrint("Airhost: the flight ends after %g seconds", limit);
    flt->fltEndFlight(1);
    imRelease(hostInterfaceManager(), "FLT", &flt);
}

// Whether a network session is open (hosted or joined through the menus' lobby).
bool networkSessionOpen() {
    auto* im = static_cast<InterfaceManager*>(hostInterfaceManager());
    if (im == nullptr || im->findEntry("NET") == nullptr) return false;
    NetInterface* net = nullptr;
    if (!imGet(im, "NET", &net)) return false;
    const bool open = net->netGetLocalPlayer() != 0;
    imRelease(im, "NET", &net);
    return open;
}

// A headless run on stepped time whose menus open a network game is paced by the real clock from then
// on, as a network game of the command line is (see SteppedTimeScope). Looked at twice a second.
void paceForNetworkGame(HostRun& run) {
    if (!run.steppedUnpaced || run.frame % 30 != 0 || !networkSessionOpen()) return;
    run.steppedUnpaced = false;
    frameClockSetSteppedTime(true, true, kNetworkPaceSlackMs, true);
    dbgPrint("Airhost: a network game is open: its frames keep to the real clock");
}

// Every flight of the host program flies through here: at up to 60 frames a second (each frame 16 ms
// of stepped time in a headless flight), counted for --flight-seconds while fly runs.
FlightResult flyAsHost(HostRun& run, const std::function<FlightResult()>& fly) {
    frameClock().clkSetMinFramePeriod(16);
    setInFlight(run, true);
    const FlightResult result = fly();
    setInFlight(run, false);
    return result;
}

intptr_t windowProc(void* context, const plat::win::Message& message) {
    auto* run = static_cast<HostRun*>(context);
    switch (message.id) {
    case plat::win::kMsgActivate: applicationService().appSetActive(message.wParam != 0 ? 1 : 0); return 0;
    case plat::win::kMsgClose: run->closed = true; return run->window->defaultWindowProc(message);
    case plat::win::kMsgMove:
    case plat::win::kMsgSize: {
        plat::win::Rect r;
        run->window->getWindowRect(&r);
        run->rect = WindowRect{r.left, r.top, r.right, r.bottom};
        return 0;
    }
    default: return run->window->defaultWindowProc(message);
    }
}

// The number after the highest "shotNNNNN.bmp" already in the folder, so that a run never writes
// over the pictures of an earlier one.
int64_t nextScreenshotNumber() {
    int64_t next = 0;
    plat::os::FindData data;
    plat::os::FindHandle h = plat::os::findFirst("Screenshots\\shot*.bmp", data);
    if (h == -1) return next;
    do {
        const std::string& n = data.name;
        if (n.size() <= 8 || n.size() > 8 + 15) continue;
        int64_t number = 0;
        size_t i = 4;
        for (; i < n.size() - 4 && n[i] >= '0' && n[i] <= '9'; ++i) number = number * 10 + (n[i] - '0');
        if (i == n.size() - 4 && number >= next) next = number + 1;
    } while (plat::os::findNext(h, data));
    plat::os::findClose(h);
    return next;
}

void saveScreenshot(HostRun& run) {
    plat::win::Frame frame = run.window->lastFrame();
    if (frame.width <= 0) return;
    plat::os::makeDir("Screenshots");
    if (run.screenshots < 0) run.screenshots = nextScreenshotNumber();
    char name[64];
    std::snprintf(name, sizeof name, "Screenshots\\shot%05lld.bmp",
                  static_cast<long long>(run.screenshots++));
    std::string why;
    ++run.screenshotsTried;
    if (plat::win::writeFrameBmp(frame, name, &why)) {
        ++run.screenshotsWritten;
        // In the log, so that a picture can be told by what the screens said around it.
        dbgPrint("Airhost: screenshot %s", name);
    } else if (!run.screenshotFailed) {
        // Said once: a full disk refuses every later one the same way.
        run.screenshotFailed = true;
        sayOnError("Airhost: %s", why.c_str());
    }
}

// The menus' notice box (closed by the next input) with the host's notice, once.
void showNotice(HostRun& run) {
    const std::string text = std::move(run.notice);
    run.notice.clear();
    MnuInterface* mnu = nullptr;
    if (!imGet(hostInterfaceManager(), "MNU", &mnu)) return;
    mnu->mnuMessageBox(text.c_str(), 1);
    imRelease(hostInterfaceManager(), "MNU", &mnu);
    dbgPrint("Airhost: the menus show the notice: %s", text.c_str());
}

// Every frame pumps messages once: the host counts frames here, takes the screenshots and ends the
// run when a limit is reached (by the quit message, so that every loop ends in its orderly way).
void onPump(void* context) {
    auto* run = static_cast<HostRun*>(context);
    if (run->limitReached || run->closed) {
        // The quit message is taken by whichever loop pumps it first, and a loop that ends for a
        // reason of its own in the same frame can drop it: while the run goes on, it is asked again.
        if (++run->framesAfterQuit % kQuitRepeatFrames == 0) run->window->postQuitMessage(0);
        if (run->limitReached) return;
    }
    const HostOptions& o = *run->options;
    if (o.screenshotEvery > 0 && run->frame > 0 && run->frame % o.screenshotEvery == 0) saveScreenshot(*run);
    bool framesDone = o.frames >= 0 && run->frame >= o.frames;
    bool timeDone = o.seconds >= 0 && (frameClockNowMs() - run->startMs) >= o.seconds * 1e3;
    // An input script that failed (a wait that timed out) ends the run as a limit does: its one quit
    // message can be taken by a loop that drops it (a flight's debriefing), so it is asked again.
    const bool scriptFailed = run->window->backend() == plat::win::BackendWindow::Backend::kHeadless &&
                              !static_cast<plat::win::HeadlessWindow*>(run->window)->scriptFailure().empty();
    if (framesDone || timeDone || scriptFailed) {
        run->limitReached = true;
        run->window->postQuitMessage(0);
    }
    forgiveFlightLoading(*run);
    endFlightWhenDue(*run);
    paceForNetworkGame(*run);
    if (run->net != nullptr) run->net->frame();
    if (run->sound != nullptr) run->sound->follow(frameClock().clkGetElapsedMs());
    if (run->hooks->frame) run->hooks->frame(run->hooks->context, hostInterfaceManager(), run->frame);
    if (!run->notice.empty() && !run->inFlight && run->frame >= run->noticeFrame) showNotice(*run);
    ++run->frame;
}

// The object manager gets its module folder (under the game folder) and reads the object list, which
// loads the object-type modules; null when OBJ is not loaded.
ObjInterface* loadObjectList(ImInterface* im, const HostSettings& settings) {
    ObjInterface* obj = nullptr;
    if (!imGet(im, "OBJ", &obj)) return nullptr;
    char game[260];
    char folder[260];
    pathGetCurrentDirectory(game, sizeof game);
    pathJoin(game, settings.objectFolder.c_str(), folder, sizeof folder);
    obj->objSetObjectDLLDirectory(folder);
    if (!obj->objLoadObjectList(settings.objectList.c_str()))
        sayOnError("Airhost: the object list %s cannot be read", settings.objectList.c_str());
    return obj;
}

// The control map gets its folder of control map files (under the game folder); nothing else
// names that folder.
void setControlFolder(ImInterface* im, const HostSettings& settings) {
    CtlInterface* ctl = nullptr;
    if (!imGet(im, "CTL", &ctl)) return;
    char game[260];
    char folder[260];
    pathGetCurrentDirectory(game, sizeof game);
    pathJoin(game, settings.controlFolder.c_str(), folder, sizeof folder);
    ctl->ctlSetControlFolder(folder);
    imRelease(im, "CTL", &ctl);
}

// The speech system gets the folder of its speech sound files; the speech file names the fragments'
// files and its text table relative to it.
void setSpeechFolder(ImInterface* im, const HostSettings& settings) {
    SpcInterface* spc = nullptr;
    if (settings.speechFolder.empty() || !imGet(im, "SPC", &spc)) return;
    spc->spcSetSpeechDirectory(settings.speechFolder.c_str());
    imRelease(im, "SPC", &spc);
}

void setPresentLevel(void* context, float level) {
    static_cast<plat::win::BackendWindow*>(context)->setPresentLevel(level);
}

// The loop until the menu system takes over the front end, at up to 60 frames a second: the front-end
// test screen through the display module when one is loaded, else the plain test screen.
void runTestScreen(HostRun& run) {
    FrameClock& clock = frameClock();
    clock.clkSetMinFramePeriod(16);
    clock.clkReset();
    ImInterface* im = hostInterfaceManager();
    DspInterface* dsp = nullptr;
    if (imGet(im, "DSP", &dsp)) {
        DisplayTestScreen screen(dsp);
        const bool headless = run.window->backend() == plat::win::BackendWindow::Backend::kHeadless;
        if (screen.start(run.window->clientWidth(), run.window->clientHeight(),
                         applicationService().appIsWindowed() != 0, headless)) {
            while (applicationService().appProcessMessages()) {
                clock.clkTick();
                screen.frame(static_cast<int>(clock.clkGetFrameMs()));
            }
            screen.stop();
            imRelease(im, "DSP", &dsp);
            return;
        }
        sayOnError("Airhost: the display mode cannot be set; showing the plain test screen");
        imRelease(im, "DSP", &dsp);
    }
    TestScreen screen(run.window->clientWidth(), run.window->clientHeight());
    while (applicationService().appProcessMessages()) {
        clock.clkTick();
        screen.draw(clock.clkGetElapsedSeconds());
        run.window->presentFrame(screen.frame());
    }
}

// A game file opened and read through the file manager: false when it is missing or cannot be read.
bool gameFileReadable(const char* name) {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr || name == nullptr || name[0] == 0) return false;
    const int32_t file = fmg->fmgOpenFile(name, 0);
    if (file == -1) return false;
    char byte;
    const bool readable = fmg->fmgReadFile(file, &byte, 1) >= 0;
    fmg->fmgCloseFile(file);
    return readable;
}

// The menu start-up file as the menu system finds it (the menu folder, the default extension "INI"):
// false when it is missing or cannot be read.
bool menuStartupReadable(const HostSettings& settings, std::string* path) {
    char name[260];
    pathMakeFileName(settings.menuFolder.c_str(), settings.menuStartup.c_str(), "INI", name, sizeof name);
    *path = std::strncmp(name, ".\\", 2) == 0 ? name + 2 : name;
    return !settings.menuStartup.empty() && gameFileReadable(name);
}

// The name of a data file a line names (a word with an extension of letters or digits after its
// last dot, its folder left out); empty when the line names none.
std::string fileNamed(const std::string& line) {
    static const std::regex kFile(
        R"(([A-Za-z0-9_\-]+\.(?:[Ii][Nn][Ii]|[A-Za-z][A-Za-z0-9]{1,3}))(?:[ !,:;)]|$))");
    std::smatch match;
    return std::regex_search(line, match, kFile) ? match[1].str() : std::string();
}

// What a flight could not read: the object types' lines of the start, then the flight's own; only
// lines that name a file or say what the flight goes on without.
std::vector<std::string> flightFailures(const HostRun& run, const FailureNotes& notes) {
    std::vector<std::string> lines;
    for (const std::vector<std::string>& kept : {run.typeLines, notes.lines()})
        for (const std::string& line : kept) {
            const bool aboutFiles = !fileNamed(line).empty() ||
                                    line.find("goes on without") != std::string::npos ||
                                    line.find("left out") != std::string::npos;
            if (aboutFiles && std::find(lines.begin(), lines.end(), line) == lines.end())
                lines.push_back(line);
        }
    return lines;
}

void printFailures(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) sayOnError("Airhost:   %s", line.c_str());
}

// After a flight that flew: the files it could not read and what it went on without, as the modules
// said them, on standard error; true when there were any.
bool reportWhatWasLeftOut(const HostRun& run, const FailureNotes& notes) {
    const std::vector<std::string> lines = flightFailures(run, notes);
    if (lines.empty()) return false;
    sayOnError("Airhost: the flight went on without what it could not read:");
    printFailures(lines);
    dbgPrint("Airhost: the flight went on without what it could not read");
    return true;
}

// The same for the menus' notice box, one line: the files named (what each held is on standard
// error); empty when no line names a file.
std::string leftOutNotice(const HostRun& run, const FailureNotes& notes) {
    std::vector<std::string> files;
    for (const std::string& line : flightFailures(run, notes)) {
        const std::string file = fileNamed(line);
        if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    }
    if (files.empty()) return {};
    std::string text = "The flight went on without files it could not read:";
    for (size_t i = 0; i < files.size(); ++i) text += (i == 0 ? " " : ", ") + files[i];
    return text;
}

// Says that a flight could not be loaded, with what the modules said went wrong (and, for a flight
// from the menus, what they said while the mission was made there).
void reportFlightLoadFailure(const FailureNotes& notes, const std::vector<std::string>& before = {}) {
    sayOnError("Airhost: the flight could not be loaded:");
    printFailures(before);
    notes.print();
    dbgPrint("Airhost: the flight could not be loaded");
}

// The sound and music levels of the option file ([SoundOptions] SoundVolume and MusicVolume, 0 to 100)
// reach the sound module before the menus start; a key the file lacks leaves its level as it is.
void applySoundOptions(ImInterface* im) {
    SndInterface* snd = nullptr;
    if (!imGet(im, "SND", &snd)) return;
    IniFile* options = nullptr;
    OptionService& opt = optionService();
    if (opt.optGetOptions(&options)) {
        const int32_t sound = options->iniGetInt("SoundOptions", "SoundVolume", -1);
        const int32_t music = options->iniGetInt("SoundOptions", "MusicVolume", -1);
        if (sound >= 0) snd->sndSetMasterVolumeLevel(sound);
        if (music >= 0) snd->sndSetStreamVolumeLevel(music);
        opt.optReleaseOptions(&options);
    }
    imRelease(im, "SND", &snd);
}

// The front end and the flights in turn, at up to 60 frames a second: the menus until the player
// quits (1) or asks to fly (0); then a flight with the mission modules (back to the menus when no
// flight engine is among them). Closing the window or a frame or time limit ends the menus with quit.
// Returns the exit code: 1 when the menus could not start (they ended before their second frame
// without the player or a limit ending them) or a flight could not be loaded, else 0.
int runFrontEnd(HostRun& run, MnuInterface* mnu, const HostSettings& settings, FailureNotes& notes) {
    frameClock().clkSetMinFramePeriod(16);
    ImInterface* im = hostInterfaceManager();
    applySoundOptions(im);
    bool first = true;
    std::string startMenu = settings.startMenu;
    for (;;) {
        notes.clear();
        const int64_t startFrame = run.frame;
        const int quit =
            mnu->mnuRunMenus(settings.menuFolder.c_str(), settings.menuStartup.c_str(), startMenu.c_str());
        if (quit != 0 && first && run.frame - startFrame <= 1 && !run.limitReached && !run.closed) {
            sayOnError("Airhost: the menus could not start (%s):", settings.menuStartup.c_str());
            notes.print();
            return 1;
        }
        first = false;
        if (quit != 0) return 0;
        const std::vector<std::string> menuLines = notes.lines();  // the mission was made in the menus
        notes.clear();
        const FlightResult result = flyAsHost(run, [&] { return hostFlyOnce(im, settings); });
        if (notes.flightLoadFailed()) {
            reportFlightLoadFailure(notes, menuLines);
            return 1;
        }
        if (result != FlightResult::kNotFlown && reportWhatWasLeftOut(run, notes)) {
            run.notice = leftOutNotice(run, notes);
            run.noticeFrame = run.frame + 2;  // once the menus have their first picture
        }
        // The quit message of a closed window or a reached limit is taken once, by whichever loop
        // pumps it first: after a flight that ended for another reason in the same frame, the run
        // ends all the same instead of opening the menus with nothing left to end them.
        if (result == FlightResult::kQuit || run.limitReached || run.closed) return 0;
        startMenu = hostMenuAfterFlight(im, settings.startMenu);
        dbgPrint("Airhost: the menus open on %s", startMenu.c_str());
    }
}

// --flight: one flight without the menus. The exit code is 0 when the flight ran: it ended with
// the exit code, or the host's frame or time limit or the closed window ended it; 1 when it could
// not fly or ended with the quit code of its own.
int runOneFlight(HostRun& run, const HostSettings& settings, FailureNotes& notes) {
    frameClock().clkSetMinFramePeriod(16);
    std::string mission = run.options->mission.empty() ? settings.flightMission : run.options->mission;
    // A dogfight flies its own mission control, which builds the mission from the host's options.
    HostSettings flightSettings = settings;
    if (run.options->netGame == "dogfight") {
        flightSettings.netFlightMissionControl = DogfightTrial::kModule;
        mission.clear();
    }
    notes.clear();
    const bool network = run.net != nullptr && run.net->inGame();
    const bool coop = network && run.options->netGame == "coop";
    // After a network flight the menus open on its mission control's debriefing, until they end.
    auto debriefing = [&] {
        setInFlight(run, false);
        if (run.limitReached || run.closed) return;
        ImInterface* im = hostInterfaceManager();
        MnuInterface* mnu = nullptr;
        if (!imGet(im, "MNU", &mnu)) return;
        const std::string menu = hostMenuAfterFlight(im, settings.startMenu);
        dbgPrint("Airhost: the menus open on %s", menu.c_str());
        mnu->mnuRunMenus(settings.menuFolder.c_str(), settings.menuStartup.c_str(), menu.c_str());
        imRelease(im, "MNU", &mnu);
    };
    FlightResult result = FlightResult::kNotFlown;
    if (coop) {
        // The co-operative mission control is loaded by the network trial: the frames go on until it
        // has built the mission (the host once its players are seated, a client on the host's launch).
        while (!run.net->coopBuilt() && applicationService().appProcessMessages()) frameClock().clkTick();
        if (!run.net->coopBuilt()) return 0;  // the run ended first (logged by the trial)
        result = flyAsHost(run, [&] {
            const FlightResult flown = hostFlyOnce(hostInterfaceManager(), flightSettings);
            if (flown != FlightResult::kNotFlown) debriefing();
            return flown;
        });
    } else {
        const std::string aircraft = run.options->netAircraft;
        result = flyAsHost(run, [&] {
            return hostRunSingleFlight(
                hostInterfaceManager(), flightSettings, mission, network,
                network ? std::function<void()>(debriefing) : std::function<void()>(),
                [aircraft] { return DogfightTrial::choosePlayerAircraft(hostInterfaceManager(), aircraft); });
        });
    }
    if (notes.flightLoadFailed()) {
        reportFlightLoadFailure(notes);
        return 1;
    }
    if (result == FlightResult::kNotFlown) {
        // What made the mission or the flight's modules fail, as the modules said it.
        printFailures(flightFailures(run, notes));
        return 1;
    }
    reportWhatWasLeftOut(run, notes);
    if (result == FlightResult::kQuit && !run.limitReached && !run.closed) {
        sayOnError("Airhost: the flight could not be loaded or ended with the quit code");
        return 1;
    }
    return 0;
}

// The display options of the option file make a picture ([GraphicsOptions] DisplayWidth and
// DisplayHeight above 0, DisplayDepth 16, 24 or 32), else the defaults take their place: the window
// size of Airhost.ini at 32 bits. Either is said on standard error.
void checkDisplayOptions(const HostSettings& settings, bool fileRead) {
    if (!fileRead)
        sayOnError("Airhost: the option file %s cannot be read; the defaults are used",
                   settings.optionFile.c_str());
    IniFile* options = nullptr;
    OptionService& opt = optionService();
    if (!opt.optGetOptions(&options)) return;
    const char* section = "GraphicsOptions";
    const int32_t width = options->iniGetInt(section, "DisplayWidth", 0);
    const int32_t height = options->iniGetInt(section, "DisplayHeight", 0);
    const int32_t depth = options->iniGetInt(section, "DisplayDepth", 0);
    constexpr int32_t kLargest = 16384;
    const bool picture = width > 0 && height > 0 && width <= kLargest && height <= kLargest &&
                         (depth == 16 || depth == 24 || depth == 32);
    if (!picture) {
        if (fileRead)
            sayOnError("Airhost: the option file %s gives a display of %d x %d at %d bits, which makes no "
                       "picture; %d x %d at 32 bits is used",
                       settings.optionFile.c_str(), width, height, depth, settings.windowWidth,
                       settings.windowHeight);
        dbgPrint("Airhost: display options %d x %d x %d replaced by %d x %d x 32", width, height, depth,
                 settings.windowWidth, settings.windowHeight);
        options->iniSetInt(section, "DisplayWidth", settings.windowWidth);
        options->iniSetInt(section, "DisplayHeight", settings.windowHeight);
        options->iniSetInt(section, "DisplayDepth", 32);
    }
    opt.optReleaseOptions(&options);
}

// A headless run keeps stepped time from the core's start to its stop: each frame is the host's frame
// period exactly, so that a run driven by an input script (the menus' fades and pages, a flight) goes
// the same way on every machine and under any load, and its --seconds are the game's own. A window
// keeps the real clock (switching the source in the middle of a run would make one frame jump).
// Paced, the stepped time never runs ahead of the real clock: a headless run that nothing ends but
// the clock (a look at the game without a window), whose frames that fell behind it run without waiting
// until they caught up, and a network game, whose players fly in one time: there a frame that took
// longer than its period lasts as long as it took (up to kNetworkPaceSlackMs), so that every machine
// keeps to the real time however slow its frames are.
class SteppedTimeScope {
public:
    SteppedTimeScope(bool on, bool paced, uint32_t slackMs, bool realTime) : on_(on) {
        if (on_) frameClockSetSteppedTime(true, paced, slackMs, realTime);
    }
    ~SteppedTimeScope() {
        if (on_) frameClockSetSteppedTime(false);
    }
    SteppedTimeScope(const SteppedTimeScope&) = delete;
    SteppedTimeScope& operator=(const SteppedTimeScope&) = delete;

private:
    bool on_;
};

// --seed: the modules take it where they would seed from the calendar clock (support/clock_seed.h
// reads it from the environment, which every module shares), for the run only.
class SeedScope {
public:
    explicit SeedScope(int64_t seed) {
        if (seed < 0) return;
        if (const char* old = std::getenv(kName)) previous_ = old;
        hadPrevious_ = std::getenv(kName) != nullptr;
        setenv(kName, std::to_string(seed).c_str(), 1);
        set_ = true;
    }
    ~SeedScope() {
        if (!set_) return;
        if (hadPrevious_)
            setenv(kName, previous_.c_str(), 1);
        else
            unsetenv(kName);
    }
    SeedScope(const SeedScope&) = delete;
    SeedScope& operator=(const SeedScope&) = delete;

private:
    static constexpr const char* kName = "AIRHOST_SEED";
    std::string previous_;
    bool hadPrevious_ = false;
    bool set_ = false;
};

}  // namespace

int runHost(const HostOptions& options, const HostHooks& hooks) {
    // Files named from outside are relative to where the program was started: the script is read, the
    // sound file's path made whole, and the folder of the log (AIRHOST_LOG) and of the script's waits
    // kept before the game folder becomes the working folder.
    plat::win::InputScript script;
    std::string message;
    if (!options.inputFile.empty() && !readInputFile(options.inputFile, &script, &message)) {
        writeOwnLines(stderr, ("Airhost: " + message).c_str());
        return 2;
    }
    const std::string startFolder = plat::os::getCurrentDir();
    debugLogSetFolder(startFolder);
    std::string soundPath = options.soundWav;
    if (!soundPath.empty() && soundPath[0] != '/') soundPath = startFolder + "/" + soundPath;
    if (!options.gameDir.empty() && !plat::os::setCurrentDir(options.gameDir.c_str())) {
        sayOnError("Airhost: cannot open the game folder %s", options.gameDir.c_str());
        return 1;
    }
    if (!plat::os::fileExists("Airhost.ini")) {
        sayOnError("Airhost: %s is no game folder: it holds no Airhost.ini (give one with --game DIR)",
                   plat::os::getCurrentDir().c_str());
        return 1;
    }
    HostSound sound;
    if (!soundPath.empty() && !sound.openWav(soundPath)) {
        sayOnError("Airhost: cannot write the sound file %s", options.soundWav.c_str());
        return 2;
    }
    const bool networkGame = !options.netHost.empty() || !options.netJoin.empty() || options.netLobby;
    const bool stepped = options.headless;
    const bool paced = networkGame || (options.inputFile.empty() && options.frames < 0);
    const SteppedTimeScope steppedTime(stepped, paced, networkGame ? kNetworkPaceSlackMs : kPaceSlackMs,
                                       networkGame);
    const SeedScope seed(options.seed);
    FailureNotes notes;
    CoreServiceSelection services;
    if (!hostStartCoreServices(services)) {
        hostStopCoreServices();
        sayOnError("Airhost: the core services cannot start");
        return 1;
    }
    ModuleGlobals& host = moduleGlobals();
    HostSettings settings;
    std::string settingsProblem;
    if (!readHostSettings("Airhost.ini", settings, &settingsProblem)) {
        dbgPrint("%s: defaults used", settingsProblem.c_str());
        sayOnError("Airhost: %s; the defaults are used", settingsProblem.c_str());
    }

    HostRun run;
    run.options = &options;
    run.hooks = &hooks;
    plat::win::WindowOptions windowOptions;
    windowOptions.headless = options.headless;
    windowOptions.width = settings.windowWidth;
    windowOptions.height = settings.windowHeight;
    windowOptions.headlessOptions.windowRect =
        plat::win::Rect{0, 0, settings.windowWidth, settings.windowHeight};
    windowOptions.headlessOptions.waitTimeoutMs = inputWaitTimeoutMs();
    windowOptions.headlessOptions.waitFolder = startFolder;
    std::unique_ptr<plat::win::BackendWindow> window = plat::win::createWindow(windowOptions);
    if (!window) {
        hostStopCoreServices();
        sayOnError("Airhost: the window cannot be created");
        return 1;
    }
    run.window = window.get();
    sound.attach(*window, stepped && !paced);
    run.sound = &sound;
    if (!options.inputFile.empty()) {
        if (window->backend() == plat::win::BackendWindow::Backend::kHeadless) {
            static_cast<plat::win::HeadlessWindow*>(window.get())->loadScript(script);
        } else {
            sayOnError("Airhost: --input is read only by a headless run");
        }
    }
    plat::win::Rect r;
    window->getWindowRect(&r);
    run.rect = WindowRect{r.left, r.top, r.right, r.bottom};
    window->setWindowProc(windowProc, &run);
    appServiceAttachWindow(window.get(), &run.rect);
    ApplicationService& app = applicationService();
    app.appSetWindowed(settings.windowed ? 1 : 0);
    app.appSetName("Airhost");
    window->setTitle("Airhost");
    app.setPumpObserver(onPump, &run);

    ScreenFader fader;
    fader.setSink(setPresentLevel, window.get());
    ImInterface* im = hostInterfaceManager();
    im->imRegisterInterface("FAD", static_cast<FadInterface*>(&fader), nullptr);

    host.fmg->fmgSetCacheFolder(settings.cacheFolder.c_str());
    if (!settings.cacheFolder.empty()) host.fmg->fmgEnableCache(1);
    for (const std::string& cat : settings.catalogs) host.fmg->fmgOpenCatalog(cat.c_str());
    optionService().optLoadOptions(settings.optionFile.c_str());
    checkDisplayOptions(settings, gameFileReadable(settings.optionFile.c_str()));
    host.dll->dllSetLibraryPath(settings.libraryFolder.c_str());
    std::vector<std::string> loadedModules;
    int modulesFailed = 0;
    for (const std::string& module : settings.modules) {
        notes.clear();
        if (host.dll->dllLoadLibrary(module.c_str())) {
            loadedModules.push_back(module);
            continue;
        }
        ++modulesFailed;
        sayOnError("Airhost: the module %s cannot be loaded: %s", module.c_str(), dllLastLoadError());
        // What the module said when its start failed; the loader's own lines repeat the reason.
        notes.print(4, {dllLastLoadError(), "unable to load DLL library"});
    }
    if (loadedModules.empty())
        sayOnError("Airhost: no module is loaded (%s)",
                   settings.modules.empty() ? "Airhost.ini names none" : "none of those named could be");
    // A module of [Modules] that is not there ends the run before it starts: without it the game
    // would run on with a part missing and no word of it.
    bool canRun = modulesFailed == 0;
    if (!canRun)
        sayOnError("Airhost: %d module%s of [Modules] in Airhost.ini cannot be loaded; the run ends",
                   modulesFailed, modulesFailed == 1 ? "" : "s");

    // The mission manager gets its folders and reads the list of mission-control modules once.
    MmgInterface* mmg = nullptr;
    if (imGet(im, "MMG", &mmg)) {
        mmg->mmgSetMissionControlDirectory(settings.missionControlFolder.c_str());
        mmg->mmgSetMissionDirectory(settings.missionFolder.c_str());
        mmg->mmgSetCampaignDirectory(settings.campaignFolder.c_str());
        mmg->mmgSetPilotDirectory(settings.pilotFolder.c_str());
        mmg->mmgSetPilotListFile(settings.pilotList.c_str());
        mmg->mmgSetNetworkLayerName(settings.networkModule.c_str());
        mmg->mmgLoadMissionControlList(settings.missionControlList.c_str());
    }
    // The terrain engine lists the terrains of the terrain folder once.
    TerInterface* ter = nullptr;
    if (imGet(im, "TER", &ter)) {
        notes.clear();
        ter->terSetTerrainFolder(settings.terrainFolder.c_str());
        ter->terLoadTerrainList();
        dbgPrint("Terrain list: %d terrains", ter->terGetNumTerrains());
        // No flight can load without one: said now, with what the terrain engine found wrong.
        if (ter->terGetNumTerrains() == 0) {
            sayOnError("Airhost: the terrain folder %s holds no terrain that can be flown:",
                       settings.terrainFolder.c_str());
            notes.print();
        }
    }
    notes.clear();
    ObjInterface* obj = loadObjectList(im, settings);
    run.typeLines = notes.lines();
    setControlFolder(im, settings);
    setSpeechFolder(im, settings);

    // With the menu system the menus play their own music; the test screen plays the host's.
    MnuInterface* mnu = nullptr;
    if (!imGet(im, "MNU", &mnu) && !options.flight && canRun) sound.startMusic(im, settings.menuMusic);
    std::string startupPath;
    if (canRun && mnu != nullptr && !options.flight && !options.viewer &&
        !menuStartupReadable(settings, &startupPath)) {
        sayOnError("Airhost: the menu start-up file %s is missing or cannot be read (Airhost.ini, "
                   "[Airhost] MenuStartup)",
                   startupPath.c_str());
        canRun = false;
    }

    window->showWindow(plat::win::kShowNormal);
    app.appBringToForeground();
    NetTrial net(options, settings);
    std::string netProblem;
    const bool netFailed = canRun && net.wanted() && !net.start(im, &netProblem);
    if (netFailed) sayOnError("Airhost: %s", netProblem.c_str());
    if (canRun && net.wanted() && !netFailed) run.net = &net;
    // The window's activation reaches the application at its first pump; a network flight that saw
    // itself inactive in its first frame would leave its session, so the window in the foreground
    // makes the application active now.
    if (run.net != nullptr && options.flight && window->isForeground()) app.appSetActive(1);
    if (hooks.started) hooks.started(hooks.context, im);
    run.startMs = frameClockNowMs();
    run.steppedUnpaced = stepped && !paced;
    int exitCode = 0;
    if (!canRun || netFailed) {
        exitCode = 1;
        if (mnu != nullptr) imRelease(im, "MNU", &mnu);
    } else if (!options.campaign.empty() || !options.campaignLoad.empty()) {
        // The menus follow the trial where something can drive them: a window, or an input script.
        CampaignMenus menus;
        if (mnu != nullptr && (!options.headless || !options.inputFile.empty())) {
            menus = [&run, mnu, &settings, &notes](const std::string& startMenu) {
                HostSettings campaignSettings = settings;
                if (!startMenu.empty()) campaignSettings.startMenu = startMenu;
                return runFrontEnd(run, mnu, campaignSettings, notes);
            };
        }
        // The campaign's flight, as --flight flies one.
        const CampaignFlight fly = [&run, &settings, &notes, im] {
            notes.clear();
            const FlightResult result = flyAsHost(run, [&] { return hostFlyOnce(im, settings); });
            if (notes.flightLoadFailed()) {
                reportFlightLoadFailure(notes);
                return FlightResult::kNotFlown;
            }
            if (result != FlightResult::kNotFlown) reportWhatWasLeftOut(run, notes);
            return result;
        };
        exitCode = runCampaignTrial(im, options, fly, menus);
        if (mnu != nullptr) imRelease(im, "MNU", &mnu);
    } else if (options.viewer) {
        exitCode = runModelViewer(im, kViewerFile, run.window->clientWidth(), run.window->clientHeight());
        if (mnu != nullptr) imRelease(im, "MNU", &mnu);
    } else if (options.flight) {
        exitCode = runOneFlight(run, settings, notes);
        if (mnu != nullptr) imRelease(im, "MNU", &mnu);
    } else if (mnu != nullptr) {
        exitCode = runFrontEnd(run, mnu, settings, notes);
        imRelease(im, "MNU", &mnu);
    } else {
        runTestScreen(run);
    }

    app.setPumpObserver(nullptr, nullptr);
    run.net = nullptr;
    net.stop();
    if (net.coopFailed()) exitCode = 1;
    if (window->backend() == plat::win::BackendWindow::Backend::kHeadless) {
        const auto* headless = static_cast<plat::win::HeadlessWindow*>(window.get());
        const std::string& failure = headless->scriptFailure();
        // A wait whose file kept changing never times out: a run that a frame or time limit (or the
        // window's closing) ended while the script still held at it did not play its script through.
        const std::string pending = headless->scriptPendingWait();
        if (!failure.empty()) {
            sayOnError("Airhost: %s", failure.c_str());
            exitCode = 1;
        } else if (!pending.empty()) {
            sayOnError("Airhost: %s was not met when the run ended", pending.c_str());
            exitCode = 1;
        }
    }
    sound.stopMusic(im);
    // The object-type modules go while the services they hold are still there.
    if (obj) {
        obj->objUnloadAll();
        imRelease(im, "OBJ", &obj);
    }
    if (ter) {
        ter->terFreeTerrainList();
        imRelease(im, "TER", &ter);
    }
    if (mmg) {
        mmg->mmgUnloadAll();
        imRelease(im, "MMG", &mmg);
    }
    // The service modules go in the reverse order of their loading: a module holds the interfaces of
    // those loaded before it, which can go only once it is gone. The fader lives in this frame: the
    // modules that hold FAD go before it is unregistered. The core's shut-down then closes the
    // catalogs and takes the services down.
    for (auto it = loadedModules.rbegin(); it != loadedModules.rend(); ++it)
        host.dll->dllFreeLibrary(it->c_str());
    host.dll->dllFreeAllLibraries();
    im->imUnregisterInterface("FAD");
    hostStopCoreServices();
    std::string soundProblem;
    if (!sound.finish(&soundProblem)) {
        sayOnError("Airhost: the sound file %s could not be written whole (%s); it is removed",
                   options.soundWav.c_str(), soundProblem.c_str());
        if (exitCode == 0) exitCode = 2;
    }
    window.reset();  // after every module is gone: input devices listen to it
    // The last pump ends the loop (quit message) without a frame of its own.
    const long long frames = run.frame > 0 ? static_cast<long long>(run.frame - 1) : 0;
    std::string shots = "no screenshots";
    if (run.screenshotsWritten > 0)
        shots = std::to_string(run.screenshotsWritten) + " screenshot" +
                (run.screenshotsWritten == 1 ? "" : "s") + " in " +
                escapedLine(plat::os::getCurrentDir().c_str()) + "/Screenshots";
    if (run.screenshotsTried > run.screenshotsWritten)
        shots +=
            "; " + std::to_string(run.screenshotsTried - run.screenshotsWritten) + " could not be written";
    std::printf("Airhost: %lld frame%s ran; %s\n", frames, frames == 1 ? "" : "s", shots.c_str());
    // A file of the player's that could not be saved was named on standard error when it happened.
    if (exitCode == 0 && notes.saveFailed()) exitCode = kExitNotSaved;
    return exitCode;
}
