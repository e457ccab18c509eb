// The screenshots of the network tests' processes, found by their log: a process run with
// --screenshot-every logs "Airhost: screenshot Screenshots\shotNNNNN.bmp" for each picture, so a
// picture is told by the log lines around it. And what a cockpit picture shows where: a logged
// position projected into it, and the pixels of a box that stand out from the sky.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/airhost/tests/net_process.h"
#include "testing/golden_picture.h"

namespace nettest {

// The file of the n-th screenshot (1: the first) the log names after the first line holding each of
// the markers (after the latest of them); empty when there is none.
inline std::string shotAfter(const std::string& log, const std::string& game,
                             const std::vector<const char*>& markers, int n) {
    const std::string text = contents(log);
    const std::string head = "Airhost: screenshot ";
    size_t at = 0;
    for (const char* marker : markers) {
        const size_t found = text.find(marker);
        if (found == std::string::npos) return {};
        at = std::max(at, found);
    }
    for (int i = 0; i < n; ++i) {
        at = text.find(head, at + 1);
        if (at == std::string::npos) return {};
    }
    const size_t start = at + head.size();
    const size_t end = text.find_first_of("\r\n", start);
    std::string name = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (char& c : name)
        if (c == '\\') c = '/';
    return game + "/" + name;
}

// A box of a picture's pixels.
struct Box {
    int x0, y0, x1, y1;  // x1, y1 excluded
};

// The picture with boxes blanked (black): their content differs from run to run (a session name made
// unique, a time flown).
inline testkit::Picture blanked(testkit::Picture shot, std::initializer_list<Box> boxes) {
    for (const Box& b : boxes)
        for (int y = b.y0; y < b.y1 && y < shot.height; ++y)
            for (int x = b.x0; x < b.x1 && x < shot.width; ++x)
                shot.pixels[static_cast<size_t>(y) * shot.width + x] = 0;
    return shot;
}

// The session's name above a debriefing page (800 x 600), unique to the test process.
inline constexpr Box kSessionName{200, 66, 600, 100};
// The debriefing pictures of two players, taken 100 to 150 frames after both were back on Alice's
// machine and 150 to 200 on Bob's: once its picture is taken, each says so in the chat (Alice 160
// frames after both were back, Bob 210). Bob leaves once Alice's line has reached him (kAliceSaidShot
// in his log) and Alice once Bob has left, so that neither page loses the other player before its
// picture, however differently a busy machine runs the two. The page's chat and its entry line
// (kDebriefChat) are blanked in the pictures: the other's line may have come or not.
inline constexpr const char* kAliceSaysShot = "frame +160 key tap 1\nframe +2 key tap RETURN\n";
inline constexpr const char* kBobSaysShot = "frame +210 key tap 2\nframe +2 key tap RETURN\n";
inline constexpr const char* kAliceSaidShot = "Network: chat Alice:1";
inline constexpr Box kDebriefChat{40, 376, 480, 528};

// Where a point appears in a picture of the sample game's cockpit view from an eye moving along a
// direction with its wings level (z up): a pinhole camera looking along the direction with a 60
// degree horizontal field of view, its axis at the picture's centre. False for a point behind the eye.
struct PicturePoint {
    double x, y;
    double depth;  // the point's distance along the direction
    double focal;  // pixels across for one metre across at one metre's depth
};
inline bool cockpitPicturePoint(const Position& eye, const double along[3], const Position& point, int width,
                                int height, PicturePoint* out) {
    const double length = std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]);
    if (length <= 0) return false;
    const double f[3] = {along[0] / length, along[1] / length, along[2] / length};
    // Right is the direction across z; up completes the frame.
    const double across = std::sqrt(f[0] * f[0] + f[1] * f[1]);
    if (across <= 0) return false;
    const double r[3] = {f[1] / across, -f[0] / across, 0};
    const double u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
    const double v[3] = {point.x - eye.x, point.y - eye.y, point.z - eye.z};
    const double depth = v[0] * f[0] + v[1] * f[1] + v[2] * f[2];
    if (depth <= 0) return false;
    out->depth = depth;
    out->focal = (width / 2.0) / std::tan(30.0 * M_PI / 180.0);
    const double scale = out->focal / depth;
    out->x = width / 2.0 + (v[0] * r[0] + v[1] * r[1] + v[2] * r[2]) * scale;
    out->y = height / 2.0 - (v[0] * u[0] + v[1] * u[1] + v[2] * u[2]) * scale;
    return true;
}

// How many pixels of the box (clipped to the picture) differ by more than 40 in a channel from their
// row's median colour over the whole width: against a sky whose colour changes only from row to row,
// the pixels of what is drawn in front of it.
inline int pixelsStandingOut(const testkit::Picture& shot, Box box) {
    int count = 0;
    std::vector<int> channel(static_cast<size_t>(shot.width));
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, shot.height); ++y) {
        int median[3];
        for (int c = 0; c < 3; ++c) {
            for (int x = 0; x < shot.width; ++x)
                channel[x] = static_cast<int>(shot.at(x, y) >> (8 * c) & 0xFF);
            std::nth_element(channel.begin(), channel.begin() + shot.width / 2, channel.end());
            median[c] = channel[shot.width / 2];
        }
        for (int x = std::max(box.x0, 0); x < std::min(box.x1, shot.width); ++x) {
            bool out = false;
            for (int c = 0; c < 3; ++c)
                out = out || std::abs(static_cast<int>(shot.at(x, y) >> (8 * c) & 0xFF) - median[c]) > 40;
            count += out ? 1 : 0;
        }
    }
    return count;
}

}  // namespace nettest
