// The mission manager loaded for real: the test is the host (the core services of the shared
// bring-up), loads Sortiebook through DLL and drives MMG against small mission-control modules that
// register MSN.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/dll_manager.h"
#include "host/core/interface_manager.h"
#include "platform/os/file.h"
#include "services/Sortiebook/tests/modules/test_mission_api.h"
#include "support/ini_file.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/mmg.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"

namespace {

using Events = std::vector<std::string>;

class Recorder final : public MissionRecorder {
public:
    void recNote(const char* module, const char* event) override {
        events.push_back(std::string(module) + " " + event);
    }
    Events events;
};

constexpr const char* kList = "[MissionControl001]\r\nDLLName=Testmissiona\r\n"
                              "[MissionControl002]\r\nDLLName=\r\n"
                              "[MissionControl003]\r\nDLLName=Testmissionb\r\n"
                              "[MissionControl004]\r\nDLLName=Testnomission\r\n"
                              "[MissionControl005]\r\nDLLName=Missingmodule\r\n"
                              "[MissionControl007]\r\nDLLName=Beyondthegap\r\n";

class MissionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        im->imRegisterInterface("REC", static_cast<MissionRecorder*>(&recorder), nullptr);
        install(SORTIEBOOK_MODULE, "Sortiebook.so");
        for (const char* m : {"Testmissiona", "Testmissionb", "Testnomission"})
            install(std::string(TEST_MODULE_DIR) + "/" + m + ".so",
                    std::string("MissionControl/") + m + ".so");
        install(std::string(TEST_MODULE_DIR) + "/Testnetwork.so", "Testnetwork.so");
        dir.write("MissionControl/List.ini", kList);
        dir.write("Other/Second.ini", "[MissionControl001]\r\nDLLName=..\\MissionControl\\Testmissionb\r\n");

        moduleGlobals().fmg->fmgPushDirectory();  // the directory stack keeps its block once it has one
        moduleGlobals().fmg->fmgPopDirectory();
        baselineBlocks = core.heapBlocks();
        ASSERT_EQ(dll->dllLoadLibrary("Sortiebook"), 1);
        ASSERT_EQ(im->imGetInterface("MMG", reinterpret_cast<void**>(&mmg)), 1);
        sortiebook = dll->findModule("Sortiebook")->handle;
        EXPECT_EQ(im->findEntry("MMG")->owner, sortiebook);
        EXPECT_TRUE(log.contains("Sortiebook DLL Initialized..."));
    }
    void TearDown() override {
        if (mmg) {
            mmg->mmgUnloadAll();
            im->imReleaseInterface("MMG", reinterpret_cast<void**>(&mmg));
            EXPECT_EQ(dll->dllFreeLibrary("Sortiebook"), 1);
        }
        dll->dllFreeAllLibraries();
        EXPECT_EQ(dll->moduleCount(), 0);
        EXPECT_EQ(im->findEntry("MSN"), nullptr);
        EXPECT_EQ(core.heapBlocks(), baselineBlocks) << "nothing leaked";
        im->imUnregisterInterface("REC");
    }
    void install(const std::string& from, const std::string& target) { core.install(from, target); }
    // The loader's record of a module whose name ends with the given file name.
    const LoadedModule* module(const std::string& file) {
        for (ListNode* n = dll->modules.first(); n; n = n->next) {
            auto* m = static_cast<const LoadedModule*>(n->data);
            std::string name = m->name;
            if (name.size() >= file.size() && name.compare(name.size() - file.size(), file.size(), file) == 0)
                return m;
        }
        return nullptr;
    }
    // The game path of a file below the test's game folder, as the mission manager builds it.
    std::string pathOf(const std::string& relative) {
        std::string path = plat::os::getCurrentDir() + "\\" + relative;
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }
    std::string msnOwnerName() {
        ModuleIdentity* id = nullptr;
        if (!im->imGetInterface("MSN", reinterpret_cast<void**>(&id))) return "<none>";
        std::string name = id->identityName();
        im->imReleaseInterface("MSN", reinterpret_cast<void**>(&id));
        return name;
    }
    // The mission manager holds exactly `held` (or nothing for ""), and the loader and the interface
    // manager agree: the held module is loaded once, its MSN acquired once, and it cannot go.
    void expectHeld(const std::string& held) {
        SCOPED_TRACE("held: " + (held.empty() ? std::string("nothing") : held));
        EXPECT_EQ(mmg->mmgIsMissionControlLoaded(), held.empty() ? 0 : 1);
        for (const char* m : {"Testmissiona", "Testmissionb"}) {
            const LoadedModule* record = module(m);
            if (held != m) {
                EXPECT_EQ(record, nullptr) << m;
                continue;
            }
            ASSERT_NE(record, nullptr) << m;
            EXPECT_EQ(record->useCount, 1);
            EXPECT_EQ(im->imCanUnloadOwner(record->handle), 0);
            const InterfaceEntry* msn = im->findEntry("MSN");
            ASSERT_NE(msn, nullptr);
            EXPECT_EQ(msn->owner, record->handle);
            EXPECT_EQ(msn->count, 1);
        }
        if (held.empty()) {
            EXPECT_EQ(im->findEntry("MSN"), nullptr);
        }
        EXPECT_EQ(msnOwnerName(), held.empty() ? "<none>" : held);
        EXPECT_EQ(im->imCanUnloadOwner(sortiebook), 0);  // the test holds MMG
    }
    testkit::CoreBringup core;
    testkit::CoreLog& log = core.log;
    testkit::TempDir& dir = core.dir;
    Recorder recorder;
    InterfaceManager* im = &core.im();
    DllManager* dll = &core.dll();
    MmgInterface* mmg = nullptr;
    ModuleHandle sortiebook = nullptr;
    size_t baselineBlocks = 0;
};

