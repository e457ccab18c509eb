// The air-to-ground modes of the radar: the azimuth sweep with the antenna's depression held against
// the pitch, the ground picture of GROUND_MAP (terrain along the beam, water dark, slopes and target
// footprints bright, then the returns of ground units and the mission target) and of
// TERRAIN_AVOIDANCE (terrain above a clearance plane below the aircraft), each repainted over the
// columns or the sector swept since the last update and copied whole into the scope picture.
// Everything works on the radar's own arrays; nothing is allocated per update.
#include <cmath>

#include "avionics/Avionics/radar_avionics.h"
#include "avionics/Avionics/radar_common.h"
#include "avionics/Avionics/radar_picture.h"
#include "avionics/shared/avionics_services.h"
#include "objects/radar_signal.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/rnd.h"
#include "support/interfaces/ter.h"
#include "support/interfaces/wld.h"

namespace {

using radarcommon::kW;
// Taken off in paintGroundMap only: the terrain avoidance picture looks along the beam centre
// itself.
constexpr float kBelowBeam = 0.08726646f;  // the map looks 5 degrees below the beam centre
using radarcommon::kFixedSignal;
using radarcommon::kSignalModelOption;
using radarcommon::limited;
constexpr int32_t kAssignedGroundTarget = 60;  // the order query of the assigned ground target
constexpr float kSteepest = 1.5533430f;        // 89 degrees: a sector edge's slope stays finite

// Moves the point in place. Without the world service the point stays as it was, so callers go on
// with the unclamped one.
void clampToArea(double p[3]) {
    if (WldInterface* wld = avionicsServices().wld) wld->wldClampToArea(p);
}

// The whole work is done inside the filter. The user value is the radar that groundScan put into
// the query, and since 0 is returned for each object, none is ever accepted as the match.
int groundFilter(GameObject* object, intptr_t user) {
    auto* radar = reinterpret_cast<RadarAvionics*>(user);
    radar->visitGroundUnit(object);
    return 0;
}

}  // namespace

// --- The sweep

void RadarAvionics::groundSweep(float dt) {
    // Both ground modes sweep by the first pattern. The azimuth bounces between -scanArc and
    // +scanArc, and an overshoot is cut, not reflected: with an arc of 1.0, a step of 0.05 from
    // 0.98 stops at 1.0 and turns, and the next update stands at 0.95.
    const RadarScanPattern& p = data_.patterns[0];
    const float step = dt * p.scanRate;
    // The full step is kept even when the edge cuts the movement short; groundScan widens its beam
    // test with it.
    sweepStep_ = step;
    if (sweepDirection_ > 0) {
        sweepAzimuth_ += step;
        if (sweepAzimuth_ > p.scanArc) {
            sweepAzimuth_ = p.scanArc;
            sweepDirection_ = -1;
        }
    } else {
        sweepAzimuth_ -= step;
        if (sweepAzimuth_ < -p.scanArc) {
            sweepAzimuth_ = -p.scanArc;
            sweepDirection_ = 1;
        }
    }
    // This mode keeps the beam on the boresight, so it turns with the pitch and the depression
    // below does not apply.
    if (mode_ == kRadarTerrainAvoidance) {
        beamElevation_ = data_.boresightElevation;
        return;
    }
    // The antenna holds its depression against the pitch, within its limits.
    float e = mathWrapAngle(groundEntryElevation_ - pitch_);
    // The painting adds the pitch back, so inside the limits the beam keeps its angle to the
    // horizon. With an entry depression of -0.1 and a pitch of 0.2 the antenna needs -0.3; a lower
    // limit of -0.25 stops it there, and the beam then rises with the nose.
    e = e < data_.minElevation ? data_.minElevation : (e > data_.maxElevation ? data_.maxElevation : e);
    beamElevation_ = e;
}

// --- The swept pixels

