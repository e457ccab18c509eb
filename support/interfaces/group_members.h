// Kind 13 of getInterface (support/interfaces/game_object.h): the members of a formation object (a
// flight of aircraft or a ground group). Mission control copies the member handles into the flight's
// FlightRecord through it and finds the player's aircraft in the player's flight; members and the
// radio ask it for their place in the group. Operations in slot order; a slot holds an object handle,
// -1 when it is empty or its member was lost.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"

class GroupMembersPart {
public:
    virtual int getInterface(int32_t kind, void** out) = 0;
    // Members found alive by the group's last update.
    virtual int32_t getAliveCount() = 0;
    virtual int32_t getSlotCount() = 0;
    // Copies every slot's handle (slot count int32s); the bytes written.
    virtual int32_t copyMembers(int32_t* out) = 0;
    // The handle in the slot; -1 outside the slots.
    virtual ObjectHandle getMember(int32_t slot) = 0;
    // With -1: the first filled slot's handle (-1 when none); any other argument gives -1.
    virtual ObjectHandle getLead(int32_t a) = 0;
    // Stores the handle and gives the previous one (-1 and nothing stored outside the slots); an
    // empty slot filled with a handle counts one more member alive.
    virtual ObjectHandle setMember(int32_t slot, ObjectHandle handle) = 0;
    // The group's flight index (-1 when the group has none).
    virtual int32_t getFlightIndex() = 0;
    // The handle's slot; -1 when it is not a member.
    virtual int32_t indexOf(ObjectHandle handle) = 0;
    // The filled slots before the handle's; -1 when it is not a member.
    virtual int32_t rankOf(ObjectHandle handle) = 0;
    // Wakes (non-zero) or puts the group to sleep, with its activation time 0 or -1 (named apart
    // from the root object's setActive, which switches the object on and off).
    virtual void setGroupActive(int32_t flag) = 0;
    virtual int32_t isAwake() = 0;

protected:
    ~GroupMembersPart() = default;
};
