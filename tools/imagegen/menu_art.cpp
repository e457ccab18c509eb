/*
 * Draws the menu pictures in memory and writes them as BMP files. writeMenuArt goes through the
 * list of menuArtFileNames and picks the drawing function by position, so the two must change
 * together. The 24-bit pages are painted in layers: get24 reads back what is already there and
 * drawButton blends a panel over it. The 8-bit pictures store palette indices instead. The main
 * menu's rectangles serve both the drawing and the hot-spot map, which keeps the two aligned.
 */
#include "tools/imagegen/menu_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "graphics/imagefile/image.h"
#include "platform/os/file.h"
#include "tools/imagegen/art_pixels.h"
#include "tools/imagegen/sample_art.h"

namespace {

using art::channel;
using art::mix;
using art::put24;
using art::Rgb;

using art::kPi;

// The bytes lie as blue, green, red, so p[2] is the red one. The position must be inside the
// image, and the image must have three bytes a pixel.
Rgb get24(Image& image, int x, int y) {
    const uint8_t* p = image.pixels() + static_cast<ptrdiff_t>(y) * image.rowPitch() + x * 3;
    return {static_cast<float>(p[2]), static_cast<float>(p[1]), static_cast<float>(p[0])};
}

// Right and bottom are exclusive, as in the loops of drawButton: kMainQuickButton covers x 40 to
// 259 and y 200 to 259.
bool inside(const ArtRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Icons in a unit square around their centre (u, v in -1 .. 1): true where the icon is drawn.
bool barsIcon(float u, float v) {
    return std::fabs(u) < 0.8f &&
           (std::fabs(v + 0.5f) < 0.12f || std::fabs(v) < 0.12f || std::fabs(v - 0.5f) < 0.12f);
}

bool gearIcon(float u, float v) {
    const float r = std::hypot(u, v);
    const float a = std::atan2(v, u);
    // Eight teeth: cos(8a) rises above 0.3 eight times around the circle, and there the outer
    // radius is 0.88 instead of 0.72.
    const float teeth = 0.72f + 0.16f * (std::cos(8.0f * a) > 0.3f ? 1.0f : 0.0f);
    return r < teeth && r > 0.3f;
}

// Points left: the head opens from its tip at u = -0.85 to a half height of 0.675 at u = -0.1,
// where the shaft takes over.
bool arrowIcon(float u, float v) {
    const bool head = u > -0.85f && u < -0.1f && std::fabs(v) < (u + 0.85f) * 0.9f;
    const bool shaft = u >= -0.1f && u < 0.8f && std::fabs(v) < 0.18f;
    return head || shaft;
}

// A button panel: darkened, tinted interior, light frame, the icon at its left; the room right of the
// icon is left for the label of the menu item laid over it.
void drawButton(Image& image, const ArtRect& r, const std::function<bool(float, float)>& icon) {
    // The icon sits in a square as wide as the panel is high. For kMainQuickButton its centre is
    // (70, 230) and the scale 19.2, so u = 1 falls at x = 89.2. The rectangle has to lie within
    // the image, since get24 does not clip.
    const float iconX = r.left + (r.bottom - r.top) * 0.5f, iconY = (r.top + r.bottom) * 0.5f;
    const float iconScale = (r.bottom - r.top) * 0.32f;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const bool frame = x < r.left + 2 || x >= r.right - 2 || y < r.top + 2 || y >= r.bottom - 2;
            // The order decides what wins: the tint, the lighter upper half, the icon, and the
            // frame over all of them.
            Rgb c = mix(get24(image, x, y), Rgb{16, 28, 70}, 0.7f);
            if (y < (r.top + r.bottom) / 2) c = mix(c, Rgb{80, 110, 180}, 0.2f);
            if (icon((x - iconX) / iconScale, (y - iconY) / iconScale)) c = Rgb{255, 200, 80};
            // The label right of the icon is the menu item's own text, drawn over the picture.
            if (frame) c = Rgb{200, 214, 236};
            put24(image, x, y, c);
        }
}

Image* paletted(int width, int height, const std::vector<Rgb>& colours) {
    Image* image = bmpImageCreate(width, height, 8);
    if (image == nullptr || !image->isValid()) return image;
    uint8_t* pal = image->palette();
    // An entry takes four bytes: blue, green, red and a zero. Colours past the 256th are ignored,
    // as an 8-bit index cannot reach them.
    for (size_t i = 0; i < colours.size() && i < 256; ++i) {
        pal[4 * i] = channel(colours[i].b);
        pal[4 * i + 1] = channel(colours[i].g);
        pal[4 * i + 2] = channel(colours[i].r);
        pal[4 * i + 3] = 0;
    }
    return image;
}

void put8(Image& image, int x, int y, uint8_t index) {
    image.pixels()[static_cast<ptrdiff_t>(y) * image.rowPitch() + x] = index;
}

// Each pixel starts as magenta, the colour key, and stays so unless shade writes c; the value
// shade returns is not consulted.
Image* keyedFrame(int size, const std::function<bool(int, int, Rgb&)>& shade) {
    Image* image = bmpImageCreate(size, size, 24);
    if (image == nullptr || !image->isValid()) return image;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgb c{255, 0, 255};
            shade(x, y, c);
            put24(*image, x, y, c);
        }
    return image;
}

}  // namespace

