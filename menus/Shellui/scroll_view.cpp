/*
 * Keeps the scroll position of a list of rows and turns keys, wheel, arrows, track clicks and
 * thumb drags into changes of it. read loads the settings and arrows, and attach supplies the
 * surface, rectangle and row counts from which the bar's geometry follows. handleInput then takes
 * single events, while update handles what depends on time or a held button: repeats, drags and
 * hover. Both return whether something changed, and drawBar paints the result. Changes of the
 * first visible row go through setFirstRow, which keeps it in range.
 */
#include "menus/Shellui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "menus/Shellui/animation_settings.h"
#include "menus/Shellui/item_texts.h"
#include "menus/Shellui/menu_keys.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_colors.h"
#include "support/ini_file.h"
#include "support/interfaces/inp.h"

namespace {

using menukeys::inside;
using menukeys::kKeyDown;
using menukeys::kKeyEnd;
using menukeys::kKeyHome;
using menukeys::kKeyPageDown;
using menukeys::kKeyPageUp;
using menukeys::kKeyUp;

int mouseWheel() {
    MenuManager* manager = menuManager();
    return manager != nullptr && manager->inp != nullptr ? manager->inp->inpGetMouseAxis(2) : 0;
}

// Converting a float outside int's range is undefined, so NaN becomes 0 and large values are
// limited before the cast.
int truncToInt(float value) {
    if (!(value == value)) return 0;
    return static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f));
}

}  // namespace

ScrollView::~ScrollView() {
    DspInterface* dsp = itemDisplay();
    if (dsp == nullptr) return;
    if (upArrow_ != nullptr) dsp->dspDestroyAnimationSurface(&upArrow_);
    if (downArrow_ != nullptr) dsp->dspDestroyAnimationSurface(&downArrow_);
}

void ScrollView::read(IniFile* ini, const char* section) {
    // Taken even when the section is missing, so that wheel movement from before this point does
    // not scroll the list.
    lastWheel = mouseWheel();
    if (ini == nullptr || section == nullptr || section[0] == 0 || !ini->iniSectionExists(section)) return;
    barWidth = std::max(0, ini->iniGetInt(section, "ScrollBarWidth", 16));
    repeatDelay = ini->iniGetInt(section, "RepeatDelay", 500);
    repeatRate = ini->iniGetInt(section, "RepeatRate", 75);
    mouseSensitivity = ini->iniGetInt(section, "MouseSensitivity", 10);
    wheelStep = std::max(1, ini->iniGetInt(section, "MouseWheelStep", 10));
    border = std::max(0, ini->iniGetInt(section, "BorderThickness", 0));
    // The margin includes the border: Spacing 1 with BorderThickness 2 gives 3.
    margin = std::max(0, ini->iniGetInt(section, "Spacing", 1)) + border;
    hasScrollArea = ini->iniGetBool(section, "HasScrollArea", 0);
    hasScrollBar = ini->iniGetBool(section, "HasScrollBar", 0);
    if (hasScrollBar) {
        barColor = iniGetColorBytes(ini, section, "ScrollBarColor");
        barBackgroundColor = iniGetColorBytes(ini, section, "ScrollBarBackgroundColor");
    }
    transparentBackground = ini->iniGetBool(section, "ScrollBarTransparentBackground", 0);
    minimumThumb = std::max(1, ini->iniGetInt(section, "ScrollBarMinimumSize", 10));
    separatorWidth = std::max(0, ini->iniGetInt(section, "ScrollBarSeparatorWidth", 0));
    separatorColor = iniGetColorBytes(ini, section, "ScrollBarSeparatorColor");
    mouseScrollRate = ini->iniGetInt(section, "MouseScrollRate", 20);
    DspInterface* dsp = itemDisplay();
    const char* keys[2] = {"UpArrowAnimation", "DownArrowAnimation"};
    DspAnimationSurface** arrows[2] = {&upArrow_, &downArrow_};
    for (int i = 0; i < 2 && dsp != nullptr; ++i) {
        // An arrow without a name or readable settings stays null, and the code below treats both
        // arrows as optional.
        char name[kMenuNameSize];
        AnimationSettings settings{};
        if (!readMenuName(ini, section, keys[i], "", name, sizeof name) || name[0] == 0 ||
            !readAnimationSettings(ini, name, 0, 0, &settings))
            continue;
        *arrows[i] = dsp->dspCreateAnimationSurface(&settings);
    }
    if (upArrow_ != nullptr) upArrow_->getSize(&upWidth_, &upHeight_);
    if (downArrow_ != nullptr) downArrow_->getSize(&downWidth_, &downHeight_);
    // The bar is widened to its widest arrow: a width of 16 with a 20 pixel arrow becomes 20.
    barWidth = std::max({barWidth, upWidth_, downWidth_});
}

