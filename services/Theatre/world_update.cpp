// Hit events and the step of the grid: timed events count down, every cell's objects collide, the
// active events hit the objects of the cells they reach, and each event's own cell asks mission
// control for a target and starts its effect and sound.
#include "services/Theatre/world_manager.h"

#include <cmath>

#include "support/interfaces/game_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/snd.h"
#include "support/module_globals.h"

namespace {

// The objects touch when the sphere of radius r around a holds b, tested axis by axis.
bool withinReach(const double a[3], const double b[3], float r) {
    const double r2 = static_cast<double>(r) * r;
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double dz = b[2] - a[2];
    const double x2 = dx * dx;
    if (!(x2 <= r2)) return false;
    const double xy2 = x2 + dy * dy;
    return xy2 <= r2 && xy2 + dz * dz <= r2;
}

}  // namespace

HitEvent* WorldManager::event(int32_t number) const {
    return number < kInstantEvents ? instant_.record(number) : timed_.record(number - kInstantEvents);
}

void WorldManager::wldAddHitEvent(const HitEvent* source) {
    if (source == nullptr) return;
    if (source->delay > 0.0f) {
        HitEvent* e = timedCount_ < kTimedEvents ? timed_.record(timedCount_) : nullptr;
        if (e == nullptr) return;
        *e = *source;
        e->centerCell = -1;
        ++timedCount_;
        return;
    }
    HitEvent* e = instantCount_ < kInstantEvents ? instant_.record(instantCount_) : nullptr;
    if (e == nullptr) return;
    *e = *source;
    e->centerCell = -1;
    activate(instantCount_++);
}

int32_t WorldManager::neighbourCells(int32_t center, int32_t out[9]) const {
    // Cells are numbered row by row, so at the left and right edges the block's side columns fall
    // into the neighbouring rows. In index order, each cell once (a grid one or two cells wide
    // would otherwise name a cell more than once).
    int32_t n = 0;
    const int32_t count = cells_.count();
    for (int32_t row = -1; row <= 1; ++row) {
        for (int32_t column = -1; column <= 1; ++column) {
            const int32_t index = center + row * cellsAcross_ + column;
            if (index < 0 || index >= count) continue;
            bool seen = false;
            for (int32_t k = 0; k < n && !seen; ++k) seen = out[k] == index;
            if (!seen) {
                int32_t k = n++;
                while (k > 0 && out[k - 1] > index) {
                    out[k] = out[k - 1];
                    --k;
                }
                out[k] = index;
            }
        }
    }
    return n;
}

int32_t WorldManager::neighbourCellsOutside(const double p[3], int32_t out[9]) const {
    // An event just outside the grid reaches the edge cells beside it (real neighbours, no wrap).
    if (cells_.count() == 0) return 0;
    const double column = std::trunc(p[0] * columnScale_);
    const double row = std::trunc(p[1] * rowScale_);
    if (!(column >= -1.0 && column <= cellsAcross_) || !(row >= -1.0 && row <= cellsDown_)) return 0;
    const auto c0 = static_cast<int32_t>(column);
    const auto r0 = static_cast<int32_t>(row);
    int32_t n = 0;
    for (int32_t r = r0 - 1; r <= r0 + 1; ++r)
        for (int32_t c = c0 - 1; c <= c0 + 1; ++c)
            if (r >= 0 && r < cellsDown_ && c >= 0 && c < cellsAcross_) out[n++] = c + r * cellsAcross_;
    return n;
}

void WorldManager::enterHit(int32_t cellIndex, int32_t number) {
    WorldCell& c = *cells_.record(cellIndex);
    if (c.hitCount >= kCellHitSlots) return;
    c.hits[c.hitCount++] = static_cast<uint16_t>(number);
    if (updating_ && cellIndex < processingCell_) lateHits_ = true;
}

void WorldManager::activate(int32_t number) {
    HitEvent& e = *event(number);
    e.centerCell = cellOf(e.position);
    int32_t reached[9];
    const int32_t n = e.centerCell >= 0 ? neighbourCells(e.centerCell, reached)
                                        : neighbourCellsOutside(e.position, reached);
    for (int32_t i = 0; i < n; ++i) enterHit(reached[i], number);
}

