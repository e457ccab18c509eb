// The campaign's files: a campaign INI and its data file, cut at a "--8<--" line, placed as a campaign
// folder of the scratch folder; the campaign listed and selected, its services and units asked, the
// data file read into definitions (names looked up in a small table), and forces, units and nodes made
// from them and run through a day and the hop distances.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/Campaign/campaign_engine.h"
#include "support/ini_file.h"
#include "support/packed_string_buffer.h"

namespace {

// Drives the campaign engine by two routes over the same input. The first half of the input is
// listed and selected as a campaign, and its services and units are queried. The second half is
// read straight into the engine's definitions, with names resolved by the small lookup class here,
// so it is exercised even when the first half is unusable. Forces must be created from the
// definitions before the day is prepared, and the node distances are asked last.
class FuzzNames final : public CampaignNameLookups {
public:
    int32_t area(const char* n) override { return pick(n, 6); }
    int32_t nation(const char* n) override { return pick(n, 3); }
    // The tiny seed's ENEMY and FRIENDLY get different bits; an empty name counts as not 'E'.
    int32_t statusFlags(const char* n) override { return n[0] == 'E' ? 0x20000 : 0x10000; }
    int32_t aircraftType(const char* n) override { return pick(n, 2); }
    int32_t groundType(const char* n) override { return pick(n, 4); }
    int32_t weaponType(const char* n) override { return pick(n, 5); }
    // Shifted by one, so A to C give 1 to 3 and an unknown name gives 0 instead of -1.
    int32_t squadron(const char* n) override { return pick(n, 3) + 1; }

private:
    // Names starting with a letter from 'A' on give an index below n; others none.
    static int32_t pick(const char* name, int32_t n) {
        // Only the first letter counts. With n = 6, "Base" gives 1, while "Gull" and an empty name
        // give -1.
        const unsigned char c = static_cast<unsigned char>(name[0]);
        return c >= 'A' && c < 'A' + n ? c - 'A' : -1;
    }
};

void write(const std::string& path, std::string_view bytes) {
    // The stream is a temporary, so the file is closed when the statement ends and can be read at
    // once.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = fuzz::fuzzCoreFolder();
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, 2);
    std::filesystem::create_directories(root + "/FUZZ");
    // A missing part is written as an empty file, so nothing of an earlier input is left to be
    // read.
    write(root + "/FUZZ/FUZZ.INI", parts.size() > 0 ? parts[0] : std::string_view());
    write(root + "/FUZZ/DATA.INI", parts.size() > 1 ? parts[1] : std::string_view());

    auto engine = std::make_unique<CampaignEngine>();
    engine->cmpGetCampaignList();
    PackedStringBuffer list;
    list.strbufAllocate(4096);
    engine->cmpCopyCampaignNames(&list);
    // The name is copied, so it stays valid even if selecting changes the list.
    const std::string name = engine->campaigns.empty() ? "" : engine->campaigns.back().name;
    engine->cmpSelectCampaign(name.c_str());
    engine->cmpGetServiceCount();
    engine->cmpGetServiceNames(&list);
    // Starts at -1 and goes on to 2 whatever the service count, so numbers outside the list are
    // asked too; the tiny seed has a single service.
    for (int nation = -1; nation < 3; ++nation) {
        engine->cmpGetUnitCount(nation);
        engine->cmpGetUnitNames(nation, &list);
        engine->cmpGetUnitStartDate(nation, 1);
        // Zeroed first, so a call that writes nothing passes the check; it fails only when all 64
        // bytes are filled without a terminator.
        char desc[64] = {};
        engine->cmpGetUnitDescriptionFile(nation, 1, desc, sizeof desc);
        fuzz::fuzzCheck(std::memchr(desc, 0, sizeof desc) != nullptr, "description past its buffer");
    }

    IniFile ini((root + "/FUZZ/DATA.INI").c_str(), 0, 0, kIniReadReserve);
    FuzzNames names;
    readCampaignDefinitions(ini, names, engine->definitions);
    for (const AirUnitDefinition& a : engine->definitions.airUnits) {
        fuzz::fuzzCheck(a.maxStrength >= 0 && a.maxStrength <= kMaxUnitAircraft,
                        "air unit maximum past its slots");
        fuzz::fuzzCheck(a.rebaseCount <= kMaxRebases && a.upgradeCount <= kMaxUpgrades, "too many entries");
    }
    for (const StrategicNodeDefinition& n : engine->definitions.nodes)
        fuzz::fuzzCheck(n.connectionCount >= 0 && n.connectionCount <= kMaxNodeConnections,
                        "too many connections");
    // The date is set by hand because the definitions were read directly, without starting a
    // campaign through the engine.
    engine->date = engine->definitions.settings.startDate;
    engine->createForces();
    for (auto& force : engine->forces)
        for (auto& unit : force->airUnits)
            fuzz::fuzzCheck(unit->strength >= 0 && unit->strength <= kMaxUnitAircraft, "air unit strength");
    engine->prepareDay();
    for (auto& a : engine->nodes)
        for (auto& b : engine->nodes) {
            // A shortest route visits no node twice, so it has fewer hops than there are nodes:
            // with the tiny seed's two nodes, at most 1. Each node is also paired with itself.
            const int32_t hops = a->hopDistance(b.get());
            fuzz::fuzzCheck(hops >= -1 && hops < static_cast<int32_t>(engine->nodes.size()), "hop distance");
        }
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string cut(fuzz::kPartSeparator);
    seeds.emplace_back("selkie", fuzz::sourceFile("data/game/Campaigns/SELKIE/SELKIE.INI") + cut +
                                     fuzz::sourceFile("data/game/Campaigns/SELKIE/SELKIEDATA.INI"));
    // DataFile names the file the second half is written to. The rest tries edges: an initiative
    // of 9 with two forces, a maximum of 0 objects, and two nodes that connect to each other.
    seeds.emplace_back("tiny", "[CampaignData]\nCampaignName=Tiny\nDataFile=DATA.INI\nService001=North\n"
                               "[NorthUnit001]\nUnitName=A\nStartDate=1990\n" +
                                   cut +
                                   "[CampaignData]\nStartDate=1/1/1990\nForceWithInitiative=9\n"
                                   "[Force001]\nAlignment=FRIENDLY\n[Force002]\nAlignment=ENEMY\n"
                                   "[AirUnit001]\nForceID=1\nAircraftType=A\nMaxAircraft=99\n"
                                   "[GroundUnit001]\nForceID=2\nBaseArea=B\nMaxObjects=0\n"
                                   "[StrategicNode001]\nArea=A\nConnectTo[001].Target=B\n"
                                   "[StrategicNode002]\nArea=B\nConnectTo[001].Target=A\n");
}
