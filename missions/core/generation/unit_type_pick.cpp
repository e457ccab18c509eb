// The choice of aircraft and ground unit types: a weighted draw over the loaded types, each weighted by
// its years in service (own types) or on export (allies' types) and by its value.
#include <algorithm>
#include <cstdlib>

#include "missions/core/generation/generation.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/theatre/target_choice.h"
#include "missions/core/theatre/weighted_list.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/ground_types.h"

namespace {

// The result of msnCompareAlignments that counts as allied; any other result bars another nation's
// type from the draw.
constexpr int32_t kSameSide = 1;

// The years and availabilities a type's draw reads, for aircraft and ground types alike.
struct TypeYears {
    // An availability below 1 bars the type from the draw it belongs to, whatever the years say.
    // Above that it caps how long the weight keeps growing, see typeWeight.
    int32_t serviceStart, serviceEnd, exportStart, exportEnd, availability, exportAvailability;
};

// Both ends of the period count. The earliest year limits when service began, not the year asked
// for: service 1975 to 1990 passes for 1980 with earliest 1970 but fails with earliest 1976. A
// pass also means that year minus start is not negative and availability is at least 1, which
// typeWeight's ramp relies on.
bool inService(const TypeYears& t, int32_t year, int32_t earliest) {
    return t.availability >= 1 && earliest <= t.serviceStart && t.serviceStart <= year &&
           year <= t.serviceEnd;
}

bool onExport(const TypeYears& t, int32_t year, int32_t earliest) {
    return t.exportAvailability >= 1 && earliest <= t.exportStart && t.exportStart <= year &&
           year <= t.exportEnd;
}

// Drops weights that the division in typeWeight brought down to 0: a value of 9 in its first year
// gives 9 * 10 / 100 = 0, so that type can't be drawn. The narrowing cast relies on typeWeight's
// cap.
void addWeighted(int32_t index, int64_t weight) {
    if (weight > 0) weightedListAdd(tamCandidateList(), index, static_cast<int32_t>(weight));
}

// How a type stands to the requesting side: its own (or the generic nation's), another nation's, or
// without a nation record (only with an empty nation list).
enum class Owner { kOwn, kOther, kNone };

struct OwnerInfo {
    Owner owner;
    int32_t alignment;  // the owning nation's, for kOther
};

// The generic name is tested first, so generic types are own types for every requester. With
// genericOnly set nothing else is, and nationId is not read.
OwnerInfo ownerOf(MissionControlBase& control, const char* nationName, int32_t nationId, bool genericOnly) {
    NationList& nations = control.nations;
    if (nations.nationListIsGenericName(nationName)) return {Owner::kOwn, 0};
    const NationRecord* owner = nations.nationListFind(nationName);
    if (owner == nullptr) return {Owner::kNone, 0};
    if (!genericOnly && owner->id == nationId) return {Owner::kOwn, 0};
    return {Owner::kOther, owner->alignment};
}

// An unknown nation id yields alignment 0, which is then compared like any other.
int32_t nationAlignment(MissionControlBase& control, int32_t nationId) {
    const NationRecord* nation = control.nations.nationListGetById(nationId);
    return nation != nullptr ? nation->alignment : 0;
}

// The values are matched by position and all have one type, so a changed field order in TypeYears
// would compile and silently swap years.
TypeYears yearsOf(const GroundMissionData& m) {
    return {m.serviceStartYear, m.serviceEndYear, m.exportStartYear,
            m.exportEndYear,    m.availability,   m.exportAvailability};
}

// The ground draw of both kinds: with a nation (forSide false) or for the side of an alignment.
int32_t pickGround(MissionControlBase& control, int32_t role, int32_t ownOnly, int32_t nationId,
                   int32_t alignment, bool forSide, int32_t fallBack) {
    // This is the same shared list that addWeighted fills, so it must be emptied before each draw
    // or types of an earlier request would take part.
    WeightedList& list = tamCandidateList();
    weightedListClear(list);
    GroundTypeList* types = missionModule().groundTypes;
    if (types == nullptr) return -1;
    const int32_t year = control.missionData.header.startDate.year;
    const int32_t side = forSide ? alignment : nationAlignment(control, nationId);
    int32_t fallBackType = -1;
    int64_t fallBackDistance = 0;
    // Keeps the type whose service start lies nearest to the mission year, before or after it. On
    // a tie the lower index stays: for 1980, a type from 1985 is not replaced by a later entry
    // from 1975. Export years play no part here.
    auto candidate = [&](int32_t index, const GroundMissionData& m) {
        const int64_t distance = std::llabs(static_cast<int64_t>(year) - m.serviceStartYear);
        if (fallBackType < 0 || distance < fallBackDistance) {
            fallBackType = index;
            fallBackDistance = distance;
        }
    };
    const int32_t count = types->count();
    for (int32_t i = 0; i < count; ++i) {
        const GroundTypeRecord* type = types->getType(i, nullptr);
        if (type == nullptr || type->mission.role != role) continue;
        const GroundMissionData& m = type->mission;
        const TypeYears years = yearsOf(m);
        const OwnerInfo owner = ownerOf(control, m.nation, nationId, forSide);
        switch (owner.owner) {
        case Owner::kOwn:
            if (inService(years, year, INT32_MIN))
                addWeighted(i, typeWeight(m.roleValue, year - years.serviceStart, years.availability, 20));
            else
                candidate(i, m);
            break;
        case Owner::kOther: {
            // A type of a nation that is not allied is skipped even as a fallback. An allied one
            // held back by ownOnly or by its export terms can still be returned as the fallback.
            const bool allied = control.msnCompareAlignments(owner.alignment, side) == kSameSide;
            if (allied && (forSide || ownOnly == 0) && onExport(years, year, INT32_MIN))
                addWeighted(i,
                            typeWeight(m.roleValue, year - years.exportStart, years.exportAvailability, 10));
            else if (allied)
                candidate(i, m);
            break;
        }
        case Owner::kNone: candidate(i, m); break;
        }
    }
    // The fallback replaces only a pick of -1, and is itself -1 when no type of the role qualified
    // as a candidate.
    const int32_t picked = weightedListPick(list);
    return picked == -1 && fallBack != 0 ? fallBackType : picked;
}

}  // namespace

