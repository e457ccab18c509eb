// The object framework's damageable objects: one step of 500 objects with 8 components and 4 systems
// each (controller, component step, damage step), and one blast that reaches every component of all
// of them. The objects are built directly on the framework (no object manager), over stand-ins of
// the world grid and a model that is always visible.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "objects/component_data.h"
#include "objects/damageable_object.h"
#include "objects/module_state.h"
#include "objects/object_component.h"
#include "objects/object_system.h"
#include "objects/tests/framework_doubles.h"
#include "support/interfaces/object_create_params.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"
#include "testing/module_doubles.h"

namespace {

constexpr int kObjects = 500;
constexpr int kComponents = 8;
constexpr int kSystems = 4;

// The C runtime's generator, enough for the rolls of the rules.
class LcgRnd final : public RndInterface {
public:
    void rndSetSeed(uint32_t s) override { state_ = s; }
    uint32_t rndGetSeed() override { return state_; }
    // The draw is 0 to 32767, so for a positive scale the result runs from 0 up to but not
    // including the scale; a draw of 16384 gives exactly half.
    float rndRandomFloat(float scale) override { return scale * static_cast<float>(next()) / 32768.0f; }
    // The product is formed in 64 bits because a large n times the draw would overflow an int.
    // With n = 6 a draw of 16384 gives 3, and n = 0 gives 0.
    int rndRandomInt(int n) override { return static_cast<int>(static_cast<int64_t>(n) * next() / 32768); }
    int rndRandom() override { return next(); }

private:
    int next() {
        // The unsigned state wraps modulo 2^32 by design. From the starting state 1 it becomes
        // 2745024, whose upper bits give 41 as the first draw.
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }
    uint32_t state_ = 1;
};

// It asks for both the step and the update call, and leaves a trace of each in its owner's
// stepSums, so the work has a visible result.
class StepSystem final : public ObjectSystem {
public:
    using ObjectSystem::ObjectSystem;
    int wantsStep() override { return 1; }
    int wantsUpdate() override { return 1; }
    void stepSystem() override { owner->stepSums[0] += 1.0f; }
    void updateSystem() override { owner->stepSums[1] += strength; }
};

ObjectSystem* makeSystem(SystemData* record, ObjectState* owner) { return new StepSystem(record, owner); }

class BenchObject final : public DamageableObject {
public:
    explicit BenchObject(const ObjectCreateParams* p) { onInit(p); }
};

// All 500 objects are built over one shared set of 8 component records and 32 system records; only
// the ObjectComponent instances are made per object. The records must therefore outlive every
// object.
class Fleet {
public:
    Fleet() {
        previousRnd_ = moduleGlobals().rnd;
        moduleGlobals().rnd = &rnd_;
        ObjectModuleState& s = objectModuleState();
        // Resetting everything first keeps settings left by another benchmark out of this one.
        s = ObjectModuleState{};
        s.obj = &obj_;
        s.wld = &wld_;
        s.settings.volumeStructurePoint = 1.0e6f;  // the blast wears the parts down but never breaks them
        s.systemFactory = makeSystem;
        for (int c = 0; c < kComponents; ++c) {
            auto r = std::make_unique<ComponentData>();
            // The centres run from -7 to 7 in steps of 2 and each box is 2 wide, so neighbours
            // touch: the first spans -8 to -6, the second -6 to -4.
            const float x = static_cast<float>(c) * 2.0f - 7.0f;
            r->box = Box3{{x + 1.0f, 1.0f, 1.0f}, {x - 1.0f, -1.0f, -1.0f}};
            r->centre = Vec3{x, 0.0f, 0.0f};
            r->radius = 1.7f;
            r->strength = 8.0e6f;
            r->mass = 100.0f;
            // Component 0 is the root, and the other seven hang directly from it.
            r->parentIndex = c == 0 ? -1 : 0;
            for (int k = 0; k < kSystems; ++k) {
                auto sd = std::make_unique<SystemData>();
                sd->box = r->box;
                sd->centre = r->centre;
                sd->radius = 0.5f;
                sd->strength = 1.0e6f;
                // The array takes a plain pointer while systemRecords_ takes ownership on the next
                // line; moving the unique_ptr does not move the record, so the pointer stays
                // valid.
                r->systems.arrPush(sd.get());
                systemRecords_.push_back(std::move(sd));
            }
            records_.push_back(std::move(r));
        }
        for (int i = 0; i < kObjects; ++i) {
            ObjectCreateParams p{};
            std::strcpy(p.name, "Bench");
            // The field is 25 columns by 20 rows, 20 apart, so i = 27 stands at (40, 20) and the
            // last object at (480, 380).
            p.position = DVec3{static_cast<double>(i % 25) * 20.0, static_cast<double>(i / 25) * 20.0, 0.0};
            auto* o = new BenchObject(&p);
            o->state.model = &model_;
            for (auto& r : records_) o->addComponent(new ObjectComponent(r.get(), &o->state));
            // This comes after the model is set and all eight components are added, so
            // initialisation finishes on a complete object.
            o->finishInit();
            objects_.push_back(o);
        }
    }
    ~Fleet() {
        // The objects go first, while the records, the doubles and the module state they use still
        // exist; only then are the arrays cleared and the globals restored.
        for (BenchObject* o : objects_) o->destroyObject();
        for (auto& r : records_) r->systems.arrClear();
        objectModuleState() = ObjectModuleState{};
        moduleGlobals().rnd = previousRnd_;
    }

    void step() {
        for (BenchObject* o : objects_) o->update(0.1f);
    }
    // One blast in the middle of the field, its reach covering the whole field.
    void blast() {
        for (BenchObject* o : objects_) {
            // The blast centre (240, 190) is the middle of the field, taken as a plain offset
            // without rotation. The object at (40, 20) gets (200, 170, 0), and even a corner
            // object is only about 306 away, well within the reach of 1000.
            const Vec3 local{static_cast<float>(240.0 - o->body.position.x),
                             static_cast<float>(190.0 - o->body.position.y), 0.0f};
            o->applyBlastDamage(local, 1000.0f, 1.0e6f, 1, 2);
        }
    }

private:
    // As the first member it is constructed before and destroyed after all the others.
    testkit::CountingMem mem_;  // the objects live in module memory
    LcgRnd rnd_;
    RndInterface* previousRnd_ = nullptr;
    frameworktest::StubObj obj_;
    frameworktest::StubWld wld_;
    frameworktest::FakeModel model_;
    std::vector<std::unique_ptr<ComponentData>> records_;
    std::vector<std::unique_ptr<SystemData>> systemRecords_;
    std::vector<BenchObject*> objects_;
};

void BM_DamageableStep500(benchmark::State& state) {
    Fleet fleet;
    for (auto _ : state) fleet.step();
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_DamageableStep500)->Unit(benchmark::kMicrosecond);

void BM_DamageableBlast500(benchmark::State& state) {
    // One fleet takes every blast, so damage adds up across iterations; the parts have to stay
    // whole for each pass to do comparable work.
    Fleet fleet;
    for (auto _ : state) fleet.blast();
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_DamageableBlast500)->Unit(benchmark::kMicrosecond);

}  // namespace
