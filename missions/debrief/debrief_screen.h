// The debriefing screen every mission mode derives its own from: four pages chosen with the page
// buttons 6 to 9, written into the text area of item 2 under the title text of item 3. Page 6 (the
// summary) and the navigation are the derived class's; page 7 is a table of shots, hits and kills per
// pilot and weapon of the player's flight, page 8 a time-stamped log of the events that concern that
// flight. Everything shown is read after the flight from the mission control; nothing is written.
//
// Numbered texts come from "DebriefScreen.str" (DS n), "Stats.str" (ST n) and "Event.str" (EV n);
// texts with fields go through the checked formatter, and a text the file lacks gives an empty
// sentence.
#pragma once

#include <cstdint>
#include <vector>

#include "support/menu_screen.h"

class MsnInterface;
class TxtInterface;
class IniFile;
class MenuTextArea;
class MenuText;
class DebriefSources;
struct MissionData;
struct MissionStatus;
struct MissionEvent;

inline constexpr const char* kDebriefTextFile = "DebriefScreen.str";
inline constexpr const char* kStatsTextFile = "Stats.str";
inline constexpr const char* kEventTextFile = "Event.str";
inline constexpr int kDebriefTextSize = 4096;
inline constexpr int kDebriefNameSize = 260;

// What a debriefing screen works with: the module's mission control, its text manager and the
// other sources.
struct DebriefServices {
    MsnInterface* msn = nullptr;
    TxtInterface* txt = nullptr;
    DebriefSources* sources = nullptr;
};

struct DebriefWeaponStat {
    const char* name = nullptr;  // the weapon record's display name (not owned)
    int32_t gun = 0;             // 1 for gun rounds
    int32_t key = 0;             // the weapon index, plus 65535 for gun rounds
    int32_t fired = 0;
    int32_t hits = 0;
    int32_t kills = 0;
};

struct DebriefPilotStats {
    char shortName[kDebriefNameSize] = {};
    int32_t object = -1;
    std::vector<DebriefWeaponStat> weapons;
};

struct DebriefStatsPage {
    int32_t weaponOffset = 0, firedOffset = 0, hitOffset = 0, percentOffset = 0, killsOffset = 0;
    int32_t firedTitleOffset = 0, hitTitleOffset = 0, percentTitleOffset = 0, killsTitleOffset = 0;
    std::vector<DebriefPilotStats> pilots;
};

struct DebriefLine {
    const MissionEvent* event = nullptr;  // into the event log
    bool hasText = false;
    char text[kDebriefNameSize * 4] = {};
};

struct DebriefEventPage {
    int32_t eventOffset = 0;
    std::vector<DebriefLine> lines;
};

class DebriefScreen : public MenuScreen {
public:
    explicit DebriefScreen(const DebriefServices& services) : services_(services) {}
    ~DebriefScreen() override { freePages(); }

    // Page switching: the focused page button's page is drawn, a focus outside the buttons selects
    // the current page's button again.
    void Update() override;
    // Opens the screen: MNU, the mission records, the items, the columns, the text files, the pages'
    // numbers and the debriefing music. Derived classes then build the pages and run Update.
    void InitMenuCode() override;
    // Frees both pages and unloads the text files.
    void ExitMenuCode() override;
    // The outcome of the player's flight (objective, kills, losses by type) into the buffer.
    virtual void BuildOutcomeText(char* buffer, int32_t size);
    // What happened to the player (fate, promotion, award); DS 25 when nothing and fallback is set.
    virtual void BuildResultText(char* buffer, int32_t size, int32_t fallback);
    // Draws the current page; the base only asks for a redraw.
    virtual void RefreshPage();

    // Builders and drawers of pages 7 and 8 for the derived classes.
    void debriefStatsPageCreate();
    void debriefEventPageCreate();
    void debriefDrawStatsPage();
    void debriefDrawEventPage();
    // One event of kinds 0 to 7 counted into a weapon list: fired, hits and kills of the weapon it
    // names (a new entry for a weapon not listed yet; nothing for a weapon without a record).
    void debriefCountWeaponEvent(std::vector<DebriefWeaponStat>& weapons, const MissionEvent& event);
    // The rows of a weapon list into a text area from line y on (gun rounds first) at the page's
    // columns, x added to each; the line after the last row.
    int32_t debriefDrawWeaponRows(const std::vector<DebriefWeaponStat>& weapons, const DebriefStatsPage& page,
                                  int32_t x, int32_t y, MenuTextArea* into);
    // Takes a page button out of the cycle: its hot spot is hidden and the first or last page moves.
    void hidePage(int32_t button);

    // The numbered text n of a file; null when the file lacks it.
    const char* text(const char* file, int32_t n) const;

    MissionData* missionData = nullptr;
    MissionStatus* status = nullptr;
    IniFile* menuIni = nullptr;
    MenuTextArea* textArea = nullptr;
    MenuText* pageTitle = nullptr;
    const char* textFile = kDebriefTextFile;
    DebriefStatsPage* statsPage = nullptr;
    DebriefEventPage* eventPage = nullptr;
    int32_t currentPage = -1;
    int32_t firstPage = 6;
    int32_t lastPage = 9;
    int32_t leftColumn[2] = {0, 0};
    int32_t rightColumn[2] = {0, 0};

protected:
    const DebriefServices& services() const { return services_; }
    // The item a message clicks: a release of mouse button 0 gives the clicked item (whether it leads
    // to a menu or not), a press of Escape item 1; 0 for none.
    int clickedItem(const InputMessage* message);
    // The player's flight index (the mission data's), -1 without mission data.
    int32_t playerFlight() const;
    // The player's own member result, null without a status block.
    const struct PilotResultEntry* playerResult() const;
    // A time of whole seconds (a value that is not a number or out of range counts 0) in the text
    // manager's style 4.
    void formatFlownTime(float seconds, char* out, int32_t size) const;

private:
    void freePages();
    void setMusic();

    DebriefServices services_;
};
