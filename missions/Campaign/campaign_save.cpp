// The campaign's save file in the pilot folder: the start record, the saved time and weather, the
// roster, every force with its units, the theatre's state, the front line, the last mission type and
// the unit's screens. Written aside under a temporary name and put in place only when every write
// succeeded; read with every field checked, and refused (no campaign left) when short, long or damaged.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/campaign_save_stream.h"
#include "missions/core/module_values.h"
#include "missions/core/nation_list.h"
#include "missions/core/savedstate/saved_state.h"
#include "missions/core/target_area_model.h"
#include "support/campaign_start_record.h"
#include "support/checked_format.h"
#include "support/clock_seed.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/mmg.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/weapon_types.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/pilot_list.h"
#include "support/player_notice.h"
#include "support/scoped_interface.h"
#include "support/strings.h"

namespace {

// Also the width on disk of the screen texts: writeSave and readSave pass it for airfieldPage and
// the nine end fields, ten in all or 2600 bytes. Changing it changes the layout of the save file.
constexpr int32_t kPathBytes = 260;
// Far more points than any theatre's front line: a larger count is a damaged file.
constexpr int32_t kMaxFrontPoints = 100000;

// Lets the stream turn areas and types into names and back through the engine's own lists. It
// holds a reference, so it must not outlive the engine; saving and loading each make one on the
// stack. When loading it is made before the campaign's data is read, which works because names are
// looked up only when a field asks for them.
class EngineSaveNames : public CampaignSaveNames {
public:
    explicit EngineSaveNames(CampaignEngine& engine) : engine_(engine) {}

    void areaName(int32_t area, char* out, int32_t size) override {
        // An area the model does not know is written as an empty name, which getArea turns back
        // into -1.
        const TargetAreaRecord* a = engine_.targetModel.tamGetArea(area);
        strCopy(out, a != nullptr ? a->name : "", size);
    }
    int32_t areaOfName(const char* name) override { return engine_.targetModel.tamFindArea(name); }
    void typeName(Kind kind, int32_t index, char* out, int32_t size) override {
        strCopy(out, campaignTypeName(kind, index), size);
    }
    int32_t typeOfName(Kind kind, const char* name) override {
        switch (kind) {
        case kAircraft: return engine_.aircraftType(name);
        case kGround: return engine_.groundType(name);
        case kWeapon: return engine_.weaponType(name);
        }
        return -1;
    }

private:
    CampaignEngine& engine_;
};

// The FMG path of the save file in the pilot folder; false (logged) for a name that is not a plain
// file name: a folder, a drive or ".." would put the file (which the campaign's end deletes) outside
// the pilot folder.
}  // namespace

// A missing list, an index out of range and a null name all give "", so callers can copy the
// result without a null test. The pointer is the one the type list returned, not a copy.
const char* campaignTypeName(int32_t kind, int32_t index) {
    const char* name = nullptr;
    MissionModuleValues& m = missionModule();
    if (index >= 0 && kind == CampaignSaveNames::kAircraft && m.aircraftTypes != nullptr &&
        index < m.aircraftTypes->getTypeCount())
        name = m.aircraftTypes->getTypeName(index);
    if (index >= 0 && kind == CampaignSaveNames::kGround && m.groundTypes != nullptr &&
        index < m.groundTypes->count())
        name = m.groundTypes->getTypeName(index);
    if (index >= 0 && kind == CampaignSaveNames::kWeapon && m.missileTypes != nullptr) {
        auto* list = static_cast<WeaponTypeList*>(m.missileTypes);
        if (index < list->count()) name = list->getTypeName(index);
    }
    return name != nullptr ? name : "";
}

// Builds the path that saving, loading and the header reader share, so all three agree on where a
// name lives. The name is checked before an extension or folder is added. The ".." test finds the
// two dots anywhere, so "a..b" is refused as well.
bool campaignSavePath(const char* name, char* out, int32_t size) {
    if (name == nullptr || name[0] == 0) return false;
    if (std::strpbrk(name, "/\\:") != nullptr || std::strcmp(name, ".") == 0 ||
        std::strstr(name, "..") != nullptr) {
        dbgPrint("Campaign: the save name %s is not a plain file name, refused", logText(name));
        return false;
    }
    char fileName[kPathBytes];
    if (pathSetDefaultExtension(name, "SAV", fileName, sizeof fileName) == nullptr) return false;
    ScopedInterface<MmgInterface> mmg("MMG");
    char folder[kPathBytes] = "";
    if (mmg) mmg->mmgGetPilotDirectory(folder, sizeof folder);
    // Without a pilot folder (no MMG, or an empty answer from it) the bare file name is the path,
    // and that counts as success.
    if (folder[0] == 0) return strCopy(out, fileName, size), true;
    return pathJoinPlain(folder, fileName, out, size) != 0;
}

