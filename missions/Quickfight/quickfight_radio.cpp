#include "missions/Quickfight/quickfight_radio.h"

#include "support/interfaces/msn.h"

void QuickfightRadio::reset() {
    cycles = 0;
    taskingCall = 0;
    statusCall = 0;
    radioDelay = startRadioDelay;
}

void QuickfightRadio::update(float dt, bool chatterOn, FlightRecord* flight, int32_t* missionState,
                             const int32_t* objectiveId, MsnInterface& msn) {
    if (!(dt > 0.0f)) dt = 0.0f;  // a NaN or negative step counts nothing down
    // The frame's radio timers (the delay counts down a second time below: kept so).
    if (chatterOn && radioDelay > 0.0f) radioDelay -= dt;
    if (flight == nullptr || missionState == nullptr) return;

    // The status call, when the flight's status turns to 1 after the objective call. The kept value
    // takes the flight's status: copying it the other way would set an achieved objective back to
    // pending and lose the flight's score.
    if (taskingCall != 0 && statusCall == 0 && flight->status != *missionState) {
        *missionState = flight->status;
        if (*missionState == 1) {
            msn.msnSendRadioMessage(-1, -1, kStatusCallConcept, nullptr);
            ++cycles;
            statusCall = 1;
            taskingCall = 0;
            radioDelay = startRadioDelay;
        }
    }
    if (cycles != 0 && statusCall == 0) return;
    if (radioDelay > 0.0f) {
        radioDelay -= dt;
        if (radioDelay > 0.0f) return;
    }
    // The objective call.
    if (taskingCall == 0) {
        msn.msnSendRadioMessage(-1, -1, kObjectiveCallConcept, objectiveId);
        taskingCall = 1;
        statusCall = 0;
    }
}
