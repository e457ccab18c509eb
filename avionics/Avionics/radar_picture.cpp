// The scope picture of the radar: after every step it fades and the symbols of the current mode
// are painted into it (sweeps, strobes, contacts, cursors and the ground clutter of the search).
// Everything works on the radar's own float arrays; nothing is allocated per update.
#include "avionics/Avionics/radar_picture.h"

#include <cmath>
#include <cstdlib>

#include "avionics/Avionics/radar_avionics.h"
#include "avionics/Avionics/radar_common.h"
#include "avionics/shared/avionics_services.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"
#include "support/module_globals.h"

namespace {

using radarcommon::kH;
using radarcommon::kW;
// Conversions are cut to this reach: far beyond the picture, well inside int32.
constexpr float kReach = 4.0f * kRadarPictureSize;
using radarcommon::kHeatSeeking;
using radarcommon::kRadarGuided;
// Keys for the owner's info object: readWeaponValues asks for the kind as a property and for the
// two ranges as float values.
constexpr int32_t kWeaponKindValue = 21;
constexpr int32_t kWeaponMinimumValue = 22;
constexpr int32_t kWeaponMaximumValue = 23;
using radarcommon::limited;

}  // namespace

// --- The painting rules

PictureLimits pictureLimitsOf(const RadarDisplayData& display) {
    // All four limits are inclusive. Code that indexes the picture straight from them relies on
    // their lying inside it.
    return PictureLimits{display.displayLimitLeft, display.displayLimitRight, display.displayLimitTop,
                         display.displayLimitBottom};
}

// Converting a NaN or a float beyond int32 is undefined in C++, so a NaN becomes 0 and large
// values are cut first. The fraction is dropped towards zero.
int32_t pictureTrunc(float value) {
    if (!(value == value)) return 0;
    if (value > kReach) value = kReach;
    if (value < -kReach) value = -kReach;
    return static_cast<int32_t>(value);
}

// Halves go away from zero, so 2.5 becomes 3 and -2.5 becomes -3, and shapes mirrored about a
// centre stay symmetric.
int32_t pictureRound(float value) { return pictureTrunc(value < 0.0f ? value - 0.5f : value + 0.5f); }

// Maps -halfArc to the left limit and +halfArc to the right one. With limits 10 and 110 and a half
// arc of 0.5, an azimuth of 0.25 gives the fraction 0.75 and column 85. With no arc, the sign
// alone picks an edge or the middle.
int32_t pictureColumnOfAzimuth(const PictureLimits& l, float azimuth, float halfArc) {
    float fraction;
    if (halfArc != 0.0f)
        fraction = (azimuth + halfArc) / (2.0f * halfArc);
    else
        fraction = azimuth < 0.0f ? 0.0f : (azimuth > 0.0f ? 1.0f : 0.5f);
    const float width = static_cast<float>(l.right - l.left);
    // The fraction is cut before it is scaled, so that no product overflows.
    fraction = fraction > 8.0f ? 8.0f : (fraction < -8.0f ? -8.0f : fraction);
    // The result stays one pixel inside the picture but may lie outside the display limits, so
    // callers that index with it must check those.
    return limited(l.left + pictureTrunc(width * fraction), 1, kW - 2);
}

// Range 0 is the bottom row and the current range the top one; longer ranges go above the top
// limit. Without a positive current range everything falls on the top row.
int32_t pictureRowOfRange(const PictureLimits& l, float range, float currentRange) {
    if (!(currentRange > 0.0f)) return limited(l.top, 1, kH - 2);
    float fraction = range / currentRange;
    fraction = fraction > 8.0f ? 8.0f : (fraction < -8.0f ? -8.0f : fraction);
    return limited(l.bottom - pictureTrunc(static_cast<float>(l.bottom - l.top) * fraction), 1, kH - 2);
}

// Pixels outside the limits are dropped silently, so a caller may pass any coordinates.
void pictureAdd(float* picture, const PictureLimits& l, int32_t x, int32_t y, float value) {
    if (x < l.left || x > l.right || y < l.top || y > l.bottom) return;
    picture[y * kW + x] += value;
}

void pictureApproach(float* pixel, float level) {
    const float d = level - *pixel;
    if (d > 0.0f) *pixel += d * level;
}

