// A menu's frame: its menu code's start, hover and the states of its items, the screen's update, the
// pulldown's close and the cursor; input for the items and the screen; covering and the states.
#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_surface.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/snd.h"
#include "support/menu_screen.h"

namespace {

InpInterface* input() {
    MenuManager* manager = menuManager();
    return manager != nullptr ? manager->inp : nullptr;
}

// Yields 0,0 when there is no manager or input interface, so callers need no check of their own.
void mousePosition(int out[2]) {
    out[0] = out[1] = 0;
    if (InpInterface* inp = input()) inp->inpGetMousePosition(out);
}

bool isDown(const InputMessage* message) { return (message->state & kControlLowBitsMask) != 0; }

}  // namespace

// Runs in a fixed order: controls get the mouse position, then the hovered item is chosen, then
// the screen updates. While the input item wants input (noCapture false), no new hover is chosen
// and inputItem stays, so an edit field keeps the input when the mouse leaves it.
void MenuSurface::update(int elapsedMs) {
    if (!active || !enabled) return;
    if (!firstUpdateDone) {
        // The menu code starts with the first frame; the cursor shows from then on (with or without
        // a module).
        firstUpdateDone = 1;
        if (codePending) startMenuCode();
        if (cursor != nullptr) showCursor();
    } else if (codePending) {
        startMenuCode();
    }
    if (background != nullptr) background->setVisible(1);
    int mouse[2];
    mousePosition(mouse);
    const int rx = mouse[0] - x;
    const int ry = mouse[1] - y;
    const bool noCapture = inputItem == nullptr || !inputItem->WantsInput();
    InpInterface* inp = input();
    const bool rightHeld = inp != nullptr && inp->inpGetMouseButton(1) != 0;

    hoverIndex = -1;
    for (int i = 0; i < items.count(); ++i) {
        MenuItem* it = itemAt(i);
        MenuControl* control = controlOf(it);
        if (control != nullptr && it->IsActive() && it->IsEnabled()) {
            // A sticky control is marked selected again on each frame for as long as selectedIndex
            // names it.
            if (control->IsSticky() && i == selectedIndex) control->SetSelected(1);
            control->SetMousePosition(rx, ry);
            if (noCapture) {
                if (rightHeld) control->SetShowHelp(1);
                // The first match in list order wins where controls overlap. IsMouseOver is asked
                // only after SetMousePosition, so it answers for this frame's position.
                if (hoverIndex == -1 && control->IsMouseOver()) hoverIndex = i;
            }
        }
        it->Update(elapsedMs);
    }
    if (noCapture) {
        // The hot-spot image is only a fallback for when no control is under the mouse. It knows
        // nothing of item states, so it can name an inactive or disabled item that the loop
        // skipped; the checks below deal with those.
        if (hoverIndex == -1) hoverIndex = hotSpotIndex(rx, ry);
        inputItem = itemAt(hoverIndex);
        if (inputItem == nullptr) hoverIndex = -1;
        if (inputItem != nullptr) {
            MenuControl* control = controlOf(inputItem);
            if (!inputItem->IsActive()) {
                inputItem = nullptr;
            } else if (inputItem->IsEnabled()) {
                // While a press is held, only the pressed item reacts. With item 2 pressed and the
                // mouse over item 3, item 3 gets neither hover nor help; back over item 2, that
                // one shows as pressed again.
                if (control != nullptr && (pressedIndex == -1 || pressedIndex == hoverIndex)) {
                    if (pressedIndex == -1) control->SetMouseOver(1);
                    if (pressedIndex == hoverIndex) control->SetMouseDown(1);
                    control->SetShowHelp(1);
                    control->SetShowInfo(1);
                }
            } else {
                if (control != nullptr && (pressedIndex == -1 || pressedIndex == hoverIndex))
                    control->SetShowDisabledInfo(1);
                // A disabled item may explain itself but gets no input. hoverIndex still names it,
                // so mouseOverItem reports it.
                inputItem = nullptr;
            }
        }
    }
    if (screen != nullptr) screen->Update();
    // The button is polled here, so a click outside closes the menu without reaching an item. The
    // close is posted because this menu is still running its own update.
    if (menuType == kPulldownMenu && inp != nullptr && inp->inpGetMouseButton(0) != 0 &&
        (rx < 0 || rx > width || ry < 0 || ry > height)) {
        if (MenuManager* manager = menuManager()) manager->mnuPostMessage(MENU_CLOSE, 0);
    }
    if (menuType != kSubMenu) cursorFollowMouse();
}

