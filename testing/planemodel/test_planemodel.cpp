// Testplanemodel: a test aircraft type, installed as Planemodel.so in a test's game folder (see
// test_planemodel_api.h). Its aircraft are plain objects with an information part, a motion state and
// an order part that writes every call down; asleep (ASLEEP) they count as inactive, as the real
// aircraft do.
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"
#include "support/strings.h"
#include "testing/part_doubles.h"
#include "testing/planemodel/test_planemodel_api.h"

namespace {

constexpr const char* kTag = "TPLN";
// The probe is registered under this code in InitObjectDLL and unregistered under it in
// ExitObjectDLL, so both must use the same string.
constexpr const char* kProbeCode = "TPM";

// Declared ahead because Book holds pointers to planes while the methods of TestPlane in turn
// write into the book.
class TestPlane;

// The module's book of what happened.
struct Book {
    std::vector<TestPlaneEvent> events;
    std::vector<TestPlane*> planes;  // in creation order; null once destroyed
    // Filled in step with planes, so one index names a plane and the record it was made from. An
    // entry stays when its plane is destroyed.
    std::vector<AircraftRecord> records;
    // Answers by command code for the whole module; a plane's own answers_ take precedence.
    std::map<int32_t, int32_t> answers;
    std::map<int32_t, int32_t> marks;
    int32_t loads = 0;
    // Creations still to be refused; createObject counts it down to 0.
    int32_t refusals = 0;
    // The mask of the ASLEEP status flag, fetched by PlaneType::load. While it is 0, no plane
    // counts as asleep.
    ObjectFlags asleep = 0;
};
// Lives from InitObjectDLL to ExitObjectDLL. Apart from the destructor of TestPlane, the code here
// uses it without a null check, so planes, type and probe may be called only in between.
Book* g_book = nullptr;
ObjectType* g_typeObject = nullptr;

// One object carries the parts a formation or mission talks to, and getInterface hands them out.
// Orders do not steer the plane: they end up as events in the book, and only velocity moves it.
class TestPlane final : public GameObject,
                        public testkit::TableInfo,
                        public testkit::StoredMotion,
                        public testkit::IdleOrderPart,
                        public DamagePart {
public:
    explicit TestPlane(const AircraftRecord& record) {
        name = record.head.name;
        position = record.head.position;
        heading_ = record.head.heading;
        speed_ = record.head.speed;
        // Heading 0 points along +y and a quarter turn along +x: speed 200 gives (0, 200, 0) at
        // heading 0 and about (200, 0, 0) at pi/2. The angle is in radians, and the plane starts
        // in level flight.
        velocity = Vec3{speed_ * std::sin(heading_), speed_ * std::cos(heading_), 0.0f};
        objectFlags_ = record.head.flags;
        active_ = 1;
    }
    ~TestPlane() override {
        // A plane may be destroyed after ExitObjectDLL has deleted the book. While the book
        // exists, the slot is set to null instead of being erased, so later planes keep their
        // index and still match records.
        if (g_book == nullptr) return;
        for (TestPlane*& p : g_book->planes)
            if (p == this) p = nullptr;
    }
    int getInterface(int32_t kind, void** out) override {
        if (out == nullptr) return 0;
        // The caller gets an untyped pointer, so each case casts to the exact base first. With
        // several bases these lie at different addresses, and a plain this would be read as the
        // wrong type. An unknown kind stores null and returns 0.
        switch (kind) {
        case kInterfaceObject:
        case kInterfaceGameObject: *out = static_cast<GameObject*>(this); break;
        case kInterfaceObjectType: *out = g_typeObject; break;
        case kInterfaceObjectInfo: *out = static_cast<ObjectInfo*>(this); break;
        case kInterfaceMotionState: *out = static_cast<MotionState*>(this); break;
        case kInterfaceAIOrder: *out = static_cast<AIOrderPart*>(this); break;
        case kInterfaceDamage: *out = static_cast<DamagePart*>(this); break;
        default: *out = nullptr; break;
        }
        return *out != nullptr ? 1 : 0;
    }
    // Two things make a plane inactive: a damage state of 4 or more, which lasts, and the ASLEEP
    // flag, which counts only while it is set in objectFlags_.
    int isActive() override { return active_ != 0 && (objectFlags_ & g_book->asleep) == 0 ? 1 : 0; }
    void update(float dt) override {
        position.x += velocity.x * dt;
        position.y += velocity.y * dt;
        position.z += velocity.z * dt;
    }
    float getForwardSpeed() override { return speed_; }
    float getHeading() override { return heading_; }
    void setAngles(const Vec3* angles) override {
        // Only the y component is used, as the heading. The velocity stays, so the plane keeps
        // moving in its former direction.
        if (angles != nullptr) heading_ = angles->y;
    }
    void setVelocity(const Vec3* v) override {
        StoredMotion::setVelocity(v);
        // Keeps getForwardSpeed in step with the new vector, climb included: (3, 4, 0) gives 5.
        // The heading is not derived from it.
        speed_ = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    }

    int getDamageState() override { return damageState_; }
    void setDamageState(int state) override {
        damageState_ = state;
        // Nothing in this class sets active_ again after the constructor, so going back to a lower
        // state does not revive the plane.
        if (state >= 4) active_ = 0;
    }
    void markRemoved() override { setDamageState(5); }
    void applyHit(const double*, const double*, float, ObjectHandle, int) override {}
    void applyBlast(const double*, float, float, ObjectHandle, int, int) override {}
    int isInvulnerable() override { return 0; }
    void setInvulnerable(int) override {}

    int32_t giveOrder(int32_t order, int32_t value) override {
        note(kPlaneOrder, order, value, nullptr, 0);
        return 1;
    }
    int32_t executeCommand(int32_t code, int32_t a, void* value) override {
        // Noted before the answer is looked up, so a command answered with 0 is in the events too.
        note(kPlaneCommand, code, a, value, code);
        const auto own = answers_.find(code);
        const auto it = g_book->answers.find(code);
        // The plane's own answer wins, then the module-wide one, then 0. With setAnswer(56, 1) and
        // setPlaneAnswer(h, 56, 0), plane h answers 0 and the others 1. An own answer of 0
        // therefore counts as an answer, not as unset.
        const int32_t answer = own != answers_.end()         ? own->second
                               : it != g_book->answers.end() ? it->second
                                                             : 0;
        // Only an accepted command 56 changes the target; a refused one leaves the id that
        // getTargetID reported before.
        if (code == 56 && answer != 0 && value != nullptr) target_ = *static_cast<int32_t*>(value);
        return answer;
    }
    int32_t getOrder(int32_t*) override { return state_; }
    ObjectHandle getTargetID() override { return target_; }
    void setPilot(int32_t state, ObjectHandle target) {
        state_ = state;
        target_ = target;
    }
    void setOwnAnswer(int32_t command, int32_t answer) { answers_[command] = answer; }
    void setWaypoint(int32_t index) override {
        waypoint_ = index;
        note(kPlaneWaypoint, 0, index, nullptr, 0);
    }
    int32_t getWaypoint() override { return waypoint_; }
    void setWaypointSource(ObjectHandle source) override { note(kPlaneLeader, 0, source, nullptr, 0); }
    void setVector(const float v[3]) override {
        // Builds its event by hand because note copies three doubles for a point, while this
        // vector holds floats that must be converted one by one.
        TestPlaneEvent e{};
        e.object = objectId_;
        e.call = kPlaneOffset;
        e.a = -1;
        for (int k = 0; k < 3; ++k) e.point[k] = v[k];
        e.hasValue = 1;
        g_book->events.push_back(e);
    }

private:
    // Appends one event to the book. The value is copied during the call, as the event keeps no
    // pointer to it. valueCode tells what value points to; callers without a value pass null and
    // 0, and hasValue stays 0.
    void note(int32_t call, int32_t code, int32_t a, void* value, int32_t valueCode) {
        TestPlaneEvent e{};
        e.object = objectId_;
        e.call = call;
        e.code = code;
        e.a = a;
        if (value != nullptr) {
            e.hasValue = 1;
            // Here value must point to three doubles, since the copy takes the full size of point.
            // Command 33 brings a float and 56 an int32_t, both kept in e.value; other commands
            // leave only hasValue set.
            if (valueCode == 32 || valueCode == 72)
                std::memcpy(e.point, value, sizeof e.point);
            else if (valueCode == 33)
                e.value = *static_cast<float*>(value);
            else if (valueCode == 56)
                e.value = static_cast<float>(*static_cast<int32_t*>(value));
        }
        g_book->events.push_back(e);
    }
    float heading_ = 0.0f;
    float speed_ = 0.0f;
    int32_t waypoint_ = -1;
    int damageState_ = 0;
    int32_t state_ = 0;
    ObjectHandle target_ = kNoObject;
    std::map<int32_t, int32_t> answers_;
};

// A list with names but no type records: getType stores null and returns 0, and findTypeRecord
// returns 0 without touching its output. The index checks rest on name(), which gives null outside
// 0 and 1.
class PlaneTypes final : public ObjectTypeList {
public:
    int32_t getTypeCount() override { return 2; }
    const char* getTypeFullName(int32_t index) override { return name(index); }
    const char* getTypeName(int32_t index) override { return name(index); }
    // Returns 0 for "Swift", 1 for "Heron" and -1 for a name not in the list.
    int32_t findType(const char* n) override {
        for (int32_t i = 0; i < 2; ++i)
            if (strEqual(n, name(i), 0)) return i;
        return -1;
    }
    int getType(int32_t, AircraftTypeRecord** out) override {
        if (out != nullptr) *out = nullptr;
        return 0;
    }
    int findTypeRecord(const char*, AircraftTypeRecord**) override { return 0; }
    const char* getDataFileName() override { return "Planemodel.ini"; }
    int reloadTypeData(int32_t, const char*) override { return 0; }
    int getTypeValue(int32_t) override { return 0; }
    uint32_t hasRole(int32_t, int32_t, int) override { return 0; }
    int checkTypeValue(int32_t index, const int32_t*) override { return name(index) != nullptr ? 1 : 0; }
    const char* getTypePathA(int32_t) override { return nullptr; }
    const char* getTypePathB(int32_t) override { return nullptr; }
    const char* getTypePathC(int32_t) override { return nullptr; }
    int32_t markTypeUsed(int32_t index) override {
        // A first mark creates the entry at 0 and raises it to 1. The index is not checked, so
        // marks outside the list are counted too.
        ++g_book->marks[index];
        return index;
    }
    void loadTypes() override { ++g_book->loads; }
    int loadType(ObjectCreateParams*) override { return 1; }

private:
    static const char* name(int32_t index) {
        static const char* const kNames[] = {"Swift", "Heron"};
        return index >= 0 && index < 2 ? kNames[index] : nullptr;
    }
};

class PlaneType final : public ObjectType {
public:
    int attach() override { return 1; }
    void detach() override {}
    int load() override {
        ObjInterface* obj = nullptr;
        imGet(moduleGlobals().im, "OBJ", &obj);
        // The bit is looked up by name because the object list of the game folder defines the
        // status flags. Without an object manager the mask keeps its value.
        if (obj != nullptr) g_book->asleep = obj->objGetStatusFlags("ASLEEP");
        imRelease(moduleGlobals().im, "OBJ", &obj);
        return 1;
    }
    int unload() override { return 1; }
    void* getTypeList(void* value) override {
        if (value != nullptr) *static_cast<ObjectTypeList**>(value) = &types_;
        return value;
    }
    GameObject* createObject(const void* params) override {
        if (params == nullptr) return nullptr;
        // A refusal is used up before anything is made, so a refused plane appears neither in
        // planes nor in records. After refuseCreations(2) two calls return null and the third
        // creates. A call with null params uses up no refusal.
        if (g_book->refusals > 0) {
            --g_book->refusals;
            return nullptr;
        }
        // The params must point to an AircraftRecord; the type is not checked.
        const auto& record = *static_cast<const AircraftRecord*>(params);
        auto* plane = new TestPlane(record);
        if (plane == nullptr) return nullptr;
        g_book->planes.push_back(plane);
        g_book->records.push_back(record);
        return plane;
    }
    int deleteObject(GameObject** object) override {
        // On success the caller's pointer is cleared, so a second call with the same variable
        // returns 0.
        if (object == nullptr || *object == nullptr) return 0;
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void preRender() override {}
    void postRender() override {}
    void postRenderSecond() override {}

private:
    PlaneTypes types_;
};

// The test's view into the book. It has no state of its own, and calls that take a handle search
// the planes and do nothing when none matches.
class Probe final : public TestPlaneProbe {
public:
    int32_t eventCount() override { return static_cast<int32_t>(g_book->events.size()); }
    int eventAt(int32_t index, TestPlaneEvent* out) override {
        if (index < 0 || index >= eventCount() || out == nullptr) return 0;
        *out = g_book->events[static_cast<size_t>(index)];
        return 1;
    }
    // Drops the events only; answers, marks, refusals and the created planes stay.
    void clearEvents() override { g_book->events.clear(); }
    int32_t createdCount() override { return static_cast<int32_t>(g_book->planes.size()); }
    ObjectHandle createdHandle(int32_t index) override {
        if (index < 0 || index >= createdCount()) return kNoObject;
        TestPlane* p = g_book->planes[static_cast<size_t>(index)];
        // A destroyed plane gives kNoObject, while its index and its record remain readable.
        return p != nullptr ? p->getObjectID() : kNoObject;
    }
    int createdRecord(int32_t index, AircraftRecord* out) override {
        if (index < 0 || index >= createdCount() || out == nullptr) return 0;
        *out = g_book->records[static_cast<size_t>(index)];
        return 1;
    }
    // Writes the velocity field directly, so update follows the new vector while the reported
    // speed and heading stay as they were.
    void setVelocity(ObjectHandle handle, const double v[3]) override {
        for (TestPlane* p : g_book->planes)
            if (p != nullptr && p->getObjectID() == handle)
                p->velocity =
                    Vec3{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
    }
    void setAnswer(int32_t command, int32_t answer) override { g_book->answers[command] = answer; }
    // Replaces what is left of an earlier count instead of adding to it; 0 ends the refusals.
    void refuseCreations(int32_t n) override { g_book->refusals = n; }
    int32_t markCount(int32_t type) override {
        // Uses find so that asking about an unmarked type adds no entry to the map.
        const auto it = g_book->marks.find(type);
        return it != g_book->marks.end() ? it->second : 0;
    }
    int32_t loadTypesCount() override { return g_book->loads; }
    void setDamageState(ObjectHandle handle, int32_t state) override {
        for (TestPlane* p : g_book->planes)
            if (p != nullptr && p->getObjectID() == handle) p->setDamageState(state);
    }
    void setPilot(ObjectHandle handle, int32_t state, ObjectHandle target) override {
        for (TestPlane* p : g_book->planes)
            if (p != nullptr && p->getObjectID() == handle) p->setPilot(state, target);
    }
    void setPlaneAnswer(ObjectHandle handle, int32_t command, int32_t answer) override {
        for (TestPlane* p : g_book->planes)
            if (p != nullptr && p->getObjectID() == handle) p->setOwnAnswer(command, answer);
    }
};

PlaneType g_type;
Probe g_probe;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    // The book must exist before the probe is registered, because the probe's methods read it
    // without a check.
    g_book = new Book;
    g_typeObject = &g_type;
    im->imRegisterInterface(kProbeCode, static_cast<TestPlaneProbe*>(&g_probe), nullptr);
    dbgPrint("Planemodel (test) DLL Initialized...");
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    // The probe is unregistered before the book goes, so it cannot be looked up without one.
    // modExitGlue comes last, after the final use of moduleGlobals().im.
    moduleGlobals().im->imUnregisterInterface(kProbeCode);
    delete g_book;
    g_book = nullptr;
    g_typeObject = nullptr;
    dbgPrint("Planemodel (test) DLL Deinitialized...");
    return modExitGlue(kTag);
}
