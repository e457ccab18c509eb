// The device settings of a test scene drawn through the graphics engine on its headless device: 32-bit
// colour, a 24-bit depth buffer, and lists large enough for the sample models, terrain, sky and
// message window.
#pragma once

#include "support/interfaces/graphics_records.h"

namespace testkit {

inline DeviceSettings headlessDeviceSettings(int width, int height) {
    DeviceSettings s{};
    s.width = width;
    s.height = height;
    s.colorDepth = 32;
    s.depthBufferWanted = 1;
    s.depthBits = 24;
    s.maxVertices = 4096;
    s.maxIndices = 8192;
    s.textureListSize = 128;
    s.modelListSize = 8;
    s.maxMeshesPerScene = 64;
    s.maxModelsPerScene = 16;
    s.lightListSize = 8;
    return s;
}

}  // namespace testkit
