// A double of the environment ENV for the tests of the modules that ask it for air data, gravity,
// wind and light: every call that changes something is written down as a line ("envSetWind 1.5 10
// 0", "envUpdate 0.1"), the setters keep what they were given, and the queries answer the fields a
// test sets (a fixed air density, the gravity vector, ...).
#pragma once

#include <string>
#include <vector>

#include "support/interfaces/env.h"

namespace testkit {

class RecordingEnv final : public EnvInterface {
public:
    int32_t envLoadEnvironmentData(const char* fileName) override;
    void envUnloadEnvironmentData() override;
    void envSetSkyDistance(float distance) override;
    void envSetLatitude2(int32_t unused, float degrees) override;
    void envSetOptions(const WeatherBlock* weather) override;
    void envUpdate(float frameTime) override;
    void envRenderBackground() override;
    void envRender() override;
    void envRenderOverlay() override;
    void envSetTime(const TimeOfDay* t) override;
    void envSetDate(const CalendarDate* d) override;
    TimeOfDay* envGetTime(TimeOfDay* out) override;
    CalendarDate* envGetDate(CalendarDate* out) override;
    void envAdvanceTime(int32_t seconds) override;
    void envAdvanceDate(int32_t days) override;
    void envSetLatitude(float degrees) override;
    void envSetInclination(float degrees) override;
    void envSetSunDirection(const float direction[3]) override;
    float envGetLightLevel() override { return lightLevel; }
    void envGetSunDirection(float out[3]) override;
    LightObject* envGetSunLight() override { return sunLight; }
    void envSetWind(float direction, float speed, float gusting) override;
    float envGetWindDirection() override { return windDirection; }
    void envGetWindVelocity(float out[3], const double position[3]) override;
    float envGetAirDensity(float) override { return airDensity; }
    float envGetAirTemperature(float) override { return airTemperature; }
    float envGetSpeedOfSound(float) override { return speedOfSound; }
    float envGetInverseSpeedOfSound(float) override { return 1.0f / speedOfSound; }
    float envGetDensityRatioRoot(float) override;
    int32_t envIsAboveCloudLayer(float altitude) override;
    int32_t envIsBelowCloudLayer(float altitude) override;
    int32_t envIsLineClearOfClouds(const double p0[3], const double p1[3]) override;
    void envSetContrailAltitude(float altitude) override;
    float envGetContrailAltitude() override { return contrailAltitude; }
    float envGetGravity() override { return gravity; }
    float* envGetGravityVector(float out[3]) override;

    // Lines of the calls whose name starts with the prefix ("" for all), in order.
    std::vector<std::string> callsOf(const std::string& prefix) const;

    std::vector<std::string> calls;
    // When set, every call line also goes here: one order across several doubles.
    std::vector<std::string>* journal = nullptr;
    int32_t loadResult = 1;
    // What the queries answer; the setters change the matching fields.
    float lightLevel = 1.0f;
    float sunDirection[3] = {0.0f, 0.0f, 1.0f};
    LightObject* sunLight = nullptr;
    float windDirection = 0.0f;  // radians
    float windVelocity[3] = {0.0f, 0.0f, 0.0f};
    float airDensity = 1.225f;
    float airTemperature = 288.16f;
    float speedOfSound = 340.29f;
    // A cloud layer at this altitude when set (the queries answer 1 without it).
    bool cloudLayer = false;
    float cloudAltitude = 0.0f;
    float contrailAltitude = 0.0f;
    float gravity = 9.80665f;
    float gravityVector[3] = {0.0f, 0.0f, -9.80665f};
    float skyDistance = 0.0f;
    float latitude = 0.0f;
    float inclination = 0.0f;
    WeatherBlock weather{};
    TimeOfDay time{};
    CalendarDate date{2000, 1, 1};

private:
    void call(const std::string& line) {
        if (journal != nullptr) journal->emplace_back(line);
        calls.emplace_back(line);
    }
};

}  // namespace testkit
