// The pilot record screen (module code "PREC"): the roster's pilots, the current pilot's record
// (names, callsign, photo, rank, score) and two statistics pages with a pilot rating, one for the
// flights mission control records and one for multiplayer flights. Edited names, the callsign and the
// chosen photo are written to the pilot's file when a name changes, the pilot changes or the screen
// closes. A record that could not be read is never written back, so a damaged file stays as it is.
#pragma once

#include <string>
#include <vector>

#include "menus/screenkit/tabbed_screen.h"
#include "support/pilot_profile.h"

class MsnInterface;
class ObjInterface;
class TxtInterface;
class MmgInterface;
class MenuEdit;
class MenuList;

inline constexpr int kLogbookNameSize = 260;

class LogbookpageScreen final : public TabbedScreen {
public:
    enum Item {
        kOpenItem = 1,
        kRosterItem = 2,
        kRecordPageItem = 3,
        kMultiplayerPageItem = 4,
        kBackItem = 5,
        kPhotoListItem = 9,
        kPhotoItem = 10,
        kLastNameItem = 11,
        kFirstNameItem = 12,
        kCallsignItem = 13,
        kRankItem = 14,
        kRatingItem = 15,
        kScoreItem = 16,
        kKillsItem = 17,  // 17 to 27: the statistics
        kFrameItem = 28,
    };

    void Update() override;
    void Activate(int flag) override;
    void Notify(int value) override;
    int InputEvent(const InputMessage* message) override;
    void InitMenuCode() override;
    void ExitMenuCode() override;

    // Reads the current pilot's record and shows it with the page of the moment.
    void Show();
    // Writes the callsign and the photo choice into the record and the record to the pilot's file.
    void Save();
    // The statistics page of a block (multiplayer: the page of multiplayer flights).
    void ShowPage(const PilotStatistics& block, int multiplayer);
    // The chosen photo from the pilot folder, or the no-photo picture.
    void ShowPhoto();

    // [PilotRecordData] of the menu definition.
    char noPhotoText[kLogbookNameSize] = {};
    int32_t multiplayerPage = 0;
    char noPhotoImage[kLogbookNameSize] = {};

    MsnInterface* msn = nullptr;
    ObjInterface* obj = nullptr;
    TxtInterface* txt = nullptr;
    MmgInterface* mmg = nullptr;
    PilotProfile record{};
    int recordLoaded = 0;  // the record holds the current pilot's file

private:
    // The callsign field and the photo list, kept from the opening: when the menus close the screen
    // its menu is no longer the current one, so its items cannot be asked for by id any more.
    MenuEdit* callsignField_ = nullptr;
    MenuList* photoList_ = nullptr;

    void setText(int id, const char* text);
    void fillPhotoList();
    void refillRoster();
    void raiseFrame();
    void pilotFolder(char* out, int size);
    // The aircraft type's full name for a short name; empty when there is none.
    std::string aircraftFullName(const char* shortName);
    std::string menuText(const char* key);
};
