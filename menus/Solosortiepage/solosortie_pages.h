// The single-mission screen: a tabbed screen with two pages. The load page lists the stored mission
// files and loads the chosen one; the set-up page lets the player choose aircraft type, theatre,
// year, mission type, time of day, weather and the two enemy activity levels, and has mission
// control generate a mission from them. The choices are kept in the option file's [Solosortie].
//
// Screen items: 1 opens its destination on top, 2 and 3 the page tabs, 4 back, 5 accept, 6 and 7
// the pages' SUBMENU items. Load page: 1 year, 2 mission files, 3 aircraft type, 4 mission type,
// 5 theatre (texts but the list), 14 a text kept hidden. Set-up page, all lists: 1 year, 2 aircraft
// type, 3 mission type, 4 theatre, 5 time of day, 6 weather, 7 enemy air, 8 enemy air defence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menus/screenkit/tabbed_screen.h"
#include "support/list.h"
#include "support/mission_params.h"

class IniFile;
class MenuList;
class MmgInterface;
class MsnInterface;
class ObjectTypeList;
class TerInterface;
class TxtInterface;

// What the pages reach while the module runs (any may be null: the pages then do without).
struct SolosortieServices {
    MmgInterface* mmg = nullptr;
    MsnInterface* msn = nullptr;
    TxtInterface* txt = nullptr;
    TerInterface* ter = nullptr;
    IniFile* options = nullptr;       // the option file, section [Solosortie]
    ObjectTypeList* types = nullptr;  // the aircraft type list
};

inline constexpr const char* kSolosortieSection = "Solosortie";
inline constexpr const char* kMissionTypeTextFile = "yrkMissionType.str";
inline constexpr const char* kMissionTimeTextFile = "MissionTime.str";
inline constexpr const char* kMissionWeatherTextFile = "MissionWeather.str";
inline constexpr const char* kActivityTextFile = "ActivityLevel.str";
inline constexpr const char* kMenuTextFile = "MenuText.str";
inline constexpr int kNoMissionsText = 30;  // of "MenuText.str", by position
inline constexpr int kAcceptItem = 5;
inline constexpr int kNotifySelectionChanged = 2;
inline constexpr int kNotifyAccept = 100;

// The [Solosortie] keyword tables: value = position; a value is written back clamped to its table.
enum SetupTable { kTableMissionType, kTableTime, kTableWeather, kTableActivity };
int32_t setupKeywordFind(SetupTable table, const char* word);  // 0 for null, empty or unknown words
const char* setupKeywordAt(SetupTable table, int32_t value);

class MissionLoadPage final : public ScreenPage {
public:
    explicit MissionLoadPage(SolosortieServices& services) : s(services) {}
    void Attach(MnuInterface* menus, int itemId) override;
    void Detach() override;
    void Show() override;
    void Hide() override;
    void Notify(int value) override;
    void Deactivate() override { rememberSelection(); }

    int32_t haveMissions = 0;
    int32_t headerShown = 0;
    std::vector<std::string> fileNames;
    char selectedName[260] = {};
    MissionParams header{};

private:
    void rememberSelection();
    void showHeader();
    void hideNote();
    void setAcceptEnabled(int flag);
    SolosortieServices& s;
};

class MissionSetupPage final : public ScreenPage {
public:
    explicit MissionSetupPage(SolosortieServices& services);
    void Attach(MnuInterface* menus, int itemId) override;
    void Detach() override;
    void Show() override;
    void Hide() override;
    void Notify(int value) override;
    void Deactivate() override { readChoices(); }

    // Reads every choice of the lists into the request.
    void readChoices();

    List typeValues;
    List missionTypeValues;
    List theatreValues;
    int32_t firstYear = 0;
    int32_t lastYear = 0;
    int32_t startYear = 0;  // [Solosortie] StartYear and EndYear: 0 for no limit
    int32_t endYear = 0;
    MissionSetupRequest request{};

private:
    void fillYears(int32_t type);
    void selectYear(int32_t year);
    void fillMissionTypes(int32_t type);
    void selectMissionType(int32_t missionType);
    SolosortieServices& s;
};

class SolosortiepageClass final : public TabbedScreen {
public:
    explicit SolosortiepageClass(SolosortieServices& services)
        : s(services), load(services), setup(services) {}
    void InitMenuCode() override;
    int InputEvent(const InputMessage* message) override;
    void ExitMenuCode() override;

    SolosortieServices& s;
    MissionLoadPage load;
    MissionSetupPage setup;

private:
    // 1 when mission control holds a mission with the player's flight.
    bool missionReady() const;
    void setSharedBackground();
};
