// The radio call composer: MSN 44, 46 and 47. A call names a speech speechConcept by its code; its family
// (the code's range) gives the gate, the voice and the callsigns said first, its own rule the numbers
// spoken in its body fragments, and the speech system speaks the sentence.
#include <cmath>
#include <cstdint>

#include "missions/core/airfields.h"
#include "missions/core/keyword_tables.h"
#include "missions/core/lifecycle/core_geometry.h"
#include "missions/core/mission_control_base.h"
#include "missions/core/radio/radio_chatter.h"
#include "missions/core/radio/radio_values.h"
#include "missions/core/radio/radio_world.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/spc.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

// Stands for "no value" wherever a fragment, a variation, a callsign or a handle is expected.
constexpr int32_t kNone = -1;

// How a family says its callsigns: a fixed kind, or per speechConcept (table of rules).
enum class Say { kNothing, kPlayer, kTacc, kZero, kFac, kGround, kListener, kSpeaker };

struct Family {
    Say target;
    Say caller;
};

// The family of a code: the gate is looked at apart (chatterGate).
Family familyOf(int32_t code) {
    // The order of the tests matters: 37 and 40 are picked out before the range up to 39, so 37 is
    // the controller speaking to the ground while 38 is the controller speaking to the player.
    if (code <= 19) return {Say::kPlayer, Say::kTacc};
    if (code == 20) return {Say::kListener, Say::kTacc};
    if (code <= 30) return {Say::kPlayer, Say::kZero};
    if (code == 37 || code == 40) return {Say::kGround, Say::kFac};
    if (code <= 39) return {Say::kPlayer, Say::kFac};
    if (code <= 86) return {Say::kNothing, Say::kNothing};   // 65-86 per speechConcept
    if (code <= 102) return {Say::kNothing, Say::kSpeaker};  // target per speechConcept
    return {Say::kFac, Say::kGround};
}

// The calls that need a place in the player's element, because their rules speak the element
// number itself. The other codes from 65 to 86 may come from outside it and then go without a
// caller.
bool onlyInElement(int32_t code) {
    switch (code) {
    case 65:
    case 66:
    case 71:
    case 72:
    case 84:
    case 85:
    case 79:
    case 80:
    case 81:
    case 82: return true;
    default: return false;
    }
}

// The sentence being composed: fragments added in order, the body's next index remembered.
class Sentence {
public:
    Sentence(SpcInterface& spc, const SpeechConcept& speechConcept) : spc_(spc), speech_(speechConcept) {}
    void target(int32_t variation) { spc_.spcAddFragment(speech_.targetFragment, variation); }
    void caller(int32_t variation) { spc_.spcAddFragment(speech_.callerFragment, variation); }
    void body(int32_t i, int32_t variation) {
        // An index beyond the concept's fragments still adds an entry, with fragment -1, instead
        // of reading past the array.
        const int32_t fragment =
            i >= 0 && i < speech_.bodyCount && i < kConceptBodyFragments ? speech_.body[i] : kNone;
        spc_.spcAddFragment(fragment, variation);
    }
    // Adds the remaining body fragments without a variation, from the first one that a concept's
    // own rule has not filled.
    void rest(int32_t from) {
        for (int32_t i = from; i < speech_.bodyCount && i < kConceptBodyFragments; ++i) body(i, kNone);
    }

private:
    SpcInterface& spc_;
    const SpeechConcept& speech_;
};

class Composer {
public:
    explicit Composer(MissionControlBase& control) : c_(control) {}

    int32_t playerCallsign() {
        const AircraftMissionRecord* m = radio::playerMission(c_);
        return m != nullptr ? m->callsign : kNone;
    }

