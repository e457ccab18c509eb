// The base screen's typing, its lines from the prepared campaign mission, and moving on.
#include "menus/Airfieldpage/airfieldpage_screen.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "missions/core/mission_records.h"
#include "missions/core/nation_list.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/cpe.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/txt.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr const char* kTextFile = "Airfieldpage.str";
constexpr int kTypedArea = 1;
constexpr int kSituationArea = 2;
constexpr int kFlagsPlain = 2;

// Gives null both without a mission interface and when the interface supplies no data, so callers
// need one check only.
MissionData* missionData(MsnInterface* msn) {
    void* data = nullptr;
    if (msn != nullptr) msn->msnGetMissionData(&data);
    return static_cast<MissionData*>(data);
}

// The nation list's generic nation name, read through the mission-control settings' nation list.
void genericNationName(MmgInterface* mmg, char* out, int size) {
    // Set first, so every early way out leaves an empty name.
    out[0] = 0;
    // Without a saved directory the change below could not be undone, so nothing is tried.
    if (!dirPush()) return;
    char folder[260] = {};
    if (mmg != nullptr) mmg->mmgGetMissionControlDirectory(folder, sizeof folder);
    // An empty folder means staying in the current directory; a folder that cannot be entered
    // leaves the name empty.
    if (folder[0] == 0 || pathChangeDirectory(folder)) {
        char listFile[260] = {};
        {
            IniFile ini("MissionControl.ini", 0, 0, kIniReadReserve);
            ini.iniGetString("MissionControl", "NationList", "", listFile, sizeof listFile);
        }
        if (listFile[0] != 0) {
            NationList nations;
            nations.readNationList(listFile, nullptr);
            // The text is copied here because the list goes out of scope at the end of this block.
            if (nations.genericNationName != nullptr) strCopy(out, nations.genericNationName, size);
        }
    }
    dirPop();
}

}  // namespace

// Null when there is no menu or it has no text area with this id; callers must check the result.
MenuTextArea* AirfieldpageClass::area(int id) {
    void* part = nullptr;
    if (mnu == nullptr || mnu->mnuGetItemInterface(id, kItemTextArea, &part) == 0) return nullptr;
    return static_cast<MenuTextArea*>(part);
}

// Looks for the picture in the campaign's folder first and then in the directory that was current
// at the call. If neither try succeeds, the background is left alone.
void AirfieldpageClass::showPicture(const char* folder, const char* picture) {
    if (mnu == nullptr || picture == nullptr || picture[0] == 0) return;
    bool shown = false;
    if (dirPush()) {
        char campaignFolder[260] = {}, path[520] = {};
        if (s.mmg != nullptr) s.mmg->mmgGetCampaignDirectory(campaignFolder, sizeof campaignFolder);
        pathJoin(campaignFolder, folder != nullptr ? folder : "", path, sizeof path);
        if ((path[0] == 0 || pathChangeDirectory(path)) && fileExists(picture, 0))
            shown = mnu->mnuSetMenuBackground(picture) != 0;
        // Restored before the second try below, which must look in the caller's directory.
        dirPop();
    }
    if (!shown && fileExists(picture, 0)) shown = mnu->mnuSetMenuBackground(picture) != 0;
    if (!shown) dbgPrint("Airfieldpage: no picture %s; the menu's own background stays", picture);
}

// Needs the text file that InitMenuCode loads before the call and unloads after it. Without a
// player flight all three lines stay empty, the total is 0, and Update has nothing to type and
// just waits for the switch time.
void AirfieldpageClass::buildLines() {
    line1[0] = line2[0] = line3[0] = 0;
    MissionData* data = missionData(s.msn);
    AircraftMissionRecord* player =
        data != nullptr ? missionListGetAircraft(data->aircraftMissions, data->playerMissionIndex) : nullptr;
    if (player == nullptr || s.msn == nullptr || s.txt == nullptr) {
        dbgPrint("Airfieldpage: the mission has no player flight; no lines to type");
        return;
    }
    const int32_t base = player->departureArea;
    char date[128] = {}, time[64] = {};
    s.txt->txtFormatDate(&data->header.startDate, date, sizeof date, 4);
    s.txt->txtFormatTime(&data->header.startTime, time, sizeof time, 2);
    const char* hours = s.txt->txtGetText(kTextFile, "TXT_MENU_HOURS");
    std::snprintf(line1, sizeof line1, "%s: %s %s", date, time, hours != nullptr ? hours : "");

    // The same area is asked for twice; the last argument selects which of its two names comes
    // back.
    char own[260] = {}, listed[260] = {};
    s.msn->msnGetTargetAreaName(base, own, sizeof own, 1);
    s.msn->msnGetTargetAreaName(base, listed, sizeof listed, 0);
    const char* near = s.txt->txtGetText(kTextFile, "TXT_MENU_NEAR");
    std::snprintf(line2, sizeof line2, "%s, %s %s", own, near != nullptr ? near : "", listed);
    // Replaces the line built above. If no carrier is found, the line for a land base stays.
    if (player->flags & kMissionCarrierBased) {
        // A carrier-based flight's place is its carrier, the first ground mission that is one.
        for (ListNode* n = data->groundMissions.first(); n != nullptr; n = n->next) {
            const auto* ground = static_cast<const GroundMissionRecord*>(n->data);
            if (ground != nullptr && (ground->flags & kMissionCarrier)) {
                std::snprintf(line2, sizeof line2, "%s, %s", ground->name, listed);
                break;
            }
        }
    }
    char nation[260] = {}, generic[260] = {};
    s.msn->msnGetTargetAreaNationName(base, nation, sizeof nation);
    genericNationName(s.mmg, generic, sizeof generic);
    std::snprintf(line3, sizeof line3, "%s, %s", nation, generic);
}

