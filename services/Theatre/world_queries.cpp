// The world manager's questions: point, segment and terrain hit tests, the ground height and normal
// with the height providers asked before the terrain, and the orientation of the ground.
#include "services/Theatre/world_manager.h"

#include <cmath>

#include "support/interfaces/game_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/ter.h"
#include "support/vector_math.h"

namespace {

// The collision part of an object the hit tests may hit: active, not the one ignored; else null.
CollisionPart* hittablePart(GameObject* o, ObjectHandle ignore) {
    // With kNoObject as ignore no object is left out, and the ID is not even asked for.
    if (o == nullptr || !o->isActive() || (ignore != kNoObject && o->getObjectID() == ignore)) return nullptr;
    void* part = nullptr;
    o->getInterface(kInterfaceCollision, &part);
    return static_cast<CollisionPart*>(part);
}

}  // namespace

void WorldManager::setResult(HitResult* out, int32_t kind, int32_t id, const double point[3]) {
    out->kind = kind;
    out->id = id;
    for (int k = 0; k < 3; ++k) out->point[k] = point[k];
}

float WorldManager::terrainHeight(double x, double y) const {
    return ter_ != nullptr ? ter_->terGetSurfaceHeight(x, y) : 0.0f;
}

float WorldManager::tileValue(double x, double y) const {
    return ter_ != nullptr ? ter_->terGetTileValue(x, y) : 0.0f;
}

int WorldManager::wldCheckPointHit(const double point[3], HitResult* out, ObjectHandle ignore) {
    if (point == nullptr || out == nullptr) return 0;
    // On a miss only id is written; kind and point keep what the caller had in them, so the return
    // value decides whether they count.
    out->id = -1;
    const int32_t center = cellOf(point);
    // A point outside the grid skips the objects but is still tested against mission targets and
    // the terrain.
    if (center >= 0) {
        int32_t searched[9];
        // An object is registered in the one cell of its position although its body may reach
        // across the border, so the surrounding cells are searched too.
        const int32_t n = neighbourCells(center, searched);
        for (int32_t k = 0; k < n; ++k) {
            const WorldCell& c = *cells_.record(searched[k]);
            for (int32_t i = 0; i < c.slotCount; ++i) {
                GameObject* o = c.slots[i];
                CollisionPart* part = hittablePart(o, ignore);
                // The first object in cell and slot order that contains the point is reported,
                // without comparing distances.
                if (part == nullptr || !part->containsPoint(point)) continue;
                setResult(out, kHitObject, o->getObjectID(), point);
                return 1;
            }
        }
    }
    if (msn_ != nullptr) {
        const TargetHandle target = msn_->msnFindTargetAt(point, 0);
        if (namesTarget(target)) {
            setResult(out, kHitMissionTarget, target, point);
            return 1;
        }
    }
    if (ter_ != nullptr && tileValue(point[0], point[1]) >= point[2] &&
        terrainHeight(point[0], point[1]) <= point[2]) {
        setResult(out, kHitGround, -1, point);
        return 1;
    }
    return 0;
}

bool WorldManager::groundContact(const double to[3], const double from[3], HitResult* out) {
    if (ter_ == nullptr) return false;
    TerrainLineResult line{};
    // terIntersectLine answers 0 when the line meets the ground; other values leave out untouched.
    if (ter_->terIntersectLine(to, from, &line) != 0) return false;
    setResult(out, kHitGround, -1, line.point);
    return true;
}

int WorldManager::wldCheckSegmentHit(const double to[3], const double from[3], HitResult* out,
                                     ObjectHandle ignore) {
    if (to == nullptr || from == nullptr || out == nullptr) return 0;
    out->id = -1;
    const int32_t first = cellOf(from);
    const int32_t second = cellOf(to);
    // The start cell is searched before the end cell. If both ends lie in cell 12 the list is 12,
    // -1, so its objects are not tested twice; an end outside the grid is -1 as well and is
    // skipped.
    const int32_t tested[2] = {first, second != first ? second : -1};
    for (int32_t index : tested) {
        if (index < 0) continue;
        const WorldCell& c = *cells_.record(index);
        for (int32_t i = 0; i < c.slotCount; ++i) {
            GameObject* o = c.slots[i];
            CollisionPart* part = hittablePart(o, ignore);
            double hit[3];
            if (part == nullptr || !part->intersectSegment(to, from, hit)) continue;
            // The first object hit in slot order ends the search, even if another is nearer to the
            // start.
            setResult(out, kHitObject, o->getObjectID(), hit);
            return 1;
        }
    }
    if (msn_ != nullptr) {
        double point[3] = {0.0, 0.0, 0.0};
        const TargetHandle target = msn_->msnIntersectTargets(to, from, point);
        // The return value alone does not tell a hit: -1 has bit 30 set too, which is why
        // namesTarget excludes it first.
        if (namesTarget(target)) {
            setResult(out, kHitMissionTarget, target, point);
            return 1;
        }
    }
    // The ground is asked last, so it is reported only when neither an object nor a mission target
    // was hit.
    return groundContact(to, from, out) ? 1 : 0;
}

// The answer is the reverse of the other hit tests: 0 means the ground was hit, 1 that the way is
// clear or an argument was null. On a miss nothing is written to out, not even id.
int WorldManager::wldCheckTerrainHit(const double to[3], const double from[3], int32_t, HitResult* out) {
    if (to == nullptr || from == nullptr || out == nullptr) return 1;
    return groundContact(to, from, out) ? 0 : 1;
}