void pictureAddLine(float* picture, const PictureLimits& l, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                    float intensity) {
    // Passes the picture's width as the row stride of the general line routine.
    pictureAddLine(picture, kW, l, x0, y0, x1, y1, intensity);
}

// --- The radar's picture

// rndRandomFloat(NoiseLevel) of the module's RND, fetched once per picture update and draw.
float RadarAvionics::noise() { return rnd_ != nullptr ? rnd_->rndRandomFloat(display_.noiseLevel) : 0.0f; }

void RadarAvionics::readWeaponValues() {
    // Cleared first, so an owner without info leaves no values of an earlier weapon behind, and
    // the missile strobes and the break X stay off.
    weaponKind_ = 0;
    weaponMinimumRange_ = 0.0f;
    weaponMaximumRange_ = 0.0f;
    if (ownerInfo_ == nullptr) return;
    weaponKind_ = ownerInfo_->getProperty(kWeaponKindValue);
    const float minimum = ownerInfo_->getFloatValue(kWeaponMinimumValue);
    const float maximum = ownerInfo_->getFloatValue(kWeaponMaximumValue);
    // A NaN or infinite range becomes 0 before it can enter comparisons and row conversions.
    weaponMinimumRange_ = std::isfinite(minimum) ? minimum : 0.0f;
    weaponMaximumRange_ = std::isfinite(maximum) ? maximum : 0.0f;
}

bool RadarAvionics::targetCloserThanMinimum(bool orEqual) {
    // Without a held target, targetRange_ does not count and the answer is false.
    if (!targetHeld()) return false;
    return orEqual ? targetRange_ <= weaponMinimumRange_ : targetRange_ < weaponMinimumRange_;
}

float RadarAvionics::pictureFade(float dt) const {
    // A fade time of 0 or below fades at once: the whole ceiling goes in one update.
    if (!(display_.imageFadeTime > 0.0f)) return std::fabs(display_.fadeImageIntensity);
    // The amount each lit pixel loses in this update. If the product is not finite, the whole
    // ceiling goes, as with no fade time.
    const float fade = dt * display_.imageFadeRate;
    return std::isfinite(fade) ? fade : std::fabs(display_.fadeImageIntensity);
}

void RadarAvionics::updatePicture(float dt) {
    // Leaving here also keeps previousSweepAzimuth_ as it was.
    if (mode_ == kRadarOff || owner_ == nullptr || picture_ == nullptr) return;
    // Must come before any painting, since noise() draws from this pointer and gives 0 without it.
    rnd_ = moduleGlobals().rnd;
    readWeaponValues();
    const float fade = pictureFade(dt);
    // The ground modes need no fade, because the copied ground picture replaces the whole scope
    // picture.
    if (mode_ == kRadarGroundMap || mode_ == kRadarTerrainAvoidance) {
        updateGroundPicture();
    } else {
        // Only the pixels inside the display limits are ever painted: the others stay 0.
        const PictureLimits l = pictureLimitsOf(display_);
        const bool atOnce = !(display_.imageFadeTime > 0.0f);
        const float ceiling = display_.fadeImageIntensity;
        // Pixels at or below 0 are left alone here, as in the other branches.
        if (atOnce) {
            for (int32_t y = l.top; y <= l.bottom; ++y)
                for (int32_t x = l.left; x <= l.right; ++x)
                    if (picture_[y * kW + x] > 0.0f) picture_[y * kW + x] = 0.0f;
        } else if (display_.noiseLevel >= 0.0f) {
            // A noise of 0 or more only lifts the ceiling: a pixel at or below it keeps its value
            // whatever the draw would be. Those fade in one pass without a draw; then the brighter
            // ones, each with its draw, in the same row-major order.
            for (int32_t y = l.top; y <= l.bottom; ++y) {
                float* row = picture_ + y * kW;
                for (int32_t x = l.left; x <= l.right; ++x) {
                    const float p = row[x];
                    const float v = p - fade;
                    // Every pixel is written, but those above the ceiling or not above 0 get their
                    // own value back. At a fade of 0.1 a pixel of 0.3 drops to 0.2 and one of 0.05
                    // stops at 0.
                    row[x] = p > 0.0f && p <= ceiling ? (v < 0.0f ? 0.0f : v) : p;
                }
            }
            for (int32_t y = l.top; y <= l.bottom; ++y) {
                float* row = picture_ + y * kW;
                for (int32_t x = l.left; x <= l.right; ++x) {
                    float& p = row[x];
                    // With a fade of 0 or more, a pixel handled by the first pass is still at or
                    // below the ceiling here, so it is not faded twice.
                    if (!(p > ceiling) || !(p > 0.0f)) continue;
                    const float cap = noise() + ceiling;
                    // Bright pixels are first cut to the noisy ceiling: 1.2 with a ceiling of 0.8,
                    // a draw of 0.05 and a fade of 0.1 ends at 0.75. However bright a symbol was,
                    // it comes down to about the ceiling in one update.
                    const float v = (p < cap ? p : cap) - fade;
                    p = v < 0.0f ? 0.0f : v;
                }
            }
        } else {
            // A negative noise can pull the cap below a dim pixel as well, so here each lit pixel
            // needs its own draw.
            for (int32_t y = l.top; y <= l.bottom; ++y) {
                float* row = picture_ + y * kW;
                for (int32_t x = l.left; x <= l.right; ++x) {
                    float& p = row[x];
                    if (!(p > 0.0f)) continue;
                    const float cap = noise() + ceiling;
                    const float v = (p < cap ? p : cap) - fade;
                    p = v < 0.0f ? 0.0f : v;
                }
            }
        }
    }
    // The symbols are painted in list order, and this matters: most of them add to or compare with
    // what is already in the picture. The second bound keeps a too large count inside the array.
    const RadarModeDisplay& list = display_.modes[mode_];
    for (int32_t i = 0; i < list.symbolCount && i < kRadarMaxModeSymbols; ++i)
        paintSymbol(list.symbols[i], fade);
    // Moved on only now, because the ground painting above needs both ends of the sweep.
    previousSweepAzimuth_ = sweepAzimuth_;
}

