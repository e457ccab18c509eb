/*
 * Keeps the control map and turns input messages into handler calls. start fetches INP and TXT and
 * makes this object the target of dispatch, which ctlActivate installs as the input manager's
 * event function. Messages then reach ctlProcessInput, which feeds the text entry or looks up the
 * control bound to the input. ctlUpdate polls the input manager, then moves the ranged controls
 * and the text repeat. A control's id is its index, so removing one renumbers those behind it.
 * Locked methods call one another, so the lock has to be reentrant.
 */
#include "devices/Bindings/bindings_manager.h"

#include <cmath>
#include <cstring>

#include "support/interfaces/inp.h"
#include "support/interfaces/txt.h"
#include "support/module_globals.h"
#include "support/module_new.h"
#include "support/strings.h"

namespace {

constexpr int32_t kKeyBackspace = 14;
constexpr int32_t kKeyLeftArrow = 203;
constexpr int32_t kKeyDelete = 211;
constexpr int32_t kKeyEscape = 1;
constexpr int32_t kKeyReturn = 28;
constexpr int32_t kKeyNumpadEnter = 156;
constexpr int kKeyTextSize = 16;  // what one key types: at most 15 bytes
constexpr int kMaxTextLength = kControlTextBuffer - 1;
// Text set through ctlSetText is cut one character shorter than what typing can reach, 254 against
// 255.
constexpr int kSetTextLength = 254;
// The repeats of one update are bounded: the text holds 255 characters, so more could change nothing.
constexpr int kMaxRepeatsPerUpdate = kControlTextBuffer;

// Entry of listeners_, allocated with modAlloc and released with modFree. No constructor or
// destructor runs, so it must stay a plain structure.
struct KeyListener {
    int32_t keyCode;
    ControlHandler function;
};

// The input manager takes a plain function without an object, so the manager to call is kept here.
// start sets it and stop clears it, after which dispatch ignores messages.
BindingsManager* g_dispatchTarget = nullptr;

// The input manager's event function while the control map is active.
int dispatch(const InputMessage* message) {
    if (g_dispatchTarget != nullptr) g_dispatchTarget->ctlProcessInput(message);
    return 0;
}

// The flags count too. ctlProcessInput puts the message's state in that field, so a press and a
// release of one key are different inputs and match different bindings.
bool sameBinding(const ControlDescriptor& a, const ControlDescriptor& b) {
    return a.type == b.type && a.device == b.device && a.code == b.code && a.flags == b.flags;
}

const ControlDescriptor* bindingAt(const Control& c, int32_t i) {
    return static_cast<const ControlDescriptor*>(c.bindings.item(i));
}

bool hasBinding(const Control& c, const ControlDescriptor& input) {
    for (int32_t i = 0; i < c.bindings.count(); ++i)
        if (sameBinding(*bindingAt(c, i), input)) return true;
    return false;
}

}  // namespace

void BindingsManager::start() {
    lock_.init(5);
    ImInterface* im = moduleGlobals().im;
    imGet(im, "INP", &inp_);
    imGet(im, "TXT", &txt_);
    flags_ = 0;
    text_[0] = 0;
    trackerOn_ = 0;
    inputHook_ = nullptr;
    // A heap copy even for the default, because ctlSetControlFolder and stop release the folder
    // with strFree.
    folder_ = strDuplicate(".\\");
    g_dispatchTarget = this;
}

void BindingsManager::stop() {
    ctlClearBindings();
    strFree(&folder_);
    ImInterface* im = moduleGlobals().im;
    if (txt_ != nullptr) imRelease(im, "TXT", &txt_);
    if (inp_ != nullptr) imRelease(im, "INP", &inp_);
    g_dispatchTarget = nullptr;
}

Control* BindingsManager::control(int32_t id) const { return static_cast<Control*>(controls_.item(id)); }

RangedControl* BindingsManager::rangedFor(int32_t axisControl) const {
    for (ListNode* n = ranged_.first(); n != nullptr; n = n->next) {
        auto* r = static_cast<RangedControl*>(n->data);
        if (r->params.axisControl == axisControl) return r;
    }
    return nullptr;
}

void BindingsManager::ctlSetControlFolder(const char* folder) {
    LockScope scope(lock_);
    // Duplicated before the old folder is freed: when memory runs out the previous folder stays in
    // force, and the argument may even be the current folder's own text.
    char* copy = strDuplicate(strIsEmpty(folder) ? ".\\" : folder);
    if (copy == nullptr) return;
    strFree(&folder_);
    folder_ = copy;
}