// Paints over the picture from makeMenuBackground in place. Both button panels must fit, which
// takes at least 260 x 350 pixels.
Image* makeMainMenu(int width, int height) {
    Image* image = makeMenuBackground(width, height);
    if (image == nullptr || !image->isValid()) return image;
    // A banner across the top.
    for (int y = 40; y < 120 && y < height; ++y)
        for (int x = 0; x < width; ++x) put24(*image, x, y, mix(get24(*image, x, y), Rgb{10, 16, 40}, 0.55f));
    drawButton(*image, kMainQuickButton, barsIcon);
    drawButton(*image, kMainOptionsButton, gearIcon);
    return image;
}

Image* makeMainMenuHotSpots(int width, int height) {
    Image* image = paletted(width, height, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}});
    if (image == nullptr || !image->isValid()) return image;
    // The three rectangles do not overlap, so the order of the tests does not matter.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put8(*image, x, y,
                 inside(kMainQuickButton, x, y)     ? 1
                 : inside(kMainOptionsButton, x, y) ? 6
                 : inside(kMainEmblem, x, y)        ? 10
                                                    : 0);
    return image;
}

Image* makeOptionsPage(int width, int height) {
    Image* image = bmpImageCreate(width, height, 24);
    if (image == nullptr || !image->isValid()) return image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = mix(Rgb{30, 40, 62}, Rgb{10, 14, 24}, static_cast<float>(y) / height);
            if (x % 40 == 0 || y % 40 == 0) c = mix(c, Rgb{70, 90, 130}, 0.35f);
            const bool panel = x >= 300 && x < width - 40 && y >= 70 && y < height - 60;
            if (panel) c = mix(c, Rgb{52, 66, 100}, 0.6f);
            // Without y > 100 the rows would start too early: at y = 80 the remainder is -20,
            // which is below 6 as well. The row after the first spans y = 160 to 165.
            if (panel && (y - 100) % 60 < 6 && y > 100) c = Rgb{120, 140, 180};  // option rows
            put24(*image, x, y, c);
        }
    // The buttons come last because they blend with the page already painted. Their rectangles
    // reach x = 760 and y = 580, so the page must be at least that large.
    drawButton(*image, kOptionsQuickButton, barsIcon);
    drawButton(*image, kOptionsBackButton, arrowIcon);
    return image;
}

Image* makeQuickMenu(int width, int height) {
    enum : uint8_t { kKey, kFrame, kBody, kIcon, kDivider };
    Image* image = paletted(width, height,
                            {{255, 0, 255}, {200, 214, 236}, {22, 32, 66}, {255, 200, 80}, {90, 110, 160}});
    if (image == nullptr || !image->isValid()) return image;
    const int half = height / 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Cut corners are keyed.
            const int corner =
                std::min(std::min(x, width - 1 - x), 6) + std::min(std::min(y, height - 1 - y), 6);
            uint8_t index = kBody;
            // A corner is cut where the distances to the two nearest sides add up to less than 6:
            // (3, 2) is keyed, (3, 3) is not. This test precedes the frame test, which would
            // otherwise paint over the corner.
            if (corner < 6) {
                index = kKey;
            } else if (x < 2 || x >= width - 2 || y < 2 || y >= height - 2) {
                index = kFrame;
            } else if (std::abs(y - half) < 1) {
                index = kDivider;
            } else {
                // Each entry centres its icon in a square at the left of its own half. At height
                // 130 the centres are (32.5, 32.5) and (32.5, 97.5) and the scale is 19.5.
                const int rowTop = y < half ? 0 : half;
                const float cx = half * 0.5f, cy = rowTop + half * 0.5f, s = half * 0.3f;
                const bool icon =
                    y < half ? gearIcon((x - cx) / s, (y - cy) / s) : arrowIcon((x - cx) / s, (y - cy) / s);
                if (icon) index = kIcon;  // the entry's label is its menu item's text
            }
            put8(*image, x, y, index);
        }
    return image;
}