// The fade is passed on for the B sweep alone, which uses it to grade its trail. Both weapon range
// strobes share one routine and differ only in the range.
void RadarAvionics::paintSymbol(int32_t symbol, float fade) {
    switch (symbol) {
    case kSymbolElevationStrobe: paintElevationStrobe(); break;
    case kSymbolBSweep: paintBSweep(fade); break;
    case kSymbolPpiSweep: paintPpiSweep(); break;
    case kSymbolDitheredBSweep: paintDitheredSweep(); break;
    case kSymbolAcquisition: paintAcquisitionSymbol(); break;
    case kSymbolTarget: paintTargets(); break;
    case kSymbolRangeGateStrobe: paintRangeGateStrobe(); break;
    case kSymbolRangeStrobe: paintRangeStrobe(); break;
    case kSymbolRminStrobe: paintMissileStrobe(weaponMinimumRange_); break;
    case kSymbolRaStrobe: paintMissileStrobe(weaponMaximumRange_); break;
    case kSymbolBreakX: paintBreakX(); break;
    case kSymbolAzimuthCursor: paintAzimuthCursor(); break;
    default: break;  // PPI_SECTOR paints nothing; overlay symbols and unknown names are drawn elsewhere
    }
}

// Higher elevations give smaller rows. With a scale of 0.5 an elevation of 0.25 gives the fraction
// 0.25, a quarter of the way down the full picture height; the result is then held to the display
// limits.
int32_t RadarAvionics::elevationRow() const {
    const PictureLimits l = pictureLimitsOf(display_);
    const float scale = display_.elevationScale, e = shownElevation_;
    int32_t g;
    if (scale != 0.0f) {
        float fraction = (scale - e) / (2.0f * scale);
        fraction = fraction > 8.0f ? 8.0f : (fraction < -8.0f ? -8.0f : fraction);
        g = pictureTrunc(fraction * static_cast<float>(kH));
    } else {
        // Without a scale the strobe stands at the edge of its side, or in the middle.
        g = e > 0.0f ? l.top : (e < 0.0f ? l.bottom : kH / 2);
    }
    return limited(g, l.top, l.bottom);
}

