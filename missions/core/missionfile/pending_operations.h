// An operation of the mission-control object that the mission file reader calls and that comes with a
// later part of the core (the mission scripts). Until it is built it answers neutrally: nothing
// changes. The set-up operations it calls are in ../lifecycle/mission_setup.h, the generated weather
// and the ground groups' units in ../generation/generation.h.
#pragma once

class MissionControlBase;

// The mission script of that name (a plain file name of the mission folder).
void scriptLoad(MissionControlBase& control, const char* name);
