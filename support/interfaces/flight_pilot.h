// The crew of one aircraft: its pilot's skill level and points, and morale. Mission control creates
// one per member of every flight (a plain pilot drawn by the flight's training standard and the
// member's grade; the player's flight takes squadron pilots from the roster) and hands it to the
// aircraft in its creation record. Operations in slot order; the object belongs to mission control.
//
// The behaviour is defined here, inline, as the root object's is: the aircraft module calls a crew
// that mission control made, and each module that calls one has the class's type information of its
// own (the undefined-behaviour sanitizer checks every call against it).
#pragma once

#include <cstdint>

#include "support/vector_math.h"

// Skill levels (the aircraft type's skill names).
enum PilotSkillLevel : int16_t {
    kSkillNovice = 0,
    kSkillGreen = 1,
    kSkillRegular = 2,
    kSkillVeteran = 3,
    kSkillAce = 4,
};

// Training standards of a nation and of a flight.
enum PilotTrainingStandard : int16_t {
    kTrainingExcellent = 0,
    kTrainingNormal = 1,
    kTrainingPoor = 2,
};

class FlightPilot {
public:
    FlightPilot() = default;
    virtual ~FlightPilot() = default;
    // Level by standard and grade (1 element lead: at least Regular; 2 and above flight lead: at
    // least Veteran), points = 20 x level + 0..19, morale 50 + 0..points/2 - 1.
    virtual void generate(int32_t trainingStandard, int32_t grade) {
        int16_t level = levelOfDraw(trainingStandard, draw(100.0f));
        if (grade >= 2 && level < kSkillVeteran) level = kSkillVeteran;
        if (grade == 1 && level < kSkillRegular) level = kSkillRegular;
        skillLevel = level;
        skillPoints = static_cast<int16_t>(level * 20 + draw(20.0f));
        const auto morale = static_cast<int16_t>(draw(static_cast<float>(skillPoints / 2)) + 50);
        baseMorale = morale;
        currentMorale = morale;
    }
    virtual int isSquadronPilot() const { return 0; }
    virtual void setBaseMorale(int16_t morale) { baseMorale = morale; }
    virtual void setCurrentMorale(int16_t morale) { currentMorale = morale; }
    virtual int getCurrentMorale() const { return currentMorale; }
    virtual float getResponseDelay() const { return static_cast<float>(100 - skillPoints) * 0.05f + 0.5f; }
    virtual int getSkillLevel() const { return skillLevel; }
    virtual float getSkillFactor() const { return static_cast<float>(skillPoints) * 0.005f + 0.75f; }
    virtual float getSkillFraction() const { return static_cast<float>(skillPoints) * 0.01f; }
    virtual float getSkillRange() const { return static_cast<float>(skillPoints) * 0.04f + 6.0f; }
    // 0 one level down, 2 one level up (points by 20 with it); anything else changes nothing.
    virtual void adjustSkillLevel(int32_t direction) {
        if (direction == 0 && skillLevel > kSkillNovice) {
            --skillLevel;
            skillPoints = static_cast<int16_t>(skillPoints - 20);
        } else if (direction == 2 && skillLevel < kSkillAce) {
            ++skillLevel;
            skillPoints = static_cast<int16_t>(skillPoints + 20);
        }
    }

    int16_t skillLevel = 0;
    int16_t skillPoints = 0;
    int16_t baseMorale = 0;
    int16_t currentMorale = 0;

private:
    // A uniform draw of the module's random numbers below s, truncated toward zero.
    static int32_t draw(float s) { return static_cast<int32_t>(randomFloat(s)); }
    // The level a draw of 0..99 gives under a training standard.
    static int16_t levelOfDraw(int32_t standard, int32_t r) {
        switch (standard) {
        case kTrainingExcellent: return r < 5 ? 4 : r < 30 ? 3 : r < 80 ? 2 : 1;
        case kTrainingPoor: return r < 10 ? 3 : r < 40 ? 2 : r < 70 ? 1 : 0;
        default: return r < 2 ? 4 : r < 10 ? 3 : r < 60 ? 2 : r < 90 ? 1 : 0;
        }
    }
};
