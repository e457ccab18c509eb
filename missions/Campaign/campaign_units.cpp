/*
 * Moves the campaign's units from day to day and keeps the map nodes and force state they depend
 * on. updateDay brings units in or retires them by date and finds them a base or node;
 * updateStrategy then sets the losses of a mission, and updateAfterMission uses those losses to
 * adjust ratings and strength before clearing them, so the two must run in that order. Air units
 * also keep one slot per aircraft, which must follow their strength, and ground units share an
 * occupant link with the node they hold. Area ownership, campaign length and airfields come from
 * the rules object.
 */
#include "missions/Campaign/campaign_units.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "support/interfaces/aircraft_record.h"
#include "support/strings.h"
#include "support/vector_math.h"

namespace {

int32_t clampRating(int32_t v) { return std::clamp(v, 0, 100); }

using campaigncommon::truncDraw;

// A unit's rating at creation: the definition's value + trunc(rnd(10)) − 5, clamped.
int32_t startRating(int32_t value) { return clampRating(value + truncDraw(10.0f) - 5); }

}  // namespace

// Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. The clamp comes before the cast
// because converting a double outside the int32_t range is undefined.
int32_t campaignNear(double x) {
    const double r = x < 0.0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5);
    return static_cast<int32_t>(std::clamp(r, -2.0e9, 2.0e9));
}

// The change is weighted by 25 / value, so low ratings move faster than high ones: a change of 10
// takes 50 to 55 but 10 to 35. Below 2 the change itself becomes the new rating, which also keeps
// zero out of the division. The result stays within 0..100.
int32_t campaignRatingStep(int32_t value, float change) {
    const int32_t result = value < 2 ? campaignNear(change) : campaignNear(value + 25.0 / value * change);
    return result < 1 ? 0 : std::min(result, 100);
}

// A change of 4 becomes 8 in a short campaign and 2 in a long one; any other length leaves it at
// 4.
double campaignLengthScaled(double x, int32_t length) {
    if (length == kLengthShort) return 2.0 * x;
    if (length == kLengthLong) return 0.5 * x;
    return x;
}

// ---- CampaignUnit ----

CampaignUnit::CampaignUnit(const UnitDefinition* definition, CampaignRules* rules)
    : definition_(definition), rules_(rules) {
    supply = startRating(definition->supply);
    morale = startRating(definition->morale);
    experience = startRating(definition->experience);
    intelligence = startRating(definition->intelligence);
    baseArea = definition->baseArea;
    strength = std::max(definition->startStrength, 0);
}

CampaignUnit::~CampaignUnit() = default;

// Handles entry and retirement by date. A retired unit is passed over at once, so nothing here
// brings it back; CampaignCarrierUnit clears the flag itself for units with tours.
void CampaignUnit::baseUpdateDay(const CalendarDate& date) {
    if (retired) return;
    if (!active) {
        CalendarDate entry = definition_->startDate;
        // The deviation is drawn again on each call while the unit waits, so the entry date is not
        // fixed beforehand.
        entry.datePlusDays(truncDraw(static_cast<float>(definition_->startDateDeviation)));
        if (dateGreaterEqual(date, entry)) {
            // Once the entry date is reached a single roll decides: the unit either enters or is
            // retired for good.
            if (chancePercent(definition_->randomChance)) {
                active = 1;
                present = 1;
                // A base in an area that is not on the unit's side is given up. An air unit then
                // looks for another in checkBase, while a ground unit without an area finds no
                // node and drops out.
                if (baseArea >= 0 &&
                    rules_->compareAlignments(rules_->areaAlignment(baseArea), alignment()) != 1)
                    baseArea = -1;
            } else {
                retired = 1;
            }
        }
        return;
    }
    if (definition_->hasRetireDate && dateGreaterEqual(date, definition_->retireDate)) {
        active = 0;
        present = 0;
        retired = 1;
    }
}

void CampaignUnit::updateDay(const CalendarDate& date) { baseUpdateDay(date); }

// Puts the unit in play without the date and chance tests of baseUpdateDay.
void CampaignUnit::activate() {
    active = 1;
    present = 1;
}

int32_t CampaignUnit::getTypeIndex() { return type; }

