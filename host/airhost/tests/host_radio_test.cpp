// The radio of the sample game in a real headless flight: the tower and the wingman's check-in are
// composed and their speech files all exist, and the time skip of the transit mission jumps ahead to
// the objective, where the permission check stops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/airhost/host_program.h"
#include "host/airhost/tests/sample_game_flight.h"
#include "testing/core_log.h"
#include "testing/game_copy.h"
#include "testing/golden_picture.h"
#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The sample game as links, with the test's missions beside the game's own.
void linkGameWithMission(const testkit::TempDir& dir, const std::string& name, const std::string& text) {
    for (const fs::directory_entry& entry : fs::directory_iterator(AIRHOST_GAME_DIR)) {
        const std::string entryName = entry.path().filename().string();
        if (entryName != "Screenshots" && entryName != "Missions")
            testkit::linkGameEntry(entry.path(), dir.path());
    }
    fs::create_directory(fs::path(dir.path()) / "Missions");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(AIRHOST_GAME_DIR) / "Missions"))
        fs::create_symlink(entry.path(), fs::path(dir.path()) / "Missions" / entry.path().filename());
    if (!name.empty()) dir.write("Missions/" + name, text);
}

std::string gameFile(const std::string& relative) {
    std::ifstream in(std::string(AIRHOST_GAME_DIR) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool anyContains(const testkit::CoreLog& log, const std::string& part) {
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&part](const std::string& l) { return l.find(part) != std::string::npos; });
}

int16_t sampleAt(const std::string& wav, size_t i) {
    return static_cast<int16_t>(static_cast<uint8_t>(wav[i]) | static_cast<uint8_t>(wav[i + 1]) << 8);
}

// The samples of a 16-bit PCM wave file as floats, its channels averaged; its rate through rate.
std::vector<float> waveSamples(const std::string& bytes, uint32_t* rate) {
    std::vector<float> out;
    auto u32 = [&bytes](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) |
                                     static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                     static_cast<uint8_t>(bytes[at + 2]) << 16 |
                                     static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return out;
    int channels = 1;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = u32(at + 4);
        const std::string id = bytes.substr(at, 4);
        if (id == "fmt " && at + 24 <= bytes.size()) {
            channels = std::max(1, static_cast<int>(sampleAt(bytes, at + 10)));
            *rate = u32(at + 12);
        } else if (id == "data") {
            const size_t end = std::min(bytes.size(), at + 8 + size);
            for (size_t i = at + 8; i + 2 * channels <= end; i += 2 * channels) {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c) sum += sampleAt(bytes, i + 2 * c);
                out.push_back(sum / channels);
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

// The samples at another rate (linear interpolation).
std::vector<float> resampled(const std::vector<float>& in, uint32_t from, uint32_t to) {
    if (from == to || in.empty()) return in;
    const size_t n = static_cast<size_t>(static_cast<double>(in.size()) * to / from);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double at = static_cast<double>(i) * from / to;
        const size_t k = static_cast<size_t>(at);
        const double t = at - static_cast<double>(k);
        out[i] = static_cast<float>(in[k] * (1.0 - t) + (k + 1 < in.size() ? in[k + 1] : 0.0f) * t);
    }
    return out;
}

void fft(std::vector<std::complex<double>>& a, bool inverse) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double angle = 2.0 * M_PI / static_cast<double>(len) * (inverse ? 1.0 : -1.0);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
    if (inverse)
        for (std::complex<double>& x : a) x /= static_cast<double>(n);
}

// The best normalised correlation of the piece anywhere in the recording (1: the very samples, scaled),
// with the sample where it starts.
double bestMatch(const std::vector<float>& recording, const std::vector<float>& piece, size_t* where) {
    if (piece.empty() || recording.size() < piece.size()) return 0.0;
    size_t n = 1;
    while (n < recording.size() + piece.size()) n <<= 1;
    std::vector<std::complex<double>> a(n), b(n);
    for (size_t i = 0; i < recording.size(); ++i) a[i] = recording[i];
    double pieceEnergy = 0.0;
    for (size_t i = 0; i < piece.size(); ++i) {
        b[i] = piece[i];
        pieceEnergy += static_cast<double>(piece[i]) * piece[i];
    }
    fft(a, false);
    fft(b, false);
    for (size_t i = 0; i < n; ++i) a[i] *= std::conj(b[i]);
    fft(a, true);
    // The recording's energy under the piece at each start, as a running sum.
    std::vector<double> energy(recording.size() + 1, 0.0);
    for (size_t i = 0; i < recording.size(); ++i)
        energy[i + 1] = energy[i] + static_cast<double>(recording[i]) * recording[i];
    double best = 0.0;
    for (size_t k = 0; k + piece.size() <= recording.size(); ++k) {
        const double e = energy[k + piece.size()] - energy[k];
        if (e < pieceEnergy * 1e-4) continue;  // silence matches nothing
        const double c = a[k].real() / std::sqrt(e * pieceEnergy);
        if (c > best) {
            best = c;
            *where = k;
        }
    }
    return best;
}

