// What another player's machine sends a ground unit: the 40-byte network state and the weapon
// messages (2, 19, 20 of the ground unit; 3, 4, 6, 7, 8, 11, 12, 13 of the damageable object). The
// input is a run of records {type byte, size byte, payload}: type 0 is a network state (the copy
// reads the payload padded to 40 bytes), any other type a message handed to both the owner and the
// copy of a gun site with a launcher, each unit stepped after it. What must hold: damage states within
// 0..5, sensor modes and track states within their ranges, finite turret angles, the components
// still the type's, and every block given back.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz/fuzz_target.h"
#include "objects/Landfixture/static_ground_unit.h"
#include "objects/groundunit/ground_module.h"
#include "objects/groundunit/ground_type_data.h"
#include "objects/groundunit/ground_type_list.h"
#include "objects/module_state.h"
#include "objects/object_message.h"
#include "support/ini_file.h"
#include "support/interfaces/ground_unit.h"
#include "testing/fake_obj.h"
#include "testing/null_model_object.h"
#include "testing/recording_msn.h"
#include "testing/recording_net.h"

namespace {

const char* const kSite =
    "[LandfixtureData]\nComponent[001]=Base\nComponent[002]=Mount\n"
    "[Base]\nMaxExtentPosition=2,2,1\nMinExtentPosition=-2,-2,0\nDamageRating=DESTROYED\n"
    "[Mount]\nParentComponentName=Base\nMaxExtentPosition=1,3,3\nMinExtentPosition=-1,-1,1\n"
    "SystemName[001]=Gun\nSystemName[002]=Rail\nSystemName[003]=Dish\n"
    "[Gun]\nSystemType=GUN\nGunTypeName=Flak\nMaxAmmo=50\nBurstAmount=4\n"
    "[Rail]\nSystemType=MISSILE\nWeaponTypeName=Arrow\n"
    "[Dish]\nSystemType=RADAR\nRadarType=SEARCH\nRadarSearchTime=2\n"
    "[DetectSystem]\nTargetType=AIR\nRadarSearchTime=2\nRadarSearchRange=9000\nRadarSearchStrength=50\n"
    "RadarTrackTime=1\nRadarTrackRange=6000\nRadarTrackStrength=50\nVisualRange=3000\nMaxVisibleDistance="
    "4000\n"
    "[WeaponSystem]\nPitchAngleRate=30\nMaxPitch=80\nYawAngleRate=60\nGunRange=3000\nMissileRange=9000\n";

// One gun site and its copy over the doubles, made anew for each input.
struct World {
    World() {
        for (const char* name : {"AIR", "GROUND", "DETECTED", "IDENTIFIED", "NETOBJECT", "REMOTEOBJECT"})
            obj.objRegisterStatusFlag(name);
        ObjectModuleState& s = objectModuleState();
        s.obj = &obj;
        s.msn = &msn;
        s.net = &net;
        statusFlagsInit();
        fuzz::writeScratchFile("Site.ini", kSite);
        {
            IniFile ini("Site.ini", 0, 0, kIniReadReserve);
            GroundTypeRecord* r = groundTypeRecordCreate();
            if (r != nullptr && readGroundTypeData(ini, *r)) {
                std::strcpy(r->name, "SITE");
                // No flight resources without a graphics engine: the components from the top down
                // as a load would order them, nothing else.
                for (int32_t& o : r->componentOrder) o = -1;
                r->componentOrder[0] = 1;
                r->componentOrder[1] = 0;
                r->modelId = -1;
                types.records.arrPush(r);
            } else {
                freeGroundTypeRecord(r);
            }
        }
        groundModule().typeList = &types;
        owner = make(obj.objGetStatusFlags("GROUND+NETOBJECT"), objectHandleMake(2, 0), &ownerModel);
        copy = make(obj.objGetStatusFlags("GROUND+REMOTEOBJECT"), objectHandleMake(2, 1), &copyModel);
        net.loopback(owner->getObjectID(), owner, copy->getObjectID(), copy);
    }
    ~World() {
        owner->destroyObject();
        copy->destroyObject();
        types.freeAll();
        groundModule() = GroundModuleValues{};
        objectModuleState() = ObjectModuleState{};
    }
    StaticGroundUnit* make(ObjectFlags flags, ObjectHandle id, testkit::NullModelObject* model) {
        GroundUnitCreateParams p{};
        p.head.flags = flags;
        p.groundType = 0;
        auto* u = new StaticGroundUnit(&p.head, nullptr);
        u->setObjectID(id);
        // A model instance of nothing, so that the unit steps.
        u->state.model = model;
        obj.add(id, u);
        return u;
    }