    // The callsign of the aircraft flight that holds the object, else the ground callsign when a
    // ground flight holds it, else -1.
    int32_t callsignOf(ObjectHandle handle) {
        // Aircraft flights come first in the flight list, so an index at or above their count is a
        // ground flight.
        const int32_t flight = radio::flightOfObject(c_, handle);
        if (flight < 0) return kNone;
        if (flight < radio::aircraftFlightCount(c_)) {
            const AircraftMissionRecord* m = c_.msnGetAircraftMission(flight);
            return m != nullptr ? m->callsign : kNone;
        }
        return c_.missionData.callsigns.ground;
    }

    int32_t say(Say what, ObjectHandle speaker, ObjectHandle listener) {
        switch (what) {
        case Say::kPlayer: return playerCallsign();
        case Say::kTacc: return c_.missionData.callsigns.tacc;
        case Say::kZero: return 0;
        case Say::kFac: return c_.missionData.callsigns.fac;
        case Say::kGround: return c_.missionData.callsigns.ground;
        case Say::kListener: return callsignOf(listener);
        case Say::kSpeaker: return callsignOf(speaker);
        case Say::kNothing: break;
        }
        return kNone;
    }

    // The player's aircraft position and heading; false when the flight or aircraft is missing.
    bool player(DVec3& at, float& heading) {
        // Both outputs are meaningful just when this returns true; the callers below then speak -1
        // in place of a direction.
        const ObjectHandle p = radio::playerAircraft(c_);
        return radio::positionOf(c_, p, at) && radio::headingOf(c_, p, heading);
    }

    int32_t clockOfPoint(double x, double y) {
        DVec3 p{};
        float heading = 0.0f;
        if (!player(p, heading)) return kNone;
        // The bearing runs from the player to the point and is then taken relative to the player's
        // heading, so the same point changes its clock position as the player turns.
        return radio::clockPosition(radio::bearingOf(x - p.x, y - p.y), heading);
    }
    int32_t clockOf(ObjectHandle handle) {
        DVec3 at{};
        return radio::positionOf(c_, handle, at) ? clockOfPoint(at.x, at.y) : kNone;
    }
    int32_t clockOfFlight(int32_t flight) {
        const FlightRecord* f = radio::flightAt(c_, flight);
        return f != nullptr ? clockOf(f->formation) : kNone;
    }

    // Clock, range band (exact distance), altitude band and compass of the object's heading.
    void picture(Sentence& s, int32_t from, ObjectHandle x) {
        // Fills four body fragments in a row whether or not the values are known, so the caller
        // can count on the next index: started at 1 it covers 1 to 4, and the rest begins at 5.
        DVec3 p{}, at{};
        float heading = 0.0f, own = 0.0f;
        if (!player(p, heading) || !radio::positionOf(c_, x, at) || !radio::headingOf(c_, x, own)) {
            for (int32_t i = 0; i < 4; ++i) s.body(from + i, kNone);
            return;
        }
        const double dx = at.x - p.x, dy = at.y - p.y;
        s.body(from, radio::clockPosition(radio::bearingOf(dx, dy), heading));
        s.body(from + 1, radio::rangeBand(std::sqrt(dx * dx + dy * dy)));
        // Height is the object's own, not relative to the player, and the compass word below is
        // where the object is heading, not where it lies.
        s.body(from + 2, radio::altitudeBand(at.z));
        s.body(from + 3, radio::compassDirection(own));
    }

    // Clock position and range band (fast horizontal distance) of a ground target.
    void targetBearing(Sentence& s, int32_t from, int32_t handle) {
        // Fills two fragments, known or not. The handle is a number taken from the mission record,
        // either its objective or its departure area, used here as a target handle.
        double at[2] = {0.0, 0.0};
        DVec3 p{};
        float heading = 0.0f;
        if (!player(p, heading) ||
            !c_.targetModel.tamGetTargetPositionB(static_cast<TargetHandle>(handle), at)) {
            s.body(from, kNone);
            s.body(from + 1, kNone);
            return;
        }
        s.body(from, clockOfPoint(at[0], at[1]));
        const Vec3 d{static_cast<float>(at[0] - p.x), static_cast<float>(at[1] - p.y), 0.0f};
        s.body(from + 1, radio::rangeBand(vecFastLength2D(d)));
    }

