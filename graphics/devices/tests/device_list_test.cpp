// The device list and MLT on a two-adapter profile of the stand-in: creation, re-creation, selection,
// failures that leave the previous device current, broadcasts and shut-down.
#include "graphics/devices/device_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "graphics/devices/texture_list.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "graphics/rasterizer/raster_font.h"
#include "graphics/rasterizer/tests/raster_fixture.h"
#include "support/text_style.h"
#include "testing/recording_rasterizer.h"

namespace {

namespace d3d = plat::d3d9;
using rastertest::defaultSettings;

uint32_t grey(int, int) { return 0xFF808080u; }

// A font that only knows its face and height.
class PlainFont final : public RasterFont {
public:
    PlainFont(const TextFontSettings& s, int height) : height_(height) { face_ = s.fontName; }
    int fontCreateDeviceObjects(d3d::Device*) override { return 0; }
    int fontRestoreDeviceObjects() override { return 0; }
    int fontInvalidateDeviceObjects() override { return 0; }
    int fontDeleteDeviceObjects() override { return 0; }
    int fontBegin() override { return 0; }
    int fontDrawText(float, float, uint32_t, const char*, int) override { return 0; }
    int fontFlush() override { return 0; }
    int fontEnd() override { return 0; }
    int fontGetTextExtent(const char*, int*, int*) override { return 0; }
    const char* fontFaceName() const override { return face_.c_str(); }
    int fontPixelHeight() const override { return height_; }
    int fontFlags() const override { return 0; }

private:
    std::string face_;
    int height_;
};

RasterFont* makePlainFont(Rasterizer*, const TextFontSettings& s, int height, int) {
    return new PlainFont(s, height);
}

class Devices : public rastertest::RasterTest {
protected:
    void SetUp() override {
        RasterTest::SetUp();
        d3d::AdapterProfile profile;
        profile.adapterCount = 2;
        d3d::setAdapterProfile(profile);
        gfxModuleState().fontMaker = makePlainFont;
        gfxModuleState().textureSizeLimit = 128;
    }
    void TearDown() override {
        devices.deviceListShutdown();
        EXPECT_EQ(gfxModuleState().rasterizer, nullptr);
        RasterTest::TearDown();  // no block and no user of the Direct3D object is left
    }
    // What gfxInitialize does for the first device: a rasterizer for the current settings.
    Rasterizer* startFirstDevice(const DeviceSettings& s = defaultSettings()) {
        GfxModuleState& state = gfxModuleState();
        state.deviceSettings = s;
        state.rasterizer = rasterizerCreate();
        EXPECT_EQ(state.rasterizer->rastCreateDevice(nullptr), 1);
        state.rasterizer->rastSetTextureSizeLimit(state.textureSizeLimit);
        return state.rasterizer;
    }
    static DeviceSettings onAdapter(int adapter) {
        DeviceSettings s = defaultSettings();
        s.adapter = adapter;
        return s;
    }
    static Rasterizer* current() { return gfxModuleState().rasterizer; }
    D3DRasterizer* d3dOf(int id) { return static_cast<D3DRasterizer*>(devices.find(id)->rasterizer); }
    // A frame on the current device that clears to a colour; the presented centre pixel.
    uint32_t drawFrame(const ColorRGB& color) {
        auto* r = static_cast<D3DRasterizer*>(current());
        EXPECT_EQ(r->rastBeginScene(nullptr), 1);
        r->rastClear(&color, 1.0f);
        r->rastEndScene();
        r->rastPresent();
        int w = 0, h = 0;
        const uint32_t* px = r->device()->frontBuffer(&w, &h);
        return px != nullptr ? px[(h / 2) * w + w / 2] : 0;
    }

    DeviceList devices;
};

TEST_F(Devices, CreateSelectAndRecreate) {
    EXPECT_EQ(devices.mltGetAdapterCount(), -1);  // no device yet
    Rasterizer* first = startFirstDevice();
    EXPECT_EQ(devices.mltGetAdapterCount(), 2);
    EXPECT_EQ(devices.mltGetCurrentDevice(), 0);

    // The current device's own settings: nothing is created, the first call only enters it.
    const DeviceSettings same = gfxModuleState().deviceSettings;
    EXPECT_EQ(devices.mltCreateDevice(nullptr, &same), 1);
    EXPECT_EQ(devices.count(), 1);
    EXPECT_EQ(current(), first);

    // A second adapter: two records, the first device stays current.
    const DeviceSettings second = onAdapter(1);
    EXPECT_EQ(devices.mltCreateDevice(nullptr, &second), 1);
    EXPECT_EQ(devices.count(), 2);
    EXPECT_EQ(devices.mltGetCurrentDevice(), 0);
    EXPECT_EQ(current(), first);
    ASSERT_NE(devices.find(1), nullptr);
    d3d::Caps caps;
    d3dOf(1)->device()->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.adapterOrdinal, 1u);

