// The mission-control folder as the working folder: the mission data readers change into it before
// they open their files.
#pragma once

// Asks the mission manager (MMG, acquired for the call) for the mission-control folder and makes it
// the working folder: 1 on success; 0 without MMG, for an empty folder name or a failed change.
int enterMissionControlDirectory();
