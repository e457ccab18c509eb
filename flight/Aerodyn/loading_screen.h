// The loading screen of a flight: a background picture (the player's aircraft when the mission
// names one), a progress bar with a loading text and a percentage, an audio stream, and fades in
// and out through the host's screen fader. It lives from the start of a flight's loading to its
// end; each step of the loading advances it by 10 units.
#pragma once

#include <cstdint>

#include "flight/Aerodyn/flight_settings.h"

class FadInterface;
class PictureObject;

namespace aerodyn {

struct FlightServices;

class LoadingScreen {
public:
    explicit LoadingScreen(const FlightServices& services);
    ~LoadingScreen();
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // Takes the start-up file's [LoadingScreen] settings: loads the screen's text table and finds
    // its two texts.
    void configure(const LoadingScreenSettings& settings);
    // The picture the mission names for the player's aircraft: when it is not empty and differs
    // from the current name, it replaces the background and is loaded at once.
    void setPicture(const char* file);
    // Stream, font, picture, fade in, first drawing; waits for the fade.
    void start();
    // Adds units and draws the screen into both buffers.
    void advance(int32_t units);
    // Fades out, stops the stream and releases the picture and the texts.
    void finish();

    int32_t total() const { return total_; }
    // The percentage drawn last (0 with a range of 0).
    float percent() const { return percent_; }
    // The bar rectangle in screen fractions (left, top, right, bottom); all 0 when the image size
    // or the rectangle is unusable.
    const float* bar() const { return bar_; }

private:
    void draw();
    void waitForFade();

    const FlightServices& s_;
    LoadingScreenSettings settings_{};
    int32_t total_ = 0;
    float percent_ = 0.0f;
    char pictureName_[kSettingText] = {};
    PictureObject* picture_ = nullptr;
    int32_t font_ = -1;
    int32_t loadingText_ = -1;
    int32_t percentText_ = -1;
    int32_t textLoaded_ = 0;
    bool hasBar_ = false;
    float bar_[4] = {};
    float offset_ = 0.0f;
    float widthScale_ = 1.0f;
    float margin_ = 0.008f;
    float fadeTime_ = 0.0f;
};

}  // namespace aerodyn