// The real path of an FMG name (its root joined), for renaming and deleting.
bool campaignLocalPath(const char* name, char* out, int32_t size) {
    // Creating and opening go through the file manager with FMG names, while fileReplace and
    // fileDelete are given the path with the root joined, so a save needs both forms of the same
    // file. Without a file manager there is no root to join.
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg == nullptr) return false;
    char root[kPathBytes];
    fmg->fmgGetRootDirectory(root, sizeof root);
    return pathJoinPlain(root, name, out, size) != 0;
}

namespace {

// The id goes into the start record on each save, so that a later load can select the same pilot
// again. It is -1 without a pilot manager, a pilot list or a stored id.
int32_t currentPilotId() {
    ScopedInterface<MmgInterface> mmg("MMG");
    if (!mmg) return -1;
    PilotList list(mmg.get());
    return list.ini() != nullptr ? list.ini()->iniGetInt("CurrentPilot", "PilotID", -1) : -1;
}

// [CurrentPilot] PilotID set to the pilot of the id (or, without one, of the display name); -1 when
// the list has no such pilot. The list is written back.
void selectPilot(int32_t id, const char* displayName) {
    ScopedInterface<MmgInterface> mmg("MMG");
    if (!mmg) return;
    PilotList list(mmg.get());
    IniFile* ini = list.ini();
    if (ini == nullptr) return;
    int32_t found = -1;
    const int count = ini->iniCountSections(kPilotSectionPattern);
    char section[32];
    for (int i = 1; i <= count && found < 0; ++i) {
        formatChecked(section, sizeof section, kPilotSectionPattern, "d", i);
        if (!ini->iniSectionExists(section)) continue;
        const int32_t pilotId = ini->iniGetInt(section, "PilotID", -1);
        // With a null display name the id decides; otherwise the id is ignored and the first
        // section with the same name gives it. The loop ends at the first match.
        if (displayName == nullptr) {
            if (pilotId == id) found = id;
        } else {
            char name[kPathBytes];
            ini->iniGetString(section, "DisplayName", "", name, sizeof name);
            // An empty stored name is never a match, so a start record with an empty pilot name
            // cannot pick a section that lacks a DisplayName.
            if (name[0] != 0 && strEqual(name, displayName, 0)) found = pilotId;
        }
    }
    ini->iniSetInt("CurrentPilot", "PilotID", found);
    ini->iniWriteFile(nullptr);
}

}  // namespace

// Returns 1 only when the new file has taken the place of the old one. The start record is brought
// up to date first, then writeSave fills a temporary file, which is closed and moved over the
// final name. A failure on the way leaves the earlier save untouched and tells the player; having
// no campaign, no file manager or a refused name returns 0 with no message to the player.
int CampaignEngine::cmpSaveCampaign(const char* name) {
    dbgPrint("CampaignEngine::cmpSaveCampaign %s", logText(name));
    FmgInterface* fmg = moduleGlobals().fmg;
    char path[kPathBytes];
    if (!campaignExists || fmg == nullptr || !campaignSavePath(name, path, sizeof path)) return 0;
    char temporary[kPathBytes];
    // The temporary file lies beside the final one: "alpha.SAV" is first written as
    // "alpha.SAV.new".
    strCopy(temporary, path, sizeof temporary);
    strAppend(temporary, ".new", sizeof temporary);
    char finalLocal[kPathBytes];
    char temporaryLocal[kPathBytes];
    // Both paths are settled before a file is created, so giving up here leaves nothing to delete.
    if (!campaignLocalPath(path, finalLocal, sizeof finalLocal) ||
        !campaignLocalPath(temporary, temporaryLocal, sizeof temporaryLocal))
        return 0;

    // 1, 3. The start record completed with what changes as the campaign runs.
    const int32_t pilotId = currentPilotId();
    char typeName[kPathBytes] = "";
    EngineSaveNames names(*this);
    // Without a player's unit the name stays empty, and the copy below then clears the record's
    // old aircraft type.
    if (playerUnit != nullptr)
        names.typeName(CampaignSaveNames::kAircraft, playerUnit->type, typeName, sizeof typeName);
    strCopy(start_.aircraftType, typeName, sizeof start_.aircraftType);
    start_.date = date;
    start_.missionsFlown = missionsFlown;
    // Tells cmpLoadCampaign to select the pilot by id; a record without this mark is matched by
    // pilot name instead.
    start_.hasPilotId = 1;
    start_.pilotId = pilotId;

    // The system's reason for a failed write (a full disk) is kept for the player's message.
    errno = 0;
    const int32_t file = fmg->fmgCreateFile(temporary);
    // Taken at once, since later library calls may change errno. It is taken again after writeSave
    // and before the close for the same reason.
    int error = errno;
    bool written = file != -1;
    if (written) {
        CampaignSaveStream out(file, &names);
        writeSave(out);
        error = errno;
        fmg->fmgCloseFile(file);
        // Replacing comes after the close and only if the stream is still ok: the && skips it
        // after a failed write, so an incomplete file never reaches the final name.
        written = out.ok() && fileReplace(finalLocal, temporaryLocal) != 0;
        // With no reason kept from the writing, the replacement may have left one. It must be read
        // before fileDelete, which could overwrite it.
        if (!written && error == 0) error = errno;
        if (!written) fileDelete(temporaryLocal);
    }
    if (!written) {
        dbgPrint("Campaign: the save %s could not be written whole, the old save is kept", path);
        std::string text = std::string("the campaign could not be saved as ") + path;
        if (error != 0) text += std::string(" (") + std::strerror(error) + ")";
        tellPlayer(PlayerNotice::kNotSaved, text + "; the last save is kept as it was",
                   "the campaign could not be saved: the last save is kept");
        return 0;
    }
    dbgPrint("Campaign: saved %s (%04d-%02d-%02d, %d mission%s)", path, date.year, date.month, date.day,
             missionsFlown, missionsFlown == 1 ? "" : "s");
    return 1;
}

