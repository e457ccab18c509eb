// The parts of a campaign save that mission control writes: the theatre state snapshot and the
// squadron roster, each a count followed by fixed-size records, field by field and little-endian,
// through an open file of the file manager.
//
// Theatre state: int32 area count n, n area states of 12 bytes (active, alignment, age: int32 each),
// int32 target count m, m target states of 8 bytes (active, detection, damage, repair progress: int16
// each). Roster: int32 count, then count pilot records of 224 bytes.
//
// The readers trust nothing: a count above what the file holds, above what the loaded theatre has
// (when one is given) or the roster's limit, or a short read, gives 0 and leaves the destination as
// it was. The writers give 0 when the file manager wrote less than asked.
#pragma once

#include <cstdint>

struct TargetModelSnapshot;
class TargetAreaModel;
class SquadronRoster;
class NationList;

inline constexpr int32_t kAreaStateBytes = 12;
inline constexpr int32_t kTargetStateBytes = 8;
inline constexpr int32_t kPilotRecordBytes = 224;

int tamWriteState(const TargetModelSnapshot& snapshot, int32_t file);
// With a model, the counts may not exceed its areas and its target pool.
int tamReadState(TargetModelSnapshot& snapshot, int32_t file, const TargetAreaModel* model = nullptr);
int rosterWriteRecords(const SquadronRoster& roster, int32_t file);
// The pilots read take the nation of their record's nation name from the list (none without one).
int rosterReadRecords(SquadronRoster& roster, int32_t file, NationList* nations = nullptr);