    int32_t groupMembers(ObjectHandle x) { return radio::activeMembers(c_, radio::flightOfObject(c_, x)); }

    int32_t windClock() {
        // Half a turn is added, so the call names the direction opposite to the stored one: a
        // stored 0 becomes about 3.14 radians. The wind is the one set for the mission's start.
        return radio::directionClock(c_.missionData.weather.startWindDirection + 3.14159265358979323846);
    }
    int32_t windBand() {
        return radio::windSpeedBand(c_.missionData.weather.startWindSpeed, c_.radio.settings.speedUnit);
    }
    int32_t runwayClock(int32_t area) {
        AirfieldRecord* airfield = c_.targetModel.tamGetAreaAirfield(area);
        return airfield != nullptr ? radio::directionClock(airfieldGetRunwayHeading(*airfield)) : kNone;
    }

    // The target S's order part reports: clock, range band (exact), above the player 1 / below 0.
    void wingmanTarget(Sentence& s, int32_t from, ObjectHandle speaker) {
        // Fills three fragments. A speaker that is inactive, has no order part or reports no
        // target leaves target at -1, and all three are then added without a value.
        ObjectHandle target = kNone;
        if (radio::isActive(c_, speaker)) {
            void* part = nullptr;
            c_.obj->objGetObjectInterface(speaker, kInterfaceAIOrder, &part);
            if (part != nullptr) target = static_cast<AIOrderPart*>(part)->getTargetID();
        }
        DVec3 p{}, at{};
        float heading = 0.0f;
        if (target == kNone || !player(p, heading) || !radio::positionOf(c_, target, at)) {
            for (int32_t i = 0; i < 3; ++i) s.body(from + i, kNone);
            return;
        }
        const double dx = at.x - p.x, dy = at.y - p.y;
        s.body(from, radio::clockPosition(radio::bearingOf(dx, dy), heading));
        s.body(from + 1, radio::rangeBand(std::sqrt(dx * dx + dy * dy)));
        // Equal height counts as above: target and player both at 3000 give 1.
        s.body(from + 2, at.z - p.z >= 0.0 ? 1 : 0);
    }

    // Stores, fuel and damage of S as the aircraft reports them.
    void wingmanStatus(Sentence& s, ObjectHandle speaker) {
        // An inactive speaker adds nothing here, and its sentence is just the caller.
        if (!radio::isActive(c_, speaker)) return;
        void* info = nullptr;
        void* damage = nullptr;
        c_.obj->objGetObjectInterface(speaker, kInterfaceObjectInfo, &info);
        c_.obj->objGetObjectInterface(speaker, kInterfaceDamage, &damage);
        auto* i = static_cast<ObjectInfo*>(info);
        const int32_t a = i != nullptr ? i->getProperty(25) : kNone;
        const int32_t b = i != nullptr ? i->getProperty(24) : kNone;
        // The first two counts are left out of the sentence when they are zero or unknown. The two
        // values after them are added in any case, as -1 when the object lacks the interface.
        if (a > 0) s.body(0, a);
        if (b > 0) s.body(1, b);
        s.body(2, i != nullptr ? i->getProperty(26) : kNone);
        s.body(3, damage != nullptr ? static_cast<DamagePart*>(damage)->getDamageState() : kNone);
    }

