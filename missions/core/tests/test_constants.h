// Constants the mission tests share: the angles their headings are written with, and the number of
// draws the statistics tests take.
#pragma once

namespace missiontest {

constexpr double kPi = 3.141592653589793;
constexpr float kRad = 0.017453292f;  // one degree in radians
constexpr int kDraws = 10000;

}  // namespace missiontest
