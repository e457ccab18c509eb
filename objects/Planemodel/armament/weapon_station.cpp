// WeaponStationSystem: a hard point. At creation it builds its load from the aircraft's store entry
// (store objects of the missile type carried on the aircraft, one at the station, several in bay
// positions of an internal station, up to six on a rack, mirrored on the right side, a gun pod
// with its gun as an attached fixed gun, a jammer or decoy pod, or a drop tank with its fuel tank);
// each step
// it adds the load's mass and drag, runs the bomb-bay doors, releases one store when the aircraft
// asks for it (choosing a target, testing that guidance takes) and jettisons on demand.
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "objects/Planemodel/aircraft/aircraft.h"
#include "objects/Planemodel/aircraft/aircraft_owner.h"
#include "objects/Planemodel/aircraft/force_feedback_effects.h"
#include "objects/Planemodel/aircraft/module_values.h"
#include "objects/Planemodel/armament/armament.h"
#include "objects/Planemodel/armament/armament_systems.h"
#include "objects/Planemodel/typedata/control_table.h"
#include "objects/debris.h"
#include "objects/module_state.h"
#include "objects/object_state.h"
#include "objects/rigid_body.h"
#include "support/interfaces/avn.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/weapon_types.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"
#include "support/vector_math.h"

namespace {

// StationType (the weapon list's class count clashes with the keywords' own).
constexpr int16_t kExternalStation = 0;
constexpr int16_t kInternalStation = 2;
constexpr int32_t kWeaponFiredEvent = 1;
constexpr int kRackMounts = 6;

bool hasStatus(ObjectState* owner, ObjectFlags bit) {
    return bit != 0 && (owner->object->getObjectFlags() & bit) != 0;
}

// percent (clamped to 0 .. 100 before the conversion) passes.
bool chance(float percent) {
    if (!(percent > 0.0f)) return false;
    if (percent >= 100.0f) return true;
    return chancePercent(static_cast<int>(percent)) != 0;
}

}  // namespace

WeaponStationSystem::WeaponStationSystem(SystemData* data, ObjectState* owner) : AircraftSystem(data, owner) {
    build();
}

// The pod's gun goes before the record it reads.
WeaponStationSystem::~WeaponStationSystem() {
    podGun.reset();
    podSystem.reset();
}

int32_t WeaponStationSystem::getStationNumber() const {
    return record() != nullptr ? record()->stationId : -1;
}

bool WeaponStationSystem::isReady() const {
    const WeaponStationData* r = record();
    return r == nullptr || r->stationType != kInternalStation || doorPosition >= 2.0f;
}