// Sets the losses that afterMission later takes off. They are the flight's own missing members
// plus a drawn extra that grows with strength and shrinks as percent rises; without a mission or
// an outcome they stay 0.
void CampaignUnit::updateStrategy(const CampaignFlightOutcome* outcome, int32_t offensive, int32_t percent) {
    losses = 0;
    if (!active || !inMission || missionIndex < 0 || outcome == nullptr) return;
    losses = std::max(outcome->members - outcome->survivors, 0);
    // At strength 16, percent 50 and normal length, x is 1.5 * 2 * 16 * 0.01 = 0.48, about a 48
    // percent chance of one more loss. In an offensive that missed its goal the factor 5 makes it
    // 1.2, which is rounded up to 2 for the draw and gives one or two more.
    const double f = (offensive && !outcome->achieved) ? 5.0 : 2.0;
    const double x =
        campaignLengthScaled(((200 - percent) * 0.01) * f, rules_->campaignLength()) * strength * 0.01;
    if (x < 1.0) {
        if (chancePercent(static_cast<int>(std::trunc(x * 100.0)))) ++losses;
    } else {
        losses += truncDraw(static_cast<float>(std::ceil(std::min(x, 1.0e6)))) + 1;
    }
}

void CampaignUnit::updateAfterMission(int32_t* pool, int32_t percent, int32_t forceSupply,
                                      int32_t forceMorale) {
    afterMission(pool, percent, forceSupply, forceMorale, 0);
}

// The shared day's end for a unit: move, refill from the pool, experience, morale, supply, and
// last the losses. The pool is the caller's and is reduced in place; a null or empty one means no
// replacements.
void CampaignUnit::afterMission(int32_t* pool, int32_t percent, int32_t forceSupply, int32_t forceMorale,
                                int32_t reequippedToday) {
    // Set before the test for activity, so an inactive unit does not keep the flag of an earlier
    // day.
    reequipped = reequippedToday;
    if (!active) return;
    const int32_t strengthBefore = strength;
    int32_t moved = 0;
    if (present) {
        if (moveTarget >= 0) {
            intelligence = std::min(intelligence + truncDraw(10.0f), 100);
            baseArea = moveTarget;
            moveTarget = -1;
            moved = 1;
        }
        if (pool != nullptr && *pool > 0) {
            const int32_t miss = std::max(maxStrength() - strength, 0);
            if (pendingType < 0) {
                // With 8 missing and percent 50, a unit without losses gets all 8 or, if the roll
                // fails, 4. With 2 losses it has a 48 percent chance of 4 and otherwise gets
                // nothing.
                int32_t amount;
                if (losses > 0)
                    amount =
                        chancePercent(percent - losses) ? (percent < 100 ? miss * percent / 100 : miss) : 0;
                else
                    amount = chancePercent(percent) ? miss : miss * percent / 100;
                // Neither more than the pool holds nor more than the unit lacks may be taken, or
                // the pool would go negative or the unit pass its maximum.
                amount = std::clamp(amount, 0, std::min(*pool, miss));
                *pool -= amount;
                strength += amount;
            } else if (chancePercent(percent)) {
                // A change of type replaces the whole strength from the pool; what the unit had is
                // not returned to it. The losses belonged to the old equipment, so they are
                // cleared before they could be taken off the new.
                strength = std::min(definition_->maxStrength, *pool);
                *pool -= strength;
                losses = 0;
                type = pendingType;
                reequipped = 1;
            }
        }
        // A pending type lasts one day whether or not the roll succeeded; takeFixedUpgrade can set
        // it again.
        pendingType = -1;
    }
    // A unit no longer present leaves play here, and counts as retired unless it was destroyed.
    if (!present) {
        active = 0;
        if (!destroyed) retired = 1;
    }
    const int32_t length = rules_->campaignLength();
    double change = inMission ? truncDraw(10.0f) + 5 + 2.0 : 2.0;
    change = campaignLengthScaled(change, length);
    experience = campaignRatingStep(experience, static_cast<float>(change));
    // Newcomers dilute experience. From 10 with 2 lost and 4 added, strength is 14 and s is 8, so
    // experience 60 becomes (60 + 8/14 * 60) / 2, about 47. Losses without replacements lower it
    // too, because strength still includes the lost at this point.
    const int32_t s = std::max(strengthBefore - losses, 0);
    if (strength > s && strength > 0)
        experience =
            clampRating(campaignNear((experience + static_cast<double>(s) / strength * experience) * 0.5));
    // The force's morale only pulls upward. With supply 60, morale 50, force morale 70 and 2
    // losses of a maximum 20, the change is 6 + 20 - 10 = 16, which campaignRatingStep halves at
    // 50, giving 58.
    double moraleChange = supply * 0.1;
    if (forceMorale > morale) moraleChange += forceMorale - morale;
    if (reequipped) moraleChange += randomFloat(10.0f);
    if (losses > 0 && maxStrength() > 0) moraleChange -= losses * 100.0 / maxStrength();
    morale = campaignRatingStep(morale, static_cast<float>(moraleChange));
    double supplyChange = 0.0;
    // A mission costs more supply in a short campaign and less in a long one; a better supplied
    // force makes up the difference to its own level.
    if (inMission) supplyChange = length == kLengthShort ? -20.0 : (length == kLengthLong ? -5.0 : -10.0);
    if (forceSupply > supply) supplyChange += forceSupply - supply;
    if (moved) supplyChange -= randomFloat(10.0f);
    supply = campaignRatingStep(supply, static_cast<float>(supplyChange));
    // Taken off only now, because the experience and morale steps above need the losses and the
    // strength before them.
    strength -= losses;
    if (strength <= 0) {
        active = 0;
        strength = 0;
    }
    losses = 0;
}

