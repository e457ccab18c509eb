// The AI pilot of an aircraft: FlyingAIController (the route step any flying unit needs) and
// AircraftAIClass (everything else), embedded in every Aircraft and handed to it with
// setControllerLink. The pilot decides every few seconds what to do (the order of its flight group,
// a reaction, an attack), expresses that as one of 48 actions begun through beginAction, and flies
// the current action every step by writing the aircraft's control inputs (pitch, roll, yaw,
// throttle, gun trigger) where a human pilot's stick and throttle write them.
//
// The set-up, the action table, the steering laws, the orders with their handlers and decisions,
// the requests, the radio calls, the route stepping, the enemy search, the air-combat and
// ground-attack choices and runs (combat/), the airfield actions (taxi, take-off, landing) and the
// actions of the route and the formation. The actions the table gives no start operation
// (ORBIT_POSITION, MERGE, SEARCH_LAST_TARGET, IMMELMAN, SPLIT_S, the EXTEND family, JINK and the
// other names without one) are flown as LEVEL_FLIGHT by beginAction. Game thread only.
#pragma once

#include "support/ai_action_names.h"

#include <cstdint>

#include "objects/ai_controller.h"
#include "support/vector_math.h"

struct AircraftSensorState;
struct AircraftTypeRecord;
struct DogfightSkillData;
struct FlightState;
struct MissionWaypoint;
class AIOrderPart;
class MotionState;

// The action word's values.
enum AIAction : int32_t {
    kActionLevelFlight = 0,
    kActionWaypoint = 1,
    kActionFormation = 2,
    kActionOrbitPosition = 3,
    kActionMerge = 4,
    kActionGunAttack = 5,
    kActionAtaRocketAttack = 6,
    kActionRqIrmAttack = 7,
    kActionAsIrmAttack = 8,
    kActionRhmAttack = 9,
    kActionLeadPursuit = 10,
    kActionLagPursuit = 11,
    kActionInvertRoll = 12,
    kActionSearchLastTarget = 13,
    kActionDefensiveTurn = 14,
    kActionBreakTurn = 15,
    kActionHardTurn = 16,
    kActionImmelman = 17,
    kActionSplitS = 18,
    kActionStallRecovery = 19,
    kActionExtend = 20,
    kActionExtendUnload = 21,
    kActionExtendClimb = 22,
    kActionCombatFormation = 24,
    kActionLevelBomb = 26,
    kActionAtgLevelBomb = 28,
    kActionAtgDiveBomb = 29,
    kActionAtgRocketAttack = 30,
    kActionAtgStrafe = 31,
    kActionAtgArm = 32,
    kActionAtgAgm = 33,
    kActionTaxi = 35,
    kActionTaxiRotate = 36,
    kActionWaitTakeOff = 37,
    kActionTakeOff = 38,
    kActionTakeOffRotate = 39,
    kActionLandLineup = 40,
    kActionLandTouchdown = 41,
    kActionLandStop = 42,
    kActionAvoidGround = 43,
    kActionDestroyed = 44,
    kActionRtb = 45,
    kActionFac = 46,
    kActionCarrierTakeOff = 47,
    kActionCount = 48,
};

// The control inputs the pilot writes, by index of the vehicle's control values.
enum AIControlInput : int32_t {
    kInputPitch = 0,
    kInputRoll = 1,
    kInputYaw = 2,
    kInputThrottle = 3,
    kInputGunTrigger = 12,
};

// Bits of pendingCalls.
enum PendingCall : int32_t {
    kCallMissilesGone = 0x1,
    kCallGunEmpty = 0x2,
    kCallFuel = 0x4,
    kCallHit = 0x8,
};

class FlyingAIController : public AIController {
public:
    // The index is stored, then the group is told the same index.
    void setWaypoint(int32_t index) override;

