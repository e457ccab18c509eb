/*
 * Keeps a group's slots as four parallel arrays that share one index, count and capacity.
 * Appending grows them through resize unless a reservation fixed their size, and placing an object
 * also refreshes its cached motion state. The functions manage the arrays only: the objects must
 * be destroyed by the caller before the slots are freed.
 */
#include "services/Entityhub/group_slots.h"

#include <cstring>

#include "support/interfaces/game_object.h"
#include "support/interfaces/object_parts.h"
#include "support/module_globals.h"

namespace {

constexpr int32_t kFirstCapacity = 8;
constexpr int64_t kGrowthLimit = 0xFFFF;

// Moves the slots into new blocks of the given capacity.
int resize(GroupSlots& slots, int32_t capacity) {
    const size_t n = static_cast<size_t>(capacity);
    auto** objects = static_cast<GameObject**>(modAlloc(n * sizeof(GameObject*)));
    auto* states = static_cast<uint8_t*>(modAlloc(n));
    auto** motion = static_cast<MotionState**>(modAlloc(n * sizeof(MotionState*)));
    auto* made = static_cast<uint32_t*>(modAlloc(n * sizeof(uint32_t)));
    // All four blocks must be there before the old ones are touched, so a failure leaves the slots
    // as they were.
    if (objects == nullptr || states == nullptr || motion == nullptr || made == nullptr) {
        modFree(objects);
        modFree(states);
        modFree(motion);
        modFree(made);
        return 0;
    }
    std::memset(objects, 0, n * sizeof(GameObject*));
    std::memset(states, 0, n);
    std::memset(motion, 0, n * sizeof(MotionState*));
    std::memset(made, 0, n * sizeof(uint32_t));
    if (slots.count > 0) {
        const size_t count = static_cast<size_t>(slots.count);
        std::memcpy(objects, slots.objects, count * sizeof(GameObject*));
        std::memcpy(states, slots.states, count);
        std::memcpy(motion, slots.motion, count * sizeof(MotionState*));
        std::memcpy(made, slots.madeInPass, count * sizeof(uint32_t));
    }
    modFree(slots.objects);
    modFree(slots.states);
    modFree(slots.motion);
    modFree(slots.madeInPass);
    slots.objects = objects;
    slots.states = states;
    slots.motion = motion;
    slots.madeInPass = made;
    slots.capacity = capacity;
    return 1;
}

}  // namespace

int slotsReserve(GroupSlots& slots, int32_t n) {
    // Freed first, so a failed reservation leaves an empty group that is not fixed and can still
    // grow by appending.
    slotsFree(slots);
    if (n <= 0 || resize(slots, n) == 0) return 0;
    slots.fixed = 1;
    return 1;
}

int slotsAppend(GroupSlots& slots, GameObject* object, uint8_t state) {
    if (slots.count >= slots.capacity) {
        if (slots.fixed) return 0;
        // Capacities run 8, 16, 32 and so on up to 32768; the next doubling, 65536, reaches the
        // limit of 65535 and is refused. The 64-bit type keeps the doubling from overflowing.
        const int64_t next = slots.capacity == 0 ? kFirstCapacity : int64_t{slots.capacity} * 2;
        if (next >= kGrowthLimit || resize(slots, static_cast<int32_t>(next)) == 0) return 0;
    }
    slots.states[slots.count] = state;
    // Counts as made outside the update passes until the caller marks the slot.
    slots.madeInPass[slots.count] = 0;
    slotsPlace(slots, slots.count, object);
    ++slots.count;
    return 1;
}

void slotsFree(GroupSlots& slots) {
    modFree(slots.objects);
    modFree(slots.states);
    modFree(slots.motion);
    modFree(slots.madeInPass);
    slots = GroupSlots{0, 0, 0, nullptr, nullptr, nullptr, nullptr};
}

void slotsPlace(GroupSlots& slots, int32_t i, GameObject* object) {
    slots.objects[i] = object;
    slotsRefreshMotion(slots, i);
}

void slotsRefreshMotion(GroupSlots& slots, int32_t i) {
    // Starts as null so that an empty slot does not keep the motion state of its former object.
    void* part = nullptr;
    if (slots.objects[i] != nullptr) slots.objects[i]->getInterface(kInterfaceMotionState, &part);
    slots.motion[i] = static_cast<MotionState*>(part);
}
