// Fire in the systems that can burn (engines, fuel tanks): the module's [ObjectFire] settings and
// the fire record of one system. A system catches fire on a successful roll, goes out, sets its
// whole object burning on a second roll, or, when it is explosive, kills the object. A remote copy
// of another player's object never rolls.
#pragma once

#include <cstdint>

class IniFile;
struct ObjectState;

struct FireData {
    float checkTime;                 // FireCheckTime, seconds between checks (4.0)
    int32_t apRoundFireChance;       // APRoundFireChance, percent
    int32_t heRoundFireChance;       // HERoundFireChance
    int32_t heRoundExplosionChance;  // HERoundExplosionChance
    int32_t explosionChance;         // ExplosionChance of a burning system
    int32_t suppressionChance;       // SuppressionChance
    int32_t progressionChance;       // ProgressionChance
};

void readFireData(IniFile& ini, const char* section, FireData* data);

struct FireState {
    void init(const FireData* data, ObjectState* owner, int explosive);
    // An explosive system's explosion roll kills the object; otherwise a successful fire roll sets
    // a cold system burning, or a burning one sets the object burning.
    void fireCheck(int fireChance, int explosionChance);
    // Counts the timer down; at each check the fire goes out (suppression roll, only while the
    // object itself does not burn) or progresses.
    void update(float dt);
    void fireCheckArmourPiercing();
    void fireCheckHighExplosive();

    ObjectState* owner = nullptr;
    const FireData* data = nullptr;
    int32_t explosive = 0;
    int32_t burning = 0;
    float timer = 0.0f;
};