// The runway start of the sample strike with the player's pair flying as one element of a finger
// four, so that its wingman is in the player's element and checks in.
TEST(HostRadio, TheGroundStartHearsTheTowerAndTheWingmansCheckIn) {
    std::string mission = gameFile("Missions/SelkieStrike.MSN");
    const size_t at = mission.find("FormationType=Pair");
    ASSERT_NE(at, std::string::npos);
    mission.replace(at, 18, "FormationType=Finger Four");
    // The same flight twice, the second without the speech files: a headless flight mixes its sound
    // on the flight's own clock, so the two recordings differ only by what the radio said.
    std::string wavs[2];
    for (int silent = 0; silent < 2; ++silent) {
        SCOPED_TRACE(silent ? "without speech" : "with speech");
        testkit::TempDir dir;
        linkGameWithMission(dir, "RadioCheck.MSN", mission);
        if (silent) fs::remove(fs::path(dir.path()) / "Speech");
        testkit::withSmallDisplay(AIRHOST_GAME_DIR, dir.path());
        testkit::CoreLog log(false);
        HostOptions options;
        options.gameDir = dir.path();
        options.headless = true;
        options.flight = true;
        // The wingman's "copy" is heard whole in the recording from near frame 740 on.
        options.frames = 800;
        options.screenshotEvery = 150;
        options.mission = "RadioCheck";
        options.soundWav = dir.file("radio.wav");
        ASSERT_EQ(runHost(options), 0);
        EXPECT_EQ(countStarting(log, "Radio call 65: speaker "), 1) << "the wingman checks in once";
        EXPECT_GE(countStarting(log, "Radio call 21: ") + countStarting(log, "Radio call 22: "), 1);
        if (!silent) {
            EXPECT_FALSE(anyContains(log, "Unable to open audio stream file"));
        }
        EXPECT_FALSE(anyContains(log, "has reference count"));
        wavs[silent] = dir.read("radio.wav");
    }
    // The mix holds sound: the engines and the radio.
    const std::string& wav = wavs[0];
    ASSERT_GT(wav.size(), 44u);
    int peak = 0;
    for (size_t i = 44; i + 1 < wav.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(sampleAt(wav, i))));
    EXPECT_GT(peak, 1000);
    // What the radio said: the one recording less the other. The wingman's "copy" is in it as its
    // file holds it (whatever the speaker and variation the composer chose); fragments nobody spoke,
    // in the same voices, match only as any speech does.
    uint32_t rate = 0, silentRate = 0;
    std::vector<float> said = waveSamples(wavs[0], &rate);
    const std::vector<float> unsaid = waveSamples(wavs[1], &silentRate);
    ASSERT_GT(rate, 0u);
    ASSERT_EQ(rate, silentRate);
    said.resize(std::min(said.size(), unsaid.size()));
    for (size_t i = 0; i < said.size(); ++i) said[i] -= unsaid[i];
    auto bestOf = [&](const char* fragment) {
        double best = 0.0;
        int pieces = 0;
        for (int speaker = 1; speaker <= 3; ++speaker)
            for (int variation = 1; variation <= 3; ++variation) {
                char name[64];
                std::snprintf(name, sizeof name, "Speech/%s%d_%02d.wav", fragment, speaker, variation);
                uint32_t pieceRate = 0;
                const std::vector<float> piece = waveSamples(gameFile(name), &pieceRate);
                if (piece.empty()) continue;
                ++pieces;
                size_t where = 0;
                best = std::max(best, bestMatch(said, resampled(piece, pieceRate, rate), &where));
            }
        EXPECT_GE(pieces, 3) << fragment << ": one file for each speaker at least";
        return best;
    };
    EXPECT_GT(bestOf("Copy"), 0.95) << "the check-in's fragment found in the recording";
    for (const char* unspoken : {"Bandit", "Angels", "Commit"})
        EXPECT_LT(bestOf(unspoken), 0.8) << unspoken << ": a fragment not spoken matches far less";
}