// The order and width of the fields here are the file format, and readSave must take them in
// exactly the same order. Nothing is returned: failures gather in the stream, and cmpSaveCampaign
// asks ok() afterwards.
void CampaignEngine::writeSave(CampaignSaveStream& out) {
    uint8_t record[kCampaignStartRecordSize];
    // The encoded record stands at the very start of the file, which lets cmpReadSaveHeader read
    // it without touching the rest.
    campaignStartRecordEncode(start_, record);
    out.putBytes(record, sizeof record);
    // The casts bring the four fields to one type for the list; each then takes four bytes, 16
    // together.
    for (int32_t v : {static_cast<int32_t>(savedTime.hours), static_cast<int32_t>(savedTime.minutes),
                      static_cast<int32_t>(savedTime.seconds), savedTime.days})
        out.putInt(v);
    out.putInt(firstMission);
    out.putInt(savedWeather);
    // The roster writer is given the file itself and bypasses the gathered bytes. Without this
    // flush the start record and time would land behind the roster.
    out.flush();
    if (out.ok() && !rosterWriteRecords(squadronRoster, out.file())) out.fail();
    // No count of forces or units is written here. The loader makes them again from the
    // definitions, so each record is matched by position alone: the force, then its air units,
    // ground units and carriers.
    for (auto& force : forces) {
        force->save(out);
        for (auto& unit : force->airUnits) unit->save(out);
        for (auto& unit : force->groundUnits) unit->save(out);
        for (auto& unit : force->carriers) unit->save(out);
    }
    // Needed for the same reason as before the roster: tamWriteState also writes to the file
    // directly. A missing campaign model makes the save fail rather than leave out its section.
    out.flush();
    if (out.ok() && (campaignModel == nullptr || !tamWriteState(*campaignModel, out.file()))) out.fail();
    // The count goes before the points so that the reader can check it against the bytes left.
    // Three points take 4 + 3 * 16 = 52 bytes.
    out.putInt(targetModel.frontLine.count());
    for (ListNode* n = targetModel.frontLine.first(); n != nullptr; n = n->next) {
        const auto* p = static_cast<const PlanarPoint*>(n->data);
        out.putDouble(p->x);
        out.putDouble(p->y);
    }
    out.putInt(targetModel.frontShowFrom);
    out.putInt(targetModel.frontShowUntil);
    out.putInt(lastMissionType);
    out.putText(unitScreens.airfieldPage, kPathBytes);
    for (int e = 0; e < 3; ++e) {
        out.putText(unitScreens.endMovie[e], kPathBytes);
        out.putText(unitScreens.endScreen[e], kPathBytes);
        out.putText(unitScreens.endText[e], kPathBytes);
    }
    // The last gathered bytes reach the file only here, so ok() says nothing about them before
    // this call.
    out.flush();
}

