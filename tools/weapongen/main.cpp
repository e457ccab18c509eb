// airhost_weapongen GAME_DIR: writes Objects/Weapons/Weapons.dat, Guns.dat and Ballistic.dat of the
// sample game, and beside them each weapon's model under the name its record gives.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/modelgen/weapon_models.h"
#include "tools/weapongen/sample_weapons.h"

namespace {

// A failed open leaves the stream in a failed state, so the one test at the end covers opening as
// well as writing.
bool write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for a wrong argument count, 1 at the first file that cannot be written, otherwise 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: airhost_weapongen GAME_DIR\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Objects" / "Weapons";
    std::error_code error;
    // The error argument keeps this call from throwing; if the folder is missing afterwards, the
    // first write below reports it.
    std::filesystem::create_directories(folder, error);
    const std::vector<WeaponRecord> weapons = weapongen::sampleWeapons();
    const std::vector<GunRecord> guns = weapongen::sampleGuns();
    // These pointers refer to elements of weapons and guns, so neither vector may grow or go away
    // before the lists are encoded.
    std::vector<const WeaponRecord*> w;
    for (const WeaponRecord& r : weapons) w.push_back(&r);
    std::vector<const GunRecord*> g;
    for (const GunRecord& r : guns) g.push_back(&r);
    if (!write(folder / "Weapons.dat", encodeWeaponList(w)) ||
        !write(folder / "Guns.dat", encodeGunList(g)) ||
        !write(folder / "Ballistic.dat", encodeBallisticTable(weapongen::sampleBallisticTable()))) {
        std::fprintf(stderr, "airhost_weapongen: cannot write into %s\n", folder.string().c_str());
        return 1;
    }
    // Built from the same records as Weapons.dat. Each path is joined to GAME_DIR itself, not to
    // the weapons folder.
    for (const modelgen::ModelFile& m : modelgen::weaponModels(weapons))
        if (!write(std::filesystem::path(argv[1]) / m.path, meshwriter::writeLod(m.lod))) {
            std::fprintf(stderr, "airhost_weapongen: cannot write %s\n", m.path.c_str());
            return 1;
        }
    return 0;
}
