// The two modal popups of the menu manager: the message box (a text and up to seven buttons, chosen by
// the box type) and the input box (a prompt, a one-line edit field, an okay and a cancel button). Both
// are laid out from sections of the start-up INI ([MessageBox], [InputBox]) when the run starts, cover
// the current menu while they are open and run their own frame loop (MenuManager::runBoxLoop) until
// the user answers. A message box of type 0 or 1 is a notice that returns at once and stays on screen.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "support/interfaces/dsp.h"
#include "support/interfaces/input_records.h"

class EditItem;
class IniFile;
class MenuItem;

inline constexpr int kMessageBoxButtons = 7;
inline constexpr int kBoxTextSize = 256;

inline size_t boxTextLength(const char* text) { return text != nullptr ? std::strlen(text) : 0; }
// The text a box shows or keeps waiting, whoever asked for it: every character that could steer a
// terminal (the lines that log it) or break the box's line escaped (strEscapeControls), a text
// escaped already left as it is; null stays null.
class BoxText {
public:
    explicit BoxText(const char* text);
    const char* get() const { return null_ ? nullptr : text_.c_str(); }

private:
    std::string text_;
    bool null_;
};

// What both boxes have: the rectangle, the popup surface (widened for a long text), the text surface
// and their settings.
struct BoxFrame {
    int32_t defined = 0;  // its section was found
    DspRect rect{0, 0, 0, 0};
    DspBitmapSurface* surface = nullptr;
    DspTextSurface* text = nullptr;
    TextSettings textSettings{};
    int32_t hasTextSettings = 0;
    PanelSettings panel{};
    int32_t hasPanel = 0;
    int32_t borderSize = 0;
    int32_t widening = 0;  // how much wider than the rectangle the surface was made

    // Position, Width, Height, TextSetting, the panel keys and BorderSize of the section.
    void read(DspInterface* dsp, IniFile* ini, const char* section);
    // The text surface (centred on the box at height y), the box surface widened symmetrically for a
    // text wider than the box less its borders, both shown and raised.
    void show(DspInterface* dsp, const char* text, int textY);
    void destroySurfaces(DspInterface* dsp);
    int left() const { return rect.left - widening / 2; }
    int width() const { return rect.right - rect.left + widening; }
    int height() const { return rect.bottom - rect.top; }
};

struct MessageBoxState {
    int32_t open = 0;
    int32_t closesOnInput = 0;
    int32_t result = -1;
    int32_t type = 0;
    BoxFrame frame;
    MenuItem* buttons[kMessageBoxButtons] = {};
    int32_t pressed = -1;
    int32_t hover = -1;
    int32_t released = -1;

    void read(DspInterface* dsp, IniFile* ini);
    void reset(DspInterface* dsp);
    // The result of the key or mouse event (-1 none yet).
    void handleInput(const InputMessage& message);
};

struct InputBoxState {
    int32_t open = 0;
    int32_t done = 0;
    int32_t result = 0;
    BoxFrame frame;
    char buffer[kBoxTextSize] = {};
    int32_t messageTextOffset = 0;
    int32_t pressed = -1;
    int32_t hover = -1;
    int32_t released = -1;
    MenuItem* items[3] = {};  // the edit field, the okay button, the cancel button

    void read(DspInterface* dsp, IniFile* ini);
    void reset(DspInterface* dsp);
    void handleInput(const InputMessage& message);
    EditItem* edit() const;
    // Ends the box with result (the edit field's text kept in the buffer for 1).
    void finish(int answer);
};

// The Enter and Escape results of a message box type (types 2 to 7), -1 for the others.
int messageBoxEnterResult(int type);
int messageBoxEscapeResult(int type);
// The box frame: hover found among the active items by the mouse, their states set, every active one
// updated.
void updateBoxItems(MenuItem* const* items, int count, int pressed, int* hover, int elapsedMs);
