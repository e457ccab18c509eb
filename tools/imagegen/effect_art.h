// The particle textures of the sample game, drawn by code into the game folder's Particles\: a soft
// smoke puff, a flame atlas of 4 x 4 cells that burns down cell by cell, a spark's glow, a rain
// streak, a ripple ring and a trail that repeats along its length. All are 32-bit TGAs whose alpha
// shapes the particle; deterministic.
#pragma once

#include <string>
#include <vector>

class Image;

inline constexpr int kSmokeSize = 64;
inline constexpr int kFlameAtlasSize = 128;  // 4 x 4 cells of 32 x 32
inline constexpr int kFlameCells = 4;
inline constexpr int kSparkSize = 16;
inline constexpr int kRainSize = 32;
inline constexpr int kRippleSize = 64;
inline constexpr int kTrailSize = 64;

// White smoke, densest in the middle, its edge broken by noise (the particle colour tints it).
Image* makeSmokePuff(int size);
// Sixteen frames of a flame, read along the rows: bright and tall at first, then redder, smaller and
// smokier to the last.
Image* makeFlameAtlas(int size);
// A white-hot centre fading to a yellow glow.
Image* makeSpark(int size);
// A thin upright streak, brightest at its lower end, in a clear square.
Image* makeRainStreak(int size);
// A thin bright ring in a clear square, for ripples on water.
Image* makeRipple(int size);
// A soft white band across the square (dense in the middle row, clear at the top and bottom) whose
// left and right columns match, so that ribbons repeat it along their length without a seam.
Image* makeTrail(int size);

// The files written (relative to the game folder), in order.
std::vector<std::string> effectArtFileNames();
// Writes every texture into the folder's Particles\ (made when missing); false with a message when
// one cannot be written.
bool writeEffectArt(const std::string& folder, std::string& error);