void BindingsManager::ctlGetControlFolder(char* out, int32_t size) {
    LockScope scope(lock_);
    strCopy(out, folder_ != nullptr ? folder_ : ".\\", size);
}

// Frees the control with its bindings and name, but leaves its slot in controls_ and the pointers
// held by ranged controls alone. The caller has to deal with both.
void BindingsManager::destroyControl(Control* c) {
    if (c == nullptr) return;
    for (int32_t i = 0; i < c->bindings.count(); ++i) modFree(c->bindings.item(i));
    strFree(&c->name);
    modDelete(c);
}

// Key listeners go as well and must be added again afterwards. Ranged controls need no
// forgetControl here, since they are freed in the same call. The active flag is untouched, so an
// active map stays active, though empty.
void BindingsManager::ctlClearBindings() {
    LockScope scope(lock_);
    for (int32_t i = 0; i < controls_.count(); ++i) destroyControl(control(i));
    controls_.arrClear();
    for (ListNode* n = ranged_.first(); n != nullptr; n = n->next) modFree(n->data);
    ranged_.listClear();
    for (ListNode* n = listeners_.first(); n != nullptr; n = n->next) modFree(n->data);
    listeners_.listClear();
    absent_.clear();
}

void BindingsManager::ctlActivate(int on) {
    LockScope scope(lock_);
    if (!on) {
        // Clears text mode together with the active flag. Switching on assigns the flags outright
        // too, so text entry does not survive either direction.
        flags_ = 0;
        if (inp_ != nullptr) {
            inp_->inpSetAxisEventCallback(nullptr);
            inp_->inpSetEventCallback(nullptr);
        }
        return;
    }
    flags_ = kActive;
    if (inp_ == nullptr) return;
    inp_->inpInitialize(1);
    inp_->inpSetAxisEventCallback(nullptr);
    inp_->inpSetEventCallback(dispatch);
    const int area[4] = {0, 0, 10000, 10000};
    inp_->inpSetMouseArea(area);
    for (ListNode* n = ranged_.first(); n != nullptr; n = n->next) {
        auto* r = static_cast<RangedControl*>(n->data);
        // The || binds tighter than the ?:, so the result is 1 without an axis or when INP does
        // not report the axis as available. INP is not asked about a ranged control that has no
        // axis.
        r->axisUnavailable = r->axisKind == kRangedNoAxis || !inp_->inpIsControlAvailable(&r->axis) ? 1 : 0;
    }
    inp_->inpFlushInput();
}

int32_t BindingsManager::ctlGetControlForInput(const ControlDescriptor* input) {
    LockScope scope(lock_);
    if (input == nullptr) return -1;
    // Scans in id order, so when two controls hold the same input the lower id wins and the other
    // does not fire. ctlAddBinding rules out duplicates within one control, not between controls.
    for (int32_t i = 0; i < controls_.count(); ++i) {
        const Control* c = control(i);
        if ((c->flags & kControlHasBindings) && hasBinding(*c, *input)) return i;
    }
    return -1;
}

int32_t BindingsManager::ctlFindControl(const char* name) {
    LockScope scope(lock_);
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < controls_.count(); ++i)
        if (strEqual(control(i)->name, name, 0)) return i;
    return -1;
}

void BindingsManager::ctlSetControlTarget(int32_t id, ControlHandler handler, intptr_t userValue) {
    LockScope scope(lock_);
    Control* c = control(id);
    if (c == nullptr) {
        dbgPrint("Invalid control id %d...", id);
        return;
    }
    // A null handler is allowed: the control then calls nothing itself, but its re-centring and
    // the input hook still work.
    c->handler = handler;
    c->userValue = userValue;
}

void BindingsManager::ctlSetControlTargetByName(const char* name, ControlHandler handler,
                                                intptr_t userValue) {
    LockScope scope(lock_);
    const int32_t id = ctlFindControl(name);
    if (id < 0) {
        dbgPrint("Control %s not found...", logText(name));
        return;
    }
    ctlSetControlTarget(id, handler, userValue);
}

