// The airfield data file that an airfield area names with its AirfieldDataFile key: up to four
// runways with their parking and taxi points, the airfield model for the runway heading and the
// rows of runway lights. Everything in the file is given in the frame of the area's runway target;
// the reader turns it into the area frame with that target's heading h: (x, y) becomes
// (x cos h + y sin h, -x sin h + y cos h) and a heading becomes heading + h.
#pragma once

#include "missions/core/target_records.h"

class IniFile;

// Fills the airfield from the area section's AirfieldDataFile and NumSquadrons and from the file,
// which is opened relative to the working folder (the theatre's folder while the theatre loads).
void readAirfield(AirfieldRecord& airfield, IniFile& areaIni, const char* areaSection, float h);
// One LightSet%03d section. Every key whose name begins with the Prefix value (without regard to
// case) is a light "x,y"; a set without such keys has no lights and reads no material.
void readLightSet(LightSet& set, IniFile& ini, const char* section, float h);
// Frees the light positions.
void lightSetFree(LightSet& set);
// Frees every light set with its positions, the set list and the model name.
void airfieldFree(AirfieldRecord& airfield);

// The DRMModel key of a runway target heading h (radians): "Heading%02d" with the heading in tens of
// degrees, rounded, brought into 0 .. 35.
void airfieldModelKey(float h, char* out, int size);