void CampaignUnit::setMoveTarget(int32_t area) { moveTarget = area; }

int32_t CampaignUnit::strengthPercent() const {
    return maxStrength() > 0 ? strength * 100 / maxStrength() : 0;
}

// Poor intelligence inflates the figure: strength 10 reads as 16 at intelligence 40, and as the
// true 10 at 100.
int32_t CampaignUnit::effectiveStrength() const { return strength + strength * (100 - intelligence) / 100; }

int32_t CampaignUnit::effectiveStrengthPercent() const {
    return maxStrength() > 0 ? std::min(effectiveStrength() * 100 / maxStrength(), 100) : 0;
}

int32_t CampaignUnit::missing() const { return active ? maxStrength() - strength : 0; }

// A nonzero raw adds n as it is; otherwise n is scaled by the campaign's length first.
void CampaignUnit::addIntelligence(int32_t n, int raw) {
    if (!raw) {
        const int32_t length = rules_->campaignLength();
        if (length == kLengthShort) n *= 2;
        if (length == kLengthLong) n = campaignNear(n * 0.5);
    }
    intelligence = std::min(intelligence + n, 100);
}

// Picks the last entry in list order whose date has come, so the list has to be in date order for
// the newest to win. This only marks the type as pending; the change itself is made in
// updateAfterMission.
void CampaignUnit::takeFixedUpgrade(const CalendarDate& date) {
    if (definition_->upgradeType != kAvailFixed) return;
    int32_t upgrade = -1;
    for (int32_t i = 0; i < std::min(definition_->upgradeCount, kMaxUpgrades); ++i)
        if (dateLessEqual(definition_->upgrades[i].date, date)) upgrade = i;
    if (upgrade >= 0 && definition_->upgrades[upgrade].type >= 0 &&
        definition_->upgrades[upgrade].type != type)
        pendingType = definition_->upgrades[upgrade].type;
}

// ---- CampaignAirUnit ----

CampaignAirUnit::CampaignAirUnit(const AirUnitDefinition* definition, CampaignRules* rules,
                                 CampaignForce* owner)
    : CampaignUnit(definition, rules), force(owner) {
    strength = std::clamp(definition->startStrength, 0, kMaxUnitAircraft);
    type = definition->aircraftType;
    pilots = definition->startPilots;
    funds = definition->startingFunds;
    carrierBased = definition->carrierBased;
    carrierNumber = definition->carrierNumber;
    if (carrierBased) baseArea = -1;
    strCopy(textureName, definition->defaultTexture, sizeof textureName);
    // Must precede numberAircraft, which copies textureSet into the slots it fills.
    resolveTexture();
    numberAircraft();
}

// Slots holding another type keep their own texture set, since the index found here is for the
// unit's type.
void CampaignAirUnit::resolveTexture() {
    textureSet = rules_->textureIndex(type, textureName, definition_->nation);
    for (UnitAircraftSlot& s : slots)
        if (s.inUse && s.type == type) s.textureSet = textureSet;
}

