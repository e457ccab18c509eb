// The briefing's and roster's sources as a test sets them: the briefing file's path, squadron and
// aircraft type names, the player's nation, the current pilot's record and a roster; and the mouse
// release the screens' tests hand a screen after setting the item the MNU double says was clicked.
#pragma once

#include <map>
#include <string>

#include "missions/core/pilot_names.h"
#include "missions/core/roster/squadron_roster.h"
#include "missions/screens/screen_sources.h"
#include "support/interfaces/input_records.h"
#include "support/strings.h"

namespace screentest {

constexpr InputMessage kRelease{kControlMouseButton, 0, 0, 0};

class FakeScreenSources final : public MissionScreenSources {
public:
    std::string briefingPath;  // empty: no current terrain
    std::map<int32_t, std::string> squadrons, typeFullNames;
    NationRecord* nation = nullptr;
    SquadronPilotRecord pilot{};
    SquadronRoster pilots;
    bool hasRoster = true;

    int briefingFile(char* path, int32_t size) override {
        strCopy(path, briefingPath.c_str(), size);
        return briefingPath.empty() ? 0 : 1;
    }
    const char* squadronName(int32_t number) override { return find(squadrons, number); }
    const char* aircraftTypeFullName(int32_t type) override { return find(typeFullNames, type); }
    NationRecord* playerNation() override { return nation; }
    void currentPilotRecord(SquadronPilotRecord* out) override { *out = pilot; }
    SquadronRoster* roster() override { return hasRoster ? &pilots : nullptr; }

private:
    static const char* find(const std::map<int32_t, std::string>& names, int32_t key) {
        auto it = names.find(key);
        return it == names.end() ? nullptr : it->second.c_str();
    }
};

// A record with the names and figures given (no nation named).
inline SquadronPilotRecord pilotRecord(const char* first, const char* last, int missions, int air, int ground,
                                       int status, int fatigue) {
    SquadronPilotRecord r{};
    strCopy(r.firstName, first, sizeof r.firstName);
    strCopy(r.lastName, last, sizeof r.lastName);
    r.missionsFlown = static_cast<int16_t>(missions);
    r.airKills = static_cast<int16_t>(air);
    r.groundKills = static_cast<int16_t>(ground);
    r.status = static_cast<int16_t>(status);
    r.fatigue = static_cast<int16_t>(fatigue);
    return r;
}

}  // namespace screentest
