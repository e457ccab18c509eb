// CPE: the campaign operations of the campaign engine (module Campaign), which the campaign menu
// screens call: list and select campaigns, the services and units a player may join, start, load and
// save a campaign, build the next mission, evaluate the flown mission and advance the campaign.
// Records handed out by address stay the engine's and are valid while the module is loaded.
#pragma once

#include <cstdint>

class PackedStringBuffer;
struct CampaignStartRecord;  // the 1,332-byte record that starts a campaign (its save header)
struct CampaignResult;       // the evaluation of the flown mission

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
    virtual void cmpSaveCampaign(const char* name) = 0;
    virtual void cmpReadSaveHeader(const char* name, CampaignStartRecord* out) = 0;
    virtual void cmpCreateNextMission() = 0;
    virtual void cmpGetCampaignResult(CampaignResult** out) = 0;
    virtual void cmpUpdateCampaign() = 0;
    virtual CampaignStateRecord** cmpGetCampaignState(CampaignStateRecord** out) = 0;

protected:
    ~CpeInterface() = default;
};
