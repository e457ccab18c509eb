// What a picked item does, by the menu that holds it: orders to the player's section, to an element
// or to every element of the flight, orders to the player's own flight as a formation, and requests
// to the mission. Wingmen take orders through their AI order part and answer over the radio.
#include <algorithm>

#include "services/Radiochat/radio_menu.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/vector_math.h"

namespace {

// Order codes of the AI order part.
enum RadioOrder : int32_t {
    kOrderFormOnLeader = 38,
    kOrderAttackTarget = 37,
    // A query: its result is the member's state. 0 is answered as idle, 1 and 2 as free, anything
    // else as engaged. State 3 also blocks most section orders, and state 1 some of them.
    kOrderState = 36,
    // This and the next code are queries too; a non-zero result from either one excludes the
    // member from orders.
    kOrderRefusesA = 43,
    kOrderRefusesB = 64,
    kOrderPairLead = 44,
    kOrderPlayerTargetKnown = 61,
    // Menus 8 to 11 send 46 to 49, and menu 12 sends 50.
    kOrderFlightFirst = 46,
    kOrderFlightLast = 50,
};

// Answer concepts of the wingmen.
enum RadioAnswer : int32_t {
    kAnswerAttacking = 73,
    kAnswerNoTarget = 74,
    kAnswerRejoining = 75,
    kAnswerHeadingHome = 76,
    kAnswerCopy = 77,
    // In elementOrder this value also means that no better answer has been found yet.
    kAnswerUnable = 78,
    kAnswerBusy = 79,
    kAnswerStatusFree = 80,
    kAnswerStatusEngaged = 81,
    kAnswerStatusIdle = 82,
    kAnswerClearing = 83,
    kAnswerAlreadyOn = 85,
};

int32_t command(AIOrderPart* part, int32_t code, int32_t objectId = kNoObject, void* argument = nullptr) {
    return part->executeCommand(code, objectId, argument);
}

}  // namespace

// Returns kNoObject for a position without a stored id, so callers can walk past the end of the
// record and simply skip the result.
ObjectHandle RadioMenuService::memberId(int32_t position) const {
    // A flight record holds the ids of its first 32 positions only.
    if (playerFlight_ == nullptr || position < 0 || position >= kRadioFlightMembers) return kNoObject;
    return playerFlight_->members[position];
}

// The filter both order loops share: the member must exist, be active, not be remote, have an AI
// order part and refuse neither query. Null means to skip this position.
AIOrderPart* RadioMenuService::eligibleMember(ObjectHandle id) {
    if (id == kNoObject || obj_ == nullptr) return nullptr;
    GameObject* member = obj_->objGetObject(id);
    if (member == nullptr || !member->isActive() || (member->getObjectFlags() & remoteFlag_) != 0)
        return nullptr;
    void* part = nullptr;
    obj_->objGetObjectInterface(id, kInterfaceAIOrder, &part);
    auto* orders = static_cast<AIOrderPart*>(part);
    if (orders == nullptr || command(orders, kOrderRefusesA) != 0 || command(orders, kOrderRefusesB) != 0)
        return nullptr;
    return orders;
}

AIOrderPart* RadioMenuService::playerOrderPart() {
    if (obj_ == nullptr) return nullptr;
    void* part = nullptr;
    obj_->objGetObjectInterface(obj_->objGetPlayerObject(), kInterfaceAIOrder, &part);
    return static_cast<AIOrderPart*>(part);
}

void RadioMenuService::say(ObjectHandle speaker, int32_t conceptCode, const void* data) {
    if (msn_ != nullptr) msn_->msnSendRadioMessage(speaker, kNoObject, conceptCode, data);
}

// Dispatches on the zero-based index of the menu that holds the item, so the order of the Menu
// sections in the data file decides what their items do.
void RadioMenuService::giveOrder(const RadioMenuItem& item) {
    const int32_t c = item.commandNumber;
    switch (item.menuIndex) {
    case 1: sectionOrder(c); break;
    case 2:
    case 3:
    case 4:
    // Menus 2 to 5 address elements 0 to 3.
    case 5: elementOrder(item.menuIndex - 2, c); break;
    case 6:
        // Only full elements are addressed, and each answers for itself: 7 aircraft in elements of
        // 2 give k = 0, 1, 2, that is positions 0 to 5. applyEnableRules keeps the divisor at 1 or
        // more.
        for (int32_t k = 0; k < flightSize_ / elementSize_; ++k) elementOrder(k, c);
        break;
    case 7: request(c); break;
    case 8:
    case 9:
    case 10:
    case 11: ownFlightOrder(kOrderFlightFirst + item.menuIndex - 8, c); break;
    case 12: ownFlightOrder(kOrderFlightLast, c); break;
    default: break;  // the root menu and unknown menus give no order
    }
}

