// A theatre's files as the mission-control core loads them for the terrain that names them: the
// target types, the targets with their areas, the movement file (front line and routes), the airfield
// data file an area names ("Field.ini" in the seeds) and the theatre's nations file. The input holds
// up to five files cut at "--8<--" lines, in that order. The model is then queried, its runways
// chosen, copied and written back, and released.
#include <cmath>
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/core/airfields.h"
#include "missions/core/formation_list.h"
#include "missions/core/nation_list.h"
#include "missions/core/target_area_model.h"
#include "platform/os/file.h"
#include "testing/terrain_double.h"

namespace {

// Part i of the input is written to name i, so this order is also the order in which the seed
// joins its files.
const char* const kFiles[] = {"Theatre/Types.ini", "Theatre/Targets.ini", "Theatre/Moves.ini",
                              "Theatre/Field.ini", "Theatre/Nations.ini"};
// Limits both the split and the loop that writes the files, so it must change together with the
// names above.
constexpr int kFileCount = 5;

// Calls the queries for their side effects and drops the results. Indexes -1 and the area count
// are included on purpose, so a theatre with no areas is still asked for areas -1 and 0.
void queryAreas(TargetAreaModel& model) {
    const int32_t areas = model.tamGetAreaCount();
    for (int32_t a = -1; a <= areas && a < 40; ++a) {
        model.tamIsAreaActive(a);
        model.tamGetAreaAlignment(a);
        model.tamGetAreaLocation(a);
        model.tamGetAreaAirDefenceCount(a);
        model.tamFindAirfieldOfArea(a);
        // Zeroed first, so the point tests below have defined coordinates even if no position is
        // filled in.
        double position[2] = {0, 0};
        model.tamGetAreaPosition(a, position);
        TargetAreaRecord* area = model.tamGetArea(a);
        // The queries above take a bare index and also run for those out of range; the ones below
        // need a record.
        if (area == nullptr) continue;
        model.tamFindArea(area->name);
        areaIsOnAirfield(*area, position);
        areaRunwayAt(*area, position);
        // A second point off the area's position: (1000, 1000) gives (1120, 960).
        const double aside[2] = {position[0] + 120.0, position[1] - 40.0};
        areaIsOnAirfield(*area, aside);
        areaDistance(*area, aside);
        // Targets are walked until the first handle without a record, at most 40 for each area.
        for (int32_t t = 0; t < 40; ++t) {
            const TargetHandle handle = targetHandleMake(a, t);
            if (model.tamGetTargetRecord(handle) == nullptr) break;
            model.tamGetTargetTypeIndex(handle);
            model.tamGetTargetAlignment(handle);
            model.tamGetTargetValue(handle);
            model.tamMarkMissionTarget(handle);
        }
    }
    // Runs one past each end of the airfield list, so with no airfields it still asks for -1 and
    // 0.
    for (int32_t i = -1; i <= model.tamGetAirfieldCount(); ++i) {
        model.tamGetAirfieldArea(i);
        if (AirfieldRecord* airfield = model.tamGetAirfieldRecord(i)) {
            airfieldGetRunwayHeading(*airfield);
            airfieldIsOnRunway(*airfield, 0.0f, 0.0f);
            airfieldIsOnRunway(*airfield, 35.0f, -600.0f);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    plat::os::makeDir("Theatre");
    const auto parts = fuzz::splitParts({reinterpret_cast<const char*>(data), size}, kFileCount);
    // Every file is written on every run, empty where the input has no such part, so nothing of an
    // earlier input is read again. An input of two parts leaves the last three files empty.
    for (int i = 0; i < kFileCount; ++i)
        fuzz::writeScratchFile(kFiles[i], i < static_cast<int>(parts.size()) ? parts[i] : std::string_view());
    // The terrain outlives the call, so the names its entry points to are static too.
    static testkit::FakeTerrain terrain(32000.0f, 32000.0f);
    static char folder[] = "Theatre", types[] = "Types.ini", targets[] = "Targets.ini", moves[] = "Moves.ini",
                nationsFile[] = "Nations.ini";
    terrain.entry.folder = folder;
    terrain.entry.TargetTypeFile = types;
    terrain.entry.TargetFile = targets;
    terrain.entry.MovementFile = moves;
    terrain.entry.NationsFile = nationsFile;
    // The terrain is shared by all runs, so calls recorded for an earlier input are dropped here.
    terrain.calls.clear();

    TargetAreaModel model;
    model.terrain = &terrain;
    model.currentYear = 1950;
    // The load must succeed for any input, even when all five files are empty or malformed.
    fuzz::fuzzCheck(model.tamLoadTheater("Fake") == 1, "the theatre of the terrain is not loaded");
    queryAreas(model);
    model.tamMarkAllAirfields();
    // Calm, a positive and a negative wind, then NaN, which compares false with every number and
    // so tests how the choice falls through.
    for (float wind : {0.0f, 2.4f, -7.0f, NAN}) model.tamChooseRunways(wind);
    model.tamRecountAll();
    // The snapshot is taken after the targets are marked and the runways chosen, and the model
    // must accept it back unchanged. The second tamCreateCopy runs while copy still holds the
    // first snapshot.
    TargetModelSnapshot* copy = nullptr;
    if (model.tamCreateCopy(&copy)) {
        fuzz::fuzzCheck(model.tamCopyFrom(copy) == 1, "a theatre refuses its own copy");
        model.tamCreateCopy(&copy);  // replaces the first
    }
    // Outside the if, so it is also called when no copy was made.
    tamDestroySnapshot(&copy);
    model.tamClearMissionTargets();

    FormationList formations;
    NationList nations;
    nations.readTheaterData(&terrain, &formations);
    char text[64];
    nations.nationListGetTheaterName(text, sizeof text);
    // Goes from -1 up to 5 whatever the nations file defines, reusing one buffer for each name.
    for (int32_t location = -1; location < 6; ++location)
        nations.nationListGetLocationName(location, text, sizeof text);
    for (int32_t id = 0; id < 4; ++id) nations.nationListSelectTheaterNation(id);
    model.tamReleaseTheater();
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    // The sample theatre with its airfield file named as the input's.
    std::string targets = fuzz::sourceFile("data/game/Terrain/Selkie/SelkieTargets.ini");
    // 15 is the length of "SelkieField.ini". The shorter name does not contain the one searched
    // for, so the loop ends. Left as it was, the targets would name an airfield file that the run
    // never writes.
    for (size_t at; (at = targets.find("SelkieField.ini")) != std::string::npos;)
        targets.replace(at, 15, "Field.ini");
    const std::string cut(fuzz::kPartSeparator);
    seeds.emplace_back("selkie", fuzz::sourceFile("data/game/Terrain/Selkie/SelkieTargetTypes.ini") + cut +
                                     targets + cut +
                                     fuzz::sourceFile("data/game/Terrain/Selkie/SelkieMovement.ini") + cut +
                                     fuzz::sourceFile("data/game/Terrain/Selkie/SelkieField.ini") + cut +
                                     fuzz::sourceFile("data/game/Terrain/Selkie/SelkieNations.ini"));
}