// The running campaign is freed before the file is even looked for, so a load that fails at
// whatever step leaves none. The pilot list and the campaign state are changed only after readSave
// has accepted the whole file.
int CampaignEngine::cmpLoadCampaign(const char* name) {
    dbgPrint("CampaignEngine::cmpLoadCampaign %s", logText(name));
    freeRunningCampaign();
    FmgInterface* fmg = moduleGlobals().fmg;
    char path[kPathBytes];
    if (fmg == nullptr || !campaignSavePath(name, path, sizeof path)) return 0;
    const int32_t file = fmg->fmgOpenFile(path, 0);
    if (file == -1) {
        dbgPrint("Campaign: the save %s cannot be opened", path);
        return 0;
    }
    EngineSaveNames names(*this);
    CampaignSaveStream in(file, &names);
    const bool read = readSave(in);
    fmg->fmgCloseFile(file);
    if (!read) {
        dbgPrint("Campaign: the save %s is short, long or damaged: not loaded", path);
        // readSave fills the engine as it goes and may stop halfway, so what it has already built
        // is thrown away here.
        freeRunningCampaign();
        return 0;
    }

    // 8, 9. The save name, then the current pilot.
    strCopy(saveName, name, sizeof saveName);
    // A null name makes selectPilot go by id. The call stands after the read check, so a damaged
    // save does not change the current pilot.
    selectPilot(start_.pilotId, start_.hasPilotId == 1 ? nullptr : start_.pilotName);

    // 10. The campaign goes on where it was saved.
    if (RndInterface* rnd = moduleGlobals().rnd; rnd != nullptr && !seedFixed) rnd->rndSetSeed(clockSeed());
    // The state is cleared and given only the folder and the airfield page, so a loaded campaign
    // opens there and not on the screens of its start.
    std::memset(&state, 0, sizeof state);
    state.folder = campaignFolder;
    strCopy(state.screen, unitScreens.airfieldPage, sizeof state.screen);
    campaignExists = true;
    dbgPrint("Campaign: loaded %s, %s on %04d-%02d-%02d after %d mission%s", path, start_.campaignName,
             date.year, date.month, date.day, missionsFlown, missionsFlown == 1 ? "" : "s");
    return 1;
}

