// The measurement units that data files may name, with their factors to metres, metres per second,
// kilograms and radians.
#pragma once

// The factor of the unit of that name (case-insensitive); 1.0 for an empty or unknown name.
float unitGetFactor(const char* name);
