/*
 * Looks a unit name up in a fixed table, row by row, and returns its factor.
 */
#include "support/units.h"

#include "support/strings.h"

namespace {

struct Unit {
    float factor;
    char name[8];
};

// A value times its factor is converted: 10 KNOTS give 10 * 0.514444 = 5.14444 metres per second.
constexpr Unit kUnits[] = {
    {0.3048f, "FEET"},    {0.9144f, "YARDS"}, {1609.344f, "MILES"}, {1852.0f, "NM"},
    {1000.0f, "KM"},      {0.3048f, "FPS"},   {0.277778f, "KMPH"},  {0.447027f, "MPH"},
    {0.514444f, "KNOTS"}, {0.453592f, "LB"},  {0.00508f, "FPM"},    {0.0174533f, "DEG"},
};

}  // namespace

float unitGetFactor(const char* name) {
    for (const Unit& unit : kUnits)
        if (strEqual(name, unit.name, 0)) return unit.factor;
    return 1.0f;
}
