// Campaign saves over any bytes, with the sample campaign's INI and data file as a campaign folder of
// the scratch folder: the header read (filled only from a whole header, texts ended within their
// fields), the save loaded (refused or whole), and an accepted save saved and loaded again the same.
// The seeds are saves the engine makes of the sample campaign here, whole and cut.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/Campaign/campaign_engine.h"
#include "support/strings.h"

namespace {

void write(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The scratch folder with the sample campaign in it.
const std::string& campaignFolder() {
    static const std::string root = [] {
        const std::string& r = fuzz::fuzzCoreFolder();
        std::filesystem::create_directories(r + "/SELKIE");
        write(r + "/SELKIE/SELKIE.INI", fuzz::sourceFile("data/game/Campaigns/SELKIE/SELKIE.INI"));
        write(r + "/SELKIE/SELKIEDATA.INI", fuzz::sourceFile("data/game/Campaigns/SELKIE/SELKIEDATA.INI"));
        return r;
    }();
    return root;
}

bool ended(const char* field, size_t size) { return std::memchr(field, 0, size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = campaignFolder();
    write(root + "/FUZZ.SAV", {reinterpret_cast<const char*>(data), size});
    auto engine = std::make_unique<CampaignEngine>();

    CampaignStartRecord header{};
    header.missionsFlown = -7;
    engine->cmpReadSaveHeader("FUZZ", &header);
    if (size < 1332) fuzz::fuzzCheck(header.missionsFlown == -7, "a short header filled the record");
    fuzz::fuzzCheck(ended(header.pilotName, sizeof header.pilotName) &&
                        ended(header.campaignName, sizeof header.campaignName) &&
                        ended(header.service, sizeof header.service) &&
                        ended(header.unitName, sizeof header.unitName) &&
                        ended(header.aircraftType, sizeof header.aircraftType),
                    "a header text past its field");

    if (engine->cmpLoadCampaign("FUZZ") == 0) {
        fuzz::fuzzCheck(!engine->campaignExists && engine->playerUnit == nullptr,
                        "a refused save left a campaign");
        return 0;
    }
    fuzz::fuzzCheck(engine->playerUnit != nullptr, "a loaded campaign without the player's unit");
    fuzz::fuzzCheck(std::strcmp(engine->saveName, "FUZZ") == 0, "the save name");
    engine->cmpSaveCampaign("AGAIN");
    const std::string once = read(root + "/AGAIN.SAV");
    fuzz::fuzzCheck(!once.empty(), "a loaded campaign could not be saved");
    fuzz::fuzzCheck(engine->cmpLoadCampaign("AGAIN") == 1, "a campaign's own save refused");
    engine->cmpSaveCampaign("TWICE");
    fuzz::fuzzCheck(read(root + "/TWICE.SAV") == once, "a save loaded and saved again changed");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string& root = campaignFolder();
    auto engine = std::make_unique<CampaignEngine>();
    engine->cmpGetCampaignList();
    CampaignStartRecord start{};
    strCopy(start.pilotName, "Robin Hale", sizeof start.pilotName);
    strCopy(start.campaignName, "Selkie Island", sizeof start.campaignName);
    strCopy(start.service, "Northern Air Arm", sizeof start.service);
    strCopy(start.unitName, "Night Herons", sizeof start.unitName);
    start.length = 1;
    start.difficulty = 1;
    start.aircraftSupply = 1;
    start.weaponSupply = 1;
    if (engine->cmpStartNewCamapign(&start) == 0) return;
    engine->cmpSaveCampaign("SEED");
    const std::string save = read(root + "/SEED.SAV");
    seeds.emplace_back("selkie", save);
    seeds.emplace_back("header", save.substr(0, std::min<size_t>(save.size(), 1332)));
    seeds.emplace_back("cut", save.substr(0, save.size() / 2));
}
