/*
 * Computes the height of a lone rock in the sea from a formula, samples it on a grid and picks a
 * texture for each tile from the samples it covers. The samples must come first, since the tiles
 * are derived from them. Encoding, the catalog and disk output are left to the selkie functions,
 * which also supply the grid spacing, tile size and texture numbers.
 */
#include "tools/terraingen/gannet_terrain.h"

#include <algorithm>
#include <cmath>

namespace gannet {
namespace {

// The rock: an ellipse in the middle of the field, a grass top about 20 m above the sea rising to
// a peak of about 170 m.
constexpr double kCentreX = 4800.0, kCentreY = 4800.0;
constexpr double kSemiX = 1600.0, kSemiY = 1100.0;
constexpr double kPeakSigma = 350.0;

// The top is a plateau that ramps down over the outer eighth of the ellipse: at d = 0.95 it is 20
// * 0.4 = 8 m. The peak is added on top, giving 170 m at the centre.
double groundHeight(double x, double y) {
    const double dx = (x - kCentreX) / kSemiX, dy = (y - kCentreY) / kSemiY;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d >= 1.0) return 0.0;
    const double top = 20.0 * std::min(1.0, (1.0 - d) * 8.0);
    const double r2 = (x - kCentreX) * (x - kCentreX) + (y - kCentreY) * (y - kCentreY);
    const double peak = 150.0 * std::exp(-r2 / (2.0 * kPeakSigma * kPeakSigma));
    // Without this minimum, ground near the coast would round to 0 and be taken for sea by the
    // tile choice.
    return std::max(top + peak, 1.0);  // land stays above the sea
}

}  // namespace

std::vector<uint16_t> heightSamples() {
    std::vector<uint16_t> samples(static_cast<size_t>(kSamples) * kSamples);
    for (int r = 0; r < kSamples; ++r)
        for (int c = 0; c < kSamples; ++c)
            samples[static_cast<size_t>(r) * kSamples + c] =
                static_cast<uint16_t>(std::lround(groundHeight(c * selkie::kSpacing, r * selkie::kSpacing)));
    return samples;
}

std::vector<TileRecord> tiles(const std::vector<uint16_t>& samples) {
    std::vector<TileRecord> out(static_cast<size_t>(kTiles) * kTiles);
    const int span = static_cast<int>(selkie::kTileSize / selkie::kSpacing);
    for (int row = 0; row < kTiles; ++row)
        for (int column = 0; column < kTiles; ++column) {
            int highest = 0, lowest = 65535;
            // The end is inclusive, so neighbouring tiles share their border samples. The last row
            // and column are clamped to the grid.
            for (int r = row * span; r <= std::min(row * span + span, kSamples - 1); ++r)
                for (int c = column * span; c <= std::min(column * span + span, kSamples - 1); ++c) {
                    highest = std::max<int>(highest, samples[static_cast<size_t>(r) * kSamples + c]);
                    lowest = std::min<int>(lowest, samples[static_cast<size_t>(r) * kSamples + c]);
                }
            // The order matters: a tile touching both 0 and land is shore however high it rises,
            // and only tiles wholly on land are split at 60 m.
            const uint16_t texture = highest == 0   ? selkie::kSea
                                     : lowest == 0  ? selkie::kShore
                                     : highest > 60 ? selkie::kHills
                                                    : selkie::kGrass;
            const uint16_t relief = texture == selkie::kSea ? 0 : texture == selkie::kGrass ? 1 : 2;
            out[static_cast<size_t>(row) * kTiles + column] =
                TileRecord{texture, static_cast<uint16_t>((row + column) & 3), relief, 0, {0, 0, 0, 0}};
        }
    return out;
}

bool makeFiles(std::vector<selkie::OutputFile>& out, std::string& error) {
    out.clear();
    const std::vector<uint16_t> samples = heightSamples();
    std::vector<TileRecord> tileRecords = tiles(samples);
    // A failure stops the chain and may leave the field files in the list.
    return selkie::fieldFiles("GANNET", samples, kSamples, tileRecords, kTiles, out, error) &&
           selkie::catalogFile("GANNET", out, error);
}

bool writeFiles(const std::string& folder, std::string& error) {
    std::vector<selkie::OutputFile> files;
    // The qualification is needed: the argument's type is from selkie, so an unqualified call
    // would also find selkie's makeFiles with the same parameters and be ambiguous.
    return gannet::makeFiles(files, error) && selkie::writeFiles(folder, files, error);
}

}  // namespace gannet
