// The dogfight session block as a host publishes it (missions/netplay/dogfight_session_data.h), read
// and written again, then taken by the dogfight control (missions/Netmelee/netmelee_control.h) over
// the recording NET: the client's build from the block, the player's aircraft set up and placed, the
// host's build publishing a block of its own, and the respawn countdown run from the block's delay.
// The input's first byte: bit 0 the host's path, the rest the aircraft type's rating; then the session
// data as the network layer holds it (any size). What must hold: a block of another size is never
// taken, texts end within their fields, floats are numbers, the respawn time is not negative, the
// start position and the placed aircraft are finite, a written block reads back the same, and the
// host publishes a complete block of 324 bytes.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz/fuzz_target.h"
#include "missions/Netmelee/netmelee_control.h"
#include "missions/core/module_values.h"
#include "missions/netplay/dogfight_session_data.h"
#include "objects/Planemodel/typedata/aircraft_type_record.h"
#include "testing/aircraft_types_double.h"
#include "testing/recording_net.h"

void fuzzSeeds(FuzzSeeds& seeds) {
    DogfightSessionData d;
    std::strcpy(d.missionMap, "SELKIE");
    d.startTime[0] = 10;
    d.startTime[1] = 30;
    d.year = 1956;
    d.weather = 1;
    d.respawnTime = 5;
    d.respawnDistance = 1500.0f;
    d.minHeight = 1500.0f;
    d.maxHeight = 3000.0f;
    d.heightDeviation = 200.0f;
    d.contrailAlt = 8000.0f;
    d.startX = 15850.0f;
    d.startZ = 14550.0f;
    d.complete = 1;
    uint8_t bytes[kDogfightSessionDataSize];
    dogfightWrite(d, bytes);
    const std::string block(reinterpret_cast<char*>(bytes), sizeof bytes);
    seeds.emplace_back("client_block", std::string(1, '\x64') + block);
    seeds.emplace_back("host_block", std::string(1, '\x65') + block);
    seeds.emplace_back("short_block", std::string(1, '\x64') + block.substr(0, 300));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    if (size < 1) return 0;
    const bool host = (data[0] & 1) != 0;
    const int32_t rating = data[0] >> 1;
    const int32_t sessionSize = static_cast<int32_t>(size - 1);

    DogfightSessionData read;
    const bool taken = dogfightRead(data + 1, sessionSize, &read);
    fuzz::fuzzCheck(taken == (sessionSize == kDogfightSessionDataSize), "a block's size decided otherwise");
    if (taken) {
        fuzz::fuzzCheck(std::strlen(read.missionMap) < sizeof read.missionMap, "the map runs past its field");
        fuzz::fuzzCheck(read.respawnTime >= 0, "a negative respawn time");
        fuzz::fuzzCheck(read.weather >= 0 && read.weather < kDogfightWeatherKinds,
                        "a weather outside the list");
        for (float v : {read.respawnDistance, read.minHeight, read.maxHeight, read.heightDeviation,
                        read.contrailAlt, read.startX, read.startZ})
            fuzz::fuzzCheck(std::isfinite(v), "a float that is no number");
        uint8_t again[kDogfightSessionDataSize];
        dogfightWrite(read, again);
        DogfightSessionData back;
        fuzz::fuzzCheck(dogfightRead(again, sizeof again, &back), "a written block refused");
        uint8_t third[kDogfightSessionDataSize];
        dogfightWrite(back, third);
        fuzz::fuzzCheck(std::memcmp(again, third, sizeof again) == 0, "a written block reads back otherwise");
    }

    // The control's paths over the block.
    testkit::RecordingNet net;
    net.inSession = 1;
    net.localPlayer = 5;
    net.hostPlayer = host ? 5 : 7;
    net.host = host ? 1 : 0;
    net.sessionData.assign(data + 1, data + size);
    AircraftTypeRecord record;
    std::strcpy(record.name, "Swift");
    record.missionData.rating = static_cast<int16_t>(rating);
    record.systemFlags = kTypeHasFixedGun;
    testkit::FakeAircraftTypes types;
    types.types.emplace_back();
    types.types.back().name = "Swift";
    types.types.back().record = &record;
    MissionModuleValues& values = missionModule();
    ObjectTypeList* savedTypes = values.aircraftTypes;
    values.aircraftTypes = &types;
    {
        NetmeleeControl control;
        control.net = &net;
        control.setUpPolls = 1;
        control.pollMs = 0;
        control.msnCreateMission(nullptr);
        const DogfightSessionData& d = control.dogfight;
        fuzz::fuzzCheck(d.complete == 1, "the build ended without a complete block");
        fuzz::fuzzCheck(std::isfinite(d.startX) && std::isfinite(d.startZ), "a start that is no number");
        if (!host && taken && read.complete == 1)
            fuzz::fuzzCheck(control.dataReceived == 1 && std::memcmp(&d, &read, sizeof d) == 0,
                            "a client built from another block than the host's");
        if (host || !taken || read.complete != 1) {
            DogfightSessionData published;
            fuzz::fuzzCheck(dogfightRead(net.sessionData.data(), static_cast<int32_t>(net.sessionData.size()),
                                         &published) &&
                                published.complete == 1,
                            "no complete block published");
        }
        control.missionData.playerAircraftType = 0;
        control.meleeSetUpPlayerAircraft();
        control.meleePlacePlayer();
        if (AircraftMissionRecord* r = control.meleeFlight()) {
            const DVec3& p = r->members[0].head.position;
            fuzz::fuzzCheck(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                                std::isfinite(r->members[0].head.heading),
                            "the aircraft placed at no number");
        }
        DogfightRespawn respawn;
        dogfightStartRespawn(respawn, d.respawnTime, (data[0] & 2) != 0);
        fuzz::fuzzCheck(respawn.timer >= 0.0f, "a negative countdown");
        for (int i = 0; i < 8; ++i) {
            const DogfightRespawnStep step = dogfightRespawnStep(respawn, 0.5f);
            fuzz::fuzzCheck(step.announce == -1 || dogfightAnnounced(step.announce),
                            "an unannounced second shown");
        }
        control.net = nullptr;
    }
    values.aircraftTypes = savedTypes;
    return 0;
}
