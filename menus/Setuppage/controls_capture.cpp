// The controls page's capture: the player moves or presses what should drive a main control (or
// pair of controls) and the page binds it, taking it from the controls that used it.
#include <cstdlib>

#include "menus/Setuppage/setup_pages.h"
#include "menus/capturekit/input_capture.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"

namespace {

// A hat direction has to be held longer than this before letting go binds it, so a brief touch is
// ignored.
constexpr float kHatHoldSeconds = 0.1f;
// How far a joystick axis has to read from zero, either way, to be taken: 3000 is not enough, 3001
// and -3001 are. Slight movement of a resting stick therefore binds nothing.
constexpr int kAxisThreshold = 3000;
// Key code that ends the capture with no change to the bindings.
constexpr int kEscape = 1;

// Twin keys: the first of each pair is the increase key.
constexpr int32_t kTwins[][2] = {{13, 12}, {27, 26}, {40, 39},   {52, 51},   {72, 80},
                                 {78, 74}, {77, 75}, {200, 208}, {201, 209}, {205, 203}};

// Finds the pair from either of its keys: 78 and 74 both give {78, 74}. Null means the key has no
// twin, and capture refuses such a key for a single control.
const int32_t* twinOf(int32_t code) {
    for (const auto& twin : kTwins)
        if (twin[0] == code || twin[1] == code) return twin;
    return nullptr;
}

// For a pair of controls only these two groups of four keys are accepted, and the group of the
// pressed key decides which four are bound.
bool isArrowKey(int32_t code) { return code == 200 || code == 203 || code == 205 || code == 208; }
bool isPadKey(int32_t code) { return code == 72 || code == 75 || code == 77 || code == 80; }

ControlDescriptor descriptorOf(const InputMessage& m) {
    return ControlDescriptor{m.type, m.device, m.code, m.state};
}

// Every control bound to the input loses all its bindings.
void clearOwners(CtlInterface* ctl, const ControlDescriptor& input) {
    // Each removal should let the next lookup find another owner or none. The limit ends the loop
    // if a removal has no effect and the same owner keeps coming back.
    for (int guard = 0; guard < 4096; ++guard) {
        const int32_t owner = ctl->ctlGetControlForInput(&input);
        if (owner < 0) return;
        ctl->ctlRemoveBindings(owner, nullptr);
    }
}

// Leaves the control with this one binding. A negative control, meaning one that was not found, is
// skipped, so callers need not check.
void bindOnly(CtlInterface* ctl, int32_t control, const ControlDescriptor& input) {
    if (control < 0) return;
    ctl->ctlRemoveBindings(control, nullptr);
    ctl->ctlAddBinding(control, &input);
}

// The two helper controls through which keys or buttons move a ranged control; -1 where there is
// none.
struct KeyControls {
    int32_t increase = -1;
    int32_t decrease = -1;
};

// Gives -1 for both when the control was not found or has no ranged parameters, and the callers
// then treat it as a control without helpers.
KeyControls keyControlsOf(CtlInterface* ctl, int32_t control) {
    RangedControlParams p{};
    if (control < 0 || !ctl->ctlGetRangedParams(control, &p)) return {};
    return KeyControls{p.increaseControl, p.decreaseControl};
}

ControlDescriptor keyOf(int32_t code, int32_t flags) {
    return ControlDescriptor{kControlKey, 0, code, flags};
}

}  // namespace

