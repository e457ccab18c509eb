/*
 * Answers the campaign engine's calls from lists and records that a test fills in beforehand,
 * appending a line to one call list on entry to each of them. Names given to a call are written
 * after its own name in most cases, but numbers and buffers are not. Selecting or loading a
 * campaign does not change what later queries answer, so the test keeps the lists consistent
 * itself.
 */
#include "testing/recording_cpe.h"

#include <cstring>

#include "support/packed_string_buffer.h"

namespace testkit {

RecordingCpe::RecordingCpe() {
    // The state record has no initializer of its own, so it is cleared here; setState relies on
    // these zeros to end its texts.
    std::memset(&state, 0, sizeof state);
    std::memset(&started, 0, sizeof started);
}

void RecordingCpe::cmpSelectCampaign(const char* name) {
    calls.push_back(std::string("cmpSelectCampaign ") + (name ? name : ""));
}

int RecordingCpe::cmpGetCampaignList() {
    note("cmpGetCampaignList");
    return static_cast<int>(campaigns.size());
}

void RecordingCpe::cmpCopyCampaignNames(PackedStringBuffer* list) {
    note("cmpCopyCampaignNames");
    for (const std::string& name : campaigns)
        if (list != nullptr) list->strbufAppend(name.c_str());
}

int RecordingCpe::cmpGetServiceCount() {
    note("cmpGetServiceCount");
    return static_cast<int>(services.size());
}

int RecordingCpe::cmpGetServiceNames(PackedStringBuffer* list) {
    note("cmpGetServiceNames");
    for (const std::string& name : services)
        if (list != nullptr && !name.empty()) list->strbufAppend(name.c_str());
    return static_cast<int>(services.size());
}

int RecordingCpe::cmpGetUnitCount(int nationId) {
    note("cmpGetUnitCount");
    // find() keeps the lookup from adding an empty entry for an unknown nation, which answers 0.
    const auto it = units.find(nationId);
    return it == units.end() ? 0 : static_cast<int>(it->second.size());
}

void RecordingCpe::cmpGetUnitNames(int nationId, PackedStringBuffer* list) {
    note("cmpGetUnitNames");
    const auto it = units.find(nationId);
    if (it == units.end() || list == nullptr) return;
    for (const std::string& name : it->second) list->strbufAppend(name.c_str());
}

int RecordingCpe::cmpGetUnitStartDate(int, int unitIndex) {
    note("cmpGetUnitStartDate");
    // Gives each unit a distinct, predictable year: unit 1 answers 1981, unit 2 answers 1982.
    return 1980 + unitIndex;
}

void RecordingCpe::cmpGetUnitDescriptionFile(int, int unitIndex, char* buffer, int size) {
    note("cmpGetUnitDescriptionFile");
    if (buffer == nullptr || size <= 0) return;
    buffer[0] = 0;
    const auto it = descriptionFiles.find(unitIndex);
    if (it != descriptionFiles.end()) std::strncpy(buffer, it->second.c_str(), static_cast<size_t>(size - 1));
}

int RecordingCpe::cmpStartNewCamapign(const CampaignStartRecord* start) {
    note("cmpStartNewCamapign");
    if (start != nullptr) started = *start;
    return startResult;
}

int RecordingCpe::cmpLoadCampaign(const char* name) {
    calls.push_back(std::string("cmpLoadCampaign ") + (name ? name : ""));
    return loadResult;
}

void RecordingCpe::cmpReadSaveHeader(const char* name, CampaignStartRecord* out) {
    calls.push_back(std::string("cmpReadSaveHeader ") + (name ? name : ""));
    // A null name is looked up as the empty name. Without a matching header the caller's record
    // stays as it was.
    const auto it = headers.find(name != nullptr ? name : "");
    if (out != nullptr && it != headers.end()) *out = it->second;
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
    // Returns the caller's own pointer, not the record's address, so a null argument comes back as
    // null.
    return out;
}

void RecordingCpe::setState(const std::string& folder, const std::string& screen, const std::string& text) {
    // The record holds only a pointer to the folder, so the text is copied into folder_ first.
    // That pointer is good until the next setState, which may move the buffer.
    folder_ = folder;
    state.folder = folder_.c_str();
    std::strncpy(state.screen, screen.c_str(), sizeof state.screen - 1);
    std::strncpy(state.text, text.c_str(), sizeof state.text - 1);
}

}  // namespace testkit
