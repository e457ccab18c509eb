// The forces' and units' records in the campaign save file, field by field in file order. Types and
// areas go by name; what is read is bounded (counts, slots, ratings stay what the file says only
// where any value is harmless: a count beyond its limit fails the stream).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "missions/Campaign/campaign_save_stream.h"
#include "missions/Campaign/campaign_units.h"

namespace {

// More stock items than any weapon list holds: a larger count is a damaged file.
constexpr int32_t kMaxStockItems = 4096;
constexpr int32_t kStockItemBytes = 68;
constexpr int32_t kSlotBytes = 20;

void putDate(CampaignSaveStream& out, const CalendarDate& d) {
    out.putInt(d.year);
    out.putInt(d.month);
    out.putInt(d.day);
}

// A date as a save holds it: any other is a damaged file.
CalendarDate getDate(CampaignSaveStream& in) {
    CalendarDate d{};
    d.year = in.getInt();
    d.month = in.getInt();
    d.day = in.getInt();
    if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31) {
        in.fail();
        d = CalendarDate{1, 1, 1};
    }
    return d;
}

void putInt16(uint8_t* p, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    p[0] = static_cast<uint8_t>(u);
    p[1] = static_cast<uint8_t>(u >> 8);
}

int16_t getInt16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }

void putInt32(uint8_t* p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t getInt32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

}  // namespace

// ---- units ----

void CampaignUnit::save(CampaignSaveStream& out) {
    for (int32_t v : {active, present, retired, destroyed, strength, supply, morale, experience, intelligence,
                      inMission, missionIndex, reequipped})
        out.putInt(v);
    out.putArea(baseArea);
}

void CampaignUnit::load(CampaignSaveStream& in) {
    int32_t* fields[] = {&active, &present,    &retired,      &destroyed, &strength,     &supply,
                         &morale, &experience, &intelligence, &inMission, &missionIndex, &reequipped};
    for (int32_t* f : fields) *f = in.getInt();
    baseArea = in.getArea();
    // Ratings outside 0..100 and negative strengths come only from a damaged file.
    for (int32_t* r : {&supply, &morale, &experience, &intelligence}) *r = std::clamp(*r, 0, 100);
    strength = std::clamp(strength, 0, 1 << 20);
    // Flags are 0 or 1; a mission index beyond any mission's names none.
    for (int32_t* flag : {&active, &present, &retired, &destroyed, &inMission, &reequipped})
        *flag = *flag != 0 ? 1 : 0;
    if (missionIndex < -1 || missionIndex > 0xFFFF) missionIndex = -1;
    moveTarget = -1;
    pendingType = -1;
    losses = 0;
}

void CampaignAirUnit::save(CampaignSaveStream& out) {
    CampaignUnit::save(out);
    out.putType(CampaignSaveNames::kAircraft, type);
    out.putInt(playerFlag);
    out.putInt(pilots);
    out.putInt(static_cast<int32_t>(stocks.size()));
    for (const WeaponStock& s : stocks) {
        out.putType(CampaignSaveNames::kWeapon, s.weapon, 64);
        out.putInt(s.quantity);
    }
    out.putFloat(funds);
    out.putInt(aircraftSupplyLevel);
    uint8_t bytes[kMaxUnitAircraft * kSlotBytes] = {};
    for (int i = 0; i < kMaxUnitAircraft; ++i) {
        uint8_t* p = bytes + i * kSlotBytes;
        putInt32(p, slots[i].inUse);
        putInt32(p + 4, slots[i].textureSet);
        putInt32(p + 8, slots[i].type);
        putInt16(p + 12, slots[i].number);
        putInt16(p + 14, slots[i].nation);
        putInt16(p + 16, slots[i].squadron);
    }
    out.putBytes(bytes, sizeof bytes);
    for (const UnitAircraftSlot& s : slots)
        if (s.inUse) out.putType(CampaignSaveNames::kAircraft, s.type);
    out.putText(textureName, sizeof textureName);
    out.putInt(carrierBased);
    out.putInt(carrierNumber);
}

