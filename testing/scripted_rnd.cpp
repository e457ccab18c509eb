/*
 * Hands out scripted values in order, or whenEmpty once they run out, scales them to the range
 * asked for and notes each draw.
 */
#include "testing/scripted_rnd.h"

namespace testkit {

float ScriptedRnd::next() {
    if (script.empty()) return whenEmpty;
    const float v = script.front();
    script.pop_front();
    return v;
}

float ScriptedRnd::rndRandomFloat(float scale) {
    const float v = scale * next();
    draws.push_back({'f', scale, v});
    return v;
}

int ScriptedRnd::rndRandomInt(int n) {
    // The cast cuts: n of 10 with 0.99 gives 9, with 1.0 gives 10.
    const int v = static_cast<int>(static_cast<float>(n) * next());
    draws.push_back({'i', static_cast<float>(n), static_cast<float>(v)});
    return v;
}

int ScriptedRnd::rndRandom() {
    const int v = static_cast<int>(32767.0f * next());
    draws.push_back({'r', 32767.0f, static_cast<float>(v)});
    return v;
}

}  // namespace testkit