TEST_F(MissionManagerTest, FoldersReadBackAsSetAndAsCurrentFolderWhenUnset) {
    using Set = void (MmgInterface::*)(const char*);
    using Get = void (MmgInterface::*)(char*, int);
    struct Folder {
        const char* what;
        Set set;
        Get get;
    } folders[] = {
        {"mission control", &MmgInterface::mmgSetMissionControlDirectory,
         &MmgInterface::mmgGetMissionControlDirectory},
        {"missions", &MmgInterface::mmgSetMissionDirectory, &MmgInterface::mmgGetMissionDirectory},
        {"campaigns", &MmgInterface::mmgSetCampaignDirectory, &MmgInterface::mmgGetCampaignDirectory},
        {"pilots", &MmgInterface::mmgSetPilotDirectory, &MmgInterface::mmgGetPilotDirectory},
    };
    for (const Folder& f : folders) {
        SCOPED_TRACE(f.what);
        char buffer[16] = "junk";
        (mmg->*f.get)(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, ".\\");
        (mmg->*f.set)("Data\\Folder");
        (mmg->*f.get)(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, "Data\\Folder");
        (mmg->*f.get)(buffer, 5);
        EXPECT_STREQ(buffer, "Data");  // size - 1 characters and the zero
        (mmg->*f.get)(buffer, 0);
        EXPECT_STREQ(buffer, "Data");  // no room: nothing written
        (mmg->*f.get)(nullptr, 16);
        (mmg->*f.set)("Another");  // the previous text is freed (the heap check at the end)
        (mmg->*f.set)("");
        (mmg->*f.get)(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, ".\\");
        (mmg->*f.set)("Kept");
        (mmg->*f.set)(nullptr);
        (mmg->*f.get)(buffer, sizeof buffer);
        EXPECT_STREQ(buffer, ".\\");
    }
}

