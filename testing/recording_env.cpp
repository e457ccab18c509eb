/*
 * Models the environment as plain fields: a setter writes its line and then stores the value,
 * while a query reads the fields and writes nothing. The fields are not tied together by any
 * simulation, so a new time or latitude leaves the sun direction and light level alone. envUpdate
 * only writes its line; the clock moves through envAdvanceTime, envAdvanceDate and the two
 * setters. Setters for weather, time and date write a "(null)" line for a null pointer and keep
 * the old value.
 */
#include "testing/recording_env.h"

#include <cmath>

#include "testing/call_text.h"

namespace testkit {

int32_t RecordingEnv::envLoadEnvironmentData(const char* fileName) {
    call("envLoadEnvironmentData " + callText(fileName));
    return loadResult;
}

void RecordingEnv::envUnloadEnvironmentData() { call("envUnloadEnvironmentData"); }

void RecordingEnv::envSetSkyDistance(float distance) {
    call("envSetSkyDistance " + callNumber(distance));
    skyDistance = distance;
}

void RecordingEnv::envSetLatitude2(int32_t unused, float degrees) {
    call("envSetLatitude2 " + std::to_string(unused) + " " + callNumber(degrees));
    latitude = degrees;
}

void RecordingEnv::envSetOptions(const WeatherBlock* w) {
    if (w == nullptr) {
        call("envSetOptions (null)");
        return;
    }
    call("envSetOptions " + std::to_string(w->WeatherType) + " " + callNumber(w->WeatherAlt) + " " +
         callNumber(w->WeatherThickness) + " " + callNumber(w->FogAmount));
    weather = *w;
}

void RecordingEnv::envUpdate(float frameTime) { call("envUpdate " + callNumber(frameTime)); }
void RecordingEnv::envRenderBackground() { call("envRenderBackground"); }
void RecordingEnv::envRender() { call("envRender"); }
void RecordingEnv::envRenderOverlay() { call("envRenderOverlay"); }

void RecordingEnv::envSetTime(const TimeOfDay* t) {
    if (t == nullptr) {
        call("envSetTime (null)");
        return;
    }
    call("envSetTime " + std::to_string(t->hours) + ":" + std::to_string(t->minutes) + ":" +
         std::to_string(t->seconds));
    time = *t;
}

void RecordingEnv::envSetDate(const CalendarDate* d) {
    if (d == nullptr) {
        call("envSetDate (null)");
        return;
    }
    call("envSetDate " + std::to_string(d->year) + "-" + std::to_string(d->month) + "-" +
         std::to_string(d->day));
    date = *d;
}

TimeOfDay* RecordingEnv::envGetTime(TimeOfDay* out) {
    if (out) *out = time;
    return out;
}

CalendarDate* RecordingEnv::envGetDate(CalendarDate* out) {
    if (out) *out = date;
    return out;
}

void RecordingEnv::envAdvanceTime(int32_t seconds) {
    call("envAdvanceTime " + std::to_string(seconds));
    // The result of timeAddSeconds is passed straight on as the days to add, so time and date move
    // in one step.
    date.datePlusDays(time.timeAddSeconds(seconds));
}

void RecordingEnv::envAdvanceDate(int32_t days) {
    call("envAdvanceDate " + std::to_string(days));
    date.datePlusDays(days);
}

void RecordingEnv::envSetLatitude(float degrees) {
    call("envSetLatitude " + callNumber(degrees));
    latitude = degrees;
}

void RecordingEnv::envSetInclination(float degrees) {
    call("envSetInclination " + callNumber(degrees));
    inclination = degrees;
}

void RecordingEnv::envSetSunDirection(const float direction[3]) {
    call("envSetSunDirection " + callVector(direction));
    if (direction)
        for (int i = 0; i < 3; ++i) sunDirection[i] = direction[i];
}

void RecordingEnv::envGetSunDirection(float out[3]) {
    if (out)
        for (int i = 0; i < 3; ++i) out[i] = sunDirection[i];
}

void RecordingEnv::envSetWind(float direction, float speed, float gusting) {
    call("envSetWind " + callNumber(direction) + " " + callNumber(speed) + " " + callNumber(gusting));
    windDirection = direction;
    // The angle is measured from the second axis towards the first: direction 0 at speed 10 gives
    // (0, 10, 0), and a quarter turn gives about (10, 0, 0). Gusting appears only in the line.
    windVelocity[0] = std::sin(direction) * speed;
    windVelocity[1] = std::cos(direction) * speed;
    windVelocity[2] = 0.0f;
}

void RecordingEnv::envGetWindVelocity(float out[3], const double*) {
    if (out)
        for (int i = 0; i < 3; ++i) out[i] = windVelocity[i];
}

// Uses the fixed density whatever the altitude: the default 1.225 gives 1, a quarter of it gives
// 0.5.
float RecordingEnv::envGetDensityRatioRoot(float) { return std::sqrt(airDensity / 1.225f); }

int32_t RecordingEnv::envIsAboveCloudLayer(float altitude) {
    // The comparison is strict here and in envIsBelowCloudLayer, so at exactly cloudAltitude both
    // answer 0.
    return !cloudLayer || altitude > cloudAltitude ? 1 : 0;
}

int32_t RecordingEnv::envIsBelowCloudLayer(float altitude) {
    return !cloudLayer || altitude < cloudAltitude ? 1 : 0;
}

int32_t RecordingEnv::envIsLineClearOfClouds(const double p0[3], const double p1[3]) {
    if (!cloudLayer || p0 == nullptr || p1 == nullptr) return 1;
    // Only the heights matter, and the order of the ends does not. With the layer at 1000, ends at
    // 900 and 1100 answer 0, while 1000 and 1100 answer 1 because an end on the layer does not
    // cross it.
    const double low = std::fmin(p0[2], p1[2]), high = std::fmax(p0[2], p1[2]);
    return low < cloudAltitude && cloudAltitude < high ? 0 : 1;
}

void RecordingEnv::envSetContrailAltitude(float altitude) {
    call("envSetContrailAltitude " + callNumber(altitude));
    contrailAltitude = altitude;
}

float* RecordingEnv::envGetGravityVector(float out[3]) {
    if (out)
        for (int i = 0; i < 3; ++i) out[i] = gravityVector[i];
    return out;
}

// Matches leading characters, not whole names: "envSetLatitude" also returns the lines of
// envSetLatitude2.
std::vector<std::string> RecordingEnv::callsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& line : calls)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

}  // namespace testkit
