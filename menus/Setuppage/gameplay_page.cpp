// The gameplay page: mission start, view, enemy skill and the simulation preset with its ten custom
// difficulty values, section [GameplayOptions].
#include <iterator>

#include "menus/Setuppage/setup_pages.h"
#include "support/ini_file.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/txt.h"

namespace {

constexpr const char* kGameplaySection = "GameplayOptions";
enum GameplayItem { kMissionStartItem = 1, kCockpitViewItem = 2, kEnemySkillItem = 3, kSimulationItem = 4 };

constexpr CustomKey kGameplayCustoms[] = {
    {5, 21, "FlightModel", false}, {6, 22, "WeaponEffectiveness", false}, {7, 23, "Avionics", false},
    {8, 24, "Targeting", false},   {9, 25, "HUDDisplay", false},          {10, 26, "Landing", false},
    {11, 27, "Collision", false},  {12, 28, "Blackout", false},           {13, 29, "AmmoUsage", false},
    {14, 30, "FuelUsage", false}};

constexpr const char* kStarts[] = {"TXT_MENU_START_NEAR_TARGET", "TXT_MENU_START_AIR",
                                   "TXT_MENU_START_RUNWAY"};
constexpr const char* kViews[] = {"TXT_MENU_VIEW_EXTERNAL", "TXT_MENU_VIEW_COCKPIT"};
constexpr const char* kDifficulties[] = {"TXT_MENU_DIFFICULTY_1", "TXT_MENU_DIFFICULTY_2",
                                         "TXT_MENU_DIFFICULTY_3"};

}  // namespace

GameplayPage::GameplayPage(SetupServices& services)
    : PresetPage(services, kGameplaySection, kSimulationItem, kGameplayCustoms,
                 static_cast<int>(std::size(kGameplayCustoms))) {}

void GameplayPage::Attach(MnuInterface* menus, int itemId) {
    ScreenPage::Attach(menus, itemId);
    if (s.txt != nullptr) s.txt->txtLoadTextFile(kDifficultyTextFile);
    fillList(pageList(*this, kMissionStartItem), s.txt, kSetupTextFile, kStarts, 3);
    fillList(pageList(*this, kCockpitViewItem), s.txt, kSetupTextFile, kViews, 2);
    fillList(pageList(*this, kEnemySkillItem), s.txt, kDifficultyTextFile, kDifficulties, 3);
    if (MenuList* simulation = pageList(*this, kSimulationItem)) {
        fillList(simulation, s.txt, kDifficultyTextFile, kDifficulties, 3);
        simulation->AddString(setupText(s, s.customizeText));
    }
    for (const CustomKey& c : kGameplayCustoms)
        fillList(pageList(*this, c.item), s.txt, kDifficultyTextFile, kDifficulties, 3);
    if (s.txt != nullptr) s.txt->txtUnloadTextFile(kDifficultyTextFile);

    IniFile* o = s.options;
    missionStart = o != nullptr ? o->iniGetInt(kGameplaySection, "MissionStart", 0) : 0;
    cockpitView = o != nullptr ? o->iniGetInt(kGameplaySection, "CockpitView", 0) : 0;
    enemySkill = o != nullptr ? o->iniGetInt(kGameplaySection, "EnemySkill", 0) : 0;
    preset = o != nullptr ? o->iniGetInt(kGameplaySection, "Simulation", 0) : 0;
    readCustomKeys();
}

void GameplayPage::Detach() {
    if (IniFile* o = s.options) {
        o->iniSetInt(kGameplaySection, "MissionStart", missionStart);
        o->iniSetInt(kGameplaySection, "CockpitView", cockpitView);
        o->iniSetInt(kGameplaySection, "EnemySkill", enemySkill);
        o->iniSetInt(kGameplaySection, "Simulation", preset);
    }
    writeCustomKeys();
}

void GameplayPage::Show() {
    ScreenPage::Show();
    if (MenuList* l = pageList(*this, kMissionStartItem)) l->SetSelection(missionStart);
    if (MenuList* l = pageList(*this, kCockpitViewItem)) l->SetSelection(cockpitView);
    if (MenuList* l = pageList(*this, kEnemySkillItem)) l->SetSelection(enemySkill);
    if (MenuList* l = pageList(*this, kSimulationItem)) l->SetSelection(preset);
    setCustomLists();
    showCustoms();
}

void GameplayPage::Hide() {
    missionStart = listSelection(pageList(*this, kMissionStartItem), missionStart);
    cockpitView = listSelection(pageList(*this, kCockpitViewItem), cockpitView);
    enemySkill = listSelection(pageList(*this, kEnemySkillItem), enemySkill);
    preset = listSelection(pageList(*this, kSimulationItem), preset);
    readCustomLists();
    ScreenPage::Hide();
}
