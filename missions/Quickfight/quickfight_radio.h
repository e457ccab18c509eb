// The instant-action radio exchange: once the start delay has run out the player's flight is given
// its objective by radio (concept 4); each time the flight's status next turns to 1 a status call
// follows (concept 7) and, after the delay again, the objective call; and so on.
#pragma once

#include <cstdint>

class MsnInterface;
struct FlightRecord;

inline constexpr int32_t kObjectiveCallConcept = 4;
inline constexpr int32_t kStatusCallConcept = 7;

struct QuickfightRadio {
    float startRadioDelay = 0.0f;  // [Quickfight] StartRadioDelay of the module INI
    float radioDelay = 0.0f;       // counts down to the next objective call
    int16_t taskingCall = 0;       // the objective call was made in this cycle
    int16_t statusCall = 0;        // the status call was made in this cycle
    int32_t cycles = 0;            // status calls made

    // The state of a new flight: no call made, the delay started.
    void reset();
    // One frame: chatterOn counts the delay down once more (the frame's radio timers); flight is the
    // tracked flight (none: the frame's exchange is skipped), objectiveId what the objective call
    // carries, missionState the player flight's status as the mission keeps it: it follows the
    // flight's status, never the other way round (an objective achieved keeps its status and score).
    void update(float dt, bool chatterOn, FlightRecord* flight, int32_t* missionState,
                const int32_t* objectiveId, MsnInterface& msn);
};
