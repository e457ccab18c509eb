// The names of the AI pilot's actions, by action number (LEVEL_FLIGHT 0 .. FAC 46), shared by the
// AI pilot and the head-up display's AI page.
#pragma once

#include <cstdint>

inline constexpr int32_t kAIActionNameCount = 47;

// The action's name; null for numbers outside 0 .. 46 (47, the carrier take-off, has none).
const char* aiActionName(int32_t action);