    // --- after the base operations
    virtual void updateAirborne() = 0;
    virtual void searchEnemies() = 0;
    virtual void advanceWaypoint();
    virtual void setWaypointIndex(int32_t index);
};

class AircraftAIClass final : public FlyingAIController {
public:
    // --- the base operations it replaces
    void initAI(ObjectState* owner, GameObject* group) override;
    int32_t giveOrder(int32_t order, int32_t value) override;
    int32_t handleRequest(int32_t request, int32_t a, void* b) override;
    int changeTarget(ObjectHandle id) override;
    void setWaypointSource(ObjectHandle source) override;
    void think() override;
    void dropLostObjects() override;
    void decide() override;
    void step() override { runAction(); }
    int setTarget(ObjectHandle id) override;

    // --- FlyingAIController
    void updateAirborne() override;
    void searchEnemies() override;
    // The base's step, and the message with text 1 when the index grows.
    void advanceWaypoint() override;
    void setWaypointIndex(int32_t index) override;

    // --- its own
    ObjectHandle getGroundTarget() const { return groundTargetId; }
    int32_t getGroupMissionKind();
    int32_t askGroup60();
    void checkObjectiveTarget();
    void atLandingWaypoint() {}
    int32_t checkGroundProximity();
    void defaultAction();
    void afterDecision();
    int32_t radioAllowed();
    void makeRadioCall(int32_t conceptCode);
    // The start operation of the action with the argument; without one (or one that refuses) the
    // pilot flies level. The gun trigger is released in every case.
    int beginAction(int32_t action, void* argument);
    // The current action's run operation, then limitControls.
    void runAction();
    int32_t hasAirWeapons() const;
    int32_t hasGroundWeapons() const;

    // --- air combat (combat/air_combat_choice.cpp): the choice of target and air-combat action.
    // id -1 keeps the current target; begin non-zero begins the chosen action (its result), else
    // 1 for a valid target.
    int attackAirTarget(ObjectHandle id, int32_t press, int32_t begin);
    int respondToThreat();
    int engageSensorTarget();
    int respondToGroundThreat();
    int isNotLeaderTarget(ObjectHandle id);
    int engageAirTargetGroup(ObjectHandle id);
    int preferSensorTarget();
    int preferSensorThreat();
    // The cover target of a wingman in combat formation: the threat nearest the leader's tail.
    ObjectHandle chooseCoverTarget(GameObject* leader);
    void checkStall();
    // The true stall speed: StallSpeed x the equivalent-to-true airspeed factor.
    float trueStallSpeed() const;
    // The aim line of the attacks (ballisticLeadPoint at 0.001 s a metre) in body axes, turned about
    // the right axis by boresight; its distance; false without a target.
    bool aimLine(Vec3* line, float* distance, float boresight);
    // The ground attack (combat/ground_attack_choice.cpp): 1 when a pass was begun.
    int attackGroundTarget(ObjectHandle id);
    // Begins (begin) or runs one of the combat actions; false for an action that is not one of them.
    bool startCombatAction(int32_t action, void* argument, int* result);
    bool runCombatAction();

    // --- the player's target keys (target_keys.cpp); each resets the AI's shared search timer.
    // The nearest (nearest) or next-by-step aircraft of the player's side (friendly) or the enemy's.
    int selectNearestTarget(int32_t friendly, int32_t nearest, int32_t step);
    // The ground objects: on the enemy side with a mission target left, the key cycles the mission
    // target and the hostile ground objects in order; otherwise a search as selectNearestTarget's.
    int selectNextTarget(int32_t friendly, int32_t nearest, int32_t step);
    // The object within 5 degrees of the camera's axis nearest to it, in sight and detection range.
    int selectTargetInView();
    // The aircraft's target control events (34 to 42, 45 to 47): 1 when the index is one of them.
    int handleTargetKey(int32_t index);

