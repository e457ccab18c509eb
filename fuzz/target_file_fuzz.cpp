// The theatre's target file written back after the target editor changed it
// (missions/core/targetfile/): a theatre loaded from the input's target types, targets and airfield
// data file ("Field.ini" in the seeds), a target turned, the theatre released (the file written, the
// old one kept as ".BAK") and loaded again. Whatever the input, the model read back is the model
// written: the same areas with their names, places, years, owners and sides, the same typed targets
// in order with their types, offsets (to 0.01 m) and headings (to the degree), the same airfields.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "missions/core/target_area_model.h"
#include "platform/os/file.h"
#include "testing/terrain_double.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const char* const kFiles[] = {"Theatre/Types.ini", "Theatre/Targets.ini", "Theatre/Field.ini"};
constexpr int kFileCount = 3;

struct TargetView {
    int64_t type;  // index in the type array
    float x, y, heading;
    int32_t activeYear, inactiveYear;
};
struct AreaView {
    std::string name;
    double position[2];
    float radius;
    int32_t activeYear, location, alignment;
    int16_t carrier;
    bool airfield;
    int16_t runways;
    std::vector<TargetView> targets;
};

std::vector<AreaView> viewOf(TargetAreaModel& model) {
    std::vector<AreaView> out;
    for (int32_t a = 0; a < model.tamGetAreaCount(); ++a) {
        const TargetAreaRecord& area = *model.tamGetArea(a);
        AreaView v{area.name,
                   {area.position[0], area.position[1]},
                   area.radius,
                   area.activeYear,
                   area.location,
                   area.alignmentAsRead,
                   area.carrierStation,
                   area.airfield != nullptr,
                   static_cast<int16_t>(area.airfield != nullptr ? area.airfield->runwayCount : 0),
                   {}};
        for (int32_t k = 0; k < area.targets.count; ++k) {
            const TargetRecord* t = area.targets.items[k];
            if (t == nullptr || t->type == nullptr) continue;
            v.targets.push_back({t->type - model.types.begin(), t->x, t->y, t->heading,
                                 t->activeYear > 0 ? t->activeYear : 0,
                                 t->inactiveYear > 0 ? t->inactiveYear : 0});
        }
        out.push_back(v);
    }
    return out;
}

bool near(double a, double b, double tolerance) {
    return std::fabs(a - b) <= tolerance + 1e-6 * std::fabs(a);
}

// Headings written in whole degrees: within a degree, once they are headings at all.
bool sameHeading(float a, float b) {
    if (!(std::fabs(a) < 1.0e4f) || !(std::fabs(b) < 1.0e4f)) return true;
    double d = std::fmod(std::fabs(static_cast<double>(a) - b), 2.0 * kPi);
    if (d > kPi) d = 2.0 * kPi - d;
    return d <= 0.6 * kPi / 180.0 + 1e-4;
}

void expectSame(const std::vector<AreaView>& want, const std::vector<AreaView>& got) {
    fuzz::fuzzCheck(got.size() == want.size(), "the areas read back are not the areas written");
    for (size_t a = 0; a < want.size(); ++a) {
        const AreaView& w = want[a];
        const AreaView& g = got[a];
        fuzz::fuzzCheck(g.name == w.name, "an area name reads back otherwise");
        fuzz::fuzzCheck(near(g.position[0], w.position[0], 0.006) &&
                            near(g.position[1], w.position[1], 0.006),
                        "an area position reads back otherwise");
        fuzz::fuzzCheck(near(g.radius, w.radius, 0.6), "an area radius reads back otherwise");
        fuzz::fuzzCheck(g.activeYear == w.activeYear && g.location == w.location &&
                            g.alignment == w.alignment && g.carrier == w.carrier,
                        "an area's year, owner, side or carrier station reads back otherwise");
        fuzz::fuzzCheck(g.airfield == w.airfield && g.runways == w.runways,
                        "an airfield reads back otherwise");
        fuzz::fuzzCheck(g.targets.size() == w.targets.size(), "an area's typed targets read back otherwise");
        for (size_t t = 0; t < w.targets.size(); ++t) {
            const TargetView& wt = w.targets[t];
            const TargetView& gt = g.targets[t];
            fuzz::fuzzCheck(gt.type == wt.type, "a target's type reads back otherwise");
            const double reach = 0.011 + 2e-6 * (std::fabs(wt.x) + std::fabs(wt.y));
            fuzz::fuzzCheck(near(gt.x, wt.x, reach) && near(gt.y, wt.y, reach),
                            "a target's offset reads back otherwise");
            fuzz::fuzzCheck(sameHeading(gt.heading, wt.heading), "a target's heading reads back otherwise");
            fuzz::fuzzCheck(gt.activeYear == wt.activeYear && gt.inactiveYear == wt.inactiveYear,
                            "a target's years read back otherwise");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    plat::os::makeDir("Theatre");
    plat::os::removeFile("Theatre/Targets.ini.BAK");
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, kFileCount);
    for (int i = 0; i < kFileCount; ++i)
        fuzz::writeScratchFile(kFiles[i], i < static_cast<int>(parts.size()) ? parts[i] : std::string_view());
    static testkit::FakeTerrain terrain(32000.0f, 32000.0f);
    static char folder[] = "Theatre", types[] = "Types.ini", targets[] = "Targets.ini";
    terrain.entry.folder = folder;
    terrain.entry.TargetTypeFile = types;
    terrain.entry.TargetFile = targets;
    terrain.entry.MovementFile = nullptr;
    terrain.calls.clear();

    TargetAreaModel model;
    model.terrain = &terrain;
    fuzz::fuzzCheck(model.tamLoadTheater("Fake") == 1, "the theatre of the terrain is not loaded");
    if (model.tamGetAreaCount() == 0) return 0;
    // One target turned by part of a degree: its area and every target after it are written.
    model.tamSetTargetHeading(targetHandleMake(0, 0), 0.3f);
    model.changed = 1;
    const std::vector<AreaView> written = viewOf(model);
    model.tamReleaseTheater();
    std::string backup;
    fuzz::fuzzCheck(plat::os::readWholeFile("Theatre/Targets.ini.BAK", backup) &&
                        backup == std::string(parts.size() > 1 ? parts[1] : std::string_view()),
                    "the backup is not the file before");

    fuzz::fuzzCheck(model.tamLoadTheater("Fake") == 1, "the written theatre is not loaded");
    expectSame(written, viewOf(model));
    model.tamReleaseTheater();
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    // The sample theatre with its airfield file named as the input's.
    std::string targets = fuzz::sourceFile("data/game/Terrain/Selkie/SelkieTargets.ini");
    for (size_t at; (at = targets.find("SelkieField.ini")) != std::string::npos;)
        targets.replace(at, 15, "Field.ini");
    const std::string cut(fuzz::kPartSeparator);
    seeds.emplace_back("selkie", fuzz::sourceFile("data/game/Terrain/Selkie/SelkieTargetTypes.ini") + cut +
                                     targets + cut +
                                     fuzz::sourceFile("data/game/Terrain/Selkie/SelkieField.ini"));
}
