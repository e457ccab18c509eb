// The random decisions of a generated mission: callsigns, altitude class, weather, start time and the
// mission number.
#include <algorithm>
#include <cctype>

#include "missions/core/generation/generation.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/pilot_names.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/dates.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/mmg.h"
#include "support/module_entry.h"
#include "support/paths.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

// Fills in mission records by random draws that are weighted by the aircraft's type record, the
// season and the control's settings. Flights take their callsign sets in turn through
// control.currentCallsignSet, which carries over from one flight to the next. FAC flights are
// passed over there and named with the ground groups by msnAssignSpecialCallsigns, which walks the
// mission lists and so needs them filled first. Altitude, weather and start time look the aircraft
// type up by number and still give a result when it has no record. The tests script the draws in
// sequence, so reordering them changes the outcome.
constexpr float kTwoPi = 6.28318530718f;
constexpr float kKnot = 0.514444f;  // metres per second

// Works in place. The cast to unsigned char is needed because toupper is undefined for the
// negative values that a signed char can hold.
void toUpper(char* text) {
    for (; *text != '\0'; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
}

// The working folder is the mission-control folder while it lives: the nations' callsign lists lie there.
class MissionControlFolder {
public:
    // The push comes before anything else, so that the pop in the destructor is matched even when
    // no folder is found and the directory stays as it was.
    explicit MissionControlFolder(MissionControlBase& control) {
        dirPush();
        char folder[260] = {};
        if (control.mmg != nullptr) control.mmg->mmgGetMissionControlDirectory(folder, sizeof folder);
        if (folder[0] != '\0') pathChangeDirectory(folder);
    }
    ~MissionControlFolder() { dirPop(); }
    // A copy would pop the folder a second time when it is destroyed.
    MissionControlFolder(const MissionControlFolder&) = delete;
    MissionControlFolder& operator=(const MissionControlFolder&) = delete;
};

// A type without a record counts as day only.
bool nightCapable(const AircraftTypeRecord* type) {
    return type != nullptr && type->missionData.capability != kDayOnly;
}

// chancePercent((Ceiling - altitude) / divisor), the quotient capped when cap >= 0.
int ceilingChance(const AircraftTypeRecord& type, int32_t altitude, int32_t divisor, int32_t cap) {
    // Read as unsigned 16 bits, so that a ceiling above 32767 does not turn negative.
    const int32_t ceiling = static_cast<uint16_t>(type.missionData.ceiling);
    int32_t percent = (ceiling - altitude) / divisor;
    if (cap >= 0) percent = std::min(percent, cap);
    return chancePercent(percent);
}

}  // namespace

void msnPickRandomCallsignSet(MissionControlBase& control) {
    // Truncation gives a set index from 0: with 3 sets a draw of 0.7 gives 2.1 and so set 2. A
    // negative count is taken as 0.
    control.currentCallsignSet =
        static_cast<int32_t>(randomFloat(static_cast<float>(std::max(control.callsigns.numCallsignSet, 0))));
}

void aircraftMissionAssignCallsign(MissionControlBase& control, AircraftMissionRecord& record) {
    NationRecord* nation = control.nations.nationListGetById(record.nationId);
    // On this early return the name, the number and the current set all stay as they were, so such
    // flights do not use up a set.
    if (nation == nullptr || record.missionType == kMissionFac) return;
    const int32_t set = control.currentCallsignSet;
    int32_t index;
    {
        // The inner scope restores the working folder as soon as the list has been read.
        MissionControlFolder folder(control);
        index = callsignSetGetName(*nation, set, record.name, sizeof record.name);
    }
    // Runs even when the lookup found no name, so a name the record already had is put in upper
    // case too.
    toUpper(record.name);
    // Set -1, the state before the first flight, becomes 0 here, so that flight's number is its
    // bare index. With 8 callsigns per set, index 3 of set 1 gives 3 + 2 x 8 = 19.
    const int32_t setNumber = static_cast<int16_t>(set) + 1;
    record.callsign = static_cast<int16_t>(index + setNumber * control.callsigns.callsignPerSet);
    // The first flight draws the set to go on with; later ones step to the next and wrap, so with
    // 3 sets 2 is followed by 0.
    if (set == -1) {
        msnPickRandomCallsignSet(control);
    } else {
        control.currentCallsignSet = set + 1 >= control.callsigns.numCallsignSet ? 0 : set + 1;
    }
}

