/*
 * Puts the campaign's squadrons and ground units on the planning map as icons and writes the text
 * box for a unit. Icons carry a raw pointer to their unit, and the two box methods cast that
 * pointer back, so each must be given the matching kind of unit. Placing the squadrons also finds
 * the player's unit, which the air box later compares against to shorten its text. Friend or foe
 * is decided against the player's alignment; friends show in full, while others show and tell as
 * much as their intelligence rating allows.
 */
#include "missions/Campaign/campaign_planning_map.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "missions/Campaign/campaign_engine.h"
#include "missions/Campaign/campaign_units.h"
#include "missions/core/lifecycle/mission_setup.h"
#include "missions/core/mission_records.h"
#include "missions/core/module_values.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "support/checked_format.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/ground_types.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/txt.h"

namespace {

// Indexed by a unit's count at its field: the first sits exactly on the base, the next four on the
// diagonals and the last four 12000 m out along the axes.
constexpr double kOffsets[9][2] = {{0.0, 0.0},         {6000.0, -6000.0}, {-6000.0, 6000.0},
                                   {-6000.0, -6000.0}, {6000.0, 6000.0},  {0.0, 12000.0},
                                   {0.0, -12000.0},    {12000.0, 0.0},    {-12000.0, 0.0}};

// The two shown limits must be exceeded, while the named and typed limits need only be reached. A
// rating of exactly 30 therefore tells the type, yet does not by itself show a squadron that is
// not the first at its field.
constexpr int32_t kShownFirstIntelligence = 10;
constexpr int32_t kShownIntelligence = 30;
constexpr int32_t kNamedIntelligence = 80;
constexpr int32_t kTypedIntelligence = 30;

}  // namespace

// A count outside 0 to 8 gets no offset, so a tenth unit (n = 9) lands on top of the first.
void campaignUnitIconOffset(int32_t n, double& dx, double& dy) {
    const bool listed = n >= 0 && n < 9;
    dx = listed ? kOffsets[n][0] : 0.0;
    dy = listed ? kOffsets[n][1] : 0.0;
}

// Integer division drops the last digit before one step is added: 43 gives 50, an exact 40 also
// gives 50, and 100 would give 110 but is held at 100.
int32_t campaignGroundStrengthEstimate(int32_t percent) { return std::min((percent / 10 + 1) * 10, 100); }

GroundTypeList* CampaignPlanningMapScreen::groundTypes() const {
    return groundTypes_ != nullptr ? groundTypes_ : missionModule().groundTypes;
}

void CampaignPlanningMapScreen::InitMenuCode() {
    // Cleared before the base class runs, since CreateUnitIcons sets the pointer only when it
    // meets a flagged unit; a unit from an earlier opening would otherwise stay selected.
    playerUnit = nullptr;
    PlanningMapScreen::InitMenuCode();
}

// A carrier-based unit with no carrier set falls back to its own base area. On a result of 0 the
// contents of out are not to be relied on.
int CampaignPlanningMapScreen::basePosition(const CampaignAirUnit& unit, double out[3]) const {
    // A carrier-based unit sits at its carrier.
    const int32_t area =
        unit.carrierBased && unit.carrier != nullptr ? unit.carrier->baseArea : unit.baseArea;
    return area != -1 && engine_->msnGetTargetAreaPosition(area, out);
}

// Ground units get no spreading offset, so several in one area are placed at the same point.
void CampaignPlanningMapScreen::CreateGroundUnitIcons() {
    if (engine_ == nullptr) return;
    const int32_t a = engine_->msnGetPlayerAlignment();
    for (const auto& force : engine_->forces)
        for (const auto& unit : force->groundUnits) {
            if (!unit->active || unit->retired) continue;
            double p[3] = {};
            if (unit->baseArea == -1 || !engine_->msnGetTargetAreaPosition(unit->baseArea, p)) continue;
            // Only a result of 1 counts as friendly; every other result has to pass the
            // intelligence test.
            if (engine_->msnCompareAlignments(unit->alignment(), a) == 1)
                addIcon(kMapIconFriendlyGround, p, unit.get(), 0);
            else if (unit->intelligence > kShownFirstIntelligence)
                addIcon(kMapIconEnemyGround, p, unit.get(), 0);
        }
}

