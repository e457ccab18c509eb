/*
 * Shows timed messages and a status line in a window that grows upward from its bottom edge. A
 * message is formatted, wrapped into lines and put into a ring of places, whose oldest line and
 * line count are shared by adding, updating and rendering. Updating ages the lines and drops
 * expired ones; rendering draws them from oldest to newest with the status line below. The start
 * method must come before the settings are loaded, as it fetches the graphics interface, and until
 * a ring is allocated only the status line can be shown.
 */
#include "services/Notices/message_system.h"

#include <cstdio>
#include <cstring>

#include "support/ini_file.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "support/text_style.h"

namespace {

constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kLinesPerScreen = 0.0020833334f;  // 1 / 480: text sizes are given for 480 lines
constexpr float kTripleWideScale = 0.333333f;

// A null source gives white.
void copyColor(float to[4], const float* from) { std::memcpy(to, from ? from : kWhite, 4 * sizeof(float)); }

}  // namespace

void MessageSystem::start() {
    maxMessages_ = firstMessage_ = visibleMessages_ = statusShown_ = 0;
    font_ = background_ = -1;
    ring_.blockArrayFree();
    ImInterface* im = moduleGlobals().im;
    imGet(im, "TXT", &txt_);
    imGet(im, "GFX", &gfx_);
}

// The pointers are cleared after the release, so the null checks in the drawing and measuring code
// hold from then on.
void MessageSystem::stop() {
    msgUnloadSettings();
    ImInterface* im = moduleGlobals().im;
    imRelease(im, "GFX", &gfx_);
    imRelease(im, "TXT", &txt_);
    gfx_ = nullptr;
    txt_ = nullptr;
}

void MessageSystem::msgLoadSettings(const char* iniFile) {
    IniFile ini(iniFile, 0, 0, kIniReadReserve);

    TextFontSettings style{};
    iniGetTextFont(&style, &ini, "Font");
    font_ = gfx_ ? gfx_->gfxCreateFont(&style) : -1;
    iniGetTextAlignment(&alignment_, &ini, "Font");

    // A count below 1 leaves the ring without places: adding then does nothing.
    int32_t count = ini.iniGetInt("Notices", "MaxMessages", 0);
    if (count > kMaxMessagePlaces) {
        dbgPrint("Notices: MaxMessages %d limited to %d", count, kMaxMessagePlaces);
        count = kMaxMessagePlaces;
    }
    messageTime_ = ini.iniGetFloat("Notices", "MessageTime", 1.0f);
    fadeTime_ = ini.iniGetFloat("Notices", "MessageFadeTime", 1.0f);
    // The reciprocal saves a division per line when rendering; a fade time of 0 gives rate 0 and
    // not a division by zero.
    fadeRate_ = fadeTime_ > 0.0f ? 1.0f / fadeTime_ : 0.0f;

    // Empties the ring and sets the maximum to 0 first, so the maximum is above 0 only if the
    // allocation below succeeds.
    msgUnloadSettings();
    if (count > 0 && ring_.blockArrayAlloc(count)) maxMessages_ = count;

    char image[260];
    ini.iniGetString("MessageWindow", "BackgroundImage", "", image, sizeof image);
    background_ = image[0] != '\0' && gfx_ ? gfx_->gfxLoadTexture(image, 1, 1) : -1;
    float left = 0, top = 0, right = 0, bottom = 0;
    ini.iniGetFloatPair("MessageWindow", "TopLeftPosition", left, top);
    ini.iniGetFloatPair("MessageWindow", "BottomRightPosition", right, bottom);
    const float verticalBorder = ini.iniGetFloat("MessageWindow", "VerticalBorder", 0.0f);
    const float horizontalBorder = ini.iniGetFloat("MessageWindow", "HorizontalBorder", 0.0f);

    // The height is the larger of what the font needs and an equal share of the window. Size 12
    // with borders of 0.005 needs 0.025 + 0.01 = 0.035; a window 0.4 high for 8 messages gives
    // 0.05, which wins.
    lineHeight_ = static_cast<float>(style.size) * kLinesPerScreen + 2.0f * verticalBorder;
    if (maxMessages_ > 0) {
        const float share = (bottom - top) / static_cast<float>(maxMessages_);
        if (share > lineHeight_) lineHeight_ = share;
    }
    if (alignment_ & kTextAlignCenter)
        anchorX_ = (left + right) / 2.0f;
    else if (alignment_ & kTextAlignRight)
        anchorX_ = right - horizontalBorder;
    else
        anchorX_ = left + horizontalBorder;
    // baseY_ is where the lowest line is drawn. With bottom 0.9, line height 0.05 and border 0.005
    // it is 0.875 for middle, 0.895 for bottom and 0.855 for top alignment.
    if (alignment_ & kTextAlignMiddle)
        baseY_ = bottom - lineHeight_ * 0.5f;
    else if (alignment_ & kTextAlignBottom)
        baseY_ = bottom - verticalBorder;
    else
        baseY_ = verticalBorder + bottom - lineHeight_;
    windowLeft_ = left;
    windowBottom_ = bottom;
    windowWidth_ = right - left;
    // Every alignment wraps at the window's inner width.
    wrapWidth_ = windowWidth_ - 2.0f * horizontalBorder;

    // Three screens side by side: the window moves to the middle one.
    CameraObject* camera = gfx_ ? gfx_->gfxGetCamera() : nullptr;
    CameraParams* params = nullptr;
    if (camera) camera->cameraGetParams(&params);
    if (params && params->tripleWide) {
        // Positions are shifted and scaled, widths only scaled: a left edge of 0.25 becomes 1.25 /
        // 3, about 0.417, and a width of 0.5 becomes about 0.167. Heights stay as they are.
        anchorX_ = (anchorX_ + 1.0f) * kTripleWideScale;
        windowLeft_ = (windowLeft_ + 1.0f) * kTripleWideScale;
        windowWidth_ *= kTripleWideScale;
        wrapWidth_ *= kTripleWideScale;
    }
}

