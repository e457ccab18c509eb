// The terrain list: the folder scan, the entries' fields and defaults, look-ups, selection with its
// catalog archive, the terrain's folder path and the terrain folder setting.
#include <cstring>
#include <string>

#include "host/core/catalog_writer.h"
#include "host/core/file_manager.h"
#include "world/Landscape/tests/terrain_fixture.h"

namespace landtest {
namespace {

// Lists a "Terrain" folder that mixes good and unusable entries. The tests rely on the resulting
// order: Alpha 0, beta 1, Omega 2 and the two twins 3 and 4. Delta, Gamma and the loose INI give
// no entry, so adding a folder here can shift the indices used below.
class TerrainListTest : public LandscapeTest {
protected:
    void SetUp() override {
        // The base set-up starts the module, which has to run before the folder is set and the
        // list is loaded at the end.
        LandscapeTest::SetUp();
        dir.write(
            "Terrain/Alpha/Alpha.ini",
            "[Terrain]\r\nTerrainFullName=Alpha Coast\r\nCatFile=AlphaArt\r\nDataFile=AlphaData.ini\r\n"
            "TargetFile=Targets.ini\r\nTargetTypeFile=TargetTypes.ini\r\nMovementFile=Moves.ini\r\n"
            "NationsFile=Nations.ini\r\nBriefingText=Briefing.txt\r\nDogfightFile=Dogfight.ini\r\n"
            "EnvironmentFile=Sky.ini\r\nDogfightOnly=TRUE\r\nLongitude=12.5\r\nLatitude=-33.25\r\n"
            "[Map]\r\nFilenameFormat=AlphaMap%d.bmp\r\nWidth=32000\r\nHeight=24000\r\nNumZoomLevels=3\r\n"
            "GridType=mgrs\r\nGridScale=5000\r\n");
        dir.write("Terrain/beta/beta.INI",
                  "[Terrain]\r\nTerrainFullName=Beta Hills\r\nCatFile=\r\n[Map]\r\nGridType=NoNe\r\n");
        dir.write("Terrain/Delta/Delta.ini", "[Terrain]\r\nTerrainFullName=\r\n");  // no display name
        dir.write("Terrain/Gamma/Readme.txt", "no description here");
        // The 2 and UTM are values outside the usual words, there to show how a number and an
        // unknown grid name are read.
        dir.write("Terrain/Omega/Omega.ini",
                  "[Terrain]\r\nTerrainFullName=Omega\r\nDogfightOnly=2\r\n[Map]\r\nGridType=UTM\r\n");
        // Two separate folders only where the file system tells upper from lower case; elsewhere
        // the second write would land in the first folder and the count of five would fail.
        dir.write("Terrain/TWIN/TWIN.ini", "[Terrain]\r\nTerrainFullName=Upper Twin\r\n");
        dir.write("Terrain/Twin/Twin.ini", "[Terrain]\r\nTerrainFullName=Lower Twin\r\n");
        dir.write("Terrain/Loose.ini", "[Terrain]\r\nTerrainFullName=Not a folder\r\n");
        terrain.terSetTerrainFolder("Terrain");
        terrain.terLoadTerrainList();
    }
    // Building a std::string from a null pointer is undefined, so a missing name becomes a
    // readable marker instead.
    std::string fullName(int i) {
        const char* n = terrain.terGetTerrainFullName(i);
        return n ? n : "<null>";
    }
};

TEST_F(TerrainListTest, EverySubfolderWithADescriptionAndADisplayNameIsListed) {
    ASSERT_EQ(terrain.terGetNumTerrains(), 5);
    EXPECT_EQ(fullName(0), "Alpha Coast");
    EXPECT_EQ(fullName(1), "Beta Hills");
    EXPECT_EQ(fullName(2), "Omega");
    // Folders whose names differ only in case give two entries.
    EXPECT_EQ(std::string(terrain.terGetTerrainName(3)), "TWIN");
    // Names are stored in upper case, so the twins can't be told apart by name. Which one comes
    // first is left open: the next check only asks that their display names differ.
    EXPECT_EQ(std::string(terrain.terGetTerrainName(4)), "TWIN");
    EXPECT_NE(fullName(3), fullName(4));

    TerrainEntry* a = terrain.list().entry(0);
    EXPECT_STREQ(a->name, "ALPHA");
    EXPECT_STREQ(a->CatFile, "AlphaArt");
    EXPECT_STREQ(a->DataFile, "AlphaData.ini");
    EXPECT_STREQ(a->TargetFile, "Targets.ini");
    EXPECT_STREQ(a->TargetTypeFile, "TargetTypes.ini");
    EXPECT_STREQ(a->MovementFile, "Moves.ini");
    EXPECT_STREQ(a->NationsFile, "Nations.ini");
    EXPECT_STREQ(a->BriefingText, "Briefing.txt");
    EXPECT_STREQ(a->DogfightFile, "Dogfight.ini");
    EXPECT_STREQ(a->EnvironmentFile, "Sky.ini");
    EXPECT_STREQ(a->FilenameFormat, "AlphaMap%d.bmp");
    EXPECT_EQ(a->Width, 32000.0f);
    EXPECT_EQ(a->Height, 24000.0f);
    EXPECT_EQ(a->NumZoomLevels, 3);
    EXPECT_EQ(a->GridScale, 5000.0f);
    EXPECT_EQ(a->DogfightOnly, 1);
    EXPECT_EQ(a->Longitude, 12.5f);
    EXPECT_EQ(a->Latitude, -33.25f);
    const std::string folder = a->folder;
    // The start of the path is the temporary folder, which changes between runs, so only the last
    // 14 characters are compared. They keep the case of the folder on disk, unlike the name, which
    // is upper case.
    EXPECT_EQ(folder.substr(folder.size() - 14), "\\Terrain\\Alpha");

    // Missing keys: null strings and the defaults.
    TerrainEntry* b = terrain.list().entry(1);
    EXPECT_STREQ(b->name, "BETA");
    EXPECT_EQ(b->CatFile, nullptr);  // present but empty
    EXPECT_EQ(b->DataFile, nullptr);
    EXPECT_EQ(b->FilenameFormat, nullptr);
    EXPECT_EQ(b->Width, 0.0f);
    EXPECT_EQ(b->NumZoomLevels, 0);
    EXPECT_EQ(b->GridScale, 10000.0f);
    EXPECT_EQ(b->DogfightOnly, 0);
    EXPECT_EQ(b->reserved, 0);
    EXPECT_EQ(b->Longitude, -96.8f);
    EXPECT_EQ(b->Latitude, 30.2f);

    // GridType: "mgrs" 1, "NoNe" 0, another word 1, missing 1.
    const int16_t gridTypes[5] = {1, 0, 1, 1, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(terrain.list().entry(i)->GridType, gridTypes[i]) << i;
    EXPECT_EQ(terrain.terIsDogfightOnly(2), 1);  // a number counts by its truth
    // The folders left out are said, so that a flight that cannot find its terrain can be explained.
    EXPECT_TRUE(log.contains(
        "...terrain description Gamma.INI of the terrain folder Gamma not found, no terrain listed for it!"));
    EXPECT_TRUE(log.contains("...terrain description Delta.INI has no [Terrain] TerrainFullName, no terrain "
                             "listed for it!"));
}

// Covers the index getters at -1, at 5 (the first index past the five entries) and far beyond,
// then look-ups by name, which ignore case.
TEST_F(TerrainListTest, IndexGettersAndLookUps) {
    for (int bad : {-1, 5, 1000}) {
        EXPECT_EQ(terrain.terGetTerrainFullName(bad), nullptr) << bad;
        EXPECT_EQ(terrain.terGetTerrainName(bad), nullptr) << bad;
        EXPECT_EQ(terrain.terIsDogfightOnly(bad), 0) << bad;
    }
    EXPECT_EQ(terrain.terFindTerrain("alpha"), 0);
    EXPECT_EQ(terrain.terFindTerrain("Twin"), 3);  // the first of the two
    EXPECT_EQ(terrain.terFindTerrain("Gamma"), -1);
    EXPECT_EQ(terrain.terFindTerrain(""), -1);
    EXPECT_EQ(terrain.terFindTerrain(nullptr), -1);
    EXPECT_EQ(terrain.terSelectTerrain("nowhere"), 0);
    // A non-null marker that is never dereferenced: the null seen afterwards must have been
    // written by the call, which answers 1 even with nothing selected.
    TerrainEntry* current = reinterpret_cast<TerrainEntry*>(1);
    EXPECT_EQ(terrain.terGetCurrentTerrain(&current), 1);
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(terrain.terSelectTerrain("twin"), 1);
    EXPECT_EQ(terrain.terGetCurrentTerrain(&current), 1);
    EXPECT_EQ(current, terrain.list().entry(3));
    EXPECT_EQ(terrain.terSelectTerrain("nowhere"), 0);
    terrain.terGetCurrentTerrain(&current);
    EXPECT_EQ(current, terrain.list().entry(3)) << "a failed selection keeps the current terrain";

    // Freeing the list clears the current entry; listing again appends.
    terrain.terFreeTerrainList();
    EXPECT_EQ(terrain.terGetNumTerrains(), 0);
    terrain.terGetCurrentTerrain(&current);
    EXPECT_EQ(current, nullptr);
    terrain.terLoadTerrainList();
    EXPECT_EQ(terrain.terGetNumTerrains(), 5);
}

// Follows the one open catalog through a series of selections. The steps build on each other,
// since each selection starts from the catalog the previous one left open.
TEST_F(TerrainListTest, SelectionOpensTheTerrainsCatalogOnce) {
    // The catalogs are written after the list was loaded, so they are looked for at selection and
    // not during the scan.
    ASSERT_TRUE(catalogWriteFile("Terrain\\Alpha\\ALPHA.CAT", {{"INSIDE.TXT", "from the catalog"}}));
    ASSERT_TRUE(catalogWriteFile("Terrain\\Omega\\Spare.cat", {{"SPARE.TXT", "spare"}}));
    // A decoy: beta's CatFile is empty, and this one would be opened only if Alpha's CatFile name
    // were carried over to beta.
    ASSERT_TRUE(catalogWriteFile("Terrain\\beta\\AlphaArt.cat", {{"WRONG.TXT", "not beta's"}}));
    EXPECT_EQ(terrain.terSelectTerrain("ALPHA"), 1);
    EXPECT_EQ(fileManager().catalogCount(), 1);
    // The catalog holds the name in upper case; the look-up finds it in lower case too.
    EXPECT_EQ(fileManager().fmgFileExists("inside.txt", 0), 1);
    // Selecting the current terrain again keeps the catalog as it is: removed from the disk, it
    // would fail to open a second time.
    std::remove(dir.file("Terrain/Alpha/ALPHA.CAT").c_str());
    EXPECT_EQ(terrain.terSelectTerrain("alpha"), 1);
    EXPECT_EQ(fileManager().catalogCount(), 1);
    // Beta names no catalog and has none of its own name: the previous catalog is closed.
    EXPECT_EQ(terrain.terSelectTerrain("beta"), 1);
    EXPECT_EQ(fileManager().catalogCount(), 0);
    // Omega's own catalog is missing: its CatFile would be the second candidate, but it has none.
    EXPECT_EQ(terrain.terSelectTerrain("Omega"), 1);
    EXPECT_EQ(fileManager().catalogCount(), 0);
    // The new CatFile counts only after the list is read again. Freeing it first avoids double
    // entries and also clears the current terrain, so selecting Omega once more is a real
    // selection and opens the catalog.
    dir.write("Terrain/Omega/Omega.ini", "[Terrain]\r\nTerrainFullName=Omega\r\nCatFile=Spare\r\n");
    terrain.terFreeTerrainList();
    terrain.terLoadTerrainList();
    EXPECT_EQ(terrain.terSelectTerrain("Omega"), 1);
    EXPECT_EQ(fileManager().catalogCount(), 1);
    EXPECT_EQ(fileManager().fmgFileExists("SPARE.TXT", 0), 1);
    // The last nine characters are the file name: the CatFile text as written, with the extension
    // in upper case although the file on disk has it in lower case.
    EXPECT_EQ(std::string(terrain.list().catalogPath()).substr(std::strlen(terrain.list().catalogPath()) - 9),
              "Spare.CAT");

    // A listed terrain whose folder went away: logged, and still selected.
    std::remove(dir.file("Terrain/Twin/Twin.ini").c_str());
    std::remove(dir.file("Terrain/Twin").c_str());
    std::remove(dir.file("Terrain/TWIN/TWIN.ini").c_str());
    std::remove(dir.file("Terrain/TWIN").c_str());
    // Clears earlier messages, so the one checked below must come from this selection.
    log.lines.clear();
    EXPECT_EQ(terrain.terSelectTerrain("TWIN"), 1);
    EXPECT_TRUE(log.contains("terrain path TWIN not found!"));
    EXPECT_EQ(fileManager().catalogCount(), 0);
}

// The path is the terrain folder setting, a backslash and the upper-case name. The buffer is
// filled with a marker before the refused calls to show whether they write to it.
TEST_F(TerrainListTest, TheTerrainsFolderPathNeedsATerrainAndRoom) {
    char buffer[300];
    std::strcpy(buffer, "untouched");
    EXPECT_EQ(terrain.terGetTerrainFilePath(buffer, sizeof buffer), 0);  // nothing selected
    ASSERT_EQ(terrain.terSelectTerrain("beta"), 1);
    ASSERT_EQ(terrain.terGetTerrainFilePath(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "Terrain\\BETA");
    std::strcpy(buffer, "untouched");
    // "Terrain\BETA" has 7 + 1 + 4 = 12 characters, so with its terminator it needs 13 bytes: 12
    // is refused and 13 is just enough.
    EXPECT_EQ(terrain.terGetTerrainFilePath(buffer, 12), 0) << "never a cut path";
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(terrain.terGetTerrainFilePath(buffer, 13), 1);
    EXPECT_EQ(terrain.terGetTerrainFilePath(nullptr, 13), 0);
}

// Runs on the plain fixture, because TerrainListTest would already have replaced the default
// folder checked first.
TEST_F(LandscapeTest, TheTerrainFolderSetting) {
    EXPECT_STREQ(terrain.list().folder(), ".\\");
    terrain.terSetTerrainFolder("Maps\\Terrain");
    EXPECT_STREQ(terrain.list().folder(), "Maps\\Terrain");
    const std::string tooLong(260, 'x');
    terrain.terSetTerrainFolder(tooLong.c_str());
    EXPECT_STREQ(terrain.list().folder(), "Maps\\Terrain") << "a path of 260 bytes is refused";
    // With the terminator, 259 characters fill 260 bytes, the longest path accepted.
    const std::string longest(259, 'y');
    terrain.terSetTerrainFolder(longest.c_str());
    EXPECT_EQ(std::string(terrain.list().folder()), longest);
    // An empty setting brings back the default folder and does not keep the previous one.
    terrain.terSetTerrainFolder("");
    EXPECT_STREQ(terrain.list().folder(), ".\\");
    // A folder that does not exist is accepted as a setting; loading from it simply gives an empty
    // list.
    terrain.terSetTerrainFolder("Missing");
    terrain.terLoadTerrainList();
    EXPECT_EQ(terrain.terGetNumTerrains(), 0);
}

}  // namespace
}  // namespace landtest
