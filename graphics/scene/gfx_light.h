// The engine's light object (gfxCreateLight): a LightRecord that its owner submits every frame.
#pragma once

#include "support/interfaces/light.h"
#include "support/module_new.h"

class GfxLight final : public LightObject, public ModuleObject {
public:
    // A record of zeros but for the type.
    explicit GfxLight(int type);

    void lightGetRecord(LightRecord** out) override;
    void lightAddAt(const float pos[3], const float m[9]) override;
    void lightAddAtPosition(const float pos[3]) override;
    void lightAdd() override;

private:
    LightRecord record_{};
};

// A new light; null when memory is short.
GfxLight* lightCreate(int type);