void WeaponStationSystem::build() {
    const WeaponStationData* r = record();
    const int32_t n = getStationNumber();
    if (r == nullptr || owner == nullptr || owner->typeData == nullptr) return;
    if (n < 0 || n >= kStationLoads) {
        dbgPrint("...weapon station %d outside 1 .. 32: left empty", n + 1);
        return;
    }
    FlightState& f = *flightOf(owner);
    StoreEntry& entry = f.stores[n];
    entry.state = 0;
    f.stationWeapons[n] = nullptr;
    if (entry.weaponType < 0 || entry.quantity < 1 || entry.quantity > 31) {
        entry.quantity = entry.weaponType < 0 ? 0 : entry.quantity;
        return;
    }
    WeaponTypeList* list = flightWeaponTypes();
    WeaponRecord* w = nullptr;
    if (list != nullptr) list->getType(entry.weaponType, &w);
    if (w == nullptr) {
        dbgPrint("...weapon station %d: unknown weapon type %d, emptied", n + 1, entry.weaponType);
        entry.weaponType = -1;
        entry.quantity = 0;
        return;
    }
    weapon = w;
    f.stationWeapons[n] = w;
    storeRadius = w->diameter * 0.5f;
    const bool internal = r->stationType == kInternalStation;
    // A pylon that the model moves carries the load with it.
    if ((r->stationFlags & kStationMovingPylon) != 0 && r->modelNodeIndex >= 0) {
        movingPylon = std::make_unique<MovingPylonState>();
        movingPylon->rotating = (r->stationFlags & kStationRotatingPylon) == kStationRotatingPylon;
        movingPylon->node = r->modelNodeIndex;
    }
    if (w->weaponClass == kWeaponUnpowered || w->weaponClass == kWeaponMissile) {
        if (entry.rackType >= 0) {
            WeaponRecord* rack = nullptr;
            if (list != nullptr) list->getType(entry.rackType, &rack);
            if (rack == nullptr || rack->weaponClass != kWeaponRack) {
                dbgPrint("...weapon station %d: rack type %d is no rack, station empty", n + 1,
                         entry.rackType);
                weapon = nullptr;
                f.stationWeapons[n] = nullptr;
                entry.quantity = 0;
                return;
            }
            carrier = rack;
            carrierObject = createStore(rack, entry.rackType, Vec3{0, 0, 0}, Vec3{0, 0, 0}, !internal);
            const float side = r->attachmentPosition.x > 0.0f ? 1.0f : -1.0f;
            const int mounts = rack->rack.mountCount < kRackMounts ? rack->rack.mountCount : kRackMounts;
            for (int i = 0; i < mounts && placed < entry.quantity; ++i) {
                Vec3 at{rack->rack.mountPositions[i][0], rack->rack.mountPositions[i][1],
                        rack->rack.mountPositions[i][2]};
                Vec3 angles{rack->rack.mountAngles[i][0], rack->rack.mountAngles[i][1],
                            rack->rack.mountAngles[i][2]};
                if (side > 0.0f) {
                    at.x = -at.x;
                    angles.x = -angles.x;
                }
                const float outward = at.x * side;
                if ((r->stationFlags & kStationRackOutsideOnly) != 0 && outward < 0.0f) continue;
                if ((r->stationFlags & kStationRackInsideOnly) != 0 && outward > 0.0f) continue;
                place(createStore(w, entry.weaponType, at, angles, !internal));
            }
            entry.quantity = static_cast<int16_t>(placed);
        } else if (entry.quantity == 1) {
            place(createStore(w, entry.weaponType, Vec3{0, 0, 0}, Vec3{0, 0, 0}, !internal));
        } else if (internal) {
            const int bays = r->bayPositionCount < kPlaces ? r->bayPositionCount : kPlaces;
            for (int i = 0; i < bays && placed < entry.quantity; ++i) {
                const Vec3& b = r->bayPositions[i];
                const Vec3 at{b.x - r->attachmentPosition.x, b.y - r->attachmentPosition.y,
                              b.z - r->attachmentPosition.z};
                place(createStore(w, entry.weaponType, at, Vec3{0, 0, 0}, false));
            }
            entry.quantity = static_cast<int16_t>(placed);
        }
        // A store that hangs from a rail (no rack) shows it.
        if (carrier == nullptr && (w->flags & kWeaponShowsRail) != 0) showNode(r->launchRailNodeIndex);
    } else if (w->weaponClass == kWeaponDispenser) {
        // A pod that carries other weapons: the pod is the carrier, its contents the stores.
        const WeaponDispenser& d = w->dispenser;
        WeaponRecord* content = d.carried;
        if (content == nullptr && list != nullptr && d.carriedIndex >= 0)
            list->getType(d.carriedIndex, &content);
        if (content == nullptr || content->weaponClass > kWeaponMissile) {
            dbgPrint("...weapon station %d: pod %s carries no weapon, station empty", n + 1,
                     logText(w->name));
            weapon = nullptr;
            f.stationWeapons[n] = nullptr;
            entry.quantity = 0;
            return;
        }
        carrier = w;
        carrierObject = createStore(w, entry.weaponType, Vec3{0, 0, 0}, Vec3{0, 0, 0}, !internal);
        weapon = content;
        // Covers over the tubes' ends, shot away by the first rocket.
        podCovers = d.firstNodeIndex >= 0 && d.secondNodeIndex >= 0;
        PtsInterface* pts = objectModuleState().pts;
        releaseEffectType = d.effectId >= 0                             ? d.effectId
                            : pts != nullptr && d.effectName[0] != '\0' ? pts->ptsFindEffectType(d.effectName)
                                                                        : -1;
        const int count = d.carriedCount < kPlaces ? d.carriedCount : kPlaces;
        const float lower = (w->diameter - content->diameter) * 0.5f;
        for (int i = 0; i < count; ++i) {
            const Vec3 at{d.positions[i][0], d.positions[i][1], d.positions[i][2] - lower};
            place(createStore(content, d.carriedIndex, at, Vec3{0, 0, 0}, !internal));
        }
        entry.quantity = static_cast<int16_t>(placed);
    } else if (w->weaponClass == kWeaponGunPod) {
        // The pod is one store that is never released: its gun fires with the aircraft's guns.
        carrierObject = createStore(w, entry.weaponType, Vec3{0, 0, 0}, Vec3{0, 0, 0}, !internal);
        entry.quantity = 1;
        buildGunPod(*w);
    } else if (w->weaponClass == kWeaponSystemPod) {
        carrierObject = createStore(w, entry.weaponType, Vec3{0, 0, 0}, Vec3{0, 0, 0}, !internal);
        entry.quantity = 1;
        buildSystemPod(*w);
    } else if (w->weaponClass == kWeaponTank) {
        // A tank with a model of its own for the right side shows it there.
        const bool right = r->attachmentPosition.x > 0.0f;
        const int32_t model = right && w->tank.secondModel != 0 ? w->tank.secondModelIndex : -1;
        carrierObject = createStore(w, entry.weaponType, Vec3{0, 0, 0}, Vec3{0, 0, 0}, !internal, model);
        entry.quantity = 1;
        buildDropTank(*w);
    } else {
        dbgPrint("...weapon station %d: stores of class %d cannot be carried, station empty", n + 1,
                 w->weaponClass);
        weapon = nullptr;
        f.stationWeapons[n] = nullptr;
        entry.quantity = 0;
        return;
    }
    entry.state = entry.quantity > 0 ? 1 : 0;
    if (movingPylon != nullptr && placed == 0 && carrierObject == nullptr) movingPylon.reset();
    // A loaded station shows its pylon, which then weighs and drags.
    pylonShown = showNode(r->modelNodeIndex);
    weaponMask = stationWeaponMask(w, entry.quantity);
    f.weaponState |= weaponMask;
}

bool WeaponStationSystem::showNode(int32_t node) const {
    if (node < 0) return false;
    if (owner->model != nullptr) owner->model->modelSetNodeVisible(node, 1);
    return true;
}

// The pod's gun as a fixed gun of the aircraft: its positions turned by the attachment angles and
// moved to the attachment point less the pod's radius, fired by "FIRE_PRIMARY_GUN" in the gun group
// after the type's own fixed guns by the station's group.
void WeaponStationSystem::buildGunPod(const WeaponRecord& pod) {
    const WeaponStationData* r = record();
    const WeaponGunPod& g = pod.gunPod;
    auto data = std::make_unique<FixedGunData>();
    data->systemType = kSystemFixedGun;
    data->centre = r->attachmentPosition;
    std::snprintf(data->gunTypeName, sizeof data->gunTypeName, "%s", g.gunName);
    data->gunTypeIndex = -1;
    data->maxAmmo = g.ammo;
    data->ejectShells = g.ejectShells;
    Matrix3 turn;
    matFromAngles(turn, r->attachmentAngles.y, r->attachmentAngles.x, r->attachmentAngles.z);
    auto place = [&](const float p[3]) {
        const Vec3 v{p[0], p[1], p[2]};
        Vec3 out;
        matTransposeMultiplyVector(out, turn, v);
        return Vec3{out.x + r->attachmentPosition.x, out.y + r->attachmentPosition.y,
                    out.z + r->attachmentPosition.z - storeRadius};
    };
    data->muzzlePosition = place(g.muzzlePosition);
    data->lightPosition = place(g.lightPosition);
    data->ejectPosition = place(g.ejectPosition);
    const float deg = 0.017453292f;
    const float pitch = std::isfinite(g.firingDirection[0]) ? g.firingDirection[0] * deg : 0.0f;
    const float yaw = std::isfinite(g.firingDirection[1]) ? g.firingDirection[1] * deg : 0.0f;
    const Vec3 aim{std::sin(yaw) * std::cos(pitch), std::cos(yaw) * std::cos(pitch), std::sin(pitch)};
    matTransposeMultiplyVector(data->aimDirection, turn, aim);
    const Vec3 eject{g.ejectVelocity[0], g.ejectVelocity[1], g.ejectVelocity[2]};
    matTransposeMultiplyVector(data->ejectVelocity, turn, eject);
    data->inputIndex = controlTableIndexOf(moduleControlTable(), "FIRE_PRIMARY_GUN");
    const Aircraft* a = aircraftOf(owner);
    const int32_t highest = a != nullptr && a->type() != nullptr ? a->type()->maxGunGroupIndex : 0;
    data->gunGroup = highest + r->stationGroupId + 1;
    data->gunPortAnimationIndex = -1;
    data->gunPortAnimationTime = 1.0f;
    podGun = std::make_unique<FixedGunSystem>(data.get(), owner);
    podGunData_ = std::move(data);
}