void BindingsManager::ctlProcessInput(const InputMessage* message) {
    LockScope scope(lock_);
    if (message == nullptr || !(flags_ & kActive)) return;
    // In text mode a key message ends here, so neither control handlers nor key listeners see it.
    // Other message types go on as usual.
    if ((flags_ & kTextMode) && message->type == kControlKey) {
        textInput(*message);
        return;
    }
    const ControlDescriptor input{message->type, message->device, message->code, message->state};
    const int32_t id = ctlGetControlForInput(&input);
    if (id >= 0) {
        const int32_t state = message->state & kControlLowBitsMask;
        Control* fired = control(id);
        // Runs with the lock held; the handler can call back into this object on the same thread
        // because the lock is reentrant.
        if (fired->handler != nullptr) fired->handler(id, state, fired->userValue);
        // The handler may have changed the map; the centre target is read from the control as it is now.
        Control* now = control(id);
        // If the handler removed control 3, id 3 now names the former control 4 or nothing, and no
        // ranged control is re-centred. Otherwise zeroing keyPart drops the keys' share of the
        // value and leaves the axis part.
        if (now == fired && now->centreTarget != nullptr) now->centreTarget->keyPart = 0.0f;
        if (inputHook_ != nullptr) inputHook_(id, state, 0);
    }
    // Listeners hear a key when it is released, that is when the low state bits are zero, whether
    // or not the key is bound to a control.
    if (message->type == kControlKey && (message->state & kControlLowBitsMask) == 0) {
        for (ListNode* n = listeners_.first(); n != nullptr; n = n->next) {
            const auto* listener = static_cast<const KeyListener*>(n->data);
            if (listener->keyCode == message->code) listener->function(message->code, 0, 0);
        }
    }
}

int BindingsManager::controlActive(const Control& c) const {
    if (!(flags_ & kActive) || inp_ == nullptr) return 0;
    // Mutes the whole control while text is typed, including a joystick binding it may hold beside
    // the character key.
    if ((flags_ & kTextMode) && (c.flags & kControlHasCharacterKey)) return 0;
    // Bindings are asked in the order they were added, and the first value other than zero is the
    // answer.
    for (int32_t i = 0; i < c.bindings.count(); ++i)
        if (const int value = inp_->inpGetControlValue(bindingAt(c, i))) return value;
    return 0;
}

int BindingsManager::ctlIsControlActive(int32_t id) {
    LockScope scope(lock_);
    const Control* c = control(id);
    return c != nullptr ? controlActive(*c) : 0;
}

float BindingsManager::ctlGetRangedValue(int32_t axisControl) {
    LockScope scope(lock_);
    const RangedControl* r = rangedFor(axisControl);
    // An inactive map and an unknown axis control both read as 0, which a caller cannot tell from
    // a ranged control whose value is 0.
    return (flags_ & kActive) && r != nullptr ? r->value : 0.0f;
}

void BindingsManager::ctlUpdate(float frameTime) {
    // Polls even while the map is inactive, and before taking the lock; a message reaching
    // ctlProcessInput takes the lock for itself.
    if (inp_ != nullptr) inp_->inpUpdate();
    LockScope scope(lock_);
    if (!(flags_ & kActive)) return;
    // A frame time that is no number would leave every ranged value and the repeat timer NaN for
    // good: such a frame moves nothing.
    if (!std::isfinite(frameTime)) frameTime = 0.0f;
    for (ListNode* n = ranged_.first(); n != nullptr; n = n->next)
        advanceRanged(*static_cast<RangedControl*>(n->data), frameTime);
    textRepeat(frameTime);
    if (inp_ != nullptr) inp_->inpCenterMouse();
}

// The rate is the time between two repeats, in the unit of ctlUpdate's frame time, not a number of
// repeats per second. Zero or less turns repeating off.
void BindingsManager::ctlSetKeyRepeat(float rate, float delay) {
    repeatRate_ = rate;
    repeatDelay_ = delay;
}

void BindingsManager::ctlSetTextMode(int on) {
    LockScope scope(lock_);
    // Without TXT no key could be turned into text, so the mode cannot be entered. Switching keeps
    // the text already entered and stops a running repeat.
    if (txt_ == nullptr) return;
    flags_ = on ? (flags_ | kTextMode) : (flags_ & ~kTextMode);
    repeating_ = 0;
    repeatTimer_ = 0.0f;
}

int BindingsManager::ctlIsTextMode() {
    LockScope scope(lock_);
    return (flags_ & kTextMode) ? 1 : 0;
}

