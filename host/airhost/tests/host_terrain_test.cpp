// The host program in-process on the sample game: the terrain engine it loaded lists the sample
// terrains from the terrain folder of Airhost.ini, and the list is gone before the modules stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/airhost/host_program.h"
#include "support/interfaces/im.h"
#include "support/interfaces/ter.h"

namespace host_terrain_test {
namespace {

struct Listed {
    int count = -1;
    std::vector<std::string> names;
};

void onStarted(void* context, ImInterface* im) {
    auto* listed = static_cast<Listed*>(context);
    TerInterface* ter = nullptr;
    if (!imGet(im, "TER", &ter)) return;
    listed->count = ter->terGetNumTerrains();
    for (int32_t i = 0; i < listed->count; ++i)
        if (const char* name = ter->terGetTerrainName(i)) listed->names.emplace_back(name);
    imRelease(im, "TER", &ter);
}

TEST(HostTerrain, TheHostListsTheSampleTerrains) {
    HostOptions options;
    options.gameDir = AIRHOST_GAME_DIR;
    options.headless = true;
    options.frames = 2;
    Listed listed;
    HostHooks hooks;
    hooks.started = onStarted;
    hooks.context = &listed;
    ASSERT_EQ(runHost(options, hooks), 0);
    EXPECT_EQ(listed.count, 2) << "the sample game did not load Landscape";
    EXPECT_EQ(listed.names, (std::vector<std::string>{"GANNET", "SELKIE"}));
}

}  // namespace
}  // namespace host_terrain_test
