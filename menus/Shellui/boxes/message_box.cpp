// The message box: its settings and buttons read at start-up, the layout by type, the frame of its
// buttons and its input; and the layout shared with the input box.
#include <algorithm>

#include "menus/Shellui/boxes/menu_boxes.h"
#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_keys.h"
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "menus/Shellui/menu_surface.h"
#include "menus/Shellui/text_button_item.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/snd.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

using menukeys::controlOf;
using menukeys::isDown;
using menukeys::kKeyEnter;
using menukeys::kKeyEscape;

// The entries of buttons are indices into MessageBoxState::buttons, and the same numbers are the
// results the box returns. divisor is one more than count, which spaces the buttons evenly with
// equal margins at both ends.
struct ButtonSet {
    int count;
    int buttons[3];
    int divisor;
    int enter;
    int escape;
};

// Types 2 to 7: the visible buttons, the divisor of their spacing, the Enter and Escape results.
constexpr ButtonSet kButtonSets[6] = {
    {1, {0}, 2, 0, 0},       {2, {0, 6}, 3, 0, 6}, {2, {2, 6}, 3, 2, 6},
    {3, {1, 2, 3}, 4, 1, 3}, {2, {4, 5}, 3, 4, 5}, {3, {4, 5, 6}, 4, 4, 6},
};

// Type 2 is entry 0. Null for types 0 and 1 means a box without buttons.
const ButtonSet* buttonSet(int type) { return type >= 2 && type <= 7 ? &kButtonSets[type - 2] : nullptr; }

}  // namespace

BoxText::BoxText(const char* text) : null_(text == nullptr) {
    if (null_) return;
    // An escape is at most four times as long as what it stands for ("<9B>" for a byte).
    text_.assign(4 * std::strlen(text) + 1, '\0');
    // The string is sized for the worst case and then cut at the terminator: a text of 3 bytes
    // gets room for 13, and if nothing had to be escaped 3 remain.
    strEscapeControls(text_.data(), text, static_cast<int>(text_.size()));
    text_.resize(std::strlen(text_.c_str()));
}

// -1 is also what runBoxLoop takes for "not answered yet". The loop runs for types 2 to 7 only,
// whose Enter and Escape results are all 0 or more, so either key ends it.
int messageBoxEnterResult(int type) { return buttonSet(type) != nullptr ? buttonSet(type)->enter : -1; }
int messageBoxEscapeResult(int type) { return buttonSet(type) != nullptr ? buttonSet(type)->escape : -1; }

void BoxFrame::read(DspInterface* dsp, IniFile* ini, const char* section) {
    defined = ini != nullptr && ini->iniSectionExists(section);
    if (!defined) return;
    int32_t x = 0, y = 0;
    ini->iniGetIntPair(section, "Position", x, y);
    // Width and height are limited and kept in 64 bits, so that adding them to a large position
    // cannot overflow before the cast.
    const int64_t w = std::clamp<int64_t>(ini->iniGetInt(section, "Width", 0), 0, 16384);
    const int64_t h = std::clamp<int64_t>(ini->iniGetInt(section, "Height", 0), 0, 16384);
    rect = DspRect{x, y, static_cast<int32_t>(x + w), static_cast<int32_t>(y + h)};
    char setting[kMenuNameSize];
    readMenuName(ini, section, "TextSetting", "", setting, sizeof setting);
    hasTextSettings =
        setting[0] != 0 && dsp != nullptr && dsp->dspReadTextSettings(&textSettings, ini, setting);
    if (!hasTextSettings) dbgPrint("...no text settings for the %s!", section);
    // The alignment of the settings section is overruled, because show gives the text the centre
    // of the box as its position.
    textSettings.alignFlags = kDspAlignCenter | kDspAlignMiddle;
    hasPanel = dsp != nullptr && dsp->dspReadPanelSettings(&panel, ini, section);
    borderSize = std::clamp<int32_t>(ini->iniGetInt(section, "BorderSize", 0), 0, 1024);
}