// Fills the first slots up to the strength and empties the rest. A startNumber of -1 draws on the
// force's counter, so its units number on from one another: from 10, four aircraft get 10 to 13
// and the counter moves to 14. With any other start the counter is left alone.
void CampaignAirUnit::numberAircraft() {
    const AirUnitDefinition* d = airDefinition();
    const bool fromForce = d->startNumber == -1;
    int32_t number = fromForce ? (force != nullptr ? force->nextAircraftNumber : 0) : d->startNumber;
    const int32_t n = std::clamp(strength, 0, kMaxUnitAircraft);
    for (int i = 0; i < kMaxUnitAircraft; ++i) {
        UnitAircraftSlot& s = slots[i];
        if (i >= n) {
            s = UnitAircraftSlot{0, 0, -1, 0, 0, 0};
            continue;
        }
        s = UnitAircraftSlot{
            1, textureSet, type, static_cast<int16_t>(number), d->nation, static_cast<int16_t>(d->squadron)};
        ++number;
    }
    if (fromForce && force != nullptr && n > 0) force->nextAircraftNumber = (number - 1 + 1) % 100;
}

// Gives a land-based unit an airfield if it has none. When none is found the unit becomes inactive
// but not retired, so baseUpdateDay can consider it again on a later day.
void CampaignAirUnit::checkBase() {
    if (carrierBased) {
        baseArea = -1;
        return;
    }
    if (baseArea >= 0) return;
    baseArea = rules_->findAirfield(alignment(), type, playerFlag);
    if (baseArea < 0) active = 0;
}

void CampaignAirUnit::updateDay(const CalendarDate& date) {
    if (!rules_->aircraftTypeKnown(type)) {
        active = 0;
        return;
    }
    // Such a unit skips baseUpdateDay, so dates and chance neither bring it in nor retire it while
    // the player does not fly it.
    if (airDefinition()->playerOnly && !playerFlag) {
        if (active) checkBase();
        return;
    }
    const int32_t wasActive = active;
    baseUpdateDay(date);
    // The player's stocks are filled only on the day the unit enters, which the comparison with
    // wasActive detects; otherwise they would grow daily. Each weapon gets its listed quantity
    // plus a random number of whole stock steps.
    if (playerFlag && active && !wasActive) {
        for (const WeaponSupply& s : airDefinition()->supplies) {
            if (s.weapon < 0 || s.quantity < 1) continue;
            stocks.push_back(
                WeaponStock{s.weapon, s.quantity + truncDraw(4.0f) * rules_->weaponStockStep(s.weapon)});
        }
    }
    if (active) checkBase();
}

void CampaignAirUnit::activate() {
    CampaignUnit::activate();
    checkBase();
}

// A mercenary unit's slots can hold types other than its own, so its first aircraft stands for it.
int32_t CampaignAirUnit::getTypeIndex() {
    if (airDefinition()->mercenary && slots[0].inUse) return slots[0].type;
    return type;
}

void CampaignAirUnit::updateAfterMission(int32_t* pool, int32_t percent, int32_t forceSupply,
                                         int32_t forceMorale) {
    // A new type comes as a whole squadron of it; the day counts as the one the unit re-equipped (its
    // morale gains from it, and its aircraft are numbered anew rather than taken back from a flight).
    int32_t changed = 0;
    // The pending type is used up before afterMission runs, so a present unit never enters that
    // method's pool roll for a new type. The full squadron comes even if the pool is short, and
    // the pool then stops at 0.
    if (present && pendingType >= 0) {
        type = pendingType;
        if (!airDefinition()->mercenary) {
            strength = std::min(maxStrength(), kMaxUnitAircraft);
            losses = 0;
            if (pool != nullptr) *pool = std::max(*pool - strength, 0);
        }
        changed = 1;
        pendingType = -1;
    }
    afterMission(pool, percent, forceSupply, forceMorale, changed);
    // The definition's maximum may exceed the number of slots, and the refill in afterMission goes
    // by that maximum.
    strength = std::min(strength, kMaxUnitAircraft);
    if (changed) {
        // Waits until afterMission has settled the strength, because numberAircraft fills as many
        // slots as the strength says. The texture comes first, as the slots copy it.
        resolveTexture();
        if (!airDefinition()->mercenary) numberAircraft();
    }
}

