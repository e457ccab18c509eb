// The bring-up of the aircraft tests on doubles: the type-data bring-up (module memory that counts
// its blocks, a log that keeps its lines, a temporary game folder) with an interface manager that
// hands out recording doubles of every service a flight's load acquires, a small aircraft type "Jet"
// (a body, a wing that stalls and a tail that does not, a fuel tank in each of two tank groups, a
// jet engine), and the module's type attached and loaded for a flight. Aircraft are made through the
// type object as the object manager makes them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_component.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/aircraft_module_type.h"
#include "objects/Planemodel/tests/type_data_fixture.h"
#include "support/interfaces/aircraft_record.h"
#include "support/interfaces/im.h"
#include "support/interfaces/opt.h"
#include "testing/fake_obj.h"
#include "testing/recording_env.h"
#include "testing/recording_gfx.h"
#include "testing/recording_model.h"
#include "testing/recording_msg.h"
#include "testing/recording_msn.h"
#include "testing/recording_pts.h"
#include "testing/recording_snd.h"
#include "testing/recording_vmg.h"
#include "testing/recording_wld.h"
#include "testing/scripted_ctl.h"
#include "testing/terrain_double.h"

namespace planetest {

// The object group the tests' aircraft are made in.
inline constexpr int32_t kAircraftGroup = 1;

// An interface manager over a table of doubles: every get and release is written down and counted.
class TableIm final : public ImInterface {
public:
    int imRegisterInterface(const char* code, void* object, ModuleHandle) override;
    int imUnregisterInterface(const char* code) override;
    int imGetInterface(const char* code, void** pointer) override;
    int imReleaseInterface(const char* code, void** pointer) override;
    int imCanUnloadOwner(ModuleHandle) override { return 1; }
    // Interfaces still held (gets less releases), by code.
    int held() const;

    std::map<std::string, void*> registered;
    std::map<std::string, int> holds;
    std::vector<std::string> calls;
};

// The options file of the test's folder, handed out whole.
class FileOpt final : public OptInterface {
public:
    IniFile* optLoadOptions(const char*) override { return nullptr; }
    void optReloadOptions() override {}
    int optGetOptions(IniFile** options) override;
    void optReleaseOptions(IniFile** options) override;
    int optReleaseAndSaveOptions(IniFile** options) override {
        optReleaseOptions(options);
        return 1;
    }
    int optSetReadOnly(int) override { return 1; }
    std::unique_ptr<IniFile> ini;
};

// The Jet's files. Settings: the Jet's folder Types, PITCH, ROLL, RUDDER and THROTTLE as state
// controls, then AUTOPILOT and AI_CONTROL; extra settings text is appended.
std::string jetSettings(const std::string& extra = "");
// The Jet's data file (S = c = b = 1): EmptyMass 1000, a body without lift, a wing with CheckStall
// (aS 10, aM 14, aD 18, recovery 9 degrees, StallMoment -0.01, its lift-moment arm 0), a tail
// without CheckStall; tanks of 100 kg in groups 1 and 2; a jet of 10 kN; the given flight-control
// keys (speeds, maximum G, Mach limit).
std::string jetData(const std::string& flightControl = "StallSpeed=50\nCornerSpeed=150\nMaxSpeedSL=300\n"
                                                       "MaxG=8\nMachLimit=0.9\n");

class AircraftTest : public TypeDataTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the files, attaches the type object and loads a flight (with the options text; the
    // Jet's main file and extra module settings as given).
    void start(const std::string& options = "[GameplayOptions]\nFlightModel=1\nBlackout=1\nFuelUsage=2\n"
                                            "Collision=1\n",
               const std::string& data = jetData(), const std::string& main = mainText(),
               const std::string& settings = "");
    // A new aircraft of the record; owned by the fixture.
    Aircraft* make(const AircraftRecord& record);
    // The airframe alone: made as make() makes it, its AI pilot's hands off the controls.
    Aircraft* makeAirframe(const AircraftRecord& record) {
        Aircraft* a = make(record);
        if (a != nullptr) a->pilot().setActive(0);
        return a;
    }
    // The record of a Jet in level flight at the height with the speed, fuel full.
    AircraftRecord airborne(double height = 1000.0, float speed = 100.0f) const;
    AircraftComponent* componentOf(Aircraft* a, int i) {
        return static_cast<AircraftComponent*>(a->component(i));
    }
    // The aircraft becomes the player's.
    void playerControl(Aircraft* a) { a->setPlayerControl(1); }

    TableIm im;
    testkit::RecordingGfx gfx;
    testkit::RecordingPts pts;
    testkit::RecordingSnd snd;
    testkit::FakeObj obj;
    testkit::RecordingWld wld;
    testkit::RecordingEnv env;
    testkit::FakeTerrain terrain{400000.0f, 400000.0f};
    testkit::RecordingMsn msn;
    testkit::RecordingMsg msg;
    testkit::ScriptedCtl ctl{{"PITCH", "ROLL", "RUDDER", "THROTTLE", "AUTOPILOT", "AI_CONTROL"}};
    testkit::RecordingVmg vmg;
    FileOpt opt;
    std::unique_ptr<testkit::RecordingModel> model;
    std::vector<GameObject*> aircraft;
    ImInterface* previousIm = nullptr;
    bool started = false;
};

}  // namespace planetest