void ScrollView::attach(DspBitmapSurface* surface, const DspRect& rect, int total, int visible, int height) {
    surface_ = surface;
    rect_ = rect;
    rowHeight = std::max(1, height);
    // Must be set before geometry(), because barRect gives the bar no width while detached.
    attached_ = 1;
    total_ = std::max(0, total);
    visible_ = std::max(0, visible);
    geometry();
    // Applies the same row again so that it is clamped to the new counts; a shorter list may no
    // longer reach it.
    setFirstRow(first_);
}

void ScrollView::detach() {
    attached_ = 0;
    endPress();
    hideArrows();
}

void ScrollView::setRows(int total, int visible) {
    total_ = std::max(0, total);
    visible_ = std::max(0, visible);
    geometry();
    setFirstRow(first_);
}

void ScrollView::hideArrows() {
    if (upArrow_ != nullptr && upArrow_->isRunning()) upArrow_->startStop(0);
    if (downArrow_ != nullptr && downArrow_->isRunning()) downArrow_->startStop(0);
}

// While detached the bar is empty at the right edge, so rowsRect takes up its width.
DspRect ScrollView::barRect() const {
    const int right = rect_.right - border;
    return DspRect{right - (attached_ ? barWidth : 0), rect_.top + border, right, rect_.bottom - border};
}

DspRect ScrollView::rowsRect() const {
    const DspRect bar = barRect();
    return DspRect{rect_.left + border, rect_.top + border, bar.left, rect_.bottom - border};
}

// Must run again whenever the rectangle or row counts change. With a track of 200 pixels, 50 rows
// and 10 visible, the thumb is 200 * 10 / 50 = 40 pixels and one row is (200 - 40) / 40 = 4
// pixels.
void ScrollView::geometry() {
    const DspRect bar = barRect();
    trackTop_ = bar.top + upHeight_;
    trackBottom_ = bar.bottom - downHeight_;
    const int track = std::max(0, trackBottom_ - trackTop_);
    const int64_t byRows = total_ > 0 ? int64_t{track} * std::min(visible_, total_) / total_ : track;
    // A tiny share is raised to minimumThumb, but the thumb never becomes longer than the track.
    thumbLength_ = static_cast<int32_t>(std::min<int64_t>(track, std::max<int64_t>(minimumThumb, byRows)));
    pixelsPerRow_ = total_ > visible_ ? static_cast<float>(track - thumbLength_) / (total_ - visible_) : 1.0f;
    // If the thumb fills the track the quotient is 0, and update divides by this value.
    if (!(pixelsPerRow_ > 0.0f)) pixelsPerRow_ = 1.0f;
    const int cx = (bar.left + bar.right) / 2;
    if (upArrow_ != nullptr) upArrow_->setPosition(cx - upWidth_ / 2, bar.top);
    if (downArrow_ != nullptr) downArrow_->setPosition(cx - downWidth_ / 2, bar.bottom - downHeight_);
}

DspRect ScrollView::thumbRect() const {
    const DspRect bar = barRect();
    // dragRemainder_ holds the pixels of a drag that do not make up a whole row, so the thumb
    // follows the mouse smoothly. First row 3 at 4 pixels a row with remainder 2 puts it 14 pixels
    // below the track's top.
    const int top = trackTop_ + truncToInt(first_ * pixelsPerRow_ + dragRemainder_);
    const int clamped = std::clamp(top, trackTop_, std::max(trackTop_, trackBottom_ - thumbLength_));
    return DspRect{bar.left, clamped, bar.right, clamped + thumbLength_};
}