    // Selecting: an unknown id changes nothing; the second device and back.
    EXPECT_EQ(devices.mltSelectDevice(5), 0);
    EXPECT_EQ(current(), first);
    EXPECT_EQ(devices.mltSelectDevice(1), 1);
    EXPECT_EQ(devices.mltGetCurrentDevice(), 1);
    EXPECT_EQ(current(), devices.find(1)->rasterizer);
    EXPECT_EQ(drawFrame({1, 0, 0}), 0xFF0000u);
    EXPECT_EQ(devices.mltSelectDevice(1), 1);  // already current
    EXPECT_EQ(devices.mltSelectDevice(0), 1);
    EXPECT_EQ(current(), first);

    // Other settings for the current device: it is made again and the new one is current.
    DeviceSettings bigger = gfxModuleState().deviceSettings;
    bigger.width = 160;
    EXPECT_EQ(devices.mltCreateDevice(nullptr, &bigger), 1);
    EXPECT_NE(current(), first);
    EXPECT_EQ(gfxModuleState().deviceSettings.width, 160);
    EXPECT_EQ(devices.find(0)->rasterizer, current());
    EXPECT_EQ(devices.count(), 2);
    EXPECT_EQ(static_cast<D3DRasterizer*>(current())->presentParameters().backBufferWidth, 160u);
    EXPECT_EQ(drawFrame({0, 1, 0}), 0x00FF00u);
    EXPECT_EQ(gfxModuleState().direct3DUsers, 2);  // the old rasterizer gave its use back

    // Other settings for the device that is not current: replaced, the current one stays.
    Rasterizer* now = current();
    DeviceSettings secondBigger = second;
    secondBigger.height = 120;
    EXPECT_EQ(devices.mltCreateDevice(nullptr, &secondBigger), 1);
    EXPECT_EQ(current(), now);
    EXPECT_EQ(gfxModuleState().deviceSettings.adapter, 0);
    EXPECT_EQ(devices.find(1)->settings.height, 120);
}

// A creation that fails leaves the previous device current and working, deletes the failed
// rasterizer, and leaves the record of the device it was meant to replace as it was.
TEST_F(Devices, FailedCreationsLeaveThePreviousDeviceCurrent) {
    Rasterizer* first = startFirstDevice();
    const DeviceSettings second = onAdapter(1);
    ASSERT_EQ(devices.mltCreateDevice(nullptr, &second), 1);
    Rasterizer* secondRaster = devices.find(1)->rasterizer;
    const DeviceSettings firstSettings = gfxModuleState().deviceSettings;

    struct Case {
        const char* what;
        int adapter;
    };
    for (const Case& c : {Case{"re-creating the current device", 0}, Case{"re-creating the other device", 1},
                          Case{"a device on an adapter that does not exist", 7}}) {
        DeviceSettings bad = c.adapter == 0 ? firstSettings : onAdapter(c.adapter);
        bad.width = 20000;  // more than the adapter can make
        log.lines.clear();
        EXPECT_EQ(devices.mltCreateDevice(nullptr, &bad), 0) << c.what;
        EXPECT_TRUE(logged("...failed to initalize rasterizer!")) << c.what;
        EXPECT_EQ(current(), first) << c.what;
        EXPECT_EQ(std::memcmp(&gfxModuleState().deviceSettings, &firstSettings, sizeof firstSettings), 0)
            << c.what;
        EXPECT_EQ(devices.count(), 2) << c.what;
        EXPECT_EQ(devices.find(0)->rasterizer, first) << c.what;
        EXPECT_EQ(devices.find(1)->rasterizer, secondRaster) << c.what;
        EXPECT_EQ(devices.find(1)->settings.width, second.width) << c.what;
        EXPECT_EQ(gfxModuleState().direct3DUsers, 2) << c.what;
        EXPECT_EQ(drawFrame({0, 0, 1}), 0x0000FFu) << c.what;
    }

    // No memory for the new record: the new device is given back, the old one stays.
    DeviceSettings other = second;
    other.height = 64;
    mem.failAllocations(true);
    EXPECT_EQ(devices.mltCreateDevice(nullptr, &other), 0);
    mem.failAllocations(false);
    EXPECT_TRUE(logged("...failed to create new Device! DeviceID = 1"));
    EXPECT_EQ(devices.find(1)->rasterizer, secondRaster);
    EXPECT_EQ(gfxModuleState().direct3DUsers, 2);
}

