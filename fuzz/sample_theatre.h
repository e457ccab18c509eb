// The sample theatre Selkie for the targets that run a mission control on the shared mission harness
// (missions/core/tests/mission_harness.h): its target, movement and airfield files, the mission
// control's settings and lists and the Swift's files, copied into the scratch folder, and the folder
// as a game path ("\" separators) for the harness's aircraft type.
#pragma once

#include <string>

#include "fuzz/fuzz_target.h"

namespace fuzz {

inline std::string copySampleTheatre() {
    const std::string& folder = fuzzCoreFolder();
    const char* const files[][2] = {
        {"data/game/Terrain/Selkie/SelkieTargets.ini", "SelkieTargets.ini"},
        {"data/game/Terrain/Selkie/SelkieTargetTypes.ini", "SelkieTargetTypes.ini"},
        {"data/game/Terrain/Selkie/SelkieMovement.ini", "SelkieMovement.ini"},
        {"data/game/Terrain/Selkie/SelkieField.ini", "SelkieField.ini"},
        {"data/game/MissionControl.ini", "MissionControl.ini"},
        {"data/game/Formations.ini", "Formations.ini"},
        {"data/game/Nations.ini", "Nations.ini"},
        {"data/game/NorthernCallsigns.lst", "NorthernCallsigns.lst"},
        {"data/game/SkerryCallsigns.lst", "SkerryCallsigns.lst"},
        {"data/game/Models/Swift/Swift.ini", "Swift.ini"},
        {"data/game/Models/Swift/SwiftLoadouts.ini", "SwiftLoadouts.ini"},
    };
    for (const auto& file : files) writeScratchFile(file[1], sourceFile(file[0]));
    std::string gamePath = folder;
    for (char& c : gamePath)
        if (c == '/') c = '\\';
    return gamePath;
}

}  // namespace fuzz
