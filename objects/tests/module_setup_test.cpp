// The per-flight set-up of the framework's module state: services acquired in order and released in
// reverse, NET left alone when no network module is registered, type and group numbers, status bits
// by name, gravity and the shared light.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework_fixture.h"
#include "objects/module_state.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/im.h"
#include "support/interfaces/light.h"
#include "support/module_globals.h"
#include "testing/placed_camera.h"
#include "testing/recording_env.h"

namespace frameworktest {
namespace {

// An interface registry that keeps a count of holders for each code and a log of requests, so
// tests can check both the order of the calls and that every acquire is matched by a release.
class StubIm final : public ImInterface {
public:
    int imRegisterInterface(const char* code, void* object, ModuleHandle) override {
        registered[code] = object;
        return 1;
    }
    int imUnregisterInterface(const char* code) override { return static_cast<int>(registered.erase(code)); }
    int imGetInterface(const char* code, void** pointer) override {
        // Logged before the search, so a request for an unregistered code shows up in calls as
        // well.
        calls.push_back(std::string("get ") + code);
        auto it = registered.find(code);
        // A failed request leaves the caller's pointer and the held count unchanged.
        if (it == registered.end()) return 0;
        *pointer = it->second;
        ++held[code];
        return 1;
    }
    int imReleaseInterface(const char* code, void** pointer) override {
        // A null pointer means nothing was acquired: no log entry and no count. Clearing the
        // pointer below makes a second release through it end here too.
        if (*pointer == nullptr) return 0;
        calls.push_back(std::string("release ") + code);
        --held[code];
        *pointer = nullptr;
        return 1;
    }
    int imCanUnloadOwner(ModuleHandle) override { return 1; }

    std::map<std::string, void*> registered;
    std::map<std::string, int> held;
    std::vector<std::string> calls;
};

class FakeLight final : public LightObject {
public:
    // Hands out the address of its own record, so what the set-up writes there can be read back by
    // the test.
    void lightGetRecord(LightRecord** out) override { *out = &record; }
    void lightAddAt(const float*, const float*) override {}
    void lightAddAtPosition(const float*) override {}
    void lightAdd() override {}
    LightRecord record{};
};

class ModuleSetup : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        // Drops the pointers that the base SetUp stored, so that whatever a test finds in the
        // state was put there by objectModuleLoad.
        objectModuleState() = ObjectModuleState{};
        previousIm_ = moduleGlobals().im;
        moduleGlobals().im = &im;
        // TER and MSG are only held by the set-up, never called.
        im.registered["TER"] = &placeholder_;
        im.registered["MSG"] = &placeholder_;
        im.registered["GFX"] = &gfx;
        im.registered["PTS"] = &pts;
        im.registered["SND"] = &snd;
        // The map holds void*, so the pointer is cast to the interface first; the reader takes it
        // back as that type, and the stub's own address need not be the same.
        im.registered["OBJ"] = static_cast<ObjInterface*>(&obj);
        im.registered["WLD"] = static_cast<WldInterface*>(&wld);
        im.registered["ENV"] = static_cast<EnvInterface*>(&env);
        im.registered["MSN"] = static_cast<MsnInterface*>(&msn);
        obj.flags["REMOTEOBJECT"] = 0x200;
        obj.flags["AIR"] = 0x1;
        obj.groups["AircraftGroup"] = 0;
        obj.groups["ShellGroup"] = 7;
        obj.types["Cannonround"] = 4;
        // Both fields start at 1, so the zeros expected after loading prove that they were
        // written.
        light.record.specularOn = 1;
        light.record.unused = 1;
        gfx.nextLight = &light;
        env.gravityVector[2] = -9.5f;
    }
    void TearDown() override {
        // The registry is a member of this fixture, so the global must stop pointing at it before
        // the fixture goes away.
        moduleGlobals().im = previousIm_;
        FrameworkFixture::TearDown();
    }

    StubIm im;
    testkit::RecordingEnv env;
    FakeLight light;

private:
    ImInterface* previousIm_ = nullptr;
    int placeholder_ = 0;
};

TEST_F(ModuleSetup, LoadAndUnloadWithoutANetworkModule) {
    objectModuleLoad();
    const ObjectModuleState& s = objectModuleState();
    EXPECT_EQ(im.calls.front(), "get GFX");
    // Index 9 is the tenth request: NET is asked for only after nine others, and its failure
    // leaves s.net null.
    EXPECT_EQ(im.calls[9], "get NET");
    EXPECT_EQ(s.net, nullptr);
    EXPECT_EQ(s.status.remoteObject, 0x200u);
    EXPECT_EQ(s.status.netObject, 0u);  // not in the object list: bit 0
    EXPECT_EQ(s.shellGroup, 7);
    // A group name that is not listed gives -1, because 0 is a number a group can have; a missing
    // status flag gives 0 instead.
    EXPECT_EQ(s.missileGroup, -1);
    EXPECT_EQ(s.cannonroundType, 4);
    EXPECT_FLOAT_EQ(s.gravityVector.z, -9.5f);
    EXPECT_FLOAT_EQ(s.effectStart.scale, 1.0f);
    EXPECT_EQ(s.light, &light);
    EXPECT_EQ(light.record.specularOn, 0);
    EXPECT_EQ(light.record.unused, 0);

    // The frame's camera comes from GFX at every pre-render, and is forgotten with the flight.
    testkit::PlacedCamera camera(0.0, 0.0, 0.0);
    gfx.camera = &camera;
    objectModulePreRender();
    EXPECT_EQ(s.camera, &camera);

    // Drops the log of the load, so that only the calls made by the unload are compared.
    im.calls.clear();
    objectModuleUnload();
    EXPECT_EQ(objectModuleState().light, nullptr);
    EXPECT_EQ(objectModuleState().camera, nullptr);
    const std::vector<std::string> released = {"release MSG", "release MSN", "release TER",
                                               "release ENV", "release WLD", "release OBJ",
                                               "release SND", "release PTS", "release GFX"};
    std::vector<std::string> seen;
    // Keeps the entries that begin with "release". NET is not among them, since its pointer stayed
    // null.
    for (const std::string& c : im.calls)
        if (c.rfind("release", 0) == 0) seen.push_back(c);
    EXPECT_EQ(seen, released);
    // Only codes that were acquired have an entry here, and each must be back at 0.
    for (const auto& [code, count] : im.held) EXPECT_EQ(count, 0) << code;
}

TEST_F(ModuleSetup, LoadingTwiceAcquiresTwice) {
    objectModuleLoad();
    gfx.nextLight = &light;
    objectModuleLoad();
    // The second load acquires again although the state already holds pointers, so one unload
    // takes the count from 2 to 1, not to 0.
    EXPECT_EQ(im.held["OBJ"], 2);
    objectModuleUnload();
    EXPECT_EQ(im.held["OBJ"], 1);
}

}  // namespace
}  // namespace frameworktest
