// The round module's gun data: the gun list with its tracer sets and hit-effect sets, the drag
// table over Mach number squared, and the [GunData]/[TracerData] settings, read from
// "Roundmodel.ini" when the module starts and prepared at each flight's load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "objects/lookup_table.h"
#include "support/interfaces/gun_types.h"
#include "support/material.h"

class DynamicMesh;
struct RenderMesh;

// One tracer set: a copy of the tracer material with its texture, and the quads of the frame.
struct GunTracerSet {
    std::string texture;
    MaterialDefinition material{};
    DynamicMesh* mesh = nullptr;
    RenderMesh* record = nullptr;  // the mesh's buffers (null without a mesh)
};

inline constexpr const char* kRoundModuleFile = "Roundmodel.ini";

class GunTypes final : public GunTypeList {
public:
    GunTypes();
    ~GunTypes();
    int32_t findType(const char* name) override;
    int getType(int32_t index, GunRecord** out) override;
    int findTypeRecord(const char* name, GunRecord** out) override;
    const char* getDataFileName() override { return listPath_.c_str(); }
    void reload() override;

    // Reads Roundmodel.ini, the gun list and the ballistic table; 1 unless a gun record failed.
    int readAll();
    void freeAll();
    // At a flight's load, through the module's services: ids of the effects and sounds, tracer
    // meshes with their index pattern, each record's type, group and sets.
    void prepareForFlight(int32_t objectType, int32_t objectGroup);
    // At the unload: the tracer meshes given back.
    void releaseFlight();
    // Empties (preRender) and draws (postRender) every tracer set's buffer.
    void clearTracers();
    void drawTracers();

    // What a flight's rounds did: counted as rounds are made and tracers drawn, logged at the unload
    // ("Roundmodel: %d rounds fired in the flight, %d of them tracers, tracers drawn in %d frames").
    struct FlightCounts {
        int32_t rounds = 0;
        int32_t tracerRounds = 0;
        int32_t tracerFrames = 0;
    };
    FlightCounts& flightCounts() { return counts_; }

    int32_t count() const { return static_cast<int32_t>(records_.size()); }
    const LookupTable1D& dragTable() const { return drag_; }
    int32_t armingTime() const { return armingTime_; }
    float minMachSquared() const { return minMachSquared_; }
    int32_t maxVertexCount() const { return maxVertices_; }
    int32_t maxIndexCount() const { return maxIndices_; }

private:
    void readBallisticTable(const char* name);

    std::vector<std::unique_ptr<GunRecord>> records_;
    std::vector<std::unique_ptr<GunTracerSet>> tracers_;
    std::vector<std::unique_ptr<GunHitEffectSet>> hitSets_;
    LookupTable1D drag_{};
    std::string moduleFolder_;  // the working folder the module file was read in
    std::string listPath_;
    int32_t armingTime_ = 0;
    float minMachSquared_ = 0.0f;
    int32_t maxVertices_ = 0;
    int32_t maxIndices_ = 0;
    MaterialDefinition tracerMaterial_{};
    FlightCounts counts_{};
};

GunTypes& roundGunTypes();
