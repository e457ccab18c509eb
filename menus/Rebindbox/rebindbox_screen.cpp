/*
 * Fills the list of controls, binds a newly pressed input to the selected one and writes the map
 * when the popup was accepted. InitMenuCode loads the default map to learn the controls, swaps its
 * bindings for those of the player's map and builds rowOfControl, through which showText finds the
 * row to update. Notify leads to remap, which waits in capture and then changes the bindings held
 * by the control interface. InputEvent only notes accept or cancel and the typed name;
 * ExitMenuCode does the saving, before it clears the bindings.
 */
#include "menus/Rebindbox/rebindbox_screen.h"

#include <algorithm>

#include "menus/capturekit/binding_text.h"
#include "menus/capturekit/input_capture.h"
#include "support/file_names.h"
#include "support/ini_file.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr const char* kSection = "ControlOptions";
constexpr const char* kDefaultMap = "Default.bak";
constexpr int kTextSize = 260;
constexpr int kHeadingColumn = 1;
constexpr int kNameColumn = 0;
constexpr int kBindingColumn = 2;
constexpr int kAlignCentre = 1;
constexpr int kAlignLeft = 2;
constexpr int kAlignRight = 4;
constexpr float kHatHoldSeconds = 0.1f;

// Rows from..to show the controls row + offset; the rows between the ranges are headings.
struct RowRange {
    int from;
    int to;
    int offset;
};
// Row 20 shows control 18, row 59 control 59 and row 79 control 83. Rows 0, 19, 58, 78, 100 and
// 111 fall between the ranges and are headings. Controls 56 to 58 and 78 to 82 have no row. The
// ranges must match the order of the texts in the controls file.
constexpr RowRange kRowRanges[] = {{1, 18, -1}, {20, 57, -2},  {59, 77, 0},
                                   {79, 99, 4}, {101, 110, 3}, {112, 126, 2}};

// These keys can be part of a combination, so capture takes them on release instead of on press;
// 42, for one, is the left Shift.
bool isModifierKey(int32_t code) {
    return code == 29 || code == 42 || code == 54 || code == 56 || code == 157 || code == 184;
}

// The message's state becomes the descriptor's flags, so modifier bits travel along: A pressed
// with Shift held gives 0x11.
ControlDescriptor descriptorOf(const InputMessage& m) {
    return ControlDescriptor{m.type, m.device, m.code, m.state};
}

}  // namespace

int32_t RebindboxScreen::controlOfRow(int row) {
    for (const RowRange& r : kRowRanges)
        if (row >= r.from && row <= r.to) return row + r.offset;
    return -1;
}