// Orders the members that follow the player in the section. Unlike elementOrder, each member
// answers for itself, and a member that declines does not stop the loop.
void RadioMenuService::sectionOrder(int32_t c) {
    if (!sectionLead_) return;
    const int32_t p = playerPosition_;
    // The rest of the section, within the positions the flight record holds ids for.
    const int64_t last = std::min<int64_t>(int64_t{p} + sectionSize_ - 1, kRadioFlightMembers - 1);
    for (int32_t i = p + 1; i <= last; ++i) {
        const ObjectHandle id = memberId(i);
        AIOrderPart* member = eligibleMember(id);
        if (member == nullptr) continue;
        // Read before any order is given, so the busy checks and the status answer describe what
        // the member was doing until now.
        const int32_t s = command(member, kOrderState);
        switch (c) {
        case 1: {
            if (s == 3) {
                say(id, kAnswerBusy);
                break;
            }
            // The target is whatever the player has at this moment; a non-zero reply to the query
            // selects the player target over the order part's own target.
            AIOrderPart* player = playerOrderPart();
            if (player == nullptr) break;
            ObjectHandle target = command(player, kOrderPlayerTargetKnown) != 0 ? player->getPlayerTargetID()
                                                                                : player->getTargetID();
            if (target == kNoObject) {
                say(id, kAnswerNoTarget);
                break;
            }
            // The target travels by address in the argument, while the object id stays empty. A
            // result other than 0, 1 or 2 gets no answer.
            const int32_t result = command(member, kOrderAttackTarget, kNoObject, &target);
            if (result == 0)
                say(id, kAnswerAttacking);
            else if (result == 1)
                say(id, kAnswerUnable);
            else if (result == 2)
                say(id, kAnswerAlreadyOn);
            break;
        }
        case 2:
            if (s == 3) {
                say(id, kAnswerBusy);
                break;
            }
            command(member, kOrderFormOnLeader, msn_ != nullptr ? msn_->msnGetPlayerObject() : kNoObject);
            say(id, kAnswerRejoining);
            break;
        case 3:
            command(member, 39);
            say(id, kAnswerCopy);
            break;
        case 4:
            // State 1 also blocks this order and command 8, though it does not block attacking or
            // rejoining.
            if (s == 3 || s == 1) {
                say(id, kAnswerBusy);
                break;
            }
            command(member, 40);
            say(id, kAnswerHeadingHome);
            break;
        // Here the order's own result decides the answer, so the order runs before the member
        // speaks.
        case 5: say(id, command(member, 41) != 0 ? kAnswerCopy : kAnswerUnable); break;
        case 6: say(id, command(member, 23) != 0 ? kAnswerCopy : kAnswerUnable); break;
        case 7:
            say(id, s == 0               ? kAnswerStatusIdle
                    : (s == 1 || s == 2) ? kAnswerStatusFree
                                         : kAnswerStatusEngaged);
            break;
        case 8:
            if (s == 3 || s == 1) {
                say(id, kAnswerBusy);
                break;
            }
            say(id, kAnswerClearing);
            command(member, 42);
            break;
        default: break;
        }
    }
}

// Orders element k, leaving out the player and the rest of the player's section, and lets one
// member answer for all. The element covers positions e*k up to e*(k+1) - 1, cut at the flight's
// size.
void RadioMenuService::elementOrder(int32_t k, int32_t c) {
    if (!sectionLead_) return;
    const int64_t e = elementSize_;
    const int32_t p = playerPosition_;
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(flightSize_, e * (k + 1)));
    bool passedPlayer = false;
    int32_t afterSection = -1;  // the first position after the player's section, once passed
    ObjectHandle leader = kNoObject;
    ObjectHandle speaker = kNoObject;
    int32_t answer = kAnswerUnable;
    bool anyEligible = false;
    // The first member to reach this answers for the element, while no better answer is set.
    const auto answerWith = [&](ObjectHandle id, int32_t concept_) {
        if (speaker == kNoObject && answer == kAnswerUnable) {
            speaker = id;
            answer = concept_;
        }
    };
    // An element wholly past the flight gives an empty loop: with 2 aircraft, elements of 2 and k
    // = 3, both start and end are 2.
    for (int32_t i = static_cast<int32_t>(std::min<int64_t>(e * k, end)); i < end; ++i) {
        if (i == p) {
            passedPlayer = true;
            afterSection = static_cast<int32_t>(std::min<int64_t>(flightSize_, e * k + sectionSize_));
            continue;
        }
        // With the player at position 0 and sections of 2, position 1 is passed over here;
        // sectionOrder is what reaches it.
        if (passedPlayer && i > p && i <= int64_t{p} + sectionSize_ - 1) continue;
        const ObjectHandle id = memberId(i);
        AIOrderPart* member = eligibleMember(id);
        if (member == nullptr) continue;
        anyEligible = true;
        switch (c) {
        case 1:
            // Splits the element into pairs. With four eligible members, the first leads and the
            // second forms on it, then the third leads and the fourth forms on it. If the first is
            // not eligible, the next eligible one leads, because no leader is set.
            if (i == e * k || i == afterSection || leader == kNoObject) {
                command(member, kOrderPairLead);
                leader = id;
                answerWith(id, kAnswerCopy);
            } else {
                command(member, kOrderFormOnLeader, leader);
                // Clearing the leader completes the pair and makes the next eligible member lead a
                // new one.
                leader = kNoObject;
            }
            break;
        case 2:
            command(member, 45);
            answerWith(id, kAnswerCopy);
            break;
        case 3:
            command(member, 39);
            answerWith(id, kAnswerCopy);
            break;
        case 4:
            command(member, 40);
            answerWith(id, kAnswerHeadingHome);
            break;
        case 5:
        case 6: {
            const int32_t result = command(member, c == 5 ? 41 : 23);
            // One success outweighs earlier failures: if the first member fails and the second
            // succeeds, the second says copy. If all fail, the first eligible one says unable.
            if (result != 0 && answer == kAnswerUnable) {
                speaker = id;
                answer = kAnswerCopy;
            } else if (speaker == kNoObject) {
                speaker = id;
            }
            break;
        }
        case 8:
            command(member, 42);
            answerWith(id, kAnswerClearing);
            break;
        default: break;  // 7: no order, no answer
        }
    }
    // Sent once all members have their orders. Command 7 sets no speaker, so the element stays
    // silent.
    if (anyEligible && speaker != kNoObject) say(speaker, answer);
}

