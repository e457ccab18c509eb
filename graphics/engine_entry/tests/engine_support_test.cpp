/*
 * Checks that material comparison covers the whole record except its id, and that window calls
 * reach the application through the pointer in moduleGlobals(). That pointer is shared state, so
 * the test that swaps it also puts the old one back.
 */
#include "graphics/engine_entry/engine_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/interfaces/app.h"
#include "support/module_globals.h"
#include "testing/fake_app.h"

namespace {

TEST(EngineSupportTest, MaterialsEqualExceptForTheirIdsKeepTheirIds) {
    MaterialDefinition a;
    // Bytes behind the texture name's terminator count in the comparison, so they need a known
    // value.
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
    // Only the second round of calls appears here; the first, made with a null app, left no
    // record.
    EXPECT_EQ(app.calls, "F P0,0,640,480 R C0 ");
}

}  // namespace