void RebindboxScreen::InitMenuCode() {
    MenuScreen::InitMenuCode();
    if (s.txt != nullptr) {
        s.txt->txtLoadTextFile(kRebindboxTextFile);
        s.txt->txtLoadTextFile(kControlsTextFile);
    }
    char stored[kTextSize] = {};
    if (s.options != nullptr) s.options->iniGetString(kSection, "Bindings", "", stored, kTextSize);
    char name[kTextSize];
    // Only the bare name is kept for the edit field: "Default.ini" becomes "Default", and the
    // extension is added again when the map is loaded.
    pathGetFileName(stored, name, kTextSize);
    pathStripExtension(name, mapName, sizeof mapName);
    void* part = nullptr;
    if (mnu != nullptr && mnu->mnuGetItemInterface(kNameItem, kItemEdit, &part) && part != nullptr)
        static_cast<MenuEdit*>(part)->SetText(mapName);
    part = nullptr;
    rows = nullptr;
    if (mnu != nullptr && mnu->mnuGetItemInterface(kRowsItem, kItemTextList, &part) && part != nullptr)
        rows = static_cast<MenuTextList*>(part);

    // The default map creates every control, so that each row finds its control.
    rowOfControl.clear();
    if (s.ctl != nullptr) {
        if (!s.ctl->ctlLoadBindings(kDefaultMap, 1))
            dbgPrint("Rebindbox: the default control map %s is missing; the rows show no controls",
                     kDefaultMap);
        // A negative count would turn into a huge size_t, hence the max. Entries start at -1,
        // meaning no row.
        rowOfControl.assign(static_cast<size_t>(std::max(0, s.ctl->ctlGetNumControls())), -1);
    }
    if (rows != nullptr) rows->Clear();
    for (int row = 0; row < kRowCount; ++row) {
        // The row number is also the index into the text file, headings included, so a line added
        // there shifts every later label.
        const char* text = s.txt != nullptr ? s.txt->txtGetTextByIndex(kControlsTextFile, row) : nullptr;
        if (text == nullptr) text = "";
        const int32_t control = controlOfRow(row);
        if (rows != nullptr) {
            if (control < 0)
                rows->SetRowCell(row, kHeadingColumn, text, kAlignCentre, 0);
            else
                rows->SetRowCell(row, kNameColumn, text, kAlignLeft, 1);
        }
        // A control the default map does not have shows no row.
        if (control >= 0 && control < static_cast<int32_t>(rowOfControl.size()))
            rowOfControl[static_cast<size_t>(control)] = row;
    }

    if (s.ctl != nullptr) {
        const int32_t count = s.ctl->ctlGetNumControls();
        // Strips the default bindings before the player's map is loaded; otherwise a control that
        // map leaves unbound would still show its default input.
        for (int32_t c = 0; c < count; ++c) s.ctl->ctlRemoveBindings(c, nullptr);
        char file[kTextSize];
        pathSetDefaultExtension(mapName, "INI", file, kTextSize);
        if (!s.ctl->ctlLoadBindings(file, 0))
            dbgPrint("Rebindbox: control map %s not found; nothing is bound", file);
        // Has to follow the load, since showBinding reads the live bindings. Controls without a
        // row are skipped in showText.
        for (int32_t c = 0; c < static_cast<int32_t>(rowOfControl.size()); ++c) showBinding(c);
        exitFlight = s.ctl->ctlFindControl("EXIT_FLIGHT");
        quitGame = s.ctl->ctlFindControl("QUIT_GAME");
    }
    // The module reuses one static screen, so an accept from an earlier visit must not trigger a
    // save in this one.
    changed = 0;
    typedName[0] = '\0';
}

void RebindboxScreen::showText(int32_t control, const char* text) {
    // An input's previous owner can be a control without a row, so a control outside the table or
    // marked -1 is ignored rather than treated as an error.
    if (rows == nullptr || control < 0 || control >= static_cast<int32_t>(rowOfControl.size())) return;
    const int32_t row = rowOfControl[static_cast<size_t>(control)];
    if (row >= 0) rows->SetCellText(row, kBindingColumn, text, kAlignRight, 1);
}

void RebindboxScreen::showBinding(int32_t control) {
    char text[kTextSize] = {};
    // The binding is read afresh from the control interface, so call this after the change, not
    // before.
    const ControlDescriptor* input = s.ctl != nullptr ? s.ctl->ctlGetBoundInput(control) : nullptr;
    if (!bindingInputText(s.inp, input, text, kTextSize)) {
        const char* none =
            s.txt != nullptr ? s.txt->txtGetText(kRebindboxTextFile, "TXT_MENU_UNASSIGNED") : nullptr;
        strCopy(text, none != nullptr ? none : "", kTextSize);
    }
    showText(control, text);
}

