#include "support/interfaces/flight_pilot.h"

#include "missions/core/core_common.h"
#include "support/vector_math.h"

namespace {

using corecommon::truncDraw;

int16_t levelOfDraw(int32_t standard, int32_t r) {
    switch (standard) {
    case kTrainingExcellent: return r < 5 ? 4 : r < 30 ? 3 : r < 80 ? 2 : 1;
    case kTrainingPoor: return r < 10 ? 3 : r < 40 ? 2 : r < 70 ? 1 : 0;
    default: return r < 2 ? 4 : r < 10 ? 3 : r < 60 ? 2 : r < 90 ? 1 : 0;
    }
}

}  // namespace

FlightPilot::~FlightPilot() = default;

void FlightPilot::generate(int32_t trainingStandard, int32_t grade) {
    int16_t level = levelOfDraw(trainingStandard, truncDraw(100.0f));
    if (grade >= 2 && level < kSkillVeteran) level = kSkillVeteran;
    if (grade == 1 && level < kSkillRegular) level = kSkillRegular;
    skillLevel = level;
    skillPoints = static_cast<int16_t>(level * 20 + truncDraw(20.0f));
    const int16_t morale = static_cast<int16_t>(truncDraw(static_cast<float>(skillPoints / 2)) + 50);
    baseMorale = morale;
    currentMorale = morale;
}

int FlightPilot::isSquadronPilot() const { return 0; }
void FlightPilot::setBaseMorale(int16_t morale) { baseMorale = morale; }
void FlightPilot::setCurrentMorale(int16_t morale) { currentMorale = morale; }
int FlightPilot::getCurrentMorale() const { return currentMorale; }
float FlightPilot::getResponseDelay() const { return static_cast<float>(100 - skillPoints) * 0.05f + 0.5f; }
int FlightPilot::getSkillLevel() const { return skillLevel; }
float FlightPilot::getSkillFactor() const { return static_cast<float>(skillPoints) * 0.005f + 0.75f; }
float FlightPilot::getSkillFraction() const { return static_cast<float>(skillPoints) * 0.01f; }
float FlightPilot::getSkillRange() const { return static_cast<float>(skillPoints) * 0.04f + 6.0f; }

void FlightPilot::adjustSkillLevel(int32_t direction) {
    if (direction == 0 && skillLevel > kSkillNovice) {
        --skillLevel;
        skillPoints = static_cast<int16_t>(skillPoints - 20);
    } else if (direction == 2 && skillLevel < kSkillAce) {
        ++skillLevel;
        skillPoints = static_cast<int16_t>(skillPoints + 20);
    }
}
