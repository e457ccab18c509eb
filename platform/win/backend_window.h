// The part of a window object that every backend shares: the message queue and the pump rounds,
// the window procedure, input listeners, the translation of raw input into window messages,
// activation, the cursor display count and the last presented frame.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/win/window.h"

namespace plat::win {

class BackendWindow : public Window {
public:
    enum class Backend { kHeadless, kSdl };

    BackendWindow();
    virtual ~BackendWindow();
    BackendWindow(const BackendWindow&) = delete;
    BackendWindow& operator=(const BackendWindow&) = delete;

    virtual Backend backend() const = 0;

    // The last frame handed to presentFrame (tight rows); width 0 before the first.
    Frame lastFrame() const;
    // Brightness applied to every presented frame (1 full, 0 black): the host's screen fader.
    void setPresentLevel(float level);
    float presentLevel() const { return presentLevel_; }

    // Number of message-pump rounds started so far (the first round is 1).
    uint32_t pumpRound() const { return round_; }
    // Number of messages waiting.
    size_t queuedMessages() const;
    // The modifier bits (0x10 Shift, 0x20 Ctrl, 0x40 Alt) of the keys held now.
    uint32_t heldModifiers() const;

    // Window operations shared by the backends.
    void presentFrame(const Frame& frame) override;
    void addInputListener(InputListener* listener) override;
    void removeInputListener(InputListener* listener) override;
    void setWindowProc(WindowProc proc, void* context) override;
    bool peekMessage(Message* out, bool remove) override;
    int getMessage(Message* out) override;
    intptr_t dispatchMessage(const Message& message) override;
    intptr_t sendMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) override;
    bool postMessage(uint32_t id, uintptr_t wParam, intptr_t lParam) override;
    void postQuitMessage(int exitCode) override;
    intptr_t defaultWindowProc(const Message& message) override;
    bool isForeground() const override { return foreground_; }
    int showCursor(bool show) override;
    CursorHandle setCursor(CursorHandle cursor) override;
    CursorHandle getCursor() const override { return cursor_; }
    bool getCursorPosition(int* x, int* y) const override;
    int controllerCount() const override { return static_cast<int>(controllers_.size()); }
    bool controllerInfo(int index, ControllerInfo* out) const override;
    // The output the owner (the host, a test) hands to the sound layer; null by default.
    void setAudioOutput(plat::ad8::AudioOutput* output) { audioOutput_ = output; }
    plat::ad8::AudioOutput* audioOutput() override { return audioOutput_; }

    static constexpr size_t kQueueLimit = 10000;

protected:
    // Reads the devices (or the script) at the start of a pump round.
    virtual void readInput() = 0;
    // Called by getMessage when the queue is empty: waits for input (it may also start another
    // round through readInput). False when nothing can ever come.
    virtual bool waitInput() = 0;
    // Shows a presented frame (the frame is already kept).
    virtual void showFrame(const Frame& /*frame*/) {}
    // The cursor's visibility or shape changed.
    virtual void cursorChanged() {}

    // Delivers one raw event: window messages for it (keys, characters, mouse) and the listeners.
    void deliverInput(const RawInputEvent& event);
    // The window gained (true) or lost the foreground: activation and focus messages, a kFocus event.
    void setForegroundState(bool foreground);
    // Queues a message stamped with the window's clock; false when the queue is full.
    bool enqueue(uint32_t id, uintptr_t wParam, intptr_t lParam);
    // Wakes a getMessage that waits on another thread.
    void notifyQueue();
    bool cursorVisible() const { return cursorCount_ >= 0 && cursor_ != kCursorNone; }
    // The cursor position kept by the window (screen coordinates).
    void setCursorState(int x, int y) {
        cursorX_ = x;
        cursorY_ = y;
    }
    // Controller list maintenance; when announced, listeners hear kJoyAdded / kJoyRemoved and the
    // queue gets kMsgDeviceChange (controllers present at start are not announced).
    void attachController(int index, const ControllerInfo& info, bool announce = true);
    void detachController(int index);
    // Waits up to timeoutMs for a posted message; true when one is waiting.
    bool waitForPost(uint32_t timeoutMs);
    // The state of the mouse buttons held (bit n: button n).
    uint32_t heldButtons() const { return buttons_; }

    std::vector<ControllerInfo> controllers_;

private:
    bool takeMessage(Message* out, bool remove);
    void beginRound();

    mutable std::mutex queueMutex_;
    std::condition_variable queueSignal_;
    std::deque<Message> queue_;
    bool roundOpen_ = false;
    uint32_t round_ = 0;
    WindowProc proc_ = nullptr;
    void* procContext_ = nullptr;
    std::vector<InputListener*> listeners_;
    int deliveryDepth_ = 0;
    uint8_t keys_[256] = {};
    uint32_t buttons_ = 0;
    bool foreground_ = false;
    int cursorCount_ = 0;
    CursorHandle cursor_ = kCursorArrow;
    int cursorX_ = 0;
    int cursorY_ = 0;
    std::vector<uint32_t> framePixels_;
    float presentLevel_ = 1.0f;
    int frameWidth_ = 0;
    int frameHeight_ = 0;
    plat::ad8::AudioOutput* audioOutput_ = nullptr;
};

}  // namespace plat::win