void CampaignAirUnit::load(CampaignSaveStream& in) {
    CampaignUnit::load(in);
    strength = std::min(strength, kMaxUnitAircraft);
    type = in.getType(CampaignSaveNames::kAircraft);
    playerFlag = in.getInt() != 0 ? 1 : 0;
    pilots = in.getInt();
    stocks.clear();
    const int32_t count = in.getCount(kMaxStockItems, kStockItemBytes);
    for (int32_t i = 0; i < count && in.ok(); ++i) {
        WeaponStock s{};
        s.weapon = in.getType(CampaignSaveNames::kWeapon, 64);
        s.quantity = in.getInt();
        stocks.push_back(s);
    }
    funds = in.getFloat();
    if (!std::isfinite(funds)) funds = 0.0f;
    aircraftSupplyLevel = std::clamp(in.getInt(), 0, 2);
    uint8_t bytes[kMaxUnitAircraft * kSlotBytes] = {};
    in.getBytes(bytes, sizeof bytes);
    for (int i = 0; i < kMaxUnitAircraft; ++i) {
        const uint8_t* p = bytes + i * kSlotBytes;
        slots[i].inUse = getInt32(p) != 0 ? 1 : 0;
        slots[i].textureSet = getInt32(p + 4);
        slots[i].type = getInt32(p + 8);
        slots[i].number = getInt16(p + 12);
        slots[i].nation = getInt16(p + 14);
        slots[i].squadron = getInt16(p + 16);
    }
    // The slots' types by name: the list order of the file's time does not count.
    for (UnitAircraftSlot& s : slots)
        if (s.inUse) s.type = in.getType(CampaignSaveNames::kAircraft);
    in.getText(textureName, sizeof textureName);
    carrierBased = in.getInt() != 0 ? 1 : 0;
    carrierNumber = in.getInt();
    carrier = nullptr;
}

void CampaignGroundUnit::save(CampaignSaveStream& out) {
    CampaignUnit::save(out);
    out.putType(CampaignSaveNames::kGround, type);
    out.putInt(targetNodeArea);
    out.putInt(connectionIndex);
}

void CampaignGroundUnit::load(CampaignSaveStream& in) {
    CampaignUnit::load(in);
    type = in.getType(CampaignSaveNames::kGround);
    targetNodeArea = in.getInt();
    connectionIndex = in.getInt();
    if (targetNodeArea < -1) targetNodeArea = -1;
    if (connectionIndex < -1) connectionIndex = -1;
}

void CampaignCarrierUnit::save(CampaignSaveStream& out) {
    CampaignUnit::save(out);
    out.putType(CampaignSaveNames::kGround, type);
    out.putInt(tourState);
    out.putInt(currentTour);
}

void CampaignCarrierUnit::load(CampaignSaveStream& in) {
    CampaignUnit::load(in);
    type = in.getType(CampaignSaveNames::kGround);
    tourState = in.getInt();
    currentTour = in.getInt();
    if (tourState < 0 || tourState > 2) tourState = 0;
    currentTour = std::clamp(currentTour, 0, std::max(carrierDefinition()->tourCount - 1, 0));
}

// ---- forces ----

void CampaignForce::save(CampaignSaveStream& out) {
    // The two working fields are the day's: its transport and its day flag.
    for (int32_t v : {offensive, offensiveRunning, phase, offensiveUnit, morale, supply, moraleChange,
                      supplyChange, transportMission, dayFlag})
        out.putInt(v);
    out.putInt(nextAircraftNumber);
    putDate(out, lastAircraftReplacement);
    putDate(out, lastGroundReplacement);
    putDate(out, lastWeaponResupply);
    for (int32_t t : roleTypes) out.putType(CampaignSaveNames::kAircraft, t);
}

void CampaignForce::load(CampaignSaveStream& in) {
    int32_t* fields[] = {&offensive, &offensiveRunning, &phase,        &offensiveUnit,    &morale,
                         &supply,    &moraleChange,     &supplyChange, &transportMission, &dayFlag};
    for (int32_t* f : fields) *f = in.getInt();
    // Both are made again with the next day; a flight index beyond any mission names none (a save of
    // the earlier layout held the day flag and the resupply flag here).
    if (transportMission < -1 || transportMission > 0xFFFF) transportMission = -1;
    dayFlag = dayFlag != 0 ? 1 : 0;
    nextAircraftNumber = in.getInt();
    lastAircraftReplacement = getDate(in);
    lastGroundReplacement = getDate(in);
    lastWeaponResupply = getDate(in);
    for (int32_t& t : roleTypes) t = in.getType(CampaignSaveNames::kAircraft);
    // A phase beyond the force's air offensive names none of it; one just past its last entry (as an
    // earlier build saved an offensive moved on from its last) is the last.
    const int32_t phases = static_cast<int32_t>(definition_->airOffensive.size());
    if (phase < 0 || phase > phases) phase = 0;
    if (phase == phases) phase = std::max<int32_t>(phases - 1, 0);
}
