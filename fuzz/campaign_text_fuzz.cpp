// The campaign's "#" texts built from any bytes: at most the limit, every "#" taken with its letter.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/Campaign/campaign_text.h"

// Expands the input as a campaign text with fixed values and checks the result at three limits.
// Pointer and size are passed together because the bytes have no terminator and may hold NULs,
// which must not reach the output.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CampaignTextValues v;
    v.aircraft = "Swift";
    v.base = "Selkie Field, Northern Air Arm";
    v.date = "June 1, 1988";
    v.service = "Northern Air Arm";
    v.unit = "Night Herons";
    const char* text = reinterpret_cast<const char*>(data);
    // Limit 0 admits nothing but an empty result, and 7 falls inside a value such as the 12
    // characters of "Night Herons".
    for (size_t limit : {size_t{0}, size_t{7}, size_t{4095}}) {
        const std::string out = campaignBuildText(text, size, v, limit);
        fuzz::fuzzCheck(out.size() <= limit, "a text past its limit");
        fuzz::fuzzCheck(out.find('#') == std::string::npos, "a \"#\" left in the text");
        fuzz::fuzzCheck(out.find('\0') == std::string::npos, "a NUL inside the text");
    }
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    fuzz::addSourceFiles(seeds, "data/game/Campaigns/SELKIE", ".TXT");
    seeds.emplace_back("letters", "#a #b #d #s #u #A #B #D #S #U #x ## end #");
}
