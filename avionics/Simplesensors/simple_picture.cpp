// The picture style of the simplified radar: a plan scope centred on the aircraft (up is its
// heading, the current range reaches half the picture width) painted into a float picture after
// every step (fade, strobes of hostile objects with their shadows, the sweep and lock lines, the
// acquisition cursor or the range gate), then written as green into the scope texture by the draw.
// Everything works on the radar's own arrays; nothing is allocated per update.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "avionics/Simplesensors/simple_avionics.h"
#include "avionics/shared/avionics_services.h"
#include "avionics/shared/picture_line.h"
#include "avionics/shared/radar_drawing.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/rnd.h"
#include "support/module_globals.h"

namespace {

constexpr float kTurn = 6.2831853f;
// Takes a normal pixel far below zero, which fadePicture then cuts to 0, while staying finite
// itself.
constexpr float kLargestFade = 1.0e30f;

// Cuts toward zero (-2.7 becomes -2). NaN becomes 0 and large values stop at one million either
// way, because converting a float that does not fit an int32_t is undefined.
int32_t cutTrunc(float value) {
    if (!(value == value)) return 0;
    if (value > 1.0e6f) value = 1.0e6f;
    if (value < -1.0e6f) value = -1.0e6f;
    return static_cast<int32_t>(value);
}

int32_t larger(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t smaller(int32_t a, int32_t b) { return a < b ? a : b; }

int visitFilter(GameObject* object, intptr_t user) {
    reinterpret_cast<SimpleAvionics*>(user)->visitObject(object);
    return 0;  // every object is visited: the walk goes on
}

// Prefers the position given by the object's sensor target part and falls back to its pose when it
// has no such part. False means that out must not be used.
bool positionOf(GameObject* object, double out[3]) {
    void* part = nullptr;
    object->getInterface(kInterfaceSensorTarget, &part);
    if (part != nullptr) {
        static_cast<SensorTargetPart*>(part)->getTargetPosition(out);
        return true;
    }
    return avionicsObjectPose(object, out, nullptr);
}

}  // namespace

// Without the random service the noise is 0 and the picture is painted without grain.
float SimpleAvionics::noise() { return rnd_ != nullptr ? rnd_->rndRandomFloat(display_.noiseLevel) : 0.0f; }

// The fade comes first, so that what this step paints stays at full strength until the next
// update. The target's column and row must already be current, because the lock line, the cursor
// and the range gate read them.
void SimpleAvionics::updatePicture(float dt) {
    if (picture_ == nullptr || width_ <= 0) return;
    rnd_ = moduleGlobals().rnd;
    fadePicture(dt);

    const AvionicsServices& s = avionicsServices();
    // In the other modes no group is walked: old strobes fade out and only the lines are painted.
    const int32_t group =
        mode_ == kModeAir ? s.aircraftGroup : (mode_ == kModeGround ? s.landfixtureGroup : -1);
    if (s.obj != nullptr && group >= 0) {
        ObjectQuery query{};
        query.kind = kQueryNextMatch;
        query.group = group;
        query.filter = visitFilter;
        query.userValue = reinterpret_cast<intptr_t>(this);
        s.obj->objFindObject(0, 1, &query);
    }

    sweepAngle_ += dt * display_.sweepRate;
    // Kept within one turn, so that a long flight loses no precision; the line is the same.
    if (!(std::fabs(sweepAngle_) < kTurn))
        sweepAngle_ = std::isfinite(sweepAngle_) ? std::fmod(sweepAngle_, kTurn) : 0.0f;
    paintSweepLine(sweepAngle_);
    const int32_t half = width_ / 2;
    // Rows grow downward, hence the minus sign on the row offset. A target 10 columns right of the
    // centre on the centre row gives atan2(10, 0) = pi/2, a line to the right.
    if (locked_ && target_ != nullptr)
        paintSweepLine(
            std::atan2(static_cast<float>(targetColumn_ - half), -static_cast<float>(targetRow_ - half)));
    if (mode_ == kModeAir) {
        moveCursor(dt);
        if (locked_ && target_ != nullptr)
            paintRangeGate();
        else
            paintAcquisitionSymbol();
    }
}

// Lowers each lit pixel to the noisy ceiling and then by this step's share of the fade. With a
// ceiling of 0.5, a rate of 1 per second, dt 0.1 and no noise, a pixel of 0.9 becomes 0.5 - 0.1 =
// 0.4.
void SimpleAvionics::fadePicture(float dt) {
    const SimpleDisplayValues& v = display_;
    float f = v.fadeAtOnce ? (dt > 0.0f ? kLargestFade : 0.0f) : dt * v.fadePerSecond;
    if (!std::isfinite(f)) f = kLargestFade;
    // The painters keep to rows 1 to height - 2 as well, so the border rows need no fade.
    for (int32_t y = 1; y <= height_ - 2; ++y) {
        float* row = picture_ + static_cast<size_t>(y) * width_;
        for (int32_t x = 0; x < width_; ++x) {
            float p = row[x];
            // Dark pixels are skipped before noise is asked for, so the fade never lights them.
            if (!(p > 0.0f)) continue;
            const float cap = noise() + v.fadeCeiling;
            p = (p < cap ? p : cap) - f;
            row[x] = p > 0.0f ? p : 0.0f;
        }
    }
}

void SimpleAvionics::visitObject(GameObject* object) {
    if (object == nullptr || object == owner_ || !object->isActive()) return;
    MsnInterface* msn = avionicsServices().msn;
    double position[3];
    if (msn != nullptr && msn->msnGetObjectRelation(object, owner_) == 0 && positionOf(object, position)) {
        const double dx = position[0] - ownerPosition_[0], dy = position[1] - ownerPosition_[1];
        // Both sides are squared, which saves the root; an object exactly at the range is left
        // out.
        if (dx * dx + dy * dy < static_cast<double>(squaredRange_)) {
            int32_t column = 0, row = 0;
            pixelOf(dx, dy, &column, &row);
            paintStrobe(column, row);
        }
    }
    // Reached for friendly and out-of-range objects too, not only for those that got a strobe.
    avionicsMarkDetected(object, ownerId_);
}

// Adds a bright bar on the object's row and a weaker one on the rows next to it. With a strobe
// intensity of 0.8 and a shadow intensity of 0.5 the shadows add 0.4 plus noise.
void SimpleAvionics::paintStrobe(int32_t x, int32_t y) {
    if (!(y > 0 && y < height_ - 1)) return;
    const SimpleDisplayValues& v = display_;
    // Clipped to the inner columns. In a picture 32 wide, column 30 with a half width of 3 paints
    // 27 to 30; a column far outside leaves from above to, and nothing is painted.
    const int32_t from = larger(1, x - v.strobeHalfWidth), to = smaller(width_ - 2, x + v.strobeHalfWidth);
    float* row = picture_ + static_cast<size_t>(y) * width_;
    const float shadow = v.strobeIntensity * v.shadowIntensity;
    for (int32_t c = from; c <= to; ++c) row[c] += v.strobeIntensity - noise();
    if (y > 2)
        for (int32_t c = from; c <= to; ++c) row[c - width_] += noise() + shadow;
    if (y < height_ - 2)
        for (int32_t c = from; c <= to; ++c) row[c + width_] += noise() + shadow;
}

// From the picture's edge at the angle (0 up, clockwise) to the centre.
void SimpleAvionics::paintSweepLine(float a) {
    const int32_t half = width_ / 2;
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // For a 32 by 32 picture, angle 0 starts at (16, 0) and pi/2 at (32, 16). Such ends can lie
    // outside the inner area, so the limits go along to the line painter.
    const int32_t x0 = half + cutTrunc((std::sin(a) * w + 1.0f) * 0.5f);
    const int32_t y0 = height_ - cutTrunc((std::cos(a) * h + 1.0f) * 0.5f) - half;
    const PictureLimits limits{1, width_ - 2, 1, height_ - 2};
    pictureAddLine(picture_, width_, limits, x0, y0, half, half, display_.sweepIntensity);
}

// The cursor at its goal stays there: a speed of 0 (or a step of 0) never divides 0 by 0.
void SimpleAvionics::moveCursor(float dt) {
    // Without a target the goal is the rest place, derived from the symbol's size: a width of 7
    // gives column 8, a height of 7 gives row 12.
    const float goalX = target_ != nullptr ? static_cast<float>(targetColumn_)
                                           : static_cast<float>(display_.acquisitionWidth + 1);
    const float goalY = target_ != nullptr ? static_cast<float>(targetRow_)
                                           : static_cast<float>(display_.acquisitionHeight + 1) * 1.5f;
    const float v = static_cast<float>(width_) * display_.acquisitionSpeed * dt;
    const float ax = std::fabs(goalX - cursorX_), ay = std::fabs(goalY - cursorY_);
    const float m = ax > ay ? ax : ay;
    // A goal nearer than one step is taken directly, so the cursor does not overshoot and swing
    // around it.
    if (m < v || m == 0.0f) {
        cursorX_ = goalX;
        cursorY_ = goalY;
        return;
    }
    // The longer axis moves by v and the other in proportion, so both arrive together. With v = 8,
    // a cursor at (0, 0) and a goal of (16, 12), the share is 0.5 and the cursor goes to (8, 6).
    const float share = v / m;
    const float x = cursorX_ + (goalX - cursorX_) * share, y = cursorY_ + (goalY - cursorY_) * share;
    // A result that is not finite is dropped, so one bad step cannot spoil the stored cursor.
    if (std::isfinite(x) && std::isfinite(y)) {
        cursorX_ = x;
        cursorY_ = y;
    }
}

void SimpleAvionics::paintRangeGate() {
    const SimpleDisplayValues& v = display_;
    const int32_t tx = targetColumn_, ty = targetRow_;
    const int32_t w = v.rangeStrobeHalfWidth, h = v.rangeStrobeHalfHeight;
    const int32_t top = larger(1, ty - h), bottom = smaller(height_ - 2, ty + h);
    const int32_t left = larger(1, tx - w), right = smaller(width_ - 2, tx + w);
    for (int32_t y = top; y <= bottom; ++y) {
        // The weight falls from 1 at the target to a small rest at the edge: with h = 3 the
        // outermost row still has 1 - 3/4 = 0.25. The + 1 also keeps a half size of 0 from
        // dividing by zero.
        const float rowShare = 1.0f - static_cast<float>(std::abs(y - ty)) / static_cast<float>(h + 1);
        float* row = picture_ + static_cast<size_t>(y) * width_;
        for (int32_t x = left; x <= right; ++x) {
            const float columnShare = 1.0f - static_cast<float>(std::abs(x - tx)) / static_cast<float>(w + 1);
            row[x] += rowShare * v.strobeIntensity * columnShare * (1.0f - noise());
        }
    }
}

void SimpleAvionics::paintAcquisitionSymbol() {
    const SimpleDisplayValues& v = display_;
    const int32_t cx = cutTrunc(cursorX_), cy = cutTrunc(cursorY_);
    const int32_t top = larger(1, cy - v.acquisitionHeight / 2);
    const int32_t bottom = smaller(height_ - 2, cy + v.acquisitionHeight / 2);
    if (top > bottom) return;
    // Two upright bars on either side of the cursor. A width of 0 or 1 puts both on the same
    // column, which is then brightened twice.
    for (int32_t x : {cx - v.acquisitionWidth / 2, cx + v.acquisitionWidth / 2}) {
        if (!(x > 1 && x < width_ - 2)) continue;
        for (int32_t y = top; y <= bottom; ++y)
            picture_[static_cast<size_t>(y) * width_ + x] += v.strobeIntensity;
    }
}

// --- The draw

void SimpleAvionics::fillScopeTexture() {
    GfxInterface* gfx = avionicsServices().gfx;
    if (gfx == nullptr || scopeTexture_ < 0 || picture_ == nullptr) return;
    void* pixels = nullptr;
    if (!gfx->gfxLockTexture(scopeTexture_, &pixels) || pixels == nullptr) return;
    auto* out = static_cast<uint8_t*>(pixels);
    // Three bytes per pixel and no padding between rows; the + 1 below picks the middle byte,
    // green.
    const size_t pitch = static_cast<size_t>(width_) * 3;
    // The loop writes lit pixels only, so the last frame has to be wiped first.
    std::memset(out, 0, pitch * static_cast<size_t>(height_));
    for (int32_t y = 1; y <= height_ - 2; ++y) {
        const float* row = picture_ + static_cast<size_t>(y) * width_;
        for (int32_t x = 1; x <= width_ - 1; ++x) {
            const float value = row[x];
            if (!(value > 0.0f)) continue;
            // A value of 0.5 gives 127.5, stored as 127; 2.0 gives 510 and is held at 255, since a
            // larger float does not convert to a byte in a defined way.
            const float level = value * 255.0f;  // cut before it becomes an int
            out[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 3 + 1] =
                level >= 255.0f ? 255 : static_cast<uint8_t>(level);
        }
    }
    gfx->gfxUnlockTexture(scopeTexture_, &pixels);
}

void SimpleAvionics::avnDrawRadarDisplay() {
    if (owner_ == nullptr) return;
    radarBeginDrawing();
    // The scope texture is filled only in the picture style, while the icon display returns by
    // itself when it has no render target.
    if (pictureStyle_ == 1) fillScopeTexture();
    rwr_.draw();
    icons_.draw();
    radarEndDrawing();
}
