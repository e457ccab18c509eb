// The headless window: no display; input comes from an input script (or from tests), and the last
// presented frame is kept for screenshots and tests. Deterministic: its clock advances by a fixed
// number of milliseconds per message-pump round.
#pragma once

#include <string>
#include <vector>

#include "platform/win/backend_window.h"
#include "platform/win/input_script.h"
#include "platform/win/recording_haptics.h"

namespace plat::win {

struct HeadlessOptions {
    int screenWidth = 1024;
    int screenHeight = 768;
    Rect windowRect{0, 0, 640, 480};
    // How many requests for the foreground are refused before one is granted (-1: all of them).
    int refuseForeground = 0;
    bool swapButtons = false;
    int mouseButtons = 4;
    uint32_t msPerRound = 16;
    // How long a wait line of the script may hold while its file does not change before the run fails
    // (real time): a peer that still writes its log is still on its way, however slowly a busy
    // machine lets it go.
    uint32_t waitTimeoutMs = 60000;
    // The folder a wait line's relative file is read from (empty: the working folder). The host gives
    // the folder it was started in, where its log lies.
    std::string waitFolder;
    // The real clock in milliseconds the wait's time-out is measured with (null: the platform's).
    uint32_t (*clockMs)() = nullptr;
};

class HeadlessWindow final : public BackendWindow {
public:
    explicit HeadlessWindow(const HeadlessOptions& options = HeadlessOptions());
    ~HeadlessWindow() override;

    Backend backend() const override { return Backend::kHeadless; }

    // Adds a script's controllers (present at once) and events (played from their rounds on).
    // Returns false when the script has errors (the good lines are used all the same).
    bool loadScript(const InputScript& script);
    // Reads and adds a script file; errors get the line numbers. False when the file cannot be read
    // (one error with line 0) or has errors.
    bool loadScriptFile(const char* path, std::vector<ScriptError>* errors);
    // Adds one event (frame: the round it arrives in; rounds already started get it in the next one).
    void addEvent(const ScriptEvent& event);
    // Plugs a controller in at once (not announced).
    void addController(int index, const ControllerInfo& info);
    // True when every scripted event was delivered.
    bool scriptFinished() const { return next_ >= events_.size(); }
    // True while the script holds at a wait line whose text has not shown up yet.
    bool scriptWaiting() const { return waiting_; }
    // The wait line the script holds at (its line, file and text); empty when it holds at none.
    std::string scriptPendingWait() const;
    // Empty, or why the script failed: a wait line that timed out (its line, file and text). The
    // run is then ended with the quit message and exit code 1.
    const std::string& scriptFailure() const { return failure_; }
    void setForegroundRefusals(int count) { refusals_ = count; }
    // Force feedback: a controller declared with it opens recording motors; what they were asked to
    // do, in order (platform/win/haptics.h).
    HapticDevice* openHaptic(int controller) override;
    const std::vector<HapticRecord>& hapticRecords() const { return haptics_.records; }
    void clearHapticRecords() { haptics_.records.clear(); }
    // The motors refuse to start effects (the calls are still written down).
    void refuseHapticStarts(bool refuse) { haptics_.refuseStarts = refuse; }

    int clientWidth() const override;
    int clientHeight() const override;
    bool setForeground() override;
    bool showWindow(ShowCommand command) override;
    bool isVisible() const override { return visible_; }
    bool isMinimized() const override { return minimized_; }
    bool isMaximized() const override { return maximized_; }
    bool setWindowPosition(int x, int y, int width, int height, uint32_t flags) override;
    bool isTopMost() const override { return topMost_; }
    void getWindowRect(Rect* out) const override;
    void getClientRect(Rect* out) const override;
    void updateWindow() override;
    void setTitle(const char* text) override { title_ = text ? text : ""; }
    const std::string& title() const { return title_; }
    bool setCursorPosition(int x, int y) override;
    int systemMetric(SystemMetric metric) const override;
    uint32_t timeMs() const override;

protected:
    void readInput() override;
    bool waitInput() override;

private:
    void play(const ScriptEvent& event);
    // Relative movement of the pointer (raw moves for each axis that moves); with `follow` the cursor
    // follows it, kept on the screen, and a position message tells where it is.
    void movePointer(int32_t dx, int32_t dy, bool follow);
    // Whether the wait's file holds its text now (read on from where the last look ended).
    bool waitMet(const ScriptEvent& wait);
    uint32_t nowMs() const;
    void placeWindow(const Rect& rect);

    HeadlessOptions options_;
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    uint32_t held_ = 0;  // rounds the script held (wait lines, mouse pos): its frames count that much later
    bool placing_ = false;  // a mouse pos pushed the pointer into the corner: the move to it is due
    int32_t placeX_ = 0, placeY_ = 0;
    bool waiting_ = false;
    uint32_t waitQuietSinceMs_ = 0;  // when the wait's file last changed (or the wait began)
    uint64_t waitOffset_ = 0;        // bytes of the wait's file already looked through
    std::string waitTail_;           // their last bytes, where the text may begin
    std::string failure_;
    int refusals_ = 0;
    bool visible_ = false;
    bool minimized_ = false;
    bool maximized_ = false;
    bool topMost_ = false;
    Rect rect_;
    Rect normalRect_;
    std::string title_;
    HapticJournal haptics_;
};

}  // namespace plat::win