void BindingsManager::ctlClearText() {
    LockScope scope(lock_);
    text_[0] = 0;
}

void BindingsManager::ctlSetText(const char* text) {
    LockScope scope(lock_);
    strCopy(text_, text != nullptr ? text : "", kSetTextLength + 1);
}

void BindingsManager::ctlGetText(char* out, int32_t size) {
    LockScope scope(lock_);
    strCopy(out, text_, size);
}

void BindingsManager::textInput(const InputMessage& message) {
    if (message.state & kControlLowBitsMask) {
        if (!textPress(message)) return;
        // The first key held keeps the repeat. With A held, pressing B types B once while A goes
        // on repeating, until the release of either key stops it.
        if (!repeating_) {
            repeatMessage_ = message;
            repeating_ = 1;
            repeatTimer_ = 0.0f;
        }
        return;
    }
    repeating_ = 0;
    // Text mode ends on the release of these keys, not on the press. Escape discards the text,
    // while Return and numpad Enter keep it for ctlGetText.
    if (message.code == kKeyEscape) {
        flags_ &= ~kTextMode;
        text_[0] = 0;
    } else if (message.code == kKeyReturn || message.code == kKeyNumpadEnter) {
        flags_ &= ~kTextMode;
    }
}

bool BindingsManager::textPress(const InputMessage& message) {
    if (message.code == kKeyBackspace || message.code == kKeyLeftArrow || message.code == kKeyDelete) {
        const size_t length = std::strlen(text_);
        // The text has no cursor, so the three keys do the same and take off the last byte. On an
        // empty text nothing changes, yet the press still counts and starts a repeat.
        if (length > 0) text_[length - 1] = 0;
        return true;
    }
    char typed[kKeyTextSize] = {};
    if (txt_ != nullptr) txt_->txtGetKeyText(&message, typed, kKeyTextSize);
    if (typed[0] == 0) return false;  // a key that types nothing starts no repeat either
    strAppend(text_, typed, kMaxTextLength + 1);
    return true;
}

void BindingsManager::textRepeat(float dt) {
    // A rate of zero would not lower the timer, and each update past the delay would run to the
    // repeat limit. The negated comparison rejects NaN as well.
    if (!(flags_ & kTextMode) || !repeating_ || !(repeatRate_ > 0.0f)) return;
    repeatTimer_ += dt;
    // With a delay of 0.5 and a rate of 0.1, a timer at 0.62 types twice (0.62, 0.52) and stops at
    // 0.42. The first repeat thus waits the full delay and later ones follow at the rate.
    for (int n = 0; repeatTimer_ > repeatDelay_; ++n) {
        if (n == kMaxRepeatsPerUpdate) {
            // Drops the backlog of a very long frame, so the next update does not resume it.
            repeatTimer_ = repeatDelay_;
            break;
        }
        textPress(repeatMessage_);
        repeatTimer_ -= repeatRate_;
    }
}

void BindingsManager::ctlSetInputHook(ControlHandler hook) { inputHook_ = hook; }

void BindingsManager::ctlAddListener(int32_t keyCode, ControlHandler listener) {
    auto* l = static_cast<KeyListener*>(modAlloc(sizeof(KeyListener)));
    if (l == nullptr) return;
    *l = KeyListener{keyCode, listener};
    // The same key and function may be added twice; both entries are then called, and
    // ctlRemoveListener takes off one per call.
    if (!listeners_.listAppend(l)) modFree(l);
}

void BindingsManager::ctlRemoveListener(int32_t keyCode, ControlHandler listener) {
    for (ListNode* n = listeners_.first(); n != nullptr; n = n->next) {
        auto* l = static_cast<KeyListener*>(n->data);
        if (l->keyCode != keyCode || l->function != listener) continue;
        // The loop does not move the list's own current position, which listRemoveCurrent works
        // on. Finding the entry by address sets it, and picks exactly this entry even when an
        // equal pair exists.
        listeners_.listFind([](const void* data, const void* key) { return data == key ? 1 : 0; }, l);
        listeners_.listRemoveCurrent();
        modFree(l);
        return;
    }
}

int BindingsManager::ctlGetRangedParams(int32_t axisControl, RangedControlParams* out) {
    LockScope scope(lock_);
    const RangedControl* r = rangedFor(axisControl);
    if (r == nullptr || out == nullptr) return 0;
    *out = r->params;
    return 1;
}