// Blocks inside the caller and runs its own loop of passes until an input qualifies or pass()
// reports the end. At most one event is handled per pass. Ordinary keys count on press, modifiers
// and buttons on release, and a hat once it has been held long enough.
int RebindboxScreen::capture(ControlDescriptor* input) {
    InputCapture capture(s.inp, s.clk, s.app);
    capture.start(CaptureKeep::kNewest);
    bool timing = false;
    float heldTime = 0.0f;
    int taken = 0;
    for (;;) {
        if (!capture.pass()) break;
        // Added before the event is looked at, so the frame in which the hat moves again still
        // counts. With frames of 0.05 s, a hat held for six frames reaches 0.3 s and passes the
        // 0.1 s limit, while a one-frame tap does not.
        if (timing) heldTime += capture.frameSeconds();
        CapturedEvent e;
        if (!capture.next(&e)) continue;
        const InputMessage& m = e.event;
        if (m.type == kControlJoystickHat) {
            if (!timing) {
                heldTime = 0.0f;
                timing = true;
            } else if (e.hasPrevious &&
                       (m.state & kControlLowBitsMask) != (e.previous.state & kControlLowBitsMask)) {
                // The hat is judged when its position changes, so the input wanted is the previous
                // event, not the current one, which may already be the centre.
                if (e.previous.type == kControlJoystickHat && heldTime > kHatHoldSeconds) {
                    *input = descriptorOf(e.previous);
                    taken = 1;
                    break;
                }
                // Too short: the next hat event starts a new measurement.
                timing = false;
            }
            continue;
        }
        if (m.type == kControlKey) {
            if (isModifierKey(m.code)) {
                // Pressed and released alone.
                const bool alone = (m.state & 1) == 0 && e.hasPrevious && e.previous.type == kControlKey &&
                                   e.previous.code == m.code;
                // A modifier's press is passed over, so with Shift then A the press of A arrives
                // first and is taken with the Shift bit.
                if (!alone) continue;
            } else if ((m.state & 1) == 0) {
                // The release of an ordinary key is ignored, such as that of a key already down
                // when the capture began.
                continue;
            }
        } else if ((m.state & kControlLowBitsMask) != 0) {
            // Inputs other than hats and keys count on release, when the low bits are clear.
            continue;
        }
        *input = descriptorOf(m);
        // Inputs taken on release arrive with the pressed bit clear. It is set so that the binding
        // describes the press: left Shift is stored with flags 1. Hats leave the loop earlier and
        // keep their state as it is.
        input->flags |= 1;
        taken = 1;
        break;
    }
    capture.stop();
    return taken;
}

// Shows the prompt, captures one input and moves it to the row's control. The cursor, selection,
// mouse position and message box are restored whether an input was taken, refused or missing.
void RebindboxScreen::remap(int row) {
    const int32_t control = controlOfRow(row);
    if (control < 0) return;
    if (mnu != nullptr) {
        mnu->mnuHideMenuCursor();
        const char* text =
            s.txt != nullptr ? s.txt->txtGetText(kRebindboxTextFile, "TXT_MENU_PRESS_KEY") : nullptr;
        mnu->mnuMessageBox(text != nullptr ? text : "", 0);
    }
    int mouse[2] = {0, 0};
    if (s.inp != nullptr) s.inp->inpGetMousePosition(mouse);
    ControlDescriptor input{};
    const int taken = capture(&input);
    if (mnu != nullptr) mnu->mnuInitMouseCursor();

    bool refused = false;
    if (!taken) {
        dbgPrint("Rebindbox: the window closed during the capture; nothing was bound");
    } else if (s.ctl != nullptr) {
        const int32_t owner = s.ctl->ctlGetControlForInput(&input);
        // Checked before anything is removed, so a refusal leaves all bindings alone. It also
        // applies when the selected control is itself the owner. The test for owner >= 0 keeps an
        // unowned input from matching an id that is still -1.
        if (owner >= 0 && (owner == exitFlight || owner == quitGame)) {
            refused = true;
        } else {
            if (owner >= 0) {
                // An input belongs to one control at a time: giving F to GEAR leaves FLAPS
                // unassigned, and its row is redrawn to show that.
                s.ctl->ctlRemoveBindings(owner, nullptr);
                showBinding(owner);
            }
            // The old input goes first, so the new one replaces it instead of joining it.
            s.ctl->ctlRemoveBindings(control, nullptr);
            s.ctl->ctlAddBinding(control, &input);
            showBinding(control);
        }
    }
    // With no row selected, a further notification does nothing until the player picks one again.
    if (rows != nullptr) rows->SetSelectedRow(-1);
    if (s.inp != nullptr) {
        s.inp->inpFlushInput();
        s.inp->inpSetMousePosition(mouse);
    }
    if (mnu == nullptr) return;
    mnu->mnuCloseMessageBox();
    mnu->mnuHideWaitCursor();
    // Opened after the prompt has been closed, so that the close does not take the error message
    // away.
    if (refused) {
        const char* text =
            s.txt != nullptr ? s.txt->txtGetText(kRebindboxTextFile, "TXT_MENU_REMAP_ERR") : nullptr;
        mnu->mnuMessageBox(text != nullptr ? text : "", 1);
    }
}