int32_t WorldManager::wldTerrainQuery(const double a[3], const double b[3]) {
    // Without a terrain nothing stands in the way.
    return ter_ != nullptr ? ter_->terLineOfSight(a, b) : 1;
}

// --- ground height and height providers

HeightProviderPart* WorldManager::findProvider(double x, double y) {
    // The provider found last is tried first, as successive queries tend to fall on the same deck.
    // Where two decks overlap, it therefore wins over an earlier one in the list.
    if (cachedProvider_ != nullptr && cachedProvider_->isOverDeck(x, y)) return cachedProvider_;
    for (int32_t i = 0; i < providers_.count(); ++i) {
        auto* p = static_cast<HeightProviderPart*>(providers_.item(i));
        if (p != cachedProvider_ && p->isOverDeck(x, y)) {
            cachedProvider_ = p;
            return p;
        }
    }
    // A miss empties the cache, so wldGetHeightProviderInfo does not go on naming a deck that the
    // last queried position was not over.
    cachedProvider_ = nullptr;
    return nullptr;
}

float WorldManager::wldGetGroundHeight(double x, double y) {
    // A provider's deck replaces the terrain height outright; the two are not compared.
    if (HeightProviderPart* p = findProvider(x, y)) return p->getDeckHeight();
    return terrainHeight(x, y);
}

float WorldManager::wldGetGroundHeightAndNormal(double x, double y, float outNormal[3]) {
    if (HeightProviderPart* p = findProvider(x, y)) {
        if (outNormal != nullptr) p->getDeckNormal(outNormal);
        return p->getDeckHeight();
    }
    if (outNormal != nullptr) {
        if (ter_ != nullptr) {
            ter_->terGetNormal(x, y, outNormal);
        } else {
            // Without a terrain the ground is a level plane at height 0, so its normal points
            // straight up.
            outNormal[0] = outNormal[1] = 0.0f;
            outNormal[2] = 1.0f;
        }
    }
    return terrainHeight(x, y);
}

int WorldManager::wldIsOverHeightProvider(double x, double y) {
    return findProvider(x, y) != nullptr ? 1 : 0;
}

// Answers for the position of the latest height or provider query, because findProvider leaves its
// result in the cache. Call it right after such a query, before another one changes the cache.
int WorldManager::wldGetHeightProviderInfo(void** out) {
    if (out == nullptr) return 0;
    if (cachedProvider_ == nullptr) {
        *out = nullptr;
        return 0;
    }
    return cachedProvider_->getInterface(kInterfaceGameObject, out);
}

float WorldManager::wldGetMaxProviderHeight() { return maxProviderHeight_; }

void WorldManager::wldAddHeightProvider(GameObject* object) {
    if (object == nullptr) return;
    void* part = nullptr;
    object->getInterface(kInterfaceHeightProvider, &part);
    if (part == nullptr) return;
    // Each part is listed once. Removal takes out a single entry, so a duplicate would stay behind
    // and be called after its object had left.
    for (int32_t i = 0; i < providers_.count(); ++i)
        if (providers_.item(i) == part) return;
    if (!providers_.arrPush(part)) return;
    // The height is read once, on adding, and the maximum is not lowered on removal: it covers all
    // providers added since start().
    const float top = static_cast<HeightProviderPart*>(part)->getDeckValue();
    if (top > maxProviderHeight_) maxProviderHeight_ = top;
}

void WorldManager::wldRemoveHeightProvider(GameObject* object) {
    if (object == nullptr) return;
    void* part = nullptr;
    object->getInterface(kInterfaceHeightProvider, &part);
    if (part == nullptr) return;
    // The cache must go along with the list entry, since findProvider calls the cached part before
    // it looks at the list.
    if (cachedProvider_ == part) cachedProvider_ = nullptr;
    for (int32_t i = 0; i < providers_.count(); ++i) {
        if (providers_.item(i) != part) continue;
        // Shifting keeps the order, which decides between overlapping decks. Removing B from A, B,
        // C gives A, C, C, and the pop leaves A, C.
        for (int32_t k = i + 1; k < providers_.count(); ++k) providers_.setItem(k - 1, providers_.item(k));
        providers_.arrPop();
        return;
    }
}

// --- ground orientation

void WorldManager::wldGetGroundOrientation(const double position[3], float heading, float m[9]) {
    if (position == nullptr || m == nullptr) return;
    const double x = position[0];
    const double y = position[1];
    const float c = std::cos(heading);
    const float s = std::sin(heading);
    const float h0 = terrainHeight(x, y);
    const float h1 = terrainHeight(x + c, y - s);
    const float h2 = terrainHeight(x + s, y + c);
    // The height differences tilt the two horizontal directions along the slope. Where the ground
    // rises by 1 per unit of x, heading 0 gives (1, 0, 1) before normalising.
    Vec3 first{c, -s, h1 - h0};
    const Vec3 second{s, c, h2 - h0};
    vecNormalize(first);
    Vec3 third;
    vecCross(third, first, second);
    vecNormalize(third);
    Vec3 forward;
    // On a slope first and second need not be at right angles: a rise of 1 along both x and y
    // gives (1, 0, 1) and (0, 1, 1). The middle axis is therefore taken from the other two, and
    // needs no normalising because they are perpendicular unit vectors.
    vecCross(forward, third, first);
    const Vec3 rows[3] = {first, forward, third};
    for (int r = 0; r < 3; ++r) {
        m[3 * r] = rows[r].x;
        m[3 * r + 1] = rows[r].y;
        m[3 * r + 2] = rows[r].z;
    }
}