TEST_F(MissionManagerTest, LoadingSwitchingAndUnloadingKeepTheLoaderAndTheHeldInterfaceInStep) {
    const std::string before = plat::os::getCurrentDir();
    mmg->mmgSetMissionControlDirectory("MissionControl");
    mmg->mmgLoadMissionControlList("List");
    expectHeld("");

    mmg->mmgLoadMissionControl("testmissiona");  // listed names match in any case
    expectHeld("Testmissiona");
    EXPECT_EQ(plat::os::getCurrentDir(), before);  // the working folder is given back
    EXPECT_EQ(recorder.events, (Events{"Testmissiona start"}));

    log.clear();
    mmg->mmgLoadMissionControl("TESTMISSIONA");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Mission Control TESTMISSIONA already loaded"}));
    expectHeld("Testmissiona");

    mmg->mmgLoadMissionControl("Testmissionb");  // the loaded one goes first
    expectHeld("Testmissionb");
    EXPECT_EQ(recorder.events, (Events{"Testmissiona start", "Testmissiona stop", "Testmissionb start"}));

    mmg->mmgLoadMissionControl("Testmissiona");  // and back: the list's search wraps round
    expectHeld("Testmissiona");

    mmg->mmgUnloadMissionControl();
    expectHeld("");
    mmg->mmgUnloadMissionControl();  // nothing loaded: nothing happens
    expectHeld("");
    EXPECT_EQ(dll->moduleCount(), 1);  // Sortiebook only
    EXPECT_EQ(plat::os::getCurrentDir(), before);
}

TEST_F(MissionManagerTest, TheMissionControlFolderMayBeRelativeAbsoluteOrUnset) {
    dir.write("List.ini", "[MissionControl001]\r\nDLLName=MissionControl\\Testmissionb\r\n");
    std::string absolute = dir.file("MissionControl");
    std::string backslashed = absolute;
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    struct Case {
        std::string folder;
        const char* name;
        const char* module;
    } cases[] = {
        {"MissionControl", "Testmissiona", "Testmissiona"},
        {".\\MissionControl", "Testmissiona", "Testmissiona"},
        {absolute, "Testmissiona", "Testmissiona"},
        {backslashed, "Testmissiona", "Testmissiona"},
        // Unset: the list and the names are relative to the working folder.
        {"", "MissionControl\\Testmissionb", "Testmissionb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        mmg->mmgSetMissionControlDirectory(c.folder.c_str());
        mmg->mmgLoadMissionControlList("List");
        mmg->mmgLoadMissionControl(c.name);
        expectHeld(c.module);
        mmg->mmgUnloadAll();
        expectHeld("");
    }
}

TEST_F(MissionManagerTest, NamesThatLoadNothing) {
    mmg->mmgSetMissionControlDirectory("MissionControl");
    mmg->mmgLoadMissionControlList("List");
    struct Case {
        const char* name;
        bool loadFailureLogged;  // otherwise the mission manager logs nothing
    } cases[] = {
        {"Beyondthegap", false},               // the sections are counted in a row: 7 is not read
        {"Notlisted", false},    {"", false},  // the entry with an empty DLLName never matches
        {nullptr, false},        {"Missingmodule", true},
    };
    const std::string failure =
        "Unable to load MissionControl DLL " + pathOf("MissionControl\\Missingmodule") + "!";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        log.clear();
        mmg->mmgLoadMissionControl(c.name);
        expectHeld("");
        EXPECT_EQ(log.contains(failure), c.loadFailureLogged);
    }
    EXPECT_EQ(dll->moduleCount(), 1);

    // A module that loads but registers no MSN stays loaded without being held.
    mmg->mmgLoadMissionControl("Testnomission");
    expectHeld("");
    ASSERT_NE(module("Testnomission"), nullptr);
    EXPECT_EQ(module("Testnomission")->useCount, 1);
}

TEST_F(MissionManagerTest, TheSampleGameListNamesTheFiveMissionModes) {
    install(std::string(SAMPLE_GAME_DIR) + "/MissionControlList.ini", "MissionControlList.ini");
    mmg->mmgLoadMissionControlList("MissionControlList");
    struct Case {
        const char* asked;
        const char* listed;
    } cases[] = {{"Quickfight", "Quickfight"},
                 {"solosortie", "Solosortie"},
                 {"CAMPAIGN", "Campaign"},
                 {"Netsortie", "Netsortie"},
                 {"Netmelee", "Netmelee"}};
    for (const Case& c : cases) {
        log.clear();
        mmg->mmgLoadMissionControl(c.asked);  // listed, but not built into this test's folder
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.back(), std::string("Unable to load MissionControl DLL .\\") + c.listed + "!");
    }
}

