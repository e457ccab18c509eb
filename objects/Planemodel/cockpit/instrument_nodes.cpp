/*
 * Fills an instrument's node slots with indices found in the loaded cockpit model, choosing a
 * direct name or numbered pattern names by movement and type.
 */
#include "objects/Planemodel/cockpit/instrument_nodes.h"

#include "objects/Planemodel/typedata/cockpit_data.h"
#include "support/checked_format.h"
#include "support/interfaces/gfx.h"

namespace {

int32_t patternNode(GfxInterface* gfx, int32_t model, const char* pattern, int32_t number) {
    char name[64];
    formatChecked(name, sizeof name, pattern, "d", number);
    return gfx->gfxFindModelNode(model, name);
}

}  // namespace

void resolveInstrumentNodes(GfxInterface* gfx, int32_t model, InstrumentData* d) {
    if (gfx == nullptr || d == nullptr || d->movement == kMoveAnimation) return;
    if (d->movement == kMoveAnalogCounter) {
        // Slots 0 to 3 take pattern numbers 1 to 4.
        for (int32_t i = 0; i < 4; ++i) d->nodes[i] = patternNode(gfx, model, d->counterNodeFormat, i + 1);
        return;
    }
    d->nodes[0] = gfx->gfxFindModelNode(model, d->nodeName);
    if (d->type == kInstrumentPressureAltimeter1 || d->type == kInstrumentPressureAltimeter2 ||
        d->type == kInstrumentPressureAltimeter3) {
        // Slot 0 already holds the named node, so slot and pattern number agree here: drum 2 goes
        // to nodes[2].
        for (int32_t i = 1; i < 4; ++i) d->nodes[i] = patternNode(gfx, model, d->counterNodeFormat, i);
    }
}
