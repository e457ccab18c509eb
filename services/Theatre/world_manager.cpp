// The world manager's life, limits, grid and the registration of objects in cells.
#include "services/Theatre/world_manager.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/ter.h"
#include "support/module_globals.h"

// Keeps the bounds that positions are tested against or clamped to, and a grid in which an object
// takes one slot of the cell under its position. Both are sized from the terrain service, so
// start() has to fetch it before limits or grid are set. Until limits are set, the tests accept
// every position. The caller keeps an object's place as an integer handle, -1 while it is out of
// the grid; a move to another cell is a removal followed by a search for a free slot. Insertion
// and removal share each cell's nextFree mark, which keeps that search short.
void WorldManager::start() {
    ImInterface* im = moduleGlobals().im;
    // A missing service is logged once here by the interface manager; its calls are left out.
    imGet(im, "TER", &ter_);
    imGet(im, "OBJ", &obj_);
    imGet(im, "MSN", &msn_);
    imGet(im, "SND", &snd_);
    imGet(im, "PTS", &pts_);
    instant_.blockArrayAlloc(kInstantEvents);
    timed_.blockArrayAlloc(kTimedEvents);
    instantCount_ = timedCount_ = 0;
    limitsSet_ = 0;
    maxProviderHeight_ = 0.0f;
    cachedProvider_ = nullptr;
}

void WorldManager::stop() {
    freeCells();
    instant_.blockArrayFree();
    timed_.blockArrayFree();
    instantCount_ = timedCount_ = 0;
    providers_.arrClear();
    cachedProvider_ = nullptr;
    modFree(scratch_);
    scratch_ = nullptr;
    scratchCapacity_ = 0;
    ImInterface* im = moduleGlobals().im;
    imRelease(im, "MSN", &msn_);
    imRelease(im, "OBJ", &obj_);
    imRelease(im, "TER", &ter_);
    imRelease(im, "SND", &snd_);
    imRelease(im, "PTS", &pts_);
}

// --- limits

void WorldManager::wldSetWorldLimits(float margin, float maxAltitude, float minHeightAboveGround) {
    // Without a terrain both extents are 0, so a positive margin ends in the fallback below and
    // both axes run from 0 to 0.
    const double width = ter_ != nullptr ? ter_->terGetWidth() : 0.0;
    const double length = ter_ != nullptr ? ter_->terGetLength() : 0.0;
    // A margin that leaves no room along an axis (the terrain narrower than twice the margin) would
    // make the lower limit pass the upper one, and the clamp would throw every position from one edge
    // to the other: that axis keeps the terrain's whole extent instead.
    auto axis = [margin](double extent, double& lo, double& hi, const char* name) {
        lo = margin;
        hi = extent - margin;
        // With an extent of 1000 and a margin of 100 the axis runs from 100 to 900. With a margin
        // of 600 it would run from 600 to 400, so it becomes 0 to 1000.
        if (lo <= hi) return;
        dbgPrint("World limits: a border of %.0f m leaves no room on the terrain's %s of %.0f m; objects "
                 "are kept on the terrain instead",
                 static_cast<double>(margin), name, extent);
        lo = 0.0;
        hi = extent;
    };
    axis(width, minX_, maxX_, "width");
    axis(length, minY_, maxY_, "length");
    maxAltitude_ = maxAltitude;
    minHeightAboveGround_ = minHeightAboveGround;
    limitsSet_ = 1;
}

int WorldManager::wldIsInsideArea(const double p[3]) {
    if (!limitsSet_ || p == nullptr) return 1;
    return p[0] >= minX_ && p[0] <= maxX_ && p[1] >= minY_ && p[1] <= maxY_ ? 1 : 0;
}

int WorldManager::wldClampToArea(double p[3]) {
    if (!limitsSet_ || p == nullptr) return 1;
    int unchanged = 1;
    auto clamp = [&unchanged](double& v, double lo, double hi) {
        if (v < lo) {
            v = lo;
            unchanged = 0;
        } else if (v > hi) {
            v = hi;
            unchanged = 0;
        }
    };
    clamp(p[0], minX_, maxX_);
    clamp(p[1], minY_, maxY_);
    return unchanged;
}