// Brings the slots in line with a finished flight and with the unit's strength. The members must
// be in the order of the in-use slots they were taken from, since nothing else ties a record to
// its slot.
void CampaignAirUnit::takeAircraftBack(const AircraftRecord* members, const int16_t* states, int32_t count,
                                       const CalendarDate& date) {
    constexpr int16_t kNoNumber = static_cast<int16_t>(0xFFFF);
    const AirUnitDefinition* d = airDefinition();
    // The paint of a fixed upgrade of the unit's own type, once its date has come.
    if (d->upgradeType == kAvailFixed) {
        int32_t latest = -1;
        for (int32_t i = 0; i < std::min(d->upgradeCount, kMaxUpgrades); ++i)
            if (d->upgrades[i].type == type && dateLessEqual(d->upgrades[i].date, date)) latest = i;
        if (latest >= 0 && d->upgradeTextures[latest][0] != 0 &&
            !strEqual(textureName, d->upgradeTextures[latest], 0)) {
            strCopy(textureName, d->upgradeTextures[latest], sizeof textureName);
            resolveTexture();
        }
    }
    // Each member back into the slot it flew from (the in-use slots in order); the lost ones leave
    // theirs, unless the unit's aircraft supply gives them back (the first two at level 1, all at 2).
    bool damaged[kMaxUnitAircraft] = {};
    // Without both lists no member is read back, but the sorting and filling below still run.
    count = members != nullptr && states != nullptr ? std::clamp(count, 0, kMaxUnitAircraft) : 0;
    for (int32_t m = 0, slot = 0; m < count; ++m, ++slot) {
        while (slot < kMaxUnitAircraft && !slots[slot].inUse) ++slot;
        if (slot >= kMaxUnitAircraft) break;
        UnitAircraftSlot& s = slots[slot];
        const AircraftRecord& r = members[m];
        s.textureSet = r.textureSet;
        if (r.aircraftType >= 0) s.type = r.aircraftType;
        s.number = r.aircraftNumber;
        s.nation = r.nationalMarking;
        s.squadron = r.squadronMarking;
        const bool kept = aircraftSupplyLevel >= 2 || (aircraftSupplyLevel == 1 && m < 2);
        // A lost aircraft that is kept falls through to the second test and is marked damaged, so
        // it goes behind the sound ones.
        if (states[m] >= 4 && !kept)
            s = UnitAircraftSlot{0, 0, -1, kNoNumber, 0, 0};
        else if (states[m] > 1)
            damaged[slot] = true;
    }
    // The sound aircraft first, the damaged ones behind them, the free slots last.
    UnitAircraftSlot ordered[kMaxUnitAircraft];
    int32_t n = 0;
    // Each pass keeps the slot order: A, damaged B, C becomes A, C, B.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < kMaxUnitAircraft; ++i)
            if (slots[i].inUse && damaged[i] == (pass == 1)) ordered[n++] = slots[i];
    // As many aircraft as the unit's strength: new ones numbered on from the force's counter, and those
    // beyond it (lost on other days' duties) leave from the back.
    const int32_t wanted = std::clamp(strength, 0, kMaxUnitAircraft);
    // Cutting from the back means damaged aircraft go before sound ones.
    n = std::min(n, wanted);
    int32_t unitCounter = 0;
    // Without a force, numbering starts from 0 in a local counter that is lost on return. With
    // one, the counter is advanced in place and wraps from 99 to 0.
    int32_t& counter = force != nullptr ? force->nextAircraftNumber : unitCounter;
    while (n < wanted) {
        const auto number = static_cast<int16_t>(counter);
        counter = (counter + 1) % 100;
        ordered[n++] =
            UnitAircraftSlot{1, textureSet, type, number, d->nation, static_cast<int16_t>(d->squadron)};
    }
    for (int32_t i = n; i < kMaxUnitAircraft; ++i) ordered[i] = UnitAircraftSlot{0, 0, -1, kNoNumber, 0, 0};
    std::copy(std::begin(ordered), std::end(ordered), std::begin(slots));
}

// With draw zero it only tells whether the unit can fly the type at all; otherwise it rolls the
// type's chance.
int CampaignAirUnit::mayFly(int32_t missionType, int draw) const {
    if (missionType < 0 || missionType >= kCampaignMissionTypes) return 0;
    const int32_t c = airDefinition()->missionChance[missionType];
    return draw ? chancePercent(c) : (c > 0 ? 1 : 0);
}

