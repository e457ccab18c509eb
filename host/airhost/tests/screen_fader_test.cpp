#include "host/airhost/screen_fader.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenFader, FadesCompleteWhenTheirTimeHasPassed) {
    ScreenFader f;
    std::vector<float> seen;
    f.setSink([](void* c, float level) { static_cast<std::vector<float>*>(c)->push_back(level); }, &seen);
    f.fadSetFadeTime(0.5f);
    f.fadFadeOut(0);
    EXPECT_EQ(f.fadUpdate(200), 0);
    EXPECT_NEAR(f.fadGetLevel(), 0.6f, 1e-5);
    EXPECT_EQ(f.fadUpdate(299), 0);
    EXPECT_EQ(f.fadUpdate(1), 1);  // exactly the fade time
    EXPECT_FLOAT_EQ(f.fadGetLevel(), 0.0f);
    EXPECT_EQ(f.fadUpdate(0), 1);  // nothing running: complete

    f.fadFadeIn(0);
    f.fadAdvance(10.0f);  // at once
    EXPECT_FLOAT_EQ(f.fadGetLevel(), 1.0f);
    EXPECT_EQ(f.fadIsFading(), 0);

    f.fadSetFadeTime(0.0f);  // a fade time of 0 completes on the first update
    f.fadFadeOutSecondary(0);
    EXPECT_EQ(f.fadUpdate(0), 1);
    EXPECT_FLOAT_EQ(f.fadGetLevel(), ScreenFader::kSecondaryLevel);
    f.fadFadeInSecondary(0);
    EXPECT_EQ(f.fadUpdate(16), 1);
    EXPECT_FLOAT_EQ(f.fadGetLevel(), 1.0f);

    f.fadSetFadeTime(-3.0f);  // a negative or broken time counts as 0
    f.fadFadeOut(0);
    EXPECT_EQ(f.fadUpdate(-5), 1);
    EXPECT_FLOAT_EQ(seen.back(), 0.0f);
}

TEST(ScreenFader, AFadeInStartsFromDark) {
    ScreenFader f;
    f.fadSetFadeTime(1.0f);
    f.fadFadeIn(0);
    EXPECT_EQ(f.fadUpdate(500), 0);
    EXPECT_NEAR(f.fadGetLevel(), 0.5f, 1e-5);
}

}  // namespace
