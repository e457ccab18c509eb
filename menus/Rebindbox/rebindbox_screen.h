// The control remap popup (module code "CRMP"): every control of the game under headings in a text
// list, the input bound to each, a new input bound to the selected control by pressing it, and the
// map saved on accept under the name in the edit field. The inputs of EXIT_FLIGHT and QUIT_GAME cannot
// be taken. Items: 1 accept, 2 cancel, 3 the rows (TEXTLIST), 4 the map name (EDIT).
#pragma once

#include <cstdint>
#include <vector>

#include "support/menu_screen.h"

class AppInterface;
class ClkInterface;
class CtlInterface;
class IniFile;
class InpInterface;
class MenuTextList;
class TxtInterface;

// What the popup reaches while it runs (any may be null: the popup then does without).
struct RebindboxServices {
    TxtInterface* txt = nullptr;
    IniFile* options = nullptr;  // [ControlOptions] Bindings
    CtlInterface* ctl = nullptr;
    InpInterface* inp = nullptr;
    ClkInterface* clk = nullptr;
    AppInterface* app = nullptr;
};

inline constexpr const char* kRebindboxTextFile = "Rebindbox.str";
inline constexpr const char* kControlsTextFile = "Controls.str";

class RebindboxScreen final : public MenuScreen {
public:
    enum Item { kAcceptItem = 1, kCancelItem = 2, kRowsItem = 3, kNameItem = 4 };
    static constexpr int kRowCount = 127;
    static constexpr int kNotifyRemap = 3;

    explicit RebindboxScreen(RebindboxServices& services) : s(services) {}

    // The control a row shows; -1 for a heading or a row outside the table.
    static int32_t controlOfRow(int row);

    void InitMenuCode() override;
    void ExitMenuCode() override;
    void Notify(int value) override;
    int InputEvent(const InputMessage* message) override;

    char mapName[260] = {};
    char typedName[260] = {};  // the edit field's text when accept was clicked
    std::vector<int32_t> rowOfControl;
    int32_t changed = 0;
    int32_t exitFlight = -1;
    int32_t quitGame = -1;
    MenuTextList* rows = nullptr;

private:
    // The row of the control shows its binding (or the unassigned text).
    void showBinding(int32_t control);
    void showText(int32_t control, const char* text);
    // Waits for the input; 1 and the input taken, 0 when the window closed.
    int capture(ControlDescriptor* input);
    void remap(int row);
    void saveMap();
    RebindboxServices& s;
};
