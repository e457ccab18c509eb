/*
 * Runs one step of an infrared seeker's search. For an AI aircraft the lock and the ready flag are
 * rebuilt each step from the pilot's target; for the player they persist in the SeekerState, and
 * the one-second tick decides when a found target may be locked or a held one is tested again. The
 * tone requested at the end follows the state reached in the same step.
 */
#include "objects/Planemodel/cockpit/seeker_search.h"

#include "objects/Planemodel/cockpit/cockpit_sounds.h"
#include "support/interfaces/weapon_types.h"
#include "support/vector_math.h"

void seekerSearch(SeekerState& s, const SeekerSearchInputs& in) {
    // 1. A seeker tick once a second.
    s.timer += in.dt;
    const bool tick = s.timer >= 1.0f;
    // Subtracting keeps the remainder: 1.02 leaves 0.02 for the next second.
    if (tick) s.timer -= 1.0f;
    // 2.
    if (in.seeker == nullptr || in.weapons == nullptr) return;
    // 3. An AI pilot fires at its own target, or at whatever the seeker does not object to.
    if (!in.player) {
        s.lock = -1;
        s.ready = 0;
        if (in.pilotTarget != -1) {
            s.lock = in.pilotTarget;
            s.ready = 1;
        } else if (in.weapons->checkSeekerTarget(in.seeker, in.weaponType, -1) == 0) {
            s.ready = 1;
        }
        return;
    }
    // 4. The player's seeker.
    int32_t level = 1, volume = 50;
    if (s.lock == -1) {
        s.ready = 0;
        int32_t target = -1, strength = 0;
        if (in.weaponEffectiveness == 0 && in.pilotTarget != -1 &&
            in.weapons->checkSeekerTarget(in.seeker, in.weaponType, in.pilotTarget) != 0) {
            s.lock = in.pilotTarget;
            s.ready = 1;
        } else if (in.weapons->findSeekerTarget(in.seeker, in.weaponType, 0, &target, &strength) != 0) {
            // Strength 20 gives volume 70, and 50 or more gives 100.
            volume = strength >= 50 ? 100 : 50 + (strength > 0 ? strength : 0);
            if (tick && chancePercent(strength) != 0) {
                s.lock = target;
                s.ready = 1;
            }
        }
    } else if (tick && in.weapons->checkSeekerTarget(in.seeker, in.weaponType, s.lock) == 0) {
        s.lock = -1;
        s.ready = 0;
    }
    if (s.ready != 0) {
        level = 2;
        volume = 100;
    }
    seekerTone().request(level, volume);
}