// Must run after hasText is set, since that decides which delay applies. Without a menu ini the
// zeros from InitMenuCode stay in force.
void AirfieldpageClass::readSettings() {
    IniFile* ini = mnu != nullptr ? mnu->mnuGetMenuIni(0) : nullptr;
    if (ini == nullptr) return;
    typeRate = ini->iniGetInt("Typewriter", "TypeRate", 0);
    delay =
        hasText ? ini->iniGetInt("Typewriter", "ScreenDelay", 0) : ini->iniGetInt("Typewriter", "Delay", 0);
    // The switch time is measured from the opening of the screen, so the delay is added when there
    // is a situation text. For example, a Timer of 10000 and a ScreenDelay of 3000 give 13000;
    // without text it stays 10000, whatever Delay says.
    switchTime = ini->iniGetInt("Navigation", "Timer", 0) + (hasText ? delay : 0);
    ini->iniGetString("Navigation", "NextScreen", "", nextScreen, sizeof nextScreen);
    const int found = ini->iniCountKeys("Typewriter", "Sound%03d");
    if (found > kMaxTypewriterSounds)
        dbgPrint("Airfieldpage: %d typewriter sounds, the first 7 are used", found);
    const int wanted = found < kMaxTypewriterSounds ? found : kMaxTypewriterSounds;
    // Keys count from Sound001. Only sounds that could be made advance soundCount, so the array
    // has no gaps: three keys with a bad second one leave two entries.
    for (int i = 0; i < wanted && s.snd != nullptr; ++i) {
        char key[16], name[260];
        std::snprintf(key, sizeof key, "Sound%03d", i + 1);
        ini->iniGetString("Typewriter", key, "", name, sizeof name);
        int id = -1;
        if (s.snd->sndCreateSoundType(&id, name) && id != -1)
            sounds[soundCount++] = id;
        else
            dbgPrint("Airfieldpage: the typewriter sound %s cannot be made", name);
    }
}

void AirfieldpageClass::InitMenuCode() {
    MenuScreen::InitMenuCode();
    // The screen object is static and survives between visits, so everything a visit changes is
    // reset here.
    typed = typeAccum = elapsed = phase = soundCount = done = hasText = 0;
    typeRate = delay = switchTime = 0;
    nextScreen[0] = 0;
    if (s.txt != nullptr) s.txt->txtLoadTextFile(kTextFile);
    CampaignStateRecord* state = nullptr;
    if (s.cpe != nullptr) s.cpe->cmpGetCampaignState(&state);
    if (state != nullptr) {
        showPicture(state->folder, state->screen);
        if (state->text[0] != 0) {
            if (MenuTextArea* situation = area(kSituationArea)) situation->AddText(state->text, kFlagsPlain);
            hasText = 1;
        }
    }
    buildLines();
    // Positions in the three lines taken as one run of characters: lengths of 20, 30 and 10 give
    // end1 = 20, end2 = 50 and total = 60. They must be computed after buildLines.
    end1 = static_cast<int32_t>(std::strlen(line1));
    end2 = end1 + static_cast<int32_t>(std::strlen(line2));
    total = end2 + static_cast<int32_t>(std::strlen(line3));
    readSettings();
    // The lines are copies, so the texts are no longer needed once they are built.
    if (s.txt != nullptr) s.txt->txtUnloadTextFile(kTextFile);
}