void WeaponStationSystem::RecordDeleter::operator()(SystemData* r) const { deleteSystemRecord(r); }

void WeaponStationSystem::setPodBox(SystemData& data, const WeaponRecord& pod) const {
    const Vec3& at = record()->attachmentPosition;
    data.centre = at;
    data.extentKnown = 1;
    const float half = pod.length * 0.5f, radius = pod.diameter * 0.5f;
    data.box = Box3{{at.x + radius, at.y + half, at.z + radius}, {at.x - radius, at.y - half, at.z - radius}};
}

void WeaponStationSystem::buildDropTank(const WeaponRecord& tank) {
    std::unique_ptr<SystemData, RecordDeleter> data(newSystemRecord(kSystemFuelTank));
    if (data == nullptr) return;
    auto* t = static_cast<FuelTankData*>(data.get());
    t->systemType = kSystemFuelTank;
    setPodBox(*t, tank);
    t->maxFuelAmount =
        std::isfinite(tank.tank.contentMass) && tank.tank.contentMass > 0.0f ? tank.tank.contentMass : 0.0f;
    const Aircraft* a = aircraftOf(owner);
    const int32_t own = a != nullptr && a->type() != nullptr ? a->type()->maxFuelTankIndex : 0;
    t->fuelTankId = static_cast<int16_t>(own + 1);
    t->internalTank = 0;
    podSystem = std::make_unique<FuelTankSystem>(data.get(), owner);
    podSystemData = std::move(data);
    flightOf(owner)->flags |= kFlightDropTanks;
}

FuelTankSystem* WeaponStationSystem::dropTank() const {
    if (podSystem == nullptr || podSystem->getSystemType() != kSystemFuelTank) return nullptr;
    return static_cast<FuelTankSystem*>(podSystem.get());
}

// A jammer pod (kinds 0 noise and 1 deceptive) or a decoy pod (kind 2) as the system of that kind
// attached to the station, its extents the pod's length and diameter around the attachment point.
void WeaponStationSystem::buildSystemPod(const WeaponRecord& pod) {
    const WeaponStationData* r = record();
    const WeaponSystemPod& p = pod.systemPod;
    const bool decoys = p.podKind == 2;
    if (p.podKind < 0 || p.podKind > 2) {
        dbgPrint("...weapon station %d: pod kind %d is neither jammer nor dispenser", r->stationId + 1,
                 p.podKind);
        return;
    }
    std::unique_ptr<SystemData, RecordDeleter> data(
        newSystemRecord(decoys ? kSystemDecoyDispenser : kSystemEcmJammer));
    if (data == nullptr) return;
    data->systemType = decoys ? kSystemDecoyDispenser : kSystemEcmJammer;
    setPodBox(*data, pod);
    if (decoys) {
        auto* d = static_cast<DecoyDispenserData*>(data.get());
        d->numFlare = p.flareCount;
        d->numChaff = p.chaffCount;
        d->ejectPosition =
            Vec3{r->attachmentPosition.x + p.ejectPosition[0], r->attachmentPosition.y + p.ejectPosition[1],
                 r->attachmentPosition.z + p.ejectPosition[2]};
        podSystem = std::make_unique<DecoyDispenserSystem>(data.get(), owner);
    } else {
        auto* j = static_cast<EcmJammerData*>(data.get());
        j->jammerType = p.podKind == 1 ? 1 : 0;
        j->jammerStrength = static_cast<float>(p.jammerStrength);
        podSystem = std::make_unique<EcmJammerSystem>(data.get(), owner);
    }
    podSystemData = std::move(data);
}

int32_t WeaponStationSystem::getDecoyCount(int32_t kind) const {
    if (podSystem == nullptr || podSystem->getSystemType() != kSystemDecoyDispenser) return 0;
    const auto* d = static_cast<const DecoyDispenserSystem*>(podSystem.get());
    return kind == 0 ? d->flaresLeft : d->chaffLeft;
}

int32_t WeaponStationSystem::getGunPodGunGroup() const {
    return podGun != nullptr ? podGun->getGunGroup() : -1;
}

const char* WeaponStationSystem::getGunPodName() const {
    return podGun != nullptr && weapon != nullptr ? weapon->fullName : nullptr;
}

