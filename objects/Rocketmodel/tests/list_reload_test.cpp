// The missile and gun lists read again (the network menus ask for it when a game is hosted, joined or
// left) while the working folder is another than the object-module folder the modules started in:
// each list reads its module file and list file from where it first read them, and keeps its records.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "objects/Rocketmodel/tests/weapons_world.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/weapon_types.h"
#include "testing/temp_dir.h"

namespace {

WeaponRecord weapon(const char* name) {
    WeaponRecord r{};
    std::strcpy(r.name, name);
    r.weaponClass = kWeaponMissile;
    r.mass = 100.0f;
    std::strcpy(r.hitEffectSetName, "Hits");
    return r;
}

GunRecord gun(const char* name) {
    GunRecord g{};
    std::strcpy(g.name, name);
    g.muzzleVelocity = 800.0f;
    g.roundMass = 0.1f;
    return g;
}

class ListReloadTest : public WeaponsWorld {
protected:
    void SetUp() override {
        start({weapon("Lance"), weapon("Longbow")}, {gun("Cannon"), gun("Gatling"), gun("Pistol")}, nullptr);
    }
};

// The lists of the world's modules.
struct Lists {
    WeaponTypeList* weapons;
    GunTypeList* guns;
};

std::string gunName(GunTypeList* list, int32_t index) {
    GunRecord* r = nullptr;
    return list->getType(index, &r) == 1 ? r->name : "";
}

// One list: its count, its second record's name, its data file, and its reload.
struct ListCase {
    const char* what;
    const char* moduleFile;
    std::function<int32_t(const Lists&)> count;
    std::function<std::string(const Lists&)> second;
    std::function<std::string(const Lists&)> dataFile;
    std::function<void(const Lists&)> reload;
};

const ListCase kLists[] = {
    {"missile list", "Rocketmodel.ini", [](const Lists& l) { return l.weapons->count(); },
     [](const Lists& l) {
         const char* name = l.weapons->getTypeName(1);
         return std::string(name != nullptr ? name : "");
     },
     [](const Lists& l) { return std::string(l.weapons->getDataFileName()); },
     [](const Lists& l) { l.weapons->reload(); }},
    {"gun list", "Roundmodel.ini",
     [](const Lists& l) { return l.guns->findType("Pistol") + 1; },  // the last of the three
     [](const Lists& l) { return gunName(l.guns, 1); },
     [](const Lists& l) { return std::string(l.guns->getDataFileName()); },
     [](const Lists& l) { l.guns->reload(); }},
};

TEST_F(ListReloadTest, AListReadAgainFromAnotherFolderKeepsItsRecords) {
    const Lists lists{weaponList(), gunList()};
    ASSERT_NE(lists.weapons, nullptr);
    ASSERT_NE(lists.guns, nullptr);
    // The missile list's data folder (Weapons, below the module folder) and a folder of its own: the
    // network menus may stand in either when they ask.
    testkit::TempDir elsewhere;
    const std::string folders[] = {core.dir.path() + "/Weapons", elsewhere.path()};
    for (const ListCase& list : kLists) {
        for (const std::string& folder : folders) {
            SCOPED_TRACE(std::string(list.what) + " read again in " + folder);
            const int32_t count = list.count(lists);
            const std::string second = list.second(lists);
            const std::string dataFile = list.dataFile(lists);
            ASSERT_GT(count, 1);
            const int missing = logged(std::string(list.moduleFile) + " not found");
            const int unopened = logged("Unable to open gun type list file");
            {
                testkit::ScopedWorkingDir there(folder);
                list.reload(lists);
                EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder))
                    << "the working folder is given back";
            }
            EXPECT_EQ(list.count(lists), count);
            EXPECT_EQ(list.second(lists), second);
            EXPECT_EQ(list.dataFile(lists), dataFile);
            EXPECT_EQ(logged(std::string(list.moduleFile) + " not found"), missing);
            EXPECT_EQ(logged("Unable to open gun type list file"), unopened);
        }
    }
}

}  // namespace