void RadarAvionics::paintElevationStrobe() {
    const PictureLimits l = pictureLimitsOf(display_);
    const int32_t g = elevationRow();
    elevationStrobeRow_ = g;
    // Allowing right + 1 as the start makes a negative size give an empty bar. The loop below also
    // leaves out the right limit column itself.
    const int32_t from = limited(l.right - display_.elevationStrobeSize, l.left, l.right + 1);
    const float s = display_.strobeIntensity;
    // In the ground modes the picture is fresh in each update, so adding cannot build up. In the
    // others the last strobe is still fading, so the pixels only approach the level.
    const bool additive = mode_ == kRadarGroundMap || mode_ == kRadarTerrainAvoidance;
    for (int32_t row = g - 1; row <= g + 1; ++row) {
        if (row < l.top || row > l.bottom) continue;
        // The centre row has the full strength and the rows above and below it 0.3 of it, which
        // softens the edge.
        const float level = row == g ? s : 0.3f * s;
        for (int32_t x = from; x < l.right; ++x) {
            float* p = &picture_[row * kW + x];
            if (additive)
                *p += level;
            else
                pictureApproach(p, level);
        }
    }
}

// Paints the sweep line and, outside the ground modes, fills the columns crossed since the last
// call. previousSweepColumn_ is the state between calls, and a negative value means that there is
// no earlier sweep to fill from.
void RadarAvionics::paintBSweep(float fade) {
    const PictureLimits l = pictureLimitsOf(display_);
    const int32_t a = pictureColumnOfAzimuth(l, sweepAzimuth_, halfArc_);
    if (mode_ == kRadarGroundMap || mode_ == kRadarTerrainAvoidance) {
        pictureAddLine(picture_, l, a, l.top, a, l.bottom, display_.sweepIntensity);
        previousSweepColumn_ = a;
        return;
    }
    if (a >= l.left && a <= l.right) {
        for (int32_t y = l.top; y <= l.bottom; ++y) {
            float& p = picture_[y * kW + a];
            // Raised to the sweep level instead of added to, so a sweep standing still does not
            // grow brighter.
            if (p < display_.sweepIntensity) p = display_.sweepIntensity;
        }
    }
    const int32_t p = previousSweepColumn_;
    if (p >= 0 && p != a) {
        const int32_t direction = p > a ? 1 : -1;
        // The trail dims from the new column back to the old one, by a little less than one fade
        // in total. From column 96 to 100 with a fade of 0.1, each column is 0.02 darker, and
        // column 96 ends 0.06 below the ceiling.
        const float drop = fade / static_cast<float>(std::abs(a - p) + 1);
        float level = display_.fadeImageIntensity;
        for (int32_t x = a + direction;; x += direction) {
            if (x >= l.left && x <= l.right) {
                for (int32_t y = l.bottom; y >= l.top; --y) {
                    // The fourth power of the depth darkens the trail towards the bottom: row 0
                    // keeps the full level, the middle row gets about a fifth, and the last rows
                    // about a sixteenth.
                    const float depth = static_cast<float>(y + kH) / static_cast<float>(kH);
                    const float depth2 = depth * depth;
                    const float v = noise() + level / (depth2 * depth2);
                    float& pixel = picture_[y * kW + x];
                    // Elsewhere the trail only brightens, but the old sweep column is overwritten
                    // in any case, or the old bright line would remain as a stripe.
                    if (v > pixel || x == p) pixel = v;
                }
            }
            level -= drop;
            if (x == p) break;
        }
        // Clutter is added on top of the trail, so it has to follow it: the trail's overwriting of
        // the old column would erase it.
        if (mode_ == kRadarSearch) paintClutter(a, p);
    }
    previousSweepColumn_ = a;
}