int WorldManager::wldIsInsideVolume(const double p[3]) {
    if (!limitsSet_ || p == nullptr) return 1;
    if (!wldIsInsideArea(p) || p[2] > maxAltitude_) return 0;
    // The tile value is a cheap first test: if the point clears it, the surface height is not
    // asked for. This is right only while a tile's value is no lower than the surface in it. With
    // a clearance of 10, a tile value of 200 and a surface at 150, a point at 250 passes here,
    // while one at 180 passes only on the next line.
    if (tileValue(p[0], p[1]) + minHeightAboveGround_ <= p[2]) return 1;
    return terrainHeight(p[0], p[1]) + minHeightAboveGround_ > p[2] ? 0 : 1;
}

int WorldManager::wldClampToVolume(double p[3]) {
    if (!limitsSet_ || p == nullptr) return 1;
    // The horizontal clamp comes first because the ground lookups below must use the corrected x
    // and y.
    int unchanged = wldClampToArea(p);
    if (p[2] > maxAltitude_) {
        p[2] = maxAltitude_;
        return 0;
    }
    if (tileValue(p[0], p[1]) + minHeightAboveGround_ > p[2]) {
        const double ground = terrainHeight(p[0], p[1]) + minHeightAboveGround_;
        if (ground > p[2]) {
            p[2] = ground;
            unchanged = 0;
        }
    }
    return unchanged;
}

// Returns null and leaves out untouched until limits are set. The centre's height is half the
// maximum altitude, counted from 0 and not from the ground.
double* WorldManager::wldGetWorldCenter(double out[3]) {
    if (!limitsSet_ || out == nullptr) return nullptr;
    out[0] = (minX_ + maxX_) / 2.0;
    out[1] = (minY_ + maxY_) / 2.0;
    out[2] = maxAltitude_ / 2.0;
    return out;
}

// --- grid

void WorldManager::wldCreateGrid(int32_t cellsAcross, int32_t cellsDown, int32_t capacity) {
    freeCells();
    // Multiplied in 64 bits: 65536 x 65536 would not fit in 32 bits and could slip past the limit.
    const int64_t count = static_cast<int64_t>(cellsAcross) * cellsDown;
    // The sides need tests of their own. 40000 x 1 is within the cell count but does not fit the
    // 16-bit members, and -2 x -3 gives a positive count of 6.
    if (count > 0 && (cellsAcross > kMaxCellsPerSide || cellsDown > kMaxCellsPerSide || count > kMaxCells ||
                      cellsAcross < 1 || cellsDown < 1)) {
        // The cell handle has 16 bits for the cell: such a grid cannot be addressed.
        dbgPrint("World grid of %d x %d cells refused!", cellsAcross, cellsDown);
        return;
    }
    if (!cells_.blockArrayAlloc(static_cast<int32_t>(count))) return;
    cellsAcross_ = static_cast<int16_t>(cellsAcross);
    cellsDown_ = static_cast<int16_t>(cellsDown);
    const double width = ter_ != nullptr ? ter_->terGetWidth() : 0.0;
    const double length = ter_ != nullptr ? ter_->terGetLength() : 0.0;
    // Without an extent no position has a cell: a scale that is not a number fails every test.
    const double none = std::numeric_limits<double>::quiet_NaN();
    columnScale_ = width > 0.0 && std::isfinite(width) ? cellsAcross / width : none;
    rowScale_ = length > 0.0 && std::isfinite(length) ? cellsDown / length : none;
    const int32_t slots = capacity > 0 && capacity < kPointerArrayLimit ? capacity : 0;
    for (int32_t i = 0; i < cells_.count(); ++i) {
        WorldCell& c = *cells_.record(i);
        // Only the index and the slot block are set here; the counts and nextFree must come zeroed
        // from the record array.
        c.index = i;
        if (slots > 0) {
            c.slots = static_cast<GameObject**>(modAlloc(sizeof(GameObject*) * static_cast<size_t>(slots)));
            // If the allocation fails the capacity stays 0, and growSlots tries again when the
            // first object enters the cell.
            if (c.slots != nullptr) c.slotCapacity = slots;
        }
    }
}

void WorldManager::wldDestroyGrid() { freeCells(); }