void ScrollView::setFirstRow(int row) {
    const int last = std::max(0, total_ - visible_);
    const int clamped = std::clamp(row, 0, last);
    // Past either end the leftover pixels are dropped, so the thumb rests exactly at its limit.
    if (clamped != row) dragRemainder_ = 0.0f;
    first_ = clamped;
}

void ScrollView::setCurrentRow(int row) {
    // Without a scroll area there is no separate current row; it just follows the first visible
    // one.
    if (!hasScrollArea) {
        setFirstRow(row);
        current_ = first_;
        return;
    }
    current_ = std::clamp(row, 0, std::max(0, total_ - 1));
    // Scrolls only as far as needed to show the row: with first row 0 and 10 visible, going to row
    // 12 makes the first row 3.
    if (current_ < first_) setFirstRow(current_);
    if (visible_ > 0 && current_ > first_ + visible_ - 1) setFirstRow(current_ - visible_ + 1);
}

int ScrollView::zoneAt(int x, int y) const {
    if (hasScrollArea && inside(rowsRect(), x, y)) return kRows;
    if (attached_) {
        const DspRect bar = barRect();
        if (upArrow_ != nullptr && inside(DspRect{bar.left, bar.top, bar.right, bar.top + upHeight_}, x, y))
            return kUpArrow;
        if (downArrow_ != nullptr &&
            inside(DspRect{bar.left, bar.bottom - downHeight_, bar.right, bar.bottom}, x, y))
            return kDownArrow;
        if (hasScrollBar) {
            const DspRect thumb = thumbRect();
            // The thumb must be tested before the track, since both track zones reach one pixel
            // into it.
            if (inside(thumb, x, y)) return kThumb;
            if (inside(DspRect{bar.left, trackTop_ - 1, bar.right, thumb.top + 1}, x, y)) return kTrackAbove;
            if (inside(DspRect{bar.left, thumb.bottom - 1, bar.right, trackBottom_ + 1}, x, y))
                return kTrackBelow;
        }
    }
    if (hasExtra && inside(extra, x, y)) return kExtra;
    return kNone;
}

// Performs one step, for the first press as well as each repeat. Mouse steps follow pressedZone_
// and not the message, and they move the view without moving the current row.
void ScrollView::apply(const InputMessage& message, bool) {
    if (message.type == kControlKey) {
        // A key page leaves one row of the old view in sight: with 10 visible it moves 9. A click
        // on the track moves the full 10.
        const int page = std::max(1, visible_ - 1);
        const int base = hasScrollArea ? current_ : first_;
        switch (message.code) {
        case kKeyHome: setCurrentRow(0); break;
        case kKeyUp: setCurrentRow(base - 1); break;
        case kKeyPageUp: setCurrentRow(base - page); break;
        // Without a scroll area, total_ lies past the last valid first row and is clamped to it.
        case kKeyEnd: setCurrentRow(hasScrollArea ? total_ - 1 : total_); break;
        case kKeyDown: setCurrentRow(base + 1); break;
        case kKeyPageDown: setCurrentRow(base + page); break;
        default: break;
        }
        return;
    }
    switch (pressedZone_) {
    case kUpArrow: setFirstRow(first_ - 1); break;
    case kDownArrow: setFirstRow(first_ + 1); break;
    case kTrackAbove: setFirstRow(first_ - std::max(1, visible_)); break;
    case kTrackBelow: setFirstRow(first_ + std::max(1, visible_)); break;
    default: break;
    }
}

// Arrow and track presses act at once and are recorded for update to repeat. Thumb and row presses
// only note their start, and update follows the mouse from there.
bool ScrollView::pressZone(int zone, int my) {
    pressedZone_ = zone;
    dragStartY_ = my;
    dragStartRow_ = first_;
    rowsDragTimer_ = 0;
    if (zone == kUpArrow || zone == kDownArrow || zone == kTrackAbove || zone == kTrackBelow) {
        apply(InputMessage{kControlMouseButton, 0, 0, 1}, false);
        recorded_ = InputMessage{kControlMouseButton, 0, 0, 1};
        hasRecorded_ = recordedMouse_ = 1;
        repeatTimer_ = repeating_ = 0;
        if (zone == kUpArrow && upArrow_ != nullptr) upArrow_->setFrame(2);
        if (zone == kDownArrow && downArrow_ != nullptr) downArrow_->setFrame(2);
        return true;
    }
    return zone == kThumb || zone == kRows;
}

