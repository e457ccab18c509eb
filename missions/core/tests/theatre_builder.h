// A small theatre for the tests and benchmarks of the theatre model: one target type per kind
// (type k has kind k) and areas whose targets are given by kind, detection, damage and activity,
// laid out as the theatre reader lays them out (the pool area after area, each area's list
// referring into it in file order).
#pragma once

#include <cstdio>
#include <vector>

#include "missions/core/target_area_model.h"

namespace theatretest {

struct TargetSetup {
    int16_t kind;  // -1: a target whose type name matched no type
    int16_t detection = 0;
    int16_t damage = 0;
    int16_t active = 1;
};

inline void buildTheatre(TargetAreaModel& model, const std::vector<std::vector<TargetSetup>>& areas) {
    model.tamFreeAll();
    model.types.blockArrayAlloc(kTargetKindCount);
    for (TargetTypeRecord* type = model.types.begin(); type != model.types.end(); ++type) {
        const int k = static_cast<int>(type - model.types.begin());
        std::snprintf(type->name, sizeof type->name, "Type%02d", k);
        type->kind = static_cast<int16_t>(k);
        type->targetValue = 10 * k;
    }
    size_t total = 0;
    for (const auto& a : areas) total += a.size();
    model.areas.blockArrayAlloc(static_cast<int32_t>(areas.size()));
    model.pool.blockArrayAlloc(static_cast<int32_t>(total));
    int32_t next = 0;
    for (size_t i = 0; i < areas.size(); ++i) {
        TargetAreaRecord* record = model.areas.record(static_cast<int32_t>(i));
        if (record == nullptr) return;
        TargetAreaRecord& area = *record;
        std::snprintf(area.name, sizeof area.name, "Area%03zu", i + 1);
        area.active = 1;
        area.position[0] = 1000.0 * static_cast<double>(i);
        area.position[1] = -500.0 * static_cast<double>(i);
        area.location = static_cast<int32_t>(i % 3);
        if (areas[i].empty()) continue;
        model.areaTargetsAllocate(area, static_cast<int32_t>(areas[i].size()));
        for (size_t t = 0; t < areas[i].size(); ++t) {
            const TargetSetup& setup = areas[i][t];
            TargetRecord& target = *model.pool.record(next++);
            target.active = setup.active;
            target.detection = setup.detection;
            target.damage = setup.damage;
            target.type = setup.kind >= 0 ? model.types.record(setup.kind) : nullptr;
            target.indexInArea = static_cast<int32_t>(t);
            target.groundObjectId = -1;
            target.effectHandle = -1;
            area.targets.items[t] = &target;
        }
    }
    model.tamRecountAll();
}

}  // namespace theatretest
