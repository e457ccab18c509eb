// The ground unit's missile launcher: one guided missile made with the launcher and carried on its
// rail, the deploy animation, the launch when the weapon controller asks for it and the missile's
// seeker sees the target, and what the launch tells the mission and the other players.
#include <cmath>

#include "objects/ai_controller.h"
#include "objects/groundunit/ground_sensor_control.h"
#include "objects/groundunit/ground_systems.h"
#include "objects/groundunit/ground_unit_links.h"
#include "objects/groundunit/ground_weapon_control.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/weapon_types.h"
#include "support/strings.h"

namespace {

// Kind of the mission's launch event.
constexpr int32_t kEventLaunch = 1;

// A bit of 0 stands for a status that is not set up and counts as not held.
bool hasFlag(const ObjectState* owner, ObjectFlags bit) {
    return bit != 0 && owner->object != nullptr && (owner->object->getObjectFlags() & bit) != 0;
}

}  // namespace

// The launcher is loaded once, here; updateSystem makes no new missile after a launch.
GroundMissileSystem::GroundMissileSystem(SystemData* record, ObjectState* owner)
    : ObjectSystem(record, owner) {
    createMissile();
}

// After a launch there is no held id, so this leaves the flying missile alone.
GroundMissileSystem::~GroundMissileSystem() { dropMissile(); }

// The missile is kept by handle and looked up at each use, because others may destroy it. Null
// then means that nothing is held or that the held missile is gone.
GameObject* GroundMissileSystem::heldMissile() const {
    ObjInterface* obj = objectModuleState().obj;
    return missileId != kNoObject && obj != nullptr ? obj->objGetObject(missileId) : nullptr;
}

// Makes the missile and hangs it on the rail. Other weapon classes leave the launcher empty. The
// object must have a store mount, since carrying and letting go both work through it.
void GroundMissileSystem::createMissile() {
    const GroundMissileData& m = launcherData();
    ObjectModuleState& s = objectModuleState();
    const WeaponRecord* weapon = m.weapon;
    if (weapon == nullptr || weapon->weaponClass != kWeaponMissile || s.obj == nullptr) return;
    WeaponCreateParams params{};
    params.weaponIndex = m.weaponType;
    params.modelIndex = -1;
    strCopy(params.weaponName, weapon->name, sizeof params.weaponName);
    // Only a starting place near the unit; placeMissile moves the missile onto the rail at the
    // end.
    if (owner->body != nullptr) {
        const DVec3& p = owner->body->position;
        params.position[0] = p.x;
        params.position[1] = p.y;
        params.position[2] = p.z;
        params.angles[1] = owner->body->angles.y;
    }
    const ObjectHandle id = s.obj->objCreateObject(weapon->objectType, weapon->objectGroup, &params);
    GameObject* missile = id != kNoObject ? s.obj->objGetObject(id) : nullptr;
    auto* mount = partOf<StoreMountPart>(missile, kInterfaceStoreMount);
    if (mount == nullptr) {
        // An object without a mount could not be carried, so it is destroyed at once instead of
        // being left in the world.
        if (missile != nullptr) s.obj->objDestroyObject(id);
        return;
    }
    // Has to be set before placeMissile, which finds the missile through this id.
    missileId = id;
    mount->setCarrier(owner->object);
    mount->setFollowCarrier(m.showMissile ? 1 : 0);
    mount->setAttached(1);
    loaded = 1;
    placeMissile();
}

// Takes the missile off the rail and destroys it. The launcher's own state is cleared before the
// early return, so it ends up empty even when the missile has already gone.
void GroundMissileSystem::dropMissile() {
    GameObject* missile = heldMissile();
    missileId = kNoObject;
    loaded = 0;
    if (missile == nullptr) return;
    if (auto* mount = partOf<StoreMountPart>(missile, kInterfaceStoreMount)) {
        // Without a carrier, letting it go is no launch.
        mount->setCarrier(nullptr);
        mount->setAttached(0);
        mount->setFollowCarrier(0);
    }
    // The id is asked from the missile, because missileId has been cleared above.
    if (ObjInterface* obj = objectModuleState().obj) obj->objDestroyObject(missile->getObjectID());
}

// A missile still on the rail goes down with its launcher. One that has been launched is no longer
// counted as loaded and flies on.
void GroundMissileSystem::destroySystem(int32_t cause, int notify) {
    if (loaded) dropMissile();
    ObjectSystem::destroySystem(cause, notify);
}

