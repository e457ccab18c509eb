// The AI's enemy search: one record and one timer shared by every aircraft of the module. A search
// runs only when the shared timer has reached 15; each call below that raises it by 4 (so a lone
// pilot searches on every fifth call). The search is a scored scan of the aircraft or the ground
// group through the object manager; the best-scoring candidate in sight becomes the pilot's target.
// Game thread only.
#pragma once

#include <cstdint>

#include "support/interfaces/object_handle.h"
#include "support/vector_math.h"

class GameObject;

inline constexpr float kSearchTimerThreshold = 15.0f;

struct EnemySearch {
    ObjectHandle bestId;
    ObjectHandle ownId;
    int32_t flight;  // the flight whose mission targets count; -1 none
    int32_t missionTargetsOnly;
    int32_t shortRange;
    int32_t bestScore;
    DVec3 ownPosition;
    Vec3 ownForward;
    float scoreRangeSquared;
    float inverseScoreRange;
};

// The module-wide search timer (other AI code adds its step time; the player's target keys reset it).
float& aiSearchTimer();
EnemySearch& enemySearchRecord();

void enemySearchInit(GameObject* owner, int32_t flight);
// The candidate test on the shared record.
void enemySearchFilter(GameObject* candidate);
// The object manager's filter: runs the test and refuses, so every candidate is visited.
int enemySearchCallback(GameObject* candidate, intptr_t userValue);