TEST_F(MissionManagerTest, ASecondMissionControlCannotRegisterWhileTheFirstIsHeld) {
    mmg->mmgSetMissionControlDirectory("MissionControl");
    mmg->mmgLoadMissionControlList("List");
    mmg->mmgLoadMissionControl("Testmissiona");

    // Loaded past the mission manager: its MSN is refused, and freeing it leaves the first one's alone.
    ASSERT_EQ(dll->dllLoadLibrary("MissionControl\\Testmissionb"), 1);
    EXPECT_TRUE(log.contains("Interface MSN already registered."));
    EXPECT_EQ(im->imCanUnloadOwner(dll->findModule("MissionControl\\Testmissionb")->handle), 1);
    EXPECT_EQ(im->findEntry("MSN")->owner, module("Testmissiona")->handle);
    EXPECT_EQ(msnOwnerName(), "Testmissiona");
    ASSERT_EQ(dll->dllFreeLibrary("MissionControl\\Testmissionb"), 1);
    expectHeld("Testmissiona");

    // While somebody else still holds its MSN, the module cannot be unloaded: the mission manager
    // lets go of it, the loader keeps it until that holder is done.
    ModuleIdentity* flight = nullptr;
    ASSERT_EQ(im->imGetInterface("MSN", reinterpret_cast<void**>(&flight)), 1);
    mmg->mmgUnloadMissionControl();
    EXPECT_EQ(mmg->mmgIsMissionControlLoaded(), 0);
    const LoadedModule* a = module("Testmissiona");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->useCount, 0);
    EXPECT_EQ(im->imCanUnloadOwner(a->handle), 0);
    EXPECT_EQ(im->findEntry("MSN")->count, 1);
    im->imReleaseInterface("MSN", reinterpret_cast<void**>(&flight));
    EXPECT_EQ(im->imCanUnloadOwner(a->handle), 1);
    dll->dllFreeAllLibraries();  // as the host does at shutdown
    EXPECT_EQ(module("Testmissiona"), nullptr);
}

TEST_F(MissionManagerTest, ListsAreAppendedUntilEverythingIsUnloaded) {
    mmg->mmgLoadMissionControlList("Nowhere");  // a missing file: an empty list
    mmg->mmgLoadMissionControl("Testmissiona");
    expectHeld("");

    mmg->mmgSetMissionControlDirectory("MissionControl");
    mmg->mmgLoadMissionControlList("List");
    mmg->mmgSetMissionControlDirectory("Other");
    mmg->mmgLoadMissionControlList("Second");  // appended behind the five entries of the first list
    mmg->mmgLoadMissionControl("..\\MissionControl\\Testmissionb");
    expectHeld("Testmissionb");
    // An entry of the first list, now relative to Other, where there is no module.
    mmg->mmgLoadMissionControl("Testmissiona");
    expectHeld("");

    mmg->mmgSetNetworkLayerName("Testnetwork");
    ASSERT_EQ(mmg->mmgLoadNetworkLayer(), 1);
    mmg->mmgSetMissionControlDirectory("MissionControl");
    mmg->mmgLoadMissionControl("Testmissionb");
    expectHeld("Testmissionb");

    mmg->mmgUnloadAll();  // module, network module and list
    expectHeld("");
    EXPECT_EQ(mmg->mmgIsNetworkLayerLoaded(), 0);
    EXPECT_EQ(module("Testnetwork"), nullptr);
    mmg->mmgLoadMissionControl("Testmissiona");
    expectHeld("");
    mmg->mmgLoadMissionControlList("List");  // read again after the unload
    mmg->mmgLoadMissionControl("Testmissiona");
    expectHeld("Testmissiona");
}

