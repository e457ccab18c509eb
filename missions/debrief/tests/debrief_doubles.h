// Doubles the debriefing screens' tests share: text tables by file and number, a text area and a
// title that record what is written, page buttons, the debriefing's other sources, and a fixture
// with the core up, the recording MNU registered and a mission's records built in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "missions/core/mission_records.h"
#include "missions/core/nation_list.h"
#include "missions/debrief/debrief_screen.h"
#include "missions/debrief/debrief_sources.h"
#include "support/dates.h"
#include "support/ini_file.h"
#include "support/interfaces/im.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/txt.h"
#include "host/core/interface_manager.h"
#include "support/pilot_profile.h"
#include "support/strings.h"
#include "testing/core_bringup.h"
#include "testing/recording_mnu.h"
#include "testing/recording_msn.h"

namespace debrieftest {

// Text tables: text n of a file is the n-th string given (a missing one is null); keyed texts apart.
class TextTables final : public TxtInterface {
public:
    std::map<std::string, std::map<int, std::string>> byIndex;
    std::map<std::string, std::map<std::string, std::string>> byKey;
    std::map<std::string, int> loaded;  // load count minus unload count

    int txtLoadTextFile(const char* name) override { return ++loaded[name] == 1; }
    void txtUnloadTextFile(const char* file) override { --loaded[file]; }
    void txtUnloadAllTextFiles() override { loaded.clear(); }
    int txtGetTextIndex(const char*, const char*) override { return -1; }
    int txtCopyTextByIndex(const char* file, int index, char* out, int size) override {
        const char* t = txtGetTextByIndex(file, index);
        if (t == nullptr || out == nullptr || size <= 0) return 0;
        strCopy(out, t, size);
        return 1;
    }
    int txtCopyText(const char* file, const char* key, char* out, int size) override {
        const char* t = txtGetText(file, key);
        if (t == nullptr || out == nullptr || size <= 0) return 0;
        strCopy(out, t, size);
        return 1;
    }
    const char* txtGetTextByIndex(const char* file, int index) override {
        auto f = byIndex.find(file);
        if (f == byIndex.end()) return nullptr;
        auto t = f->second.find(index);
        return t == f->second.end() ? nullptr : t->second.c_str();
    }
    const char* txtGetText(const char* file, const char* key) override {
        auto f = byKey.find(file);
        if (f == byKey.end()) return nullptr;
        auto t = f->second.find(key);
        return t == f->second.end() ? nullptr : t->second.c_str();
    }
    int txtLoadTimeDateTextFile(const char*) override { return 0; }
    void txtUnloadTimeDateTextFile() override {}
    int txtGetYesNoKey(const InputMessage*) override { return 0; }
    int txtIsPrintableKey(const InputMessage*) override { return 0; }
    void txtGetKeyText(const InputMessage*, char* out, int size) override {
        if (out != nullptr && size > 0) out[0] = 0;
    }
    void txtJoinWords(const char* first, const char* second, char* out, int size) override {
        std::snprintf(out, static_cast<size_t>(size), "%s %s", second, first);
    }
    void txtFormatKeyedItem(const char*, const char*, char* out, int size) override {
        if (out != nullptr && size > 0) out[0] = 0;
    }
    void txtFormatDate(const CalendarDate*, char* out, int size, int) override {
        if (out != nullptr && size > 0) out[0] = 0;
    }
    // hh:mm:ss, whatever the style.
    void txtFormatTime(const TimeOfDay* time, char* out, int size, int) override {
        std::snprintf(out, static_cast<size_t>(size), "%02d:%02d:%02d", time->hours, time->minutes, time->seconds);
    }
    void txtEmpty17() override {}
    void txtEmpty18() override {}
    void txtEmpty19() override {}
};

// One text written into the text area.
struct Written {
    std::string text;
    int x, y, flags;
};

class RecordingTextArea final : public MenuTextArea {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int GetVisibleLineCount() override { return 40; }
    int GetLineHeight() override { return 10; }
    void GetCursor(int out[2]) override { out[0] = cursor[0], out[1] = cursor[1]; }
    void SetCursor(int x, int y) override { cursor[0] = x, cursor[1] = y; }
    void GetSize(int* w, int* h) override { *w = 600, *h = 400; }
    void Clear() override {
        written.clear();
        ++clears;
    }
    void SetClearOnRedraw(int) override {}
    void AddColouredText(const char* text, int flags, const uint8_t*) override { AddText(text, flags); }
    void AddText(const char* text, int flags) override { AddTextAt(text, cursor[0], cursor[1], flags); }
    void AddTextAt(const char* text, int x, int y, int flags) override {
        if (text == nullptr) return;  // as the menu's text area: nothing written
        written.push_back({text, x, y, flags});
        cursor[0] = x, cursor[1] = y + 10;
    }
    void NewLine() override { cursor[1] += 10; }
    void LoadTextFile(const char*) override {}
    void ScrollToRow(int) override {}

