// The ground type list: every ground unit type named by the type list file of "Landfixture.ini", read
// once when the static ground module is attached, in list order (entries whose data file is missing
// or rejected are skipped, so the indices stay consecutive). Types are marked and their flight
// resources (models, effects, sounds, turret nodes, the component order) loaded per flight.
#pragma once

#include <cstdint>

#include "support/interfaces/ground_types.h"
#include "support/pointer_array.h"

class GroundTypes final : public GroundTypeList {
public:
    GroundTypes() = default;
    ~GroundTypes() { freeAll(); }
    GroundTypes(const GroundTypes&) = delete;
    GroundTypes& operator=(const GroundTypes&) = delete;

    int32_t count() override { return records.count(); }
    const char* getTypeFullName(int32_t index) override;
    const char* getTypeName(int32_t index) override;
    int32_t findType(const char* name) override;
    GroundTypeRecord* getType(int32_t index, GroundTypeRecord** out) override;
    int findTypeRecord(const char* name, GroundTypeRecord** out) override;
    const char* getDataFileName() override { return dataFileName; }
    void reload() override;
    void markTypeUsed(int32_t index) override;
    void loadMarkedTypes() override;
    void requestType(GroundUnitCreateParams* params) override;

    // Frees every record with its components and systems.
    void freeAll();
    GroundTypeRecord* at(int32_t index) const { return static_cast<GroundTypeRecord*>(records.item(index)); }

    PointerArray records;  // GroundTypeRecord*
    char dataFileName[260] = {};
};

// The module's data file, read by the three ground modules.
inline constexpr const char* kGroundModuleFile = "Landfixture.ini";

// Reads the list named by "Landfixture.ini" in the working folder (its [LandfixtureData]
// DataDirectory and LandfixtureTypeList): the working folder and the data folder become the
// module's; the records already in the list are freed first. The working folder is restored
// afterwards. The number of types read.
int32_t readGroundTypeList(GroundTypes& list);
// Every record: not used, models not loaded (each flight loads its resources anew).
void clearUsedTypes(GroundTypes& list);
// The flight resources of one type, in the working folder: sounds, the model (nothing more when it
// does not load), damaged and destroyed models, the destroyed effect, the turret nodes, the movement
// emitter, the component order and the largest sound range. 1 when the model loaded.
int loadGroundTypeResources(GroundTypeRecord& type);
