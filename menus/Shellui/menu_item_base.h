// The shared halves of the menu items: MenuItemBase (the flags every item has and the MenuItem
// operations most items leave as they are) and MenuControlBase (the rectangle, mouse position, state
// flags, stickiness and selection sound of items that react to the mouse and keyboard). An item class
// derives from MenuItemBase, from MenuControlBase when it has a control part, and from the further
// parts it hands out, and answers GetInterface for all of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "menus/Shellui/item_texts.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"

class IniFile;

class MenuItemBase : public MenuItem {
public:
    MenuItemBase() = default;
    MenuItemBase(const MenuItemBase&) = delete;
    MenuItemBase& operator=(const MenuItemBase&) = delete;

    // Kind 0 only.
    int GetInterface(int kind, void** out) override;
    void Destroy() override { delete this; }
    int IsActive() override { return active; }
    void SetActive(int flag) override;
    int IsEnabled() override { return enabled; }
    void SetEnabled(int flag) override;
    void SuspendEnabled() override;
    void RestoreEnabled() override;
    int WantsInput() override { return 0; }
    void Update(int) override { redraw = 0; }
    void SetUserValue(int value) override { userValue = value; }
    int GetUserValue() override { return userValue; }
    void RefreshSurfaces() override {}
    void RaiseSurfaces() override {}

    // The end of every reader: Active and Enabled (TRUE) through the setters; savedEnabled = enabled.
    void readFlags(IniFile* ini, const char* section);

    // Items come from the module's allocator; null when it has no memory.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block);

    int32_t active = 0;
    int32_t enabled = 0;
    int32_t redraw = 1;
    int32_t savedEnabled = 0;
    int32_t userValue = -1;

protected:
    ~MenuItemBase() override = default;
};

class MenuControlBase : public MenuControl {
public:
    void SetMousePosition(int x, int y) override;
    // The mouse strictly inside the rectangle.
    int IsMouseOver() override;
    int HandleInput(const InputMessage*) override { return 1; }
    int IsTabSelectable() override { return 0; }
    int IsSticky() override { return sticky; }
    void SetMouseOver(int flag) override { mouseOver = flag; }
    void SetMouseDown(int flag) override { mouseDown = flag; }
    void SetSelected(int flag) override { selected = flag; }
    void SetShowHelp(int flag) override { showHelp = flag; }
    void SetShowInfo(int flag) override { showInfo = flag; }
    void SetShowDisabledInfo(int flag) override { showDisabledInfo = flag; }
    int IsSelected() override { return selected; }
    // Once, when a selection sound was created.
    void PlaySelectionSound() override;
    // A new surface with the same settings (hidden until shown); nothing for an empty text or without
    // the text's settings.
    void SetHelpText(const char* text) override;
    void SetInfoText(const char* text) override;

    // The common control keys: Position and Width, Height of the rectangle (relative to the menu's
    // origin), StickySelection, the Help, Info and DisabledInfo texts, and SelectionSound. Each is read
    // from the item's section when it has the key, else from the setting section (when named).
    void readControl(IniFile* ini, const char* section, const char* settingSection);
    // The item's section when it has the key or there is no setting section, else the setting
    // section when it has it.
    static const char* keySection(IniFile* ini, const char* section, const char* settingSection,
                                  const char* key);
    // The state flags cleared but the DisabledInfo flag (an inactive or disabled item shows no state).
    void clearStates();
    // After the item drew its frame: the Help, Info and DisabledInfo texts shown while their flags are
    // set (raised, the manager's helpShown / infoShown marked), then the flags the menu sets anew
    // every frame are cleared.
    void endFrame();
    // The texts hidden (an item made invisible).
    void hideControlTexts();
    // The control's surfaces freed (from the item's destructor).
    void freeControl();

    DspRect rect{0, 0, 0, 0};  // relative to the menu's origin
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    int32_t mouseOver = 0;
    int32_t mouseDown = 0;
    int32_t selected = 0;
    int32_t showHelp = 0;
    int32_t showInfo = 0;
    int32_t showDisabledInfo = 0;
    int32_t selectionSound = -1;
    int32_t sticky = 0;
    ItemText helpText;
    ItemText infoText;
    ItemText disabledInfoText;

protected:
    ~MenuControlBase() override = default;
};
