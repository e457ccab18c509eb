// The debriefing screens' test fixture: the core up (the test as the host), the recording MNU
// registered and a mission's records built in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/debrief/tests/debrief_doubles.h"
#include "support/ini_file.h"
#include "support/interfaces/input_records.h"
#include "testing/core_bringup.h"
#include "testing/recording_mnu.h"
#include "testing/recording_msn.h"

namespace debrieftest {

// A click of mouse button 0; the MNU double says which item it hit.
inline InputMessage click() { return InputMessage{kControlMouseButton, 0, 0, 0}; }

// The core up (the test as the host), the MNU double registered with the text area as item 2, the
// title as item 3 and page buttons 6 to 9; a mission whose flight 0 is the player's, of four members
// with objects 100 to 103, flight 1 an enemy flight of two with objects 200 and 201.
class DebriefTest : public ::testing::Test {
public:  // the cases of a table reach the fixture
    void SetUp() override {
        ASSERT_EQ(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr), 1);
        mnu.setItemPart(2, kItemTextArea, static_cast<MenuTextArea*>(&area));
        mnu.setItemPart(3, kItemText, static_cast<MenuText*>(&title));
        for (int i = 0; i < 4; ++i)
            mnu.setItemPart(6 + i, kItemHotSpot, static_cast<MenuHotSpot*>(&buttons[i]));
        msn.missionData = &data;
        msn.missionStatus = &status;
        ASSERT_EQ(status.flights.blockArrayAlloc(2), 1);
        for (int f = 0; f < 2; ++f) {
            FlightRecord& flight = *status.flights.record(f);
            flightRecordInit(flight);
            flight.formation = 10 + f;
            flight.size = flight.alive = f == 0 ? 4 : 2;
            for (int m = 0; m < flight.size; ++m) {
                flight.members[m] = (f == 0 ? 100 : 200) + m;
                msn.objectFlights[flight.members[m]] = f;
            }
        }
        for (int m = 0; m < 4; ++m) {
            msn.memberShortNames[{0, m}] = "Pilot" + std::to_string(m);
            msn.objectShortNames[100 + m] = "Pilot" + std::to_string(m);
            msn.objectTypeNames[100 + m] = "Swift";
        }
        msn.objectTypeNames[200] = msn.objectTypeNames[201] = "Raptor";
        msn.objectShortNames[200] = "Bandit0";
        msn.objectShortNames[201] = "Bandit1";
        for (int i = 0; i < 2; ++i) {
            AircraftMissionRecord* m = aircraftMissionCreate();
            ASSERT_NE(m, nullptr);
            std::snprintf(m->name, sizeof m->name, "%s", i == 0 ? "Falcon" : "Hawk");
            m->objectiveId = -1;
            data.aircraftMissions.listAppend(m);
        }
        services.msn = &msn;
        services.txt = &texts;
        services.sources = &sources;
    }
    void TearDown() override { core.im().imUnregisterInterface("MNU"); }

    // Stores the events as the log does.
    void logEvents(const std::vector<MissionEvent>& events) {
        ASSERT_EQ(status.events.blockArrayAlloc(static_cast<int32_t>(events.size()) + 1), 1);
        for (size_t i = 0; i < events.size(); ++i) *status.events.record(static_cast<int32_t>(i)) = events[i];
        status.eventCount = static_cast<int16_t>(events.size());
    }
    static MissionEvent event(int32_t kind, int32_t object, int32_t other, int32_t value, int32_t count = 1,
                              float time = 0.0f) {
        MissionEvent e{};
        e.kind = kind;
        e.object = object;
        e.other = other;
        e.value = value;
        e.count = count;
        e.time = time;
        return e;
    }
    FlightRecord& playerFlight() { return *status.flights.record(0); }

    testkit::CoreBringup core;
    testkit::RecordingMnu mnu;
    testkit::RecordingMsn msn;
    TextTables texts;
    FakeSources sources;
    RecordingTextArea area;
    RecordingTitle title;
    PageButton buttons[4];
    MissionData data;
    MissionStatus status;
    DebriefServices services;
};

}  // namespace debrieftest