// The tower's taxi call is shown as a subtitle: the same runway start flown twice, with and without
// the radio's subtitles, gives the same screenshots but for text in the message lines at the top.
TEST(HostRadio, TheTowersCallIsSeenAsASubtitle) {
    std::vector<testkit::Picture> shots[2];
    for (int subtitles = 0; subtitles < 2; ++subtitles) {
        testkit::TempDir dir;
        linkGameWithMission(dir, "", "");
        if (subtitles == 0) testkit::withoutSubtitles(AIRHOST_GAME_DIR, dir.path());
        testkit::CoreLog log(false);
        HostOptions options;
        options.gameDir = dir.path();
        options.headless = true;
        options.flight = true;
        options.frames = 240;
        options.screenshotEvery = 40;
        options.mission = "SelkieStrike";
        ASSERT_EQ(runHost(options), 0);
        ASSERT_GE(countStarting(log, "Radio call 21: ") + countStarting(log, "Radio call 22: "), 1);
        testkit::CountingMem pictureMemory;
        for (int i = 0; i < 6; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "/Screenshots/shot%05d.bmp", i);
            testkit::Picture shot;
            ASSERT_TRUE(testkit::readGoldenPicture(dir.path() + name, &shot)) << name;
            shots[subtitles].push_back(shot);
        }
    }
    size_t differing = 0;
    for (size_t i = 0; i < shots[0].size(); ++i) {
        const testkit::Picture& plain = shots[0][i];
        const testkit::Picture& titled = shots[1][i];
        ASSERT_EQ(plain.pixels.size(), titled.pixels.size());
        for (size_t p = 0; p < plain.pixels.size(); ++p) {
            if (plain.pixels[p] == titled.pixels[p]) continue;
            ++differing;
            EXPECT_LT(static_cast<int>(p) / plain.width, plain.height / 3)
                << "screenshot " << i << ": not text";
        }
    }
    EXPECT_GT(differing, 100u) << "the subtitle's text";
}

// The transit: Ctrl+N skips the quiet legs in steps of a minute until the permission check refuses at
// the objective waypoint.
TEST(HostRadio, TheTransitSkipsToItsObjective) {
    testkit::TempDir dir;
    linkGameWithMission(dir, "", "");
    testkit::withSmallDisplay(AIRHOST_GAME_DIR, dir.path());
    dir.write("skip.txt", "frame 30 key down LCONTROL\nframe 31 key tap N\nframe 33 key up LCONTROL\n");
    testkit::CoreLog log(false);
    HostOptions options;
    options.gameDir = dir.path();
    options.headless = true;
    options.flight = true;
    options.frames = 600;
    options.mission = "Transit";
    options.inputFile = dir.file("skip.txt");
    ASSERT_EQ(runHost(options), 0);
    ASSERT_EQ(countStarting(log, "Time skip: "), 1);
    const auto line = std::find_if(log.lines.begin(), log.lines.end(),
                                   [](const std::string& l) { return l.rfind("Time skip: ", 0) == 0; });
    float from = 0.0f, to = 0.0f;
    int steps = 0;
    ASSERT_EQ(std::sscanf(line->c_str(), "Time skip: %f s -> %f s, %d steps", &from, &to, &steps), 3)
        << *line;
    EXPECT_GT(steps, 1);
    EXPECT_NEAR(to - from, 60.0f * steps, 0.5f);
    // The skip stopped at the objective: the player's pair flies on from short of Gull Camp's
    // objective point (16300, 16700), some 40 km along its route from where it started.
    const auto after = std::find_if(line, log.lines.end(), [](const std::string& l) {
        return l.rfind("Mission control: frame ", 0) == 0 && l.find("player at") != std::string::npos;
    });
    ASSERT_NE(after, log.lines.end());
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(after->c_str() + after->find("player at"), "player at %lf %lf %lf", &x, &y, &z), 3);
    EXPECT_LT(std::hypot(x - 16300.0, y - 16700.0), 3000.0) << *after;
    EXPECT_FALSE(anyContains(log, "has reference count"));
}

}  // namespace
