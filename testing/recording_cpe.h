// A double of the campaign engine's CPE: every call written down by name, the campaign state record
// a test fills (cmpGetCampaignState hands out its address, or null when stateMissing is set), the
// campaign result a test sets (cmpGetCampaignResult); every other operation answers 0 or nothing.
#pragma once

#include <string>
#include <vector>

#include "support/interfaces/cpe.h"

namespace testkit {

class RecordingCpe final : public CpeInterface {
public:
    RecordingCpe();

    int cmpGetCampaignList() override { return note("cmpGetCampaignList"), 0; }
    void cmpCopyCampaignNames(PackedStringBuffer*) override { note("cmpCopyCampaignNames"); }
    void cmpSelectCampaign(const char* name) override;
    int cmpGetServiceCount() override { return note("cmpGetServiceCount"), 0; }
    int cmpGetServiceNames(PackedStringBuffer*) override { return note("cmpGetServiceNames"), 0; }
    int cmpGetUnitCount(int) override { return note("cmpGetUnitCount"), 0; }
    void cmpGetUnitNames(int, PackedStringBuffer*) override { note("cmpGetUnitNames"); }
    int cmpGetUnitStartDate(int, int) override { return note("cmpGetUnitStartDate"), 0; }
    void cmpGetUnitDescriptionFile(int, int, char* buffer, int size) override;
    int cmpStartNewCamapign(const CampaignStartRecord*) override { return note("cmpStartNewCamapign"), 0; }
    void cmpSetCampaignName(const char* name) override;
    int cmpLoadCampaign(const char*) override { return note("cmpLoadCampaign"), 0; }
    void cmpSaveCampaign(const char*) override { note("cmpSaveCampaign"); }
    void cmpReadSaveHeader(const char*, CampaignStartRecord*) override { note("cmpReadSaveHeader"); }
    void cmpCreateNextMission() override { note("cmpCreateNextMission"); }
    void cmpGetCampaignResult(CampaignResult** out) override;
    void cmpUpdateCampaign() override { note("cmpUpdateCampaign"); }
    CampaignStateRecord** cmpGetCampaignState(CampaignStateRecord** out) override;

    // Sets the state record: the folder (kept by the double), the screen and the text.
    void setState(const std::string& folder, const std::string& screen, const std::string& text);

    CampaignStateRecord state;
    bool stateMissing = false;
    CampaignResult* result = nullptr;  // what cmpGetCampaignResult hands out
    std::vector<std::string> calls;

private:
    void note(const char* call) { calls.emplace_back(call); }
    std::string folder_;
};

}  // namespace testkit