// Works in two steps: the loop places all other squadrons and merely remembers the player's, which
// is added last so that it takes the next offset after everyone counted at its base.
void CampaignPlanningMapScreen::CreateUnitIcons() {
    if (engine_ == nullptr) return;
    // One counter for each airfield record; the lower bound keeps a negative count from becoming a
    // huge vector size.
    std::vector<int32_t> counters(static_cast<size_t>(std::max(0, msnGetLineCount(*engine_))), 0);
    int32_t carrierCounter = 0;
    const int32_t a = engine_->msnGetPlayerAlignment();
    // All carrier-based units share a single counter, whichever carrier they are on, while the
    // others are counted by the airfield record of their base area.
    auto counterOf = [&](const CampaignAirUnit& unit) -> int32_t* {
        if (unit.carrierBased) return &carrierCounter;
        const int32_t k = msnFindLine(*engine_, unit.baseArea);
        return k >= 0 && k < static_cast<int32_t>(counters.size()) ? &counters[static_cast<size_t>(k)]
                                                                   : nullptr;
    };
    for (const auto& force : engine_->forces)
        for (const auto& owned : force->airUnits) {
            CampaignAirUnit* unit = owned.get();
            if (!unit->active || unit->retired) continue;
            // Skipped without advancing a counter; if several units carry the flag, the last one
            // met becomes the player's.
            if (unit->playerFlag) {
                playerUnit = unit;
                continue;
            }
            double p[3] = {};
            const int placed = basePosition(*unit, p);
            // The counters advance whether or not an icon follows; a base without an airfield record
            // has no counter: no offset, and the unit does not count as the first there.
            int first = 0;
            if (int32_t* counter = counterOf(*unit)) {
                double dx = 0.0, dy = 0.0;
                campaignUnitIconOffset(*counter, dx, dy);
                p[0] += dx;
                p[1] += dy;
                // Friendly and enemy units count together here, so an enemy is first only when no
                // squadron of either side was counted at that field before it.
                first = !unit->carrierBased && *counter == 0;
                ++*counter;
            }
            if (!placed) continue;
            // An enemy rated 20 shows only as the first at its field, one rated 31 in any place,
            // and a carrier-based enemy at no rating.
            if (engine_->msnCompareAlignments(unit->alignment(), a) == 1) {
                addIcon(kMapIconFriendlyAircraft, p, unit, 0);
            } else if (!unit->carrierBased && (unit->intelligence > kShownIntelligence ||
                                               (unit->intelligence > kShownFirstIntelligence && first))) {
                addIcon(kMapIconEnemyAircraft, p, unit, 0);
            }
        }
    if (playerUnit == nullptr) return;
    double p[3] = {};
    if (!basePosition(*playerUnit, p)) return;
    // Read but not advanced, as nothing is placed afterwards. With two squadrons already counted
    // at the field the player's gets entry 2, which is 6000 m back on x and 6000 m up on y.
    if (int32_t* counter = counterOf(*playerUnit)) {
        double dx = 0.0, dy = 0.0;
        campaignUnitIconOffset(*counter, dx, dy);
        p[0] += dx;
        p[1] += dy;
    }
    setSelectedIcon(addIcon(kMapIconFriendlyAircraft, p, playerUnit, 0));
}

