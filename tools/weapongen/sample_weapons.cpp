// The sample weapons: the Rubha site's active-radar missile, an infrared and a semi-active radar
// air-to-air missile, an unguided rocket, a cluster bomb with its bomblets and a triple rack; the
// stores added for the loadout planner; the Skerry Republic's own air-to-air stores; an
// anti-radiation and a guided air-to-ground missile; a rocket pod; the strike loadouts' bomb and
// tandem rack; each with its model's name; the guns: the anti-aircraft guns' twin 35 mm with
// tracers, the Swift's cannon and machine gun.
#include "tools/weapongen/sample_weapons.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace weapongen {

namespace {

// The pilot's selection groups of a weapon (the aircraft's weapon-select keys step through one).
constexpr uint32_t kSelectionGroup1 = 0x1;
constexpr uint32_t kSelectionGroup2 = 0x2;

WeaponRecord head(const char* name, const char* fullName, int32_t weaponClass, float mass, float diameter,
                  float length) {
    WeaponRecord r{};
    std::strncpy(r.name, name, sizeof r.name - 1);
    std::strncpy(r.fullName, fullName, sizeof r.fullName - 1);
    std::strncpy(r.nation, "Generic", sizeof r.nation - 1);
    r.weaponClass = weaponClass;
    r.stock = 2;
    r.serviceStartYear = 1960;
    r.mass = mass;
    r.diameter = diameter;
    r.length = length;
    r.reliability = 95.0f;
    r.dragArea = 0.25f * 3.14159f * diameter * diameter * 0.4f;
    r.stability = 2.0f;
    r.damping = 4.0f;
    r.modelIndex = -1;
    r.releaseInterval = 0.25f;
    return r;
}

WeaponRecord missile(const char* name, const char* fullName, int32_t seekerType, float mass, float range,
                     float loadFactor, float thrust, float burn) {
    WeaponRecord r = head(name, fullName, kWeaponMissile, mass, 0.2f, 3.5f);
    std::strcpy(r.hitEffectSetName, "MissileHits");
    WeaponWarhead& w = r.guided.warhead;
    w.kind = 1;
    w.explosiveMass = mass * 0.12f;
    w.fuzeDistance = 8.0f;
    w.blastRadius = 20.0f;
    WeaponSeeker& s = r.guided.seeker;
    s.seekerType = seekerType;
    s.probability = 85.0f;
    s.guidanceDelay = 0.5f;
    s.maxLoadFactor = loadFactor;
    s.manoeuvreValue = 5.0f;
    s.acquisitionCone = 40.0f;
    s.gimbalCone = 120.0f;
    s.angle = 10.0f;
    s.range = range;
    s.acquisitionScale = 1.0f;
    s.valuePercent = 100.0f;
    s.launchAnimation = -1;
    WeaponMotor& m = r.guided.motor;
    m.minLaunchRange = 1000.0f;
    m.maxLaunchRange = range;
    m.maxFlightTime = 40.0f;
    m.counterCountermeasures = 50.0f;
    m.clutterRejection = 50.0f;
    m.ignitionDelay = 0.1f;
    m.burnTime = burn;
    m.thrust = thrust;
    std::strcpy(m.trailEffect, "Contrail");
    std::strcpy(m.burnEffect, "Afterburner");
    std::strcpy(m.motorSound, "MissileLaunch");
    m.nozzlePosition[1] = -1.8f;
    return r;
}

GunRecord gun(const char* name, const char* fullName, float muzzleVelocity, float roundMass, float explosive,
              float shotInterval) {
    GunRecord g{};
    std::strncpy(g.name, name, sizeof g.name - 1);
    std::strncpy(g.fullName, fullName, sizeof g.fullName - 1);
    g.shotInterval = shotInterval;
    g.muzzleVelocity = muzzleVelocity;
    g.roundMass = roundMass;
    g.explosiveMass = explosive;
    g.accuracy = 80.0f;
    g.flashTime = 0.05f;
    g.dragFactor = 0.00025f;
    g.timeFactor = 0.0012f;
    g.blastRadius = explosive > 0.0f ? 8.0f : 0.0f;
    g.shellCaseSize = 1.0f;
    g.objectType = g.objectGroup = -1;
    std::strcpy(g.firingEffect, "SmallSparks");
    std::strcpy(g.firingSound, "Cannon");
    g.firingEffectId = g.firingSoundId = -1;
    g.flashColor[0] = 1.0f;
    g.flashColor[1] = 0.8f;
    g.flashColor[2] = 0.4f;
    g.flashRange = 30.0f;
    std::strcpy(g.hitEffectSetName, "GunHits");
    return g;
}

// The Northern Air Arm's stores for the Swift's stations: store kinds and attachment masks as the
// stations' AllowedWeaponClass and AttachmentType name them (bomb 0x1, infrared missile 0x1000, fuel
// tank 0x800000; NATO 0x1).
constexpr int32_t kKindBomb = 0x1;
constexpr int32_t kKindRocket = 0x20;
constexpr int32_t kKindSurfaceToAir = 0x100;
constexpr int32_t kKindAntiRadiation = 0x400;
constexpr int32_t kKindAirToSurface = 0x800;
constexpr int32_t kKindInfrared = 0x1000;
constexpr int32_t kKindSemiActive = 0x2000;
constexpr int32_t kKindFuelTank = 0x800000;
constexpr int32_t kMountNato = 0x1;

// The first sample weapons as stores of the Northern Air Arm from 1955, exported to its allies from
// the same year: their store kind, the mount they hang on, how many a flight draws per aircraft and
// their price.
WeaponRecord& northern(WeaponRecord& r, int32_t kind, int16_t stock, float value) {
    std::strncpy(r.nation, "Northern Air Arm", sizeof r.nation - 1);
    r.storeKind = kind;
    r.attachmentMask = kMountNato;
    r.serviceStartYear = 1955;
    r.exported = 1;
    r.exportStartYear = 1955;
    r.stock = stock;
    r.value = value;
    return r;
}

WeaponRecord store(WeaponRecord r, int32_t kind, int16_t serviceStart, float value) {
    std::strncpy(r.nation, "Northern Air Arm", sizeof r.nation - 1);
    r.storeKind = kind;
    r.attachmentMask = kMountNato;
    r.serviceStartYear = serviceStart;
    r.value = value;
    return r;
}

// The Skerry Republic's own air-to-air stores for the Tern: an infrared missile, a semi-active radar
// missile and an unguided rocket of the same years and make as the Northern ones.
WeaponRecord skerry(WeaponRecord r, const char* name, const char* fullName, int32_t kind) {
    std::strncpy(r.name, name, sizeof r.name - 1);
    std::strncpy(r.fullName, fullName, sizeof r.fullName - 1);
    std::strncpy(r.nation, "Skerry Republic Air Force", sizeof r.nation - 1);
    r.storeKind = kind;
    r.attachmentMask = kMountNato;
    r.exported = 0;
    return r;
}

void appendStores(std::vector<WeaponRecord>& out) {
    // A bomb rack of four positions, two either side of its centre line, for light bombs.
    WeaponRecord quad =
        store(head("Quad Rack", "Quad Bomb Rack", kWeaponRack, 60.0f, 0.3f, 3.0f), kKindBomb, 1970, 0);
    quad.rack.mountCount = 4;
    quad.rack.maxStoreMass = 150.0f;
    const float x[4] = {-0.45f, -0.15f, 0.15f, 0.45f};
    for (int i = 0; i < 4; ++i) quad.rack.mountPositions[i][0] = x[i];
    out.push_back(quad);
    WeaponRecord tank = store(head("FuselageTank", "Fuselage Drop Tank", kWeaponTank, 380.0f, 0.5f, 4.0f),
                              kKindFuelTank, 1975, 2000.0f);
    tank.attachmentMask = 0;
    tank.tank.contentMass = 300.0f;
    out.push_back(tank);
    // Two infrared missiles of one class and kind, the second in service later; air-to-air weapons of
    // the first selection group like the others, so that the weapon keys step to them and a jettison
    // keeps one.
    WeaponRecord viper = missile("Viper", "Viper Infrared Missile", 10, 90.0f, 7000.0f, 30.0f, 24.0f, 2.9f);
    viper.diameter = 0.13f;
    viper.flags = kSelectionGroup1;
    out.push_back(store(viper, kKindInfrared, 1975, 60000.0f));
    WeaponRecord viperB =
        missile("Viper B", "Viper B Infrared Missile", 10, 88.0f, 8000.0f, 32.0f, 25.0f, 2.9f);
    viperB.diameter = 0.13f;
    viperB.flags = kSelectionGroup1;
    out.push_back(store(viperB, kKindInfrared, 1988, 85000.0f));
    // Two light bombs, the lighter one newer.
    WeaponRecord mallet = head("Mallet", "Mallet Light Bomb", kWeaponUnpowered, 120.0f, 0.25f, 1.8f);
    mallet.guided.warhead.kind = 1;
    mallet.guided.warhead.explosiveMass = 50.0f;
    mallet.guided.warhead.blastRadius = 25.0f;
    mallet.guided.seeker.launchAnimation = -1;
    out.push_back(store(mallet, kKindBomb, 1970, 1500.0f));
    WeaponRecord maul = mallet;
    std::strcpy(maul.name, "Maul");
    std::strcpy(maul.fullName, "Maul Light Bomb");
    maul.mass = 110.0f;
    out.push_back(store(maul, kKindBomb, 1986, 2500.0f));
    // A mounting that is never carried on a station by itself.
    WeaponRecord mount = store(head("Pod Mount", "Pod Mounting Frame", kWeaponSystemPod, 20.0f, 0.2f, 1.0f),
                               kKindBomb, 1960, 0);
    mount.flags |= 0x40;
    out.push_back(mount);
}

// The Northern Air Arm's guided air-to-ground missiles, of its first years like the Sting and the
// Lance: an anti-radiation missile whose seeker searches the ground ahead for the strongest radar
// and homes on it, and a missile that flies to the target its launcher has chosen. Both strike a
// ground target, so neither bursts at a height (the fuze works on the target's own size), and both
// are ground weapons of the second selection group.
void appendGroundMissiles(std::vector<WeaponRecord>& out) {
    WeaponRecord hound =
        missile("Hound", "Hound Anti-Radiation Missile", 9, 180.0f, 20000.0f, 20.0f, 15.0f, 5.0f);
    hound.diameter = 0.25f;
    hound.length = 3.8f;
    hound.guided.warhead.explosiveMass = 30.0f;
    hound.guided.warhead.fuzeDistance = 0.0f;
    hound.guided.seeker.probability = 90.0f;
    hound.guided.seeker.acquisitionCone = 30.0f;
    hound.guided.motor.minLaunchRange = 2000.0f;
    hound.guided.motor.maxFlightTime = 60.0f;
    hound.flags = kSelectionGroup2;
    out.push_back(northern(hound, kKindAntiRadiation, 2, 45000.0f));
    WeaponRecord bodkin =
        missile("Bodkin", "Bodkin Guided Air-to-Ground Missile", 4, 210.0f, 12000.0f, 15.0f, 12.0f, 4.0f);
    bodkin.diameter = 0.3f;
    bodkin.length = 3.2f;
    bodkin.guided.warhead.explosiveMass = 60.0f;
    bodkin.guided.warhead.fuzeDistance = 0.0f;
    bodkin.guided.warhead.blastRadius = 25.0f;
    bodkin.guided.motor.minLaunchRange = 1500.0f;
    bodkin.guided.motor.maxFlightTime = 45.0f;
    bodkin.flags = kSelectionGroup2;
    out.push_back(northern(bodkin, kKindAirToSurface, 2, 30000.0f));
}

// A pod of seven Darts: its front and rear covers are shot away with the first rocket, and each
// rocket leaves smoke at the pod's rear.
void appendRocketPod(std::vector<WeaponRecord>& out) {
    WeaponRecord pod = head("Rocket Pod", "Rocket Pod of Seven Darts", kWeaponDispenser, 165.0f, 0.4f, 2.2f);
    WeaponDispenser& d = pod.dispenser;
    std::strcpy(d.carriedName, "Dart");
    d.carriedCount = 7;
    d.firingRate = 10.0f;
    std::strcpy(d.firstNode, kPodFrontCover);
    std::strcpy(d.secondNode, kPodRearCover);
    std::strcpy(d.effectName, "Smoke");
    // The middle tube and six around it.
    for (int i = 1; i < 7; ++i) {
        const float a = 1.0471976f * static_cast<float>(i);
        d.positions[i][0] = 0.12f * std::cos(a);
        d.positions[i][2] = 0.12f * std::sin(a);
    }
    pod.flags = kSelectionGroup1 | kSelectionGroup2;
    out.push_back(northern(pod, kKindRocket, 2, 4000.0f));
}

// The strike loadouts' bombs: a 250 kg general-purpose bomb of the Northern Air Arm's first years
// and a tandem rack that carries two of them one behind the other on a fuselage station (both on its
// centre line, so a station that takes only a rack's inner positions still carries two).
void appendStrikeStores(std::vector<WeaponRecord>& out) {
    WeaponRecord bomb = head("B250", "B250 General-Purpose Bomb", kWeaponUnpowered, 250.0f, 0.3f, 2.2f);
    std::strcpy(bomb.hitEffectSetName, "BombHits");
    bomb.guided.warhead.kind = 1;
    bomb.guided.warhead.explosiveMass = 100.0f;
    bomb.guided.warhead.blastRadius = 40.0f;
    bomb.guided.seeker.launchAnimation = -1;
    bomb.flags = kSelectionGroup2;
    bomb.stockVariation = 2;
    out.push_back(northern(bomb, kKindBomb, 4, 1000.0f));
    WeaponRecord twin = head("Twin Rack", "Tandem Bomb Rack", kWeaponRack, 40.0f, 0.3f, 3.6f);
    twin.rack.mountCount = 2;
    twin.rack.maxStoreMass = 300.0f;  // a B250 on each position
    twin.rack.mountPositions[0][1] = 0.9f;
    twin.rack.mountPositions[1][1] = -0.9f;
    out.push_back(northern(twin, kKindBomb, 2, 0.0f));
}

}  // namespace

