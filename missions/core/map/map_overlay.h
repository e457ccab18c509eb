// The overlay of the flight engine's map view: the coordinate grid with its numbered lines, an icon
// for every airfield, the player flight's remaining route with its waypoint icons, every flight the
// player may see and the player's own icon, each turned to the heading of what it stands for. Drawn
// through GFX with the current camera, as [Map] of "MissionControl.ini" sets it.
#pragma once

#include <cstdint>

class MissionControlBase;
class CameraObject;

namespace mapoverlay {

// Grid lines further apart than this many metres are none; more lines than kMaxGridLines across the
// view draw no grid (a map camera does not see that far).
inline constexpr float kMinGridScale = 1.0f;
inline constexpr int32_t kMaxGridLines = 1000;

// The nearest whole number, halves away from zero.
int32_t nearestIndex(double v);

// The airfield icons: every active airfield area with an active runway target, friendly (or neutral)
// or hostile to the player.
void mapDrawAirfields(MissionControlBase& control, CameraObject& camera);
// The grid of the current terrain (GridType 1, lines GridScale metres apart) over the viewport
// (left, top, right, bottom), with its labels; antialiasing is off while it is drawn.
void mapDrawGrid(MissionControlBase& control, CameraObject& camera, const int32_t viewport[4]);

}  // namespace mapoverlay
