// The infrared seeker of the selected weapon station before release: it searches the seeker's cone
// for a target (the player's) or takes the AI pilot's, holds the lock while each second's test finds
// it, and asks for the seeker tone (growl while searching, the lock tone once locked) for the
// player. Run by the station's release check every step while an infrared missile is selected.
#pragma once

#include <cstdint>

class GameObject;
class WeaponTypeList;

// What the station keeps between steps.
struct SeekerState {
    float timer = 0.0f;
    int32_t lock = -1;  // the target the released missile gets; -1 none
    int32_t ready = 0;  // the target-ready flag of the release
};

struct SeekerSearchInputs {
    GameObject* seeker = nullptr;  // the store released next; null: nothing to search with
    int32_t weaponType = -1;       // its index in the weapon list
    bool player = false;           // the player's aircraft (not an AI pilot's)
    int32_t pilotTarget = -1;      // the AI pilot's current target
    int32_t weaponEffectiveness = 0;
    float dt = 0.0f;
    WeaponTypeList* weapons = nullptr;
};

// One step of the search; the tone is requested from seekerTone() for the player only.
void seekerSearch(SeekerState& state, const SeekerSearchInputs& in);
