// The carrier commands of a ship's order part (AIOrderPart::executeCommand(code, a, argument)):
// what aircraft ask of a carrier for its catapults, its arresting cables and its flight operations.
// The second argument a is not used; an aircraft that reserves a catapult passes its own id there.
// Every command answers 0 on a ship without a flight deck (8 excepted) or without an argument.
#pragma once

#include <cstdint>

enum CarrierCommand : int32_t {
    kCarrierCountCatapults = 8,    // int32 out: catapults idle and free; 1 when any
    kCarrierReserveCatapult = 9,   // int32 out: the reserved catapult's id; 1, 0 when none is free
    kCarrierReleaseCatapult = 10,  // int32 in: catapult id; the reservation cleared
    kCarrierLaunch = 11,           // CarrierCommandRecord in: id, launchCommand
    kCarrierShuttle = 12,          // CarrierCommandRecord: id in; position, heading out
    kCarrierLaunchMotion = 13,     // CarrierCommandRecord: id in; acceleration, heading out
    kCarrierCatapultState = 14,    // int32 in: catapult id; answers its state 0..3
    kCarrierTestCables = 15,       // CarrierCommandRecord: position in (the hook); id out when caught
    kCarrierFlightOps = 16,        // int32 in: non-zero they begin, 0 they end
    kCarrierLandingHeading = 17,   // float out, rad
    kCarrierLaunchHeading = 18,    // float out, rad
    kCarrierLandingAimPoint = 19,  // double[3] out, world
};

// The launch modes of kCarrierLaunch.
enum CarrierLaunchMode : int32_t {
    kLaunchPrepare = 0,    // the ready animation runs and the catapult waits
    kLaunchAfterHold = 1,  // launched 6 s after the ready animation ran
    kLaunchAtOnce = 2,
};

// The catapult states kCarrierCatapultState answers.
enum CatapultState : int32_t {
    kCatapultIdle = 0,
    kCatapultPreparing = 1,
    kCatapultLaunching = 2,
    kCatapultReturning = 3,
};

struct CarrierCommandRecord {
    int32_t id;             // catapult id (in), or the caught cable's id (out)
    double position[3];     // world: the shuttle (out, 12) or the arresting hook (in, 15)
    float acceleration[3];  // world launch acceleration while launching, else 0 (out, 13)
    int32_t launchCommand;  // CarrierLaunchMode (in, 11)
    float heading;          // world heading of the catapult, rad (out, 12 and 13)
};
