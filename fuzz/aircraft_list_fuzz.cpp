// The host's aircraft list as a client receives it (menus/netsetup): the file in the cache folder,
// parsed, checked against three local types and listed by the picker for a year and a role taken
// from the input's first byte. What must hold: no record beyond the file's bytes, names ending within
// their fields, the check passing only for a whole list of local types, and every picker entry a
// record of the file with a local type's index or -1.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "menus/netsetup/aircraft_list_file.h"
#include "menus/netsetup/net_setup_checks.h"
#include "missions/selection/selection_lists.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/menu_item.h"
#include "support/list.h"
#include "support/module_globals.h"
#include "testing/aircraft_types_double.h"

namespace {

// A LIST that keeps its texts.
class TextList final : public MenuList {
public:
    std::vector<std::string> texts;
    int GetInterface(int, void** out) override {
        if (out != nullptr) *out = nullptr;
        return 0;
    }
    int IsActive() override { return 1; }
    void SetActive(int) override {}
    int IsEnabled() override { return 1; }
    void SetEnabled(int) override {}
    void Clear() override { texts.clear(); }
    int GetCount() override { return static_cast<int>(texts.size()); }
    void AddString(const char* text) override { texts.emplace_back(text); }
    void InsertString(const char* text, int) override { texts.emplace_back(text); }
    int FindString(const char*, int, int) override { return -1; }
    void RemoveString(int) override {}
    void SetSelection(int) override {}
    int GetSelection() override { return -1; }
    int GetSelectedText(char*, int) override { return 0; }
};

std::string fileOf(int32_t count, const std::vector<AircraftListRecord>& records) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(static_cast<uint32_t>(count) >> (8 * i));
    for (const AircraftListRecord& r : records) {
        uint8_t b[kAircraftListRecordSize];
        aircraftListEncode(r, b);
        bytes.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    return bytes;
}

AircraftListRecord recordOf(const char* name, int32_t first, int32_t last, int32_t roles) {
    AircraftListRecord r;
    std::strcpy(r.shortName, name);
    std::strcpy(r.fullName, name);
    r.firstYear = first;
    r.lastYear = last;
    r.roles = roles;
    return r;
}

}  // namespace

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::vector<AircraftListRecord> two = {recordOf("Swift", 1950, 1965, 2),
                                                 recordOf("Kite", 1940, 0, 18)};
    seeds.emplace_back("two_types", std::string(1, '\x05') + fileOf(2, two));
    seeds.emplace_back("unknown_type",
                       std::string(1, '\x81') + fileOf(3, {two[0], two[1], recordOf("Gannet", 1950, 0, 1)}));
    seeds.emplace_back("count_beyond_bytes", std::string(1, '\0') + fileOf(1000, two));
    seeds.emplace_back("negative_count", std::string(1, '\0') + fileOf(-5, two));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    if (size < 1) return 0;
    FmgInterface* fmg = moduleGlobals().fmg;
    fmg->fmgSetCacheFolder("");
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    fuzz::writeScratchFile(kAircraftListFileName, file);

    testkit::FakeAircraftTypes types;
    for (const char* name : {"Swift", "Kite", "Tern"}) {
        testkit::FakeAircraftTypes::Type t;
        t.name = name;
        t.fullName = name;
        types.types.push_back(t);
    }
    AircraftListContents contents;
    if (aircraftListRead(&contents)) {
        fuzz::fuzzCheck(contents.records.size() <= (size - 1) / kAircraftListRecordSize,
                        "a record beyond the bytes");
        for (const AircraftListRecord& r : contents.records)
            fuzz::fuzzCheck(std::strlen(r.shortName) < 64 && std::strlen(r.fullName) < 128,
                            "a name runs past its field");
    }
    const int ok = aircraftListCheck(&types);
    fuzz::fuzzCheck(ok == 0 || (contents.statedCount >= 0 &&
                                contents.statedCount == static_cast<int32_t>(contents.records.size()) &&
                                contents.statedCount <= 3),
                    "the check passed a list that is not whole");

    TextList item;
    List values;
    const int32_t year = (data[0] & 0x80) != 0 ? 1900 + (data[0] & 0x7F) : -1;
    const int32_t role = (data[0] & 0x40) != 0 ? -1 : data[0] & 0x3F;
    aircraftListPickerFill(&item, year, values, role, &types);
    fuzz::fuzzCheck(item.texts.size() <= contents.records.size(), "more entries than records");
    fuzz::fuzzCheck(values.count() == static_cast<int32_t>(item.texts.size()), "values and entries differ");
    for (int32_t i = 0; i < values.count(); ++i) {
        const int32_t v = valueListAt(values, i);
        fuzz::fuzzCheck(v >= -1 && v < 3, "a value that is no local type");
        // A name escaped takes at most four bytes for each of its at most 127, and the asterisks.
        const std::string& text = item.texts[static_cast<size_t>(i)];
        fuzz::fuzzCheck(text.size() < 4 * 128 + 2, "an entry too long");
        for (const unsigned char c : text)
            fuzz::fuzzCheck(c >= 0x20 && c != 0x7F, "an entry holds a control character of the host's");
    }
    return 0;
}
