// The row scrolling shared by the drop-down of LIST and by TEXTAREA and TEXTLIST: the first visible
// row, a current (highlighted) row, the scroll bar at the right edge of the owner's rectangle (track,
// thumb, arrow animations), keys and mouse with auto-repeat, the wheel, thumb and rows-area drags.
// Positions are screen positions. Settings keys (the owner's ScrollBarSetting or ListFieldSetting):
// ScrollBarWidth (16), RepeatDelay (500), RepeatRate (75), MouseSensitivity (10), MouseWheelStep (10),
// UpArrowAnimation, DownArrowAnimation, BorderThickness (0), Spacing (1), HasScrollArea, HasScrollBar,
// ScrollBarColor, ScrollBarBackgroundColor, ScrollBarTransparentBackground, ScrollBarMinimumSize (10),
// ScrollBarSeparatorWidth, ScrollBarSeparatorColor, MouseScrollRate (20). Values that would divide by
// zero or never advance (a row height, wheel step or pixels per row of 0, rates of 0 or below) count
// as 1 (rates: one step per frame).
#pragma once

#include <cstdint>

#include "support/interfaces/dsp.h"
#include "support/interfaces/input_records.h"

class IniFile;

class ScrollView {
public:
    enum Zone { kNone, kRows, kUpArrow, kDownArrow, kThumb, kTrackAbove, kTrackBelow, kExtra };

    ScrollView() = default;
    ScrollView(const ScrollView&) = delete;
    ScrollView& operator=(const ScrollView&) = delete;
    ~ScrollView();

    // The settings of the section (missing: the defaults) and the arrows (hidden).
    void read(IniFile* ini, const char* section);
    // Attaches to the owner's rectangle (screen) with its row counts; the bar shows when attached.
    void attach(DspBitmapSurface* surface, const DspRect& rect, int total, int visible, int rowHeight);
    void detach();
    bool isAttached() const { return attached_ != 0; }
    // New row counts while attached (the geometry follows).
    void setRows(int total, int visible);

    // First row clamped to [0, max(0, total - visible)].
    void setFirstRow(int row);
    // With HasScrollArea clamped to the rows and kept in view; without, the first row moves instead.
    void setCurrentRow(int row);
    int firstRow() const { return first_; }
    int currentRow() const { return current_; }
    int totalRows() const { return total_; }
    int visibleRows() const { return visible_; }

    // One input event with the mouse at (mx, my); true when it changed the rows.
    bool handleInput(const InputMessage* message, int mx, int my);
    // One frame with the mouse at (mx, my) and the left button; true when the rows changed.
    bool update(int elapsedMs, int mx, int my, bool leftDown);
    // The track, thumb, separator and arrows into the attached surface.
    void drawBar();
    // The arrows hidden (owner hidden or detached).
    void hideArrows();

    int zoneAt(int x, int y) const;
    // The rows area (the rectangle less border and bar).
    DspRect rowsRect() const;
    DspRect barRect() const;
    DspRect thumbRect() const;

    // An extra rectangle (zone 7), the LIST field.
    DspRect extra{0, 0, 0, 0};
    int32_t hasExtra = 0;

    int32_t barWidth = 16;
    int32_t repeatDelay = 500;
    int32_t repeatRate = 75;
    int32_t mouseSensitivity = 10;
    int32_t wheelStep = 10;
    int32_t border = 0;
    int32_t margin = 1;
    int32_t hasScrollArea = 0;
    int32_t hasScrollBar = 0;
    uint32_t barColor = 0;
    uint32_t barBackgroundColor = 0;
    int32_t transparentBackground = 0;
    int32_t minimumThumb = 10;
    int32_t separatorWidth = 0;
    uint32_t separatorColor = 0;
    int32_t mouseScrollRate = 20;
    int32_t rowHeight = 1;
    int32_t lastWheel = 0;

private:
    void geometry();
    void apply(const InputMessage& message, bool repeat);
    bool pressZone(int zone, int my);
    void endPress();
    static bool isDown(const InputMessage& message) { return (message.state & kControlLowBitsMask) != 0; }

    DspBitmapSurface* surface_ = nullptr;
    DspRect rect_{0, 0, 0, 0};
    int32_t attached_ = 0;
    int32_t total_ = 0, visible_ = 0, first_ = 0, current_ = 0;
    int32_t trackTop_ = 0, trackBottom_ = 0, thumbLength_ = 0;
    float pixelsPerRow_ = 1.0f;
    float dragRemainder_ = 0.0f;
    int32_t pressedZone_ = kNone;
    int32_t dragStartY_ = 0, dragStartRow_ = 0;
    int32_t rowsDragTimer_ = 0;
    InputMessage recorded_{};
    int32_t hasRecorded_ = 0, recordedMouse_ = 0;
    int32_t repeatTimer_ = 0, repeating_ = 0;
    int32_t keyboardUsed_ = 0;
    int32_t lastMouseX_ = 0, lastMouseY_ = 0;
    DspAnimationSurface* upArrow_ = nullptr;
    DspAnimationSurface* downArrow_ = nullptr;
    int32_t upWidth_ = 0, upHeight_ = 0, downWidth_ = 0, downHeight_ = 0;
};
