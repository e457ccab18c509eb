// The info boxes of the head-up display: a box stands on a bottom corner, its background image
// behind it, its lines in one text block from its top down. The player's box, the boxes of friendly
// and enemy aircraft and ground objects, the unknown target's and the waypoint target's. Every text
// comes from the display's text file; a text that is missing leaves its line empty, and one with
// other conversions than its values is shown as it stands (the checked formatter). Every text the
// display draws, here and in the draw passes, goes through drawTextRel or drawTextAt, which show a
// figure that rounds to zero without a minus sign.
#include <cctype>
#include <cmath>
#include <cstring>

#include "avionics/HUD/hud_common.h"
#include "avionics/HUD/hud_system.h"
#include "support/checked_format.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/object_parts.h"
#include "support/interfaces/txt.h"
#include "support/strings.h"

namespace {

using hudcommon::kDegrees;
using hudcommon::kKnots;
using hudcommon::kLineSize;
using hudcommon::kNauticalMiles;
constexpr double kFeet = 3.28084;
constexpr int32_t kWarship = 15;

ObjectInfo* infoOf(GameObject* object) {
    void* part = nullptr;
    if (object != nullptr) object->getInterface(kInterfaceObjectInfo, &part);
    return static_cast<ObjectInfo*>(part);
}

bool startsFigure(char before) {
    return before != '.' && std::isalnum(static_cast<unsigned char>(before)) == 0;
}

// The longest line drawn (the crosshair's lines hold a target area's name) and its end.
constexpr size_t kShownSize = static_cast<size_t>(kLineSize) * 2 + 1;

// The line as it is drawn: a copy with the signs of its zeros taken off when it has a minus sign (one
// too long for the copy is drawn as it stands).
const char* shownLine(const char* line, char (&shown)[kShownSize]) {
    if (std::strchr(line, '-') == nullptr || std::strlen(line) >= kShownSize) return line;
    std::memcpy(shown, line, std::strlen(line) + 1);
    hudcommon::unsignZeros(shown);
    return shown;
}

}  // namespace

void hudcommon::unsignZeros(char* line) {
    if (line == nullptr) return;
    char before = ' ';  // the character before `in` as the line stood
    char* out = line;
    for (const char* in = line; *in != 0; ++in) {
        const char c = *in;
        if (c == '-' && startsFigure(before)) {
            const char* end = in + 1;
            bool digits = false, zero = true;
            for (; std::isdigit(static_cast<unsigned char>(*end)) != 0 || *end == '.'; ++end) {
                if (*end == '.') continue;
                digits = true;
                zero = zero && *end == '0';
            }
            if (digits && zero) {
                before = c;
                continue;  // the sign of a zero is left out
            }
        }
        *out++ = c;
        before = c;
    }
    *out = 0;
}

void HudSystem::drawTextRel(const char* line, float x, float y, int flags) {
    char shown[kShownSize];
    if (line != nullptr) hudServices().gfx->gfxDrawTextRel(shownLine(line, shown), x, y, 0, flags);
}

void HudSystem::drawTextAt(const char* line, int x, int y, int flags) {
    char shown[kShownSize];
    if (line != nullptr) hudServices().gfx->gfxDrawText(shownLine(line, shown), x, y, 0, flags);
}

const char* HudSystem::text(int index) const {
    TxtInterface* txt = hudServices().txt;
    if (txt == nullptr || textFile_ == nullptr) return nullptr;
    return txt->txtGetTextByIndex(textFile_, index);
}

bool HudSystem::formatText(char* out, int size, int index, const char* kinds, double value) const {
    const char* pattern = text(index);
    if (pattern == nullptr || !std::isfinite(value)) return false;
    if (*kinds == '\0')
        strCopy(out, pattern, size);
    else
        formatChecked(out, size, pattern, kinds, value);
    return true;
}

// --- The box frame

void HudSystem::beginBox(float x, float y, int lines, const ColorRGBA& color) {
    GfxInterface* gfx = hudServices().gfx;
    const float h = static_cast<float>(lines) * lineHeight_;
    if (backgroundImage_ >= 0) gfx->gfxDrawImageRel(x, y - h, displayWidth_, h, backgroundImage_, 1);
    gfx->gfxSetTextColor(&color);
    gfx->gfxBeginText();
    boxX_ = x + horizontalBorder_;
    boxY_ = y - h + verticalBorder_;
}

void HudSystem::boxLine(const char* line) {
    drawTextRel(line, boxX_, boxY_, 0);
    boxY_ += lineHeight_;
}

void HudSystem::endBox() { hudServices().gfx->gfxEndText(); }

// --- Lines

void HudSystem::flightLines(ObjectInfo* info, bool targeted) {
    GfxInterface* gfx = hudServices().gfx;
    char line[kLineSize];
    boxLine(formatText(line, sizeof line, kHudTextSpeed, "f", info->getFloatValue(3) * kKnots) ? line
                                                                                               : nullptr);
    const float height = info->getFloatValue(1);
    bool drawn;
    if (height <= aglStart_) {
        drawn = formatText(line, sizeof line, kHudTextAltitude, "f", height * kFeet);
        const char* low = text(kHudTextLowAltitude);
        if (drawn && low != nullptr) strAppend(line, low, sizeof line);
        if (colorControl_) gfx->gfxSetTextColor(height <= aglWarning_ ? &warningColor2_ : &warningColor1_);
    } else {
        drawn = formatText(line, sizeof line, kHudTextAltitude, "f", info->getFloatValue(0) * kFeet);
    }
    boxLine(drawn ? line : nullptr);
    if (colorControl_) gfx->gfxSetTextColor(&normalColor_);
    double heading = static_cast<double>(info->getHeading()) * kDegrees;
    if (std::isfinite(heading)) {
        heading = std::fmod(heading, 360.0);
        if (heading < 0.0) heading += 360.0;
        if (heading >= 360.0) heading -= 360.0;
    }
    boxLine(formatText(line, sizeof line, kHudTextHeading, "f", heading) ? line : nullptr);
    if (targeted) rangeLine(targetRange_);
}