    // --- the air-combat actions' start and run operations (combat/)
    int startGunAttack();
    int startAtaRocketAttack();
    int startRqIrmAttack();
    int startAsIrmAttack();
    int startRhmAttack();
    int startLeadPursuit();
    int startLagPursuit();
    int startDefensiveTurn();
    int startBreakTurn(int32_t action, const int32_t* side);
    int startInvertRoll();
    int startStallRecovery();
    int startCombatFormation();
    int startAvoidGround();
    int startDestroyed();
    void runGunAttack();
    void runAtaRocketAttack();
    void runRqIrmAttack();
    void runAsIrmAttack();
    void runRhmAttack();
    void runLeadPursuit();
    void runLagPursuit();
    void runInvertRoll();
    void runDefensiveTurn();
    void runBreakTurn();
    void runStallRecovery();
    void runAvoidGround();
    void runDestroyed();
    void runCombatFormation();

    // --- the ground attacks' start and run operations (combat/ground_attack_*.cpp); a start answers
    // 1 set up, 0 not (no target point, no waypoint), 2 when another attack was begun instead.
    int startLevelBomb();
    int startAtgLevelBomb();
    int startAtgMissile(int32_t action);
    int startAttackRun(int32_t action);
    void runLevelBomb();
    void runAtgLevelBomb();
    void runAtgMissile();
    void runAttackRun();

    // --- actions
    int startLevelFlight(void* argument);
    void runLevelFlight();
    int startWaypoint(void* argument);
    void runWaypoint();
    int startFormation(void* argument);
    void runFormation();
    // Places the aircraft in its slot beside the route source and matches the leader's speed,
    // bank and height (a settled bomber or transport).
    void formationSlotPosition();
    // The landing queue: attackPhase = the aircraft's place k in its group (-1 outside it, 0 without
    // a group); for k >= 0 the destination moves (k + n) x 2000 m back along a - b, whose vertical
    // part counts a fifth. Where the group's last place would leave the world's area (or come within
    // 1,000 m of its edge), the spacing shrinks evenly for the whole group so that it fits.
    void waypointLeg(const double a[3], const double b[3], int32_t n);
    // On the airfield (ai_airfield.cpp): waiting, taxiing, turning onto the runway, the take-off run
    // and the rotation; climbOut hands over to the route above 35 m (1 when it did).
    int startWaitTakeOff(void* argument);
    void runWaitTakeOff();
    int startTaxi(void* argument);
    void runTaxi();
    int startTaxiRotate(void* argument);
    void runTaxiRotate();
    int startTakeOff(void* argument);
    void runTakeOff();
    int startTakeOffRotate(void* argument);
    void runTakeOffRotate();
    int climbOut();
    // Off the ground; off a carrier's deck the catapult is released.
    void leaveAirfield();
    // The catapult launch (action 47): the launch asked for once, then the shuttle's push until the
    // carrier reports the aircraft launched.
    int startCarrierTakeOff(void* argument);
    void runCarrierTakeOff();
    // Turns the aircraft on the ground towards the heading by at most rate x step time (any amount
    // with a negative rate), yaw input +-yaw while it turns; level wings, no sideways speed.
    void groundSteer(float heading, float rate, float yaw);
    // The runway's heading at the aircraft turned to within 90 degrees of its own; its own heading
    // off a runway.
    float runwayHeading() const;
    // Taxi throttle: a little to start rolling, nothing above 8 knots.
    void taxiThrottle();
    // Another aircraft of the flight on the ground ahead on the taxi line (within the taxi spacing
    // along the heading and a lane's width across it): the taxiing aircraft holds behind it. Of two
    // that stand in each other's way the one with the later place in the flight holds. The aircraft
    // `passing` (one being taxied round) does not block.
    bool taxiWayBlocked(ObjectHandle passing = kNoObject) const;
    // Where to taxi towards `target`: the target itself, or, when an aircraft with a later place in
    // the flight stands still between this one and the target, within the passing distance of the
    // line and holding for this one (this one in its own taxi lane), a point beside it at that
    // distance on the side the line already passes (`passing` names it).
    DVec3 taxiAround(const DVec3& target, ObjectHandle* passing) const;
    // The landing (ai_landing.cpp): the approach leg in the landing queue, the glide path and flare,
    // the roll-out, braking and parking (asleep; the player's aircraft taxies clear).
    int startLandLineup(void* argument);
    void runLandLineup();
    int startLandTouchdown(void* argument);
    void runLandTouchdown();
    int startLandStop(void* argument);
    void runLandStop();
    // Home at full speed to the return point (destination), then the landing.
    int startRtb(void* argument);
    void runRtb();
    // The forward air controller's orbit: the flight's point (request 67) or the hostile ground object
    // it names (request 57), circled on the left, 75 m up over it and up to 300 m further out.
    int startFac(void* argument);
    void runFac();
    // The group's answer to request 69: false unanswered (a land base); the carrier's id, none for a
    // carrier flight whose carrier is gone.
    bool landingCarrier(ObjectHandle* id);
    // The runway heading as the take-off's; out on the approach, where no airfield answers, the
    // bearing of the final leg (line-up point to touchdown point).
    float landingRunwayHeading() const;
    // While faster than desiredSpeed, the forward body speed falls by at most rate x step time.
    void bleedSpeed(float rate);
    // An AI aircraft (not the player's) goes to sleep where it stands.
    void sleepParked();
    static AIOrderPart* carrierOrders(ObjectHandle id);
    static float carrierHeading(MotionState* motion);