// The text surface is made first, since its measured width decides how wide the box must be. text
// and surface have to be null on entry: an old pointer would be overwritten without its surface
// being destroyed, so callers close an open box beforehand.
void BoxFrame::show(DspInterface* dsp, const char* message, int textY) {
    widening = 0;
    if (dsp == nullptr) return;
    const int centreX = rect.left + (rect.right - rect.left) / 2;
    if (!strIsEmpty(message) && hasTextSettings) {
        // A copy takes the message pointer, as that points into the caller's local buffer and must
        // not stay behind in textSettings.
        TextSettings settings = textSettings;
        settings.text = message;
        settings.x = centreX;
        settings.y = textY;
        text = dsp->dspCreateTextSurface(&settings);
    }
    if (text != nullptr) {
        int tw = 0, th = 0;
        text->getSize(&tw, &th);
        // A box 300 wide with a border of 10 has 280 for text. A text of 350 makes widening 70, so
        // width() is 370 and left() moves 35 to the left, which keeps the centre in place.
        const int inner = (rect.right - rect.left) - 2 * borderSize;
        if (tw > inner) widening = tw - inner;
    }
    const int size[2] = {width(), height()};
    if (size[0] > 0 && size[1] > 0) surface = dsp->dspCreatePopupSurface(size);
    if (surface == nullptr) {
        dbgPrint("...unable to create the box surface!");
    } else {
        surface->setPosition(left(), rect.top);
        surface->makePanel(hasPanel ? &panel : nullptr);
        surface->setVisible(1);
        surface->bringToFront();
    }
    // Raised after the box surface, which would otherwise lie over the text.
    if (text != nullptr) {
        text->setVisible(1);
        text->bringToFront();
    }
}

// The pointers and widening are cleared even without a display, so a second call finds nothing to
// destroy and width() is that of the plain rectangle again.
void BoxFrame::destroySurfaces(DspInterface* dsp) {
    if (dsp != nullptr) {
        if (text != nullptr) dsp->dspDestroyTextSurface(&text);
        if (surface != nullptr) dsp->dspDestroyPopupSurface(&surface);
    }
    text = nullptr;
    surface = nullptr;
    widening = 0;
}

void updateBoxItems(MenuItem* const* items, int count, int pressed, int* hover, int elapsedMs) {
    *hover = -1;
    int mouse[2] = {0, 0};
    MenuManager* manager = menuManager();
    if (manager != nullptr && manager->inp != nullptr) manager->inp->inpGetMousePosition(mouse);
    // The first enabled item under the mouse takes the hover, even if others overlap it. It looks
    // hovered when no press is held and pressed when the press began on it; if the press began on
    // another item it shows neither.
    for (int i = 0; i < count; ++i) {
        MenuItem* item = items[i];
        if (item == nullptr || !item->IsActive()) continue;
        MenuControl* control = controlOf(item);
        if (control == nullptr) continue;
        control->SetMousePosition(mouse[0], mouse[1]);
        if (*hover == -1 && item->IsEnabled() && control->IsMouseOver()) {
            *hover = i;
            if (pressed == -1)
                control->SetMouseOver(1);
            else if (pressed == i)
                control->SetMouseDown(1);
        }
    }
    // A pass of its own, so that hover and the mouse states of all items are settled before one of
    // them is updated.
    for (int i = 0; i < count; ++i)
        if (items[i] != nullptr && items[i]->IsActive()) items[i]->Update(elapsedMs);
}

