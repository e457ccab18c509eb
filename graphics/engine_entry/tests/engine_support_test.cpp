#include "graphics/engine_entry/engine_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/interfaces/app.h"
#include "support/module_globals.h"
#include "testing/fake_app.h"

namespace {

TEST(EngineSupportTest, PathHelpersLookOnlyAtTheFileNamePart) {
    struct Case {
        const char* path;
        const char* extension;
        const char* stripped;
    };
    const Case cases[] = {
        {"dir.old\\file", "", "dir.old\\file"},
        {"a\\b.c.tga", "tga", "a\\b.c"},
        {"models\\jet.lod", "lod", "models\\jet"},
        {"plain", "", "plain"},
        {"name.", "", "name"},
        {".\\x.bmp", "bmp", ".\\x"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char ext[16] = "junk";
        char stripped[64] = "junk";
        EXPECT_STREQ(pathGetExtension(c.path, ext, sizeof ext), c.extension) << c.path;
        EXPECT_STREQ(pathStripExtension(c.path, stripped, sizeof stripped), c.stripped) << c.path;
    }
    char small[4];
    EXPECT_STREQ(pathStripExtension("abcdef.x", small, sizeof small), "abc");
    EXPECT_STREQ(pathGetExtension("a.longext", small, sizeof small), "lon");
}

TEST(EngineSupportTest, MaterialsEqualExceptForTheirIdsKeepTheirIds) {
    MaterialDefinition a;
    std::memset(&a, 0, sizeof a);
    a.flags = kMaterialLightEnabled;
    a.diffuse[1] = 0.5f;
    a.stageCount = 1;
    std::strcpy(a.stages[0].textureName, "wing.tga");
    MaterialDefinition b = a;
    a.materialId = 3;
    b.materialId = 7;
    EXPECT_EQ(mtlEqual(&a, &b), 1);
    EXPECT_EQ(a.materialId, 3);
    EXPECT_EQ(b.materialId, 7);

    MaterialDefinition c = b;
    c.stages[0].textureName[40] = 'x';  // past the terminator: still a different record
    EXPECT_EQ(mtlEqual(&a, &c), 0);
    MaterialDefinition d = b;
    d.passSets[3].passCount = 1;  // the field right before the id
    EXPECT_EQ(mtlEqual(&a, &d), 0);
    EXPECT_EQ(mtlEqual(&a, nullptr), 0);
}

TEST(EngineSupportTest, WindowCallsGoThroughAppOnlyWhenItWasAcquired) {
    testkit::FakeApp app;
    app.windowed = 0;
    AppInterface* saved = moduleGlobals().app;
    moduleGlobals().app = nullptr;
    modAppBringToForeground();
    modAppSetWindowPosition(1, 2, 3, 4);
    modAppRestoreWindow();
    modAppShowCursor(1);
    moduleGlobals().app = &app;
    modAppBringToForeground();
    modAppSetWindowPosition(0, 0, 640, 480);
    modAppRestoreWindow();
    modAppShowCursor(0);
    moduleGlobals().app = saved;
    EXPECT_EQ(app.calls, "F P0,0,640,480 R C0 ");
}

}  // namespace