void WorldManager::freeCells() {
    // The slot blocks go first, since the only pointers to them lie in the records freed next.
    for (int32_t i = 0; i < cells_.count(); ++i) modFree(cells_.record(i)->slots);
    cells_.blockArrayFree();
    cellsAcross_ = cellsDown_ = 0;
    columnScale_ = rowScale_ = 0.0;
}

int32_t WorldManager::cellOf(const double p[3]) const {
    if (cells_.count() == 0 || p == nullptr) return -1;
    // Truncated toward zero, then tested as doubles: infinities and NaN never reach an int.
    const double column = std::trunc(p[0] * columnScale_);
    const double row = std::trunc(p[1] * rowScale_);
    // Written as negated ranges so that NaN, which fails every comparison, also gives -1.
    if (!(column >= 0.0 && column < cellsAcross_) || !(row >= 0.0 && row < cellsDown_)) return -1;
    // With 10 cells across a width of 1000, x = 250 gives 2.5 and so column 2; in row 3 that is
    // cell 2 + 3 * 10 = 32.
    return static_cast<int32_t>(column) + static_cast<int32_t>(row) * cellsAcross_;
}

// Capacity goes from 0 to 8, then doubles. The old block is freed only once the new one is filled,
// so a failure leaves the cell as it was. Entries from slotCount on are not initialised and must
// not be read.
bool WorldManager::growSlots(WorldCell& c) {
    const int64_t doubled = c.slotCapacity > 0 ? static_cast<int64_t>(c.slotCapacity) * 2 : 8;
    if (doubled >= kPointerArrayLimit) return false;
    auto** block = static_cast<GameObject**>(modAlloc(sizeof(GameObject*) * static_cast<size_t>(doubled)));
    if (block == nullptr) return false;
    if (c.slotCount > 0) std::memcpy(block, c.slots, sizeof(GameObject*) * static_cast<size_t>(c.slotCount));
    modFree(c.slots);
    c.slots = block;
    c.slotCapacity = static_cast<int32_t>(doubled);
    return true;
}

void WorldManager::wldUpdateObjectCell(GameObject* object, const double position[3], int32_t* handle) {
    if (handle == nullptr) return;
    const int32_t target = cellOf(position);
    if (target < 0 || object == nullptr) {
        wldRemoveObjectFromCell(object, handle);
        return;
    }
    // An object still in its cell keeps its slot and handle, so this can be called for every
    // movement at little cost.
    if (*handle != -1 && (*handle & 0xFFFF) == target) return;
    // This also sets the handle to -1, so the early returns below leave the object cleanly
    // unregistered.
    wldRemoveObjectFromCell(object, handle);
    WorldCell& c = *cells_.record(target);
    int32_t slot = c.nextFree;
    while (slot < c.slotCount && c.slots[slot] != nullptr) ++slot;
    if (slot == c.slotCount) {
        // A slot beyond what the handle can name leaves the object out of the grid.
        if (slot > kMaxCellSlot) return;
        if (c.slotCount == c.slotCapacity && !growSlots(c)) return;
        ++c.slotCount;
    }
    c.slots[slot] = object;
    // The scan passed only occupied slots, so none below this one is free. With slots A, null, B
    // and nextFree 1, the object takes slot 1 and nextFree becomes 2. Cell 5 with slot 1 gives the
    // handle 5 + 65536 = 65541.
    c.nextFree = slot + 1;
    *handle = target | (slot << 16);
}

void WorldManager::wldRemoveObjectFromCell(GameObject* object, int32_t* handle) {
    if (handle == nullptr) return;
    if (*handle != -1) {
        const int32_t index = *handle & 0xFFFF;
        const int32_t slot = (*handle >> 16) & kMaxCellSlot;
        WorldCell* c = cells_.record(index);
        // The slot is cleared only if it still holds this object, so an outdated handle cannot
        // evict another one.
        if (c != nullptr && slot < c->slotCount && c->slots[slot] == object) {
            // The slot is emptied, not closed up: shifting the others would make their handles
            // name the wrong slots.
            c->slots[slot] = nullptr;
            if (slot < c->nextFree) c->nextFree = slot;
        }
    }
    *handle = -1;
}