void MessageBoxState::read(DspInterface* dsp, IniFile* ini) {
    frame.read(dsp, ini, "MessageBox");
    if (!frame.defined) {
        dbgPrint("...no message box settings ([MessageBox])!");
        return;
    }
    char pattern[kMenuNameSize];
    readMenuName(ini, "MessageBox", "Buttons", "", pattern, sizeof pattern);
    const MenuItemClass* buttonClass = findMenuItemClass("TEXTBUTTON");
    for (int i = 0; i < kMessageBoxButtons; ++i) {
        char section[kMenuNameSize] = {};
        // The INI supplies the format, and the number put in runs from 1 to 7: a pattern
        // "Button%d" names Button1 for index 0. Without a pattern section stays empty and the
        // button is reported as not found.
        if (pattern[0] != 0) formatChecked(section, sizeof section, pattern, "d", i + 1);
        if (section[0] == 0 || !ini->iniSectionExists(section)) {
            dbgPrint("...message box button %d (%s) not found!", i + 1, section);
            // The place stays null instead of being closed up, because the index of a button is
            // its result.
            continue;
        }
        buttons[i] = buttonClass != nullptr ? buttonClass->create(ItemSource{ini, section, 0}) : nullptr;
        if (buttons[i] == nullptr) continue;
        buttons[i]->SetActive(0);
        buttons[i]->SetEnabled(0);
        buttons[i]->Update(0);
    }
}

// Surfaces and buttons are released before their pointers are overwritten. With defined back at 0,
// mnuMessageBox opens nothing until the next read.
void MessageBoxState::reset(DspInterface* dsp) {
    frame.destroySurfaces(dsp);
    for (MenuItem*& button : buttons) {
        if (button != nullptr) button->Destroy();
        button = nullptr;
    }
    frame = BoxFrame{};
    open = closesOnInput = 0;
    result = pressed = hover = released = -1;
}

// Only records the answer in result; runBoxLoop notices it and mnuMessageBox closes the box. Keys
// answer on release, and a key without a meaning for this type leaves result at -1.
void MessageBoxState::handleInput(const InputMessage& m) {
    if (m.type == kControlKey) {
        if (isDown(m)) return;
        if (m.code == kKeyEnter) {
            result = messageBoxEnterResult(type);
        } else if (m.code == kKeyEscape) {
            // Types 6 and 7 are the ones that show buttons 4 and 5, so the yes key gives 4 and the
            // no key 5. Without a text interface the value is -1 and neither applies.
            result = messageBoxEscapeResult(type);
        } else if (type == 6 || type == 7) {
            MenuManager* manager = menuManager();
            const int yes =
                manager != nullptr && manager->txt != nullptr ? manager->txt->txtGetYesNoKey(&m) : -1;
            if (yes == 1) result = 4;
            if (yes == 0) result = 5;
        }
        return;
    }
    if (m.type != kControlMouseButton || m.code != 0) return;
    if (isDown(m)) {
        pressed = hover;
        return;
    }
    // pressed is cleared whatever follows, so a release elsewhere cancels the press. Comparing
    // with hover also keeps chosen a valid index, since hover is either -1 or set by
    // updateBoxItems.
    const int chosen = pressed;
    pressed = -1;
    if (chosen == -1 || chosen != hover || buttons[chosen] == nullptr) return;
    released = chosen;
    if (MenuControl* control = controlOf(buttons[chosen])) control->PlaySelectionSound();
    MenuManager* manager = menuManager();
    if (manager != nullptr && manager->snd != nullptr) manager->snd->sndUpdate();
    result = chosen;
}

// The manager's side: opening, the loop, closing.

