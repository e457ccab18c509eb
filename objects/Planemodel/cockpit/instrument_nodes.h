// The model nodes an instrument of a cockpit seat drives, looked up in the loaded cockpit model:
// none for an animation (its first node field is the animation number), the four counter wheels of
// an analog counter by its node-name pattern, otherwise the named node (and, for the drum
// altimeters, their three drums by the pattern). The pattern comes from the data file and is
// formatted with the checked formatter (one integer), so it can never read arguments that are not
// there.
#pragma once

#include <cstdint>

class GfxInterface;
struct InstrumentData;

// Looks the instrument's nodes up in the graphics model of that index; a node that is not found is -1.
void resolveInstrumentNodes(GfxInterface* gfx, int32_t model, InstrumentData* instrument);
