/*
 * Turns raw input and posted messages into one queue, hands it out in pump rounds, and keeps the
 * state that window backends share. A derived class supplies readInput and waitInput; raw events
 * go through deliverInput, which updates key, button and cursor state, queues window messages and
 * then calls the listeners. takeMessage starts a round by reading input and ends it when the queue
 * runs empty. queueMutex_ guards the queue alone, so posting from another thread is covered, while
 * listeners, key state, controllers and frames have no lock.
 */
#include "platform/win/backend_window.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/win/keyboard_layout.h"

namespace plat::win {
namespace {

// Key codes of the modifier keys.
constexpr int kLeftShift = 0x2A, kRightShift = 0x36, kLeftControl = 0x1D, kRightControl = 0x9D,
              kLeftAlt = 0x38, kRightAlt = 0xB8;

}  // namespace

BackendWindow::BackendWindow() = default;
BackendWindow::~BackendWindow() = default;

// The pixels stay owned by the window: the pointer refers to framePixels_, and the next
// presentFrame overwrites or reallocates that storage.
Frame BackendWindow::lastFrame() const {
    Frame f;
    if (frameWidth_ > 0) {
        f.pixels = framePixels_.data();
        f.width = frameWidth_;
        f.height = frameHeight_;
        f.pitchBytes = frameWidth_ * 4;
    }
    return f;
}

size_t BackendWindow::queuedMessages() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

// Left and right keys are tracked separately, so releasing one Shift while the other is held keeps
// the Shift bit.
uint32_t BackendWindow::heldModifiers() const {
    uint32_t bits = 0;
    if (keys_[kLeftShift] || keys_[kRightShift]) bits |= kModifierShift;
    if (keys_[kLeftControl] || keys_[kRightControl]) bits |= kModifierCtrl;
    if (keys_[kLeftAlt] || keys_[kRightAlt]) bits |= kModifierAlt;
    return bits;
}

// An unusable frame is dropped before anything changes, so the previous frame stays available
// through lastFrame.
void BackendWindow::presentFrame(const Frame& frame) {
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 ||
        frame.pitchBytes < frame.width * 4)
        return;
    framePixels_.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
    const auto* src = reinterpret_cast<const uint8_t*>(frame.pixels);
    for (int y = 0; y < frame.height; ++y) {
        // Copies row by row because the source pitch may exceed width * 4; the kept copy has no
        // padding between rows.
        std::memcpy(&framePixels_[static_cast<size_t>(y) * static_cast<size_t>(frame.width)],
                    src + static_cast<size_t>(y) * static_cast<size_t>(frame.pitchBytes),
                    static_cast<size_t>(frame.width) * 4);
    }
    frameWidth_ = frame.width;
    frameHeight_ = frame.height;
    if (presentLevel_ < 1.0f) {
        // The scale is at most 255 here, so red and blue can be multiplied together without
        // overflowing 32 bits. At level 0.5 the scale is 128 and 0xFFFF8040 becomes 0x007F4020;
        // the top byte is cleared.
        const auto scale = static_cast<uint32_t>(presentLevel_ * 256.0f);
        for (uint32_t& p : framePixels_) {
            uint32_t rb = ((p & 0xFF00FFu) * scale >> 8) & 0xFF00FFu;
            uint32_t g = ((p & 0x00FF00u) * scale >> 8) & 0x00FF00u;
            p = rb | g;
        }
    }
    showFrame(lastFrame());
}

void BackendWindow::setPresentLevel(float level) {
    // NaN is the one value that differs from itself; it selects full brightness, as the range
    // checks would let it through.
    presentLevel_ = level != level ? 1.0f : (level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level));
}

void BackendWindow::addInputListener(InputListener* listener) {
    // Null marks a vacated slot in the list, so it cannot be a listener.
    if (listener == nullptr) return;
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void BackendWindow::removeInputListener(InputListener* listener) {
    // A listener may leave while the listeners are being called: its slot is emptied and the list
    // is compacted once the delivery is over.
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it != listeners_.end()) *it = nullptr;
    if (deliveryDepth_ == 0)
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
}

void BackendWindow::setWindowProc(WindowProc proc, void* context) {
    proc_ = proc;
    procContext_ = context;
}

void BackendWindow::beginRound() {
    roundOpen_ = true;
    // Advanced before readInput, so a backend that asks for pumpRound while reading sees the
    // number of the new round.
    ++round_;
    readInput();
}