    // --- steering
    void setElevator(float e);
    void setAileron(float e);
    float steerHeading(float e);
    float steerHeadingCombat(float e, float p);
    // Pitch towards a height error a; climbRate is the vertical speed the path itself asks for (a
    // leg's slope flown at the aircraft's speed), flown as a feed-forward pitch so that the height
    // error is not what has to hold the climb.
    void holdAltitude(float a, float climbRate = 0.0f);
    void climbToAltitude(float g);
    void setThrottle(float s);
    void applyPitchCorrection();
    void centreRudder();
    void limitControls();
    float clampRoll(float x) const;
    float clampPitch(float x) const;
    void moveTowards(const double point[3], float rate);
    // The engine's dry-throttle limit: 0.65 for a type with an afterburner, else 0.85.
    float dryLimit() const;
    // The speed a route's leg is flown at: the true cruise speed, or the waypoint's own speed when
    // that is lower and the aircraft leads a wingman more than 300 m off (ai_actions.cpp).
    float legSpeed() const;
    // How far a follower is from this aircraft (m; 0 when its place is unknown), and whether it is
    // still off (not yet near enough to count as flying with it).
    double followerDistance(GameObject* follower) const;
    bool followerOff(GameObject* follower) const;

    // --- read-outs for the module and its tests
    int32_t action() const { return action_; }
    int32_t order() const { return order_; }
    int32_t waypointIndex() const { return waypoint_; }
    int32_t holdAction() const { return holdAction_; }
    const DogfightSkillData* skill() const { return skillRow; }
    int32_t skillLevel() const { return skillLevel_; }
    float control(int32_t index) const;
    void setControl(int32_t index, float value);