int BindingsManager::ctlSetRangedParams(int32_t axisControl, const RangedControlParams* params) {
    LockScope scope(lock_);
    RangedControl* r = rangedFor(axisControl);
    if (r == nullptr || params == nullptr) return 0;
    // Replaces the whole block, axisControl included, so later lookups go by the new id. To change
    // one field, start from what ctlGetRangedParams returns.
    r->params = *params;
    return 1;
}

void BindingsManager::ctlSetRangedSaturation(int32_t axisControl, int32_t percent) {
    LockScope scope(lock_);
    for (ListNode* n = ranged_.first(); n != nullptr; n = n->next) {
        auto* r = static_cast<RangedControl*>(n->data);
        // An id of -1 addresses the whole list of ranged controls; ctlSetRangedDeadZone follows
        // the same rule.
        if (axisControl == -1 || r->params.axisControl == axisControl)
            r->params.saturation = static_cast<float>(percent);
    }
}

void BindingsManager::ctlSetRangedDeadZone(int32_t axisControl, int32_t percent) {
    LockScope scope(lock_);
    for (ListNode* n = ranged_.first(); n != nullptr; n = n->next) {
        auto* r = static_cast<RangedControl*>(n->data);
        if (axisControl == -1 || r->params.axisControl == axisControl)
            r->params.deadZone = static_cast<float>(percent);
    }
}

int BindingsManager::ctlIsInputBound(const ControlDescriptor* input) {
    return ctlGetControlForInput(input) != -1 ? 1 : 0;
}

int BindingsManager::ctlAddBinding(int32_t id, const ControlDescriptor* input) {
    LockScope scope(lock_);
    Control* c = control(id);
    if (c == nullptr || input == nullptr) return 0;
    // An input already bound counts as success and adds nothing, which keeps a control's bindings
    // free of duplicates.
    if (hasBinding(*c, *input)) return 1;
    auto* copy = static_cast<ControlDescriptor*>(modAlloc(sizeof(ControlDescriptor)));
    if (copy == nullptr) return 1;
    *copy = *input;
    if (!c->bindings.arrPush(copy)) {
        modFree(copy);
        return 1;
    }
    c->flags |= kControlHasBindings;
    // The reverse of the conversion in ctlProcessInput: the binding's flags take the place of the
    // message's state.
    const InputMessage asMessage{input->type, input->device, input->code, input->flags};
    if (input->type == kControlKey && txt_ != nullptr && txt_->txtIsPrintableKey(&asMessage))
        c->flags |= kControlHasCharacterKey;
    return 1;
}

void BindingsManager::ctlRemoveBindings(int32_t id, const ControlDescriptor* input) {
    LockScope scope(lock_);
    Control* c = control(id);
    if (c == nullptr) return;
    int32_t kept = 0;
    // Compacts in place. Removing B from A, B, C frees B and moves C to slot 1, and the surplus
    // last slot is popped afterwards. kept does not exceed i, so no unread slot is overwritten. A
    // null input removes the lot.
    for (int32_t i = 0; i < c->bindings.count(); ++i) {
        void* binding = c->bindings.item(i);
        if (input == nullptr || sameBinding(*static_cast<ControlDescriptor*>(binding), *input))
            modFree(binding);
        else
            c->bindings.setItem(kept++, binding);
    }
    while (c->bindings.count() > kept) c->bindings.arrPop();
    // With no binding left neither flag can hold, and ctlGetControlForInput skips the control.
    if (kept == 0) c->flags = 0;
}

int32_t BindingsManager::ctlGetNumControls() { return controls_.count(); }

int32_t BindingsManager::ctlAddControl(const char* name) {
    if (name == nullptr) return -1;
    // Names are unique without regard to case, so adding a known name returns the existing id and
    // leaves that control as it is.
    const int32_t found = ctlFindControl(name);
    if (found >= 0) return found;
    Control* c = modNew<Control>();
    if (c != nullptr) c->name = strDuplicate(name);
    if (c == nullptr || c->name == nullptr) {
        modDelete(c);
        dbgPrint("Unable to allocate memory for new control %s!", name);
        return -1;
    }
    if (!controls_.arrPush(c)) {
        dbgPrint("Unable to append new control %s to the list!", name);
        // The control owns its name by now, so it goes through destroyControl, which frees that
        // too.
        destroyControl(c);
        return -1;
    }
    return controls_.count() - 1;
}

