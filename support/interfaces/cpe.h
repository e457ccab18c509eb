// CPE: the campaign operations of the campaign engine (module Campaign), which the campaign menu
// screens call: list and select campaigns, the services and units a player may join, start, load and
// save a campaign, build the next mission, evaluate the flown mission and advance the campaign.
// Records handed out by address stay the engine's and are valid while the module is loaded.
#pragma once

#include <cstdint>

#include "support/dates.h"

class PackedStringBuffer;

// The record that starts a campaign and begins its save file: 1,332 bytes on file, read and written
// field by field (support/campaign_start_record.h).
struct CampaignStartRecord {
    char pilotName[260];     // display name of the pilot list entry
    char campaignName[260];  // CampaignName of the campaign INI
    char service[260];       // the player's nation
    char unitName[260];      // UnitName of the player's unit
    char aircraftType[128];  // written at each save
    int32_t hasPilotId;      // 1 when pilotId holds the pilot's id
    int32_t pilotId;
    uint8_t reserved[124];
    int32_t difficulty;      // EASY 0, NORMAL 1, HARD 2
    int32_t length;          // SHORT 0, NORMAL 1, LONG 2
    int32_t aircraftSupply;  // LIMITED 0, NORMAL 1, UNLIMITED 2
    int32_t weaponSupply;    // LIMITED 0, NORMAL 1, UNLIMITED 2
    CalendarDate date;       // the campaign date, written at each save
    int32_t missionsFlown;
};

// The evaluation of the flown mission: ten int32.
struct CampaignResult {
    int32_t endState;  // 0 goes on, 1 won, 2 lost, 3 out of missions, 4 unit left, 5..7 pilot lost
    int32_t moveTarget;
    int32_t pendingType;
    int32_t capturedArea;
    int32_t heldArea;
    int32_t playerAttacked;
    int32_t fundsFlag;
    int32_t fundsEarned;
    int32_t balanceBefore;
    int32_t balanceAfter;
};
static_assert(sizeof(CampaignResult) == 40);

// What the campaign screens show between missions and at the end: refilled at each campaign start and
// each result evaluation.
struct CampaignStateRecord {
    const char* folder;  // the campaign's folder name
    char screen[260];    // the next screen: a menu, or at the end the closing picture
    char movie[260];
    char text[4096];
};

// Operations in slot order.
class CpeInterface {
public:
    // Rebuilds the campaign list; the number of campaigns found.
    virtual int cmpGetCampaignList() = 0;
    virtual void cmpCopyCampaignNames(PackedStringBuffer* list) = 0;
    virtual void cmpSelectCampaign(const char* name) = 0;
    virtual int cmpGetServiceCount() = 0;
    virtual int cmpGetServiceNames(PackedStringBuffer* list) = 0;
    virtual int cmpGetUnitCount(int nationId) = 0;
    virtual void cmpGetUnitNames(int nationId, PackedStringBuffer* list) = 0;
    virtual int cmpGetUnitStartDate(int nationId, int unitIndex) = 0;
    virtual void cmpGetUnitDescriptionFile(int nationId, int unitIndex, char* buffer, int size) = 0;
    // The name is spelled so.
    virtual int cmpStartNewCamapign(const CampaignStartRecord* start) = 0;
    virtual void cmpSetCampaignName(const char* name) = 0;
    // 1 loaded.
    virtual int cmpLoadCampaign(const char* name) = 0;
    // 1 written; 0 when the campaign could not be saved (the old save is kept, the player told).
    virtual int cmpSaveCampaign(const char* name) = 0;
    virtual void cmpReadSaveHeader(const char* name, CampaignStartRecord* out) = 0;
    // Before any campaign exists: logged, nothing done.
    virtual void cmpCreateNextMission() = 0;
    // Before any campaign exists: *out becomes null (callers take null for no campaign).
    virtual void cmpGetCampaignResult(CampaignResult** out) = 0;
    virtual void cmpUpdateCampaign() = 0;
    // Before any campaign exists: *out becomes null and null is returned.
    virtual CampaignStateRecord** cmpGetCampaignState(CampaignStateRecord** out) = 0;

protected:
    ~CpeInterface() = default;
};
