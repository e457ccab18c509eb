/*
 * Implements the binding used without a graphics engine: its calls answer that nothing was made,
 * and those that leave something out go through one function that logs the first time and stays
 * quiet until the next load.
 */
#include "world/Skyweather/sky_graphics.h"

#include "support/material.h"
#include "support/module_globals.h"

int StandInSkyGraphics::loadMaterial(MaterialDefinition* out, IniFile* ini, const char* section) {
    const int read = mtlReadMaterial(out, ini, section);
    // A material without stages has no textures to miss, so it does not use up the one log line.
    if (read && out->stageCount > 0) skipped();
    return read;
}

int StandInSkyGraphics::loadMaterialTextures(MaterialDefinition* material) {
    if (material && material->stageCount > 0) skipped();
    return 1;
}

int32_t StandInSkyGraphics::loadTexture(const char*, int, int) {
    skipped();
    return -1;
}

LightObject* StandInSkyGraphics::createLight(int32_t) {
    skipped();
    return nullptr;
}

void StandInSkyGraphics::releaseLight(LightObject** light) {
    if (light) *light = nullptr;
}

int StandInSkyGraphics::currentCamera(double[3], float[9]) { return 0; }

void StandInSkyGraphics::skipped() {
    if (logged_) return;
    logged_ = true;
    dbgPrint("Skyweather: no graphics binding, the sky's textures, lights and scene state are skipped");
}

SkyGraphics* skyGraphicsAcquire(StandInSkyGraphics* standIn) { return standIn; }

void skyGraphicsRelease(SkyGraphics*) {}
