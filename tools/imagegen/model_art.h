// The textures of the sample models, drawn by code: a skin per model (24-bit TGA), the damaged and
// destroyed overlays of the aircraft (32-bit, mostly clear with scorch and char), the second paint
// scheme's skin and the decal markings with their numbers (32-bit, clear around the mark).
// Everything is deterministic.
#pragma once

#include <string>

class Image;

enum class SkinKind { kAircraft, kAircraftNavy, kVehicle, kBuilding, kShip };

// A size x size skin: panels and a tint by kind.
Image* makeModelSkin(SkinKind kind, int size);
enum class RemainsKind { kCrater, kHulk };

// A size x size texture of what stays on the ground (24-bit): a crater's earth, brown and grainy
// with blotches of char and clods; a burnt-out hulk's metal, charred grey with rust streaks running
// down.
Image* makeRemainsTexture(RemainsKind kind, int size);
// A size x size overlay: clear, with scorch blotches (destroyed: denser, darker, larger).
Image* makeDamageOverlay(int size, bool destroyed);
// A size x size roundel on a clear ground; number 0 gives the plain mark, 1.. a ring of that many
// light segments around it.
Image* makeRoundel(int size, int number);

enum class SightImage { kRing, kPipper, kRollTabs, kRangeBar };

// A size x size gunsight image (24-bit): light marks on black, which the sight's additive material
// leaves out: the reticle ring with its centre dot, the lead pipper, the roll tabs level at both
// sides and the range bar from the centre to the top, which the sight turns.
Image* makeSightImage(SightImage kind, int size);