    int32_t voice(int32_t code, ObjectHandle speaker, int32_t elementNumber) {
        // The same lower limit of 1 as voiceCount in the chatter code, which drew the element and
        // flight voices; the two must agree for the numbers to stay in one range.
        const int32_t voices = c_.radio.settings.maxWingmanVoice < 1 ? 1 : c_.radio.settings.maxWingmanVoice;
        // Who keeps a steady voice depends on the code. Members of the player's element and whole
        // flights use the one drawn at mission start, so they sound the same all mission; codes 41
        // to 64 get a new draw each time; tower, control and the controller use voice 0.
        if (code >= 41 && code <= 64) return rndRandomIndex(voices);
        if (code >= 65 && code <= 86)
            return elementNumber >= 0 ? c_.radio.elementVoices[elementNumber] : rndRandomIndex(voices);
        if (code >= 87 && code <= 102) {
            const int32_t flight = radio::flightOfObject(c_, speaker);
            const FlightRecord* f =
                flight < radio::aircraftFlightCount(c_) ? radio::flightAt(c_, flight) : nullptr;
            return f != nullptr ? f->flightVoice : rndRandomIndex(voices);
        }
        return 0;
    }

    MissionControlBase& c_;
};

// The meaning of data depends on the code: codes 1 and 13 read an object handle, 4 reads a flight
// index, and 2, 3, 89 and 104 read a mission event. A caller that passes another type gets it
// misread, as nothing here can check it.
const MissionEvent* eventOf(const void* data) { return static_cast<const MissionEvent*>(data); }

}  // namespace

