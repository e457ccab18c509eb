// The operations whose behaviour comes with later parts of the core: until then each answers the
// plain default of a look-up that names nothing (none, 0, -1) and changes nothing.
#include "missions/core/mission_control_base.h"

int MissionControlBase::msnCanSkipTime() { return 0; }
