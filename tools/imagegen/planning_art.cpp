/*
 * Draws the planning map's icons as 24-bit BMP images and writes them out. makePlanningIcon maps a
 * number to a shape and colour, the shape helpers supply a rule for one pixel, and draw runs that
 * rule over the whole image. A pixel outside the shape gets kKey, as the format used here has no
 * alpha. writePlanningArt uses the position of a file name as the kind, so names and cases must
 * stay in step.
 */
#include "tools/imagegen/planning_art.h"

#include <cmath>
#include <cstdlib>
#include <functional>

#include "graphics/imagefile/image.h"
#include "tools/imagegen/art_pixels.h"

namespace {

using art::Rgb;

using art::kKey;
constexpr Rgb kEnemy{230, 50, 40};
constexpr Rgb kFriendly{60, 140, 255};
constexpr Rgb kOutline{16, 18, 30};
constexpr Rgb kPlan{255, 230, 70};
constexpr Rgb kOver{255, 255, 255};
constexpr Rgb kDown{255, 150, 40};

// shade receives the offset from the centre and c, the offset of the outermost pixels: at size 16
// x and y run from -7.5 to 7.5.
Image* draw(int size, const std::function<Rgb(float x, float y, float c)>& shade) {
    Image* image = bmpImageCreate(size, size, 24);
    if (image == nullptr || !image->isValid()) return image;
    const float c = (size - 1) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) art::put24(*image, x, y, shade(x - c, y - c, c));
    return image;
}

// A filled shape with a dark rim: inside(x, y) for the shape, inside at 1.3 pixels less for the fill.
Image* shape(const std::function<float(float x, float y)>& distance, Rgb fill) {
    return draw(kPlanningIconSize, [&](float x, float y, float c) {
        const float d = distance(x, y) / c;  // 1 at the edge
        if (d > 1.0f) return kKey;
        // The rim takes the outer 1.6 of the distance: at size 16 a distance over 5.9 is outline,
        // anything less is fill.
        return d > 1.0f - 1.6f / c ? kOutline : fill;
    });
}

// An aircraft: a diamond (enemy) or a disc (friendly) with a small plane across it.
Image* aircraft(bool enemy) {
    return draw(kPlanningIconSize, [enemy](float x, float y, float c) {
        const float d = (enemy ? std::fabs(x) + std::fabs(y) : std::hypot(x, y)) / c;
        if (d > 1.0f) return kKey;
        // Key and rim are settled before the plane, so the plane cannot break the outline. In the
        // diamond this trims the wing at (4.5, -1.5), where the distance is 6 and the rim begins
        // at 5.9.
        if (d > 1.0f - 1.6f / c) return kOutline;
        const bool plane = (std::fabs(x) < 1.0f && std::fabs(y) < 5.0f) ||
                           (std::fabs(y + 1.0f) < 1.0f && std::fabs(x) < 5.0f) ||
                           (std::fabs(y - 4.0f) < 0.8f && std::fabs(x) < 2.5f);
        return plane ? Rgb{250, 250, 250} : (enemy ? kEnemy : kFriendly);
    });
}

Image* ring(Rgb colour, bool filled) {
    return draw(kPlanningIconSize, [=](float x, float y, float c) {
        const float r = std::hypot(x, y);
        if (r > c - 1.0f) return kKey;
        if (r > c - 3.5f) return colour;
        if (r > c - 5.0f) return kOutline;
        return filled ? colour : kKey;
    });
}

Image* triangle(Rgb colour) {
    return draw(kPlanningIconSize, [=](float x, float y, float c) {
        // Pointing up: the apex at the top, the base along the bottom row.
        const float t = (y + c) / (2.0f * c);
        const float half = t * c;
        if (t < 0.0f || t > 1.0f || std::fabs(x) > half) return kKey;
        // The 2.2 is measured along the row; across the slanted side it comes to about 2 pixels,
        // matching the two dark rows at the base.
        return std::fabs(x) > half - 2.2f || y > c - 2.0f ? kOutline : colour;
    });
}