void ScrollView::endPress() {
    pressedZone_ = kNone;
    // Only a recorded mouse press is dropped; a key still held goes on repeating.
    if (recordedMouse_) hasRecorded_ = recordedMouse_ = 0;
    dragRemainder_ = 0.0f;
}

bool ScrollView::handleInput(const InputMessage* message, int mx, int my) {
    if (message == nullptr) return false;
    const int first = first_, current = current_;
    if (message->type == kControlKey) {
        if (!isDown(*message)) {
            // The release of any key ends a key repeat, but not the repeat of a mouse press.
            if (hasRecorded_ && !recordedMouse_) hasRecorded_ = 0;
            return false;
        }
        const int code = message->code;
        if (code != kKeyHome && code != kKeyUp && code != kKeyPageUp && code != kKeyEnd && code != kKeyDown &&
            code != kKeyPageDown)
            return false;
        keyboardUsed_ = 1;
        apply(*message, false);
        // Home and End reach their goal in one step, so they are not recorded for repeating.
        if (code != kKeyHome && code != kKeyEnd) {
            recorded_ = *message;
            hasRecorded_ = 1;
            recordedMouse_ = 0;
            repeatTimer_ = repeating_ = 0;
        }
    } else if (message->type == kControlMouseAxis && message->code == 2) {
        const int now = mouseWheel();
        // Widened to 64 bits so that the difference of two distant axis values cannot overflow.
        const int64_t d = int64_t{now} - lastWheel;
        const int64_t step = std::max(1, wheelStep);
        if (std::llabs(d) > step) {
            const int64_t rows = std::llabs(d) / step;
            setFirstRow(static_cast<int>(
                std::clamp<int64_t>(first_ + (d > 0 ? -rows : rows), INT32_MIN / 2, INT32_MAX / 2)));
            // Advances by whole steps only, so the rest counts next time: with step 10 a movement
            // of 25 scrolls 2 rows and leaves 5. A positive movement scrolls up.
            lastWheel = static_cast<int32_t>(lastWheel + (d > 0 ? rows * step : -rows * step));
        }
    } else if (message->type == kControlMouseButton && message->code == 0) {
        if (!isDown(*message)) {
            endPress();
        } else {
            pressZone(zoneAt(mx, my), my);
        }
    }
    return first != first_ || current != current_;
}