void RadarAvionics::groundSweptSpan() {
    // Sets up the swept part in two forms, columns for the range-azimuth picture and edge slopes
    // for the PPI, and must run before any fillGroundRow of the update. The span starts at
    // previousSweepAzimuth_, which updatePicture moves on only after painting, so consecutive
    // updates leave no gap.
    const PictureLimits l = pictureLimitsOf(display_);
    const float a0 = previousSweepAzimuth_, a1 = sweepAzimuth_;
    const int32_t c0 = pictureColumnOfAzimuth(l, a0, halfArc_), c1 = pictureColumnOfAzimuth(l, a1, halfArc_);
    sweptFirstColumn_ = c0 < c1 ? c0 : c1;
    sweptLastColumn_ = c0 < c1 ? c1 : c0;
    // Turns a sweep azimuth into an angle on the PPI. A half arc of 0 gives a scale of 0, which
    // folds the sector onto the vertical centre line instead of dividing by zero.
    const float k = halfArc_ != 0.0f ? display_.ppiArc / halfArc_ : 0.0f;
    float t0 = (a0 < a1 ? a0 : a1) * k, t1 = (a0 < a1 ? a1 : a0) * k;
    // Past 90 degrees the tangent changes sign and would swap the sector's edges.
    t0 = t0 < -kSteepest ? -kSteepest : (t0 > kSteepest ? kSteepest : t0);
    t1 = t1 < -kSteepest ? -kSteepest : (t1 > kSteepest ? kSteepest : t1);
    sweptTan0_ = std::tan(t0);
    sweptTan1_ = std::tan(t1);
}

// The columns of the row that the sweep crossed: the range-azimuth picture's swept columns, or the
// PPI sector's pixels of that row inside the circle. False when there are none.
bool RadarAvionics::groundRowSpan(int32_t row, int32_t* first, int32_t* last) const {
    const PictureLimits l = pictureLimitsOf(display_);
    // Swept columns outside the display are pulled onto its edge, so a narrow sweep still yields
    // at least one column.
    if (!display_.modes[mode_].ppi) {
        *first = limited(sweptFirstColumn_, l.left, l.right);
        *last = limited(sweptLastColumn_, l.left, l.right);
        return *first <= *last;
    }
    // The sector's apex is at the middle of the bottom row, and h counts the rows above it. Rows
    // below the apex or at the radius and beyond have no pixels.
    const float h = static_cast<float>(l.bottom - row);
    const float radius = static_cast<float>(l.bottom - l.top - 1);
    if (!(h >= 0.0f) || !(h < radius)) return false;
    const float reach = std::sqrt(radius * radius - h * h);  // the circle's half width at this row
    // The sector's edges cross this row at h times their slopes. With h 100, a radius of 200 and
    // slopes 0 and 0.5, the span runs from 0 to 50 pixels right of the centre, well inside the
    // circle's half width of 173.
    float x0 = h * sweptTan0_, x1 = h * sweptTan1_;
    x0 = x0 < -reach ? -reach : x0;
    x1 = x1 > reach ? reach : x1;
    if (x0 > x1) return false;
    *first = limited(kW / 2 + pictureRound(x0), l.left, l.right);
    *last = limited(kW / 2 + pictureRound(x1), l.left, l.right);
    // Rounding may step just outside the circle.
    while (*first <= *last &&
           static_cast<float>((*first - kW / 2) * (*first - kW / 2)) + h * h >= radius * radius)
        ++*first;
    // The same trim from the right. It may empty the span, which the last comparison reports as
    // false.
    while (*last >= *first &&
           static_cast<float>((*last - kW / 2) * (*last - kW / 2)) + h * h >= radius * radius)
        --*last;
    return *first <= *last;
}

// Replaces the pixels of the swept span instead of adding to them. Everything outside the span
// keeps its value, so returns plotted earlier stay visible until the sweep crosses them again.
void RadarAvionics::fillGroundRow(int32_t row, float level, bool withNoise) {
    int32_t first = 0, last = -1;
    if (!groundRowSpan(row, &first, &last)) return;
    float* pixels = groundPicture_ + row * kW;
    for (int32_t x = first; x <= last; ++x) pixels[x] = (withNoise ? noise() : 0.0f) + level;
}

// A unit vector for the middle of the azimuths swept in this update. Azimuth is measured from +y
// towards +x, hence the sine in x and the cosine in y.
Vec3 RadarAvionics::groundBeamDirection(float elevation) const {
    const float az = heading_ + (previousSweepAzimuth_ + sweepAzimuth_) * 0.5f;
    return Vec3{std::sin(az) * std::cos(elevation), std::cos(az) * std::cos(elevation), std::sin(elevation)};
}

