// The armament tests' bring-up: the Jet of the aircraft tests with two fixed guns (groups 1 and 3),
// two pylons and an internal bay, rounds and stores made through the FakeObj double from the weapon
// list doubles (a cannon, a bomb, a radar-guided missile and a rack), the text table of the
// armament's messages, and helpers that step the guns and stations and read what they made.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "objects/Planemodel/armament/armament.h"
#include "objects/Planemodel/armament/armament_systems.h"
#include "objects/Planemodel/tests/aircraft_fixture.h"
#include "objects/object_component.h"
#include "support/interfaces/gun_types.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/weapon_types.h"
#include "testing/recording_weapon.h"
#include "testing/table_txt.h"
#include "testing/weapon_lists_double.h"

namespace planetest {

constexpr int32_t kRoundType = 40;
constexpr int32_t kStoreType = 50;
constexpr int32_t kGunControl = 6;

// Guns in groups 1 and 3, pylons 1 (left) and 2 (right), bay 3 with four positions.
inline std::string armedJetData(const std::string& bay = "BombBayOpenTime=1\nBombBayCloseTime=1\n",
                                const std::string& extraStation = "") {
    std::string d = jetData();
    const std::string body = "SystemName[002]=BodyTank\n";
    d.replace(d.find(body), body.size(),
              body +
                  "SystemName[003]=GunL\nSystemName[004]=GunR\nSystemName[005]=Pylon1\n"
                  "SystemName[006]=Pylon2\nSystemName[007]=Bay\n" +
                  (extraStation.empty() ? "" : "SystemName[008]=Extra\n"));
    return d +
           "[GunL]\nSystemType=FIXED_GUN\nGunGroup=1\nGunTypeName=Cannon\nMaxAmmo=100\nInputName=FIRE_GUN\n"
           "MuzzlePosition=-1,2,0\nAimAngles=0,0,0\n"
           "[GunR]\nSystemType=FIXED_GUN\nGunGroup=3\nGunTypeName=Cannon\nMaxAmmo=100\nInputName=FIRE_GUN\n"
           "MuzzlePosition=1,2,0\nAimAngles=0,0,0\n"
           "[Pylon1]\nSystemType=WEAPON_STATION\nStationID=1\nStationType=EXTERNAL\nAttachmentPosition=-2,0,-"
           "0.5\n"
           "[Pylon2]\nSystemType=WEAPON_STATION\nStationID=2\nStationType=EXTERNAL\nAttachmentPosition=2,0,-"
           "0.5\n" +
           (extraStation.empty() ? "" : "[Extra]\nSystemType=WEAPON_STATION\n" + extraStation) +
           "[Bay]\nSystemType=WEAPON_STATION\nStationID=3\nStationType=INTERNAL\nNumWeapons=4\n"
           "AttachmentPosition=0,0,-0.5\nAttachmentPosition001=0,1,-0.5\nAttachmentPosition002=0,0.5,-0.5\n"
           "AttachmentPosition003=0,0,-0.5\nAttachmentPosition004=0,-0.5,-0.5\n" +
           bay;
}

// How the Jet gets its cockpit file (the HUD modes and ripple lists the selection reads).
enum class JetCockpit { kOwn, kDefault, kNone };

class ArmamentTest : public AircraftTest {
protected:
    void SetUp() override {
        AircraftTest::SetUp();
        im.registered["TXT"] = static_cast<TxtInterface*>(&txt);
        txt.texts = {{3, "Selected: %s"}, {27, "Interval %d"}, {28, "Quantity %d"},
                     {33, "CAGED"},       {34, "AA"},          {35, "AG"}};
        obj.types["Roundmodel"] = 20;
        obj.types["Rocketmodel"] = 30;
        obj.typeLists[20] = static_cast<GunTypeList*>(&guns);
        obj.typeLists[30] = static_cast<WeaponTypeList*>(&weapons);
        GunRecord& g = guns.add("Cannon", kRoundType, 41);
        std::snprintf(g.fullName, sizeof g.fullName, "Cannon 20");
        g.shotInterval = 0.05f;
        g.roundMass = 0.1f;
        g.muzzleVelocity = 1000.0f;
        g.flashTime = 0.1f;
        bomb = &weapons.add("Bomb", kWeaponUnpowered, kStoreType, 51);
        std::snprintf(bomb->fullName, sizeof bomb->fullName, "Bomb 250");
        bomb->flags = kWeaponGroup2;
        bomb->mass = 250.0f;
        bomb->releaseInterval = 0.3f;
        missile = &weapons.add("Dart", kWeaponMissile, kStoreType, 51);
        std::snprintf(missile->fullName, sizeof missile->fullName, "Dart");
        missile->flags = kWeaponGroup1;
        missile->mass = 80.0f;
        missile->guided.seeker.seekerType = 11;
        missile->reliability = 100.0f;
        missile->launchLoadLimit = 10.0f;
        missile->guided.motor.minLaunchRange = 1000.0f;
        missile->guided.motor.maxLaunchRange = 10000.0f;
        rack = &weapons.add("Rack", kWeaponRack, kStoreType, 51);
        rack->rack.mountCount = 3;
        const float mounts[3][3] = {{-0.3f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f}};
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) rack->rack.mountPositions[i][k] = mounts[i][k];
        obj.onCreate = [this](int32_t type, int32_t, const void* record) -> ObjectHandle {
            if (type == kRoundType) {
                rounds.push_back(*static_cast<const RoundCreateParams*>(record));
                return 1000 + static_cast<ObjectHandle>(rounds.size());
            }
            if (type != kStoreType) return kNoObject;
            storeParams.push_back(*static_cast<const WeaponCreateParams*>(record));
            auto w = std::make_unique<testkit::RecordingWeapon>();
            const ObjectHandle h = 2000 + static_cast<ObjectHandle>(stores.size());
            obj.add(h, w.get());
            stores.push_back(std::move(w));
            return h;
        };
        obj.controls["FIRE_GUN"] = 20;
    }
    void begin(const std::string& options = "[GameplayOptions]\nFlightModel=1\nAmmoUsage=2\n",
               const std::string& data = armedJetData(), const std::string& main = mainText(),
               const std::string& settings = "") {
        start(options, data, main, "[Control007]\nName=FIRE_GUN\nType=SINGLE_STATE\n" + settings);
    }
    // begin() with the cockpit text as the Jet's own cockpit file, as the module's default cockpit
    // (the Jet naming none), or no cockpit at all.
    void beginWithCockpit(JetCockpit kind, const std::string& cockpit,
                          const std::string& options = "[GameplayOptions]\nFlightModel=1\nAmmoUsage=2\n",
                          const std::string& data = armedJetData()) {
        if (kind == JetCockpit::kOwn) write("Types/Jet/Cockpit.ini", cockpit);
        if (kind == JetCockpit::kDefault) write("Types/Default.ini", cockpit);
        begin(options, data,
              kind == JetCockpit::kOwn ? mainText("CockpitDataFile=Cockpit.ini\n") : mainText(),
              kind == JetCockpit::kDefault ? "[Views]\nDefaultCockpit=..\\Default.ini\n" : "");
    }
    // The Jet's handle: group 1, after its stores' (handles from 2000, group 0), so that the object
    // manager would step the stores first in a pass and a store released leaves its mount at once.
    static constexpr ObjectHandle kJet = 0x01000000 | 77;
    // An airborne Jet with the loads (station, weapon, rack, quantity), under the handle.
    Aircraft* armed(const std::vector<std::array<int32_t, 4>>& loads, ObjectHandle handle = kJet) {
        AircraftRecord r = airborne();
        for (const auto& l : loads) r.loads[l[0]] = StationLoad{l[1], l[2], static_cast<int16_t>(l[3]), 0};
        Aircraft* a = makeAirframe(r);
        if (a != nullptr) obj.add(handle, a);
        return a;
    }
    template <typename T>
    std::vector<T*> systems(Aircraft* a, int32_t type) {
        std::vector<T*> out;
        for (int32_t c = 0; c < a->componentCount(); ++c)
            for (int32_t i = 0; i < a->component(c)->getSystemCount(); ++i)
                if (ObjectSystem* s = a->component(c)->getSystem(i);
                    s != nullptr && s->getSystemType() == type)
                    out.push_back(static_cast<T*>(s));
        return out;
    }
    // A system's hooks of one step: the one before the aircraft's motion, then the one after it.
    static void stepHooks(ObjectSystem* s) {
        s->stepSystem();
        s->updateSystem();
    }
    // Steps the systems of a type with the trigger as given.
    void stepGuns(Aircraft* a, float dt, bool trigger) {
        a->flight().controls[kGunControl] = trigger ? 1.0f : 0.0f;
        a->state.stepTime = dt;
        for (FixedGunSystem* g : systems<FixedGunSystem>(a, kSystemFixedGun)) stepHooks(g);
    }
    void stepStations(Aircraft* a, float dt) {
        a->state.stepTime = dt;
        a->updateReleaseSequence();
        for (WeaponStationSystem* w : systems<WeaponStationSystem>(a, kSystemWeaponStation)) stepHooks(w);
    }
    WeaponStationSystem* station(Aircraft* a, int32_t number) {
        for (WeaponStationSystem* w : systems<WeaponStationSystem>(a, kSystemWeaponStation))
            if (w->getStationNumber() == number) return w;
        return nullptr;
    }
    int launched() const {
        int n = 0;
        for (const auto& s : stores) n += s->launched ? 1 : 0;
        return n;
    }
    std::vector<MissionEvent> eventsOfKind(int32_t kind) const {
        std::vector<MissionEvent> out;
        for (const MissionEvent& e : msn.events)
            if (e.kind == kind) out.push_back(e);
        return out;
    }

    testkit::TableTxt txt;
    testkit::FakeGunTypes guns;
    testkit::FakeWeaponTypes weapons;
    WeaponRecord* bomb = nullptr;
    WeaponRecord* missile = nullptr;
    WeaponRecord* rack = nullptr;
    std::vector<RoundCreateParams> rounds;
    std::vector<std::unique_ptr<testkit::RecordingWeapon>> stores;
    std::vector<WeaponCreateParams> storeParams;  // of each store made, in order
};

// The armament tests of a table of cases.
template <typename C>
class ArmamentTable : public ArmamentTest, public ::testing::WithParamInterface<C> {};

}  // namespace planetest
