/*
 * Plays a script of timed events into the window and keeps the window's state without a display.
 * In each pump round readInput finishes a pending mouse placement, then plays the events that are
 * due or holds at a wait. next_ marks the first event not yet played and held_ the rounds by which
 * the script lags behind the pump, so an event is due once its frame plus held_ is reached. This
 * needs the events from next_ on sorted by frame, which addEvent keeps up. Script time counts
 * rounds, while a wait's time-out runs on the clock behind nowMs.
 */
#include "platform/win/headless_window.h"

#include <algorithm>

#include "platform/os/file.h"
#include "platform/os/sync.h"

namespace plat::win {

namespace {

// How far a mouse pos pushes the pointer left and up: past any area an application keeps its cursor in.
constexpr int32_t kCornerPush = 1 << 20;

}  // namespace

HeadlessWindow::HeadlessWindow(const HeadlessOptions& options)
    : options_(options), refusals_(options.refuseForeground), rect_(options.windowRect),
      normalRect_(options.windowRect) {
    setCursorState(options_.screenWidth / 2, options_.screenHeight / 2);
}

HeadlessWindow::~HeadlessWindow() = default;

bool HeadlessWindow::loadScript(const InputScript& script) {
    // Controllers are plugged in before the script's events are added, so they are there when the
    // first event plays.
    for (const ScriptDeclaredController& c : script.controllers) addController(c.index, c.info);
    for (const ScriptEvent& e : script.events) addEvent(e);
    return script.errors.empty();
}

bool HeadlessWindow::loadScriptFile(const char* path, std::vector<ScriptError>* errors) {
    std::string text;
    if (path == nullptr || !plat::os::readWholeFile(path, text)) {
        if (errors != nullptr)
            errors->push_back({0, std::string("cannot read input script ") + (path ? path : "")});
        return false;
    }
    InputScript script = parseInputScript(text);
    // The errors are appended; what the caller's list held before stays.
    if (errors != nullptr) errors->insert(errors->end(), script.errors.begin(), script.errors.end());
    return loadScript(script);
}

void HeadlessWindow::addEvent(const ScriptEvent& event) {
    // The search starts at next_, so a late event lands among the unplayed ones even when its
    // frame has passed. upper_bound puts it behind those of the same frame: with frames 5, 8, 8, 9
    // still to play, a new 8 becomes the fourth, which keeps the order of the calls.
    auto it = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(), event,
                               [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    events_.insert(it, event);
}

void HeadlessWindow::addController(int index, const ControllerInfo& info) {
    attachController(index, info, false);
}

HapticDevice* HeadlessWindow::openHaptic(int controller) {
    ControllerInfo info;
    // The new device gets the address of this window's journal, so the window has to outlive it.
    // The caller ends it with release(), since the destructor of HapticDevice is protected.
    if (!controllerInfo(controller, &info) || !info.attached || !info.forceFeedback) return nullptr;
    return new RecordingHapticDevice(&haptics_, controller);
}

void HeadlessWindow::readInput() {
    if (placing_) {
        // The second round of a mouse pos: from the corner to the position, then the cursor there.
        placing_ = false;
        movePointer(placeX_, placeY_, false);
        RawInputEvent position;
        position.kind = RawInputEvent::kMousePosition;
        // The position is relative to the window, and its limits are the screen's edges seen from
        // there: with the window's left edge at 100 on a screen 1024 wide, x is kept within -100
        // and 923.
        position.code = std::clamp(placeX_, -rect_.left, options_.screenWidth - 1 - rect_.left);
        position.value = std::clamp(placeY_, -rect_.top, options_.screenHeight - 1 - rect_.top);
        deliverInput(position);
    }
    // held_ shifts the frames still to come. A mouse pos at frame 10 raises it by 1, so an event
    // of frame 10 behind it plays in round 11. A wait sets it anew: one of frame 20 whose text
    // shows up in round 150 leaves held_ at 130, and frame 25 then plays in round 155.
    while (next_ < events_.size() && events_[next_].frame + held_ <= pumpRound()) {
        const ScriptEvent& e = events_[next_];
        if (e.kind == ScriptEvent::kMousePlace) {
            // Into the top left corner now (whatever the application's cursor was clamped to, it is
            // at its area's corner after this round's poll); the rest of the script a round later.
            placeX_ = e.x;
            placeY_ = e.y;
            placing_ = true;
            ++held_;
            ++next_;
            movePointer(-kCornerPush, -kCornerPush, false);
            return;
        }
        if (e.kind != ScriptEvent::kWait) {
            play(events_[next_++]);
            continue;
        }
        // The first look at this wait starts the search at the beginning of the file, so a text
        // that was written before the wait began meets it at once.
        if (!waiting_) {
            waiting_ = true;
            waitQuietSinceMs_ = nowMs();
            waitOffset_ = 0;
            waitTail_.clear();
        }
        // The script stands still: its later frames count from the round the text shows up.
        held_ = pumpRound() - e.frame;
        if (waitMet(e)) {
            waiting_ = false;
            ++next_;
            continue;
        }
        // This test has to follow waitMet, which moves waitQuietSinceMs_ on when the file has
        // changed. A file that cannot be opened counts as unchanged. The unsigned difference stays
        // right when the clock wraps around to zero.
        if (nowMs() - waitQuietSinceMs_ >= options_.waitTimeoutMs) {
            failure_ = "the input script's line " + std::to_string(e.line) + " (wait \"" + e.file + "\" \"" +
                       e.text + "\") timed out: the file did not change for " +
                       std::to_string(options_.waitTimeoutMs / 1000) + " s";
            waiting_ = false;
            // The rest of the script is given up, so scriptFinished() becomes true here although
            // the run failed; failure_ tells the two apart.
            next_ = events_.size();
            postQuitMessage(1);
        }
        return;
    }
    // Played events are dropped now and then, so a long run does not keep them all.
    if (next_ >= 1024 && next_ * 2 >= events_.size()) {
        // At least half of the list has been played by now, so no more events are moved down than
        // are dropped.
        events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(next_));
        next_ = 0;
    }
}

std::string HeadlessWindow::scriptPendingWait() const {
    if (!waiting_ || next_ >= events_.size()) return {};
    const ScriptEvent& e = events_[next_];
    return "the input script's line " + std::to_string(e.line) + " (wait \"" + e.file + "\" \"" + e.text +
           "\")";
}

// Searches what the file gained since the last look, joined to the end of what was read before.
// The file is opened and closed on each call, so one that does not exist yet simply leaves the
// wait unmet.
bool HeadlessWindow::waitMet(const ScriptEvent& wait) {
    const std::string path = options_.waitFolder.empty() || wait.file.empty() || wait.file[0] == '/'
                                 ? wait.file
                                 : options_.waitFolder + "/" + wait.file;
    const int fd = plat::os::fileOpen(path.c_str(), plat::os::kOpenRead);
    if (fd < 0) return false;
    const int64_t size = plat::os::fileSize(fd);
    if (size != static_cast<int64_t>(waitOffset_)) waitQuietSinceMs_ = nowMs();  // it moves on
    if (size < static_cast<int64_t>(waitOffset_)) {
        // The file was started again: look through it from the beginning.
        waitOffset_ = 0;
        waitTail_.clear();
    }
    std::string text = waitTail_;
    if (size > static_cast<int64_t>(waitOffset_) &&
        plat::os::fileSeek(fd, static_cast<int64_t>(waitOffset_), plat::os::kSeekSet) >= 0) {
        char buffer[4096];
        int64_t n = 0;
        while ((n = plat::os::fileRead(fd, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<size_t>(n));
            // The offset counts the bytes really read, not the size taken above, so text that is
            // appended in between is not read twice.
            waitOffset_ += static_cast<uint64_t>(n);
        }
    }
    plat::os::fileClose(fd);
    if (text.find(wait.text) != std::string::npos) return true;
    // The text may arrive in two pieces, so its length less one is kept: for "ready" that is 4
    // bytes, and after a file ending in "rea" a later "dy" completes it. The script parser refuses
    // an empty text, so a parsed wait has a size of at least 1.
    const size_t keep = wait.text.size() - 1;
    waitTail_ = text.size() > keep ? text.substr(text.size() - keep) : text;
    return false;
}

uint32_t HeadlessWindow::nowMs() const {
    return options_.clockMs != nullptr ? options_.clockMs() : plat::os::monotonicMs();
}

bool HeadlessWindow::waitInput() {
    // Time passes while waiting: the next round plays the script on. With the script over, only a
    // message posted by another thread could still come; the headless window does not wait for one.
    if (next_ < events_.size()) return true;
    return waitForPost(0);
}

void HeadlessWindow::play(const ScriptEvent& event) {
    switch (event.kind) {
    case ScriptEvent::kInput: deliverInput(event.raw); break;
    case ScriptEvent::kMouseMove: movePointer(event.x, event.y, true); break;
    case ScriptEvent::kControllerAdd: attachController(event.device, event.controller, true); break;
    case ScriptEvent::kControllerRemove: detachController(event.device); break;
    case ScriptEvent::kFocus: setForegroundState(event.value != 0); break;
    case ScriptEvent::kClose: enqueue(kMsgClose, 0, 0); break;
    case ScriptEvent::kQuit: postQuitMessage(event.value); break;
    default: break;
    }
}

void HeadlessWindow::movePointer(int32_t dx, int32_t dy, bool follow) {
    RawInputEvent move;
    move.kind = RawInputEvent::kMouseMove;
    if (dx != 0) {
        move.code = 0;
        move.value = dx;
        deliverInput(move);
    }
    if (dy != 0) {
        move.code = 1;
        move.value = dy;
        deliverInput(move);
    }
    if (!follow) return;
    // The raw moves above carry the full distance, but the cursor stops at the screen's edge: from
    // x 1020 on a screen 1024 wide, a move of 10 leads to 1023. The message is relative to the
    // window, so with the left edge at 100 its code is 923.
    int x = 0, y = 0;
    getCursorPosition(&x, &y);
    x = std::clamp(x + dx, 0, options_.screenWidth - 1);
    y = std::clamp(y + dy, 0, options_.screenHeight - 1);
    RawInputEvent position;
    position.kind = RawInputEvent::kMousePosition;
    position.code = x - rect_.left;
    position.value = y - rect_.top;
    deliverInput(position);
}

int HeadlessWindow::clientWidth() const { return rect_.right - rect_.left; }
int HeadlessWindow::clientHeight() const { return rect_.bottom - rect_.top; }

bool HeadlessWindow::setForeground() {
    // A negative count refuses for good; a positive one is used up by one with each request here.
    // showWindow looks at the count too, but does not lower it.
    if (refusals_ < 0) return false;
    if (refusals_ > 0) {
        --refusals_;
        return false;
    }
    setForegroundState(true);
    return true;
}

void HeadlessWindow::placeWindow(const Rect& rect) {
    // Both comparisons need the old rectangle, so they come before it is replaced. An unchanged
    // rectangle queues no message.
    const bool moved = rect.left != rect_.left || rect.top != rect_.top;
    const bool sized = rect.right - rect.left != rect_.right - rect_.left ||
                       rect.bottom - rect.top != rect_.bottom - rect_.top;
    rect_ = rect;
    if (moved) enqueue(kMsgMove, 0, packPoint(rect.left, rect.top));
    if (sized)
        enqueue(kMsgSize, maximized_ ? kSizeMaximized : kSizeRestored,
                packPoint(rect.right - rect.left, rect.bottom - rect.top));
}

bool HeadlessWindow::showWindow(ShowCommand command) {
    const bool was = visible_;
    switch (command) {
    case kShowHide:
        visible_ = false;
        if (was) enqueue(kMsgShow, 0, 0);
        setForegroundState(false);
        break;
    case kShowNormal:
    case kShowRestore:
    case kShowMaximized: {
        // The rectangle to return to is taken from the normal state alone: a maximized window
        // covers the screen, and saving that would lose the old place and size.
        if (!minimized_ && !maximized_) normalRect_ = rect_;
        minimized_ = false;
        maximized_ = command == kShowMaximized;
        placeWindow(maximized_ ? Rect{0, 0, options_.screenWidth, options_.screenHeight} : normalRect_);
        visible_ = true;
        if (!was) enqueue(kMsgShow, 1, 0);
        // Showing a window makes it the foreground window unless the backend refuses the focus.
        if (!isForeground() && refusals_ == 0) setForegroundState(true);
        break;
    }
    case kShowMinimized:
        if (!minimized_ && !maximized_) normalRect_ = rect_;
        minimized_ = true;
        maximized_ = false;
        visible_ = true;
        if (!was) enqueue(kMsgShow, 1, 0);
        enqueue(kMsgSize, kSizeMinimized, 0);
        setForegroundState(false);
        break;
    default: break;
    }
    return was;
}

bool HeadlessWindow::setWindowPosition(int x, int y, int width, int height, uint32_t flags) {
    if (!(flags & kPosNoSize) && (width < 0 || height < 0)) return false;
    Rect rect = rect_;
    if (!(flags & kPosNoMove)) {
        // The old size moves along, and a new size below is laid from the moved corner: a 640 by
        // 480 window at 0, 0 sent to 100, 50 with 800 by 600 ends as 100, 50, 900, 650.
        rect.right = x + (rect_.right - rect_.left);
        rect.bottom = y + (rect_.bottom - rect_.top);
        rect.left = x;
        rect.top = y;
    }
    if (!(flags & kPosNoSize)) {
        rect.right = rect.left + width;
        rect.bottom = rect.top + height;
    }
    // Both are cleared before placeWindow, which picks the kind of its size message from
    // maximized_.
    minimized_ = false;
    maximized_ = false;
    placeWindow(rect);
    normalRect_ = rect_;
    if (flags & kPosTopMost) topMost_ = true;
    if ((flags & kPosShow) && !visible_) {
        visible_ = true;
        enqueue(kMsgShow, 1, 0);
    }
    if (flags & kPosFrameChanged) enqueue(kMsgPaint, 0, 0);
    return true;
}

void HeadlessWindow::getWindowRect(Rect* out) const {
    if (out != nullptr) *out = rect_;
}

void HeadlessWindow::getClientRect(Rect* out) const {
    if (out != nullptr) *out = Rect{0, 0, clientWidth(), clientHeight()};
}

void HeadlessWindow::updateWindow() { sendMessage(kMsgPaint, 0, 0); }

bool HeadlessWindow::setCursorPosition(int x, int y) {
    setCursorState(std::clamp(x, 0, options_.screenWidth - 1), std::clamp(y, 0, options_.screenHeight - 1));
    return true;
}

int HeadlessWindow::systemMetric(SystemMetric metric) const {
    switch (metric) {
    case kMetricScreenWidth: return options_.screenWidth;
    case kMetricScreenHeight: return options_.screenHeight;
    case kMetricSwapButtons: return options_.swapButtons ? 1 : 0;
    case kMetricMouseButtons: return options_.mouseButtons;
    default: return 0;
    }
}

// At the default of 16 ms, round 100 is 1600, however long the rounds really took.
uint32_t HeadlessWindow::timeMs() const { return pumpRound() * options_.msPerRound; }

}  // namespace plat::win