// Gives 0 just when a gate holds the call back. A disabled radio, an unknown code, an absent
// speech system and a refused sentence all give 1, so 1 does not prove that something was heard.
int MissionControlBase::msnSendRadioMessage(ObjectHandle speaker, ObjectHandle listener, int32_t code,
                                            const void* data) {
    SpeechConcept* speechConcept = speechConcepts.record(code);
    if (radio.enabled == 0 || code < 0 || speechConcept == nullptr) return 1;
    // Codes 20 and 40 leave the remembered pair alone, so the call before them can still be looked
    // up afterwards.
    if (code != 20 && code != 40) {
        radio.lastSpeaker = speaker;
        radio.lastListener = listener;
    }
    Composer k(*this);
    // The gates: chatter, wingmen, the player's element.
    const bool chatterGate = (code >= 41 && code <= 64) || (code >= 87 && code <= 102);
    const int32_t element = code >= 65 && code <= 86 ? radioElementNumber(*this, speaker) : kNone;
    // Three gates: general chatter needs chatterAllowed, the element's calls need wingmen, and
    // some of those also need the speaker to have a place in the element. A call held back also
    // clears the remembered pair set above.
    if ((chatterGate && radio.chatterAllowed == 0) ||
        (code >= 65 && code <= 86 && radio.wingmenPresent == 0) || (onlyInElement(code) && element < 0)) {
        radio.lastSpeaker = radio.lastListener = kNoObject;
        return 0;
    }
    dbgPrint("Radio call %d: speaker %d, listener %d", code, speaker, listener);
    if (spc == nullptr) return 1;
    const int32_t voice = k.voice(code, speaker, element);
    // A sentence the speech system refuses (its queue is full) adds and posts nothing.
    if (spc->spcBeginSentence(speechConcept->priority, speechConcept->bodyCount + 2, voice, nullptr) == 0)
        return 1;
    Sentence s(*spc, *speechConcept);
    const Family family = familyOf(code);
    // Codes 65 to 102 are skipped because their rules in the switch add their own callsigns;
    // adding them here too would say them twice.
    if (code < 65 || code > 102) {
        if (family.target != Say::kNothing) s.target(k.say(family.target, speaker, listener));
        if (family.caller != Say::kNothing) s.caller(k.say(family.caller, speaker, listener));
    }
    // In a close air support mission, a call to the controller pushes the next chatter period
    // back, which keeps the controller's next step from following too closely. The timer is raised
    // and not cut: with a normalDelay of 20, a timer at 5 becomes 20 and one at 25 stays.
    if (code >= 103 && radio::playerMission(*this) != nullptr &&
        radio::playerMission(*this)->missionType == kMissionTypeCas &&
        radio.chatterTimer < radio.settings.normalDelay)
        radio.chatterTimer = radio.settings.normalDelay;

    const MissionEvent* event = eventOf(data);
    // Each rule below says how the body goes on. Setting stop ends it with what the rule added,
    // restFrom gives the first fragment still to be said, and a rule that sets neither has the
    // whole body said without numbers.
    int32_t restFrom = 0;
    bool stop = false;
    AircraftMissionRecord* player = radio::playerMission(*this);
    switch (code) {
    case 1:
    case 13:
        if (data == nullptr) break;
        {
            const ObjectHandle x = *static_cast<const ObjectHandle*>(data);
            s.body(0, kNone);
            k.picture(s, 1, x);
            // The reported object replaces the listener passed in, so msnGetLastRadioListener then
            // gives the aircraft the call was about.
            radio.lastListener = x;
            stop = true;
        }
        break;
    case 2: {
        const ObjectHandle x = event != nullptr ? event->other : kNoObject;
        s.body(0, event != nullptr ? radio::smallGroupWord(k.groupMembers(x)) : kNone);
        k.picture(s, 1, x);
        // Half of these calls end after the picture; the others go on with the body from fragment
        // 5.
        if (chancePercent(50))
            restFrom = 5;
        else
            stop = true;
        radio.lastListener = x;
        break;
    }
    case 3: {
        // Without an event, the object is the listener passed in. The closing fragments are added
        // when the object is one of the player's mission targets and the air-to-air part is still
        // open, which radioUpdateChatter ends once the mission has a status.
        const ObjectHandle x = event != nullptr ? event->other : listener;
        s.body(0, radio::largeGroupWord(k.groupMembers(x)));
        k.picture(s, 1, x);
        if (radio.airToAirMission != 0 && msnIsMissionTarget(x, missionData.playerMissionIndex) != 0)
            restFrom = 5;
        else
            stop = true;
        radio.lastListener = x;
        break;
    }
    case 4:
        // The flight index comes from the scramble call in runPhases, and its formation's position
        // gives the clock direction.
        s.body(0, data != nullptr ? k.clockOfFlight(*static_cast<const int32_t*>(data)) : kNone);
        restFrom = 1;
        break;
    case 14:
        s.body(0, 0);
        // Here objectiveId names a ground target. The escort rule below reads the same field as a
        // flight index.
        k.targetBearing(s, 1, player != nullptr ? player->objectiveId : kNone);
        stop = true;
        break;
    case 15: {
        const int32_t objective = player != nullptr ? player->objectiveId : kNone;
        const AircraftMissionRecord* f = msnGetAircraftMission(objective);
        if (player != nullptr && player->missionType == kMissionTypeEscort && f != nullptr &&
            f->callsign != 0) {
            s.body(0, f->callsign);
        } else {
            const SpeechConcept* c14 = speechConcepts.record(14);
            // Without a callsign to say, the opening fragment is borrowed from concept 14, in
            // variation 1 where that concept itself uses 0.
            spc->spcAddFragment(c14 != nullptr && c14->bodyCount > 0 ? c14->body[0] : kNone, 1);
        }
        const FlightRecord* flight = radio::flightAt(*this, objective);
        k.picture(s, 1, flight != nullptr ? flight->formation : kNoObject);
        stop = true;
        break;
    }
    case 16:
        s.body(0, kNone);
        k.targetBearing(s, 1, player != nullptr ? player->departureArea : kNone);
        stop = true;
        break;
    case 21:
        // Takes the runway of the departure field; the lineup call, code 23, takes that of the
        // landing field and says it after the wind.
        s.body(0, player != nullptr ? k.runwayClock(player->departureArea) : kNone);
        s.body(1, k.windClock());
        s.body(2, k.windBand());
        restFrom = 3;
        break;
    case 22:
    case 24:
        s.body(0, k.windClock());
        s.body(1, k.windBand());
        restFrom = 2;
        break;
    case 23:
        s.body(0, k.windClock());
        s.body(1, k.windBand());
        s.body(2, player != nullptr ? k.runwayClock(player->landingArea) : kNone);
        stop = true;
        break;
    case 31:
    case 32:
        // Three fragments and no more, even if the concept has a longer body.
        for (int32_t i = 0; i < 3; ++i) s.body(i, kNone);
        stop = true;
        break;
    case 33:
        s.body(0, kNone);
        s.body(1, k.clockOfFlight(missionData.playerFacFlight));
        s.body(2, kNone);
        stop = true;
        break;
    case 65:
    case 66:
    case 71:
    case 72:
    case 84:
    case 85:
        s.target(0);
        // The gate has made sure that element is 0 or more. The variation counts from the first
        // wingman: element 1 gives 0 and element 3 gives 2, while the leader's 0 gives -1.
        s.body(0, element - 1);
        stop = true;
        break;
    case 79:
        s.body(0, element - 1);
        stop = true;
        break;
    case 80:
    case 81:
        s.body(0, element - 1);
        // Starts at fragment 2 and fills 2 to 4, so fragment 1 is left out of the sentence.
        k.wingmanTarget(s, 2, speaker);
        stop = true;
        break;
    case 82:
        s.caller(element);
        k.wingmanStatus(s, speaker);
        stop = true;
        break;
    case 67:
    case 68:
    case 69:
    case 70:
    case 73:
    case 74:
    case 75:
    case 76:
    case 77:
    case 78:
    case 83:
    case 86:
        // A speaker outside the player's element has no number, so the sentence goes without a
        // caller and still says its whole body.
        if (element >= 0) s.caller(element);
        break;
    case 87:
    case 88:
        s.target(0);
        s.caller(k.callsignOf(speaker));
        break;
    case 89:
        s.target(missionData.callsigns.tacc);
        s.caller(k.callsignOf(speaker));
        // Variations count from 1 here: an event value of 0 is spoken as 1.
        s.body(0, event != nullptr ? event->value + 1 : kNone);
        stop = true;
        break;
    case 92:
    case 99:
        s.target(k.playerCallsign());
        s.caller(k.callsignOf(speaker));
        break;
    case 104: {
        DVec3 a{}, b{};
        // Both positions must be known before a direction is worked out. It runs from the event's
        // object to the other one, as a compass word, because a clock position would need the
        // player's heading.
        const bool known = event != nullptr && radio::positionOf(*this, event->object, a) &&
                           radio::positionOf(*this, event->other, b);
        s.body(0, kNone);
        s.body(1, known ? radio::compassDirection(radio::bearingOf(b.x - a.x, b.y - a.y)) : kNone);
        // The event's two objects take the place of the speaker and listener passed in, and become
        // unknown when there is no event.
        radio.lastSpeaker = event != nullptr ? event->object : kNoObject;
        radio.lastListener = event != nullptr ? event->other : kNoObject;
        stop = true;
        break;
    }
    default:
        // The range test matters because codes outside it, such as 5 or 103, also arrive here with
        // their callsigns already added from the family.
        if (code >= 90 && code <= 102) {
            s.target(missionData.callsigns.tacc);
            s.caller(k.callsignOf(speaker));
        }
        break;
    }
    if (!stop) s.rest(restFrom);
    spc->spcEndSentence();
    // Reached just when a sentence was posted. The zero holds back ordinary timed calls until
    // radioUpdateChatter has counted some silence.
    radio.sinceLastMessage = 0.0f;
    return 1;
}

// May give kNoObject: after a call without a speaker, after one held back, or once
// radioUpdateChatter has found the speaker no longer active.
ObjectHandle MissionControlBase::msnGetLastRadioSpeaker() { return radio.lastSpeaker; }
ObjectHandle MissionControlBase::msnGetLastRadioListener() { return radio.lastListener; }
