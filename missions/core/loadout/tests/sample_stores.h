// The sample game's Swift and weapons for loadout tests: the Swift's data file read into a type
// record (its weapon stations as the aircraft reads them) and the generated weapon list decoded into
// the weapon list double, both from the built game folder.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "objects/Planemodel/typedata/aircraft_data_reader.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "objects/Planemodel/typedata/read_state.h"
#include "objects/weaponlists/weapon_list_codec.h"
#include "support/ini_file.h"
#include "testing/weapon_lists_double.h"

namespace loadouttest {

class SampleStores {
public:
    // swiftData: the Swift's data file as the file manager finds it; gameDir: the built game folder.
    SampleStores(const char* swiftData, const std::string& gameDir) {
        IniFile ini(swiftData, 0, 0, kIniReadReserve);
        AircraftReadState state;
        swiftRead = readAircraftData(ini, &swift, state);
        std::ifstream in(gameDir + "/Objects/Weapons/Weapons.dat", std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        WeaponListRead list = decodeWeaponList(bytes.data(), bytes.size());
        for (auto& record : list.records) weapons.records.push_back(std::move(record));
    }
    ~SampleStores() { freeAircraftComponents(&swift); }
    SampleStores(const SampleStores&) = delete;
    SampleStores& operator=(const SampleStores&) = delete;

    int32_t weapon(const char* name) { return weapons.findType(name); }

    AircraftTypeRecord swift;
    int swiftRead = 0;
    testkit::FakeWeaponTypes weapons;
};

}  // namespace loadouttest