int32_t WorldManager::gatherObjects(const WorldCell& c) {
    if (scratchCapacity_ < c.slotCount) {
        auto* block =
            static_cast<CellObject*>(modAlloc(sizeof(CellObject) * static_cast<size_t>(c.slotCount)));
        if (block == nullptr) return 0;
        modFree(scratch_);
        scratch_ = block;
        scratchCapacity_ = c.slotCount;
    }
    int32_t n = 0;
    for (int32_t i = 0; i < c.slotCount; ++i) {
        GameObject* o = c.slots[i];
        if (o == nullptr || !o->isActive()) continue;
        void* motion = nullptr;
        void* collision = nullptr;
        o->getInterface(kInterfaceMotionState, &motion);
        o->getInterface(kInterfaceCollision, &collision);
        if (motion == nullptr || collision == nullptr) continue;
        CellObject& entry = scratch_[n++];
        entry.object = o;
        entry.motion = static_cast<MotionState*>(motion);
        entry.collision = static_cast<CollisionPart*>(collision);
        DVec3 p{};
        entry.motion->getPosition(&p);
        entry.position[0] = p.x;
        entry.position[1] = p.y;
        entry.position[2] = p.z;
        entry.radius = entry.collision->getBoundingRadius();
    }
    return n;
}

void WorldManager::collideObjects(int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        CellObject& a = scratch_[i];
        const int aCollides = a.collision->checksCollisions();
        for (int32_t j = i + 1; j < count; ++j) {
            CellObject& b = scratch_[j];
            if (!aCollides && !b.collision->checksCollisions()) continue;
            const float reach = a.radius + b.radius;
            if (!withinReach(a.position, b.position, reach)) continue;
            const ObjectHandle aId = a.object->getObjectID();
            const ObjectHandle bId = b.object->getObjectID();
            if (!a.collision->acceptsCollision(bId) || !b.collision->acceptsCollision(aId)) continue;
            a.collision->onCollision(bId);
            b.collision->onCollision(aId);
        }
    }
}

void WorldManager::processHits(WorldCell& c, int32_t count) {
    // Handlers may raise events that reach this very cell: the count is read again each time.
    for (int32_t h = 0; h < c.hitCount; ++h) {
        const HitEvent e = *event(c.hits[h]);
        const float radiusSquared = e.radius * e.radius;
        for (int32_t i = 0; i < count; ++i) {
            CellObject& o = scratch_[i];
            if ((e.source != kNoObject && o.object->getObjectID() == e.source) || !o.object->isActive())
                continue;
            if (!withinReach(o.position, e.position, o.radius + e.radius)) continue;
            void* part = nullptr;
            o.object->getInterface(kInterfaceDamage, &part);
            if (part == nullptr) continue;
            static_cast<DamagePart*>(part)->applyBlast(e.position, e.energy, radiusSquared, e.valueB,
                                                       e.valueA, e.valueC);
        }
        if (e.centerCell == c.index) startEventEffects(e);
    }
    c.hitCount = 0;
}

void WorldManager::startEventEffects(const HitEvent& e) {
    if (msn_ != nullptr) {
        const TargetHandle target = msn_->msnFindTargetAt(e.position, 1);
        if (namesTarget(target))
            msn_->msnHitTarget(target, e.position, e.energy, e.radius * e.radius, e.valueB, e.valueA,
                               e.valueC);
    }
    if (e.effectId != -1 && pts_ != nullptr) {
        EffectStartRecord record{};
        for (int k = 0; k < 3; ++k) record.position[k] = e.position[k];
        record.scale = 1.0f;
        EffectHandle handle = kNoEffect;
        pts_->ptsStartEffect(&handle, e.effectId, &record, 0.0f);
    }
    if (e.soundId != -1 && snd_ != nullptr) {
        int channel = -1;
        snd_->sndPlaySound3D(&channel, e.soundId, e.position, 0);
    }
}

void WorldManager::wldUpdate(float dt) {
    updating_ = true;
    processingCell_ = -1;
    lateHits_ = false;
    for (int32_t i = 0; i < timedCount_; ++i) {
        HitEvent& e = *timed_.record(i);
        e.delay -= dt;
        if (e.delay <= 0.0f) activate(kInstantEvents + i);
    }
    for (int32_t i = 0; i < cells_.count(); ++i) {
        WorldCell& c = *cells_.record(i);
        processingCell_ = i;
        // A lone object has no pair; without hits there is nothing to do.
        if (c.hitCount == 0 && c.slotCount < 2) continue;
        const int32_t count = gatherObjects(c);
        collideObjects(count);
        if (c.hitCount > 0) processHits(c, count);
    }
    // Events raised by handlers after their cells were processed still take effect in this step.
    processingCell_ = cells_.count();
    while (lateHits_) {
        lateHits_ = false;
        for (int32_t i = 0; i < cells_.count(); ++i) {
            WorldCell& c = *cells_.record(i);
            if (c.hitCount == 0) continue;
            processHits(c, gatherObjects(c));
        }
    }
    updating_ = false;
    // The timed list keeps its pending events (those not activated), each once, at its front.
    int32_t kept = 0;
    for (int32_t i = 0; i < timedCount_; ++i) {
        const HitEvent& e = *timed_.record(i);
        if (!(e.delay <= 0.0f)) {
            if (kept != i) *timed_.record(kept) = e;
            ++kept;
        }
    }
    timedCount_ = kept;
    instantCount_ = 0;
}
