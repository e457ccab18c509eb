// The resolution of an aircraft's contact with the ground, run by its component step while it is
// near the ground: splash, crash, the airframe's contact force and impact damage, and the rest state.
#pragma once

class Aircraft;

void resolveGroundContact(Aircraft& aircraft);
