// Where the sky puts the sun, the moon and the stars: the sun's elevation and azimuth against the
// sky's own formulas for dates, hours and latitudes, the sun's plane on an upright axis at the
// equator, the pole star at the latitude's height due north, and the moon in the sun on the new
// moon and opposite it half a cycle later.
#include <cmath>
#include <string>
#include <vector>

#include "world/Skyweather/star_file.h"
#include "world/Skyweather/tests/sky_fixture.h"
#include "world/terrainfiles/byte_stream.h"

namespace skytest {
namespace {

constexpr double kDegrees = 57.29577951308232;

// Elevation and azimuth (from north toward east, 0..360) of a direction, in degrees.
void elevationAzimuth(const float d[3], double* elevation, double* azimuth) {
    *elevation = std::asin(static_cast<double>(d[2])) * kDegrees;
    *azimuth = std::atan2(static_cast<double>(d[0]), static_cast<double>(d[1])) * kDegrees;
    if (*azimuth < 0.0) *azimuth += 360.0;
}

class SkyPlacesTest : public SkyweatherTest {
protected:
    void at(int32_t year, int32_t month, int32_t day, int32_t hours, int32_t minutes) {
        const CalendarDate date{year, month, day};
        const TimeOfDay time{hours, minutes, 0, 0};
        ienv.envSetDate(&date);
        ienv.envSetTime(&time);
        ienv.envUpdate(0.0f);
    }
    void sun(float out[3]) { ienv.envGetSunDirection(out); }
};

TEST_F(SkyPlacesTest, TheSunStandsWhereTheSkysFormulasPutIt) {
    ASSERT_EQ(load("[Skyweather]\nInclinationAngle=23.44\n"), 1);
    ienv.envSetInclination(23.44f);
    const struct {
        int32_t month, day, hours;
        float latitude;
        double elevation, azimuth;
    } cases[] = {{6, 21, 12, 56.75f, 56.28, 181.51},
                 {4, 1, 6, 56.75f, -0.09, 90.04},
                 {12, 21, 12, 56.75f, 10.17, 180.81},
                 {3, 20, 12, 34.0f, 51.21, 178.45}};
    for (const auto& c : cases) {
        ienv.envSetLatitude(c.latitude);
        at(2026, c.month, c.day, c.hours, 0);
        float d[3];
        sun(d);
        double elevation, azimuth;
        elevationAzimuth(d, &elevation, &azimuth);
        const std::string what = std::to_string(c.day) + "/" + std::to_string(c.month);
        EXPECT_NEAR(elevation, c.elevation, 0.05) << what;
        EXPECT_NEAR(azimuth, c.azimuth, 0.05) << what;
        EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0f, 1e-5) << what;
    }
}

TEST_F(SkyPlacesTest, OnTheEquatorWithAnUprightAxisTheSunMovesInTheEastUpPlane) {
    ASSERT_EQ(load("[Skyweather]\n"), 1);
    ienv.envSetLatitude(0.0f);
    ienv.envSetInclination(0.0f);
    for (int32_t month : {1, 4, 6, 9, 12})
        for (int32_t hours : {0, 5, 9, 12, 17, 21}) {
            at(2026, month, 10, hours, 30);
            float d[3];
            sun(d);
            EXPECT_NEAR(d[1], 0.0f, 1e-6) << month << " " << hours;
        }
    // At noon on the day whose angle is a whole turn of the sky's year it stands overhead.
    at(2026, 12, 31, 12, 0);
    float noon[3];
    sun(noon);
    EXPECT_NEAR(noon[2], 1.0f, 1e-3);
}

TEST_F(SkyPlacesTest, AStarAtTheCelestialPoleStandsAtTheLatitudesHeightDueNorth) {
    VectorWriter out;
    const StarFileRecord pole{0.0f, 90.0f, -20.0f, {'A', '0', 'V', 0}};
    ASSERT_TRUE(starFileEncode(&pole, 1, out));
    core.dir.write("Pole.dat", std::string(out.bytes.begin(), out.bytes.end()));
    ASSERT_EQ(load("[Stars]\nStarDataFile=Pole.dat\nSizeFactor=1\nMinSize=0.1\n"), 1);
    ienv.envSetInclination(23.44f);
    for (const float latitude : {56.75f, 34.0f, 0.0f})
        for (int32_t hours : {0, 7, 13, 22}) {
            ienv.envSetLatitude(latitude);
            at(2026, 3, 1 + hours, hours, 0);
            ASSERT_EQ(env.starList().count(), 1);
            const Star& star = env.starList().stars()[0];
            double elevation, azimuth;
            elevationAzimuth(star.direction, &elevation, &azimuth);
            EXPECT_NEAR(elevation, latitude, 1e-3) << latitude << " at " << hours;
            if (latitude > 0.0f) {
                EXPECT_NEAR(std::fmod(azimuth + 180.0, 360.0), 180.0, 1e-3) << latitude;
            }
        }
}

TEST_F(SkyPlacesTest, TheMoonIsInTheSunAtNewMoonAndOppositeItHalfACycleLater) {
    const std::string file = "[Moon]\nNumMoonPhase=28\nNewMoonDate=6/7/2026\n";
    ienv.envSetLatitude(56.75f);
    ienv.envSetInclination(23.44f);
    const struct {
        int32_t month, day;
        float sign;  // +1 in the sun, -1 opposite it
        float offset;
    } cases[] = {{6, 7, 1.0f, 1.0f}, {6, 21, -1.0f, 0.5f}, {7, 5, 1.0f, 1.0f}, {5, 24, -1.0f, 0.5f}};
    for (const auto& c : cases) {
        ASSERT_EQ(load(file), 1);  // the phase is taken at the first turn after a load
        for (int32_t hours : {3, 15}) {
            at(2026, c.month, c.day, hours, 0);
            float s[3];
            sun(s);
            const std::string what = std::to_string(c.day) + "/" + std::to_string(c.month);
            EXPECT_FLOAT_EQ(env.moonPhaseOffset(), c.offset) << what;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(env.moonDirection()[i], c.sign * s[i], 1e-5) << what;
        }
    }
}

}  // namespace
}  // namespace skytest
