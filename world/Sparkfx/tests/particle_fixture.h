// The particle system run inside the test over the host core's file manager: a scripted random
// source (draws in the middle of their range unless a test scripts them), and the recording GFX
// handing out recording meshes and lights and reading materials, so that what a start, an update
// and a render do shows in the pools, the meshes' buffers and the call lines.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/interfaces/render_mesh.h"
#include "testing/core_bringup.h"
#include "testing/recording_gfx.h"
#include "testing/recording_mesh.h"
#include "testing/scripted_rnd.h"
#include "world/Sparkfx/particle_system.h"

namespace sparkfxtest {

// A material section every test file can name, and the start of a file that names it.
extern const char* const kMaterialSection;

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the text (a [Sparkfx] section is the caller's) with the material section as Sparkfx.ini
    // and loads it at the detail; the load's result.
    int32_t load(const std::string& text, int32_t detail = 2);
    // One emitter section: a Name, the material and the given keys (one per line, "Key=Value").
    static std::string emitter(int number, const std::string& name, const std::string& keys);
    // A start record at a position with scale 1.
    static EffectStartRecord at(double x, double y, double z);
    // The recording mesh of a pool emitter.
    testkit::RecordingMesh* meshOf(int32_t pool);
    // The sprite (or line) vertices the emitter's mesh holds after a render.
    const PrimitiveVertex* quads(int32_t pool);
    const LineVertex* lines(int32_t pool);
    // The log lines of the core that contain the text.
    int logCount(const std::string& text) const;

    testkit::ScriptedRnd rnd;
    testkit::RecordingGfx gfx;
    testkit::CoreBringup core{testkit::CoreOptions().use(&rnd)};
    ParticleSystem ps;
    PtsInterface& pts = ps;
};

}  // namespace sparkfxtest