GameObject* WeaponStationSystem::createStore(const WeaponRecord* w, int32_t index, const Vec3& offset,
                                             const Vec3& angles, bool visible, int32_t model) {
    ObjectModuleState& s = objectModuleState();
    const WeaponStationData* r = record();
    if (s.obj == nullptr) return nullptr;
    WeaponCreateParams params{};
    params.weaponIndex = index;
    params.modelIndex = model;
    DVec3 world;
    owner->body->bodyToWorldPoint(world, r->attachmentPosition);
    params.position[0] = world.x;
    params.position[1] = world.y;
    params.position[2] = world.z;
    params.angles[0] = owner->body->angles.x;
    params.angles[1] = owner->body->angles.y;
    params.angles[2] = owner->body->angles.z;
    params.velocity[0] = owner->body->bodyVelocity.x;
    params.velocity[1] = owner->body->bodyVelocity.y;
    params.velocity[2] = owner->body->bodyVelocity.z;
    // The missile type prepares the weapon (its object type and group) before it is made.
    if (WeaponTypeList* list = flightWeaponTypes()) list->requestType(&params);
    const ObjectHandle h = s.obj->objCreateObject(w->objectType, w->objectGroup, &params);
    GameObject* o = h != kNoObject ? s.obj->objGetObject(h) : nullptr;
    if (o == nullptr) return nullptr;
    auto* mount = partOf<StoreMountPart>(o, kInterfaceStoreMount);
    if (mount == nullptr) {
        dbgPrint("...weapon station %d: store %s has no mount, destroyed", r->stationId + 1,
                 logText(w->name));
        s.obj->objDestroyObject(h);
        return nullptr;
    }
    mount->setCarrier(owner->object);
    mount->setAttached(1);
    mount->setFollowCarrier(r->stationType != kInternalStation && visible ? 1 : 0);
    float drop = w->diameter * 0.5f;
    if (r->launchRailNodeIndex >= 0 && (w->flags & kWeaponShowsRail) != 0 && carrier == nullptr)
        drop += r->launchRailHeight;
    const float at[3] = {r->attachmentPosition.x + offset.x, r->attachmentPosition.y + offset.y,
                         r->attachmentPosition.z + offset.z - drop};
    mount->setMountOffset(at);
    const Vec3 a{r->attachmentAngles.x + angles.x, r->attachmentAngles.y + angles.y,
                 r->attachmentAngles.z + angles.z +
                     (w->weaponClass == kWeaponMissile ? r->missileRollAngle : 0.0f)};
    lastTurn_ = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (a.x != 0.0f || a.y != 0.0f || a.z != 0.0f) {
        matFromAngles(lastTurn_, a.y, a.x, a.z);
        mount->setMountOrientation(&lastTurn_.right.x);
    }
    return o;
}

void WeaponStationSystem::place(GameObject* store) {
    if (placed >= kPlaces) return;
    if (movingPylon != nullptr) movingPylon->storeTurns[placed] = lastTurn_;
    stores[placed++] = store;
}

void WeaponStationSystem::stationMassAndDrag() {
    const WeaponStationData* r = record();
    const int32_t n = getStationNumber();
    if (r == nullptr || n < 0 || n >= kStationLoads || owner->typeData == nullptr) return;
    // A store hanging below the aircraft that meets the ground is torn off with its load.
    if (scrapesGround()) {
        owner->stateBits |= kStateOnGround;
        jettison(true);
    }
    const StoreEntry& entry = flightOf(owner)->stores[n];
    float mass = 0.0f;
    float drag = 0.0f;
    if (weapon != nullptr && entry.quantity > 0) {
        // A drop tank weighs empty here: its fuel is its fuel tank's.
        const float each = weapon->weaponClass == kWeaponTank
                               ? std::fmax(0.0f, weapon->mass - std::fmax(0.0f, weapon->tank.contentMass))
                               : weapon->mass;
        mass += static_cast<float>(entry.quantity) * each;
        drag += static_cast<float>(entry.quantity) * weapon->dragArea;
    }
    if (carrier != nullptr) {
        mass += carrier->mass;
        drag += carrier->dragArea;
    }
    if (r->stationType == kExternalStation && pylonShown) {
        mass += r->pylonMass;
        drag += r->pylonDragArea;
    }
    if (mass > kGeometryEpsilon) addMass(owner, r->attachmentPosition, mass);
    if (drag > kGeometryEpsilon) addDragArea(owner, r->attachmentPosition, drag);
    if (podGun != nullptr) podGun->addAmmoMass();
}

// Near the ground, for the player's aircraft with full collisions: the lowest point of an external
// station's pod or first store (a lone tank or pod without stores counts as that store) against the
// surface under it.
bool WeaponStationSystem::scrapesGround() const {
    const WeaponStationData* r = record();
    const FlightState& f = *flightOf(owner);
    const Aircraft* a = aircraftOf(owner);
    if (r->stationType != kExternalStation || (f.flags & kFlightNearGround) == 0 || a == nullptr ||
        !a->isPlayers() || aircraftModule().options.collision <= 1 || owner->body == nullptr)
        return false;
    const bool pod = carrier != nullptr && carrier->weaponClass == kWeaponDispenser;
    GameObject* store = pod || placed == 0 ? carrierObject : stores[0];
    auto* mount = partOf<StoreMountPart>(store, kInterfaceStoreMount);
    if (mount == nullptr) return false;
    float offset[3] = {0, 0, 0};
    mount->getMountOffset(offset);
    DVec3 world;
    owner->body->bodyToWorldPoint(world, Vec3{offset[0], offset[1], offset[2]});
    ObjectModuleState& s = objectModuleState();
    const float ground = s.ter != nullptr   ? s.ter->terGetSurfaceHeight(world.x, world.y)
                         : s.wld != nullptr ? s.wld->wldGetGroundHeight(world.x, world.y)
                                            : 0.0f;
    return world.z - storeRadius < ground;
}

void WeaponStationSystem::setExposed(bool exposed) {
    for (int i = 0; i < placed; ++i)
        if (auto* m = partOf<StoreMountPart>(stores[i], kInterfaceStoreMount))
            m->setFollowCarrier(exposed ? 1 : 0);
}

void WeaponStationSystem::stepSystem() {
    // The load weighs and drags in the step that carries it: its mass and drag go into the sums
    // that this step's motion reads.
    stationMassAndDrag();
    if (podSystem != nullptr && podSystem->wantsStep() != 0) podSystem->stepSystem();
}

bool WeaponStationSystem::steppedAfterAircraft(GameObject* store) const {
    return static_cast<uint32_t>(store->getObjectID()) > static_cast<uint32_t>(owner->object->getObjectID());
}

void WeaponStationSystem::letLeavingStoreGo() {
    if (leaving == nullptr) return;
    if (auto* mount = partOf<StoreMountPart>(leaving, kInterfaceStoreMount)) mount->setAttached(0);
    leaving = nullptr;
}