// A weighted pick. With chances 10, 0 and 30 the total is 40; a pick of 25 passes the first,
// leaving 15, passes the second and lands on type 2. Negative chances count as 0 in both loops, so
// that the sums agree. Returns -1 if no type has a chance.
int32_t CampaignAirUnit::randomMissionType() const {
    int32_t total = 0;
    for (int16_t c : airDefinition()->missionChance) total += std::max<int32_t>(c, 0);
    if (total <= 0) return -1;
    int32_t pick = moduleRandomInt(total);
    for (int t = 0; t < kCampaignMissionTypes; ++t) {
        const int32_t c = std::max<int32_t>(airDefinition()->missionChance[t], 0);
        if (pick < c) return t;
        pick -= c;
    }
    return -1;
}

// ---- CampaignGroundUnit ----

CampaignGroundUnit::CampaignGroundUnit(const GroundUnitDefinition* definition, CampaignRules* rules,
                                       std::vector<std::unique_ptr<StrategicNode>>* nodes)
    : CampaignUnit(definition, rules), nodes_(nodes) {
    type = definition->groundType;
}

// Gives up the unit's node and claims one in its base area anew each day. A node holds one unit,
// so a unit that finds none free on its own side loses its base and becomes inactive.
void CampaignGroundUnit::updateDay(const CalendarDate& date) {
    baseUpdateDay(date);
    if (!active) return;
    // The node is released only if it still names this unit; another may have taken it since.
    if (node != nullptr && node->occupant == this) node->occupant = nullptr;
    node = nullptr;
    if (nodes_ != nullptr && baseArea >= 0) {
        for (auto& n : *nodes_) {
            if (n->area() != baseArea) continue;
            // A unit that has left the node (moved on, or out of the campaign) or is cut off in it (the
            // node's area went to the other side) holds it no more, whether or not its own day has come.
            n->checkOccupant();
            if (n->occupant != nullptr &&
                rules_->compareAlignments(rules_->areaAlignment(n->area()), n->occupant->alignment()) != 1) {
                n->occupant->node = nullptr;
                n->occupant = nullptr;
            }
            if (n->occupant != nullptr) continue;
            if (rules_->compareAlignments(rules_->areaAlignment(n->area()), alignment()) != 1) continue;
            n->occupant = this;
            node = n.get();
            break;
        }
    }
    if (node == nullptr) {
        baseArea = -1;
        active = 0;
        return;
    }
    // One neighbouring node outside the unit's side is enough to raise its intelligence to at
    // least 15.
    for (int32_t i = 0; i < node->neighbourCount(); ++i) {
        const StrategicNode* other = node->neighbour(i);
        if (rules_->compareAlignments(rules_->areaAlignment(other->area()), alignment()) != 1) {
            intelligence = std::max(intelligence, 15);
            break;
        }
    }
}

void CampaignGroundUnit::updateStrategy(const CampaignFlightOutcome* outcome, int32_t offensive,
                                        int32_t percent) {
    CampaignUnit::updateStrategy(outcome, offensive, percent);
}

void CampaignGroundUnit::updateAfterMission(int32_t* pool, int32_t percent, int32_t forceSupply,
                                            int32_t forceMorale) {
    CampaignUnit::updateAfterMission(pool, percent, forceSupply, forceMorale);
}

// ---- CampaignCarrierUnit ----

CampaignCarrierUnit::CampaignCarrierUnit(const CarrierUnitDefinition* definition, CampaignRules* rules)
    : CampaignUnit(definition, rules) {
    type = definition->carrierType;
}

// A carrier with tours follows them instead of the entry and retirement dates; one without uses
// baseUpdateDay.
void CampaignCarrierUnit::updateDay(const CalendarDate& date) {
    const CarrierUnitDefinition* d = carrierDefinition();
    if (d->tourCount <= 0) {
        baseUpdateDay(date);
        return;
    }
    // Rolled once: 1 means the carrier serves its tours, 2 that it stays out. The state then stays
    // nonzero, so later days do not roll again.
    if (tourState == 0) tourState = chancePercent(d->randomChance) ? 1 : 2;
    if (tourState == 1) {
        // The search starts at the current tour, so an earlier one is not taken up again. The
        // start day itself is outside the tour, the retire day inside.
        for (int32_t t = std::max(currentTour, 0); t < d->tourCount; ++t) {
            if (dateGreater(date, d->tours[t].start) && dateLessEqual(date, d->tours[t].retire)) {
                currentTour = t;
                active = 1;
                present = 1;
                retired = 0;
                return;
            }
        }
    }
    // Between tours the carrier counts as retired too, until the next tour clears the flag.
    retired = 1;
    active = 0;
    present = 0;
}

