/*
 * Draws the progress of a load as a picture, a bar and two texts, redrawn when work is reported
 * rather than by a timer. configure must come first, since it sets the picture name and the bar
 * that setPicture and start go on to change. start then fits the layout to the display and fades
 * in, advance adds units and redraws, and finish fades out and releases. The services are held by
 * reference and must outlive the object; snd, fad and txt may be null, gfx may not.
 */
#include "flight/Aerodyn/loading_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "flight/Aerodyn/flight_service.h"
#include "support/checked_format.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/fad.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/picture.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/txt.h"
#include "support/strings.h"

namespace aerodyn {

namespace {

constexpr float kThird = 0.333333f;
constexpr const char* kReadyText = "Pull trigger to begin";

}  // namespace

LoadingScreen::LoadingScreen(const FlightServices& services) : s_(services) {}

// Covers a load that ends without finish. finish clears textLoaded_, so the text table is not
// unloaded a second time here.
LoadingScreen::~LoadingScreen() {
    if (picture_ != nullptr) s_.gfx->gfxReleasePicture(&picture_);
    if (textLoaded_ && s_.txt) s_.txt->txtUnloadTextFile(settings_.TextFile);
}

void LoadingScreen::configure(const LoadingScreenSettings& settings) {
    settings_ = settings;
    strCopy(pictureName_, settings.BackgroundImage, kSettingText);
    // A fade time that cannot be waited for counts as none.
    fadeTime_ = std::isfinite(settings.FadeTime) && settings.FadeTime > 0.0f ? settings.FadeTime : 0.0f;
    // The bar is given in image pixels: without an image size there is nothing to divide by.
    const int32_t* r = settings.ProgressBarRect;
    hasBar_ = settings.imageWidth > 0 && settings.imageHeight > 0;
    if (hasBar_) {
        // Pixels become fractions of the image, so the bar keeps its place on the picture at any
        // resolution: x 256 of a 1024 wide image gives 0.25.
        bar_[0] = static_cast<float>(r[0]) / static_cast<float>(settings.imageWidth);
        bar_[1] = static_cast<float>(r[1]) / static_cast<float>(settings.imageHeight);
        bar_[2] = static_cast<float>(r[2]) / static_cast<float>(settings.imageWidth);
        bar_[3] = static_cast<float>(r[3]) / static_cast<float>(settings.imageHeight);
    }
    if (s_.txt != nullptr && !strIsEmpty(settings_.TextFile)) {
        s_.txt->txtLoadTextFile(settings_.TextFile);
        textLoaded_ = 1;
        // The table must be loaded before its names can be looked up. Without a table both indices
        // stay at -1, and draw leaves the texts out.
        loadingText_ = s_.txt->txtGetTextIndex(settings_.TextFile, settings_.LoadingTextStringID);
        percentText_ = s_.txt->txtGetTextIndex(settings_.TextFile, settings_.PercentTextStringID);
    }
}

void LoadingScreen::setPicture(const char* file) {
    if (strIsEmpty(file) || strEqual(file, pictureName_, 0)) return;
    strCopy(pictureName_, file, kSettingText);
    // The old picture is released before its pointer is overwritten, as nothing else refers to it.
    // start keeps a picture loaded here and does not load another.
    if (picture_ != nullptr) s_.gfx->gfxReleasePicture(&picture_);
    picture_ = s_.gfx->gfxLoadPicture(pictureName_);
}

void LoadingScreen::start() {
    offset_ = 0.0f;
    widthScale_ = 1.0f;
    margin_ = 0.008f;
    CameraObject* camera = s_.gfx->gfxGetCamera();
    CameraParams* params = nullptr;
    if (camera != nullptr) camera->cameraGetParams(&params);
    if (params != nullptr && params->tripleWide) {
        // Three screens side by side: everything goes to the middle one.
        offset_ = (0.0f + 1.0f) * kThird;
        widthScale_ *= kThird;
        // Left and right are moved in place: 0.25 becomes about 0.417. Unlike offset_, widthScale_
        // and margin_, they are not reset above, so a second start needs a new configure first, or
        // the bar is squeezed twice.
        bar_[0] = (bar_[0] + 1.0f) * kThird;
        bar_[2] = (bar_[2] + 1.0f) * kThird;
        margin_ *= kThird;
    }
    if (s_.snd != nullptr && !strIsEmpty(settings_.StreamAudio))
        s_.snd->sndPlayStream(settings_.StreamAudio, settings_.LoopAudio);
    font_ = s_.gfx->gfxCreateFont(&settings_.font);
    if (picture_ == nullptr && !strIsEmpty(pictureName_)) picture_ = s_.gfx->gfxLoadPicture(pictureName_);
    total_ = 0;
    if (s_.fad != nullptr) {
        s_.fad->fadSetFadeTime(fadeTime_);
        s_.fad->fadFadeIn(0);
    }
    // Zero units set the percentage and draw the empty bar, so that there is an image on screen
    // while the fade runs.
    advance(0);
    waitForFade();
}

void LoadingScreen::advance(int32_t units) {
    total_ += units;
    const int32_t range = settings_.ProgressBarRange;
    // With a range of 200, 50 units give 25 percent. The result is not capped at 100.
    percent_ = range != 0 ? static_cast<float>(total_) * 100.0f / static_cast<float>(range) : 0.0f;
    for (int buffer = 0; buffer < 2; ++buffer) draw();
}

void LoadingScreen::draw() {
    GfxInterface* gfx = s_.gfx;
    gfx->gfxBeginScene();
    gfx->gfxClearBackground();
    gfx->gfxSetAntialias(0);
    if (picture_ != nullptr) picture_->pictureDrawRel(offset_, 0.0f, widthScale_, 1.0f);
    if (hasBar_) {
        const ColorRGBA color{settings_.TextFontColor[0], settings_.TextFontColor[1],
                              settings_.TextFontColor[2], settings_.TextFontColor[3]};
        const float middle = (bar_[1] + bar_[3]) * 0.5f;
        gfx->gfxSelectFont(font_);
        gfx->gfxSetTextColor(&color);
        gfx->gfxBeginText();
        // This compares units, not the percentage: at exactly 100 the bar is still drawn, at 110
        // the ready text replaces it.
        if (total_ > 100) {
            gfx->gfxDrawTextRel(kReadyText, (bar_[0] + bar_[2]) * 0.5f, middle, 0,
                                kTextAlignCenter | kTextAlignMiddle);
        } else {
            const float topLeft[2] = {bar_[0], bar_[1]};
            const float bottomRight[2] = {bar_[2], bar_[3]};
            gfx->gfxDrawRectangleRel(topLeft, bottomRight, &color);
            // Only the right edge moves: a bar from 0.25 to 0.75 at 40 percent is filled up to
            // 0.45.
            const float filled[2] = {bar_[0] + (bar_[2] - bar_[0]) * percent_ * 0.01f, bar_[3]};
            gfx->gfxFillRectangleRel(topLeft, filled, &color);
            if (s_.txt != nullptr && loadingText_ >= 0) {
                const char* text = s_.txt->txtGetTextByIndex(settings_.TextFile, loadingText_);
                if (text != nullptr)
                    gfx->gfxDrawTextRel(text, bar_[0] - margin_, middle, 0,
                                        kTextAlignRight | kTextAlignMiddle);
            }
            if (s_.txt != nullptr && percentText_ >= 0) {
                const char* pattern = s_.txt->txtGetTextByIndex(settings_.TextFile, percentText_);
                if (pattern != nullptr) {
                    // The pattern comes from the data: one double and nothing else.
                    char text[128];
                    formatChecked(text, sizeof text, pattern, "f", static_cast<double>(percent_));
                    gfx->gfxDrawTextRel(text, bar_[2] + margin_, middle, 0,
                                        kTextAlignLeft | kTextAlignMiddle);
                }
            }
        }
    }
    gfx->gfxEndText();
    gfx->gfxEndScene();
    gfx->gfxPresent();
}

void LoadingScreen::waitForFade() {
    // Without a fader a fade is over at once.
    if (s_.fad == nullptr) return;
    // Restarts the clock so that the time spent loading does not count as the first frame of the
    // fade.
    s_.clk->clkReset();
    for (;;) {
        s_.clk->clkTick();
        const uint32_t ms = std::min<uint32_t>(s_.clk->clkGetFrameMs(), INT32_MAX);
        const int done = s_.fad->fadUpdate(static_cast<int>(ms));
        // This loop blocks its caller until the fader reports the end, so the sound has to be
        // updated from here.
        if (s_.snd != nullptr) s_.snd->sndUpdate();
        if (done) break;
    }
}

void LoadingScreen::finish() {
    // The fade runs to its end before anything is released, and the stream plays on until then.
    if (s_.fad != nullptr) s_.fad->fadFadeOut(0);
    waitForFade();
    if (s_.snd != nullptr && s_.snd->sndIsStreamPlaying()) s_.snd->sndStopStream();
    if (picture_ != nullptr) s_.gfx->gfxReleasePicture(&picture_);
    if (textLoaded_ && s_.txt != nullptr) s_.txt->txtUnloadTextFile(settings_.TextFile);
    textLoaded_ = 0;
}

}  // namespace aerodyn