void WeaponStationSystem::updateSystem() {
    // The store released in the last step and held on its mount for the rest of that pass leaves
    // now, before the object manager comes to it in this pass.
    letLeavingStoreGo();
    const WeaponStationData* r = record();
    const int32_t n = getStationNumber();
    if (r == nullptr || n < 0 || n >= kStationLoads || owner->typeData == nullptr) return;
    FlightState& f = *flightOf(owner);
    Aircraft* a = aircraftOf(owner);
    const float dt = owner->stepTime;
    StoreEntry& entry = f.stores[n];
    const bool selected = f.selectedStation == n;
    const bool releaseAsked = (f.flags & kFlightReleaseStore) != 0;
    // 1. Doors.
    if (r->stationType == kInternalStation) {
        bool requested;
        if ((r->stationFlags & kStationAutomaticDoors) != 0) {
            requested = selected && entry.quantity > 0 && releaseAsked;
        } else {
            if (!a->isPlayers()) {
                if (selected && releaseAsked)
                    f.flags |= kFlightBombBayOpen;
                else if (!(f.releaseCounter > 0 || (selected && entry.quantity > 0)))
                    f.flags &= ~static_cast<uint32_t>(kFlightBombBayOpen);
            }
            requested = (f.flags & kFlightBombBayOpen) != 0;
        }
        // A jettison opens the doors of a bay that still holds stores.
        if ((f.flags & kFlightJettisonAll) != 0 && entry.quantity > 0) requested = true;
        if (requested) {
            // Stores on a moving pylon are shown as the pylon draws them.
            if (doorPosition <= 0.0f && movingPylon == nullptr) setExposed(true);
            // Doors without an opening time open at once.
            doorPosition += r->bombBayOpenTime > 0.0f ? dt / r->bombBayOpenTime : 2.0f;
            if (doorPosition > 2.0f) doorPosition = 2.0f;
        } else if (doorPosition > 0.0f) {
            doorPosition -= r->bombBayCloseTime > 0.0f ? dt / r->bombBayCloseTime : 2.0f;
            if (doorPosition <= 0.0f) {
                doorPosition = 0.0f;
                setExposed(false);
            }
        }
    }
    // 2. A drop tank goes with the drop tanks or with every store, unless the station keeps it; it is
    // never released.
    if (weapon != nullptr && weapon->weaponClass == kWeaponTank) {
        if ((f.flags & (kFlightJettisonAll | kFlightJettisonTanks)) != 0 &&
            (r->stationFlags & kStationNoJettisonTank) == 0) {
            jettison(true);
            return;
        }
        if (podSystem != nullptr && podSystem->wantsUpdate() != 0) podSystem->updateSystem();
        return;
    }
    // 3. Jettison: a single missile of selection group 1 and a gun pod are kept.
    if ((f.flags & kFlightJettisonAll) != 0 && weapon != nullptr && entry.quantity > 0) {
        const bool kept = (weapon->weaponClass == kWeaponMissile && (weapon->flags & kWeaponGroup1) != 0 &&
                           entry.quantity == 1) ||
                          weapon->weaponClass == kWeaponGunPod;
        if (!kept) {
            if (isReady()) {
                jettison(true);
                return;
            }
            f.flags |= kFlightBombBayOpen;
        }
    }
    // 4.
    if (entry.quantity > 0) f.weaponState |= weaponMask;
    // 5. Release; an infrared missile's seeker searches first.
    if (isReady() && selected && weapon != nullptr && weaponGuidance(weapon) == 10 && placed >= 1 &&
        placed <= kPlaces) {
        SeekerSearchInputs in;
        in.seeker = stores[placed - 1];
        in.weaponType = entry.weaponType;
        in.player = a->isPlayers();
        in.pilotTarget = a->pilot().getTargetID();
        in.weaponEffectiveness = aircraftModule().options.weaponEffectiveness;
        in.dt = dt;
        in.weapons = flightWeaponTypes();
        seekerSearch(seeker, in);
    }
    if (isReady() && selected) {
        const bool remote = hasStatus(owner, objectModuleState().status.remoteObject);
        if (!remote && releaseAsked && f.releaseTimer <= 0.0f) {
            releaseOne();
        } else if (remote && (f.flags3 & kFlight3RemoteRelease) != 0) {
            f.flags3 &= ~static_cast<uint32_t>(kFlight3RemoteRelease);
            releaseOne();
        } else {
            f.flags &= ~static_cast<uint32_t>(kFlightReleaseStore);
        }
    }
    // 6. The pod's firing effect while it runs.
    keepReleaseEffect(dt);
    // 7. The attached gun or pod system.
    if (podGun != nullptr) podGun->stepGun();
    if (podSystem != nullptr && podSystem->wantsUpdate() != 0) podSystem->updateSystem();
}

// A weapon guided to a target on the ground flies to the pilot's target when that is a ground object
// (for the player flying with the strongest assistance, any target), else to the mission target the
// pilot attacks (-1 for none): launched at a mission target without an object, it would otherwise
// fly unguided.
int32_t WeaponStationSystem::groundWeaponTarget(Aircraft& a) {
    ObjectModuleState& s = objectModuleState();
    const ObjectHandle id = a.pilot().getTargetID();
    GameObject* t = id != -1 && s.obj != nullptr ? s.obj->objGetObject(id) : nullptr;
    if (t != nullptr) {
        const bool anyTarget = a.isPlayers() && aircraftModule().options.weaponEffectiveness == 0;
        if (anyTarget || (s.status.ground != 0 && (t->getObjectFlags() & s.status.ground) != 0)) return id;
    }
    return a.pilot().getGroundTarget();
}

bool WeaponStationSystem::guidanceTest(const WeaponRecord* w, int32_t chosenTarget) {
    if (w->weaponClass != kWeaponUnpowered && w->weaponClass != kWeaponMissile) return true;
    if (weaponGuidance(w) == 0) return true;
    if (chosenTarget == -1) return false;
    Aircraft* a = aircraftOf(owner);
    const int32_t effectiveness = aircraftModule().options.weaponEffectiveness;
    if (a->isPlayers()) {
        if (effectiveness < 2) return true;
        if (!chance(w->reliability)) return false;
        const float load = std::fabs(flightOf(owner)->loadFactor);
        if (load > w->launchLoadLimit) {
            const float e = load - w->launchLoadLimit;
            const float failure = mathClamp(0.0f, 100.0f, 25.0f + 25.0f * e);
            if (chance(std::trunc(failure))) return false;
        }
        if (w->weaponClass != kWeaponMissile) return true;
        const float minRange = w->guided.motor.minLaunchRange;
        const float r2 = minRange * minRange;
        if (!(r2 > 0.0f)) return true;  // no minimum range: always
        GameObject* t = objectModuleState().obj != nullptr
                            ? objectModuleState().obj->objGetObject(chosenTarget)
                            : nullptr;
        auto* motion = partOf<MotionState>(t, kInterfaceMotionState);
        if (motion == nullptr) return true;
        DVec3 p;
        motion->getPosition(&p);
        const double dx = p.x - owner->body->position.x;
        const double dy = p.y - owner->body->position.y;
        const double dz = p.z - owner->body->position.z;
        const double d2 = dx * dx + dy * dy + dz * dz;
        if (d2 >= r2) return true;
        return chance(static_cast<float>(d2 / r2) * 75.0f + 25.0f);
    }
    if (!chance(w->reliability)) return false;
    if (hasStatus(owner, objectModuleState().status.playerObject)) return true;
    const float skill = static_cast<float>(a->pilot().skillLevel());
    return chance(mathClamp(0.0f, 100.0f, (skill + 6.0f) * 10.0f));
}

