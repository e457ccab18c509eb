// MSG: the message system. Short text messages scroll up in a window of the flight screen and fade
// away; a status line is drawn for a single frame under them. The adding operations take a
// printf-style format and its arguments; an empty or null format does nothing.
#pragma once

// Operations in slot order.
class MsgInterface {
public:
    // Reads the message-window settings from the INI file and allocates the message ring.
    virtual void msgLoadSettings(const char* iniFile) = 0;
    // Frees the ring.
    virtual void msgUnloadSettings() = 0;
    // color: red, green, blue, alpha (0..1). Word-wrapped to the window.
    virtual void msgAddColoredMessage(const float* color, const char* format, ...)
        __attribute__((format(printf, 3, 4))) = 0;
    // The same in white.
    virtual void msgAddMessage(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // The status line of the next msgRender only.
    virtual void msgSetColoredStatusLine(const float* color, const char* format, ...)
        __attribute__((format(printf, 3, 4))) = 0;
    virtual void msgSetStatusLine(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    // Ages the messages; returns how many are visible.
    virtual int msgUpdate(float seconds) = 0;
    // Draws the window; inside the scene, with the frame's other 2-D drawing.
    virtual void msgRender() = 0;

protected:
    ~MsgInterface() = default;
};
