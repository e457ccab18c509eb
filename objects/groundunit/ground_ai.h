// GroundAIClass: the AI of a ground unit (static units use it as it is; ships and vehicles derive
// their movement orders from it). Seven states, each with its entry (sensors and weapons on or off,
// the defended or attacked object), a periodic decision (engage the attacker, the radar's or the
// optics' contact, or carry on) and a per-step hook; orders go through the dispatcher to the order
// handlers, of which a static unit only knows stop and attack. It commands the unit's sensor and
// weapon controllers through the unit's links. Game thread only.
//
// The state is set through the controller's giveOrder (what other objects reach through the unit's
// AIOrderPart operation 2); an order parameter is an object id, -1 for none.
#pragma once

#include <cstdint>

#include "objects/ai_controller.h"

struct GroundUnitLinks;

// Orders of the dispatcher.
enum GroundOrder : int32_t {
    kGroundOrderNone = 0,
    kGroundOrderHalt = 1,
    kGroundOrderFollowRoute = 2,
    kGroundOrderFollowLeader = 3,
    kGroundOrderAttack = 5,
    kGroundOrderDisengage = 6,
};

class GroundAIClass : public AIController {
public:
    // The base's set-up, then the unit's links.
    void initAI(ObjectState* owner, GameObject* group) override;
    // setState: 0 and nothing for the current state, a state above 6 or below 0; otherwise the
    // state's entry, which makes it current when it answers non-zero.
    int32_t giveOrder(int32_t state, int32_t param) override;
    // The current state; writes no parameter.
    int32_t getOrder(int32_t* param) override;
    void decide() override;
    void step() override;

    // Entries (70 to 76).
    virtual int32_t enterState0();
    virtual int32_t enterVisualMode();
    virtual int32_t enterState2(int32_t param);
    virtual int32_t enterActiveState();
    virtual int32_t enterState4(int32_t param);
    virtual int32_t enterState5();
    virtual int32_t enterState6(int32_t param);
    // Decisions (77 to 82).
    virtual int32_t decideEngageTracked();
    virtual int32_t decideState2();
    virtual int32_t decideActive();
    virtual int32_t decideState4();
    virtual int32_t decidePassive();
    virtual int32_t decideState6();
    virtual int32_t engageSecondTarget();
    virtual int32_t engageContact(int32_t needTrack);
    virtual int32_t moveOn();
    // The order dispatcher: the handler's answer becomes the order; a refused or unknown order stops.
    virtual int32_t dispatchOrder(int32_t order, int32_t param);
    virtual int32_t orderStop(int32_t param);
    virtual int32_t orderHalt(int32_t param);
    virtual int32_t orderFollowRoute(int32_t param);
    virtual int32_t orderFollowLeader(int32_t param);
    virtual int32_t orderAttack(int32_t param);
    virtual void stepState1() {}
    virtual void stepState2() {}
    virtual void stepState3() {}
    virtual void stepState5();

    int32_t state() const { return state_; }
    int32_t order() const { return order_; }
    int32_t orderActive() const { return orderActive_; }
    ObjectHandle thirdTargetId() const { return thirdTargetId_; }
    // The unit's flags (gun available, missile ready) since the last decision.
    uint32_t weaponFlags() const { return stateBits_; }

protected:
    int32_t state_ = 0;
    int32_t orderActive_ = 0;
    GroundUnitLinks* links_ = nullptr;
};
