// The infrared and ground searches: every object of the group scored; the best one in line of
// sight wins.
#include "objects/Rocketmodel/seeker_search.h"

#include "objects/module_state.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/wld.h"

namespace {

// Passed to the object query's filter through its integer user value. It points to the caller's
// record and gathers the best result so far, so it has to outlive the query call.
struct SearchFrame {
    const WeaponRecord* r;
    DVec3 seeker;
    Vec3 forward;
    SearchResult result;
    bool infrared;
};

// Any nonzero terrain answer counts as a clear line; without a world interface nothing blocks the
// view.
bool lineOfSight(const double a[3], const DVec3& seeker) {
    WldInterface* wld = objectModuleState().wld;
    const double b[3] = {seeker.x, seeker.y, seeker.z};
    return wld == nullptr || wld->wldTerrainQuery(a, b) != 0;
}

// The distance factor and direction test shared by both searches: 0 when out of range or cone.
float rangeFactor(const WeaponRecord& r, const DVec3& seeker, const Vec3& forward, const double p[3],
                  float cosine, Vec3& unit) {
    const float range2 = r.guided.seeker.range * r.guided.seeker.range;
    // Subtract in double and narrow only the difference, so large world coordinates don't cost
    // precision.
    Vec3 d{static_cast<float>(p[0] - seeker.x), static_cast<float>(p[1] - seeker.y),
           static_cast<float>(p[2] - seeker.z)};
    const float d2 = vecLengthSquared(d);
    if (!(d2 < range2)) return 0.0f;
    // Within 1 m the factor stops growing, which also avoids dividing by zero.
    const float f = d2 > 1.0f ? 1.0f / d2 : 1.0f;
    unit = d;
    vecNormalize(unit);
    // A larger cosine means a narrower cone: a target 45 degrees off gives about 0.71 and passes a
    // limit of 0.5 (60 degrees off axis).
    if (vecDot(unit, forward) < cosine) return 0.0f;
    // Range squared over distance squared: a 30000 m seeker gets 900 at 1000 m and 225 at 2000 m.
    return f * range2;
}

// Scores one object and keeps it in the frame if it beats the best so far. The score is worked out
// first, so the terrain query runs only for objects that would take the lead.
int visit(GameObject* object, intptr_t user) {
    auto* frame = reinterpret_cast<SearchFrame*>(user);
    const WeaponRecord& r = *frame->r;
    float score = 0.0f;
    double p[3];
    if (frame->infrared) {
        score = infraredScore(r, frame->seeker, frame->forward, object, false);
        SensorTargetPart* t = nullptr;
        object->getInterface(kInterfaceSensorTarget, reinterpret_cast<void**>(&t));
        if (t == nullptr) return 0;
        const double s[3] = {frame->seeker.x, frame->seeker.y, frame->seeker.z};
        t->getHeatSourcePosition(s, p);
    } else {
        SensorTargetPart* t = nullptr;
        object->getInterface(kInterfaceSensorTarget, reinterpret_cast<void**>(&t));
        if (t == nullptr) return 0;
        const double s[3] = {frame->seeker.x, frame->seeker.y, frame->seeker.z};
        const float v = t->getRadarSignalAt(s);
        if (!(v > 0.0f)) return 0;
        t->getAimPoint(p, s);
        Vec3 unit;
        score = rangeFactor(r, frame->seeker, frame->forward, p, r.guided.seeker.acquisitionCosine, unit) * v;
    }
    // The comparison is strict: a zero score never wins, and of two equal scores the earlier
    // object stays.
    if (score > frame->result.score && lineOfSight(p, frame->seeker)) {
        frame->result.score = score;
        frame->result.best = object->getObjectID();
    }
    // Accept no object, so that the query goes on through the whole group; the answer is in the
    // frame.
    return 0;
}

SearchResult search(const WeaponRecord& r, const DVec3& seeker, const Vec3& forward, bool infrared) {
    ObjectModuleState& s = objectModuleState();
    SearchFrame frame{&r, seeker, forward, {}, infrared};
    if (s.obj == nullptr) return frame.result;
    ObjectQuery q{};
    q.kind = kQueryNextMatch;
    q.group = infrared ? s.aircraftGroup : s.landfixtureGroup;
    q.filter = visit;
    q.userValue = reinterpret_cast<intptr_t>(&frame);
    s.obj->objFindObject(-1, 1, &q);
    return frame.result;
}

}  // namespace

float infraredScore(const WeaponRecord& r, const DVec3& seeker, const Vec3& forward, GameObject* object,
                    bool gimbal) {
    SensorTargetPart* t = nullptr;
    if (object == nullptr || !object->isActive() ||
        !object->getInterface(kInterfaceSensorTarget, reinterpret_cast<void**>(&t)) || t == nullptr)
        return 0.0f;
    const double s[3] = {seeker.x, seeker.y, seeker.z};
    double p[3];
    t->getHeatSourcePosition(s, p);
    Vec3 unit;
    const float cosine = gimbal ? r.guided.seeker.gimbalCosine : r.guided.seeker.acquisitionCosine;
    const float f = rangeFactor(r, seeker, forward, p, cosine, unit);
    if (!(f > 0.0f)) return 0.0f;
    float aspect = 1.0f;
    if ((r.guided.motor.seekerFlags & kSeekerAllAspect) == 0) {
        const bool tail = (r.guided.motor.seekerFlags & kSeekerTailAspect) != 0;
        // Cosine of 30 degrees for tail-only seekers; otherwise the whole rear half of the target
        // qualifies.
        const float c0 = tail ? 0.8660254f : 0.0f;
        MotionState* m = nullptr;
        Vec3 w{0.0f, 1.0f, 0.0f};
        if (object->getInterface(kInterfaceMotionState, reinterpret_cast<void**>(&m)) && m != nullptr)
            m->getForwardVector(&w);
        // Near 1 when the target flies straight away from the seeker, negative when it comes
        // toward it.
        const float c = vecDot(w, unit);
        if (c < c0) return 0.0f;
        // Rises linearly from 0 at the limit to 1 dead astern: for a tail-only seeker, 0.933 gives
        // about 0.5.
        aspect = (c - c0) / (1.0f - c0);
    }
    const float score = t->getInfraredSignature(s) * f * aspect * 0.25f;
    // Only the gimbal check tests the terrain here; in a search, visit does it.
    if (gimbal && !lineOfSight(p, seeker)) return 0.0f;
    return score;
}

SearchResult infraredSearch(const WeaponRecord& r, const DVec3& seeker, const Vec3& forward) {
    return search(r, seeker, forward, true);
}

// Scores here are the distance factor times the radar signal, without the infrared aspect and
// quarter factors, so the two searches' scores aren't on one scale.
SearchResult groundSearch(const WeaponRecord& r, const DVec3& seeker, const Vec3& forward) {
    return search(r, seeker, forward, false);
}