// --- GROUND_MAP

float RadarAvionics::groundLevelAt(const double point[3]) const {
    // The order of the tests decides: water wins over everything, so a target footprint on water
    // stays dark, and a footprint wins over the slope of the ground beneath it.
    const AvionicsServices& s = avionicsServices();
    if (s.ter == nullptr || s.ter->terIsWater(point[0], point[1])) return 0.0f;
    const float background = display_.mapBackgroundLevel, highlight = display_.mapHighlightLevel;
    // An answer of -1 means no target here. The PPI lifts the footprint above the background,
    // while the other picture gives it the highlight alone.
    if (s.msn != nullptr && s.msn->msnFindTargetUnder(point, 0) != -1)
        return display_.modes[mode_].ppi ? background + highlight : highlight;
    float normal[3] = {0.0f, 0.0f, 1.0f};
    s.ter->terGetNormal(point[0], point[1], normal);
    // The steep case joins the ramp below without a jump: at a normal z of 0.9 the ramp also gives
    // background plus the full highlight. At 0.95 it gives half the highlight, and flat ground
    // only the background.
    if (normal[2] < 0.9f) return background + highlight;
    return background + (1.0f - normal[2]) * 10.0f * highlight;
}

// One ray along the beam finds where the ground begins. The rows nearer than that point are dark,
// and the rows beyond it sample the terrain in even steps out to the ray's far end; the object
// returns go on top.
void RadarAvionics::paintGroundMap() {
    const PictureLimits l = pictureLimitsOf(display_);
    TerInterface* ter = avionicsServices().ter;
    groundSweptSpan();
    const Vec3 d = groundBeamDirection(pitch_ + beamElevation_ - kBelowBeam);
    const double range = currentRange_;
    double far[3] = {radarPosition_.x + d.x * range, radarPosition_.y + d.y * range,
                     radarPosition_.z + d.z * range};
    clampToArea(far);
    const double radar[3] = {radarPosition_.x, radarPosition_.y, radarPosition_.z};
    TerrainLineResult hit{};
    // Preset to clear, so a result that the call leaves untouched counts as no ground met.
    hit.clear = 1;
    if (ter != nullptr) ter->terIntersectLine(far, radar, &hit);
    // With no ground in the beam the swept part is wiped to plain 0, without noise, so the old
    // terrain does not linger there.
    if (ter == nullptr || hit.clear) {
        for (int32_t row = l.top; row <= l.bottom; ++row) fillGroundRow(row, 0.0f, false);
    } else {
        // The horizontal distance to the meeting point picks the dividing row. With the limits at
        // rows 10 and 110 and a range of 20000, a distance of 5000 gives row 85: rows 110 to 85 go
        // dark and rows 84 to 10 show terrain.
        const double hx = hit.point[0] - radar[0], hy = hit.point[1] - radar[1];
        int32_t divide =
            pictureRowOfRange(l, static_cast<float>(std::sqrt(hx * hx + hy * hy)), currentRange_);
        if (display_.modes[mode_].ppi) {
            const float k = halfArc_ != 0.0f ? display_.ppiArc / halfArc_ : 0.0f;
            const float mean = (previousSweepAzimuth_ + sweepAzimuth_) * 0.5f;
            // On the PPI the distance lies along a slanted ray, so its height on the screen
            // shrinks with the cosine: 25 pixels at 60 degrees reach only 12 rows up.
            divide = l.bottom - pictureTrunc(static_cast<float>(l.bottom - divide) * std::cos(mean * k));
        }
        for (int32_t row = l.bottom; row >= divide && row >= l.top; --row) fillGroundRow(row, 0.0f, false);
        const int32_t rows = divide - l.top;
        // Also guards the division: a meeting point on the top row leaves no rows to sample.
        if (rows > 0) {
            const double stepX = (far[0] - hit.point[0]) / rows, stepY = (far[1] - hit.point[1]) / rows;
            double point[3] = {hit.point[0], hit.point[1], hit.point[2]};
            // The first step is taken before the first sample, so the last sample, on the top row,
            // falls on the ray's far end. Only x and y advance; the height stays that of the
            // meeting point.
            for (int32_t row = divide - 1; row >= l.top; --row) {
                point[0] += stepX;
                point[1] += stepY;
                fillGroundRow(row, groundLevelAt(point), true);
            }
        }
    }
    // Must follow the rows above, since they overwrite the swept pixels and would wipe the
    // returns.
    groundScan();
}