void HudSystem::groundLines(ObjectInfo* info, bool targeted) {
    char line[kLineSize];
    boxLine(formatText(line, sizeof line, kHudTextSpeed, "f", info->getForwardSpeed() * kKnots) ? line
                                                                                                : nullptr);
    double heading = static_cast<double>(info->getHeading()) * kDegrees;
    if (std::isfinite(heading)) {
        heading = std::fmod(heading, 360.0);
        if (heading < 0.0) heading += 360.0;
        if (heading >= 360.0) heading -= 360.0;
    }
    boxLine(formatText(line, sizeof line, kHudTextHeading, "f", heading) ? line : nullptr);
    if (targeted) rangeLine(targetRange_);
}

void HudSystem::rangeLine(double range) {
    char line[kLineSize];
    if (range > 0.0) {
        const double nm = range * kNauticalMiles;
        boxLine(formatText(line, sizeof line, nm < 10.0 ? kHudTextRangeNear : kHudTextRangeFar, "f", nm)
                    ? line
                    : nullptr);
    } else {
        boxLine(text(kHudTextNoRange));
    }
}

bool HudSystem::enemyTitleShown(bool forTarget) const {
    if (!forTarget || !showMissionState_ || !targetKnown_) return false;
    ObjectInfo* info = infoOf(livePlayer(player_));
    return info != nullptr && info->getProperty(37) != 0;
}

// --- Boxes

void HudSystem::playerBox(GameObject* player) {
    ObjectInfo* info = infoOf(player);
    if (info == nullptr) return;
    colorControl_ = true;
    beginBox(bottomLeft_[0], bottomLeft_[1], 5, normalColor_);
    boxLine(info->getName());
    flightLines(info, false);
    char line[kLineSize];
    // The throttle in percent, and the afterburner stage's word while one burns.
    const bool drawn = formatText(line, sizeof line, kHudTextPlayerLast, "f", info->getFloatValue(4) * 100.0);
    if (drawn && info->getProperty(19) > 0) {
        const char* extra = text(kHudTextValue19);
        if (extra != nullptr) strAppend(line, extra, sizeof line);
        hudServices().gfx->gfxSetTextColor(&warningColor2_);
    }
    boxLine(drawn ? line : nullptr);
    endBox();
    colorControl_ = false;
}

void HudSystem::aircraftBox(GameObject* object, bool friendly, bool targeted, const float corner[2]) {
    ObjectInfo* info = infoOf(object);
    if (info == nullptr) return;
    const bool title = !friendly && enemyTitleShown(targeted);
    const int lines = (targeted ? 5 : 4) + (title ? 1 : 0);
    if (targeted && !targetKnown_) {
        unknownBox(object, corner, lines);
        return;
    }
    ColorRGBA color = friendly ? friendlyColor_ : enemyColor_;
    if (remotePlayer_) {
        color.r = remoteColor_[0];
        color.g = remoteColor_[1];
        color.b = remoteColor_[2];
    }
    beginBox(corner[0], corner[1], lines, color);
    if (title) boxLine(text(kHudTextEnemyFirst));
    if (remotePlayer_)
        boxLine(remoteName_);
    else
        boxLine(friendly ? info->getName() : info->getTypeFullName());
    flightLines(info, targeted);
    endBox();
}

void HudSystem::unknownBox(GameObject* object, const float corner[2], int lines) {
    ObjectInfo* info = infoOf(object);
    beginBox(corner[0], corner[1], lines, unknownColor_);
    boxLine(text(kHudTextUnknownTitle));
    flightLines(info, true);
    endBox();
}

void HudSystem::groundBox(GameObject* object, bool friendly, bool targeted, const float corner[2]) {
    ObjectInfo* info = infoOf(object);
    if (info == nullptr) return;
    const bool title = !friendly && enemyTitleShown(targeted);
    const int lines = (targeted ? 4 : 3) + (title ? 1 : 0);
    beginBox(corner[0], corner[1], lines, friendly ? friendlyColor_ : enemyColor_);
    if (title) boxLine(text(kHudTextEnemyFirst));
    if (friendly && info->getProperty(0) == kWarship)
        boxLine(info->getName());
    else
        boxLine(info->getTypeFullName());
    groundLines(info, targeted);
    endBox();
}

void HudSystem::waypointTargetBox(int32_t target) {
    ObjectInfo* info = infoOf(livePlayer(player_));
    const bool title = showMissionState_ && info != nullptr && info->getProperty(37) != 0;
    beginBox(bottomRight_[0], bottomRight_[1], title ? 3 : 2, enemyColor_);
    if (title) boxLine(text(kHudTextEnemyFirst));
    char name[kLineSize] = {};
    MsnInterface* msn = hudServices().msn;
    if (msn != nullptr) msn->msnGetTargetName(target, name, sizeof name);
    boxLine(name);
    const double dx = waypointTargetPosition_[0] - playerPosition_[0];
    const double dy = waypointTargetPosition_[1] - playerPosition_[1];
    const double dz = waypointTargetPosition_[2] - playerPosition_[2];
    rangeLine(std::sqrt(dx * dx + dy * dy + dz * dz));
    endBox();
}
