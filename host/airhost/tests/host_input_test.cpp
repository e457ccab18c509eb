// The host program in-process on the sample game: an input script given with --input reaches the
// input manager (INP) of the Inputdev module the host loaded.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/airhost/host_program.h"
#include "host/airhost/input_file.h"
#include "host/airhost/tests/captured_output.h"
#include "support/interfaces/im.h"
#include "support/interfaces/inp.h"
#include "testing/temp_dir.h"

namespace host_input_test {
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

TEST(HostInput, AMissingOrBadScriptOrGameFolderIsRefusedBeforeTheRun) {
    testkit::TempDir dir;
    dir.write("bad.txt", "frame 1 key down A\nframe x key down A\n\x01\xFE\n");
    dir.write("NoGame/readme.txt", "not a game folder");
    testkit::ScopedWorkingDir back(dir.path());  // runHost enters the game folder
    struct Case {
        const char* input;
        const char* game;
        int exit;
    } cases[] = {
        {"missing.txt", AIRHOST_GAME_DIR, 2},
        {"bad.txt", AIRHOST_GAME_DIR, 2},
        {"", "NoGame", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.game);
        HostOptions options;
        options.headless = true;
        options.frames = 1;
        options.gameDir = c.game[0] == '/' ? c.game : dir.file(c.game);
        if (*c.input) options.inputFile = dir.file(c.input);
        EXPECT_EQ(runHost(options), c.exit);
    }
}

TEST(HostInput, TheRefusalNamesTheFirstBadLinesInPrintableText) {
    testkit::TempDir dir;
    std::string text = "frame 1 key down A\n";
    for (int i = 0; i < 50; ++i) text += std::string("\x7F\x1B[2J frame ") + std::string(300, 'x') + "\n";
    dir.write("noise.txt", text);
    plat::win::InputScript script;
    std::string message;
    ASSERT_FALSE(readInputFile(dir.file("noise.txt"), &script, &message));
    EXPECT_NE(message.find(" has 50 bad lines"), std::string::npos);
    EXPECT_NE(message.find("\n  line 2: "), std::string::npos);
    EXPECT_NE(message.find("\n  line 4: "), std::string::npos);
    EXPECT_EQ(message.find("line 5:"), std::string::npos);  // the first three only
    EXPECT_NE(message.find("(and 47 more)"), std::string::npos);
    EXPECT_LT(message.size(), 600u);
    for (unsigned char c : message) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << static_cast<int>(c);
    EXPECT_NE(message.find("\\x7F\\x1B[2J"), std::string::npos);
    // The run says it on standard error line by line, as it reads (exit 2, nothing runs).
    HostOptions options;
    options.headless = true;
    options.gameDir = AIRHOST_GAME_DIR;
    options.inputFile = dir.file("noise.txt");
    const testkit::HostRunResult run = testkit::runHostCaptured(options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.errors, "Airhost: " + message + "\n");

    EXPECT_FALSE(readInputFile(dir.file("absent.txt"), &script, &message));
    EXPECT_EQ(message, "cannot read the input script " + dir.file("absent.txt"));
    dir.write("good.txt", "frame 2 key tap RETURN\n");
    EXPECT_TRUE(readInputFile(dir.file("good.txt"), &script, &message));
    EXPECT_EQ(script.events.size(), 2u);
}

}  // namespace
}  // namespace host_input_test