// --- The ground scan

void RadarAvionics::groundScan() {
    // groundQuery_ is filled completely before the search, because visitGroundUnit and
    // groundReturnVisible read it during the search and again for the mission target.
    const AvionicsServices& s = avionicsServices();
    const float middle = heading_ + (previousSweepAzimuth_ + sweepAzimuth_) * 0.5f;
    groundQuery_.radar = this;
    groundQuery_.ownerId = ownerId_;
    groundQuery_.rangeSquared = currentRange_ * currentRange_;
    groundQuery_.inverseRangeSquared = 0.0f;
    // The smaller cosine is the wider angle. If the sweep moves 6 degrees in one update and the
    // half beam is 3, the test opens to 6 degrees, so a long step skips no unit between two beam
    // positions.
    groundQuery_.beamCosine = mathMin(halfBeamCosine_, std::cos(sweepStep_));
    groundQuery_.power = data_.groundPower;
    groundQuery_.radarPosition[0] = radarPosition_.x;
    groundQuery_.radarPosition[1] = radarPosition_.y;
    groundQuery_.radarPosition[2] = radarPosition_.z;
    // The direction is level, so the beam test compares azimuth only; elevation is checked
    // separately against the antenna's limits.
    groundQuery_.direction = Vec3{std::sin(middle), std::cos(middle), 0.0f};
    groundQuery_.data = &data_;
    if (s.obj != nullptr && s.landfixtureGroup >= 0) {
        ObjectQuery query{};
        query.kind = kQueryNextMatch;
        query.group = s.landfixtureGroup;
        query.filter = groundFilter;
        query.userValue = reinterpret_cast<intptr_t>(this);
        s.obj->objFindObject(0, 1, &query);
    }
    // The mission target assigned to the owner.
    void* part = nullptr;
    if (owner_ != nullptr) owner_->getInterface(kInterfaceAIOrder, &part);
    auto* orders = static_cast<AIOrderPart*>(part);
    if (orders == nullptr || s.msn == nullptr) return;
    const int32_t target = orders->executeCommand(kAssignedGroundTarget, -1, nullptr);
    double position[3];
    // A negative answer means no assigned target, and a target without a position is dropped too.
    if (target < 0 || !s.msn->msnGetTargetPosition(target, position)) return;
    float horizontal = 0.0f;
    // The mission target has a fixed signal and skips the minimum return and terrain line tests
    // that a ground unit must pass.
    if (groundReturnVisible(position, &horizontal)) plotGroundReturn(position, horizontal, kFixedSignal);
}

// The horizontal and beam tests of a ground return (range, beam, elevation limits).
bool RadarAvionics::groundReturnVisible(const double position[3], float* horizontal) const {
    // Reads the query prepared by groundScan. The distance is written only on success, so callers
    // must not use it after false.
    const RadarBeamQuery& q = groundQuery_;
    const double dx = position[0] - q.radarPosition[0], dy = position[1] - q.radarPosition[1];
    const double dz = position[2] - q.radarPosition[2];
    const double squared = dx * dx + dy * dy;
    if (!(squared < static_cast<double>(q.rangeSquared))) return false;
    const double h = std::sqrt(squared);
    double ux = dx, uy = dy;
    // Within a distance of 1 the offset is left unscaled, which avoids dividing by zero right
    // above or below the point.
    if (h > 1.0) {
        ux /= h;
        uy /= h;
    }
    if (ux * q.direction.x + uy * q.direction.y < q.beamCosine) return false;
    // The antenna's limits are relative to the nose, so the pitch is taken off the angle to the
    // horizon. A return exactly on a limit is left out.
    const float elevation = static_cast<float>(std::atan2(dz, h)) - pitch_;
    if (!(data_.minElevation < elevation && elevation < data_.maxElevation)) return false;
    *horizontal = static_cast<float>(h);
    return true;
}

