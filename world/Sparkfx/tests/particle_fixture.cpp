/*
 * Builds ini text, loads it into a particle system wired to recording graphics and scripted draws,
 * and reads back the resulting meshes and log. SetUp starts the system and TearDown stops it
 * around each test. Mesh readers take a pool index, so a test starts its emitter first.
 */
#include "world/Sparkfx/tests/particle_fixture.h"

#include <cstdio>

namespace sparkfxtest {

const char* const kMaterialSection =
    "[Puff]\r\nBlendOp=BLEND_SRC_ALPHA\r\nNumTextureStages=1\r\nTextureStage[01].TextureName=Puff.tga\r\n";

void ParticleTest::SetUp() {
    rnd.whenEmpty = 0.5f;
    gfx.makeMeshes = true;
    gfx.makeLights = true;
    gfx.readMaterials = true;
    ps.useGraphics(&gfx);
    ps.useRandom(&rnd);
    ps.start();
    // Drops whatever start-up recorded, so a test counts only its own draws and calls.
    rnd.draws.clear();
    gfx.calls.clear();
}

void ParticleTest::TearDown() { ps.stop(); }

int32_t ParticleTest::load(const std::string& text, int32_t detail) {
    // The added line break keeps the material header on its own line when the text ends without
    // one.
    core.dir.write("Sparkfx.ini", text + "\r\n" + kMaterialSection);
    return pts.ptsLoadSparkfxData("Sparkfx.ini", detail);
}

std::string ParticleTest::emitter(int number, const std::string& name, const std::string& keys) {
    char section[32];
    std::snprintf(section, sizeof section, "[EmitterType%03d]\r\n", number);
    std::string text = section;
    text += "Name=" + name + "\r\nTextureMaterial=Puff\r\n";
    size_t from = 0;
    // Turns "A=1\nB=2" into two CRLF lines; a trailing newline adds no blank line, and empty keys
    // add nothing.
    while (from < keys.size()) {
        size_t to = keys.find('\n', from);
        if (to == std::string::npos) to = keys.size();
        text += keys.substr(from, to - from) + "\r\n";
        from = to + 1;
    }
    return text;
}

EffectStartRecord ParticleTest::at(double x, double y, double z) {
    // Zeroes the remaining fields, so velocity and angles start at 0.
    EffectStartRecord r{};
    r.position[0] = x;
    r.position[1] = y;
    r.position[2] = z;
    r.scale = 1.0f;
    return r;
}

testkit::RecordingMesh* ParticleTest::meshOf(int32_t pool) {
    const EmitterInstance* e = ps.emitter(pool);
    return e != nullptr ? static_cast<testkit::RecordingMesh*>(e->mesh) : nullptr;
}

const PrimitiveVertex* ParticleTest::quads(int32_t pool) {
    return static_cast<const PrimitiveVertex*>(meshOf(pool)->record.vertices);
}

const LineVertex* ParticleTest::lines(int32_t pool) {
    return static_cast<const LineVertex*>(meshOf(pool)->record.vertices);
}

int ParticleTest::logCount(const std::string& text) const {
    int n = 0;
    // Counts a line once, however often it repeats the text.
    for (const std::string& line : core.log.lines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace sparkfxtest