Image* target() {
    return draw(kPlanningIconSize, [](float x, float y, float c) {
        const float r = std::hypot(x, y);
        // The arms cross the circle and run on past it: they reach radius 7.5, while the circle
        // spans 3.3 to 5.7.
        const bool cross = (std::fabs(x) < 1.0f || std::fabs(y) < 1.0f) && r < c;
        const bool circle = std::fabs(r - (c - 3.0f)) < 1.2f;
        return cross || circle ? kEnemy : kKey;
    });
}

Image* targetArea() {
    return draw(kPlanningAreaIconSize, [](float x, float y, float c) {
        const float r = std::hypot(x, y);
        if (std::fabs(r - (c - 1.5f)) > 1.2f) return kKey;
        // Dashed: twelve dashes around.
        const float turn = std::atan2(y, x) / 6.2831853f + 0.5f;
        // The turn is cut into 24 steps and the even ones are drawn, which gives the twelve dashes
        // with gaps of the same length.
        return static_cast<int>(turn * 24.0f) % 2 == 0 ? kEnemy : kKey;
    });
}

Image* highlight() {
    return draw(kPlanningHighlightSize, [](float x, float y, float c) {
        // Four corner brackets.
        const float ax = std::fabs(x), ay = std::fabs(y);
        // Each arm is two pixels thick and six long. Between opposite arms 18 pixels stay free,
        // room for a 16-pixel icon.
        const bool edge = (ax > c - 1.6f && ay > c - 6.0f) || (ay > c - 1.6f && ax > c - 6.0f);
        return edge ? kOver : kKey;
    });
}

}  // namespace

Image* makePlanningIcon(int kind) {
    switch (kind) {
    case 0: return aircraft(true);
    case 1:
        // The added 0.5 keeps the square off the border: the outermost pixels come to 7.5 + 0.5 =
        // 8, above c, and are keyed.
        return shape([](float x, float y) { return std::max(std::fabs(x), std::fabs(y)) + 0.5f; }, kEnemy);
    // Weighting y by 1.6 flattens the disc into an ellipse that reaches 7 to each side but only
    // about 4.4 up and down.
    case 2: return shape([](float x, float y) { return std::hypot(x, y * 1.6f) + 0.5f; }, kEnemy);
    case 3: return aircraft(false);
    case 4:
        return shape([](float x, float y) { return std::max(std::fabs(x), std::fabs(y)) + 0.5f; }, kFriendly);
    case 5: return shape([](float x, float y) { return std::hypot(x, y * 1.6f) + 0.5f; }, kFriendly);
    case 6: return ring(kPlan, false);
    case 7: return ring(kOver, false);
    case 8: return ring(kDown, true);
    case 9: return triangle(kPlan);
    case 10: return triangle(kOver);
    case 11: return triangle(kDown);
    case 12: return target();
    case 13: return targetArea();
    case 14: return highlight();
    default: return nullptr;
    }
}

std::vector<std::string> planningArtFileNames() {
    return {"MapIconEnemyAircraft.bmp",  "MapIconEnemyGround.bmp",
            "MapIconEnemyRadar.bmp",     "MapIconFriendlyAircraft.bmp",
            "MapIconFriendlyGround.bmp", "MapIconFriendlyRadar.bmp",
            "MapIconWaypoint.bmp",       "MapIconWaypointOver.bmp",
            "MapIconWaypointDown.bmp",   "MapIconIP.bmp",
            "MapIconIPOver.bmp",         "MapIconIPDown.bmp",
            "MapIconTarget.bmp",         "MapIconTargetArea.bmp",
            "MapIconHighlight.bmp"};
}

bool writePlanningArt(const std::string& folder, std::string& error) {
    const std::vector<std::string> names = planningArtFileNames();
    // The list sets the count. A sixteenth name would need its own case in makePlanningIcon, which
    // returns null for 15.
    for (size_t i = 0; i < names.size(); ++i)
        if (!art::writeArtImage(makePlanningIcon(static_cast<int>(i)), folder + "/" + names[i], error))
            return false;
    return true;
}