void RebindboxScreen::Notify(int value) {
    if (value != kNotifyRemap || rows == nullptr) return;
    const int row = rows->GetSelectedRow();
    if (row >= 0) remap(row);
}

int RebindboxScreen::InputEvent(const InputMessage* message) {
    if (mnu == nullptr || message == nullptr) return 0;
    if (message->type != kControlMouseButton || message->code != 0) return 0;
    // Acts on the release of the button; the press is ignored.
    if ((message->state & kControlLowBitsMask) != 0) return 0;
    const int item = mnu->mnuGetClickedItem();
    if (item == kAcceptItem || item == kCancelItem) {
        changed = item == kAcceptItem ? 1 : 0;
        // The name is read now: once the popup is closed its items are no longer the menu's.
        typedName[0] = '\0';
        void* part = nullptr;
        if (changed && mnu->mnuGetItemInterface(kNameItem, kItemEdit, &part) && part != nullptr)
            static_cast<MenuEdit*>(part)->GetText(typedName, sizeof typedName);
        // The close is only posted here. Saving waits for ExitMenuCode, which relies on changed
        // and typedName.
        mnu->mnuPostMessage(MENU_CLOSE, 0);
    }
    return item;
}

void RebindboxScreen::saveMap() {
    char typed[kTextSize];
    // pathCleanFileName changes its argument in place, for example "My:Map?" to "My_Map_", so it
    // works on a copy.
    strCopy(typed, typedName, kTextSize);
    // A name no file can have, or a map that could not be written, leaves the current map as it was.
    if (!pathCleanFileName(typed)) {
        dbgPrint("Rebindbox: the map name \"%s\" cannot name a file; the map %s is kept", typed, mapName);
        return;
    }
    // The file is written before mapName and the options change, so a failed save never leaves the
    // options naming a map that was not written.
    if (s.ctl == nullptr || !s.ctl->ctlSaveBindings(typed)) {
        dbgPrint("Rebindbox: the control map %s was not saved; the map %s is kept", typed, mapName);
        return;
    }
    strCopy(mapName, typed, sizeof mapName);
    char file[kTextSize];
    pathSetDefaultExtension(mapName, "INI", file, kTextSize);
    bindingStoreMapName(s.options, kSection, mapName);
    dbgPrint("Rebindbox: control map saved as %s", file);
}

void RebindboxScreen::ExitMenuCode() {
    if (changed == 1) saveMap();
    // Comes after the save, which needs the bindings, and runs on cancel too, so unsaved changes
    // are dropped.
    if (s.ctl != nullptr) s.ctl->ctlClearBindings();
    rowOfControl.clear();
    rows = nullptr;
    if (s.txt != nullptr) {
        s.txt->txtUnloadTextFile(kControlsTextFile);
        s.txt->txtUnloadTextFile(kRebindboxTextFile);
    }
    MenuScreen::ExitMenuCode();
}
