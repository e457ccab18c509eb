// The radio chatter of a flight beyond the composer (MissionControlBase::msnSendRadioMessage):
// the timed call through which aircraft and event reactions ask for calls without flooding the
// radio, the phases of the player's flight marked done after a time skip, and the reactions'
// routines. radioResetChatter, radioUpdateChatter and radioReactToEvent are declared with the other
// parts' hooks (../lifecycle/core_services.h).
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"

class MissionControlBase;
struct MissionEvent;

// The calls of the flight's radio concepts this code names.
enum RadioConcept : int32_t {
    kConceptEnRoute = 0,
    kConceptScrambleVector = 4,
    kConceptFacCheckIn = 5,
    kConceptStatusAchieved = 7,
    kConceptStatusFailed = 8,
    kConceptFriendlyKill = 9,
    kConceptAcknowledge = 20,
    kConceptTaxi = 21,
    kConceptRunway = 22,
    kConceptLineup = 23,
    kConceptClearToLand = 24,
    kConceptDepartureContact = 25,
    kConceptDepartureHandOff = 27,
    kConceptApproachContact = 28,
    kConceptApproachHandOff = 30,
    kConceptCheckIn = 65,
};

// 1 when the call was sent, 0 when it was held back (chatter not allowed, too soon).
int radioTimedCall(MissionControlBase& control, int32_t speechConcept, ObjectHandle speaker,
                   ObjectHandle listener);
// The departure phases and the en-route call done; the approach hand-off too when the player's
// flight is at its lineup or touchdown waypoint.
void radioMarkDeparturePhasesDone(MissionControlBase& control);
// The element size of the player's flight (the formation's position count from level 1 on, at
// least 1) and the first position of the player's element.
int32_t radioElementSize(MissionControlBase& control);
int32_t radioElementStart(MissionControlBase& control, int32_t elementSize);
// The speaker's place 0..3 in the player's element, -1 outside it.
int32_t radioElementNumber(MissionControlBase& control, ObjectHandle speaker);
// The call bit newly set in the first flight with an active member that holds the object: 1.
int radioMarkObjectCallOnce(MissionControlBase& control, ObjectHandle handle, int16_t bit);
