// The mission script's per-frame step: 200 rules of four OR-joined conditions (variables and the
// mission clock), none of which holds, so every condition of every rule is evaluated each frame.
#include <benchmark/benchmark.h>

#include <string>

#include "missions/core/mission_control_base.h"
#include "missions/core/script/mission_script.h"

namespace {

void BM_ScriptUpdateNoRuleFires(benchmark::State& state) {
    auto* control = new MissionControlBase();
    std::string text = "VAR a 0 VAR b 0 VAR c 0 VAR r\n";
    for (int i = 0; i < 200; ++i) text += "IF a EQ 1 OR b GT 5 OR MissionTime LT -1 OR c GE 3 THEN Inc r\n";
    MissionScript& script = control->missionScript;
    script.scriptFree();
    script.loaded = 1;
    script.scriptParse(text.data(), static_cast<int32_t>(text.size()));
    script.scriptStart(*control);
    for (auto _ : state) {
        control->missionTime += 0.03f;
        script.scriptUpdate(*control);
    }
    benchmark::DoNotOptimize(script.variables[3].value);
    state.counters["rules"] = static_cast<double>(script.rules.size());
    script.scriptFree();
    delete control;
}
BENCHMARK(BM_ScriptUpdateNoRuleFires)->Unit(benchmark::kMicrosecond);

}  // namespace