void CampaignPlanningMapScreen::ShowAirUnitInfo(void* owner, MapIcon* icon) {
    if (textArea == nullptr) return;
    textArea->Clear();
    char text[260];
    char name[260];
    // Writes one line of label and value through the shared text buffer; a null value becomes an
    // empty string so that the format never receives null.
    auto pair = [&](const char* key, const char* value) {
        formatChecked(text, sizeof text, "%s %s", "ss", label(key), value != nullptr ? value : "");
        line(text);
    };
    auto remarks = [&] {
        textArea->NewLine();
        pair("TXT_MENU_REMARKS", label("TXT_MENU_NOREMARKS"));
    };
    auto* unit = static_cast<CampaignAirUnit*>(owner);
    if (unit == nullptr || engine_ == nullptr) {
        remarks();
        return;
    }
    // Stays null when the type index is negative or the lookup yields nothing, and the lines below
    // then say unknown.
    AircraftTypeRecord* type = nullptr;
    if (aircraftTypes() != nullptr && unit->getTypeIndex() >= 0)
        aircraftTypes()->getType(unit->getTypeIndex(), &type);
    const char* unitName = unit->definition() != nullptr ? unit->definition()->unitName : "";
    areaName(unit->baseArea, name, sizeof name);
    if (engine_->msnCompareAlignments(unit->alignment(), engine_->msnGetPlayerAlignment()) == 1) {
        // Zero only when the player's own unit is shown for an icon other than the hovered one;
        // the heading and the closing remarks are then left out.
        const int full = !(unit == playerUnit && icon != hoverIcon());
        if (full) {
            line(label("TXT_MENU_FRIENDLY_AIR"));
            textArea->NewLine();
        }
        pair("TXT_MENU_UNIT_NAME", unitName);
        if (unit->carrierBased && unit->carrier != nullptr && unit->carrier->definition() != nullptr)
            pair("TXT_MENU_BASE", unit->carrier->definition()->unitName);
        else
            pair("TXT_MENU_BASE", name);
        pair("TXT_MENU_AIRCRAFT", type != nullptr ? type->fullName : label("TXT_MENU_UNKNOWN"));
        std::snprintf(text, sizeof text, "%s %d", label("TXT_MENU_STRENGTH"), unit->strength);
        line(text);
        std::snprintf(text, sizeof text, "%s %d %%", label("TXT_MENU_SUPPLY"), unit->supply);
        line(text);
        // The unit's mission index is a position in the mission list; a negative index or a
        // missing list means no mission is shown.
        ListNode* node = unit->missionIndex >= 0 && missionData != nullptr
                             ? missionData->aircraftMissions.listSeek(unit->missionIndex)
                             : nullptr;
        if (auto* m = node != nullptr ? static_cast<AircraftMissionRecord*>(node->data) : nullptr) {
            textArea->NewLine();
            line(label("TXT_MENU_ASSIGNED_MISSION"));
            textArea->NewLine();
            pair("TXT_MENU_CALLSIGN", m->name);
            const char* mission = services_.txt != nullptr
                                      ? services_.txt->txtGetTextByIndex(kMissionTypeTextFile, m->missionType)
                                      : nullptr;
            pair("TXT_MENU_MISSION", mission);
            // Reuses the buffer that held the base name, which is possible only because the base
            // line has already been written.
            areaName(m->targetArea, name, sizeof name);
            pair("TXT_MENU_TARGET_AREA", name);
            std::snprintf(text, sizeof text, "%s %d %s", label("TXT_MENU_AIRCRAFT"), m->size,
                          type != nullptr ? type->fullName : label("TXT_MENU_UNKNOWN"));
            line(text);
            // A unit with a mission ends here, so the remarks line appears only for units without
            // one.
            return;
        }
        if (full) remarks();
        return;
    }
    const int32_t i = unit->intelligence;
    line(label("TXT_MENU_ENEMY_AIR"));
    textArea->NewLine();
    // The name needs a higher rating than the type: between 30 and 79 the box gives type and
    // estimated strength but calls the unit unidentified. The base is told at any rating.
    pair("TXT_MENU_UNIT_NAME", i >= kNamedIntelligence ? unitName : label("TXT_MENU_UNIDENTIFIED"));
    pair("TXT_MENU_BASE", name);
    if (i >= kTypedIntelligence && type != nullptr) {
        pair("TXT_MENU_AIRCRAFT", type->fullName);
        std::snprintf(text, sizeof text, "%s %d+ %s", label("TXT_MENU_STRENGTH"),
                      planningStrengthStep(unit->effectiveStrength()), label("TXT_MENU_ESTIMATED"));
        line(text);
    } else {
        pair("TXT_MENU_AIRCRAFT", label("TXT_MENU_UNKNOWN"));
        pair("TXT_MENU_STRENGTH", label("TXT_MENU_UNKNOWN"));
    }
    remarks();
}