void BindingsManager::forgetControl(int32_t removed, Control* gone) {
    // When control 3 is removed, a stored 3 becomes -1, 5 becomes 4, and 2 or -1 stay as they are.
    auto renumber = [removed](int32_t& id) {
        if (id == removed)
            id = -1;
        else if (id > removed)
            --id;
    };
    for (ListNode* n = ranged_.first(); n != nullptr; n = n->next) {
        auto* r = static_cast<RangedControl*>(n->data);
        // Has to be tested before the renumbering, which turns the matching id into -1. A ranged
        // control that loses its axis control stays in the list without an axis.
        if (r->params.axisControl == removed) r->axisKind = kRangedNoAxis;
        renumber(r->params.axisControl);
        renumber(r->params.increaseControl);
        renumber(r->params.decreaseControl);
        renumber(r->params.centerControl);
        if (r->increase == gone) r->increase = nullptr;
        if (r->decrease == gone) r->decrease = nullptr;
    }
}

void BindingsManager::ctlRemoveControl(int32_t id) {
    Control* c = control(id);
    if (c == nullptr) return;
    // The ranged controls must not keep the control's address or the ids that now move.
    forgetControl(id, c);
    destroyControl(c);
    // Closes the gap by moving later controls down one slot, after which the last slot is a
    // duplicate for arrPop to drop. Ids above the removed one that a caller has stored are then
    // one too high.
    for (int32_t i = id; i + 1 < controls_.count(); ++i) controls_.setItem(i, controls_.item(i + 1));
    controls_.arrPop();
}

// The text belongs to the control and is valid until the control is removed or the map cleared.
const char* BindingsManager::ctlGetControlName(int32_t id) {
    const Control* c = control(id);
    return c != nullptr ? c->name : nullptr;
}

// Gives the earliest binding still held, as a pointer to the control's own copy, which dies when
// that binding is removed.
const ControlDescriptor* BindingsManager::ctlGetBoundInput(int32_t id) {
    const Control* c = control(id);
    return c != nullptr && c->bindings.count() > 0 ? bindingAt(*c, 0) : nullptr;
}

void BindingsManager::ctlAddRangedControl(const RangedControlParams* params) {
    LockScope scope(lock_);
    // One ranged control per axis control: a second request for the same id is ignored and the
    // first keeps its parameters.
    if (params == nullptr || rangedFor(params->axisControl) != nullptr) return;
    auto* r = static_cast<RangedControl*>(modAlloc(sizeof(RangedControl)));
    if (r == nullptr) {
        dbgPrint("Unable to allocate memory for new ranged control!");
        return;
    }
    *r = RangedControl{};
    r->params = *params;
    setUpRanged(*r);
    if (!ranged_.listAppend(r)) {
        dbgPrint("Unable to append new ranged control to the list!");
        // setUpRanged may already have pointed a control's centreTarget at this object, so those
        // pointers are cleared before it is freed.
        for (int32_t i = 0; i < controls_.count(); ++i)
            if (control(i)->centreTarget == r) control(i)->centreTarget = nullptr;
        modFree(r);
    }
}

int BindingsManager::ctlEnableTrackIR(int on) {
    if (!on) {
        trackerOn_ = 0;
        return 0;
    }
    const int present = inp_ != nullptr ? inp_->inpHasTrackIR() : 0;
    // Stays off when INP is absent or reports no tracker, so ctlIsTrackIREnabled then answers 0
    // whatever a ranged control's own setting says.
    trackerOn_ = present ? 1 : 0;
    return present;
}

int BindingsManager::ctlIsTrackIREnabled(int32_t axisControl) {
    const RangedControl* r = trackerOn_ ? rangedFor(axisControl) : nullptr;
    return r != nullptr ? r->params.useTrackIR : 0;
}

int BindingsManager::ctlGetControlTarget(int32_t id, ControlHandler* handler, intptr_t* userValue) {
    LockScope scope(lock_);
    const Control* c = control(id);
    if (c == nullptr) return 0;
    // Either output may be null when the caller wants just the other. The pair can be handed back
    // to ctlSetControlTarget to restore a handler replaced for a while.
    if (handler != nullptr) *handler = c->handler;
    if (userValue != nullptr) *userValue = c->userValue;
    return 1;
}
