// The crew of one aircraft: its pilot's skill level and points, and morale. Mission control creates
// one per member of every flight (a plain pilot drawn by the flight's training standard and the
// member's grade; the player's flight takes squadron pilots from the roster) and hands it to the
// aircraft in its creation record. Operations in slot order; the object belongs to mission control.
#pragma once

#include <cstdint>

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
    virtual ~FlightPilot();
    // Level by standard and grade (1 element lead: at least Regular; 2 and above flight lead: at
    // least Veteran), points = 20 x level + 0..19, morale 50 + 0..points/2 - 1.
    virtual void generate(int32_t trainingStandard, int32_t grade);
    virtual int isSquadronPilot() const;
    virtual void setBaseMorale(int16_t morale);
    virtual void setCurrentMorale(int16_t morale);
    virtual int getCurrentMorale() const;
    virtual float getResponseDelay() const;
    virtual int getSkillLevel() const;
    virtual float getSkillFactor() const;
    virtual float getSkillFraction() const;
    virtual float getSkillRange() const;
    // 0 one level down, 2 one level up (points by 20 with it); anything else changes nothing.
    virtual void adjustSkillLevel(int32_t direction);

    int16_t skillLevel = 0;
    int16_t skillPoints = 0;
    int16_t baseMorale = 0;
    int16_t currentMorale = 0;
};
