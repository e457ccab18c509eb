// The round module's gun data: a gun list and a ballistic table (cut at a "--8<--" line) read
// through the file manager into the gun list (objects/Roundmodel/gun_type_list.h) with a module file
// naming tracer and hit-effect sets, prepared for a flight without services, and freed. What must
// hold: texts end within their fields, run-time pointers null before the flight, look-ups that find
// the first gun of a name, a drag table that is empty or has a positive step, and everything freed.
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "objects/Roundmodel/gun_type_list.h"
#include "tools/weapongen/sample_weapons.h"

namespace {

bool ends(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const std::vector<std::string_view> parts =
        fuzz::splitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
    fuzz::writeScratchFile("Guns.dat", parts.size() > 0 ? parts[0] : std::string_view());
    fuzz::writeScratchFile("Ballistic.dat", parts.size() > 1 ? parts[1] : std::string_view());
    fuzz::writeScratchFile(
        "Roundmodel.ini",
        "[GunData]\r\nGunTypeList=Guns.dat\r\nBallisticData=Ballistic.dat\r\nArmingTime=3\r\n"
        "[TracerData]\r\nMaxVertexCount=99999\r\nMaxIndexCount=-4\r\n"
        "[FlakHits]\r\nGroundHitEffectName=Dust\r\n");
    GunTypes& list = roundGunTypes();
    list.readAll();
    fuzz::fuzzCheck(list.maxVertexCount() >= 0 && list.maxVertexCount() <= 32767 && list.maxIndexCount() >= 0,
                    "buffer sizes a mesh can count");
    for (int32_t i = 0; i < list.count(); ++i) {
        GunRecord* g = nullptr;
        fuzz::fuzzCheck(list.getType(i, &g) == 1 && g != nullptr, "every index has its record");
        fuzz::fuzzCheck(ends(g->name, sizeof g->name) && ends(g->tracerTexture, sizeof g->tracerTexture) &&
                            ends(g->hitEffectSetName, sizeof g->hitEffectSetName),
                        "texts end in their fields");
        fuzz::fuzzCheck(g->tracerSet == nullptr && g->hitEffects == nullptr, "no sets before the flight");
        const int32_t found = list.findType(g->name);
        fuzz::fuzzCheck(g->name[0] == '\0' ? found == -1 || found <= i : found >= 0 && found <= i,
                        "the first gun of the name");
    }
    const LookupTable1D& t = list.dragTable();
    fuzz::fuzzCheck(t.count == 0 || (t.step > 0.0f && t.values != nullptr),
                    "an empty table or a positive step");
    tableLookup(&t, 1.0f);
    list.prepareForFlight(-1, -1);
    list.releaseFlight();
    list.freeAll();
    fuzz::fuzzCheck(list.count() == 0, "everything freed");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::vector<GunRecord> guns = weapongen::sampleGuns();
    std::vector<const GunRecord*> g;
    for (const GunRecord& r : guns) g.push_back(&r);
    const std::vector<uint8_t> list = encodeGunList(g);
    const std::vector<uint8_t> table = encodeBallisticTable(weapongen::sampleBallisticTable());
    std::string both(list.begin(), list.end());
    both += fuzz::kPartSeparator;
    both.append(table.begin(), table.end());
    seeds.emplace_back("sample_guns.dat", both);
    seeds.emplace_back("cut_guns.dat", std::string(list.begin(), list.begin() + 600));
}
