// A double of the terrain engine's terrain list (TER) for the pickers and set-up screens: terrains a
// test lists with their short name, full name (none when null) and dogfight-only flag; terFindTerrain
// matches short names without regard to case. Every other operation does nothing. Header only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/strings.h"
#include "testing/noop_services.h"

namespace testkit {

class TerrainListDouble final : public NoopTer {
public:
    struct Terrain {
        std::string name;
        const char* fullName;  // null: the terrain has no full name
        int dogfightOnly = 0;
        // The files of its entry (terGetCurrentTerrain), relative to the folder.
        std::string folder = {};
        std::string dataFile = {};
        std::string targetFile = {};
    };
    std::vector<Terrain> terrains;

    const Terrain* at(int32_t i) const {
        return i >= 0 && i < static_cast<int32_t>(terrains.size()) ? &terrains[static_cast<size_t>(i)]
                                                                   : nullptr;
    }
    int32_t terGetNumTerrains() override { return static_cast<int32_t>(terrains.size()); }
    const char* terGetTerrainFullName(int32_t i) override { return at(i) ? at(i)->fullName : nullptr; }
    const char* terGetTerrainName(int32_t i) override { return at(i) ? at(i)->name.c_str() : nullptr; }
    int32_t terFindTerrain(const char* name) override {
        for (size_t i = 0; i < terrains.size(); ++i)
            if (name != nullptr && strEqual(terrains[i].name.c_str(), name, 0))
                return static_cast<int32_t>(i);
        return -1;
    }
    int32_t terIsDogfightOnly(int32_t i) override { return at(i) ? at(i)->dogfightOnly : 0; }
    // Selects by short name; the current terrain's entry points into the selected terrain's texts.
    int32_t terSelectTerrain(const char* name) override {
        current = terFindTerrain(name);
        return current >= 0 ? 1 : 0;
    }
    int32_t terGetCurrentTerrain(TerrainEntry** out) override {
        Terrain* t = current >= 0 && current < static_cast<int32_t>(terrains.size())
                         ? &terrains[static_cast<size_t>(current)]
                         : nullptr;
        if (out != nullptr) *out = nullptr;
        if (t == nullptr) return 0;
        entry = TerrainEntry{};
        entry.name = t->name.data();
        entry.folder = t->folder.data();
        entry.DataFile = t->dataFile.data();
        entry.TargetFile = t->targetFile.data();
        entry.DogfightOnly = t->dogfightOnly;
        if (out != nullptr) *out = &entry;
        return 1;
    }
    int32_t current = -1;
    TerrainEntry entry{};
};

}  // namespace testkit