// Sends one ray along the beam to the ground and paints the terrain beyond the meeting point over
// the columns just swept. All these columns share the samples of that one ray.
void RadarAvionics::paintClutter(int32_t column, int32_t previous) {
    const AvionicsServices& s = avionicsServices();
    if (s.ter == nullptr) return;
    const PictureLimits l = pictureLimitsOf(display_);
    const float half = halfArc_;
    const float elevation = pitch_ + shownElevation_;
    // The column is turned back into an azimuth over the full picture width, so column kW / 2
    // looks along the heading.
    const float azimuth = heading_ + half * 2.0f * static_cast<float>(column) / static_cast<float>(kW) - half;
    const double reach = static_cast<double>(currentRange_) * 0.9;
    const double direction[3] = {std::cos(elevation) * std::sin(azimuth),
                                 std::cos(elevation) * std::cos(azimuth), std::sin(elevation)};
    const double radar[3] = {radarPosition_.x, radarPosition_.y, radarPosition_.z};
    double end[3];
    for (int i = 0; i < 3; ++i) end[i] = radar[i] + direction[i] * reach;
    if (s.wld != nullptr) s.wld->wldClampToArea(end);
    TerrainLineResult hit{};
    hit.clear = 1;
    // Either answer of no meeting point leaves the picture without clutter in this update.
    if (s.ter->terIntersectLine(end, radar, &hit) != 0 || hit.clear != 0) return;
    const DVec3 offset{hit.point[0] - radar[0], hit.point[1] - radar[1], hit.point[2] - radar[2]};
    const int32_t first = pictureRowOfRange(l, static_cast<float>(vec3FastLength(offset)), currentRange_) - 1;
    // The rows from the meeting point up to the top; a meeting point on the top row leaves none.
    if (first < l.top || first <= 0) return;
    // Covers the trail's columns: the new sweep column is left out and the old one included.
    // Moving from 96 to 100 gives 96 to 99, and from 100 to 96 gives 97 to 100.
    const int32_t from = column < previous ? column + 1 : previous;
    const int32_t to = column < previous ? previous : column - 1;
    double point[3] = {hit.point[0], hit.point[1], hit.point[2]};
    double step[3];
    // The steps are sized so that the walk would reach the ray's end at row 0; it stops earlier,
    // at the top limit.
    for (int i = 0; i < 3; ++i) step[i] = (end[i] - hit.point[i]) / first;
    const float clutter = display_.groundClutter;
    for (int32_t row = first; row >= l.top; --row) {
        float level = 0.0f;
        if (!s.ter->terIsWater(point[0], point[1])) {
            float normal[3] = {0.0f, 0.0f, 1.0f};
            s.ter->terGetNormal(point[0], point[1], normal);
            // Land has a base of 0.1. The slope part grows to the full clutter at a normal z of
            // 0.95, where it meets the steep case without a jump; at 0.96 it is 0.8 of the
            // clutter. Water gets only noise.
            level = 0.1f + (normal[2] < 0.95f ? clutter : (1.0f - normal[2]) * 20.0f * clutter);
        }
        for (int32_t x = from; x <= to; ++x)
            if (x >= l.left && x <= l.right) picture_[row * kW + x] += noise() + level;
        for (int i = 0; i < 3; ++i) point[i] += step[i];
    }
}

void RadarAvionics::paintPpiSweep() {
    const PictureLimits l = pictureLimitsOf(display_);
    // The same azimuth scale as in the ground map's PPI. A half arc of 0 leaves the line pointing
    // straight up.
    const float k = halfArc_ != 0.0f ? display_.ppiArc / halfArc_ : 0.0f;
    const float r = static_cast<float>(l.bottom - l.top - 1);
    const float h = static_cast<float>(l.right - l.left) / 2.0f;
    const float angle = std::isfinite(k * sweepAzimuth_) ? k * sweepAzimuth_ : 0.0f;
    // The line runs from the circle's rim to the apex at the middle of the bottom limit. Its
    // length is one less than the display height, which keeps the rim inside the limits at the
    // top.
    const int32_t x0 = l.left + pictureRound(std::sin(angle) * r + h);
    const int32_t y0 = l.bottom - pictureRound(std::cos(angle) * r);
    pictureAddLine(picture_, l, x0, y0, l.left + pictureRound(h), l.bottom, display_.sweepIntensity);
}

void RadarAvionics::paintDitheredSweep() {
    const PictureLimits l = pictureLimitsOf(display_);
    const int32_t a = pictureColumnOfAzimuth(l, sweepAzimuth_, halfArc_);
    const int32_t b = display_.ditheredSweepHalfWidth;
    // Clipped to the limits here, since the inner loop indexes the picture without a check.
    const int32_t from = a - b < l.left ? l.left : a - b, to = a + b > l.right ? l.right : a + b;
    for (int32_t x = from; x <= to; ++x) {
        // The brightness falls evenly to both sides of the sweep. With a half width of 3 the
        // columns get 1, 0.75, 0.5 and 0.25 of the intensity, and the + 1 keeps a half width of 0
        // from dividing by zero.
        const float level = (1.0f - static_cast<float>(std::abs(x - a)) / static_cast<float>(b + 1)) *
                            display_.ditheredSweepIntensity;
        for (int32_t y = l.top; y <= l.bottom; ++y) {
            float& p = picture_[y * kW + x];
            // Noise is taken off the level, and the pixel only rises, so repeated painting builds
            // up no brightness.
            const float v = level - noise();
            if (p < v) p = v;
        }
    }
}