// Waits in its own loop until an input is accepted, Escape is pressed or the window closes. Only
// an accepted input changes bindings, but all three ways out pass through the same clean-up of
// cursor, input and message box. Items 1 and 4 bind two controls at once, items 2, 3 and 5 a
// single one.
void ControlsPage::capture(int item) {
    const bool pair = item == 1 || item == 4;
    // In a pair the first control takes the X side of the input and the second the Y side; the key
    // codes and axis numbers below depend on this order.
    const int32_t first = item == 1 ? controls[kRoll] : item == 4 ? controls[kCameraYaw] : -1;
    const int32_t second = item == 1 ? controls[kPitch] : item == 4 ? controls[kCameraPitch] : -1;
    const int32_t single = item == 2   ? controls[kYaw]
                           : item == 3 ? controls[kThrottle]
                           : item == 5 ? controls[kCameraZoom]
                                       : -1;

    if (mnu != nullptr) {
        mnu->mnuHideMenuCursor();
        const char* text =
            s.txt != nullptr ? s.txt->txtGetText(kSetupTextFile, "TXT_MENU_MOVE_CONTROLLER") : nullptr;
        mnu->mnuMessageBox(text != nullptr ? text : "", 0);
    }
    // Remembered because the player may move the mouse as the input to bind; the position is put
    // back at the end.
    int mouse[2] = {0, 0};
    if (s.inp != nullptr) s.inp->inpGetMousePosition(mouse);
    InputCapture loop(s.inp, s.clk, s.app);
    loop.start(CaptureKeep::kFirst);

    // These outlive a single pass, because a hat is judged over several events: its press, any
    // change of direction and its return to centre.
    bool hatHeld = false;
    float heldTime = 0.0f;
    int32_t heldDirection = 0;
    InputMessage taken{};
    bool accepted = false;
    for (;;) {
        if (!loop.pass()) {
            dbgPrint("Setuppage: the window closed during the capture; nothing was bound");
            break;
        }
        // Added before the next event is looked at, so the frame's time counts for the direction
        // held until now.
        if (hatHeld) heldTime += loop.frameSeconds();
        CapturedEvent e;
        if (!loop.next(&e)) continue;
        const InputMessage& m = e.event;
        // The low bits tell a press from a release, or give the hat's direction; the bits above
        // them are the modifiers.
        const int32_t low = m.state & kControlLowBitsMask;
        if (m.type == kControlKey && m.code == kEscape) break;
        if (m.type == kControlJoystickHat) {
            if (low != 0) {
                hatHeld = true;
                // Each new direction starts the time again. Moving from direction 2 to 3 after
                // 0.08 seconds means 3 must itself be held for more than 0.1.
                heldTime = 0.0f;
                heldDirection = low;
            } else {
                // The hat is judged when it returns to centre. The event before must also have
                // come from a hat, so another input in between cancels the hold.
                const bool held = hatHeld && e.hasPrevious && e.previous.type == kControlJoystickHat &&
                                  heldTime > kHatHoldSeconds;
                hatHeld = false;
                if (held) {
                    taken = m;
                    // The centring event has no direction in its low bits, so the one that was
                    // held is put back; the modifiers are those at release.
                    taken.state = (m.state & ~kControlLowBitsMask) | heldDirection;
                    accepted = true;
                    break;
                }
            }
            continue;
        }
        // The other axis of the same device, needed for a pair. Its code is filled in below once
        // the moved axis is known.
        ControlDescriptor partner{m.type, m.device, m.code, 0};
        bool take = false;
        switch (m.type) {
        case kControlKey:
            // Keys count when pressed. A pair needs an arrow or keypad key; a single control needs
            // a key with a twin, since both directions are bound together.
            take = low != 0 && (pair ? isArrowKey(m.code) || isPadKey(m.code) : twinOf(m.code) != nullptr);
            break;
        // Buttons count only with the low bits clear, and only 0 and 1, which are bound as a left
        // and right couple. A pair would need four directions, so it refuses them.
        case kControlMouseButton: take = !pair && low == 0 && (m.code == 0 || m.code == 1); break;
        case kControlMouseAxis:
            if (pair) {
                // Mouse axes 0 and 1 are each other's partner, and a pair is accepted only when
                // the other one is available too.
                partner.code = m.code == 0 ? 1 : 0;
                take = low == 0 && (m.code == 0 || m.code == 1) && s.inp != nullptr &&
                       s.inp->inpIsControlAvailable(&partner);
            } else {
                take = low == 0;
            }
            break;
        case kControlJoystickAxis: {
            ControlDescriptor value = descriptorOf(m);
            // Judged by the axis's current reading, not by the event. Without an input interface
            // the reading is 0, so the axis is not taken and s.inp is not null in the pair check
            // below.
            const int v = s.inp != nullptr ? s.inp->inpGetControlValue(&value) : 0;
            take = std::abs(v) > kAxisThreshold;
            if (take && pair) {
                // Indexed by axis code: 0 and 1 belong together, as do 3 and 4. Axis 2 and codes
                // outside the table have no partner and cannot drive a pair.
                static constexpr int32_t kPartner[] = {1, 0, -1, 4, 3};
                partner.code = m.code >= 0 && m.code <= 4 ? kPartner[m.code] : -1;
                take = partner.code >= 0 && s.inp->inpIsControlAvailable(&partner);
            }
            break;
        }
        default: break;
        }
        if (take) {
            taken = m;
            accepted = true;
            break;
        }
    }
    loop.stop();
    if (mnu != nullptr) mnu->mnuInitMouseCursor();

    if (accepted && s.ctl != nullptr) {
        CtlInterface* ctl = s.ctl;
        // A mouse button was accepted with its low bits clear. Setting the bit makes its binding
        // stand for the pressed state, as a key's does.
        if (taken.type == kControlKey || taken.type == kControlMouseButton ||
            taken.type == kControlJoystickButton)
            taken.state |= 1;
        const ControlDescriptor input = descriptorOf(taken);
        const int32_t modifiers = taken.state & ~kControlLowBitsMask;
        if (!pair) {
            const KeyControls keys = keyControlsOf(ctl, single);
            // With both helper controls present, the two keys or buttons go to them, one per
            // direction; otherwise the control itself gets only the input that was used.
            const bool split = keys.increase >= 0 && keys.decrease >= 0;
            if (taken.type == kControlKey) {
                // Never null here, because the loop accepts a key for a single control only when
                // it has a twin.
                const int32_t* twin = twinOf(taken.code);
                // Both keys are taken from their owners before anything is bound; clearing
                // afterwards would remove the new bindings as well.
                clearOwners(ctl, keyOf(twin[0], taken.state));
                clearOwners(ctl, keyOf(twin[1], taken.state));
                // The control's own binding has to go too. An old axis would otherwise stay bound
                // beside the keys, and singleText would show it in their place.
                if (single >= 0) ctl->ctlRemoveBindings(single, nullptr);
                if (split) {
                    bindOnly(ctl, keys.increase, keyOf(twin[0], taken.state));
                    bindOnly(ctl, keys.decrease, keyOf(twin[1], taken.state));
                } else {
                    bindOnly(ctl, single, input);
                }
            } else if (taken.type == kControlMouseButton) {
                // Whichever button was clicked, both are bound: left increases, right decreases.
                const ControlDescriptor left{kControlMouseButton, taken.device, 0, taken.state};
                const ControlDescriptor right{kControlMouseButton, taken.device, 1, taken.state};
                clearOwners(ctl, left);
                clearOwners(ctl, right);
                if (single >= 0) ctl->ctlRemoveBindings(single, nullptr);
                if (split) {
                    bindOnly(ctl, keys.increase, left);
                    bindOnly(ctl, keys.decrease, right);
                } else {
                    bindOnly(ctl, single, input);
                }
            } else if (taken.type == kControlJoystickHat) {
                ControlDescriptor hat = input;
                // Opposite directions lie on one line and are stored as one value: 5, 6 and 7
                // become 1, 2 and 3, and 4 becomes 8. Holding direction 6 thus binds the same as
                // holding 2. A value above 8 is treated as 0.
                static constexpr int32_t kFolded[] = {0, 1, 2, 3, 8, 1, 2, 3, 8};
                const int32_t direction = hat.flags & kControlLowBitsMask;
                hat.flags = modifiers | kFolded[direction <= 8 ? direction : 0];
                const int32_t owner = ctl->ctlGetControlForInput(&hat);
                if (owner >= 0) {
                    ctl->ctlRemoveBindings(owner, nullptr);
                    const bool pairOwner = owner == controls[kRoll] || owner == controls[kPitch] ||
                                           owner == controls[kCameraYaw] || owner == controls[kCameraPitch];
                    const bool singleOwner = owner == controls[kYaw] || owner == controls[kThrottle] ||
                                             owner == controls[kCameraZoom];
                    if (pairOwner) {
                        // A pair uses the whole hat, so when one of its controls loses a
                        // direction, all eight are freed, and its partner's with them.
                        for (int32_t d = 1; d <= 8; ++d)
                            clearOwners(ctl, {hat.type, hat.device, hat.code, modifiers | d});
                    } else if (singleOwner) {
                        // The opposite end of the folded line: 1 gives 5, 3 gives 7, and 8 gives
                        // 4.
                        const int32_t opposite = (hat.flags & kControlLowBitsMask) == 8
                                                     ? 4
                                                     : (hat.flags & kControlLowBitsMask) + 4;
                        clearOwners(ctl, {hat.type, hat.device, hat.code, modifiers | opposite});
                    }
                }
                bindOnly(ctl, single, hat);
            } else {
                // An axis: its owner and the owner's partner let go of it.
                ControlDescriptor axis = input;
                // An axis binding carries only modifiers, so the low bits are dropped for the
                // lookup to match bindings made by the pair branch.
                axis.flags = modifiers;
                const int32_t owner = ctl->ctlGetControlForInput(&axis);
                if (owner >= 0) {
                    ctl->ctlRemoveBindings(owner, nullptr);
                    const int32_t partners[][2] = {{controls[kRoll], controls[kPitch]},
                                                   {controls[kCameraYaw], controls[kCameraPitch]}};
                    // A pair that loses one axis also loses the other, so roll is not left working
                    // without pitch. The owner is not negative here, so it cannot match a control
                    // that was not found.
                    for (const auto& p : partners) {
                        if (owner == p[0] && p[1] >= 0) ctl->ctlRemoveBindings(p[1], nullptr);
                        if (owner == p[1] && p[0] >= 0) ctl->ctlRemoveBindings(p[0], nullptr);
                    }
                }
                bindOnly(ctl, single, axis);
            }
        } else if (first >= 0 && second >= 0) {
            // Reached only when both controls of the pair exist; otherwise the capture changes
            // nothing. Both lose their own bindings first, whatever kind of input replaces them.
            ctl->ctlRemoveBindings(first, nullptr);
            ctl->ctlRemoveBindings(second, nullptr);
            if (taken.type == kControlKey) {
                // One key stands for its whole group: pressing 203 or 200 binds all four arrows,
                // and a keypad key binds 77, 75, 72 and 80.
                const bool arrows = isArrowKey(taken.code);
                const KeyControls a = keyControlsOf(ctl, first);
                const KeyControls b = keyControlsOf(ctl, second);
                bindOnly(ctl, a.increase, keyOf(arrows ? 205 : 77, taken.state));
                bindOnly(ctl, a.decrease, keyOf(arrows ? 203 : 75, taken.state));
                bindOnly(ctl, b.increase, keyOf(arrows ? 200 : 72, taken.state));
                bindOnly(ctl, b.decrease, keyOf(arrows ? 208 : 80, taken.state));
            } else if (taken.type == kControlJoystickHat) {
                // The hat is freed in all eight directions before the two bindings below are made,
                // because the pair will use all of it.
                for (int32_t d = 1; d <= 8; ++d)
                    clearOwners(ctl, {input.type, input.device, input.code, modifiers | d});
                const bool flight = item == 1;
                bindOnly(ctl, first, {input.type, input.device, input.code, modifiers | 3});
                // Direction 5 is the opposite of 1, so the second control of the camera pair is
                // bound the other way round from that of the flight pair.
                bindOnly(ctl, second, {input.type, input.device, input.code, modifiers | (flight ? 1 : 5)});
            } else {
                // Axes: X to the first control, Y to the second, whichever of the two was moved.
                const bool mouse = taken.type == kControlMouseAxis;
                // Finds the lower axis of the couple: moving axis 4 gives 3, so 3 and 4 are bound;
                // moving 0 or 1 gives 0 and 1. Axis 2 does not get here, as it has no partner.
                const int32_t x = mouse ? 0 : (taken.code >= 3 ? 3 : 0);
                const ControlDescriptor axisX{taken.type, taken.device, x, modifiers};
                const ControlDescriptor axisY{taken.type, taken.device, x + 1, modifiers};
                clearOwners(ctl, axisX);
                ctl->ctlAddBinding(first, &axisX);
                // This does not undo the binding just made: the first control was emptied above
                // and now holds only the X axis.
                clearOwners(ctl, axisY);
                ctl->ctlAddBinding(second, &axisY);
            }
        }
        showBindingTexts();
    }
    if (s.inp != nullptr) {
        // Flushed first, so input left from the capture does not reach the page, and then the
        // pointer returns to where it was.
        s.inp->inpFlushInput();
        s.inp->inpSetMousePosition(mouse);
    }
    if (mnu != nullptr) {
        mnu->mnuCloseMessageBox();
        mnu->mnuHideWaitCursor();
    }
}
