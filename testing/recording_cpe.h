// A double of the campaign engine's CPE: every call written down by name, the campaign state record
// a test fills (cmpGetCampaignState hands out its address, or null when stateMissing is set), the
// campaign result a test sets (cmpGetCampaignResult), and the campaigns a test lists (names, services
// by nation name, units by nation id, the start's and the load's answers, save headers by name); with
// nothing listed every other operation answers 0 or nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/interfaces/cpe.h"

namespace testkit {

class RecordingCpe final : public CpeInterface {
public:
    RecordingCpe();

    int cmpGetCampaignList() override;
    void cmpCopyCampaignNames(PackedStringBuffer* list) override;
    void cmpSelectCampaign(const char* name) override;
    int cmpGetServiceCount() override;
    int cmpGetServiceNames(PackedStringBuffer* list) override;
    int cmpGetUnitCount(int nationId) override;
    void cmpGetUnitNames(int nationId, PackedStringBuffer* list) override;
    int cmpGetUnitStartDate(int, int unitIndex) override;
    void cmpGetUnitDescriptionFile(int nationId, int unitIndex, char* buffer, int size) override;
    int cmpStartNewCamapign(const CampaignStartRecord* start) override;
    void cmpSetCampaignName(const char* name) override;
    int cmpLoadCampaign(const char* name) override;
    int cmpSaveCampaign(const char*) override {
        note("cmpSaveCampaign");
        return 1;
    }
    void cmpReadSaveHeader(const char* name, CampaignStartRecord* out) override;
    void cmpCreateNextMission() override { note("cmpCreateNextMission"); }
    void cmpGetCampaignResult(CampaignResult** out) override;
    void cmpUpdateCampaign() override { note("cmpUpdateCampaign"); }
    CampaignStateRecord** cmpGetCampaignState(CampaignStateRecord** out) override;

    // Sets the state record: the folder (kept by the double), the screen and the text.
    void setState(const std::string& folder, const std::string& screen, const std::string& text);

    CampaignStateRecord state;
    bool stateMissing = false;
    CampaignResult* result = nullptr;  // what cmpGetCampaignResult hands out

    // The campaigns listed, in the engine's order; the services of the selected one (nation names,
    // empty names are skipped as the engine skips empty keys, but counted); units by nation id.
    std::vector<std::string> campaigns;
    std::vector<std::string> services;
    std::map<int, std::vector<std::string>> units;
    std::map<int, std::string> descriptionFiles;  // by unit index (1-based)
    int startResult = 1;
    int loadResult = 1;
    std::map<std::string, CampaignStartRecord> headers;
    CampaignStartRecord started{};  // the last start record given
    std::vector<std::string> calls;

private:
    void note(const char* call) { calls.emplace_back(call); }
    std::string folder_;
};

}  // namespace testkit