int MenuManager::mnuMessageBox(const char* given, int boxType) {
    const BoxText shown(given);
    const char* text = shown.get();
    if (boxType < 0 || boxType > 7) {
        dbgPrint("...message box type %d unknown: %s", boxType, logText(text));
        return -1;
    }
    if (!messageBox.frame.defined) {
        // Between runs of the menus (a flight) a notice waits for the next run, which has the box.
        if (boxType == 1 && startupIni == nullptr) {
            keepNotice(text);
            return -1;
        }
        dbgPrint("...message box not available: %s", logText(text));
        return -1;
    }
    // A notice does not take the place of another one before the player saw it.
    if (boxType == 1 && messageBox.open && messageBox.closesOnInput) {
        keepNotice(text);
        return -1;
    }
    char message[kBoxTextSize];
    // The length is measured after escaping, so a text with many control characters is cut sooner.
    // 255 characters fit, the last byte being the terminator.
    if (static_cast<int>(boxTextLength(text)) >= kBoxTextSize)
        dbgPrint("...message box text cut to %d characters.", kBoxTextSize - 1);
    strCopy(message, text != nullptr ? text : "", sizeof message);
    // When one box replaces another the menu is covered already; calling cover again would leave
    // it without a matching uncover.
    if (messageBox.open) {
        closeMessageBoxParts();
    } else {
        if (current != nullptr) {
            current->cover();
            current->showCursor();
        }
    }
    MessageBoxState& box = messageBox;
    box.type = boxType;
    BoxFrame& frame = box.frame;
    // With no buttons the text stands in the middle, otherwise higher up to leave them room: top
    // 100 and height 300 give 250 or 199.
    const int textY =
        boxType <= 1 ? frame.rect.top + frame.height() / 2 : frame.rect.top + frame.height() / 3 - 1;
    frame.show(dsp, message, textY);
    const ButtonSet* set = buttonSet(boxType);
    // The box shown before may have used other buttons, so all are switched off before those of
    // this type are switched on.
    for (MenuItem* button : box.buttons)
        if (button != nullptr) {
            button->SetActive(0);
            button->SetEnabled(0);
        }
    if (set != nullptr) {
        // Taken after show, so it includes the widening. Three buttons in a width of 400 have a
        // spacing of 100 and centres at 100, 200 and 300 from the left edge.
        const int spacing = frame.width() / set->divisor;
        const int y = frame.rect.bottom - frame.height() / 3 + 2;
        for (int k = 0; k < set->count; ++k) {
            MenuItem* button = box.buttons[set->buttons[k]];
            if (button == nullptr) continue;
            // The cast relies on read having created each button through the TEXTBUTTON class.
            static_cast<TextButtonItem*>(button)->moveCentreTo(frame.left() + (k + 1) * spacing, y);
            button->SetActive(1);
            button->SetEnabled(1);
            button->RaiseSurfaces();
        }
    }
    for (MenuItem* button : box.buttons)
        if (button != nullptr) button->Update(0);
    // A result left from the previous box would end the loop before its first frame.
    box.pressed = box.hover = box.result = box.released = -1;
    box.open = 1;
    box.closesOnInput = boxType == 1;
    presentNow();
    if (boxType <= 1) return -1;
    runBoxLoop(0);
    // Saved before closing, because closing may show a waiting notice in the same MessageBoxState,
    // and that sets result back to -1.
    const int result = box.result;
    mnuCloseMessageBox();
    return result;
}

// Closes the box but leaves the menu covered, for callers that put another box in its place at
// once. mnuCloseMessageBox adds the uncovering.
void MenuManager::closeMessageBoxParts() {
    for (MenuItem* button : messageBox.buttons) {
        if (button == nullptr) continue;
        button->SetActive(0);
        button->SetEnabled(0);
        button->Update(0);
    }
    messageBox.frame.destroySurfaces(dsp);
    messageBox.pressed = messageBox.hover = messageBox.released = -1;
    messageBox.open = 0;
    messageBox.closesOnInput = 0;
}

void MenuManager::mnuCloseMessageBox() {
    if (!messageBox.open) return;
    closeMessageBoxParts();
    if (current != nullptr) current->uncover();
    presentNow();
    // Last, because a notice is shown only while no message box is open. One is taken at each
    // closing, so several waiting notices appear one after another, oldest first.
    showWaitingNotice();
}