Image* makeCursorFrame(int index, int count, int size) {
    // Half a step off the cycle, so that no two frames of it are alike.
    const float pulse = 0.5f + 0.5f * std::cos(2.0f * kPi * (index + 0.25f) / std::max(1, count));
    return keyedFrame(size, [&](int x, int y, Rgb& c) {
        // An arrow from the top-left corner: the tip at (1, 1).
        const bool body = y >= 1 && x >= 1 && x <= y * 0.62f + 1 && y < size * 0.75f;
        // A slanted strip that starts inside the body and runs on below it: at size 24 it spans y
        // = 11 to 22, while the body ends at y = 17.
        const bool tail = x >= y * 0.35f && x <= y * 0.35f + 4 && y >= size * 0.45f && y < size - 1;
        if (!body && !tail) return false;
        const bool edge =
            x == 1 || std::fabs(x - (y * 0.62f + 1)) < 1.0f || y == static_cast<int>(size * 0.75f) - 1;
        c = edge ? Rgb{20, 20, 30} : mix(Rgb{255, 255, 255}, Rgb{255, 196, 64}, pulse);
        return true;
    });
}

Image* makeWaitFrame(int index, int count, int size) {
    return keyedFrame(size, [&](int x, int y, Rgb& c) {
        const float cx = (size - 1) * 0.5f, radius = size * 0.34f;
        // The dots cannot overlap, so the first hit settles the pixel: at size 32 neighbouring
        // centres are about 8.3 pixels apart and a dot's radius is 3.2.
        for (int dot = 0; dot < 8; ++dot) {
            const float a = 2.0f * kPi * dot / 8.0f;
            const float dx = x - (cx + radius * std::cos(a)), dy = y - (cx + radius * std::sin(a));
            if (std::hypot(dx, dy) > size * 0.1f) continue;
            // How many places this dot trails the lit one. For index 3 of 8, dot 3 gives 0, dot 2
            // gives 1 and dot 4 gives 7; the added 16 keeps the remainder from going negative.
            const int behind = (index * 8 / std::max(1, count) - dot + 16) % 8;
            c = mix(Rgb{255, 220, 120}, Rgb{70, 80, 110}, behind / 5.0f);
            return true;
        }
        return false;
    });
}

std::vector<std::string> menuArtFileNames() {
    std::vector<std::string> names{"MainMenu.bmp", "MainMenuHotSpots.bmp", "OptionsPage.bmp",
                                   "QuickMenu.bmp"};
    char name[32];
    // File numbers start at 1 but frame indices at 0: Cursor01.bmp holds frame 0.
    for (int i = 1; i <= kCursorFrames; ++i) {
        std::snprintf(name, sizeof name, "Cursor%02d.bmp", i);
        names.emplace_back(name);
    }
    for (int i = 1; i <= kWaitFrames; ++i) {
        std::snprintf(name, sizeof name, "Wait%02d.bmp", i);
        names.emplace_back(name);
    }
    return names;
}

bool writeMenuArt(const std::string& folder, std::string& error) {
    const std::vector<std::string> names = menuArtFileNames();
    for (size_t i = 0; i < names.size(); ++i) {
        const int n = static_cast<int>(i);
        // Positions 0 to 3 are the single pictures, 4 to 7 the cursor frames and 8 to 15 the wait
        // frames, so n = 8 gives wait frame 0. The last branch takes whatever is left, so a new
        // name needs a branch ahead of it.
        Image* image = n == 0                  ? makeMainMenu(kBackgroundWidth, kBackgroundHeight)
                       : n == 1                ? makeMainMenuHotSpots(kBackgroundWidth, kBackgroundHeight)
                       : n == 2                ? makeOptionsPage(kBackgroundWidth, kBackgroundHeight)
                       : n == 3                ? makeQuickMenu(kQuickMenuWidth, kQuickMenuHeight)
                       : n < 4 + kCursorFrames ? makeCursorFrame(n - 4, kCursorFrames, kCursorSize)
                                               : makeWaitFrame(n - 4 - kCursorFrames, kWaitFrames, kWaitSize);
        if (!art::writeArtImage(image, folder + "/" + names[i], error)) return false;
    }
    return true;
}
