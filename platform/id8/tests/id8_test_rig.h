// A headless window with an input object for the device tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/id8/input.h"
#include "platform/win/headless_window.h"

namespace plat::id8::testing {

class Rig {
public:
    explicit Rig(const char* script = "") {
        win::InputScript s = win::parseInputScript(script);
        EXPECT_TRUE(s.errors.empty()) << (s.errors.empty() ? "" : s.errors[0].message);
        window.loadScript(s);
        window.showWindow(win::kShowNormal);  // in front
        EXPECT_EQ(createInput(&window, kVersion, &input), kOk);
    }
    ~Rig() {
        if (input != nullptr) input->release();
    }

    // Runs pump rounds (the script plays on), discarding the window messages.
    void pump(int rounds = 1) {
        win::Message m;
        for (int i = 0; i < rounds; ++i) {
            while (window.peekMessage(&m, true)) {
            }
        }
    }

    // A device with its format, a foreground non-exclusive level, a buffer, acquired.
    Device* open(uint32_t instanceId, uint32_t format, uint32_t bufferSize = 256,
                 uint32_t cooperative = kCoopNonExclusive | kCoopForeground) {
        Device* d = nullptr;
        EXPECT_EQ(input->createDevice(instanceId, &d), kOk);
        if (d == nullptr) return nullptr;
        EXPECT_EQ(d->setDataFormat(format), kOk);
        EXPECT_EQ(d->setCooperativeLevel(&window, cooperative), kOk);
        EXPECT_EQ(d->setProperty(kPropBufferSize, kHowDevice, 0, static_cast<int32_t>(bufferSize)), kOk);
        EXPECT_EQ(d->acquire(), kOk);
        return d;
    }

    static std::vector<DeviceObjectData> data(Device* d, Result* result = nullptr) {
        std::vector<DeviceObjectData> out(300);
        uint32_t count = 300;
        Result r = d->getDeviceData(out.data(), &count, 0);
        if (result != nullptr) *result = r;
        out.resize(failed(r) ? 0 : count);
        return out;
    }

    win::HeadlessWindow window;
    Input* input = nullptr;
};

}  // namespace plat::id8::testing