void RadarAvionics::visitGroundUnit(GameObject* object) {
    // The owner is in its own search group at most as one more object, and its ID keeps it off its
    // own picture.
    if (object == nullptr || !object->isActive() || object->getObjectID() == ownerId_) return;
    void* part = nullptr;
    object->getInterface(kInterfaceSensorTarget, &part);
    auto* target = static_cast<SensorTargetPart*>(part);
    if (target == nullptr) return;
    double position[3];
    target->getTargetPosition(position);
    const RadarBeamQuery& q = groundQuery_;
    const double dx = position[0] - q.radarPosition[0], dy = position[1] - q.radarPosition[1];
    const float squared = static_cast<float>(dx * dx + dy * dy);
    // The squares are compared, so no root is needed for units out of range. The terrain line test
    // comes last, when the other tests have already thinned out the units.
    if (!(squared < q.rangeSquared)) return;
    // Unless the signal model option is on, units share one fixed strength and their cross section
    // plays no part.
    float signal = kFixedSignal;
    if (avionicsServices().avionicsOption == kSignalModelOption)
        signal = radarReturnStrength(squared, target->getRadarCrossSection(q.radarPosition), q.power);
    if (signal < data_.minReturn) return;
    float horizontal = 0.0f;
    if (!groundReturnVisible(position, &horizontal)) return;
    WldInterface* wld = avionicsServices().wld;
    // An answer of 0 is taken as terrain in the way. Without the world service no unit is hidden.
    if (wld != nullptr && wld->wldTerrainQuery(position, q.radarPosition) == 0) return;
    plotGroundReturn(position, horizontal, signal);
}

// Adds one return to the ground picture, so it lasts until the sweep next overwrites its pixel. In
// any mode but GROUND_MAP it does nothing.
void RadarAvionics::plotGroundReturn(const double position[3], float horizontal, float signal) {
    if (mode_ != kRadarGroundMap || groundPicture_ == nullptr) return;
    const PictureLimits l = pictureLimitsOf(display_);
    const double dx = position[0] - radarPosition_.x, dy = position[1] - radarPosition_.y;
    // Relative to the heading, wrapped, so that a heading across north loses no return.
    const float a = mathWrapAngle(static_cast<float>(std::atan2(dx, dy)) - heading_);
    const float arc = data_.patterns[0].scanArc;
    if (!(a > -arc && a < arc)) return;
    const int32_t d = pictureRowOfRange(l, horizontal, currentRange_);
    int32_t column = 0, row = d;
    // On the PPI the range becomes the distance from the apex and the azimuth the angle from
    // vertical. A reach of 100 at 30 degrees lands 50 columns right of the centre and 87 rows up.
    if (display_.modes[mode_].ppi) {
        const float k = halfArc_ != 0.0f ? display_.ppiArc / halfArc_ : 0.0f;
        const float reach = static_cast<float>(l.bottom - d);
        column = kW / 2 + pictureRound(reach * std::sin(a * k));
        row = l.bottom - pictureRound(reach * std::cos(a * k));
        const int32_t cx = column - kW / 2, cy = l.bottom - row, r = l.bottom - l.top - 1;
        // Uses the same circle as groundRowSpan: a return outside it would sit on a pixel that no
        // sweep repaints.
        if (cx * cx + cy * cy >= r * r) return;
    } else {
        column = pictureColumnOfAzimuth(l, a, halfArc_);
    }
    // The conversions only keep values inside the whole picture, not inside the display limits, so
    // this check is still needed.
    if (column < l.left || column > l.right || row < l.top || row > l.bottom) return;
    // A signal of 0 still shows at half strength, 60 gives 0.8, and from 100 up the strength stays
    // at 1.
    float factor = signal * 0.005f + 0.5f;
    factor = factor < 1.0f ? factor : 1.0f;
    const float m = factor * display_.strobeIntensity;
    float& pixel = groundPicture_[row * kW + column];
    pixel += m;
    if (pixel > 1.0f) {
        // An overfull pixel bleeds into its neighbours but is not cut back itself. With m at 0.8
        // and the pixel at 1.5, each neighbour inside the limits gains 0.04.
        const float spill = m * (pixel - 1.0f) * 0.1f;
        for (int32_t y = row - 1; y <= row + 1; ++y)
            for (int32_t x = column - 1; x <= column + 1; ++x)
                if ((x != column || y != row) && x >= l.left && x <= l.right && y >= l.top && y <= l.bottom)
                    groundPicture_[y * kW + x] += spill;
    }
}

