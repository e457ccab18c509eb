// The campaign screen: a tabbed screen with two pages. The new-campaign page lets the player choose
// pilot, campaign, service, unit, difficulty, length and the two supply levels and shows the unit's
// description and start date; the load page lists the saved campaigns of the pilot folder with the
// header of the chosen one, and deletes a save after asking. Accepting hands the choice to the
// campaign engine, which builds the first or next mission; the screen then moves on. The choices are
// kept in the option file's [Campaign].
//
// Screen items: 1 opens its destination on top (also Escape), 2 and 3 the page tabs, 4 back, 5
// accept, 6 and 7 the pages' SUBMENU items, 11 delete a save (load page only). New-campaign page:
// LISTs 1 pilot, 2 campaign, 3 service, 4 unit, 5 difficulty, 6 length, 7 aircraft supply, 8 weapon
// supply; TEXTAREA 19 the unit's description; TEXT 20 its start date. Load page: LIST 1 the saves;
// TEXTs 2 pilot, 3 campaign, 4 service, 5 unit, 6 date, 7 aircraft type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menus/screenkit/tabbed_screen.h"
#include "support/interfaces/cpe.h"

class IniFile;
class MenuList;
class MmgInterface;
class MsnInterface;
class ObjectTypeList;
class TxtInterface;

// What the pages reach while the module runs (any may be null: the pages then do without).
struct CampaignServices {
    CpeInterface* cpe = nullptr;
    MmgInterface* mmg = nullptr;
    MsnInterface* msn = nullptr;
    TxtInterface* txt = nullptr;
    IniFile* options = nullptr;       // the option file, section [Campaign]
    ObjectTypeList* types = nullptr;  // the aircraft type list
};

inline constexpr const char* kCampaignSection = "Campaign";
inline constexpr const char* kSupplyTextFile = "SupplyLevel.str";
inline constexpr const char* kLengthTextFile = "CampaignLength.str";
inline constexpr const char* kDifficultyTextFile = "Difficulty.str";
inline constexpr const char* kScreenTextFile = "Warmappage.str";
inline constexpr const char* kSavePopupTextFile = "CampaignSavePopup.str";
inline constexpr const char* kCampaignMenuTextFile = "MenuText.str";
inline constexpr int kNoneText = 30;  // of "MenuText.str", by position

inline constexpr int kCampaignAcceptItem = 5;
inline constexpr int kDeleteItem = 11;
inline constexpr int kNotifyStart = 101;
inline constexpr int kNotifyDelete = 102;

// The [Campaign] keyword keys: read as the keyword's position (0 for a missing or unknown word, exact
// comparison); written as the keyword of the value, clamped to the table.
enum CampaignKeywordTable { kTableDifficulty, kTableLength, kTableSupply };
int32_t campaignKeywordFind(CampaignKeywordTable table, const char* word);
const char* campaignKeywordAt(CampaignKeywordTable table, int32_t value);

// An item of the screen's own menu shown or hidden, enabled or not (nothing when it is missing).
void campaignSetItemShown(MnuInterface* mnu, int id, int shown, int enabled);

class NewCampaignPage final : public ScreenPage {
public:
    explicit NewCampaignPage(CampaignServices& services) : s(services) {}
    void Attach(MnuInterface* menus, int itemId) override;
    void Detach() override;
    void Show() override;
    void Hide() override;
    void Notify(int value) override;
    void Deactivate() override { collectChoices(); }

    // Reads every choice of the lists into the start record.
    void collectChoices();

    CampaignStartRecord start{};
    int32_t selectedNation = -1;
    int32_t pilotNation = -1;
    int32_t unitIndex = 0;
    int32_t campaignsFound = 0;
    int32_t ready = 0;
    // Set by the last start: 1 when the engine took the start record.
    int32_t started = 0;
    std::vector<int32_t> nationIds;  // in service-list order
    std::string pilotFirstName;

private:
    void readPilot();
    void buildCampaigns();
    void buildServices();
    void buildUnits();
    void showUnitDetails();
    void followMusic();
    CampaignServices& s;
};

class CampaignLoadPage final : public ScreenPage {
public:
    explicit CampaignLoadPage(CampaignServices& services) : s(services) {}
    void Attach(MnuInterface* menus, int itemId) override;
    void Detach() override;
    void Show() override;
    void Hide() override;
    void Notify(int value) override;

    // Lists the saves of the pilot folder and shows the selected one's header.
    void listSaves();

    std::vector<std::string> saveNames;
    char selectedName[260] = {};
    CampaignStartRecord header{};
    char pilotFolder[260] = {};
    int32_t filesFound = 0;
    int32_t ready = 0;
    // Set by the last load: 1 when the engine loaded the save.
    int32_t loaded = 0;

private:
    void readSelection();
    void showHeader();
    void deleteSelected();
    CampaignServices& s;
};

class WarmappageClass final : public TabbedScreen {
public:
    explicit WarmappageClass(CampaignServices& services) : s(services), fresh(services), load(services) {}
    void InitMenuCode() override;
    int InputEvent(const InputMessage* message) override;
    void ExitMenuCode() override;

    // The default save name: the save-name pattern with the pilot's first name, then " %d" with the
    // first number from 1 that names no save in the pilot folder.
    std::string defaultSaveName();

    CampaignServices& s;
    NewCampaignPage fresh;
    CampaignLoadPage load;

private:
    void accept();
    void refuse(const char* why);
};
