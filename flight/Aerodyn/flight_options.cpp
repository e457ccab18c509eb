/*
 * Turns the player's option file into the plain FlightOptions record that the loading works with.
 * The file is borrowed from the option service, in a network flight first overwritten with the
 * host's values, then read key by key and given back. Because the override goes into the file
 * itself, the reads need no case for network flights.
 */
#include "flight/Aerodyn/flight_options.h"

#include <cstring>

#include "support/ini_file.h"
#include "support/interfaces/opt.h"

namespace aerodyn {

// A name's index is the offset of its byte in the session data: byte 0 sets EnemySkill, byte 7
// Collision and byte 10 FuelUsage. Reordering the list would mix up the host's choices.
const char* const kHostGameOptionKeys[kHostGameOptionCount] = {
    "EnemySkill", "FlightModel", "WeaponEffectiveness", "Avionics",  "Targeting", "HUDDisplay", "Landing",
    "Collision",  "Blackout",    "AmmoUsage",           "FuelUsage",
};

namespace {

constexpr const char* kGameplay = "GameplayOptions";
constexpr const char* kGraphics = "GraphicsOptions";

void applyNetworkOverride(IniFile* ini, const NetworkSession& session) {
    if (!session.networkFlight) return;
    ini->iniSetInt(kGraphics, "TerrainDetail", 0);
    // It is all or nothing: 10 bytes set no gameplay key, while 11 or more set all of them from
    // the first 11.
    if (session.sessionData == nullptr || session.sessionDataSize < kHostGameOptionCount) return;
    const auto* bytes = static_cast<const uint8_t*>(session.sessionData);
    for (int i = 0; i < kHostGameOptionCount; ++i)
        ini->iniSetInt(kGameplay, kHostGameOptionKeys[i], bytes[i]);
}

}  // namespace

int readFlightOptions(OptInterface* opt, const NetworkSession& session, FlightOptions* out) {
    // Cleared before anything can fail, so the early return hands out zeros and an empty Bindings.
    std::memset(out, 0, sizeof *out);
    IniFile* ini = nullptr;
    if (opt == nullptr || !opt->optGetOptions(&ini) || ini == nullptr) {
        if (opt != nullptr && ini != nullptr) opt->optReleaseOptions(&ini);
        return 0;
    }
    // Must come before the reads; TerrainDetail is then read back as the 0 just written.
    applyNetworkOverride(ini, session);
    out->CockpitView = ini->iniGetInt(kGameplay, "CockpitView", 0);
    out->DisplayDeviceID = ini->iniGetInt(kGraphics, "DisplayDeviceID", 0);
    out->DisplayWidth = ini->iniGetInt(kGraphics, "DisplayWidth", 0);
    out->DisplayHeight = ini->iniGetInt(kGraphics, "DisplayHeight", 0);
    out->DisplayDepth = ini->iniGetInt(kGraphics, "DisplayDepth", 0);
    out->ObjectDetail = ini->iniGetInt(kGraphics, "ObjectDetail", 0);
    out->Shadow = ini->iniGetInt(kGraphics, "Shadow", 0);
    out->EffectsDetail = ini->iniGetInt(kGraphics, "EffectsDetail", 0);
    out->TerrainDetail = ini->iniGetInt(kGraphics, "TerrainDetail", 0);
    out->HorizonDistance = ini->iniGetInt(kGraphics, "HorizonDistance", 0);
    out->LandfixtureDensity = ini->iniGetInt(kGraphics, "LandfixtureDensity", 0);
    out->ObjectTexture = ini->iniGetInt(kGraphics, "ObjectTexture", 0);
    out->TerrainTexture = ini->iniGetInt(kGraphics, "TerrainTexture", 0);
    out->CockpitTexture = ini->iniGetInt(kGraphics, "CockpitTexture", 0);
    out->CockpitMirrors = ini->iniGetInt(kGraphics, "CockpitMirrors", 0);
    out->LensFlare = ini->iniGetInt(kGraphics, "LensFlare", 0);
    out->SpeechSubtitles = ini->iniGetInt("SoundOptions", "SpeechSubtitles", 0);
    ini->iniGetString("ControlOptions", "Bindings", "", out->Bindings, kSettingText);
    opt->optReleaseOptions(&ini);
    return 1;
}

}  // namespace aerodyn
