// COM: the radio command menu of a flight (module Radiochat). The player opens it with a control,
// picks items with the number keys 1 to 9 and 0, walks into sub-menus and gives orders to the
// wingmen or requests to the mission. Loaded and held by the flight engine for one flight.
#pragma once

// Operations in slot order.
class ComInterface {
public:
    // Reads the radio data file (menus, texts, window), registers the key listeners 2 to 11 and
    // sets the items' enable state from the mission.
    virtual void comLoadRadioMenu(const char* dataFile) = 0;
    // Removes the key listeners and frees the menus.
    virtual void comUnloadRadioMenu() = 0;
    // Opens the root menu, or closes the open menu.
    virtual void comToggleMenu() = 0;
    // keyCode 2 to 11 stands for items 1 to 9 and 10.
    virtual void comSelectItem(int keyCode) = 0;
    // Counts the open menu's display time down; closes it when the player is gone.
    virtual void comUpdate(float seconds) = 0;
    // Draws the open menu.
    virtual void comRender() = 0;

protected:
    ~ComInterface() = default;
};