void msnAssignSpecialCallsigns(MissionControlBase& control) {
    SpecialCallsigns& special = control.missionData.callsigns;
    // Set before the nation is checked, so that without a player nation all three read -1, meaning
    // none.
    special.ground = special.fac = special.tacc = -1;
    auto* nation = static_cast<NationRecord*>(control.playerNation);
    if (nation == nullptr) return;
    MissionControlFolder folder(control);
    // One buffer serves all three picks. Each name is copied out only when its own index is not
    // negative, so a name left from an earlier pick is never used.
    char name[64] = {};

    special.ground = callsignPickGround(*nation, name, sizeof name);
    if (special.ground >= 0) {
        toUpper(name);
        for (ListNode* n = control.missionData.groundMissions.first(); n != nullptr; n = n->next) {
            auto* g = static_cast<GroundMissionRecord*>(n->data);
            if ((g->flags & kMissionNavalUnits) == 0) strCopy(g->name, name, sizeof g->name);
        }
    }
    special.fac = callsignPickFAC(*nation, name, sizeof name);
    if (special.fac >= 0) {
        toUpper(name);
        for (ListNode* n = control.missionData.aircraftMissions.first(); n != nullptr; n = n->next) {
            auto* a = static_cast<AircraftMissionRecord*>(n->data);
            if (a->missionType != kMissionFac) continue;
            strCopy(a->name, name, sizeof a->name);
            // The bare index, without the set arithmetic of aircraftMissionAssignCallsign.
            a->callsign = static_cast<int16_t>(special.fac);
        }
    }
    special.tacc = callsignPickTACC(*nation, name, sizeof name);
    if (special.tacc >= 0) {
        toUpper(name);
        strCopy(special.taccName, name, sizeof special.taccName);
    }
}

// Starts from class 0, which stays for a missing type record, for mission types not listed in the
// switch and for bombers that fail both of their draws.
void aircraftMissionPickAltitude(MissionControlBase& control, AircraftMissionRecord& record) {
    record.altitudeClass = 0;
    const AircraftTypeRecord* type = generationAircraftType(record.type);
    if (type == nullptr) return;
    const int32_t high = static_cast<int32_t>(control.altitudes.high);
    const int32_t veryHigh = static_cast<int32_t>(control.altitudes.veryHigh);
    const bool bomber = type->missionData.role == kRoleBomber;
    // A bomber at very high or high altitude; any other type low.
    auto bomberOrLow = [&](int32_t cap) {
        if (!bomber) return int16_t{1};
        // Very high is tried first and high only after it fails, so a bomber may take two draws.
        // With a ceiling of 13000, very high at 10500 and high at 7500, the percentages are 2500 /
        // 500 = 5 and 5500 / 250 = 22.
        if (ceilingChance(*type, veryHigh, 500, -1)) return int16_t{4};
        return ceilingChance(*type, high, 250, cap) ? int16_t{3} : int16_t{0};
    };
    switch (record.missionType) {
    case kMissionSweep:
    case kMissionCap:
        // The cap matters for high ceilings: 30000 against 7500 would give 90 percent and is held
        // at 40.
        if (ceilingChance(*type, high, 250, 40)) record.altitudeClass = 3;
        break;
    case kMissionStrike:
        if (bomber) {
            record.altitudeClass = bomberOrLow(-1);
        } else {
            ObjectTypeList* list = missionModule().aircraftTypes;
            // The draw is taken only for a single aircraft, which goes low about half the time
            // even if strike is a primary role of its type.
            const bool smallFlight = record.size <= 1 && chancePercent(50);
            if (smallFlight || list == nullptr || list->hasRole(record.type, kMissionStrike, 1) == 0)
                record.altitudeClass = 1;
        }
        break;
    case kMissionCas:
    case kMissionArmedRecon:
    case kMissionAntiShip:
    case kMissionFac:
    case kMissionRecon: record.altitudeClass = bomberOrLow(-1); break;
    default: break;
    }
}