void MenuManager::keepNotice(const char* text) {
    LockScope scope(lock);
    const std::string notice = text != nullptr ? text : "";
    // The same text waits only once, however often it is asked for.
    for (const std::string& waiting : waitingNotices)
        if (waiting == notice) return;
    waitingNotices.push_back(notice);
    dbgPrint("...the notice waits for the message box: %s", logText(text));
}

void MenuManager::showWaitingNotice() {
    std::string notice;
    {
        // The lock covers only the queue and the checks. It is released before mnuMessageBox,
        // which can reach keepNotice and take the same lock there.
        LockScope scope(lock);
        if (waitingNotices.empty() || !messageBox.frame.defined || messageBox.open || current == nullptr)
            return;
        notice = std::move(waitingNotices.front());
        waitingNotices.erase(waitingNotices.begin());
    }
    dbgPrint("...a waiting notice is shown: %s", logText(notice.c_str()));
    mnuMessageBox(notice.c_str(), 1);
}

// Within a box the order is surface, text, items, as each call puts its part above those raised
// before it.
void MenuManager::raiseOpenBoxes() {
    auto raise = [](BoxFrame& frame, MenuItem* const* items, int count) {
        if (frame.surface != nullptr) frame.surface->bringToFront();
        if (frame.text != nullptr) frame.text->bringToFront();
        for (int i = 0; i < count; ++i)
            if (items[i] != nullptr && items[i]->IsActive()) items[i]->RaiseSurfaces();
    };
    if (messageBox.open) raise(messageBox.frame, messageBox.buttons, kMessageBoxButtons);
    if (inputBoxState.open) raise(inputBoxState.frame, inputBoxState.items, 3);
    if ((messageBox.open || inputBoxState.open) && current != nullptr) current->cursorFollowMouse();
}

// Draws one frame at once with no time passing. Types 0 and 1 need this, since they return without
// entering the loop that would draw them.
void MenuManager::presentNow() {
    if (dsp == nullptr) return;
    raiseOpenBoxes();
    dsp->dspUpdate(0);
    dsp->dspRedraw();
}

// The cap of 200 keeps a long stall from reaching the items as one big step; without a clock each
// frame counts as 50.
int MenuManager::boxFrameMs() {
    if (clk == nullptr) return 50;
    clk->clkTick();
    return static_cast<int>(std::min<uint32_t>(clk->clkGetFrameMs(), 200));
}

void MenuManager::runBoxLoop(int inputBox) {
    // The box answers its own input, whatever the screen that opened it did to the menu's input.
    const int wasEnabled = inputEnabled;
    inputEnabled = 1;
    for (;;) {
        // Tested at the top, so an answer given during a frame still lets that frame finish its
        // updates.
        if (inputBox ? inputBoxState.done : messageBox.result != -1) break;
        const int ms = boxFrameMs();
        if (inp != nullptr) inp->inpUpdate();
        if (current != nullptr) current->cursorFollowMouse();
        if (inputBox)
            updateBoxItems(inputBoxState.items, 3, inputBoxState.pressed, &inputBoxState.hover, ms);
        else
            updateBoxItems(messageBox.buttons, kMessageBoxButtons, messageBox.pressed, &messageBox.hover, ms);
        if (snd != nullptr) snd->sndUpdate();
        if (dsp != nullptr) dsp->dspUpdate(ms);
        // The window goes on being pumped: a closed window answers the box as Escape would and ends
        // the run.
        AppInterface* app = moduleGlobals().app;
        if (app != nullptr && !app->appProcessMessages()) quitSeen = 1;
        // quitSeen stays set, so a box opened later is answered in its first pass as well. An
        // answer already given in this frame is kept.
        if (quitSeen) {
            if (inputBox) {
                if (!inputBoxState.done) inputBoxState.finish(0);
            } else if (messageBox.result == -1) {
                messageBox.result = messageBoxEscapeResult(messageBox.type);
            }
        }
    }
    inputEnabled = wasEnabled;
}