std::vector<WeaponRecord> sampleWeapons() {
    std::vector<WeaponRecord> out;
    // The Rubha site's missile: active radar, proportional navigation, a booster.
    WeaponRecord longbow =
        missile("Longbow", "Longbow Surface-to-Air Missile", 13, 400.0f, 24000.0f, 25.0f, 18.0f, 6.0f);
    // The Skerry Republic's site launches it from its own rails: no aircraft mount.
    longbow.storeKind = kKindSurfaceToAir;
    std::strncpy(longbow.nation, "Skerry Republic Air Force", sizeof longbow.nation - 1);
    longbow.serviceStartYear = 1955;
    longbow.flags = kSelectionGroup1;
    // Launched from a rail a few metres above the ground: no burst-height fuze, the proximity fuze
    // works on the target's own size.
    longbow.guided.warhead.fuzeDistance = 0.0f;
    longbow.guided.warhead.blastRadius = 30.0f;
    out.push_back(longbow);
    WeaponRecord sting = missile("Sting", "Sting Infrared Missile", 10, 85.0f, 8000.0f, 30.0f, 25.0f, 2.5f);
    sting.guided.motor.seekerFlags = kSeekerAllAspect;
    sting.flags = kSelectionGroup1;
    sting.guided.motor.maxFlightTime = 25.0f;
    out.push_back(northern(sting, kKindInfrared, 2, 20000.0f));
    WeaponRecord lance = missile("Lance", "Lance Radar Missile", 12, 230.0f, 30000.0f, 25.0f, 20.0f, 4.0f);
    lance.flags = kSelectionGroup1;
    out.push_back(northern(lance, kKindSemiActive, 2, 40000.0f));
    WeaponRecord dart = missile("Dart", "Dart Unguided Rocket", 0, 15.0f, 5000.0f, 0.0f, 60.0f, 1.0f);
    dart.diameter = 0.07f;
    dart.length = 1.6f;
    dart.guided.warhead.fuzeDistance = 0.0f;
    dart.guided.motor.maxFlightTime = 15.0f;
    dart.flags = kSelectionGroup1 | kSelectionGroup2;  // at aircraft and at the ground
    // A base's rockets and bombs come in varying numbers: once or twice the stock per aircraft.
    dart.stockVariation = 2;
    out.push_back(northern(dart, kKindRocket, 4, 500.0f));
    // The cluster bomb: its bomblets scatter at 300 m above the ground.
    WeaponRecord cluster = head("Hailstone", "Hailstone Cluster Bomb", kWeaponUnpowered, 450.0f, 0.4f, 3.2f);
    std::strcpy(cluster.hitEffectSetName, "BombHits");
    cluster.guided.warhead.kind = 8;
    cluster.guided.warhead.explosiveMass = 120.0f;
    cluster.guided.warhead.fuzeDistance = 300.0f;
    cluster.guided.warhead.blastRadius = 15.0f;
    cluster.guided.warhead.submunitions = 40;
    cluster.guided.warhead.dispersion = 0.3f;
    cluster.guided.seeker.launchAnimation = -1;
    cluster.flags = kSelectionGroup2;
    out.push_back(northern(cluster, kKindBomb, 2, 3000.0f));
    WeaponRecord bomb = head("Anvil", "Anvil General-Purpose Bomb", kWeaponUnpowered, 250.0f, 0.3f, 2.2f);
    std::strcpy(bomb.hitEffectSetName, "bombhits");  // the same set, named in another case
    bomb.guided.warhead.kind = 1;
    bomb.guided.warhead.explosiveMass = 90.0f;
    bomb.guided.warhead.blastRadius = 40.0f;
    bomb.guided.seeker.launchAnimation = -1;
    bomb.flags = kSelectionGroup2;
    bomb.stockVariation = 2;
    out.push_back(northern(bomb, kKindBomb, 4, 1000.0f));
    WeaponRecord rack = head("Triple Rack", "Triple Ejector Rack", kWeaponRack, 45.0f, 0.3f, 2.5f);
    rack.rack.mountCount = 3;
    rack.rack.maxStoreMass = 300.0f;  // the general-purpose bombs, not the cluster bomb
    const float x[3] = {-0.3f, 0.0f, 0.3f};
    for (int i = 0; i < 3; ++i) rack.rack.mountPositions[i][0] = x[i];
    out.push_back(northern(rack, kKindBomb, 2, 0.0f));
    appendStores(out);
    out.push_back(skerry(sting, "Barb", "Barb Infrared Missile", kKindInfrared));
    out.push_back(skerry(lance, "Pike", "Pike Radar Missile", kKindSemiActive));
    out.push_back(skerry(dart, "Quill", "Quill Unguided Rocket", kKindRocket));
    appendGroundMissiles(out);
    appendRocketPod(out);
    appendStrikeStores(out);
    // Each weapon is drawn with a model of its own, written beside the list under its name without
    // spaces (the pod's contents leave it drawn whole, the rack carries its stores in sight).
    for (WeaponRecord& r : out) {
        std::string model;
        for (const char* c = r.name; *c != '\0'; ++c)
            if (*c != ' ') model += *c;
        std::snprintf(r.modelName, sizeof r.modelName, "%s", model.c_str());
    }
    return out;
}