// The launch record of a networked launch: the weapon by name, where it leaves, its velocity in its
// own axes, and its network id (owner player, object) with the session's frame time.
void WeaponStationSystem::announceLaunch(const WeaponRecord& w, GameObject& store, const DVec3& position,
                                         const Vec3& angles, const Vec3& velocity) {
    ObjectModuleState& s = objectModuleState();
    WeaponCreateParams params{};
    params.weaponIndex = -1;
    params.byName = 1;
    params.modelIndex = -1;
    std::snprintf(params.weaponName, sizeof params.weaponName, "%s", w.name);
    params.position[0] = position.x;
    params.position[1] = position.y;
    params.position[2] = position.z;
    params.angles[0] = angles.x;
    params.angles[1] = angles.y;
    params.angles[2] = angles.z;
    Matrix3 m;
    matFromAngles(m, angles.y, angles.x, angles.z);
    Vec3 body;
    matMultiplyVector(body, velocity, m);
    params.velocity[0] = body.x;
    params.velocity[1] = body.y;
    params.velocity[2] = body.z;
    params.networkObject = kNoObject;
    if (s.net != nullptr) {
        params.networkTime = s.net->netGetFrameTimeMs();
        NetObjectRef ref{0, kNoObject};
        s.net->netGetNetworkObjectId(store.getObjectID(), &ref);
        params.networkOwner = ref.owner;
        params.networkObject = ref.objectId;
    }
    s.msn->msnCreateObject(w.objectType, w.objectGroup, &params);
}

void WeaponStationSystem::releaseOne() {
    FlightState& f = *flightOf(owner);
    const WeaponStationData* r = record();
    const int32_t n = getStationNumber();
    StoreEntry& entry = f.stores[n];
    const WeaponRecord* w = weapon;
    ObjectModuleState& s = objectModuleState();
    Aircraft* a = aircraftOf(owner);
    if (w == nullptr || placed <= 0 || placed > kPlaces) return;
    GameObject* store = stores[placed - 1];
    if (store == nullptr) {  // a place whose store could not be made: nothing to release
        f.flags &= ~static_cast<uint32_t>(kFlightReleaseStore);
        return;
    }
    // The target: an AVN radar track for the player's radar missiles, else the AI pilot's target.
    target = -1;
    const int32_t guidance = weaponGuidance(w);
    if ((w->weaponClass == kWeaponUnpowered || w->weaponClass == kWeaponMissile) && guidance != 0 &&
        guidance != 9) {
        AvnInterface* avn = aircraftModule().avn;
        if (guidance >= 11 && guidance <= 13 && a->isPlayers() && avn != nullptr &&
            avn->avnGetRadarMode() == 3)
            target = avn->avnGetTargetID();
        else if (guidance == 10 && seeker.lock != -1)
            target = seeker.lock;
        else if (guidance >= 10 && guidance <= 13)
            target = a->pilot().getTargetID();
        else
            target = groundWeaponTarget(*a);
    }
    targetReady = 1;
    const int32_t chosen = target;
    {
        auto* mount = partOf<StoreMountPart>(store, kInterfaceStoreMount);
        float offset[3] = {0, 0, 0};
        if (mount != nullptr) mount->getMountOffset(offset);
        const Vec3 local{offset[0], offset[1], offset[2]};
        DVec3 position;
        owner->body->bodyToWorldPoint(position, local);
        Vec3 separation{0, 0, 0};
        if ((w->flags & kWeaponUsesEjectVelocity) != 0) separation = r->ejectVelocity;
        separation.x += randomFloat(offset[0] * 0.001f * separation.y);
        separation.z += randomFloat(offset[2] * 0.001f * separation.y);
        Vec3 velocity;
        owner->body->bodyToWorldVector(velocity, separation);
        vecAdd(velocity, velocity, owner->body->worldVelocity);
        const Vec3 angles{owner->body->angles.x + r->attachmentAngles.x,
                          owner->body->angles.y + r->attachmentAngles.y,
                          owner->body->angles.z + r->attachmentAngles.z + r->missileRollAngle};
        auto* guided = partOf<GuidedWeaponPart>(store, kInterfaceGuidedWeapon);
        if (!guidanceTest(w, target)) target = -1;
        if (guided != nullptr) guided->setTarget(target);
        const bool remote = hasStatus(owner, s.status.remoteObject);
        if (w->weaponClass == kWeaponMissile && guidance != 0 && remote) {
            store->setRemoved(1);
        } else {
            if (auto* motion = partOf<MotionState>(store, kInterfaceMotionState)) {
                motion->setPosition(&position);
                motion->setAngles(&angles);
                motion->setVelocity(&velocity);
                if (mount != nullptr) mount->setFollowCarrier(1);
            }
            // The store leaves where the motion has left the aircraft and takes its first step of
            // free flight in the next pass of the object manager. When the manager comes to it later
            // in this pass (its handle is above the aircraft's), it stays on its mount, still, until
            // the station's next step lets it go; otherwise it goes now. Either way where it ends the
            // frame does not hang on the order of the groups in the object list.
            if (mount != nullptr) {
                letLeavingStoreGo();
                if (steppedAfterAircraft(store))
                    leaving = store;
                else
                    mount->setAttached(0);
            }
            // A guided weapon of a networked aircraft is announced to the other players.
            if (w->weaponClass == kWeaponMissile && guidance != 0 && hasStatus(owner, s.status.netObject) &&
                s.msn != nullptr)
                announceLaunch(*w, *store, position, angles, velocity);
        }
    }
    // 5. The pod's first rocket shoots its covers away.
    if (podCovers && carrier != nullptr && carrier->weaponClass == kWeaponDispenser) {
        podCovers = false;
        auto* pod = partOf<StoreMountPart>(carrierObject, kInterfaceStoreMount);
        if (ModelObject* model = pod != nullptr ? pod->getMountModel() : nullptr) {
            model->modelSetNodeVisible(carrier->dispenser.firstNodeIndex, 0);
            model->modelSetNodeVisible(carrier->dispenser.secondNodeIndex, 0);
        }
    }
    // A pod's firing effect at its rear, for one firing interval (half a second without a rate).
    if (carrier != nullptr && carrier->weaponClass == kWeaponDispenser && releaseEffectType >= 0) {
        const float rate = carrier->dispenser.firingRate;
        releaseEffectTimer = rate > 0.0f && std::isfinite(rate) ? 1.0f / rate : 0.5f;
        releaseEffectPosition =
            Vec3{r->attachmentPosition.x, r->attachmentPosition.y - carrier->length * 0.5f,
                 r->attachmentPosition.z - storeRadius};
    }
    // 6.
    if (!hasStatus(owner, s.status.remoteObject) && s.msn != nullptr) {
        MissionEvent e{};
        e.kind = kWeaponFiredEvent;
        e.count = 1;
        e.object = owner->object->getObjectID();
        e.other = chosen;
        e.value = entry.weaponType;
        e.reporterValue = static_cast<int16_t>(n);
        e.mergeFlag = 0;
        e.position[0] = owner->body->position.x;
        e.position[1] = owner->body->position.y;
        s.msn->msnLogEvent(&e);
    }
    // 7, 8.
    stores[--placed] = nullptr;
    if (a != nullptr && a->isPlayers()) forceFeedbackEffects().playWeaponRelease(aircraftModule().ffb);
    f.flags &= ~static_cast<uint32_t>(kFlightReleaseStore);
    if (entry.quantity > 0) --entry.quantity;
    entry.state = entry.quantity > 0 ? 2 : 0;
    if (f.releaseCounter > 0 && (w->flags & kWeaponRipple) != 0)
        f.flags |= kFlightRippleStoreLeft;
    else if (const auto* sel = static_cast<const WeaponRecord*>(f.selectedWeapon))
        f.releaseTimer = sel->releaseInterval;
    if (entry.quantity == 0) weapon = nullptr;
    moveSelectionOn();
}

