// The radio command menu behind COM: the menus read from the radio data file, the window they are
// drawn in, the enable state of the root menu's items worked out from the mission at load, and the
// orders and requests an item gives when it is picked.
#pragma once

#include <cstdint>

#include "support/interfaces/com.h"
#include "support/interfaces/object_handle.h"
#include "support/pointer_array.h"

class GfxInterface;
class ObjInterface;
class MsnInterface;
class ClkInterface;
class TxtInterface;
class CtlInterface;
class AIOrderPart;
class GameObject;
class IniFile;
struct FlightRecord;
struct AircraftMissionRecord;

// Key codes of the number keys 1 to 9 and 0.
inline constexpr int32_t kRadioFirstKey = 2;
inline constexpr int32_t kRadioLastKey = 11;
// Member ids a flight record holds.
inline constexpr int32_t kRadioFlightMembers = 32;

// The key listener the menu registers for the key codes 2 to 11: picks the item of that key in the
// module's menu.
void radioMenuKeyListener(int32_t keyCode, int32_t unused, intptr_t userValue);

struct RadioMenuItem {
    char* lineText;         // "<command number mod 10>. <text>"
    char* subMenuName;      // Menu, null for none
    int32_t menuIndex;      // the menu that holds the item
    int32_t commandNumber;  // CommandNum; also the number key that selects the item
    int32_t subMenuIndex;   // the menu whose Name is subMenuName, -1 for none
    int32_t extraSpace;     // an empty line is left above the item
    int32_t disabled;
};

struct RadioMenu {
    char* name;
    const char* title;  // in the menu text table, not owned; null when the table has none
    PointerArray items;
};

class RadioMenuService final : public ComInterface {
public:
    void comLoadRadioMenu(const char* dataFile) override;
    void comUnloadRadioMenu() override;
    void comToggleMenu() override;
    void comSelectItem(int keyCode) override;
    void comUpdate(float seconds) override;
    void comRender() override;

    // The module object's start acquires GFX, OBJ, MSN, CLK, TXT and CTL (a missing one stays null
    // and its calls are left out); the exit unloads the menus and releases them in reverse order.
    void start();
    void stop();

    // What a test reads back.
    int32_t menuCount() const { return menus_.count(); }
    const RadioMenu* menu(int32_t index) const { return static_cast<const RadioMenu*>(menus_.item(index)); }
    const RadioMenuItem* item(int32_t menuIndex, int32_t itemIndex) const;
    int isOpen() const { return open_; }
    int32_t currentMenu() const { return currentMenu_; }
    float timeLeft() const { return timeLeft_; }
    float windowHeight() const { return windowHeight_; }
    float lineHeight() const { return lineHeight_; }
    int32_t elementSize() const { return elementSize_; }
    int32_t sectionSize() const { return sectionSize_; }
    int sectionLead() const { return sectionLead_; }

private:
    // radio_menu_file.cpp
    void readMenus(IniFile& ini);
    void readItem(IniFile& ini, const char* section, int32_t menuIndex, int32_t number, RadioMenu* menu);
    void linkSubMenus();
    void freeMenus();
    void takeMissionContext();
    void applyEnableRules();
    void setDisabled(int32_t menuIndex, int32_t command, int disabled);
    float menuHeight(int32_t menuIndex) const;

    // radio_orders.cpp
    void giveOrder(const RadioMenuItem& item);
    void sectionOrder(int32_t command);
    void elementOrder(int32_t element, int32_t command);
    void ownFlightOrder(int32_t orderCode, int32_t command);
    void request(int32_t command);
    void requestNearestEnemy();
    // The member's order part when it may be ordered: it exists, is active, is no remote copy, has
    // an order part, and takes orders (43 and 64 answer 0); null otherwise.
    AIOrderPart* eligibleMember(ObjectHandle id);
    AIOrderPart* playerOrderPart();
    ObjectHandle memberId(int32_t position) const;
    void say(ObjectHandle speaker, int32_t conceptCode, const void* data = nullptr);

    // radio_menu.cpp
    // The player object when it exists and is active.
    GameObject* activePlayer();
    void close() { open_ = 0; }

    int32_t background_ = -1;
    int32_t font_ = -1;
    float lineHeight_ = 0.0f;
    float windowHeight_ = 0.0f;
    float windowWidth_ = 0.0f;
    float horizontalBorder_ = 0.0f;
    float verticalBorder_ = 0.0f;
    float left_ = 0.0f;
    float top_ = 0.0f;
    int32_t open_ = 0;
    float timeLeft_ = 0.0f;
    float displayTime_ = 0.0f;
    int32_t currentMenu_ = 0;
    PointerArray menus_;

    char* textFile_ = nullptr;
    float activeColor_[4] = {};
    float disabledColor_[4] = {};
    // The mission context taken at load; the player's flight is null when the mission names none
    // that the lists hold.
    void* missionData_ = nullptr;
    void* missionStatus_ = nullptr;
    AircraftMissionRecord* playerMission_ = nullptr;
    FlightRecord* playerFlight_ = nullptr;
    int32_t playerFlightIndex_ = -1;
    int32_t playerPosition_ = 0;
    int32_t flightSize_ = 0;
    int32_t elementSize_ = 1;
    int32_t sectionSize_ = 1;
    int32_t sectionLead_ = 0;
    uint32_t remoteFlag_ = 0;
    uint32_t identifiedFlag_ = 0;
    int32_t listening_ = 0;

    GfxInterface* gfx_ = nullptr;
    ObjInterface* obj_ = nullptr;
    MsnInterface* msn_ = nullptr;
    ClkInterface* clk_ = nullptr;
    TxtInterface* txt_ = nullptr;
    CtlInterface* ctl_ = nullptr;
};
