/*
 * Runs the module's entry and exit against a real interface manager and checks what is registered
 * in between. Two plain integers stand for the engine objects, since their addresses are all that
 * is compared, and counters show how often start and stop ran.
 */
#include "graphics/engine_entry/engine_module.h"

#include <gtest/gtest.h>

#include "host/core/interface_manager.h"
#include "support/module_globals.h"
#include "testing/core_bringup.h"

namespace {

int g_starts = 0;
int g_stops = 0;
int g_engine = 0;
int g_mlt = 0;

// The entry runs on this test's module globals, empty as a loaded module's, against the host core.
class EngineModuleTest : public ::testing::Test {
protected:
    // The counters are globals because start and stop are plain function pointers, which a
    // capturing lambda cannot become; they must be reset for each test.
    void SetUp() override { g_starts = g_stops = 0; }

    testkit::CoreBringup core{testkit::CoreOptions().asModule().inCurrentFolder()};
    testkit::CoreLog& log = core.log;
    InterfaceManager* im = &core.im();
    const EngineModule module{&g_engine, &g_mlt, [] { ++g_starts; }, [] { ++g_stops; }};
    // A made-up value that serves for comparison with an entry's owner.
    ModuleHandle handle = reinterpret_cast<ModuleHandle>(0x4000);
};

TEST_F(EngineModuleTest, RegistersGfxWithTheModuleAndMltWithoutAnOwner) {
    EXPECT_EQ(gfxModuleInit(module, handle, im), 3);
    EXPECT_EQ(g_starts, 1);
    EXPECT_STREQ(moduleGlobals().ownerTag, "GFX");
    ASSERT_NE(im->findEntry("GFX"), nullptr);
    ASSERT_NE(im->findEntry("MLT"), nullptr);
    EXPECT_EQ(im->findEntry("GFX")->owner, handle);
    EXPECT_EQ(im->findEntry("GFX")->object, &g_engine);
    EXPECT_EQ(im->findEntry("MLT")->owner, nullptr);
    EXPECT_EQ(im->findEntry("MLT")->object, &g_mlt);
    EXPECT_TRUE(log.contains("Rendercore DLL Initialized..."));

    // The host holding MLT does not keep the module loaded; a user of GFX does.
    void* mlt = nullptr;
    ASSERT_EQ(im->imGetInterface("MLT", &mlt), 1);
    EXPECT_EQ(im->imCanUnloadOwner(handle), 1);
    void* gfx = nullptr;
    ASSERT_EQ(im->imGetInterface("GFX", &gfx), 1);
    EXPECT_EQ(im->imCanUnloadOwner(handle), 0);
    im->imReleaseInterface("GFX", &gfx);
    im->imReleaseInterface("MLT", &mlt);

    EXPECT_EQ(gfxModuleExit(module), 1);
    EXPECT_EQ(g_stops, 1);
    EXPECT_EQ(im->findEntry("GFX"), nullptr);
    EXPECT_EQ(im->findEntry("MLT"), nullptr);
    EXPECT_TRUE(log.contains("Rendercore DLL Deinitialized..."));
    EXPECT_EQ(moduleGlobals().dbg, nullptr);
}

TEST_F(EngineModuleTest, SecondLoadOfTheSameFileStartsNothingAndTheFirstExitKeepsTheCodes) {
    gfxModuleInit(module, handle, im);
    gfxModuleInit(module, handle, im);
    EXPECT_EQ(g_starts, 1);
    gfxModuleExit(module);
    // Entries and exits are paired: the first exit undoes the second entry, and the last one stops
    // the engine and removes the codes.
    EXPECT_EQ(g_stops, 0);
    EXPECT_NE(im->findEntry("GFX"), nullptr);
    EXPECT_NE(im->findEntry("MLT"), nullptr);
    gfxModuleExit(module);
    EXPECT_EQ(g_stops, 1);
    EXPECT_EQ(im->findEntry("MLT"), nullptr);
}

TEST_F(EngineModuleTest, ACodeHeldByAnotherModuleIsNotUnregisteredOnExit) {
    int other = 0;
    // Registered first, so the module's own MLT registration finds the code taken. The exit must
    // leave this entry alone while it still removes GFX.
    im->imRegisterInterface("MLT", &other, nullptr);
    gfxModuleInit(module, handle, im);
    EXPECT_EQ(im->findEntry("MLT")->object, &other);
    gfxModuleExit(module);
    ASSERT_NE(im->findEntry("MLT"), nullptr);
    EXPECT_EQ(im->findEntry("MLT")->object, &other);
    EXPECT_EQ(im->findEntry("GFX"), nullptr);
}

}  // namespace
