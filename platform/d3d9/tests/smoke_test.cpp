/*
 * Creates the Direct3D 9 object, checks it and releases it.
 */
#include <gtest/gtest.h>

#include "platform/d3d9/d3d9.h"

TEST(Smoke, Create) {
    plat::d3d9::Object* o = plat::d3d9::Direct3DCreate9(plat::d3d9::kSdkVersion);
    ASSERT_NE(o, nullptr);
    o->Release();
}