void CampaignCarrierUnit::updateStrategy(const CampaignFlightOutcome* outcome, int32_t offensive,
                                         int32_t percent) {
    CampaignUnit::updateStrategy(outcome, offensive, percent);
}

void CampaignCarrierUnit::updateAfterMission(int32_t* pool, int32_t percent, int32_t forceSupply,
                                             int32_t forceMorale) {
    if (pendingType < 0) return;
    type = pendingType;
    CampaignUnit::updateAfterMission(pool, percent, forceSupply, forceMorale);
}

// ---- StrategicNode ----

void StrategicNode::buildNeighbours(std::vector<std::unique_ptr<StrategicNode>>& nodes) {
    // Links are raw pointers into nodes, so this needs the complete list and must be run again if
    // nodes are replaced. Connections without a matching node are skipped, so a position in
    // neighbours_ need not equal the connection's index, which is what basePoint takes.
    neighbours_.clear();
    for (int32_t i = 0; i < definition_->connectionCount; ++i) {
        const int32_t target = definition_->connections[i].target;
        if (target < 0) continue;
        for (auto& n : nodes) {
            if (n.get() == this || n->area() != target) continue;
            neighbours_.push_back(n.get());
            break;
        }
    }
}

void StrategicNode::basePoint(int32_t i, double out[2]) const {
    out[0] = out[1] = 0.0;
    if (i < 0 || i >= definition_->connectionCount) return;
    out[0] = definition_->connections[i].basePoint[0];
    out[1] = definition_->connections[i].basePoint[1];
}

// Drops an occupant that is out of play or based elsewhere. Its link back is cleared only if it
// points here, as it may already hold another node.
void StrategicNode::checkOccupant() {
    if (occupant == nullptr) return;
    if (!occupant->active || occupant->retired || occupant->baseArea != area()) {
        if (occupant->node == this) occupant->node = nullptr;
        occupant = nullptr;
    }
}

// Returns 0 for the node itself, 1 for a direct neighbour, and -1 for a null or unreachable
// target. Searches write the shared mark and the nodes' visitMark although the method is const, so
// two must not run at the same time.
int32_t StrategicNode::hopDistance(const StrategicNode* target) const {
    // Breadth first: the first time the target is reached is by the fewest hops. A fresh mark per query
    // tells visited nodes from those of earlier searches.
    static int32_t s_mark = 0;
    if (target == nullptr) return -1;
    if (target == this) return 0;
    const int32_t mark = ++s_mark;
    std::deque<std::pair<const StrategicNode*, int32_t>> queue;
    visitMark = mark;
    queue.emplace_back(this, 0);
    while (!queue.empty()) {
        auto [node, hops] = queue.front();
        queue.pop_front();
        for (StrategicNode* next : node->neighbours_) {
            if (next->visitMark == mark) continue;
            if (next == target) return hops + 1;
            next->visitMark = mark;
            queue.emplace_back(next, hops + 1);
        }
    }
    return -1;
}

// ---- CampaignForce ----

CampaignForce::CampaignForce(const ForceDefinition* definition, const CalendarDate& startDate)
    : definition_(definition) {
    morale = definition->morale;
    supply = definition->supply;
    lastAircraftReplacement = startDate;
    lastGroundReplacement = startDate;
    lastWeaponResupply = startDate;
}

// Role 0 reads the primary masks, any other the secondary. With masks 1 and 4 in the first two
// phases, phase 0 gives 1, or 5 when joinNext is set. The clamp keeps a phase outside the list
// from indexing past it.
int32_t CampaignForce::phaseMask(int32_t role, int joinNext) const {
    const auto& phases = definition_->airOffensive;
    if (phases.empty()) return 0;
    const int32_t p = std::clamp(phase, 0, static_cast<int32_t>(phases.size()) - 1);
    auto maskOf = [&](int32_t i) { return role == 0 ? phases[i].primary : phases[i].secondary; };
    int32_t mask = maskOf(p);
    if (joinNext && p + 1 < static_cast<int32_t>(phases.size())) mask |= maskOf(p + 1);
    return mask;
}
