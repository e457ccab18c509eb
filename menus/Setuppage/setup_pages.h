// The options screen (module code "OPTS"): six tabs over six pages, each choice kept in the option
// file. Gameplay difficulty, graphics adapter, mode and detail, sound volumes and channels, and the
// flight controls: the controls page binds the main axes itself (the player moves the controller)
// and opens the control remap popup for everything else.
//
// Screen items: 1 opens its destination on top (Escape too), tabs 2 to 7, 8 back, SUBMENU pages 9
// gameplay, 10 graphics, 11 sound, 12 controls, 13 and 14 plain pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menus/screenkit/tabbed_screen.h"

class AppInterface;
class ClkInterface;
class CtlInterface;
class D3dInterface;
class IniFile;
class InpInterface;
class MenuList;
class MenuSlider;
class MenuText;
class MenuTextList;
class SndInterface;
class TxtInterface;

// What the pages reach while the module runs (any may be null: the pages then do without).
struct SetupServices {
    TxtInterface* txt = nullptr;
    IniFile* options = nullptr;
    D3dInterface* d3d = nullptr;
    SndInterface* snd = nullptr;
    CtlInterface* ctl = nullptr;
    InpInterface* inp = nullptr;
    ClkInterface* clk = nullptr;
    AppInterface* app = nullptr;
    // The indices of "TXT_MENU_ON", "TXT_MENU_OFF", "TXT_MENU_ON2", "TXT_MENU_OFF2" and
    // "TXT_MENU_OPTION_CUSTOMIZE" in the screen's text file.
    int32_t onText = -1, offText = -1, on2Text = -1, off2Text = -1, customizeText = -1;
};

inline constexpr const char* kSetupTextFile = "Setuppage.str";
inline constexpr const char* kDifficultyTextFile = "Difficulty.str";
inline constexpr const char* kDetailTextFile = "DetailLevel.str";
inline constexpr int kCustomPreset = 3;
inline constexpr int kNotifyPreset = 4;

// The parts of a page's items (null when missing).
MenuSlider* pageSlider(ScreenPage& page, int id);
MenuTextList* pageTextList(ScreenPage& page, int id);
// A list filled with the texts of the keys of a text file (a missing text adds its key).
void fillList(MenuList* list, TxtInterface* txt, const char* file, const char* const* keys, int count);
// The text of an index of the screen's text file ("" when missing).
const char* setupText(const SetupServices& s, int32_t index);
int listSelection(MenuList* list, int fallback);

// One custom value of a preset page: its list, its label and its key; a flag value is 1 only for
// the top level, a level value is the level itself.
struct CustomKey {
    int item;
    int label;
    const char* key;
    bool flag;
};

// A page with a preset list (levels 0 to 2 and customize) whose custom lists show only with it.
class PresetPage : public ScreenPage {
public:
    PresetPage(SetupServices& services, const char* section, int presetItem, const CustomKey* keys,
               int count);
    void Notify(int value) override;

    // Every custom value from a level (the rule a preset below customize writes).
    void customsFromLevel(int32_t level);
    // The custom lists (and labels) shown only for the customize preset.
    void showCustoms();
    void setCustomLists();
    void readCustomLists();
    void readCustomKeys();
    void writeCustomKeys();

    int32_t preset = 0;
    std::vector<int32_t> customs;

protected:
    SetupServices& s;
    const char* section;
    int presetItem;
    const CustomKey* keys;
    int count;
};

class GameplayPage final : public PresetPage {
public:
    explicit GameplayPage(SetupServices& services);
    void Attach(MnuInterface* menus, int itemId) override;
    void Detach() override;
    void Show() override;
    void Hide() override;

    int32_t missionStart = 0, cockpitView = 0, enemySkill = 0;
};

class GraphicsPage final : public PresetPage {
public:
    explicit GraphicsPage(SetupServices& services);
    void Attach(MnuInterface* menus, int itemId) override;
    void Detach() override;
    void Show() override;
    void Hide() override;

    std::vector<int32_t> adapters;  // the adapter of each entry of list 1
    int32_t deviceId = 0, width = 0, height = 0, depth = 0, lensFlare = 0;
};

class SoundPage final : public ScreenPage {
public:
    explicit SoundPage(SetupServices& services) : s(services) {}
    void Attach(MnuInterface* menus, int itemId) override;
    void Detach() override;
    void Show() override;
    void Hide() override;
    void Notify(int value) override;

    int32_t soundVolume = 0, speechVolume = 0, musicVolume = 0, numChannels = 0, reverseStereo = 0;
    int32_t speechSubtitles = 0;

private:
    SetupServices& s;
};

class ControlsPage final : public ScreenPage {
public:
    // The main controls, in the order of [ControlNames]' keys.
    enum MainControl { kPitch, kRoll, kYaw, kThrottle, kCameraPitch, kCameraYaw, kCameraZoom, kMainControls };
    static constexpr int kRemapItem = 9;

    explicit ControlsPage(SetupServices& services) : s(services) {}
    void Attach(MnuInterface* menus, int itemId) override;
    void Detach() override;
    void Show() override;
    void Hide() override;
    void Notify(int value) override;
    void Activate(int flag) override;

    // Reads the map named by [ControlOptions] Bindings (with the fallbacks), the map list and texts.
    void readMap();
    // Sensitivity and dead zone to every ranged control.
    void applySliders();
    void showBindingTexts();
    // The binding text of item 1 to 5.
    std::string bindingText(int item);
    // Captures the input for item 1 to 5 and binds it.
    void capture(int item);

    int32_t sensitivity = 0, deadZone = 0;
    std::string mapName;
    std::string controlNames[kMainControls];
    int32_t controls[kMainControls] = {-1, -1, -1, -1, -1, -1, -1};
    int32_t bindingsLoaded = 0;

private:
    std::string singleText(int32_t control);
    std::string pairText(int32_t first, int32_t second);
    void fillMapList();
    SetupServices& s;
};

class SetuppageClass final : public TabbedScreen {
public:
    explicit SetuppageClass(SetupServices& services)
        : s(services), gameplay(services), graphics(services), sound(services), controls(services) {}
    void InitMenuCode() override;
    void ExitMenuCode() override;
    void Activate(int flag) override;
    int InputEvent(const InputMessage* message) override;

    SetupServices& s;
    GameplayPage gameplay;
    GraphicsPage graphics;
    SoundPage sound;
    ControlsPage controls;
    ScreenPage plainA;
    ScreenPage plainB;
};