    // Fields, in the order of the pilot's record.
    ObjectHandle groundTargetId = kNoObject;
    FlightState* flightState = nullptr;
    const AircraftTypeRecord* typeData = nullptr;
    float desiredHeading = 0.0f;
    float lastHeadingError = 0.0f;
    float desiredPitch = 0.0f;
    float pitchCorrection = 0.0f;
    float desiredRoll = 0.0f;
    float desiredSpeed = 0.0f;
    float desiredAltitude = 0.0f;
    int16_t engageAllowed = 0;
    int16_t takeOffClearance = 0;
    int16_t releaseCounter = 0;
    int16_t releaseCount = 0;
    float maxThrottle = 1.0f;
    int16_t attackFlag = 0;
    int16_t targetAssigned = 0;
    int32_t resumeAction = 0;
    int16_t engageAir = 0;
    int16_t engageGround = 0;
    float actionTimer = 0.0f;
    float burstTimer = 0.0f;
    float burstShare = 0.0f;
    int16_t avoidGround = 0;
    int16_t engaged = 0;
    float formationOffset[2] = {0.0f, 0.0f};
    int32_t burstWalkDown = 0;
    float maxPitch = 0.0f;
    float maxRoll = 0.0f;
    float launchMark = 0.0f;
    int32_t pressAttack = 0;
    int32_t attackPhase = 0;
    int32_t carrierSlot = -1;
    GameObject* carrier = nullptr;
    GameObject* combatLeader = nullptr;
    GameObject* orbitObject = nullptr;
    // Set while a follower's name is passed on to the own leader (request 3), so that leaders that
    // follow each other do not pass it round for ever.
    bool passingFollowerOn_ = false;
    const DogfightSkillData* skillRow = nullptr;
    MissionWaypoint* currentWaypoint = nullptr;
    MissionWaypoint* previousWaypoint = nullptr;
    int32_t pendingCalls = 0;
    double destination[3] = {0.0, 0.0, 0.0};

private:
    // The orders' handlers (1 accepted) and decisions.
    int32_t runOrderHandler(int32_t order);
    void runOrderDecision();
    int32_t orderApproach();
    int32_t orderLand();
    int32_t orderReturnToBase();
    void decideEngageAir();
    void decideEngageGround();
    void decideLevelBomb();
    void decideRoute();
    int32_t attackRequest(void* b);
    // Own request to the aircraft (-1 and 0 as the further arguments).
    int32_t ownRequest(int32_t request);
    void setSensorMode(int32_t mode);
    // The aircraft's sensor (FlightState::sensor); null on a host without one.
    AircraftSensorState* ownSensor() const;
    void postText(int32_t index, const char* argument, int32_t number);
    bool isPlayers() const;
    bool airborne() const;
    bool destroyed() const { return action_ == kActionDestroyed; }
    int32_t damageState() const;
    float trueAirspeedFactor() const;
    MissionWaypoint* groupWaypoint(int32_t index);

    // The attack steering (combat/air_attack_runs.cpp).
    void steerOntoLine(const Vec3& line, int kind, float walk);
    void finishAim(float demand, float bank);
    void releaseMissile(float cosine, float fireCos, float quick, float slow);
    void runPursuit(bool lead);
    // The ground attack's target point (false without one), the weapon check of its action.
    bool groundTargetPoint(DVec3* p);
    int groundWeaponCheck(int32_t action);
    void radioAttackRun(int32_t conceptCode);
    // Sets the key searches' filter record: own id and position, wanted side bits, strictness.
    void prepareKeySearch(ObjectFlags wanted, int32_t strict);
    // Logs the action begun when it differs from the one flown before.
    void logBegun(int32_t previous) const;
    // Logs the phase of a ground-attack pass when it or the attack differs from the one logged last.
    void logPassPhase();
    int32_t loggedPassAction_ = -1;
    int32_t loggedPassPhase_ = -1;

    // The final's direction, from the line-up point to the touchdown point (ai_landing.cpp); the
    // go-around climbs out along it and queues again.
    bool finalDirection(double f[2]);
    void goAround();
    // True when the approach is missed: at the decision point too high, too far across the runway
    // or off the centre line; off the line by more than the shrinking limit after it; or still in
    // the air well past the touchdown point.
    bool approachMissed(const double w[3], const double r[3], double length);

    int32_t holdAction_ = 0;
    int32_t skillLevel_ = 2;
    // True while climbing out along the runway after a go-around.
    bool climbingOut_ = false;
    bool decisionPassed_ = false;
};
