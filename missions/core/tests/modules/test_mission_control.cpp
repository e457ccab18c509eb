// A mission-control module on the core: the base object with a mode start that opens its own
// settings file and creates two of the five screens (briefing and debriefing), as the modes that
// fill only some places do. Its screens note their start, stop and end in the test's recorder.
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/tests/modules/test_mission_control_api.h"
#include "support/menu_screen.h"
#include "support/mission_control_folder.h"
#include "support/module_entry.h"
#include "support/strings.h"

namespace {

// Reports under the name it was built with, so a test can tell the two screens apart and check the
// order of their events.
class NotedScreen final : public MenuScreen {
public:
    explicit NotedScreen(const char* name) : name_(name) {}
    ~NotedScreen() override { note("deleted"); }
    // The base start runs before the note here, and the base exit after the note in ExitMenuCode,
    // so both notes fall while the base part is started.
    void InitMenuCode() override {
        MenuScreen::InitMenuCode();
        note("init");
    }
    void ExitMenuCode() override {
        note("exit");
        MenuScreen::ExitMenuCode();
    }

private:
    // Looks the recorder up for each event and releases it at once, so a screen keeps no pointer
    // to it. With no "MCR" to be had the event is dropped silently.
    void note(const char* event) {
        ScreenRecorder* recorder = nullptr;
        if (!imGet(moduleGlobals().im, "MCR", &recorder)) return;
        char line[64];
        strCopy(line, name_, sizeof line);
        strAppend(line, " ", sizeof line);
        strAppend(line, event, sizeof line);
        recorder->recNote(line);
        imRelease(moduleGlobals().im, "MCR", &recorder);
    }
    // Not owned: the text must outlive the screen, as the literals given in msnInit do.
    const char* name_;
};

class TestMissionControl final : public MissionControlBase {
public:
    // When the base start fails, 0 is returned before the settings file is opened or a screen is
    // created.
    int msnInit() override {
        if (!MissionControlBase::msnInit()) return 0;
        openModeIni(kTestModeIni);
        screens[kBriefingScreen] = new NotedScreen("briefing");
        screens[kDebriefingScreen] = new NotedScreen("debriefing");
        return 1;
    }
};

class Probe final : public MissionControlProbe {
public:
    int probeIsCurrent() override;
    int probeScreenCount() override;
    int probeEnterMissionControlDirectory() override { return enterMissionControlDirectory(); }
    int probeConceptCount() override;
    int probeConceptFragment(int index, int slot) override;
    int probeUseSpeech() override;
};

TestMissionControl g_control;
Probe g_probe;

int Probe::probeIsCurrent() { return missionModule().current == &g_control ? 1 : 0; }

int Probe::probeScreenCount() {
    int n = 0;
    for (MenuScreen* screen : g_control.screens) n += screen != nullptr ? 1 : 0;
    return n;
}

// Released with the flight's services when the object stops.
int Probe::probeUseSpeech() {
    // A pointer already held is kept, so a second call does not ask for the service again.
    if (g_control.spc == nullptr) imGet(moduleGlobals().im, "SPC", &g_control.spc);
    return g_control.spc != nullptr ? 1 : 0;
}

int Probe::probeConceptCount() { return g_control.speechConcepts.count(); }

int Probe::probeConceptFragment(int index, int slot) {
    const SpeechConcept* c = g_control.speechConcepts.record(index);
    // The null test comes first, as the last line reads through c. Slots -2 and -1 pass the range
    // test because they name the two fragments outside the body array.
    if (c == nullptr || slot < -2 || slot >= kConceptBodyFragments) return -9;
    return slot == -1 ? c->callerFragment : slot == -2 ? c->targetFragment : c->body[slot];
}

// The casts pick out the interface part of each object, whose address can differ from that of the
// whole object.
const ServiceModule kModule{"Testmissioncontrol",
                            "MSN",
                            static_cast<MsnInterface*>(&g_control),
                            "MCP",
                            static_cast<MissionControlProbe*>(&g_probe),
                            nullptr,
                            [] { g_control.msnShutdown(); },
                            [] { return g_control.msnInit(); }};

}  // namespace

AIRHOST_SERVICE_MODULE(kModule)