// Mirrors writeSave field by field, but has to load the definitions and make the forces in
// between, since units can only read their state once they exist. It writes straight into the
// engine, so after false the caller must free the campaign.
bool CampaignEngine::readSave(CampaignSaveStream& in) {
    // 2. The start record.
    uint8_t record[kCampaignStartRecordSize];
    if (!in.getBytes(record, sizeof record)) return false;
    campaignStartRecordDecode(record, start_);
    date = start_.date;
    missionsFlown = start_.missionsFlown;
    // Tested before the record is used any further, because createForces takes the date and the
    // campaign name selects the data to load.
    if (missionsFlown < 0 || start_.length < 0 || start_.length > 2 || date.year < 1 || date.year > 9999 ||
        date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return false;

    // 3. The campaign's data by the record's name; a campaign no longer there leaves nothing to load.
    loadCampaignData(start_.campaignName);
    if (campaignIni == nullptr || definitions.airUnits.empty()) {
        dbgPrint("Campaign: the save names the campaign %s, which cannot be loaded", start_.campaignName);
        return false;
    }

    // 4. Saved time, first-mission flag, weather.
    savedTime.hours = in.getInt();
    savedTime.minutes = in.getInt();
    savedTime.seconds = in.getInt();
    savedTime.days = in.getInt();
    // Once the stream has failed getInt gives 0, which passes these ranges; such a failure is
    // caught by the ok() tests further down.
    if (savedTime.hours < 0 || savedTime.hours > 23 || savedTime.minutes < 0 || savedTime.minutes > 59 ||
        savedTime.seconds < 0 || savedTime.seconds > 59)
        return false;
    firstMission = in.getInt() != 0 ? 1 : 0;
    savedWeather = in.getInt();

    // 5, 6. The forces and units as the definitions make them, then their saved state.
    createForces();
    // The roster reader can use the file directly: reads are not gathered, so the file stands
    // exactly behind the last field taken.
    if (in.ok() && !rosterReadRecords(squadronRoster, in.file(), &nations)) in.fail();
    roster.rosterCopy(&squadronRoster);
    // The nesting must match writeSave, or a unit would take another unit's fields. The stream is
    // asked once per force, so a short file stops the load before the next force is read.
    for (auto& force : forces) {
        force->load(in);
        for (auto& unit : force->airUnits) unit->load(in);
        for (auto& unit : force->groundUnits) unit->load(in);
        for (auto& unit : force->carriers) unit->load(in);
        if (!in.ok()) return false;
    }

    // 7. The theatre's state into a new copy, the front line, the last mission type, the screens.
    if (targetModel.tamCreateCopy(&campaignModel) == 0 ||
        !tamReadState(*campaignModel, in.file(), &targetModel))
        return false;
    targetModel.tamCopyFrom(campaignModel);
    // A point is two doubles, hence 16 bytes. The count is checked before the vector is sized, so
    // a damaged one cannot ask for more than 100000 points, about 1.6 MB; a failed count comes
    // back as 0.
    const int32_t points = in.getCount(kMaxFrontPoints, 16);
    std::vector<PlanarPoint> front(static_cast<size_t>(points));
    for (PlanarPoint& p : front) {
        p.x = in.getDouble();
        p.y = in.getDouble();
    }
    // The front line and its two limits wait in locals until the end of the file has been checked,
    // and only then go into the model.
    const int32_t showFrom = in.getInt();
    const int32_t showUntil = in.getInt();
    lastMissionType = in.getInt();
    // An unknown mission type does not refuse the file; it falls back to -1, the value a new
    // campaign starts with.
    if (lastMissionType < -1 || lastMissionType >= kCampaignMissionTypes) lastMissionType = -1;
    in.getText(unitScreens.airfieldPage, kPathBytes);
    for (int e = 0; e < 3; ++e) {
        in.getText(unitScreens.endMovie[e], kPathBytes);
        in.getText(unitScreens.endScreen[e], kPathBytes);
        in.getText(unitScreens.endText[e], kPathBytes);
    }
    // The file ends exactly here: more bytes are another layout's or a damaged file's.
    if (!in.ok() || !in.atEnd()) return false;
    // Doubles are stored as raw bits, so a damaged file of the right length can still hold an
    // infinity or a NaN.
    for (const PlanarPoint& p : front)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    setFrontLine(front);
    targetModel.frontShowFrom = showFrom;
    targetModel.frontShowUntil = showUntil;

    // The player's unit again, and the core's side.
    playerUnit = nullptr;
    playerForce = nullptr;
    // The first flagged air unit in force order becomes the player's. The loop further down clears
    // the flag on all others, so exactly one unit carries it afterwards.
    for (auto& force : forces)
        for (auto& unit : force->airUnits)
            if (unit->playerFlag && playerUnit == nullptr) {
                playerUnit = unit.get();
                playerForce = force.get();
            }
    // The nation and side below are read through playerUnit, so a save without one has to be
    // refused here.
    if (playerUnit == nullptr) {
        dbgPrint("Campaign: the save has no player's unit");
        return false;
    }
    for (auto& force : forces)
        for (auto& unit : force->airUnits)
            if (unit.get() != playerUnit) unit->playerFlag = 0;
    playerNation = nations.nationListGetById(playerUnit->definition()->nation);
    playerAlignment = playerUnit->alignment();
    for (auto& force : forces)
        for (auto& unit : force->airUnits) unit->resolveTexture();
    return true;
}

// Replaces the whole front line with copies of the points. Each list entry points to a block of
// its own from modAlloc, so the old blocks are freed before the list that leads to them is
// cleared. If memory runs out, the points added so far stay.
void CampaignEngine::setFrontLine(const std::vector<PlanarPoint>& points) {
    for (ListNode* n = targetModel.frontLine.first(); n != nullptr; n = n->next) modFree(n->data);
    targetModel.frontLine.listClear();
    for (const PlanarPoint& p : points) {
        auto* copy = static_cast<PlanarPoint*>(modAlloc(sizeof(PlanarPoint)));
        if (copy == nullptr) break;
        *copy = p;
        // A point the list did not take has no other owner, so it is freed here.
        if (!targetModel.frontLine.listAppend(copy)) {
            modFree(copy);
            break;
        }
    }
}

// Reads only the start record, without disturbing the running campaign. Nothing is returned and
// out stays as it was on each failure, so a caller that must tell the difference has to preset it.
void CampaignEngine::cmpReadSaveHeader(const char* name, CampaignStartRecord* out) {
    FmgInterface* fmg = moduleGlobals().fmg;
    char path[kPathBytes];
    if (out == nullptr || fmg == nullptr || !campaignSavePath(name, path, sizeof path)) return;
    const int32_t file = fmg->fmgOpenFile(path, 0);
    if (file == -1) return;
    uint8_t record[kCampaignStartRecordSize];
    const bool whole = fmg->fmgReadFile(file, record, sizeof record) == kCampaignStartRecordSize;
    fmg->fmgCloseFile(file);
    if (!whole) {
        dbgPrint("Campaign: the save %s is too short for its header", path);
        return;
    }
    campaignStartRecordDecode(record, *out);
}