// Sends the order to the player's own order part. Commands 1 and 2 send nothing; from 3 on the
// value is the command less 2, so command 3 sends 1.
void RadioMenuService::ownFlightOrder(int32_t orderCode, int32_t c) {
    AIOrderPart* player = playerOrderPart();
    if (player == nullptr || c == 1 || c == 2) return;
    // The value travels as an unsigned 16-bit number widened to 32 bits.
    uint32_t value = static_cast<uint16_t>(c - 2);
    player->executeCommand(orderCode, kNoObject, &value);
}

// Requests come from no particular speaker and involve no wingman; the code alone tells the
// mission what is asked or reported.
void RadioMenuService::request(int32_t c) {
    switch (c) {
    case 1: say(kNoObject, 11); break;
    case 2: requestNearestEnemy(); break;
    case 3: {
        // Without a mission the type is -1, which falls to code 14 just as type 4 does.
        const int32_t type = playerMission_ != nullptr ? playerMission_->missionType : -1;
        say(kNoObject, type == 2 || type == 3 ? 15 : 14);
        break;
    }
    case 4: say(kNoObject, 16); break;
    case 5: {
        const int32_t s = playerFlight_ != nullptr ? playerFlight_->status : 0;
        say(kNoObject, s == 1 ? 17 : s == 2 ? 18 : 19);
        break;
    }
    default: break;
    }
}

// Goes through the other flights for the identified formation closest to the player and reports
// its id, or reports that there is none.
void RadioMenuService::requestNearestEnemy() {
    auto* mission = static_cast<MissionStatus*>(missionStatus_);
    void* part = nullptr;
    if (obj_ != nullptr)
        obj_->objGetObjectInterface(obj_->objGetPlayerObject(), kInterfaceMotionState, &part);
    auto* playerMotion = static_cast<MotionState*>(part);
    ObjectHandle nearest = kNoObject;
    // A player motion part proves that obj_ is there and a status block that msn_ is, so the loop
    // uses both unchecked.
    if (mission != nullptr && playerMotion != nullptr) {
        DVec3 own{};
        playerMotion->getPosition(&own);
        double best = 0.0;
        for (int32_t f = 0; f < mission->flights.count(); ++f) {
            const FlightRecord* flight = mission->flights.record(f);
            // Passes over the player's own flight, flights with nobody left alive and flights
            // without a formation object.
            if (f == playerFlightIndex_ || flight->alive <= 0 || flight->formation == kNoObject) continue;
            GameObject* formation = obj_->objGetObject(flight->formation);
            if (formation == nullptr || msn_->msnGetRelationToPlayer(formation) != 0 ||
                (formation->getObjectFlags() & identifiedFlag_) == 0)
                continue;
            // Cleared for each flight, so that a formation without a motion part cannot be
            // measured with the previous one's pointer.
            part = nullptr;
            obj_->objGetObjectInterface(flight->formation, kInterfaceMotionState, &part);
            if (part == nullptr) continue;
            DVec3 at{};
            static_cast<MotionState*>(part)->getPosition(&at);
            const double dx = at.x - own.x, dy = at.y - own.y, dz = at.z - own.z;
            // Squared distances order the same way as real ones, so no root is needed: offsets (3,
            // 4, 0) give 25 and beat (6, 0, 0) with 36.
            const double d = dx * dx + dy * dy + dz * dz;
            // best means nothing until a first formation is found. On a tie the earlier flight
            // stays.
            if (nearest == kNoObject || d < best) {
                nearest = flight->formation;
                best = d;
            }
        }
    }
    if (nearest != kNoObject)
        say(kNoObject, 13, &nearest);
    else
        say(kNoObject, 12);
}
