// Nations: the nation list of the whole game (the file NationList of "MissionControl.ini" names) and
// the nations, name and area owners of the current theatre (the terrain entry's NationsFile). Both
// files hold the same Nation%03d sections; each nation may name a medals file and names its pilot
// name, rank and callsign list files, which are loaded on first use (pilot_names.h).
#pragma once

#include <cstdint>

#include "support/pointer_array.h"
#include "support/record_array.h"

class IniFile;
class ListFile;
class FormationList;
class TerInterface;

// A nation holds at most this many medals: the awarded medals are one bit each of a 32-bit mask.
inline constexpr int32_t kMaxMedals = 32;

struct MedalRecord {
    int32_t numMissions;
    int32_t numMissionsSuccess;
    int32_t missionScore;
    int32_t missionKills;
    int32_t missionRating;
    int32_t pilotStatus;
    int32_t serviceScore;
    int32_t canBeCombined;
    int32_t canBeMultiple;
    char* name;
    char* displayName;  // looked up in the nation's medal text file on first use
    char* citation;
    char* awardImage;
};

// The formation of each unit category: Formation.Fighter .. Formation.MovileAD.
enum NationFormation : int32_t {
    kFormationFighter = 0,
    kFormationAttack,
    kFormationBomber,
    kFormationTransport,
    kFormationTank,
    kFormationMobileAirDefence,
    kNationFormationCount,
};

// Texts are heap copies (none for an empty value).
struct NationRecord {
    int32_t id;  // the section number in the nation list; NationID in a theatre's nations file
    int16_t playerFlyable;
    int16_t mercenary;
    char* name;
    char* displayName;
    char* pilotNameList;  // list files
    char* rankList;
    char* callsignList;
    ListFile* pilotNames;  // loaded on first use
    ListFile* ranks;
    ListFile* callsigns;
    char* campaignStartMusic;
    char* campaignWinMusic;
    char* campaignLoseMusic;
    char* debriefSuccessMusic;
    char* debriefFailMusic;
    char* debriefKilledMusic;
    char* speechFile;
    char* speechTextFile;
    char* medalTextFile;
    int32_t callsignSetCount;  // set when the callsign list is loaded
    int32_t alignment;
    int32_t formations[kNationFormationCount];  // formation type indices, -1 none
    int16_t pilotTrainingStandard;              // EXCELLENT 0, NORMAL 1, POOR 2
    int16_t genderRatio;
    int32_t medalCount;
    MedalRecord* medals;
};

// One Nation%03d section; formation names are looked up in the formation list (none: all -1).
void readNation(NationRecord& nation, IniFile& ini, const char* section, FormationList* formations);
// Frees every text, the medals and the loaded list files; the callsign set count becomes 0.
void nationFree(NationRecord& nation);

class NationList {
public:
    NationList() = default;
    ~NationList() {
        nationListFree();
        theaterDataFree();
    }
    NationList(const NationList&) = delete;
    NationList& operator=(const NationList&) = delete;

    // The nation list file ([NationData] GenericNationName, Nation%03d with ids 1, 2, ...), relative
    // to the working folder; the list read before is freed first. A missing file gives no nations.
    void readNationList(const char* fileName, FormationList* formations);
    // The current terrain's nations file: theatre nations, [Theater] TheaterName and Location%03d.
    // The previous theatre data is freed first; without a current terrain nothing is read.
    void readTheaterData(TerInterface* terrain, FormationList* formations);
    void nationListFree();
    void theaterDataFree();

    int32_t nationCount() const { return nations.count(); }
    // The id of the nation of that name, else of the theatre nation of that name, else -1.
    int32_t nationListFindId(const char* name);
    // The nation of that name, else the theatre nation of that name, else the first nation; none
    // when there are no nations.
    NationRecord* nationListFind(const char* name);
    // The nation at id - 1 for 1 <= id <= the nation count; otherwise the theatre nation with that
    // id; none when neither.
    NationRecord* nationListGetById(int32_t id);
    // Name (empty text when none), DisplayName (none), PlayerFlyable and Mercenary (0) of an id.
    void nationListGetName(int32_t id, char* buffer, int32_t size);
    const char* nationListGetDisplayName(int32_t id);
    int32_t nationListGetPlayerFlyable(int32_t id);
    int32_t nationListGetMercenary(int32_t id);
    int nationListIsGenericName(const char* name) const;
    void nationListGetTheaterName(char* buffer, int32_t size) const;
    // The name of the nation that owns areas of that location index; empty text when out of range.
    void nationListGetLocationName(int32_t location, char* buffer, int32_t size) const;
    // 1 with the theatre nations' current one on the first with that id, else 0.
    int nationListSelectTheaterNation(int32_t id);

    RecordArray<NationRecord> nations;
    RecordArray<NationRecord> theatreNations;
    char* genericNationName = nullptr;
    char* theatreName = nullptr;
    PointerArray locations;  // char*, none for an empty value
};