bool BackendWindow::takeMessage(Message* out, bool remove) {
    // Must run before the lock is taken: readInput may reach enqueue, which locks the same
    // non-recursive mutex.
    if (!roundOpen_) beginRound();
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (queue_.empty()) {
        // Ends the round, so the next call reads input again. With two messages queued, removing
        // calls give true, true, false on one reading, and a polling loop gets its chance to stop.
        roundOpen_ = false;
        return false;
    }
    if (out != nullptr) *out = queue_.front();
    if (remove) queue_.pop_front();
    return true;
}

bool BackendWindow::peekMessage(Message* out, bool remove) { return takeMessage(out, remove); }

int BackendWindow::getMessage(Message* out) {
    Message m;
    for (;;) {
        if (takeMessage(&m, true)) {
            if (out != nullptr) *out = m;
            // Quit is still copied to the caller, but the 0 ends the usual message loop; -1 below
            // means that no input can come any more.
            return m.id == kMsgQuit ? 0 : 1;
        }
        if (!waitInput()) return -1;
    }
}

intptr_t BackendWindow::dispatchMessage(const Message& message) {
    if (proc_ != nullptr) return proc_(procContext_, message);
    return defaultWindowProc(message);
}

// Runs the window procedure at once on the calling thread, ahead of anything queued and regardless
// of the queue limit.
intptr_t BackendWindow::sendMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    Message m;
    m.window = this;
    m.id = id;
    m.wParam = wParam;
    m.lParam = lParam;
    m.timeMs = timeMs();
    return dispatchMessage(m);
}

bool BackendWindow::enqueue(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    Message m;
    m.window = this;
    m.id = id;
    m.wParam = wParam;
    m.lParam = lParam;
    m.timeMs = timeMs();
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The quit message always finds a place.
        if (queue_.size() >= kQueueLimit && id != kMsgQuit) return false;
        queue_.push_back(m);
    }
    // Signalled after the lock's scope has closed, so a woken waiter does not block on a mutex
    // still held here.
    queueSignal_.notify_all();
    return true;
}

void BackendWindow::notifyQueue() { queueSignal_.notify_all(); }

bool BackendWindow::waitForPost(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(queueMutex_);
    // The condition covers messages queued before the wait and spurious wake-ups; at the timeout
    // its final value is the result.
    return queueSignal_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [this] { return !queue_.empty(); });
}

bool BackendWindow::postMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) {
    return enqueue(id, wParam, lParam);
}

void BackendWindow::postQuitMessage(int exitCode) {
    // Going through intptr_t keeps the sign, so an exit code of -1 can be cast back from wParam as
    // -1.
    enqueue(kMsgQuit, static_cast<uintptr_t>(static_cast<intptr_t>(exitCode)), 0);
}

intptr_t BackendWindow::defaultWindowProc(const Message& message) {
    if (message.id == kMsgClose) postQuitMessage(0);
    return 0;
}

int BackendWindow::showCursor(bool show) {
    // Calls nest: from 0, two hides give -2 and it takes two shows to reach 0, where cursorVisible
    // can be true again.
    cursorCount_ += show ? 1 : -1;
    cursorChanged();
    return cursorCount_;
}

CursorHandle BackendWindow::setCursor(CursorHandle cursor) {
    CursorHandle previous = cursor_;
    cursor_ = cursor;
    cursorChanged();
    return previous;
}

bool BackendWindow::getCursorPosition(int* x, int* y) const {
    if (x == nullptr || y == nullptr) return false;
    *x = cursorX_;
    *y = cursorY_;
    return true;
}

bool BackendWindow::controllerInfo(int index, ControllerInfo* out) const {
    // A detached slot still answers true; callers must look at its attached field.
    if (out == nullptr || index < 0 || index >= static_cast<int>(controllers_.size())) return false;
    *out = controllers_[static_cast<size_t>(index)];
    return true;
}

void BackendWindow::attachController(int index, const ControllerInfo& info, bool announce) {
    if (index < 0) return;
    // The index is the controller's identity, so gaps are filled with default slots: attaching
    // index 2 to an empty list makes controllerCount 3.
    if (index >= static_cast<int>(controllers_.size())) controllers_.resize(static_cast<size_t>(index) + 1);
    ControllerInfo& slot = controllers_[static_cast<size_t>(index)];
    slot = info;
    slot.attached = true;
    // Ensures the copied name is terminated, whatever the backend put in it.
    slot.name[sizeof(slot.name) - 1] = 0;
    slot.axes = std::clamp(slot.axes, 0, 8);
    slot.buttons = std::clamp(slot.buttons, 0, 32);
    slot.hats = std::clamp(slot.hats, 0, 4);
    if (!announce) return;
    RawInputEvent e;
    e.kind = RawInputEvent::kJoyAdded;
    e.device = index;
    deliverInput(e);
}