// A device going full screen resets the devices it cost their picture.
TEST_F(Devices, FullScreenCreationRestoresTheOtherDevices) {
    Rasterizer* first = startFirstDevice();
    const DeviceSettings same = gfxModuleState().deviceSettings;
    ASSERT_EQ(devices.mltCreateDevice(nullptr, &same), 1);
    // Lost while the other device takes the screen; it could be reset now.
    static_cast<D3DRasterizer*>(first)->device()->injectLoss(d3d::kErrDeviceLost);
    first->rastPresent();
    static_cast<D3DRasterizer*>(first)->device()->injectLoss(d3d::kErrDeviceNotReset);
    ASSERT_EQ(first->rastIsDeviceReady(), 0);
    DeviceSettings full = onAdapter(1);
    full.fullScreen = 1;
    full.width = 640;
    full.height = 480;
    EXPECT_EQ(devices.mltCreateDevice(nullptr, &full), 1);
    EXPECT_EQ(first->rastIsDeviceReady(), 1);
    EXPECT_EQ(current(), first);
}

// Broadcasts reach every device; registering combines by OR, fonts give the first device's index.
TEST_F(Devices, TexturesAndFontsAreMadeOnEveryDevice) {
    startFirstDevice();
    TextFontSettings font{};
    std::strcpy(font.fontName, "Arial");
    font.size = 12;
    EXPECT_EQ(devices.deviceListCreateFont(&font), 0);  // one device, list empty
    const DeviceSettings second = onAdapter(1);
    ASSERT_EQ(devices.mltCreateDevice(nullptr, &second), 1);

    TextureList textures(devices);
    textures.texListInit(8);
    Image* image = rastertest::TestImage::argb(256, 256, grey);
    const int id = textures.texListCreateFromImage(image, 1);
    image->release();
    ASSERT_EQ(id, 0);
    for (int device : {0, 1}) {
        d3d::Texture* t = d3dOf(device)->slotTexture(id);
        ASSERT_NE(t, nullptr) << device;
        d3d::SurfaceDesc desc;
        t->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.width, 128u) << device;  // every device got the engine's size limit
    }
    textures.texListRelease(id);
    EXPECT_EQ(d3dOf(0)->slotTexture(id), nullptr);
    EXPECT_EQ(d3dOf(1)->slotTexture(id), nullptr);

    TextFontSettings other = font;
    other.size = 20;
    EXPECT_EQ(devices.deviceListCreateFont(&other), 1);  // index 1 on the first device, 0 on the second
    EXPECT_EQ(devices.deviceListCreateFont(&font), 0);

    // Render-target textures: made on both.
    const int target = textures.texListCreateRenderTarget(64, 64, 32);
    ASSERT_GE(target, 0);
    EXPECT_NE(d3dOf(0)->slotTexture(target), nullptr);
    EXPECT_NE(d3dOf(1)->slotTexture(target), nullptr);
    textures.texListReleaseAll();
}

// Without devices the broadcasts give their defaults; a repeated start offers the settings to the
// device of their adapter only.
TEST_F(Devices, EmptyListAndSettingsOffers) {
    EXPECT_EQ(devices.deviceListRegisterTexture(0, nullptr, 1), 0);
    EXPECT_EQ(devices.deviceListClearTextureSlot(0), 0);
    EXPECT_EQ(devices.deviceListCreateRenderTargetTexture(0, 8, 8, 32), 0);
    EXPECT_EQ(devices.deviceListCreateFont(nullptr), -1);
    devices.deviceListUnregisterTexture(0);
    devices.deviceListSetTexturePriority(0, 1, 1);

    testkit::RecordingRasterizer recording;
    gfxModuleState().rasterizer = &recording;
    gfxModuleState().deviceSettings = onAdapter(0);
    const DeviceSettings mine = onAdapter(0), theirs = onAdapter(1);
    devices.deviceListApplySettings(&theirs);
    devices.deviceListApplySettings(&mine);
    EXPECT_EQ(recording.argsOf("rastUpdateSettings"), std::vector<std::string>{"0"});
    devices.deviceListClear();
    gfxModuleState().rasterizer = nullptr;
}

}  // namespace
