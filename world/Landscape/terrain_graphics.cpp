/*
 * Stands in for the graphics engine: materials are really read, while both texture requests yield
 * -1 through one shared log-once flag.
 */
#include "world/Landscape/terrain_graphics.h"

#include "support/material.h"
#include "support/module_globals.h"

int StandInGraphics::loadMaterial(MaterialDefinition* out, IniFile* ini, const char* section) {
    return mtlReadMaterial(out, ini, section);
}

int32_t StandInGraphics::loadTexture(const char*, int, int) {
    skipped();
    return -1;
}

int32_t StandInGraphics::createGreyTexture(int32_t, const uint8_t*) {
    skipped();
    return -1;
}

void StandInGraphics::skipped() {
    if (logged_) return;
    logged_ = true;
    dbgPrint("Landscape: no graphics binding, terrain textures are not created");
}

// The caller's own object comes back, so it must outlive its use, and release has nothing to free.
TerrainGraphics* terrainGraphicsAcquire(StandInGraphics* standIn) { return standIn; }

void terrainGraphicsRelease(TerrainGraphics*) {}
