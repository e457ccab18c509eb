// The host program in-process on the sample game: the control map it loaded has its folder from
// Airhost.ini, and the map the player's options name can be read from there.
#include <gtest/gtest.h>

#include <string>

#include "host/airhost/host_program.h"
#include "support/ini_file.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/im.h"
#include "support/interfaces/opt.h"

namespace host_controls_test {
namespace {

// What the started hook read, kept for the checks after the run. The initial -1 and -2 differ from
// the expected 1 and 0, so a hook that stopped early cannot pass.
struct Seen {
    bool controlMap = false;
    std::string folder;
    std::string mapName;
    int loaded = -1;
    int32_t controls = 0;
    int32_t pitch = -2;
};

void onStarted(void* context, ImInterface* im) {
    auto* seen = static_cast<Seen*>(context);
    CtlInterface* ctl = nullptr;
    OptInterface* opt = nullptr;
    if (!imGet(im, "CTL", &ctl)) return;
    seen->controlMap = true;
    char folder[260];
    ctl->ctlGetControlFolder(folder, sizeof folder);
    seen->folder = folder;
    IniFile* options = nullptr;
    if (imGet(im, "OPT", &opt) && opt->optGetOptions(&options)) {
        char name[260];
        options->iniGetString("ControlOptions", "Bindings", "", name, sizeof name);
        seen->mapName = name;
        opt->optReleaseOptions(&options);
    }
    // Released outside the block above, so that OPT is given back even when its options could not
    // be had.
    if (opt != nullptr) imRelease(im, "OPT", &opt);
    // The name is still empty if the options were not read. The load comes before the count and
    // the PITCH lookup, so both are asked of the map just loaded.
    seen->loaded = ctl->ctlLoadBindings(seen->mapName.c_str(), 1);
    seen->controls = ctl->ctlGetNumControls();
    seen->pitch = ctl->ctlFindControl("PITCH");
    ctl->ctlClearBindings();
    imRelease(im, "CTL", &ctl);
}

TEST(HostControls, TheControlMapOfTheOptionsIsReadFromTheControlFolder) {
    HostOptions options;
    options.gameDir = AIRHOST_GAME_DIR;
    options.headless = true;
    options.frames = 2;
    Seen seen;
    HostHooks hooks;
    hooks.started = onStarted;
    hooks.context = &seen;
    ASSERT_EQ(runHost(options, hooks), 0);
    // Stops the test here because without CTL the folder stays empty: its size 0 minus 9, the
    // length of "\Controls", would wrap round and substr would throw.
    ASSERT_TRUE(seen.controlMap) << "the sample game did not load Bindings";
    EXPECT_EQ(seen.folder.substr(seen.folder.size() - 9), "\\Controls");
    EXPECT_EQ(seen.mapName, "Default.ini");
    EXPECT_EQ(seen.loaded, 1);
    EXPECT_EQ(seen.controls, 107);
    EXPECT_EQ(seen.pitch, 0);
}

}  // namespace
}  // namespace host_controls_test
