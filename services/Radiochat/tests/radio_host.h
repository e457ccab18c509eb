// Radiochat loaded for real on the shared core bring-up, with the real control map (Bindings over
// Inputdev and a headless window playing an input script, the sample game's control map loaded and
// active) and the real text manager (LexiconA); recording GFX and MSN doubles and a fake OBJ hold the
// screen, the mission and the objects. The player's flight is a row of objects that take orders.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "missions/core/mission_records.h"
#include "platform/win/headless_window.h"
#include "support/interfaces/com.h"
#include "support/interfaces/ctl.h"
#include "testing/core_bringup.h"
#include "testing/fake_app.h"
#include "testing/fake_obj.h"
#include "testing/recording_gfx.h"
#include "testing/recording_msn.h"

namespace radiotest {

using Said = testkit::RecordingMsn::RadioMessage;

class RadioHost {
public:
    // script: the input script the window plays. gameFolder: run in that folder with the modules
    // and data found there; otherwise a temporary game folder gets the built modules, the sample
    // control map and the sample radio files.
    explicit RadioHost(const std::string& script = "", const char* gameFolder = nullptr);
    ~RadioHost();
    RadioHost(const RadioHost&) = delete;
    RadioHost& operator=(const RadioHost&) = delete;

    // A new mission (the menu unloaded, objects, flights and messages of the last one gone).
    // The player's flight is flight 0 of `flights`: n members (objects at member(i)), the player at
    // position p, a single mission (kind 1) and the formation's element and section sizes.
    void playerFlight(int n, int p, int elementSize = 2, int sectionSize = 2, int flights = 1);
    // Another flight of the status block: its formation object at a position, alive, hostile.
    testkit::OrderedObject& otherFlight(int index, double x, double y, double z);
    ObjectHandle handle(int position) const { return objectHandleMake(1, position + 1); }
    testkit::OrderedObject& member(int position) { return members[static_cast<size_t>(position)]; }
    void load(const char* file = "Radiochat.ini") { com->comLoadRadioMenu(file); }
    // Opens the menu and picks the items by number key (1..9, 10 for the key 0), calling COM.
    void pick(std::initializer_list<int> numbers);
    // A message-pump round and ctlUpdate for each frame.
    void frames(int count, float dt = 0.1f);
    std::vector<Said> said();
    // Draws the menu and gives its lines as drawn: the title, then each item, "-" before an item
    // drawn in the disabled colour (the sample's by default). Empty when nothing is drawn.
    std::vector<std::string> render(const std::string& disabledColour = "0.45,0.45,0.45,0.8");
    // The orders each member got, codes only, leaving out the state and refusal queries.
    std::vector<std::vector<int32_t>> ordersByMember() const;
    void writeFile(const std::string& name, const std::string& text) const;

private:
    void clearMission();

public:
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
    plat::win::HeadlessWindow window;
    testkit::FakeApp app{&window};
    testkit::CoreBringup core;
    testkit::RecordingGfx gfx;
    testkit::FakeObj obj;
    testkit::RecordingMsn msn;
    CtlInterface* ctl = nullptr;
    ComInterface* com = nullptr;
    MissionData data;
    MissionStatus status;
    AircraftMissionRecord* mission = nullptr;  // the player's
    std::deque<testkit::OrderedObject> members;
    std::deque<testkit::OrderedObject> formations;
};

}  // namespace radiotest