// Puts the held missile where the turret's angles hold the rail. The offset is summed as for the
// gun's muzzle: a fixed pivot, a part turned by yaw and a part turned by yaw and pitch. The mount
// gets the place in body axes, the missile's own motion state gets it in world axes.
void GroundMissileSystem::placeMissile() {
    GameObject* missile = heldMissile();
    auto* mount = partOf<StoreMountPart>(missile, kInterfaceStoreMount);
    if (mount == nullptr || owner->body == nullptr) return;
    const GroundMissileData& m = launcherData();
    GroundUnitLinks* links = groundLinks(owner);
    const AimAngles t =
        links != nullptr && links->weapons != nullptr ? links->weapons->turret : AimAngles{0, 0};
    const Vec3 pitchPart = turretTurned(m.pitchOffset, t.yaw, 0.0f);
    const Vec3 launchPart = turretTurned(m.launchOffset, t.yaw, t.pitch);
    const Vec3 local{m.pivot.x + pitchPart.x + launchPart.x, m.pivot.y + pitchPart.y + launchPart.y,
                     m.pivot.z + pitchPart.z + launchPart.z};
    Matrix3 rail;
    matFromAngles(rail, t.yaw, t.pitch, 0.0f);
    // Offset and orientation are passed as pointers to their first float, so the mount reads on
    // through the members that follow; the layout of Vec3 and Matrix3 matters here.
    mount->setMountOffset(&local.x);
    mount->setMountOrientation(&rail.right.x);
    // The missile's own body where the rail holds it, so that a launch starts from there.
    if (auto* motion = partOf<MotionState>(missile, kInterfaceMotionState)) {
        DVec3 world;
        owner->body->bodyToWorldPoint(world, local);
        Matrix3 orientation;
        const RigidBody& body = *owner->body;
        // Turning the three rail axes from body to world one by one gives the missile's world
        // orientation.
        body.bodyToWorldVector(orientation.right, rail.right);
        body.bodyToWorldVector(orientation.forward, rail.forward);
        body.bodyToWorldVector(orientation.up, rail.up);
        motion->setPosition(&world);
        motion->setOrientationMatrix(&orientation);
        // The missile keeps the unit's velocity while it is held, so it does not start from a
        // stale speed.
        motion->setVelocity(&body.worldVelocity);
    }
}

// Works in a fixed order: the deploy state first, then a check that the held missile still exists,
// then placing and launching. Placing comes before launching so that the seeker test sees the rail
// as it points now.
void GroundMissileSystem::updateSystem() {
    const GroundMissileData& m = launcherData();
    GroundUnitLinks* links = groundLinks(owner);
    GroundWeaponControl* weapons = links != nullptr ? links->weapons : nullptr;
    // 1. Deploy while the unit stands, retract while it moves.
    const bool stationary = links != nullptr && (links->flags & kLinkStationary) != 0;
    if (m.deployAnimation >= 0 && m.deployAnimationTime > 0.0f) {
        const float rate = owner->stepTime / m.deployAnimationTime;
        // With an animation of 4 seconds and a step of 0.1 the progress moves by 0.025, so
        // deploying takes 40 steps. Driving off halfway runs it back from where it stands.
        deployProgress += stationary ? rate : -rate;
        deployProgress = deployProgress < 0.0f ? 0.0f : (deployProgress > 1.0f ? 1.0f : deployProgress);
        // A progress that is not a number passes both comparisons of the clamp unchanged and would
        // otherwise stay for good.
        if (!std::isfinite(deployProgress)) deployProgress = 0.0f;
    } else {
        // A launcher without a timed animation is ready as soon as the unit stands and not ready
        // as soon as it moves.
        deployProgress = stationary ? 1.0f : 0.0f;
    }
    // Partly deployed does not count. The clamp yields exactly 1, so the comparison is reached.
    deployed = deployProgress >= 1.0f ? 1 : 0;
    GameObject* missile = loaded ? heldMissile() : nullptr;
    if (loaded && missile == nullptr) {
        // The held missile went away (destroyed by others): the launcher is empty.
        missileId = kNoObject;
        loaded = 0;
    }
    // 2. On the rail, and away when asked.
    if (deployed && missile != nullptr && weapons != nullptr) {
        // With selectedMissile at 1, launchers with missileId 0 and 1 keep their missiles aligned,
        // while one with missileId 2 leaves its missile as it was last placed.
        if (weapons->selectedMissile >= m.missileId) placeMissile();
        if (weapons->launchRequest && weapons->target != nullptr && launchAllowed(missile, weapons->target)) {
            release(weapons->target);
            // Cleared only after a release. A launch refused by the seeker keeps the request for
            // the next step, and one request does not send off a second missile.
            weapons->launchRequest = 0;
        }
    }
    // 3. A held missile is ready.
    if (loaded && owner->controller != nullptr) owner->controller->addStateBits(kAIMissileReady);
}