// A maximum of 0 is what makes the adding, updating and drawing code keep away from the freed
// ring. The font, the background and the status line are left alone.
void MessageSystem::msgUnloadSettings() {
    ring_.blockArrayFree();
    maxMessages_ = firstMessage_ = visibleMessages_ = 0;
}

// Only red, green and blue of the given colour count, as addLine sets the alpha to 1.
void MessageSystem::msgAddColoredMessage(const float* color, const char* format, ...) {
    va_list args;
    va_start(args, format);
    addFormatted(color, format, args);
    va_end(args);
}

void MessageSystem::msgAddMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    addFormatted(kWhite, format, args);
    va_end(args);
}

void MessageSystem::msgSetColoredStatusLine(const float* color, const char* format, ...) {
    va_list args;
    va_start(args, format);
    setStatus(color, format, args);
    va_end(args);
}

void MessageSystem::msgSetStatusLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    setStatus(kWhite, format, args);
    va_end(args);
}

// The text is formatted into the one buffer that wrapAndAdd then cuts up in place, so each message
// must be finished before the next begins.
void MessageSystem::addFormatted(const float* color, const char* format, va_list args) {
    if (strIsEmpty(format) || maxMessages_ <= 0) return;
    // A longer result is cut at the buffer's end.
    std::vsnprintf(wrapBuffer_, sizeof wrapBuffer_, format, args);
    float rgba[4];
    copyColor(rgba, color);
    wrapAndAdd(rgba);
}

// Works without a ring. The text is kept as one unwrapped line, and a later call before the next
// render replaces it.
void MessageSystem::setStatus(const float* color, const char* format, va_list args) {
    if (strIsEmpty(format)) return;
    statusShown_ = 1;
    copyColor(statusColor_, color);
    std::vsnprintf(statusText_, sizeof statusText_, format, args);
}

float MessageSystem::textWidth(const char* text) {
    // With no graphics every text measures 0 and so fits, which makes each message a single line.
    if (gfx_ == nullptr) return 0.0f;
    float width = 0.0f, height = 0.0f;
    gfx_->gfxGetTextSizeRel(text, &width, &height);
    return width;
}

// If only about 8 characters fit, "one two three" is cut at its last space: "one two" is added and
// "three" goes round again. Each round starts behind the cut, so the rest gets shorter and the
// loop ends.
void MessageSystem::wrapAndAdd(const float color[4]) {
    // Lines are measured in the window's own font, whatever font the frame selected last.
    if (gfx_ != nullptr && font_ >= 0) gfx_->gfxSelectFont(font_);
    char* rest = wrapBuffer_;
    for (;;) {
        if (textWidth(rest) <= wrapWidth_) {
            addLine(color, rest);
            return;
        }
        // The longest run of whole words that fits: cut at each space from the end in turn.
        char* cut = nullptr;
        // Each space is replaced by a terminator to measure the part before it, and put back if
        // that part is still too wide. If no cut fits, the text is whole again when it is added
        // below.
        for (char* p = rest + std::strlen(rest); p > rest && cut == nullptr;) {
            if (*--p != ' ') continue;
            *p = '\0';
            if (textWidth(rest) <= wrapWidth_)
                cut = p;
            else
                *p = ' ';
        }
        addLine(color, rest);
        if (cut == nullptr) return;  // no space to cut at: the rest is one line, however wide
        rest = cut + 1;
    }
}

