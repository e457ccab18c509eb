/*
 * Builds test systems whose hooks write to one process-wide log and whose number is kept in a
 * shared counter. The constructor turns the record's type into a bit mask that the wants...
 * methods answer from; the hooks themselves log whenever they are called.
 */
#include "testing/test_systems.h"

#include "objects/component_data.h"

namespace testkit {

namespace {
int g_alive = 0;
}  // namespace

std::vector<std::string>& testSystemLog() {
    static std::vector<std::string> log;
    return log;
}

TestSystem::TestSystem(SystemData* record, ObjectState* owner) : MovingSurfaceSystem(record, owner) {
    // Indexed by type, one bit per hook: type 3 gives 8, so only wantsPostRender answers 1. Type 5
    // asks for the step hook.
    static const int kHooks[] = {1, 2, 4, 8, 15, 1};
    const int32_t type = getSystemType();
    hooks_ = type >= 0 && type <= 5 ? kHooks[type] : 0;
    if (type == 5 && record != nullptr) modelNodeIndex = record->hasArmor;
    ++g_alive;
}

TestSystem::~TestSystem() { --g_alive; }

int TestSystem::alive() { return g_alive; }

// The log line is written before the base class runs, and types other than 5 bypass the moving
// surface's own destruction.
void TestSystem::destroySystem(int32_t cause, int notify) {
    note(cause != 0 ? "destroyed" : "destroyed quietly");
    if (getSystemType() == 5)
        MovingSurfaceSystem::destroySystem(cause, notify);
    else
        ObjectSystem::destroySystem(cause, notify);
}

void TestSystem::note(const char* hook) {
    testSystemLog().push_back(std::string(hook) + " " + std::to_string(componentIndex) + "." +
                              std::to_string(index));
}

ObjectSystem* testSystemFactory(SystemData* record, ObjectState* owner) {
    if (record == nullptr || record->systemType < 0 || record->systemType > 5) return nullptr;
    return new TestSystem(record, owner);
}

}  // namespace testkit