void RadarAvionics::paintAcquisitionSymbol() {
    // The cursor is shown only while a lock is allowed.
    if (!lockAllowed_) return;
    const PictureLimits l = pictureLimitsOf(display_);
    const int32_t m =
        l.top + pictureTrunc(static_cast<float>(l.bottom - l.top) * mathClamp(-8.0f, 8.0f, cursorY_));
    const int32_t t =
        l.left + pictureTrunc(static_cast<float>(l.right - l.left) * mathClamp(-8.0f, 8.0f, cursorX_));
    // The cursor values are fractions of the display: 0 is the top or left limit and 1 the bottom
    // or right one. The bars are shortened at the top and bottom limits, while a bar beyond a side
    // limit is skipped whole.
    const int32_t half = display_.acquisitionSymbolHeight / 2;
    const int32_t top = m - half < l.top ? l.top : m - half;
    const int32_t bottom = m + half > l.bottom ? l.bottom : m + half;
    const int32_t bars[2] = {t - display_.acquisitionSymbolSize / 2, t + display_.acquisitionSymbolSize / 2};
    for (int32_t x : bars) {
        if (x < l.left || x > l.right) continue;
        for (int32_t y = top; y <= bottom; ++y)
            pictureApproach(&picture_[y * kW + x], display_.strobeIntensity);
    }
}

void RadarAvionics::paintTargets() {
    const PictureLimits l = pictureLimitsOf(display_);
    const int32_t s = display_.targetStrobeHalfWidth;
    int32_t spanLeft = l.left, spanRight = l.right;
    // In the search a contact shows only where the sweep has passed.
    if (mode_ == kRadarSearch && previousSweepColumn_ >= 0) {
        if (sweepDirection_ > 0)
            spanRight = previousSweepColumn_ < spanRight ? previousSweepColumn_ : spanRight;
        else
            spanLeft = previousSweepColumn_ > spanLeft ? previousSweepColumn_ : spanLeft;
    }
    for (int32_t k = 0; k < contactCount_; ++k) {
        // The contacts form a ring, and the mask wraps the index, which needs a power of two as
        // the slot count: with 8 slots, a start of 6 and k of 3 give slot 1.
        const RadarContact& c = contacts_[(contactStart_ + k) & (kRadarContactSlots - 1)];
        if (!(c.intensity > 0.0f)) continue;
        const int32_t column = pictureColumnOfAzimuth(l, c.azimuth, halfArc_);
        const int32_t row = pictureRowOfRange(l, c.range, currentRange_);
        const int32_t from = column - s < spanLeft ? spanLeft : column - s;
        const int32_t to = column + s > spanRight ? spanRight : column + s;
        // A contact the sweep has not reached has an empty span. One beyond the current range
        // falls above the top limit and is dropped as well.
        if (from > to || row < l.top || row > l.bottom) continue;
        const float f = display_.strobeIntensity * c.intensity;
        for (int32_t x = from; x <= to; ++x) picture_[row * kW + x] += f + noise();
        const int32_t shadows[2] = {row - 1, row + 1};
        for (int i = 0; i < 2; ++i) {
            const int32_t y = shadows[i];
            // The shadow rows keep a distance from the limits: a contact on one of the two
            // outermost rows loses its shadow on that side.
            if (i == 0 ? !(row > l.top + 1) : !(row < l.bottom - 1)) continue;
            for (int32_t x = from; x <= to; ++x) {
                float& p = picture_[y * kW + x];
                const float d = f - p;
                // The shadow closes only a share of the gap to the contact's brightness. With f at
                // 0.8, a pixel at 0.3, a shadow intensity of 0.5 and no noise, the pixel rises by
                // 0.2 to 0.5.
                if (d > 0.0f) p += (noise() + f * display_.targetShadowIntensity) * d;
            }
        }
    }
}

