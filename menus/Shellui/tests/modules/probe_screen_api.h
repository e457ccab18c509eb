// What the Shellui tests share with their menu-code module (Probemenucode): a test registers a
// ScreenProbe under "PRB"; each screen of the module reports every call the menu system makes to it
// and posts the messages the probe answers with, through its own MNU.
#pragma once

#include "support/interfaces/input_records.h"
#include "support/interfaces/mnu.h"

class MenuScreen;

inline constexpr int kProbeMaxPosts = 4;

class ScreenProbe {
public:
    // A call of a screen: "init" (InitMenuCode), "exit" (ExitMenuCode), "update", "activate" (value
    // the flag), "notify" (the value), "input" (input the event). Fills at most kProbeMaxPosts
    // messages to post and returns how many.
    virtual int screenCall(MenuScreen* screen, const char* operation, int value, const InputMessage* input,
                           MenuMessage* posts) = 0;
    // Whether an input event also goes through the base screen (clicks and Escape on items that lead
    // to a menu).
    virtual int baseInput() = 0;

protected:
    ~ScreenProbe() = default;
};

// Keys of the module's screen when no probe is registered (scan codes).
enum ProbeScreenKey {
    kProbeKeyClose = 0x2E,    // C: MENU_CLOSE
    kProbeKeyBack = 0x30,     // B: MENU_BACK
    kProbeKeyQuit = 0x2D,     // X: MENU_EXIT 2
    kProbeKeyFly = 0x21,      // F: MENU_EXIT 1
    kProbeKeyDefault = 0x1F,  // S: MENU_SWITCH -1 (the default menu)
};