// Rebuilds the whole text area for the current value of typed instead of adding one character. The
// area is cleared on each call with clear-on-redraw off, and once more with it on when typing
// moves to the second and to the third line; phase remembers which of these moves has been made.
void AirfieldpageClass::typeOne() {
    MenuTextArea* typedArea = area(kTypedArea);
    if (typedArea == nullptr) return;
    typedArea->SetClearOnRedraw(0);
    typedArea->Clear();
    auto clearOnce = [typedArea]() {
        typedArea->SetClearOnRedraw(1);
        typedArea->Clear();
        typedArea->SetClearOnRedraw(0);
    };
    // Each text added ends its row; the last typed row stays the third.
    char part[1024];
    if (typed < end1) {
        typedArea->NewLine();
        typedArea->NewLine();
        // The size includes the terminating zero, so typed + 1 copies exactly typed characters.
        strCopy(part, line1, typed + 1);
        typedArea->AddText(part, kFlagsPlain);
    } else if (typed < end2) {
        if (phase == 0) {
            phase = 1;
            clearOnce();
        }
        typedArea->NewLine();
        typedArea->AddText(line1, kFlagsPlain);
        strCopy(part, line2, typed - end1 + 1);
        typedArea->AddText(part, kFlagsPlain);
    } else {
        if (phase < 2) {
            phase = 2;
            clearOnce();
        }
        typedArea->AddText(line1, kFlagsPlain);
        typedArea->AddText(line2, kFlagsPlain);
        strCopy(part, line3, typed - end2 + 1);
        typedArea->AddText(part, kFlagsPlain);
    }
    // The character that appears next sounds when it is a letter or a digit.
    const char* next = typed < end1   ? line1 + typed
                       : typed < end2 ? line2 + (typed - end1)
                                      : line3 + (typed - end2);
    // The cast matters for accented letters: a negative char passed to isalnum is undefined
    // behaviour. At typed == total no character is left, so no sound is played.
    if (typed < total && std::isalnum(static_cast<unsigned char>(*next)) && soundCount > 0 &&
        s.snd != nullptr) {
        // A random sound from those made; without RND, or with a result out of range, the first
        // one is used.
        int which = s.rnd != nullptr ? s.rnd->rndRandomInt(soundCount) : 0;
        if (which < 0 || which >= soundCount) which = 0;
        int handle = -1;
        s.snd->sndPlaySound(&handle, sounds[which], 0);
    }
    typedArea->SetClearOnRedraw(1);
}

// Runs in three stages: wait until delay has passed, type at most one character per call, then
// wait until switchTime has passed. The switch needs both the finished text and the time, so slow
// typing puts it off.
void AirfieldpageClass::Update() {
    if (done) return;
    const int32_t frame = s.clk != nullptr ? static_cast<int32_t>(s.clk->clkGetFrameMs()) : 0;
    elapsed += frame;
    if (elapsed <= delay) return;
    if (typed == total) {
        if (elapsed > switchTime) moveOn();
        return;
    }
    typeAccum += frame;
    if (typeAccum <= typeRate) return;
    ++typed;
    // The remainder is carried over to keep the average rate. With a rate of 50 and frames of 30
    // the sum goes 30, 60 (a character, 10 left), 40, 70 (a character, 20 left).
    typeAccum -= typeRate;
    typeOne();
    if (typed == total) dbgPrint("Airfieldpage: typed %s / %s / %s", line1, line2, line3);
}

int AirfieldpageClass::InputEvent(const InputMessage* message) {
    if (message == nullptr) return 0;
    // Works in the middle of the typing too. Repeated events do no harm, because moveOn acts only
    // once.
    if (message->type == 1 || message->type == 3 || message->type == 5) moveOn();
    return 0;
}

void AirfieldpageClass::moveOn() {
    // done is set only when there is a menu to switch, so a call without one does not use up the
    // move.
    if (done || mnu == nullptr) return;
    done = 1;
    MissionData* data = missionData(s.msn);
    if (data != nullptr && s.types != nullptr) {
        int32_t type = s.types->findType(data->header.aircraftTypeName);
        AircraftMissionRecord* player =
            missionListGetAircraft(data->aircraftMissions, data->playerMissionIndex);
        // The name in the mission header decides; the player's flight record is asked only if that
        // name is not in the type list.
        if (type < 0 && player != nullptr) type = player->type;
        const char* picture =
            type >= 0 && type < s.types->getTypeCount() ? s.types->getTypePathA(type) : nullptr;
        if (picture != nullptr && picture[0] != 0) mnu->mnuSetSharedBackground(picture);
    }
    // The switch message carries no screen name, so the target has to be set before it is posted.
    mnu->mnuSetDefaultMenu(nextScreen);
    mnu->mnuPostMessage(MENU_SWITCH, -1);
}

// Must run while SND is still held. Setting the count to 0 keeps a second call from releasing the
// same sounds again.
void AirfieldpageClass::ExitMenuCode() {
    MenuScreen::ExitMenuCode();
    for (int i = 0; i < soundCount; ++i)
        if (s.snd != nullptr) s.snd->sndReleaseSoundType(&sounds[i]);
    soundCount = 0;
}
