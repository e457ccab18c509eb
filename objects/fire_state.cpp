/*
 * Rolls percentage chances for fire and explosion on an object and records the results in the
 * owner's state bits. Fire has two stages: a first success sets burning and starts the timer, and
 * a later one sets kStateBurning. Round hits and the timed update() both go through fireCheck().
 * Remote copies roll nothing.
 */
#include "objects/fire_state.h"

#include "objects/module_state.h"
#include "objects/object_state.h"
#include "support/ini_file.h"
#include "support/interfaces/game_object.h"

void readFireData(IniFile& ini, const char* section, FireData* data) {
    data->checkTime = ini.iniGetFloat(section, "FireCheckTime", 4.0f);
    data->apRoundFireChance = ini.iniGetInt(section, "APRoundFireChance", 0);
    data->heRoundFireChance = ini.iniGetInt(section, "HERoundFireChance", 0);
    data->heRoundExplosionChance = ini.iniGetInt(section, "HERoundExplosionChance", 0);
    data->explosionChance = ini.iniGetInt(section, "ExplosionChance", 0);
    data->suppressionChance = ini.iniGetInt(section, "SuppressionChance", 0);
    data->progressionChance = ini.iniGetInt(section, "ProgressionChance", 0);
}

namespace {

bool isRemoteCopy(const ObjectState* owner) {
    return owner != nullptr && owner->object != nullptr &&
           (owner->object->getObjectFlags() & objectModuleState().status.remoteObject) != 0;
}

}  // namespace

// Keeps both pointers without copying, so the data and the owner must outlive this object.
void FireState::init(const FireData* fireData, ObjectState* ownerState, int isExplosive) {
    data = fireData;
    owner = ownerState;
    explosive = isExplosive;
    burning = 0;
    timer = 0.0f;
}

void FireState::fireCheck(int fireChance, int explosionChance) {
    if (owner == nullptr || data == nullptr || isRemoteCopy(owner)) return;
    // The explosion is rolled first, and a kill skips the fire roll.
    if (explosive && chancePercent(explosionChance)) {
        owner->stateBits |= kStateKilled;
        return;
    }
    if (!chancePercent(fireChance)) return;
    if (!burning) {
        burning = 1;
        timer = data->checkTime;
    } else if ((owner->stateBits & kStateBurning) == 0) {
        owner->stateBits |= kStateBurning;
    }
}

void FireState::update(float dt) {
    if (owner == nullptr || data == nullptr || isRemoteCopy(owner)) return;
    timer -= dt;
    if (timer >= 0.0f) return;
    // Adding keeps the overshoot: with a check time of 4, a timer at -0.1 restarts at 3.9.
    timer += data->checkTime;
    // Suppression can only end the first stage; once kStateBurning is set it is no longer rolled.
    if ((owner->stateBits & kStateBurning) == 0 && chancePercent(data->suppressionChance)) {
        burning = 0;
        return;
    }
    fireCheck(data->progressionChance, data->explosionChance);
}

void FireState::fireCheckArmourPiercing() {
    // The null test is needed here because data is read before fireCheck can test it.
    if (data != nullptr) fireCheck(data->apRoundFireChance, 0);
}

void FireState::fireCheckHighExplosive() {
    if (data != nullptr) fireCheck(data->heRoundFireChance, data->heRoundExplosionChance);
}
