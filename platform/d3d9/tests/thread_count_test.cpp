// The rasterizer's thread count changed while other threads draw: every draw keeps the pool it
// started with, so the pictures stay those of any thread count and the run ends. The pool itself
// runs every index of a run once, whatever the counts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/d3d9/raster/thread_pool.h"
#include "platform/d3d9/tests/render_fixture.h"

namespace {

using namespace d3dtest;

// A grid of small triangles, enough vertices for the vertex work to be split over the workers too.
std::vector<ScreenColor> grid() {
    std::vector<ScreenColor> v;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const float x0 = x * 4.0f, y0 = y * 4.0f, x1 = x0 + 4.0f, y1 = y0 + 4.0f;
            const uint32_t c =
                0xFF000000u | static_cast<uint32_t>(x * 8) << 16 | static_cast<uint32_t>(y * 10) << 8;
            v.insert(v.end(), {{x0, y0, 0.5f, 1, c}, {x1, y0, 0.5f, 1, c}, {x0, y1, 0.5f, 1, c}});
            v.insert(v.end(),
                     {{x1, y0, 0.5f, 1, ~c | 0xFF000000u}, {x1, y1, 0.5f, 1, c}, {x0, y1, 0.5f, 1, c}});
        }
    return v;
}

Picture draw(DeviceFixture& f, const std::vector<ScreenColor>& vertices) {
    f->BeginScene();
    f->Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF102030u, 1.0f, 0);
    f->SetRenderState(kRsLighting, 0);
    f->SetRenderState(kRsCullMode, kCullNone);
    f->SetTextureStageState(0, kTssColorOp, kTopSelectArg2);
    f->SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    f->DrawPrimitive(kPtTriangleList, 0, static_cast<uint32_t>(vertices.size() / 3));
    f->EndScene();
    return f.present();
}

TEST(RasterThreads, TheCountChangesWhileTwoDevicesDraw) {
    const std::vector<ScreenColor> vertices = grid();
    setRasterThreadCount(1);
    DeviceFixture reference;
    reference.bindVertices(vertices.data(), vertices.size() * sizeof(ScreenColor), sizeof(ScreenColor),
                           kFvfScreenColor);
    const Picture expected = draw(reference, vertices);

    DeviceFixture devices[2];
    for (DeviceFixture& f : devices)
        f.bindVertices(vertices.data(), vertices.size() * sizeof(ScreenColor), sizeof(ScreenColor),
                       kFvfScreenColor);
    constexpr int kFrames = 25;
    std::atomic<int> drawing{2};
    std::vector<Picture> pictures[2];
    std::vector<std::thread> threads;
    for (int d = 0; d < 2; ++d)
        threads.emplace_back([&, d] {
            for (int frame = 0; frame < kFrames; ++frame) pictures[d].push_back(draw(devices[d], vertices));
            drawing.fetch_sub(1);
        });
    // Each change makes the next draw build a new pool while the others may still run on the old one.
    for (int count = 0; drawing.load() > 0; ++count) {
        setRasterThreadCount(1 + count % 4);
        std::this_thread::yield();
    }
    for (std::thread& t : threads) t.join();
    setRasterThreadCount(0);
    for (int d = 0; d < 2; ++d) {
        ASSERT_EQ(pictures[d].size(), static_cast<size_t>(kFrames));
        for (const Picture& p : pictures[d]) EXPECT_TRUE(p.pixels == expected.pixels) << "device " << d;
    }
}

// A big draw is split into more pieces the more threads there are, and the tiles are drawn in
// another order; overlapping blended triangles show any piece or triangle taken out of order.
TEST(RasterThreads, BigDrawsSplitForAnyThreadCountDrawTheSamePicture) {
    std::vector<ScreenColor> v;
    for (int i = 0; i < 7000; ++i) {
        const float x = static_cast<float>((i * 37) % 250) - 4.0f,
                    y = static_cast<float>((i * 53) % 190) - 4.0f;
        const float size = 3.0f + static_cast<float>(i % 13);
        const uint32_t c = 0x80000000u | (static_cast<uint32_t>(i) * 0x9E3779B1u & 0xFFFFFFu);
        v.insert(v.end(), {{x, y, 0.5f, 1, c}, {x + size, y + 1, 0.5f, 1, c}, {x + 2, y + size, 0.5f, 1, c}});
    }
    Picture pictures[4];
    const int counts[4] = {1, 2, 5, 8};
    for (int k = 0; k < 4; ++k) {
        setRasterThreadCount(counts[k]);
        DeviceFixture f(256, 192);
        f.bindVertices(v.data(), v.size() * sizeof(ScreenColor), sizeof(ScreenColor), kFvfScreenColor);
        f->SetRenderState(kRsAlphaBlendEnable, 1);
        f->SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
        f->SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
        pictures[k] = draw(f, v);
    }
    setRasterThreadCount(0);
    for (int k = 1; k < 4; ++k)
        EXPECT_TRUE(pictures[k].pixels == pictures[0].pixels) << counts[k] << " threads";
}

// Runs of every size back to back, fewer indices than threads among them, some with an index that
// takes long (its range's owner is late, so the others take the rest of that range): every index
// runs exactly once, and a run returns only when all of its indices are done. Workers still busy
// with one run while the next starts must not take the new run's indices under the old job.
TEST(RasterThreads, ThePoolRunsEveryIndexOnceForAnyCount) {
    for (int threads : {2, 3, 8}) {
        plat::d3d9::ThreadPool pool(threads);
        std::vector<std::atomic<int>> hits(200);
        for (int run = 0; run < 3000; ++run) {
            const int count = run % 67 == 0 ? 200 : run % 13;
            for (int i = 0; i < count; ++i) hits[static_cast<size_t>(i)].store(0);
            std::atomic<int> done{0};
            pool.run(count, [&](int i) {
                if (run % 101 == 0 && i == count / 2)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                hits[static_cast<size_t>(i)].fetch_add(1);
                done.fetch_add(1);
            });
            ASSERT_EQ(done.load(), count) << "threads " << threads << ", run " << run;
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1)
                    << "threads " << threads << ", run " << run << ", index " << i;
        }
    }
}

}  // namespace