// An input item that wants input gets the message alone: neither alwaysFocusItem nor the screen
// sees it. Otherwise the message first updates the press and click state and then goes to the
// hovered control, the always-focus item and the screen.
int MenuSurface::handleInput(const InputMessage* message) {
    if (message == nullptr) return 1;
    MenuControl* control = controlOf(inputItem);
    if (control != nullptr && inputItem->WantsInput()) {
        const bool subMenu = isSubMenu(inputItem);
        const int r = control->HandleInput(message);
        // A submenu's result is not interpreted here. For other items -1 moves on to the next tab
        // item, 0 ends the input, and other values leave the states alone.
        if (!subMenu) {
            if (r == -1) {
                // Must be read before resetStates, which sets pressedIndex to -1; the tab search
                // starts from it.
                const int from = pressedIndex;
                resetStates();
                nextTabItem(from);
            } else if (r == 0) {
                resetStates();
                // A press elsewhere that ended the editing is also the start of a click there (on
                // another field, a button), so that one click moves on.
                if (message->type == kControlMouseButton && message->code == 0 && isDown(message)) {
                    // resetStates has cleared inputItem, so the item under the mouse must be found
                    // again. The repeated call goes no deeper, because it is made only for an item
                    // that does not want input and so takes the ordinary path.
                    hoverUnderMouse();
                    control = controlOf(inputItem);
                    if (control != nullptr && !inputItem->WantsInput()) return handleInput(message);
                }
            }
        }
        return 1;
    }
    if (message->type == kControlMouseButton && message->code == 0) {
        pressedIndex = -1;
        const bool clickable = control != nullptr && !isSubMenu(inputItem);
        if (isDown(message)) {
            // A press on no item (or a disabled one) clears the click, so that a release over an
            // earlier item does not count as its click.
            clickedIndex = clickable ? hoverIndex : -1;
            // A click needs press and release on the same item: pressed on 3 and released on 5,
            // clickedIndex stays 3 while hoverIndex is 5, so nothing is selected and no sound
            // plays.
            if (clickable) pressedIndex = hoverIndex;
        } else if (clickable && clickedIndex == hoverIndex) {
            control->PlaySelectionSound();
            selectedIndex = hoverIndex;
            MenuManager* manager = menuManager();
            if (manager != nullptr && manager->snd != nullptr) manager->snd->sndUpdate();
        }
    }
    if (control != nullptr) control->HandleInput(message);
    // Skipped when it is also the input item, which would otherwise get the same message twice.
    if (alwaysFocusItem != nullptr && alwaysFocusItem != inputItem && alwaysFocusItem->IsActive() &&
        alwaysFocusItem->IsEnabled()) {
        if (MenuControl* always = controlOf(alwaysFocusItem)) always->HandleInput(message);
    }
    if (screen != nullptr) screen->InputEvent(message);
    return 1;
}

// With 4 items and from 2 the order is 3, 0, 1, 2, so the starting item is tried last and may be
// chosen again. If no control can be selected by tab, the states stay as they are.
void MenuSurface::nextTabItem(int from) {
    const int count = items.count();
    for (int step = 1; step <= count; ++step) {
        // From the item after `from` to the end, then from the start up to `from`.
        const int index = from < 0 ? step - 1 : (from + step) % count;
        MenuControl* control = controlOf(itemAt(index));
        if (control == nullptr || !control->IsTabSelectable()) continue;
        control->SetSelected(1);
        inputItem = itemAt(index);
        // pressedIndex is set too, because handleInput takes it as the starting point of the next
        // tab step.
        selectedIndex = pressedIndex = index;
        return;
    }
}

void MenuSurface::hoverUnderMouse() {
    hoverIndex = -1;
    for (int i = 0; i < items.count() && hoverIndex == -1; ++i) {
        MenuItem* it = itemAt(i);
        MenuControl* control = controlOf(it);
        if (control != nullptr && it->IsActive() && it->IsEnabled() && control->IsMouseOver()) hoverIndex = i;
    }
    if (hoverIndex == -1) {
        int mouse[2];
        mousePosition(mouse);
        hoverIndex = hotSpotIndex(mouse[0] - x, mouse[1] - y);
    }
    inputItem = itemAt(hoverIndex);
    if (inputItem == nullptr || !inputItem->IsActive() || !inputItem->IsEnabled()) {
        inputItem = nullptr;
        hoverIndex = -1;
    }
}

