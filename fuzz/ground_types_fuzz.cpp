// The ground units' files: the module file Landfixture.ini ([WeaponAI] and the framework sections),
// the ground type list and a ground type data file, cut at "--8<--" lines. The module file is read
// as given (its data folder may lead anywhere); then the list is read again from the scratch folder
// with every entry naming the type file, and the list's operations run over what was read. What
// must hold: at most 16 components, consecutive indices, component orders that name components,
// texts that end within their fields, and every block given back.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "objects/component_data.h"
#include "objects/game_object_data.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_type_data.h"
#include "objects/groundunit/ground_type_list.h"
#include "support/ini_file.h"
#include "support/interfaces/ground_unit.h"
#include "support/paths.h"

namespace {

bool ends(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

void checkType(const GroundTypeRecord& r, int32_t index) {
    fuzz::fuzzCheck(r.index == index, "consecutive type indices");
    fuzz::fuzzCheck(ends(r.name, sizeof r.name) && ends(r.fullName, sizeof r.fullName),
                    "names end in their fields");
    fuzz::fuzzCheck(ends(r.damagedModel, sizeof r.damagedModel) && ends(r.weapon.pitchNodeName, 64) &&
                        ends(r.movement.emitterName, 64) && ends(r.mission.nation, 64),
                    "texts end in their fields");
    fuzz::fuzzCheck(r.components.count >= 1 && r.components.count <= kGroundMaxComponents,
                    "1 to 16 components");
    for (int32_t i = 0; i < r.components.count; ++i) {
        const ComponentData* c = r.components.items[i];
        fuzz::fuzzCheck(c != nullptr, "an entry per component key");
        fuzz::fuzzCheck(c->parentIndex >= -1 && c->parentIndex < r.components.count && c->parentIndex != i,
                        "parents name another component");
    }
    for (int32_t o : r.componentOrder)
        fuzz::fuzzCheck(o >= -1 && o < r.components.count, "orders name components");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const std::vector<std::string_view> parts =
        fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 3);
    const std::string_view module = parts.size() > 0 ? parts[0] : std::string_view();
    const std::string_view list = parts.size() > 1 ? parts[1] : std::string_view();
    const std::string_view type = parts.size() > 2 ? parts[2] : std::string_view();
    fuzz::writeScratchFile("Landfixture.ini", module);
    fuzz::writeScratchFile("List.ini", list);
    fuzz::writeScratchFile("Type.ini", type);
    char folder[260];
    pathGetCurrentDirectory(folder, sizeof folder);

    {
        IniFile ini("Landfixture.ini", 0, 0, kIniReadReserve);
        readWeaponAITables(ini);
        releaseGameObjectData();
        GroundTypes types;
        readGroundTypeList(types);
        fuzz::fuzzCheck(pathChangeDirectory(folder) != 0, "the working folder restored");
    }

    // The list from the scratch folder, each entry naming the type file.
    fuzz::writeScratchFile("Landfixture.ini",
                           "[LandfixtureData]\nDataDirectory=.\nLandfixtureTypeList=List.ini\n");
    GroundTypes types;
    const int32_t n = readGroundTypeList(types);
    fuzz::fuzzCheck(n == types.count(), "the count read");
    for (int32_t i = 0; i < n; ++i) {
        checkType(*types.at(i), i);
        fuzz::fuzzCheck(types.findType(types.getTypeName(i)) <= i,
                        "a type's name finds it or an earlier one");
        types.markTypeUsed(i);
    }
    GroundUnitCreateParams record{};
    record.groundType = -1;
    std::memcpy(record.typeName, "SAMRADAR", 9);
    types.requestType(&record);
    types.loadMarkedTypes();
    clearUsedTypes(types);
    types.reload();

    // The type file alone.
    IniFile ini("Type.ini", 0, 0, kIniReadReserve);
    GroundTypeRecord* r = groundTypeRecordCreate();
    if (r != nullptr && readGroundTypeData(ini, *r)) checkType(*r, 0);
    freeGroundTypeRecord(r);
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string module = fuzz::sourceFile("data/game/Landfixture.ini");
    const std::string cut(fuzz::kPartSeparator);
    const char* files[][2] = {{"SamRadar.ini", "SAMRADAR"},     {"SamLauncher.ini", "SAMLAUNCHER"},
                              {"AaaGun.ini", "AAAGUN"},         {"EwRadar.ini", "EWRADAR"},
                              {"Truck.ini", "TRUCK"},           {"Tank.ini", "TANK"},
                              {"PatrolBoat.ini", "PATROLBOAT"}, {"Carrier.ini", "CARRIER"},
                              {"Gunboat.ini", "GUNBOAT"},       {"CargoShip.ini", "CARGOSHIP"},
                              {"LightTank.ini", "LIGHTTANK"},   {"SupplyTruck.ini", "SUPPLYTRUCK"}};
    for (const auto& f : files) {
        const std::string list =
            "[Object001]\nObjectName=" + std::string(f[1]) +
            "\nObjectFullName=Sample\nObjectDataFile=Type.ini\n[Object002]\nObjectName=" + f[1] +
            "\nObjectDataFile=Missing.ini\n";
        const std::string type =
            fuzz::sourceFile((std::string("data/game/Objects/Landfixture/") + f[0]).c_str());
        seeds.emplace_back(std::string("ground_") + f[1], module + cut + list + cut + type);
    }
    seeds.emplace_back("ground_list", fuzz::sourceFile("data/game/Objects/Landfixture/GroundTypes.ini"));
}
