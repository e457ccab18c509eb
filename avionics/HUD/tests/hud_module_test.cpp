// The HUD module through the module loader on the rig's doubles: its log lines, its registration,
// the interfaces it holds while loaded (NET only in a multiplayer mission, AVN only when registered
// before it) and that everything is given back when it is freed.
#include <string>

#include "avionics/HUD/tests/hud_rig.h"
#include "host/core/interface_manager.h"

namespace hudtest {
namespace {

class HudModuleTest : public HudTest {
protected:
    // Loads the module, draws a frame through its interface and frees it again.
    void loadAndFree(bool multiplayer, bool withAvn) {
        msn.multiplayer = multiplayer ? 1 : 0;
        if (withAvn) core.im().imRegisterInterface("AVN", static_cast<AvnInterface*>(&avn), nullptr);
        core.log.clear();
        ASSERT_EQ(core.load("HUD"), 1);
        EXPECT_TRUE(core.log.contains("HUD DLL Initialized..."));
        EXPECT_TRUE(core.registered("HUD"));
        EXPECT_EQ(core.count("NET"), multiplayer ? 1 : 0);
        EXPECT_EQ(core.registered("AVN") ? core.count("AVN") : 0, withAvn ? 1 : 0);
        EXPECT_EQ(core.count("FLT"), 1);
        HudInterface* hudInterface = core.acquire<HudInterface>("HUD");
        ASSERT_NE(hudInterface, nullptr);
        core.dir.write("Hud.ini", "[InfoDisplay]\r\nTextFile=HudText.str\r\n");
        hudInterface->hudInitHUD("Hud.ini");
        const double position[3] = {1.0, 2.0, 3.0};
        const float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        hudInterface->hudSetViewPosition(position);
        hudInterface->hudSetViewOrientation(orientation);
        hudInterface->hudDrawHUD();
        hudInterface->hudDrawOverlay();
        hudInterface->hudNotify(5);
        hudInterface->hudReleaseHUD();
        core.release("HUD", hudInterface);
        EXPECT_EQ(core.unload("HUD"), 1);
        EXPECT_TRUE(core.log.contains("HUD DLL Deinitialized..."));
        EXPECT_FALSE(core.registered("HUD"));
        for (const char* code : {"FLT", "GFX", "OBJ", "VMG", "MSN", "TXT", "TER", "NET", "AVN"}) {
            if (!core.registered(code)) continue;
            EXPECT_EQ(core.count(code), 0) << code;
        }
        if (withAvn) core.im().imUnregisterInterface("AVN");
    }
};

TEST_F(HudModuleTest, TheModuleLogsRegistersAndGivesEverythingBack) {
    core.install(HUD_MODULE);
    player();
    loadAndFree(false, true);
    loadAndFree(true, false);
}

}  // namespace
}  // namespace hudtest
