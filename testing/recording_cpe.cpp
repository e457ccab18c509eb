#include "testing/recording_cpe.h"

#include <cstring>

namespace testkit {

RecordingCpe::RecordingCpe() { std::memset(&state, 0, sizeof state); }

void RecordingCpe::cmpSelectCampaign(const char* name) {
    calls.push_back(std::string("cmpSelectCampaign ") + (name ? name : ""));
}

void RecordingCpe::cmpGetUnitDescriptionFile(int, int, char* buffer, int size) {
    note("cmpGetUnitDescriptionFile");
    if (buffer != nullptr && size > 0) buffer[0] = 0;
}

void RecordingCpe::cmpSetCampaignName(const char* name) {
    calls.push_back(std::string("cmpSetCampaignName ") + (name ? name : ""));
}

void RecordingCpe::cmpGetCampaignResult(CampaignResult** out) {
    note("cmpGetCampaignResult");
    if (out != nullptr) *out = result;
}

CampaignStateRecord** RecordingCpe::cmpGetCampaignState(CampaignStateRecord** out) {
    note("cmpGetCampaignState");
    if (out != nullptr) *out = stateMissing ? nullptr : &state;
    return out;
}

void RecordingCpe::setState(const std::string& folder, const std::string& screen, const std::string& text) {
    folder_ = folder;
    state.folder = folder_.c_str();
    std::strncpy(state.screen, screen.c_str(), sizeof state.screen - 1);
    std::strncpy(state.text, text.c_str(), sizeof state.text - 1);
}

}  // namespace testkit