// Reads active and enabled for the background and cursor, so callers must store the new flags
// first.
void MenuSurface::resetStates() {
    hoverIndex = selectedIndex = pressedIndex = clickedIndex = -1;
    inputItem = nullptr;
    // Depends on active alone: a covered menu is disabled but keeps its background visible behind
    // the menu on top.
    if (background != nullptr) background->setVisible(active);
    if (cursor != nullptr) {
        if (active && enabled)
            showCursor();
        else
            hideCursor();
    }
}

void MenuSurface::cover() {
    enabled = 0;
    resetStates();
    for (int i = 0; i < items.count(); ++i) {
        itemAt(i)->SuspendEnabled();
        // With 0 ms elapsed, the item can take on its new state without its time advancing.
        itemAt(i)->Update(0);
    }
    if (screen != nullptr) screen->Activate(0);
}

// Only for a menu that cover() disabled, since RestoreEnabled brings back the flags saved there.
void MenuSurface::uncover() {
    enabled = 1;
    resetStates();
    for (int i = 0; i < items.count(); ++i) {
        itemAt(i)->RestoreEnabled();
        itemAt(i)->Update(0);
    }
    if (screen != nullptr) screen->Activate(1);
}

void MenuSurface::hideUnder(bool replaced) {
    // The pointer must be dropped before setActive, whose resetStates would otherwise call
    // setVisible on the destroyed surface.
    if (replaced) background = nullptr;
    hiddenUnder = 1;
    setActive(0);
}

void MenuSurface::showAgain() {
    if (!hiddenUnder) return;
    hiddenUnder = 0;
    MenuManager* manager = menuManager();
    DspInterface* dsp = manager != nullptr ? manager->dsp : nullptr;
    // A background that was not replaced is still held and is used again. Making a new one comes
    // before setActive(1), so that resetStates makes it visible.
    if (background == nullptr && dsp != nullptr)
        background = dsp->dspCreateBackgroundSurface(backgroundImage);
    setActive(1);
}

void MenuSurface::setActive(int flag) {
    active = flag;
    resetStates();
    for (int i = 0; i < items.count(); ++i) {
        itemAt(i)->SetActive(flag);
        itemAt(i)->Update(0);
    }
}

// Gives each item the same flag, whereas cover and uncover keep the items' individual flags.
void MenuSurface::setEnabled(int flag) {
    enabled = flag;
    resetStates();
    for (int i = 0; i < items.count(); ++i) {
        itemAt(i)->SetEnabled(flag);
        itemAt(i)->Update(0);
    }
}

void MenuSurface::focus(int id) {
    MenuItem* target = item(id);
    MenuControl* control = controlOf(target);
    if (control == nullptr) return;
    control->SetSelected(1);
    inputItem = target;
    // pressedIndex is set as well, so that a following tab step continues from this item.
    selectedIndex = pressedIndex = idToIndex[id];
}

// Moves the selection without giving the new item the input. An item that is taking input is
// deselected first; a sticky control at the new index is marked by the next update.
void MenuSurface::select(int id) {
    if (item(id) == nullptr || idToIndex[id] == selectedIndex) return;
    if (inputItem != nullptr && inputItem->WantsInput()) {
        if (MenuControl* control = controlOf(inputItem)) control->SetSelected(0);
    }
    selectedIndex = idToIndex[id];
    pressedIndex = -1;
}

void MenuSurface::showCursor() {
    if (cursor == nullptr) return;
    int mouse[2];
    mousePosition(mouse);
    cursor->setPosition(mouse[0], mouse[1]);
    cursor->bringToFront();
    if (!cursor->isRunning()) cursor->startStop(1);
}

void MenuSurface::hideCursor() {
    if (cursor != nullptr && cursor->isRunning()) cursor->startStop(0);
}

void MenuSurface::cursorFollowMouse() {
    // A stopped cursor is left alone, so hideCursor holds until showCursor starts it again.
    if (cursor == nullptr || !cursor->isRunning()) return;
    int mouse[2];
    mousePosition(mouse);
    cursor->setPosition(mouse[0], mouse[1]);
    cursor->bringToFront();
}