void missionGenerateWeather(MissionControlBase& control, int32_t aircraftType, int32_t weatherClass) {
    const bool night = nightCapable(generationAircraftType(aircraftType));
    // A class of 1 to 5 is used as given; any other value becomes 0 and is drawn below.
    int32_t c = weatherClass >= 1 && weatherClass <= 5 ? weatherClass : 0;
    if (c == 0) {
        // Gives 0 to 4 for a night-capable type and 0 to 2 for others. The season then moves it by
        // at most one step, so a day-only type never gets beyond class 3.
        int32_t w = static_cast<int32_t>(randomFloat(night ? 5.0f : 3.0f));
        const int32_t month = control.missionData.header.startDate.month;
        if (month == 12 || month <= 2) {
            if (chancePercent(75)) ++w;
        } else if ((month >= 3 && month <= 5) || (month >= 9 && month <= 11)) {
            if (chancePercent(25)) ++w;
        } else if (chancePercent(75)) {
            --w;
        }
        // Night-capable types that reach 4 or 5 are split evenly between the two. This also keeps
        // c within the five rows of the wind table.
        if (w >= 4 && night) w = chancePercent(50) ? 5 : 4;
        c = std::max(w, 1);
    }
    MissionWeather& weather = control.missionData.weather;
    weather.weatherType = c - 1;

    float a = randomFloat(8000.0f) + 2000.0f;
    float b = randomFloat(1000.0f);
    float fog = randomFloat(1.0f);
    if (c == 2) a += 3000.0f;
    if (c == 3) a -= 2000.0f;
    if (c == 5) a -= 3000.0f;
    // Cloud that would lie below 2000 is raised to it, and the shortfall turned into thickness and
    // fog: -1000 gives t = 1.5, so 0.75 more thickness and 1.5 more fog. The fog may pass 1 here
    // and is clamped when stored.
    if (a < 2000.0f) {
        const float t = (2000.0f - a) * 0.0005f;
        a = 2000.0f;
        b += 0.5f * t;
        fog += t;
    }
    weather.weatherAlt = a;
    weather.weatherThickness = b;
    weather.fogAmount = std::clamp(fog, 0.0f, 1.0f);
    // The foggier the weather, the likelier the high layer.
    weather.hasHighLayer = fog > randomFloat(1.0f) ? 1 : 0;
    // Starts from the main layer's altitude plus its thickness, so it never lies below that sum.
    weather.highLayerAlt = randomFloat(2000.0f) + b + a;
    weather.contrailAlt = 10000.0f - weather.fogAmount * 3000.0f;
    weather.startWindDirection = randomFloat(kTwoPi);

    // Wind speed and gusts by class: (speed range, speed base, gust range, gust base) in knots.
    static constexpr float kWind[5][4] = {
        {5.0f, 0.0f, 5.0f, 0.0f},   {5.0f, 1.0f, 10.0f, 0.0f},  {5.0f, 2.0f, 10.0f, 0.0f},
        {10.0f, 5.0f, 10.0f, 5.0f}, {15.0f, 5.0f, 15.0f, 5.0f},
    };
    const float* k = kWind[c - 1];
    // Class 5 at a middle draw gives 7.5 + 5 = 12.5 knots, stored as about 6.43 metres per second.
    weather.startWindSpeed = randomFloat(k[0] * kKnot) + k[1] * kKnot;
    weather.windGustingAmount = randomFloat(k[2] * kKnot) + k[3] * kKnot;
}

void missionRandomStartTime(MissionControlBase&, int32_t aircraftType, TimeOfDay* out) {
    if (out == nullptr) return;
    const int32_t minute = static_cast<int32_t>(randomFloat(60.0f));
    const int32_t second = static_cast<int32_t>(randomFloat(60.0f));
    const AircraftTypeRecord* type = generationAircraftType(aircraftType);
    int32_t hour = 0;
    if (type != nullptr) {
        const int16_t capability = type->missionData.capability;
        const bool atNight = capability == kNightOnly || (capability == kDayAndNight && chancePercent(10));
        if (atNight) {
            // Gives 16 to 25. Hours past 23 are left to timeSet, which carries them into the next
            // day: 25 becomes 1 o'clock with one day added.
            hour = static_cast<int32_t>(randomFloat(10.0f)) + 16;
        } else {
            hour = static_cast<int32_t>(randomFloat(8.0f)) + 5;
            // Moves 6:00 to 6:44 on by an hour, so 6:10 becomes 7:10 while 6:45 stays. The minute
            // has to be drawn before this test.
            if (hour == 6 && minute < 45) hour = 7;
        }
    }
    out->timeSet(hour, minute, second);
}

// Each date has a block of 20 numbers and the draw picks one of them: 14 March gives (90 + 14) x
// 20 = 2080 to 2099. The year plays no part.
int32_t missionNumberFromDate(const CalendarDate& date) {
    return (date.month * 30 + date.day) * 20 + static_cast<int32_t>(randomFloat(20.0f));
}