// Paints a spot where the sweep column meets the row of the target's range. Its sizes come from
// the rangeStrobe fields, while paintRangeStrobe takes the rangeGate ones.
void RadarAvionics::paintRangeGateStrobe() {
    const PictureLimits l = pictureLimitsOf(display_);
    const int32_t b = pictureColumnOfAzimuth(l, sweepAzimuth_, halfArc_);
    const int32_t c = pictureRowOfRange(l, targetRange_, currentRange_);
    const int32_t w = display_.rangeStrobeHalfWidth, h = display_.rangeStrobeHalfHeight;
    const float scale = gateIntensity_ * display_.strobeIntensity;
    for (int32_t y = c - h; y <= c + h; ++y) {
        if (y < l.top || y > l.bottom) continue;
        const float rowShare = 1.0f - static_cast<float>(std::abs(y - c)) / static_cast<float>(h + 1);
        for (int32_t x = b - w; x <= b + w; ++x) {
            if (x < l.left || x > l.right) continue;
            const float columnShare = 1.0f - static_cast<float>(std::abs(x - b)) / static_cast<float>(w + 1);
            // The two shares multiply, so the spot is brightest in the centre and fades to all
            // sides. With both half sizes at 1, the corner pixels get a quarter of the centre's
            // strength.
            picture_[y * kW + x] += columnShare * (1.0f - noise()) * rowShare * scale;
        }
    }
}

void RadarAvionics::paintRangeStrobe() {
    const PictureLimits l = pictureLimitsOf(display_);
    const int32_t c = pictureColumnOfAzimuth(l, sweepAzimuth_, halfArc_);
    // As progress_ grows from 0 to 1 the strobe climbs from the bottom row to the row of the
    // target's range.
    const int32_t d = pictureRowOfRange(l, progress_ * targetRange_, currentRange_);
    const int32_t w = display_.rangeGateHalfWidth, h = display_.rangeGateHalfHeight;
    for (int32_t y = d - h; y <= d + h; ++y) {
        if (y < l.top || y > l.bottom) continue;
        // The strobe fades only up and down from its centre row; across its width the level is
        // even apart from the noise.
        const float level = (1.0f - static_cast<float>(std::abs(y - d)) / static_cast<float>(h + 1)) *
                            display_.rangeGateIntensity;
        for (int32_t x = c - w; x <= c + w; ++x)
            if (x >= l.left && x <= l.right) picture_[y * kW + x] += noise() + level;
    }
}

void RadarAvionics::paintMissileStrobe(float range) {
    // Other weapon kinds, including the 0 set for an owner without info, have no range marks.
    if (ownerInfo_ == nullptr || (weaponKind_ != kHeatSeeking && weaponKind_ != kRadarGuided)) return;
    const PictureLimits l = pictureLimitsOf(display_);
    const int32_t row = pictureRowOfRange(l, range, currentRange_);
    const int32_t c = pictureColumnOfAzimuth(l, sweepAzimuth_, halfArc_);
    if (row < l.top || row > l.bottom) return;
    // The mark ends at the sweep column and extends to its left, so it moves with the sweep.
    for (int32_t x = c - display_.missileRStrobeWidth; x <= c; ++x)
        if (x >= l.left && x <= l.right) picture_[row * kW + x] += display_.strobeIntensity;
}

void RadarAvionics::paintBreakX() {
    // Only for a radar guided weapon with a held target strictly nearer than the minimum range;
    // exactly at the minimum there is no X yet.
    if (weaponKind_ != kRadarGuided || !targetCloserThanMinimum(false)) return;
    const PictureLimits l = pictureLimitsOf(display_);
    // The X is centred on the whole picture, not on the display limits; pixels outside the limits
    // must still be cut.
    const int32_t a = display_.breakXHalfSize, cx = kW / 2, cy = kH / 2;
    pictureAddLine(picture_, l, cx - a, cy + a, cx + a, cy - a, display_.breakXIntensity);
    pictureAddLine(picture_, l, cx - a, cy - a, cx + a, cy + a, display_.breakXIntensity);
}

void RadarAvionics::paintAzimuthCursor() {
    const PictureLimits l = pictureLimitsOf(display_);
    const int32_t x = kW / 2;
    // The cursor stands in the picture's middle column, which the display limits need not contain.
    if (x < l.left || x > l.right) return;
    for (int32_t y = l.top; y <= l.bottom; ++y) {
        float& p = picture_[y * kW + x];
        // Pixels already brighter, such as contacts on the centre line, show through the cursor.
        if (p < display_.azimuthCursorIntensity) p = display_.azimuthCursorIntensity;
    }
}
