// Control map files (Controls\Default.ini of the sample game) read by the control map: the controls
// of ControlSet001 (the bindings of every set; their input texts need the input manager, which this
// target does without: the control_text target reads those texts) and the RangedControl sections.
// The map is activated and stepped, saved, and the saved file read into a second map: both hold the
// same controls in the same order.
#include <cmath>
#include <cstring>
#include <string>

#include "devices/Bindings/bindings_manager.h"
#include "fuzz/fuzz_target.h"

namespace {

void step(BindingsManager& map) {
    map.ctlActivate(1);
    for (int32_t id = 0; id < map.ctlGetNumControls() && id < 64; ++id) {
        map.ctlIsControlActive(id);
        map.ctlGetRangedValue(id);
        RangedControlParams p{};
        if (map.ctlGetRangedParams(id, &p)) {
            map.ctlSetRangedDeadZone(id, 150);
            map.ctlSetRangedSaturation(id, -5);
        }
    }
    for (float dt : {0.016f, 0.5f, 0.0f, NAN, 1.0e30f}) map.ctlUpdate(dt);
    map.ctlActivate(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    fuzz::writeScratchFile("Map.ini", {reinterpret_cast<const char*>(data), size});
    BindingsManager map;
    map.start();
    map.ctlSetControlFolder(".\\");
    if (map.ctlLoadBindings("Map.ini", size % 2) == 1) {
        step(map);
        fuzz::fuzzCheck(map.ctlSaveBindings("Saved.ini") == 1, "the map cannot be saved");
        BindingsManager saved;
        saved.start();
        saved.ctlSetControlFolder(".\\");
        fuzz::fuzzCheck(saved.ctlLoadBindings("Saved.ini", 1) == 1, "the saved map cannot be read");
        fuzz::fuzzCheck(saved.ctlGetNumControls() == map.ctlGetNumControls(), "the saved map lost controls");
        for (int32_t id = 0; id < map.ctlGetNumControls(); ++id) {
            const char* a = map.ctlGetControlName(id);
            const char* b = saved.ctlGetControlName(id);
            fuzz::fuzzCheck(a != nullptr && b != nullptr && std::strcmp(a, b) == 0,
                            "a control is named otherwise in the saved map");
        }
        saved.stop();
    }
    map.stop();
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    seeds.emplace_back("sample", fuzz::sourceFile("data/game/Controls/Default.ini"));
    seeds.emplace_back("ranged", "[ControlSet001]\r\nPITCH=\r\nPITCH_UP=KEY UP\r\nPITCH_DOWN=KEY DOWN\r\n"
                                 "[RangedControl001]\r\nAxisControl=PITCH\r\nIncreaseControl=PITCH_UP\r\n"
                                 "DecreaseControl=PITCH_DOWN\r\nAllowKeyControl=TRUE\r\nKeyControlRate=2\r\n"
                                 "MinValue=-100\r\nMaxValue=100\r\nDeadZone=10\r\nSaturation=90\r\n");
}