// Decides whether the missile may leave now. A remote copy launches when asked, without a test of
// its own, and so does a weapon whose seeker type is 0. Otherwise the target has to lie inside the
// seeker's cone.
bool GroundMissileSystem::launchAllowed(GameObject* missile, GameObject* target) const {
    if (hasFlag(owner, objectModuleState().status.remoteObject)) return true;
    const WeaponRecord* weapon = launcherData().weapon;
    if (weapon == nullptr || weapon->guided.seeker.seekerType == 0) return true;
    // A guided missile waits until its seeker's cone holds the target.
    auto* motion = partOf<MotionState>(missile, kInterfaceMotionState);
    // The target's sensor part gives the preferred aim point; the plain position from its motion
    // state is the fallback.
    auto* aim = partOf<SensorTargetPart>(target, kInterfaceSensorTarget);
    auto* targetMotion = partOf<MotionState>(target, kInterfaceMotionState);
    // Without the missile's pose or any position of the target the cone cannot be tested, so the
    // launch is refused.
    if (motion == nullptr || (aim == nullptr && targetMotion == nullptr)) return false;
    DVec3 from;
    Vec3 forward;
    motion->getPosition(&from);
    motion->getForwardVector(&forward);
    double to[3] = {0.0, 0.0, 0.0};
    if (aim != nullptr) {
        aim->getTargetPosition(to);
    } else {
        DVec3 p;
        targetMotion->getPosition(&p);
        to[0] = p.x;
        to[1] = p.y;
        to[2] = p.z;
    }
    Vec3 d{static_cast<float>(to[0] - from.x), static_cast<float>(to[1] - from.y),
           static_cast<float>(to[2] - from.z)};
    vecNormalize(d);
    // Both vectors have length 1, so the product is the cosine of the angle off the nose. A limit
    // of 0.9 admits targets within about 26 degrees; a larger cosine means a narrower cone.
    return vecDot(forward, d) > weapon->guided.seeker.acquisitionCosine;
}

// Lets the missile go in this order: off the mount, over to the guiding radar if there is one,
// target set, then the network and the mission told. The missile object lives on; only the
// launcher forgets it.
void GroundMissileSystem::release(GameObject* target) {
    GameObject* missile = heldMissile();
    if (missile == nullptr || target == nullptr) return;
    ObjectModuleState& s = objectModuleState();
    const GroundMissileData& m = launcherData();
    auto* mount = partOf<StoreMountPart>(missile, kInterfaceStoreMount);
    auto* guidance = partOf<GuidedWeaponPart>(missile, kInterfaceGuidedWeapon);
    GroundUnitLinks* links = groundLinks(owner);
    // Semi-active guidance: the missile flies on the radar that feeds the launcher. It is released
    // first, so that it counts as launched by this unit: its path is tested for hits ignoring its launcher,
    // and it leaves from the launcher's own rail, so a shot near the level would otherwise strike the
    // launcher that fired it (the radar stands apart).
    GameObject* source =
        links != nullptr && links->sensor != nullptr ? links->sensor->dataLinkSource : nullptr;
    if (mount != nullptr) {
        mount->setAttached(0);
        // Without a linked radar the carrier stays the unit itself.
        if (source != nullptr) mount->setCarrier(source);
    }
    const ObjectHandle targetId = target->getObjectID();
    if (guidance != nullptr) guidance->setTarget(targetId);
    const bool remote = hasFlag(owner, s.status.remoteObject);
    // Only the machine that owns the unit announces the missile, and only if the unit is a network
    // object. Remote copies would otherwise announce it again.
    if (!remote && hasFlag(owner, s.status.netObject) && s.msn != nullptr && m.weapon != nullptr) {
        // The other players learn of the missile.
        WeaponCreateParams params{};
        // The weapon is identified by name here, with the index set to -1, unlike in
        // createMissile, which passes the index.
        params.weaponIndex = -1;
        params.byName = 1;
        params.modelIndex = -1;
        strCopy(params.weaponName, m.weapon->name, sizeof params.weaponName);
        if (auto* motion = partOf<MotionState>(missile, kInterfaceMotionState)) {
            DVec3 p;
            Vec3 angles;
            motion->getPosition(&p);
            motion->getAngles(&angles);
            params.position[0] = p.x;
            params.position[1] = p.y;
            params.position[2] = p.z;
            params.angles[0] = angles.x;
            params.angles[1] = angles.y;
            params.angles[2] = angles.z;
        }
        if (s.net != nullptr) {
            params.networkTime = s.net->netGetFrameTimeMs();
            // Starts out as no object, so the parameters hold defined values even if the lookup
            // leaves it unwritten.
            NetObjectRef ref{0, kNoObject};
            s.net->netGetNetworkObjectId(missile->getObjectID(), &ref);
            params.networkOwner = ref.owner;
            params.networkObject = ref.objectId;
        }
        s.msn->msnCreateObject(m.weapon->objectType, m.weapon->objectGroup, &params);
    }
    // Logged once, by the owning side. This does not depend on the network, so a flight without
    // other players records its launches too.
    if (!remote && s.msn != nullptr && owner->object != nullptr) {
        MissionEvent e{};
        e.kind = kEventLaunch;
        e.count = 1;
        e.object = owner->object->getObjectID();
        e.other = targetId;
        e.value = m.weaponType;
        if (owner->body != nullptr) {
            e.position[0] = owner->body->position.x;
            e.position[1] = owner->body->position.y;
        }
        s.msn->msnLogEvent(&e);
    }
    // From here on neither destroySystem nor the destructor can reach the missile, so losing the
    // launcher does not remove it in flight.
    missileId = kNoObject;
    loaded = 0;
}

// Passes the deploy progress, from 0 to 1, to the unit's animation table. An index outside the
// table is skipped, since it would write past the arrays.
void GroundMissileSystem::renderSystem() {
    const int32_t animation = launcherData().deployAnimation;
    if (animation < 0 || animation >= kObjectAnimations) return;
    owner->animationFlags[animation] = 1;
    owner->animationTimes[animation] = deployProgress;
}