void CampaignPlanningMapScreen::ShowGroundUnitInfo(void* owner, MapIcon*) {
    if (textArea == nullptr) return;
    textArea->Clear();
    auto* unit = static_cast<CampaignGroundUnit*>(owner);
    // The box has already been cleared, so a missing unit leaves it empty, unlike the air box,
    // which still writes its remarks.
    if (unit == nullptr || engine_ == nullptr) return;
    char text[260];
    char name[260];
    auto pair = [&](const char* key, const char* value) {
        formatChecked(text, sizeof text, "%s %s", "ss", label(key), value != nullptr ? value : "");
        line(text);
    };
    const char* typeName = nullptr;
    GroundTypeRecord* record = nullptr;
    // The name is asked for only once a record was found for the type; otherwise it stays null and
    // the type reads as unknown.
    if (GroundTypeList* types = groundTypes(); types != nullptr && unit->getTypeIndex() >= 0) {
        types->getType(unit->getTypeIndex(), &record);
        if (record != nullptr) typeName = types->getTypeFullName(unit->getTypeIndex());
    }
    const char* unitName = unit->definition() != nullptr ? unit->definition()->unitName : "";
    areaName(unit->baseArea, name, sizeof name);
    if (engine_->msnCompareAlignments(unit->alignment(), engine_->msnGetPlayerAlignment()) == 1) {
        line(label("TXT_MENU_FRIENDLY_GROUND"));
        textArea->NewLine();
        pair("TXT_MENU_UNIT_NAME", unitName);
        pair("TXT_MENU_POSITION", name);
        pair("TXT_MENU_TYPE", typeName != nullptr ? typeName : label("TXT_MENU_UNKNOWN"));
        std::snprintf(text, sizeof text, "%s %d %%", label("TXT_MENU_STRENGTH"), unit->strengthPercent());
        line(text);
        std::snprintf(text, sizeof text, "%s %d %%", label("TXT_MENU_SUPPLY"), unit->supply);
        line(text);
    } else {
        const int32_t i = unit->intelligence;
        line(label("TXT_MENU_ENEMY_GROUND"));
        textArea->NewLine();
        pair("TXT_MENU_UNIT_NAME", i >= kNamedIntelligence ? unitName : label("TXT_MENU_UNIDENTIFIED"));
        pair("TXT_MENU_POSITION", name);
        // The estimate starts from the effective strength, not the plain percentage a friendly
        // unit shows; an effective 43 reads as 50.
        if (i >= kTypedIntelligence && typeName != nullptr) {
            pair("TXT_MENU_TYPE", typeName);
            std::snprintf(text, sizeof text, "%s %d %% %s", label("TXT_MENU_STRENGTH"),
                          campaignGroundStrengthEstimate(unit->effectiveStrengthPercent()),
                          label("TXT_MENU_ESTIMATED"));
            line(text);
        } else {
            pair("TXT_MENU_TYPE", label("TXT_MENU_UNKNOWN"));
            pair("TXT_MENU_STRENGTH", label("TXT_MENU_UNKNOWN"));
        }
    }
    textArea->NewLine();
    // Applies to both sides: an enemy unit's target area is named whatever its intelligence
    // rating, and -1 means it has none.
    if (unit->targetNodeArea != -1) {
        line(label("TXT_MENU_REMARKS"));
        areaName(unit->targetNodeArea, name, sizeof name);
        // The offensive's text is a data pattern with the area's name.
        formatChecked(text, sizeof text, label("TXT_MENU_OFFENSIVE"), "s", name);
        line(text);
    } else {
        pair("TXT_MENU_REMARKS", label("TXT_MENU_NOREMARKS"));
    }
}