    testkit::FakeObj obj;
    testkit::RecordingMsn msn;
    testkit::RecordingNet net;
    testkit::NullModelObject ownerModel;
    testkit::NullModelObject copyModel;
    GroundTypes types;
    StaticGroundUnit* owner = nullptr;
    StaticGroundUnit* copy = nullptr;
};

void check(StaticGroundUnit* u, int32_t components) {
    fuzz::fuzzCheck(u->state.damageState >= 0 && u->state.damageState <= 5, "a damage state within 0..5");
    fuzz::fuzzCheck(u->sensor.mode >= 0 && u->sensor.mode <= 3, "a sensor mode within 0..3");
    fuzz::fuzzCheck(u->sensor.trackState >= 0 && u->sensor.trackState <= 3, "a track state within 0..3");
    fuzz::fuzzCheck(std::isfinite(u->weapons.turret.pitch) && std::isfinite(u->weapons.turret.yaw),
                    "finite turret angles");
    fuzz::fuzzCheck(std::isfinite(u->weapons.pitch) && std::isfinite(u->weapons.yaw),
                    "finite commanded angles");
    fuzz::fuzzCheck(u->componentCount() == components, "the type's components");
}

std::string record(uint8_t type, const std::string& payload) {
    return std::string(1, static_cast<char>(type)) + std::string(1, static_cast<char>(payload.size())) +
           payload;
}

std::string words(std::initializer_list<uint32_t> values) {
    std::string out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    World world;
    const int32_t components = world.owner->componentCount();
    size_t at = 0;
    while (at + 2 <= size) {
        const uint8_t type = data[at];
        const size_t length = data[at + 1];
        at += 2;
        const size_t n = length < size - at ? length : size - at;
        const uint8_t* payload = data + at;
        at += n;
        if (type == 0) {
            uint8_t state[kGroundNetStateSize] = {};
            std::memcpy(state, payload, n < sizeof state ? n : sizeof state);
            world.copy->readStateB(state);
        } else {
            for (StaticGroundUnit* u : {world.owner, world.copy})
                u->handleNetworkMessage(type, n > 0 ? payload : nullptr, static_cast<int32_t>(n));
        }
        for (StaticGroundUnit* u : {world.owner, world.copy}) {
            u->update(0.05f);
            check(u, components);
        }
        uint8_t sent[kGroundNetStateSize] = {};
        world.owner->writeStateB(sent);
        world.net.deliverObjectMessages();
    }
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    const std::string turret = words({0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0x02000000, 0x7FFF8000u});
    seeds.emplace_back("state.bin",
                       record(0, words({0x2, 2, 0x120, 0x21, 3, 1, 0x02000000, 0, 0xFFFFFFFFu, 7})));
    seeds.emplace_back("launch.bin", record(2, words({1})));
    seeds.emplace_back("component.bin", record(3, words({1, 1})) + record(4, words({1, 0, 1})));
    seeds.emplace_back("look.bin", record(12, words({1})) + record(8, words({9})) + record(11, ""));
    seeds.emplace_back("turret.bin", record(19, turret) + record(20, turret.substr(0, 16)));
    seeds.emplace_back("short.bin", record(19, turret.substr(0, 19)) + record(2, "\x01"));
    HitMessage hit{50.0f, {0.0f, 0.0f, 1.0f}, {0.0f, 10.0f, 1.0f}, 3, NetObjectRef{1, 0x02000000}};
    uint8_t bytes[kObjectMessageMaxSize];
    const int32_t n = encodeMessage(hit, bytes);
    seeds.emplace_back("hit.bin",
                       record(6, std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(n))));
}