    // The texts written at a column, top to bottom.
    std::vector<std::string> column(int x) const {
        std::vector<std::string> out;
        for (const Written& w : written)
            if (w.x == x) out.push_back(w.text);
        return out;
    }
    // Every text written, in order, joined by "|".
    std::string all() const {
        std::string out;
        for (const Written& w : written) out += (out.empty() ? "" : "|") + w.text;
        return out;
    }

    std::vector<Written> written;
    int cursor[2] = {0, 0};
    int clears = 0;
};

class RecordingTitle final : public MenuText {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsVisible() override { return 1; }
    void SetVisible(int) override {}
    void SetText(const char* text) override { title = text != nullptr ? text : "(none)"; }
    std::string title;
};

class PageButton final : public MenuHotSpot {
public:
    int GetInterface(int, void**) override { return 0; }
    int IsActive() override { return active; }
    void SetActive(int flag) override { active = flag; }
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    int active = 1;
};

class FakeSources final : public DebriefSources {
public:
    std::map<int32_t, std::string> guns, stores;  // weapon names by index
    NationRecord* nation = nullptr;
    std::vector<std::string> fullRanks, shortRanks;
    std::unique_ptr<PilotProfile> pilot;  // null: the record cannot be read
    int pilotReads = 0;
    std::vector<std::string> typeNames;
    std::vector<std::string> hangarPictures;
    int32_t airDefences = 0;

    const char* weaponName(int gun, int32_t index) override {
        const auto& names = gun ? guns : stores;
        auto it = names.find(index);
        return it == names.end() ? nullptr : it->second.c_str();
    }
    NationRecord* playerNation() override { return nation; }
    int rankName(NationRecord&, int full, int32_t rank, char* out, int32_t size) override {
        const auto& ranks = full ? fullRanks : shortRanks;
        if (rank < 0 || rank >= static_cast<int32_t>(ranks.size())) return 0;
        strCopy(out, ranks[static_cast<size_t>(rank)].c_str(), size);
        return 1;
    }
    int loadPilot(PilotProfile* out) override {
        ++pilotReads;
        if (pilot == nullptr) return 0;
        *out = *pilot;
        return 1;
    }
    int32_t aircraftTypeCount() override { return static_cast<int32_t>(typeNames.size()); }
    const char* aircraftTypeShortName(int32_t type) override {
        return type >= 0 && type < aircraftTypeCount() ? typeNames[static_cast<size_t>(type)].c_str() : nullptr;
    }
    const char* aircraftHangarPicture(int32_t type) override {
        return type >= 0 && type < static_cast<int32_t>(hangarPictures.size())
                   ? hangarPictures[static_cast<size_t>(type)].c_str()
                   : nullptr;
    }
    int32_t areaAirDefenceCount(int32_t) override { return airDefences; }
    void restoreTargetModel() override { ++restores; }
    void pilotDirectory(char* out, int32_t size) override { strCopy(out, pilotFolder.c_str(), size); }
    int restores = 0;
    std::string pilotFolder;
};

// The core up (the test as the host), the MNU double registered with the text area as item 2, the
// title as item 3 and page buttons 6 to 9; a mission whose flight 0 is the player's, of four members
// with objects 100 to 103, flight 1 an enemy flight of two with objects 200 and 201.
class DebriefTest : public ::testing::Test {
public:  // the cases of a table reach the fixture
    void SetUp() override {
        ASSERT_EQ(core.im().imRegisterInterface("MNU", static_cast<MnuInterface*>(&mnu), nullptr), 1);
        mnu.setItemPart(2, kItemTextArea, static_cast<MenuTextArea*>(&area));
        mnu.setItemPart(3, kItemText, static_cast<MenuText*>(&title));
        for (int i = 0; i < 4; ++i) mnu.setItemPart(6 + i, kItemHotSpot, static_cast<MenuHotSpot*>(&buttons[i]));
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
