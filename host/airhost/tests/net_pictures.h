// The screenshots of the network tests' processes, found by their log: a process run with
// --screenshot-every logs "Airhost: screenshot Screenshots\shotNNNNN.bmp" for each picture, so a
// picture is told by the log lines around it.
#pragma once

#include <algorithm>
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

// The picture with a box blanked (black): its content differs from run to run (a session name made
// unique, a time flown).
struct Blank {
    int x0, y0, x1, y1;  // x1, y1 excluded
};
inline testkit::Picture blanked(testkit::Picture shot, std::initializer_list<Blank> boxes) {
    for (const Blank& b : boxes)
        for (int y = b.y0; y < b.y1 && y < shot.height; ++y)
            for (int x = b.x0; x < b.x1 && x < shot.width; ++x)
                shot.pixels[static_cast<size_t>(y) * shot.width + x] = 0;
    return shot;
}

}  // namespace nettest