void BackendWindow::detachController(int index) {
    if (index < 0 || index >= static_cast<int>(controllers_.size())) return;
    if (!controllers_[static_cast<size_t>(index)].attached) return;
    // The slot is kept and not erased, so the indices of the other controllers do not shift.
    controllers_[static_cast<size_t>(index)].attached = false;
    RawInputEvent e;
    e.kind = RawInputEvent::kJoyRemoved;
    e.device = index;
    deliverInput(e);
}

void BackendWindow::setForegroundState(bool foreground) {
    // Repeated reports of the same state produce no messages. On a change, activation is queued
    // before focus, and the listeners are called last.
    if (foreground == foreground_) return;
    foreground_ = foreground;
    enqueue(kMsgActivate, foreground ? 1 : 0, 0);
    enqueue(foreground ? kMsgSetFocus : kMsgKillFocus, 0, 0);
    RawInputEvent e;
    e.kind = RawInputEvent::kFocus;
    e.value = foreground ? 1 : 0;
    deliverInput(e);
}

void BackendWindow::deliverInput(const RawInputEvent& input) {
    RawInputEvent event = input;
    if (event.timeMs == 0) event.timeMs = timeMs();
    Rect rect;
    getWindowRect(&rect);
    // Window coordinates of the cursor before this event: with the window's left edge at 100 and
    // the cursor at 130, x is 30. The position case below packs its own values instead.
    const intptr_t position = packPoint(cursorX_ - rect.left, cursorY_ - rect.top);
    switch (event.kind) {
    case RawInputEvent::kKey: {
        // Returning here also keeps the event from the listeners; the range matches the 256
        // entries of keys_.
        if (event.code < 0 || event.code > 255) return;
        const auto code = static_cast<uint32_t>(event.code);
        const bool down = event.value != 0;
        // Read before the update, since a press of a key already held is what marks a repeat.
        const bool wasDown = keys_[code] != 0;
        keys_[code] = down ? 1 : 0;
        const KeyboardLayout& layout = currentKeyboardLayout();
        const uint32_t vk = layout.virtualKey(code);
        if (down) {
            enqueue(kMsgKeyDown, vk, static_cast<intptr_t>(code) | (wasDown ? kKeyRepeatBit : 0));
            char text[4];
            // keys_ is already updated, so the modifiers include this key. The character follows
            // its key-down message in the queue, and just the first byte of the text is sent.
            if (layout.translate(vk, code, heldModifiers(), text, sizeof(text)) > 0)
                enqueue(kMsgChar, static_cast<unsigned char>(text[0]), static_cast<intptr_t>(code));
        } else {
            enqueue(kMsgKeyUp, vk, static_cast<intptr_t>(code));
        }
        break;
    }
    case RawInputEvent::kMouseButton:
        // Button n is bit n of buttons_: holding 0 and 2 gives 5. Other codes are dropped for
        // listeners too.
        if (event.code < 0 || event.code > 3) return;
        if (event.value != 0)
            buttons_ |= 1u << event.code;
        else
            buttons_ &= ~(1u << event.code);
        enqueue(event.value != 0 ? kMsgButtonDown : kMsgButtonUp, static_cast<uintptr_t>(event.code),
                position);
        break;
    case RawInputEvent::kMouseWheel:
        enqueue(kMsgMouseWheel, static_cast<uintptr_t>(static_cast<intptr_t>(event.value)), position);
        break;
    case RawInputEvent::kMousePosition:
        // The event carries window coordinates in code and value, while the stored cursor is in
        // screen coordinates.
        cursorX_ = rect.left + event.code;
        cursorY_ = rect.top + event.value;
        enqueue(kMsgMouseMove, buttons_, packPoint(event.code, event.value));
        break;
    case RawInputEvent::kJoyAdded:
    case RawInputEvent::kJoyRemoved:
        enqueue(kMsgDeviceChange, static_cast<uintptr_t>(event.device),
                event.kind == RawInputEvent::kJoyAdded);
        break;
    default: break;
    }
    // A listener may cause another delivery from inside its call; the depth counter leaves
    // compaction to the outermost one, so no running loop has its slots moved.
    ++deliveryDepth_;
    // Indexed, with the size read again each time, because a listener may add another and
    // reallocate the vector; the newcomer hears this event as well.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i] != nullptr) listeners_[i]->onRawInput(event);
    }
    if (--deliveryDepth_ == 0)
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), nullptr), listeners_.end());
}

}  // namespace plat::win