// --- TERRAIN_AVOIDANCE

void RadarAvionics::paintTerrainAvoidance() {
    // Walks a line that runs parallel to the beam, lower by the clearance distance, and lights the
    // rows where the terrain rises above it.
    const PictureLimits l = pictureLimitsOf(display_);
    TerInterface* ter = avionicsServices().ter;
    groundSweptSpan();
    const Vec3 d = groundBeamDirection(pitch_ + beamElevation_);
    const float clearance = data_.clearanceDistance;
    float slope = std::tan(-data_.minElevation);
    // The negated test also catches a NaN. The floor holds dc to at most 100 times the clearance
    // and prevents a division by zero.
    if (!(slope > 0.01f)) slope = 0.01f;
    // The horizontal distance at which a ray at the antenna's lowest elevation has dropped by the
    // clearance. With a limit of -0.2 and a clearance of 300 it is about 1480.
    const double dc = clearance / slope;
    const double range = currentRange_;
    double near[3] = {radarPosition_.x + d.x * dc, radarPosition_.y + d.y * dc,
                      radarPosition_.z + d.z * dc - clearance};
    double far[3] = {radarPosition_.x + d.x * range, radarPosition_.y + d.y * range,
                     radarPosition_.z + d.z * range - clearance};
    clampToArea(far);
    TerrainLineResult hit{};
    hit.clear = 1;
    if (ter != nullptr) ter->terIntersectLine(near, far, &hit);
    // If the line meets no terrain, nothing reaches into the clearance, and the swept part is
    // repainted with noise only.
    if (ter == nullptr || hit.clear) {
        for (int32_t row = l.top; row <= l.bottom; ++row) fillGroundRow(row, 0.0f, true);
        return;
    }
    const int32_t rows = l.bottom - l.top > 0 ? l.bottom - l.top : 1;
    const double step[3] = {(far[0] - near[0]) / rows, (far[1] - near[1]) / rows, (far[2] - near[2]) / rows};
    const double stepLength = std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]);
    // The rows nearer than the clearance plane's start show noise only.
    double quiet = stepLength > 0.0 ? std::ceil(dc / stepLength) : 0.0;
    // A very short step would make a count too large for int32, so it is cut before the
    // conversion. A dc of 1480 with steps of 46.3 gives 32 quiet rows.
    quiet = quiet > 4.0 * kW ? 4.0 * kW : quiet;
    const int32_t lastQuiet = l.bottom - static_cast<int32_t>(quiet);
    double point[3] = {near[0], near[1], near[2]};
    for (int32_t row = l.bottom; row >= l.top; --row) {
        if (row >= lastQuiet) {
            fillGroundRow(row, 0.0f, true);
        } else {
            clampToArea(point);
            const float h = ter->terGetSurfaceHeight(point[0], point[1]);
            // The level grows with the height above the line: 25 above gives a quarter of the
            // highlight, and 100 or more the full one. Terrain at or below the line adds nothing
            // to the noise.
            const double above = h - point[2];
            float level = 0.0f;
            if (above > 0.0)
                level =
                    display_.mapHighlightLevel * static_cast<float>(above * 0.01 < 1.0 ? above * 0.01 : 1.0);
            fillGroundRow(row, level, true);
        }
        // Advances on the quiet rows too, which ties each row to a fixed number of steps from the
        // start.
        for (int i = 0; i < 3; ++i) point[i] += step[i];
    }
}

// Both ground modes copy the whole ground picture into the scope picture for the symbols.
void RadarAvionics::updateGroundPicture() {
    // Without a ground picture the scope is cleared; the caller still paints the mode's symbols
    // into it.
    if (groundPicture_ == nullptr) {
        clearPicture();
        return;
    }
    if (mode_ == kRadarGroundMap)
        paintGroundMap();
    else
        paintTerrainAvoidance();
    // Symbols are painted only into the scope copy. Each update therefore starts from terrain
    // without symbols, and they neither pile up nor leave trails.
    for (int32_t i = 0; i < kW * kRadarPictureSize; ++i) picture_[i] = groundPicture_[i];
}