void WeaponStationSystem::keepReleaseEffect(float dt) {
    if (!(releaseEffectTimer > 0.0f)) return;
    releaseEffectTimer -= dt;
    PtsInterface* pts = objectModuleState().pts;
    if (releaseEffectTimer <= 0.0f || pts == nullptr || owner->body == nullptr) {
        releaseEffectTimer = 0.0f;
        releaseEffect = -1;
        return;
    }
    EffectStartRecord start = effectStartAt(owner, releaseEffectPosition);
    pts->ptsStartEffect(&releaseEffect, releaseEffectType, &start, 0.0f);
}

void WeaponStationSystem::moveSelectionOn() {
    FlightState& f = *flightOf(owner);
    const int32_t n = getStationNumber();
    if (f.selectedStation != n) return;
    for (int k = 1; k <= kStationLoads; ++k) {
        const int32_t m = (n + k) % kStationLoads;
        if (f.stores[m].state == 2) {
            f.selectedStation = m;
            aircraftOf(owner)->markSelectedWeapon();
            return;
        }
    }
}

void WeaponStationSystem::dropObject(GameObject*& object, bool effects) {
    if (object == nullptr) return;
    ObjectModuleState& s = objectModuleState();
    if (auto* mount = partOf<StoreMountPart>(object, kInterfaceStoreMount)) {
        // Seen, the store's model falls away from where it hung, spun and flung out from the aircraft.
        ModelObject* model = mount->getMountModel();
        if (effects && model != nullptr && (owner->stateBits & kStateDrawn) != 0) {
            float offset[3] = {0, 0, 0};
            mount->getMountOffset(offset);
            if (ModelObject* piece = model->modelDetachNode(0))
                s.settings.componentDebris.createDebris(piece, owner, Vec3{offset[0], offset[1], offset[2]},
                                                        kTrailNone);
        }
        mount->setCarrier(nullptr);
        mount->setAttached(0);
    }
    object->setActive(0);
    if (s.obj != nullptr) s.obj->objDestroyObject(object->getObjectID());
    object = nullptr;
}

void WeaponStationSystem::jettison(bool effects) {
    const int32_t n = getStationNumber();
    if (const FuelTankSystem* tank = dropTank()) {
        float own = 0.0f;
        if (Aircraft* a = aircraftOf(owner))
            for (int32_t c = 0; c < a->componentCount(); ++c)
                for (int32_t k = 0; k < a->component(c)->getSystemCount(); ++k)
                    if (ObjectSystem* s = a->component(c)->getSystem(k);
                        s->getSystemType() == kSystemFuelTank)
                        own += static_cast<FuelTankSystem*>(s)->fuel;
        dbgPrint(
            "Planemodel: aircraft %d jettisons the drop tank of station %d with %.1f of its %.0f kg of fuel "
            "(its own tanks %.1f kg)",
            owner->object != nullptr ? owner->object->getObjectID() : -1, n + 1,
            static_cast<double>(tank->fuel), static_cast<double>(tank->getFuelCapacity()),
            static_cast<double>(own));
    }
    // The carrier falls with effects when asked; of the stores the first (effects detail 0), the first
    // four (1) or all, never weapons that leave no effect.
    dropObject(carrierObject, effects);
    const int32_t detail = aircraftModule().options.effectsDetail;
    const int withEffects = detail <= 0 ? 1 : detail == 1 ? 4 : kPlaces;
    const bool quiet = weapon != nullptr && (weapon->flags & kWeaponAlwaysPrepared) != 0;
    for (int i = 0; i < placed; ++i) dropObject(stores[i], effects && !quiet && i < withEffects);
    placed = 0;
    if (n >= 0 && n < kStationLoads && owner->typeData != nullptr) {
        FlightState& f = *flightOf(owner);
        f.stores[n].quantity = 0;
        f.stores[n].state = 0;
        moveSelectionOn();
    }
    weapon = nullptr;
    carrier = nullptr;
    podCovers = false;
    movingPylon.reset();
    podGun.reset();
    podSystem.reset();
}

