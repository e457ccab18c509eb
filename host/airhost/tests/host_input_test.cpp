// The host program in-process on the sample game: an input script given with --input reaches the
// input manager (INP) of the Inputdev module the host loaded.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/airhost/host_program.h"
#include "support/interfaces/im.h"
#include "support/interfaces/inp.h"
#include "testing/temp_dir.h"

namespace {

struct Seen {
    std::map<int64_t, int> keyA;        // frame -> key A down
    std::map<int64_t, int> leftButton;  // frame -> left mouse button down
    bool inputManager = false;
};

void onFrame(void* context, ImInterface* im, int64_t frame) {
    auto* seen = static_cast<Seen*>(context);
    InpInterface* inp = nullptr;
    if (!imGet(im, "INP", &inp)) return;
    seen->inputManager = true;
    if (!inp->inpIsInitialized()) inp->inpInitialize(1);  // as the menu system does when it starts
    inp->inpUpdate();                                     // what the menus or the control map do every frame
    seen->keyA[frame] = inp->inpIsKeyDown(0x1E);
    seen->leftButton[frame] = inp->inpGetMouseButton(0);
    imRelease(im, "INP", &inp);
}

TEST(HostInput, AScriptGivenToTheHostReachesTheInputManager) {
    testkit::TempDir dir;
    dir.write("keys.txt", "frame 3 key down A\n"
                          "frame 6 key up A\n"
                          "frame 4 mouse down 0\n"
                          "frame 5 mouse up 0\n");
    HostOptions options;
    options.gameDir = AIRHOST_GAME_DIR;
    options.headless = true;
    options.frames = 10;
    options.inputFile = dir.file("keys.txt");
    Seen seen;
    HostHooks hooks;
    hooks.frame = onFrame;
    hooks.context = &seen;
    ASSERT_EQ(runHost(options, hooks), 0);
    ASSERT_TRUE(seen.inputManager) << "the sample game did not load Inputdev";
    // The events of script frame N are read by the pump that ends host frame N - 1, so the input
    // manager's update at the start of frame N has them.
    EXPECT_EQ(seen.keyA[2], 0);
    EXPECT_EQ(seen.keyA[3], 1);
    EXPECT_EQ(seen.keyA[5], 1);
    EXPECT_EQ(seen.keyA[6], 0);
    EXPECT_EQ(seen.leftButton[3], 0);
    EXPECT_EQ(seen.leftButton[4], 1);
    EXPECT_EQ(seen.leftButton[5], 0);
}

}  // namespace