bool ScrollView::update(int elapsedMs, int mx, int my, bool leftDown) {
    const int first = first_, current = current_;
    const int ms = std::max(0, elapsedMs);
    // The button's state is checked as well, so a press ends even if its release never came
    // through handleInput.
    if (pressedZone_ != kNone && !leftDown) endPress();
    // Leaving the pressed zone ends the repeat. This also stops paging once the thumb arrives
    // under the mouse.
    if (pressedZone_ != kNone && recordedMouse_ && zoneAt(mx, my) != pressedZone_) endPress();
    if (hasRecorded_) {
        repeatTimer_ += ms;
        // The first repeat waits for repeatDelay, later ones for repeatRate. With 500 and 75 and
        // frames of 30 ms, the first comes at 510 ms and carries 10 over; the next comes three
        // frames later, at 100.
        const int delay = repeating_ ? repeatRate : repeatDelay;
        if (delay <= 0 || repeatTimer_ >= delay) {
            apply(recorded_, true);
            repeating_ = 1;
            repeatTimer_ = delay > 0 ? repeatTimer_ - delay : 0;
            // Drops the backlog of a long frame, so that it does not cause a burst of steps on the
            // following frames.
            if (repeatTimer_ > repeatRate && repeatRate > 0) repeatTimer_ = 0;
        }
    }
    const DspRect rows = rowsRect();
    if (pressedZone_ == kThumb) {
        // Measured from the start of the press, so rounding does not add up over frames. At 4
        // pixels a row, 10 pixels are 2.5 rows: 2 whole rows and a remainder of 2 pixels.
        const float moved = static_cast<float>(my - dragStartY_) / pixelsPerRow_;
        const int whole = truncToInt(moved);
        setFirstRow(dragStartRow_ + whole);
        dragRemainder_ = (moved - static_cast<float>(whole)) * pixelsPerRow_;
        // Checked again because the line above may have set a remainder although setFirstRow
        // stopped at an end.
        if (first_ != dragStartRow_ + whole) dragRemainder_ = 0.0f;
    } else if (pressedZone_ == kRows && (my <= rows.top || my >= rows.bottom)) {
        // Dragging above or below the rows moves the current row by one every mouseScrollRate ms,
        // or on every frame when the rate is not positive.
        rowsDragTimer_ += ms;
        if (mouseScrollRate <= 0 || rowsDragTimer_ >= mouseScrollRate) {
            rowsDragTimer_ = mouseScrollRate > 0 ? rowsDragTimer_ - mouseScrollRate : 0;
            setCurrentRow(current_ + (my <= rows.top ? -1 : 1));
        }
    } else if (!keyboardUsed_ || std::abs(mx - lastMouseX_) > mouseSensitivity ||
               std::abs(my - lastMouseY_) > mouseSensitivity || pressedZone_ == kRows) {
        // After keyboard use, this is reached only once the mouse has moved more than
        // mouseSensitivity or is pressing the rows; otherwise a resting mouse would take the
        // current row back from the keys.
        if (hasScrollArea && inside(rows, mx, my) && visible_ > 0) {
            // With rows.top 100, margin 1 and row height 20, y 145 gives 44 / 20 = 2, the third
            // visible row. visible_ must be above 0 for the clamp's range to be valid.
            const int offset = std::clamp((my - margin - rows.top) / std::max(1, rowHeight), 0, visible_ - 1);
            const int row = first_ + offset;
            if (row < total_) current_ = row;
        }
        keyboardUsed_ = 0;
        // Stored only in this branch, so after a key the distance counts from the mouse's last
        // accepted position and slow movement adds up.
        lastMouseX_ = mx;
        lastMouseY_ = my;
    }
    if (attached_) {
        const int zone = zoneAt(mx, my);
        // Frame 2 is pressed, 1 hovered and 0 idle; a press takes precedence over hover.
        if (upArrow_ != nullptr) upArrow_->setFrame(pressedZone_ == kUpArrow ? 2 : zone == kUpArrow ? 1 : 0);
        if (downArrow_ != nullptr)
            downArrow_->setFrame(pressedZone_ == kDownArrow ? 2 : zone == kDownArrow ? 1 : 0);
    }
    // A held thumb counts as a change on each frame, since it can move by pixels while the first
    // row stays the same.
    return first != first_ || current != current_ || pressedZone_ == kThumb;
}

void ScrollView::drawBar() {
    if (!attached_ || surface_ == nullptr) return;
    // The rectangles share rect_'s coordinates while drawing is relative to the surface, so
    // rect_'s corner is subtracted.
    const int ox = rect_.left, oy = rect_.top;
    const DspRect bar = barRect();
    if (hasScrollBar) {
        if (!transparentBackground) {
            const DspRectangle track{
                bar.left - ox, trackTop_ - oy, bar.right - ox, trackBottom_ - oy, 0, 0, barBackgroundColor};
            surface_->dspDrawRectangle(&track);
        }
        const DspRect t = thumbRect();
        const DspRectangle thumb{t.left - ox, t.top - oy, t.right - ox, t.bottom - oy, 0, 0, barColor};
        surface_->dspDrawRectangle(&thumb);
    }
    if (separatorWidth > 0) {
        const DspRectangle line{
            bar.left - ox, bar.top - oy, bar.left - ox + separatorWidth, bar.bottom - oy, 0, 0,
            separatorColor};
        surface_->dspDrawRectangle(&line);
    }
    for (DspAnimationSurface* arrow : {upArrow_, downArrow_}) {
        if (arrow == nullptr) continue;
        // Arrows are surfaces of their own; drawing starts them again after hideArrows has stopped
        // them.
        if (!arrow->isRunning()) arrow->startStop(1);
        arrow->bringToFront();
    }
}
