/*
 * Accepts a script load request and leaves all state unchanged.
 */
#include "missions/core/missionfile/pending_operations.h"

void scriptLoad(MissionControlBase&, const char*) {}
