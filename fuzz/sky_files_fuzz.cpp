// The sky's files: the environment file (SelkieSky.ini of the sample game: times of day, fog, sun,
// moon, lens flares, sky dome, wind, reflections, gravity, stars, clouds, cloud layer, inclement
// weather) and the binary star file it names. The input: the environment file, then a "--8<--" line
// and the star file ("Stars.dat"). The star file is also decoded on its own; the environment is
// loaded over the recording graphics double, given a weather with a cloud layer, stepped through a
// day, drawn and unloaded: every texture and light it took is given back.
#include <cmath>
#include <string>

#include "fuzz/fuzz_target.h"
#include "support/dates.h"
#include "support/interfaces/env.h"
#include "testing/recording_gfx.h"
#include "world/Skyweather/environment_module.h"
#include "world/Skyweather/star_file.h"
#include "world/terrainfiles/byte_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, 2);
    const std::string_view stars = parts.size() > 1 ? parts[1] : std::string_view();
    fuzz::writeScratchFile("Sky.ini", parts[0]);
    fuzz::writeScratchFile("Stars.dat", stars);
    {
        SpanReader in(stars.data(), static_cast<int64_t>(stars.size()));
        StarList list;
        const int32_t count = list.decode(in);
        fuzz::fuzzCheck(count >= 0 && static_cast<size_t>(count) * kStarFileRecordSize <= stars.size(),
                        "more stars than the file holds");
        for (int32_t i = 0; i < count; ++i)
            fuzz::fuzzCheck(list.stars()[i].colorClass >= 0 && list.stars()[i].colorClass < kStarClassCount,
                            "a star of no class");
    }
    static testkit::RecordingGfx gfx;
    gfx.readMaterials = gfx.makeLights = true;
    EnvironmentModule env;
    env.useGraphics(&gfx);
    env.start();
    if (env.envLoadEnvironmentData("Sky.ini") == 1) {
        WeatherBlock weather{};
        weather.WeatherType = 3;
        weather.WeatherAlt = 1500.0f;
        weather.WeatherThickness = 400.0f;
        weather.FogAmount = 0.3f;
        env.envSetOptions(&weather);
        for (int hour : {0, 6, 12, 19}) {
            TimeOfDay time{};
            time.hours = hour;
            env.envSetTime(&time);
            env.envUpdate(0.5f);
            env.envRenderBackground();
            env.envRender();
            env.envRenderOverlay();
        }
        float wind[3];
        const double at[3] = {100.0, 200.0, 1600.0};
        env.envGetWindVelocity(wind, at);
        env.envUnloadEnvironmentData();
    }
    env.stop();
    fuzz::fuzzCheck(gfx.liveTextures() == 0, "a texture of the sky is never given back");
    fuzz::fuzzCheck(gfx.liveLights() == 0, "a light of the sky is never given back");
    gfx.calls.clear();
    gfx.vertices.clear();
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    fuzz::fuzzCoreFolder();
    // The sample sky with its star file named as the input's, and three stars.
    std::string sky = fuzz::sourceFile("data/game/Terrain/Selkie/SelkieSky.ini");
    const std::string from = "StarDataFile=Sky\\Stars.dat";
    if (size_t at = sky.find(from); at != std::string::npos)
        sky.replace(at, from.size(), "StarDataFile=Stars.dat");
    const StarFileRecord records[] = {{10.0f, 20.0f, 1.5f, {'G', '2', 0, 0}},
                                      {200.0f, -40.0f, 3.0f, {'M', '0', 0, 0}},
                                      {330.0f, 75.0f, 0.2f, {'B', '8', 0, 0}}};
    VectorWriter out;
    starFileEncode(records, 3, out);
    seeds.emplace_back("selkie", sky + std::string(fuzz::kPartSeparator) +
                                     std::string(out.bytes.begin(), out.bytes.end()));
}