TEST_F(MissionManagerTest, NetworkModuleLoadsByTheNameSetAndIsFreedByTheNameItWasLoadedBy) {
    EXPECT_EQ(mmg->mmgLoadNetworkLayer(), 0);  // no name: nothing tried
    EXPECT_EQ(dll->moduleCount(), 1);
    EXPECT_FALSE(log.contains("Unable to load NetworkLayer DLL (null)!"));

    mmg->mmgSetNetworkLayerName("Nonexistent");
    EXPECT_EQ(mmg->mmgLoadNetworkLayer(), 0);
    EXPECT_TRUE(log.contains("Unable to load NetworkLayer DLL Nonexistent!"));
    EXPECT_EQ(mmg->mmgIsNetworkLayerLoaded(), 0);

    mmg->mmgSetNetworkLayerName("Testnetwork");
    EXPECT_EQ(mmg->mmgLoadNetworkLayer(), 1);
    EXPECT_EQ(mmg->mmgLoadNetworkLayer(), 1);  // loaded already: one use, one free
    EXPECT_EQ(mmg->mmgIsNetworkLayerLoaded(), 1);
    ASSERT_NE(dll->findModule("Testnetwork"), nullptr);
    EXPECT_EQ(dll->findModule("Testnetwork")->useCount, 1);
    EXPECT_NE(im->findEntry("NET"), nullptr);

    mmg->mmgSetNetworkLayerName("Renamed");
    mmg->mmgUnloadNetworkLayer();
    EXPECT_EQ(mmg->mmgIsNetworkLayerLoaded(), 0);
    EXPECT_EQ(dll->findModule("Testnetwork"), nullptr);
    EXPECT_EQ(im->findEntry("NET"), nullptr);
    mmg->mmgUnloadNetworkLayer();  // not loaded: nothing
    EXPECT_EQ(recorder.events, (Events{"Testnetwork start", "Testnetwork stop"}));
}

TEST_F(MissionManagerTest, PilotListIsOpenedByTheFileNameAsSet) {
    dir.write("Pilots/Roster.ini", "[CurrentPilot]\r\nPilotID=3\r\n[Pilot001]\r\nFilename=Pilot001.plt\r\n");
    mmg->mmgSetPilotDirectory("Pilots");
    IniFile* ini = reinterpret_cast<IniFile*>(0x1);

    mmg->mmgSetPilotListFile("Roster");  // not joined to the pilot folder: not found from here
    ASSERT_EQ(mmg->mmgOpenPilotList(&ini), 1);
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(ini->iniSectionExists("CurrentPilot"), 0);
    mmg->mmgReleasePilotList(&ini);
    EXPECT_EQ(ini, nullptr);

    mmg->mmgSetPilotListFile("Pilots\\Roster");
    ASSERT_EQ(mmg->mmgOpenPilotList(&ini), 1);
    EXPECT_EQ(ini->iniGetInt("CurrentPilot", "PilotID", -1), 3);
    EXPECT_EQ(ini->iniSetInt("CurrentPilot", "PilotID", 4), 1);  // the caller may change and write it
    EXPECT_EQ(ini->iniWriteFile(nullptr), 1);
    mmg->mmgReleasePilotList(&ini);
    EXPECT_EQ(ini, nullptr);
    EXPECT_NE(dir.read("Pilots/Roster.ini").find("PilotID=4\r\n"), std::string::npos);

    EXPECT_EQ(mmg->mmgOpenPilotList(nullptr), 0);
    mmg->mmgReleasePilotList(nullptr);
    mmg->mmgReleasePilotList(&ini);  // already released: nothing
}

TEST_F(MissionManagerTest, ModuleExitGivesBackTheHeldInterfaceWithoutUnloading) {
    mmg->mmgSetMissionControlDirectory("MissionControl");
    mmg->mmgLoadMissionControlList("List");
    mmg->mmgLoadMissionControl("Testmissiona");
    mmg->mmgSetPilotListFile("Pilots");
    mmg->mmgSetNetworkLayerName("Testnetwork");

    // The host frees the module without mmgUnloadAll.
    im->imReleaseInterface("MMG", reinterpret_cast<void**>(&mmg));
    ASSERT_EQ(dll->dllFreeLibrary("Sortiebook"), 1);
    EXPECT_TRUE(log.contains("Sortiebook DLL Deinitialized..."));
    EXPECT_EQ(im->findEntry("MMG"), nullptr);
    const LoadedModule* a = module("Testmissiona");
    ASSERT_NE(a, nullptr);  // not unloaded by the exit
    EXPECT_EQ(im->findEntry("MSN")->count, 0);
    EXPECT_EQ(im->imCanUnloadOwner(a->handle), 1);  // and no longer held: the host can free it
    dll->dllFreeAllLibraries();
    EXPECT_EQ(dll->moduleCount(), 0);
}

}  // namespace