void MessageSystem::addLine(const float color[4], const char* text) {
    if (maxMessages_ <= 0) return;
    int32_t place;
    // With 4 places, the oldest at 3 and 2 lines in use, the new line goes to (3 + 2) % 4 = 1. In
    // a full ring it overwrites the oldest line, and the next one becomes the oldest.
    if (visibleMessages_ < maxMessages_) {
        place = (firstMessage_ + visibleMessages_) % maxMessages_;
        ++visibleMessages_;
    } else {
        place = firstMessage_;
        if (++firstMessage_ >= maxMessages_) firstMessage_ = 0;
    }
    MessageEntry* e = ring_.record(place);
    e->active = 1;
    std::memcpy(e->color, color, sizeof e->color);
    // Rendering lowers the alpha as a line fades, so a reused place must start opaque again.
    e->color[3] = 1.0f;
    // The fade is added to the display time: with 1 second each, a line is opaque for one second
    // and fades during the next.
    e->timeLeft = fadeTime_ + messageTime_;
    strCopy(e->text, text, sizeof e->text);
}

int MessageSystem::msgUpdate(float seconds) {
    // Both values are saved because the loop changes the members. With 4 places and lines at 3, 0
    // and 1, the expiry of 3 moves the start to 0, yet the next step must still visit (3 + 1) % 4
    // = 0.
    const int32_t first = firstMessage_, visible = visibleMessages_;
    for (int32_t i = 0; i < visible && maxMessages_ > 0; ++i) {
        const int32_t place = (first + i) % maxMessages_;
        MessageEntry* e = ring_.record(place);
        bool expired = e->active == 0;
        if (!expired) {
            e->timeLeft -= seconds;
            // Written as a negation so that a time that is not a number expires as well.
            if (!(e->timeLeft > 0.0f)) {
                e->active = 0;
                expired = true;
            }
        }
        if (!expired) continue;
        // Lines start with equal times, so older ones run out first and the start moves on one
        // place for each.
        if (place == firstMessage_ && ++firstMessage_ >= maxMessages_) firstMessage_ = 0;
        --visibleMessages_;
    }
    if (visibleMessages_ <= 0) firstMessage_ = 0;
    return visibleMessages_;
}

void MessageSystem::msgRender() {
    if (visibleMessages_ <= 0 && !statusShown_) return;
    if (gfx_ == nullptr) {
        // The request is dropped even when nothing can be drawn, so an old status line does not
        // turn up later.
        statusShown_ = 0;
        return;
    }
    const float h = lineHeight_ * static_cast<float>(visibleMessages_ + (statusShown_ ? 1 : 0));
    if (background_ >= 0)
        gfx_->gfxDrawImageRel(windowLeft_, windowBottom_ - h, windowWidth_, h, background_, 1);
    gfx_->gfxSelectFont(font_);
    gfx_->gfxBeginText();
    // Starts one line above the first. With baseY_ 0.855, line height 0.05, two messages and a
    // status line, y begins at 0.705, the messages are drawn at 0.755 and 0.805, and the status
    // line at 0.855.
    float y = baseY_ - h;
    for (int32_t i = 0; i < visibleMessages_ && maxMessages_ > 0; ++i) {
        y += lineHeight_;
        MessageEntry* e = ring_.record((firstMessage_ + i) % maxMessages_);
        if (!e->active) continue;
        // Falls from 1 to 0 over the fade time: with a fade of 2 seconds and 0.5 left, (0.5 - 2) *
        // 0.5 + 1 = 0.25.
        if (e->timeLeft < fadeTime_) e->color[3] = (e->timeLeft - fadeTime_) * fadeRate_ + 1.0f;
        const ColorRGBA color{e->color[0], e->color[1], e->color[2], e->color[3]};
        gfx_->gfxSetTextColor(&color);
        gfx_->gfxDrawTextRel(e->text, anchorX_, y, 0, alignment_);
    }
    if (statusShown_) {
        const ColorRGBA color{statusColor_[0], statusColor_[1], statusColor_[2], statusColor_[3]};
        gfx_->gfxSetTextColor(&color);
        gfx_->gfxDrawTextRel(statusText_, anchorX_, y + lineHeight_, 0, alignment_);
        // A status line lasts for one render, so a caller that wants it to stay must set it again
        // before each.
        statusShown_ = 0;
    }
    gfx_->gfxEndText();
}