void WeaponStationSystem::renderSystem() {
    if (podGun != nullptr) podGun->renderSystem();
    if (podSystem != nullptr && podSystem->wantsRender() != 0) podSystem->renderSystem();
    const WeaponStationData* r = record();
    if (r == nullptr || r->stationType != kInternalStation) return;
    const int32_t i = r->bombBayAnimationIndex;
    if (i < 0 || i >= kObjectAnimations) return;
    owner->animationFlags[i] = 1;
    owner->animationTimes[i] = doorPosition > 1.0f ? 1.0f : doorPosition;
}

bool WeaponStationSystem::pylonPlace(Vec3& at, Matrix3& axes) const {
    ModelObject* model = owner->model;
    const Aircraft* a = aircraftOf(owner);
    if (model == nullptr || owner->body == nullptr || movingPylon == nullptr) return false;
    // The node's place in the model as drawn, into the body's axes; the model's origin lies the
    // centre of gravity's offset behind the body's position.
    double node[3], origin[3];
    model->modelGetNodeWorldPosition(movingPylon->node, node);
    model->modelGetWorldPosition(origin);
    const Vec3 world{static_cast<float>(node[0] - origin[0]), static_cast<float>(node[1] - origin[1]),
                     static_cast<float>(node[2] - origin[2])};
    owner->body->worldToBodyVector(at, world);
    if (a != nullptr && a->type() != nullptr) vecSubtract(at, at, a->type()->cgPosition);
    float rows[9];
    model->modelGetNodeWorldRotation(movingPylon->node, rows);
    const Vec3 r{rows[0], rows[1], rows[2]}, f{rows[3], rows[4], rows[5]}, u{rows[6], rows[7], rows[8]};
    Vec3 br, bf, bu;
    owner->body->worldToBodyVector(br, r);
    owner->body->worldToBodyVector(bf, f);
    owner->body->worldToBodyVector(bu, u);
    matSetRows(axes, br, bf, bu);
    return std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
}

void WeaponStationSystem::keepOnPylon(GameObject* store, const Vec3& at, const Matrix3& axes, Vec3& kept,
                                      Matrix3& turn) const {
    auto* mount = partOf<StoreMountPart>(store, kInterfaceStoreMount);
    if (mount == nullptr) return;
    float offset[3];
    mount->getMountOffset(offset);
    const Vec3 from{offset[0] - at.x, offset[1] - at.y, offset[2] - at.z};
    if (!movingPylon->rotating) {
        kept = from;
        return;
    }
    // The offset and the store's rows in the pylon's axes.
    matMultiplyVector(kept, from, axes);
    Vec3 rows[3];
    matMultiplyVector(rows[0], turn.right, axes);
    matMultiplyVector(rows[1], turn.forward, axes);
    matMultiplyVector(rows[2], turn.up, axes);
    matSetRows(turn, rows[0], rows[1], rows[2]);
}

void WeaponStationSystem::followPylon(GameObject* store, const Vec3& kept, const Matrix3& turn,
                                      const Vec3& at, const Matrix3& axes) {
    auto* mount = partOf<StoreMountPart>(store, kInterfaceStoreMount);
    if (mount == nullptr) return;
    Vec3 offset = kept;
    if (movingPylon->rotating) {
        matTransposeMultiplyVector(offset, axes, kept);
        Matrix3 now;
        matMultiply(now, axes, turn);
        mount->setMountOrientation(&now.right.x);
    }
    const float place[3] = {at.x + offset.x, at.y + offset.y, at.z + offset.z};
    mount->setMountOffset(place);
    // Drawn here, after the pylon has moved, and hidden from the store's own drawing.
    mount->setFollowCarrier(1);
    store->render(0.0f);
    mount->setFollowCarrier(0);
}

void WeaponStationSystem::postRenderSystem() {
    if (movingPylon == nullptr) return;
    MovingPylonState& m = *movingPylon;
    Vec3 at;
    Matrix3 axes;
    if (!pylonPlace(at, axes)) return;
    if (!m.based) {
        m.based = true;
        m.carrierTurn = Matrix3{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        if (const WeaponStationData* r = record(); r != nullptr) {
            const Vec3& a = r->attachmentAngles;
            if (a.x != 0.0f || a.y != 0.0f || a.z != 0.0f) matFromAngles(m.carrierTurn, a.y, a.x, a.z);
        }
        if (carrierObject != nullptr) keepOnPylon(carrierObject, at, axes, m.carrierOffset, m.carrierTurn);
        for (int i = 0; i < placed; ++i)
            if (stores[i] != nullptr) keepOnPylon(stores[i], at, axes, m.storeOffsets[i], m.storeTurns[i]);
    }
    if (carrierObject != nullptr) followPylon(carrierObject, m.carrierOffset, m.carrierTurn, at, axes);
    for (int i = 0; i < placed; ++i)
        if (stores[i] != nullptr) followPylon(stores[i], m.storeOffsets[i], m.storeTurns[i], at, axes);
}

void WeaponStationSystem::destroySystem(int32_t cause, int notify) {
    letLeavingStoreGo();
    const WeaponStationData* r = record();
    jettison(!(r != nullptr && r->stationType == kInternalStation && cause == 0));
    // The pylon breaks off (seen, with effects detail above 1) or goes.
    if (r != nullptr && pylonShown)
        breakOffNode(owner, r->modelNodeIndex, aircraftModule().options.effectsDetail > 1);
    pylonShown = false;
    releaseEffectTimer = 0.0f;
    releaseEffect = -1;
    ObjectSystem::destroySystem(cause, notify);
}

void WeaponStationSystem::onObjectRemoved() {
    letLeavingStoreGo();
    for (int i = 0; i < placed; ++i)
        if (stores[i] != nullptr) {
            stores[i]->setRemoved(1);
            stores[i] = nullptr;
        }
    if (carrierObject != nullptr) {
        carrierObject->setRemoved(1);
        carrierObject = nullptr;
    }
    placed = 0;
}
