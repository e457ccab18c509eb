// The recorded mix: volume, frequency, pan and roll-off by position, cones, Doppler, the limiter.
#include <cmath>

#include "platform/ad8/device_state.h"
#include "platform/ad8/spatial.h"
#include "platform/ad8/tests/ad8_rig.h"
#include "testing/wave_fixtures.h"

namespace ad8test {
namespace {

constexpr uint32_t kRate = 22050;

std::vector<int16_t> tone(double hz = 441, double amplitude = 16000, uint32_t frames = kRate) {
    return testkit::sineSamples(hz, amplitude, kRate, frames);
}

TEST(Ad8Mix, VolumeFrequencyAndClipping) {
    Rig rig;
    Buffer* loud = rig.make(tone(), kRate, kBufCtrlVolume | kBufCtrlFrequency);
    ASSERT_EQ(loud->play(kPlayLooping), kOk);
    rig.output.advanceMs(200);
    const int full = peak(rig.output.samples(), 0);
    EXPECT_NEAR(full, 16000, 60);
    EXPECT_EQ(full, peak(rig.output.samples(), 1));     // a 2-D mono buffer plays on both sides
    EXPECT_EQ(crossings(rig.output.samples(), 0), 88);  // 441 Hz for 0.2 s

    // -600 hundredths of a decibel: about half the amplitude.
    rig.output.clear();
    ASSERT_EQ(loud->setVolume(-600), kOk);
    rig.output.advanceMs(200);
    EXPECT_NEAR(peak(rig.output.samples(), 0) / double(full), 0.501, 0.01);

    // Twice the frequency: twice the pitch.
    rig.output.clear();
    ASSERT_EQ(loud->setVolume(0), kOk);
    ASSERT_EQ(loud->setFrequency(2 * kRate), kOk);
    rig.output.advanceMs(200);
    EXPECT_NEAR(crossings(rig.output.samples(), 0), 176, 1);
    uint32_t hz = 0;
    ASSERT_EQ(loud->getFrequency(&hz), kOk);
    EXPECT_EQ(hz, 2 * kRate);
    ASSERT_EQ(loud->setFrequency(kFrequencyOriginal), kOk);
    ASSERT_EQ(loud->getFrequency(&hz), kOk);
    EXPECT_EQ(hz, kRate);

    // Three loud buffers are turned down inside full scale, never clipped or wrapped.
    rig.output.clear();
    for (int i = 0; i < 2; ++i) rig.make(tone(441, 32000), kRate, 0)->play(kPlayLooping);
    rig.output.advanceMs(50);
    const auto& s = rig.output.samples();
    const int ceiling = static_cast<int>(OutputLimiter::kCeiling * 32768.0f) + 1;
    EXPECT_LE(*std::max_element(s.begin(), s.end()), ceiling);
    EXPECT_GE(*std::min_element(s.begin(), s.end()), -ceiling);
    EXPECT_GT(peak(s, 0), ceiling - 800) << "still loud";
    EXPECT_EQ(crossings(s, 0), crossings(rig.output.samples(), 1));
}

// A loud scene: four tones that sum to three times full scale. No sample reaches full scale; a sum
// below the knee passes unchanged; louder sums stay louder and keep their sign; and the same sum is
// shaped the same whenever it comes (no pumping): one 1/110 s pattern repeats exactly, and a quiet
// sound after the loud scene plays at its own level at once.
TEST(Ad8Mix, ALoudSceneStaysInsideFullScaleWithoutPumping) {
    Rig rig(kRate);
    const double hz[] = {110, 220, 330, 440};
    std::vector<std::vector<int16_t>> tones;
    for (double f : hz) {
        tones.push_back(tone(f, 24000));
        ASSERT_EQ(rig.make(tones.back(), kRate, 0)->play(kPlayLooping), kOk);
    }
    rig.output.advanceMs(1000);
    const auto& s = rig.output.samples();
    ASSERT_EQ(s.size(), size_t{kRate} * 2);
    const int ceiling = static_cast<int>(OutputLimiter::kCeiling * 32768.0f) + 1;
    std::vector<std::pair<int, int>> bySum;  // (sum, output) of every frame
    int below = 0, above = 0;
    for (size_t i = 0; i < kRate; ++i) {
        ASSERT_LE(std::abs(s[i * 2]), ceiling) << "frame " << i;
        ASSERT_EQ(s[i * 2], s[i * 2 + 1]) << "frame " << i;
        int sum = 0;
        for (const auto& t : tones) sum += t[i];
        bySum.emplace_back(sum, s[i * 2]);
        if (std::abs(sum) < OutputLimiter::kKnee * 32768.0f - 1.0f) {
            ASSERT_EQ(s[i * 2], sum) << "frame " << i << ": below the knee";
            ++below;
        } else {
            ASSERT_EQ(s[i * 2] > 0, sum > 0) << "frame " << i;
            ++above;
        }
    }
    EXPECT_GT(below, 1000);
    EXPECT_GT(above, 1000);
    std::sort(bySum.begin(), bySum.end());
    for (size_t k = 1; k < bySum.size(); ++k)
        ASSERT_LE(bySum[k - 1].second, bySum[k].second)
            << "a louder sum came out quieter: " << bySum[k].first;
    // 22050 / 110 frames make the pattern: 2 of its periods are 401 frames less a half.
    for (size_t i = 0; i + 22050 / 55 < kRate; i += 997) EXPECT_NEAR(s[i * 2], s[(i + 401) * 2], 700) << i;

    for (Buffer* b : rig.buffers) ASSERT_EQ(b->stop(), kOk);
    Buffer* quiet = rig.make(tone(441, 16000), kRate, 0);
    ASSERT_EQ(quiet->play(kPlayLooping), kOk);
    rig.output.clear();
    rig.output.advanceMs(100);
    EXPECT_NEAR(peak(rig.output.samples(), 0), 16000, 60) << "at its own level at once";
}

TEST(Ad8Mix, ThreeDSoundsPanByTheirSideAndFallOffByTheRolloffRule) {
    Rig rig;
    Buffer* b = rig.make(tone(), kRate, kBufCtrl3D | kBufCtrlVolume | kBufMute3DAtMaxDistance);
    Buffer3D* p = rig.part3D(b);
    ASSERT_EQ(p->setMinDistance(2, kApplyImmediate), kOk);
    ASSERT_EQ(p->setMaxDistance(50, kApplyImmediate), kOk);
    ASSERT_EQ(b->play(kPlayLooping), kOk);

    auto measure = [&](float x, float z, int* left, int* right) {
        ASSERT_EQ(p->setPosition(x, 0, z, kApplyImmediate), kOk);
        rig.output.clear();
        rig.output.advanceMs(100);
        *left = peak(rig.output.samples(), 0);
        *right = peak(rig.output.samples(), 1);
    };
    int l, r;
    measure(0, 1, &l, &r);  // ahead, inside the minimum distance: full on both sides
    EXPECT_NEAR(l, 16000, 60);
    EXPECT_NEAR(r, 16000, 60);
    measure(2, 0, &l, &r);  // to the right (x), at the minimum distance
    EXPECT_NEAR(r, 16000, 60);
    EXPECT_LT(l, r / 2);
    int l8, r8;
    measure(8, 0, &l8, &r8);  // gain min / (min + rolloff x (d - min)) = 2 / 8
    EXPECT_NEAR(r8 / double(r), 0.25, 0.01);
    ASSERT_EQ(rig.listener->setRolloffFactor(2, kApplyImmediate), kOk);  // 2 / (2 + 2 x 6)
    measure(8, 0, &l8, &r8);
    EXPECT_NEAR(r8 / double(r), 2.0 / 14.0, 0.01);
    measure(-8, 0, &l8, &r8);  // to the left now
    EXPECT_GT(l8, r8);
    measure(0, 60, &l8, &r8);  // beyond the maximum distance: muted
    EXPECT_EQ(l8 + r8, 0);

    // The listener turned to face +x (deferred until the commit): the sound at +x is ahead.
    ASSERT_EQ(rig.listener->setRolloffFactor(1, kApplyImmediate), kOk);
    ASSERT_EQ(rig.listener->setOrientation(1, 0, 0, 0, 1, 0, kApplyDeferred), kOk);
    measure(4, 0, &l, &r);
    EXPECT_LT(l, r / 2);
    ASSERT_EQ(rig.listener->commitDeferredSettings(), kOk);
    measure(4, 0, &l, &r);
    EXPECT_NEAR(l, r, 2);
}

TEST(Ad8Mix, ConesAndDopplerShift) {
    Rig rig;
    Buffer* b = rig.make(tone(), kRate, kBufCtrl3D);
    Buffer3D* p = rig.part3D(b);
    ASSERT_EQ(p->setPosition(0, 0, 1, kApplyImmediate), kOk);  // ahead, at the minimum distance
    ASSERT_EQ(p->setConeAngles(90, 180, kApplyImmediate), kOk);
    ASSERT_EQ(p->setConeOutsideVolume(-600, kApplyImmediate), kOk);
    ASSERT_EQ(b->play(kPlayLooping), kOk);
    struct Case {
        Vector axis;
        double gain;
    } cases[] = {
        {{0, 0, -1}, 1.0}, {{0, 0, 1}, 0.501}, {{1, 0, 0}, 0.501}, {{0.9238795f, 0, -0.3826834f}, 0.708}};
    for (const Case& c : cases) {
        ASSERT_EQ(p->setConeOrientation(c.axis.x, c.axis.y, c.axis.z, kApplyImmediate), kOk);
        rig.output.clear();
        rig.output.advanceMs(100);
        EXPECT_NEAR(peak(rig.output.samples(), 0) / 16000.0, c.gain, 0.01) << c.axis.x << " " << c.axis.z;
    }

    // A sound coming closer at a tenth of the speed of sound sounds higher, by c / (c - v).
    ASSERT_EQ(p->setConeAngles(360, 360, kApplyImmediate), kOk);
    ASSERT_EQ(p->setPosition(0, 0, 100, kApplyImmediate), kOk);
    ASSERT_EQ(p->setMaxDistance(1000, kApplyImmediate), kOk);
    ASSERT_EQ(p->setVelocity(0, 0, -34.3f, kApplyImmediate), kOk);
    rig.output.clear();
    rig.output.advanceMs(1000);
    EXPECT_NEAR(crossings(rig.output.samples(), 0), 441 / 0.9, 2);
    ASSERT_EQ(rig.listener->setDopplerFactor(0, kApplyImmediate), kOk);
    rig.output.clear();
    rig.output.advanceMs(1000);
    EXPECT_NEAR(crossings(rig.output.samples(), 0), 441, 1);
}

TEST(Ad8Spatial, RolloffRuleTable) {
    struct Case {
        float distance, min, max, rolloff;
        bool mute;
        float gain;
    } cases[] = {
        {0.5f, 1, 100, 1, false, 1.0f}, {1, 1, 100, 1, false, 1.0f},           {4, 1, 100, 1, false, 0.25f},
        {4, 1, 100, 0, false, 1.0f},    {4, 2, 100, 0.5f, false, 2.0f / 3.0f}, {400, 1, 100, 1, false, 0.01f},
        {400, 1, 100, 1, true, 0.0f},   {100, 1, 100, 1, true, 0.01f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(distanceGain(c.distance, c.min, c.max, c.rolloff, c.mute), c.gain, 1e-6) << c.distance;
    EXPECT_EQ(volumeToGain(kVolumeMin), 0.0f);
    EXPECT_EQ(volumeToGain(0), 1.0f);
    EXPECT_NEAR(volumeToGain(-2000), 0.1f, 1e-6);
}

}  // namespace
}  // namespace ad8test