std::vector<GunRecord> sampleGuns() {
    std::vector<GunRecord> out;
    // The anti-aircraft guns' 35 mm: explosive rounds in bursts, their tracers seen from afar (not a
    // flak gun bursting its shots beside the aircraft, which would show no tracer).
    GunRecord flak = gun("Flak35", "Twin 35 mm Anti-Aircraft Gun", 1175.0f, 0.55f, 0.11f, 0.11f);
    std::strcpy(flak.tracerTexture, "Particles\\Spark.tga");
    flak.tracerWidth = 0.8f;
    flak.tracerGrowth = 0.003f;  // a glow of some 5 m at a kilometre: a bright dot, not a lost pixel
    flak.streakFactor = 0.05f;
    flak.tracerVisibleDistance = 6000.0f;
    flak.streakVisibleDistance = 3000.0f;
    std::strcpy(flak.firingSound, "Gun");
    std::strcpy(flak.hitEffectSetName, "FlakHits");
    out.push_back(flak);
    GunRecord cannon = gun("Cannon20", "20 mm Cannon", 1030.0f, 0.1f, 0.0f, 0.06f);
    std::strcpy(cannon.tracerTexture, "Particles\\Spark.tga");
    cannon.tracerWidth = 0.3f;
    cannon.tracerGrowth = 0.001f;
    cannon.streakFactor = 0.015f;
    cannon.tracerVisibleDistance = 3000.0f;
    cannon.streakVisibleDistance = 1500.0f;
    out.push_back(cannon);
    out.push_back(gun("Gun12", "12.7 mm Machine Gun", 890.0f, 0.045f, 0.0f, 0.08f));
    return out;
}

BallisticTable sampleBallisticTable() {
    BallisticTable t;
    t.step = 0.1f;
    t.start = 0.0f;
    for (int i = 0; i <= 60; ++i) {
        const float mach = std::sqrt(0.1f * static_cast<float>(i));
        float c = 0.2f;
        if (mach > 0.8f && mach <= 1.2f) c = 0.2f + 0.25f * (mach - 0.8f) / 0.4f;
        if (mach > 1.2f) c = 0.45f - 0.08f * (mach - 1.2f);
        t.values.push_back(c);
    }
    return t;
}

}  // namespace weapongen
