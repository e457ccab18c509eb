// The slots of an object group: the object pointer of every slot (null allowed) and, parallel to it,
// the slot's state, the motion state its object answered when it was placed in the slot (or
// initialised there again), so that searches reach positions without asking for the part each
// time, and the update pass that made the slot's object (so that the pass leaves it for the next). Read from
// the object list, a group's slots are reserved with exactly its size and do not grow; once freed, the next
// append starts again with 8 slots and doubles while the doubled count stays below 65,535.
#pragma once

#include <cstdint>

class GameObject;
class MotionState;

enum SlotState : uint8_t {
    kSlotFree = 0,
    kSlotInUse = 1,
    kSlotRemovalPending = 2,
};

struct GroupSlots {
    int32_t count;
    int32_t capacity;
    int32_t fixed;  // 1 after a reservation: appending fails once full
    GameObject** objects;
    uint8_t* states;
    MotionState** motion;  // null for an empty slot and for an object without a motion state
    // The number of the update pass during which the slot's object was made (placed in the slot or
    // initialised there again); 0 for one made outside the passes.
    uint32_t* madeInPass;
};

// Replaces the slots by an empty, fixed block of exactly n slots (n > 0); 0 when there is no memory.
int slotsReserve(GroupSlots& slots, int32_t n);
// Appends a slot; 0 when the slots are fixed and full, cannot grow further, or there is no memory.
int slotsAppend(GroupSlots& slots, GameObject* object, uint8_t state);
// Frees the blocks; no slots, not fixed.
void slotsFree(GroupSlots& slots);
// Puts an object (or null) in slot i and asks it for its motion state.
void slotsPlace(GroupSlots& slots, int32_t i, GameObject* object);
// Asks slot i's object for its motion state again (after the object was initialised anew).
void slotsRefreshMotion(GroupSlots& slots, int32_t i);