// The percentage starts at 10 and grows by perYear for each year until availability - 1 years have
// passed. With value 50, availability 5 and perYear 20, three years give 70 percent and weight 35;
// ten years count as four and give 90 percent, weight 45.
int64_t typeWeight(int64_t value, int64_t yearsIn, int64_t availability, int32_t perYear) {
    const int64_t w = perYear * std::min(yearsIn, availability - 1) + 10;
    return std::min(value * w / 100, kMaxTypeWeight);
}

// Unlike the ground draw, the year comes from the caller and there is no nearest-year fallback.
// The rating serves both as the threshold and as the value that is weighted.
int32_t msnPickAircraftType(MissionControlBase& control, int32_t role, int32_t minRating,
                            int32_t earliestYear, int32_t year, int32_t ownOnly, int32_t nationId) {
    WeightedList& list = tamCandidateList();
    weightedListClear(list);
    ObjectTypeList* types = missionModule().aircraftTypes;
    if (types == nullptr) return -1;
    const int32_t side = nationAlignment(control, nationId);
    const int32_t count = types->getTypeCount();
    for (int32_t i = 0; i < count; ++i) {
        AircraftTypeRecord* type = nullptr;
        if (!types->getType(i, &type) || type == nullptr) continue;
        const AircraftMissionData& m = type->missionData;
        if (m.role != role || m.rating < minRating) continue;
        const TypeYears years{m.serviceStartYear, m.serviceEndYear, m.exportStartYear,
                              m.exportEndYear,    m.availability,   m.exportAvailability};
        const OwnerInfo owner = ownerOf(control, m.nationName, nationId, false);
        // An own type is judged by its service years alone; when those fail, its export years are
        // not tried.
        if (owner.owner == Owner::kOwn) {
            if (inService(years, year, earliestYear))
                addWeighted(i, typeWeight(m.rating, year - years.serviceStart, years.availability, 20));
        } else if (owner.owner == Owner::kOther && ownOnly == 0 && onExport(years, year, earliestYear) &&
                   control.msnCompareAlignments(owner.alignment, side) == kSameSide) {
            addWeighted(i, typeWeight(m.rating, year - years.exportStart, years.exportAvailability, 10));
        }
    }
    return weightedListPick(list);
}

int32_t msnPickGroundUnitType(MissionControlBase& control, int32_t role, int32_t ownOnly, int32_t nationId,
                              int32_t fallBack) {
    return pickGround(control, role, ownOnly, nationId, 0, false, fallBack);
}

int32_t MissionControlBase::msnPickGroundUnitTypeForSide(int32_t role, int32_t alignment, int32_t fallBack) {
    // The -1 is never read, because forSide makes ownerOf skip the id and takes the side from the
    // alignment. Apart from generic types, all types of the side are therefore drawn on their
    // export terms.
    return pickGround(*this, role, 0, -1, alignment, true, fallBack);
}
