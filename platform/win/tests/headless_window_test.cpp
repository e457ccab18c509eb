/*
 * Plays input scripts and direct calls into a window that needs no display, and checks the
 * messages, raw input events and window state that come out. A script is parsed and loaded, then
 * plays as the message pump turns: a peek that finds nothing ends a round, and the next peek
 * begins another and plays the script lines due in it. Input comes out twice, as queued messages
 * for the pump and as raw events for listeners. Most expectations therefore depend on how many
 * rounds a test has pumped before them. Later tests cover waiting on files, kept frames and force
 * feedback.
 */
#include "platform/win/headless_window.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/win/frame_image.h"
#include "platform/win/haptics.h"
#include "platform/win/keyboard_layout.h"
#include "platform/win/window_factory.h"
#include "testing/temp_dir.h"

namespace plat::win {
namespace {

// One round of the message pump: every message waiting, taken in order.
std::vector<Message> pumpRound(Window& w) {
    // The peek that returns false closes the round, so one call here is one round of script time.
    // The window's own pumpRound() is something else: it returns the number of the current round.
    std::vector<Message> out;
    Message m;
    while (w.peekMessage(&m, true)) out.push_back(m);
    return out;
}

// Keeps just the ids, in order, so a test can compare a whole round with one list and catch
// missing, extra or swapped messages at once.
std::vector<uint32_t> ids(const std::vector<Message>& messages) {
    std::vector<uint32_t> out;
    for (const Message& m : messages) out.push_back(m.id);
    return out;
}

class RecordingListener : public InputListener {
public:
    // Stores a copy, so a test can look at the events after the delivery is over.
    void onRawInput(const RawInputEvent& event) override { events.push_back(event); }
    std::vector<RawInputEvent> events;
};

HeadlessWindow& scripted(HeadlessWindow& w, const char* text) {
    InputScript s = parseInputScript(text);
    // A script with errors fails the test here but is still loaded, so the checks that follow run
    // on whatever lines were good.
    EXPECT_TRUE(s.errors.empty());
    w.loadScript(s);
    return w;
}

// Follows a key and a quit through rounds 1 to 4, to show that frame numbers in a script are pump
// rounds and that empty rounds count too.
TEST(HeadlessWindow, ScriptedEventsArriveInTheirRound) {
    HeadlessWindow w;
    scripted(w, "frame 2 key down A\nframe 4 quit 7\n");
    EXPECT_TRUE(pumpRound(w).empty());  // round 1
    EXPECT_EQ(w.pumpRound(), 1u);
    std::vector<Message> r2 = pumpRound(w);
    // One key press makes two messages: the key itself, then the character it types, lower case
    // because no Shift is held.
    ASSERT_EQ(ids(r2), (std::vector<uint32_t>{kMsgKeyDown, kMsgChar}));
    EXPECT_EQ(r2[0].wParam, static_cast<uintptr_t>('A'));
    EXPECT_EQ(r2[0].lParam, 0x1E);
    EXPECT_EQ(r2[0].window, static_cast<void*>(&w));
    // The message time comes from the round number at 16 ms a round, not from a real clock, so
    // round 2 is always 32.
    EXPECT_EQ(r2[0].timeMs, 2u * 16u);
    EXPECT_EQ(r2[1].wParam, static_cast<uintptr_t>('a'));
    EXPECT_TRUE(pumpRound(w).empty());  // round 3
    EXPECT_FALSE(w.scriptFinished());
    Message m;
    // getMessage returns 0 for the quit message, 1 for other messages and -1 once nothing more can
    // arrive, so a loop must not treat -1 as a message.
    EXPECT_EQ(w.getMessage(&m), 0);  // round 4: the quit message
    EXPECT_EQ(m.id, kMsgQuit);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_TRUE(w.scriptFinished());
    // Nothing can come any more: the wait ends with an error instead of hanging.
    EXPECT_EQ(w.getMessage(&m), -1);
}

// Looking without removing must neither use up the message nor move the round on, however often it
// is done.
TEST(HeadlessWindow, PeekWithoutRemoveKeepsTheMessageAndTheRound) {
    HeadlessWindow w;
    w.postMessage(kMsgUser + 1, 5, -6);
    Message m;
    ASSERT_TRUE(w.peekMessage(&m, false));
    ASSERT_TRUE(w.peekMessage(&m, false));
    EXPECT_EQ(w.pumpRound(), 1u);
    ASSERT_TRUE(w.peekMessage(&m, true));
    EXPECT_EQ(m.id, kMsgUser + 1);
    EXPECT_EQ(m.lParam, -6);
    // This empty peek ends round 1 but leaves the number at 1; only the next peek starts round 2.
    EXPECT_FALSE(w.peekMessage(&m, true));
    EXPECT_EQ(w.pumpRound(), 1u);
    EXPECT_FALSE(w.peekMessage(&m, true));
    EXPECT_EQ(w.pumpRound(), 2u);
}

TEST(HeadlessWindow, WaitingRunsTheScriptOnToTheNextMessage) {
    HeadlessWindow w;
    // The window must be in the foreground first, or the scripted loss of focus would change
    // nothing and send no message. The pump then clears away the messages of showing it.
    w.showWindow(kShowNormal);
    pumpRound(w);
    scripted(w, "frame 30 focus off\nframe 60 focus on\n");
    Message m;
    // No message is due before round 30, so this one call runs through the empty rounds in between
    // instead of returning without a message.
    ASSERT_EQ(w.getMessage(&m), 1);
    EXPECT_EQ(m.id, kMsgActivate);
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(w.pumpRound(), 30u);
    // The kill-focus message still waits from round 30, so it is handed out before the script is
    // run on to round 60.
    ASSERT_EQ(w.getMessage(&m), 1);
    EXPECT_EQ(m.id, kMsgKillFocus);
    ASSERT_EQ(w.getMessage(&m), 1);
    EXPECT_EQ(m.id, kMsgActivate);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_EQ(w.pumpRound(), 60u);
    EXPECT_EQ(m.timeMs, 60u * 16u);
}

TEST(HeadlessWindow, PostFromAnotherThreadIsQueuedInOrder) {
    HeadlessWindow w;
    std::thread t([&w] {
        for (uint32_t i = 0; i < 100; ++i) w.postMessage(kMsgUser + i, i, 0);
    });
    // All posts are finished before the pump starts, so the test checks the order of posts from
    // another thread, not pumping while posts are still coming in.
    t.join();
    std::vector<Message> r = pumpRound(w);
    ASSERT_EQ(r.size(), 100u);
    for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(r[i].id, kMsgUser + i);
}

// An ordinary post is refused once the queue is full, but the quit message still gets in, so a
// program that stopped reading can still be told to end. The count then stands one above the
// limit.
TEST(HeadlessWindow, QueueLimitKeepsRoomForQuit) {
    HeadlessWindow w;
    for (size_t i = 0; i < BackendWindow::kQueueLimit; ++i) ASSERT_TRUE(w.postMessage(kMsgUser, 0, 0));
    EXPECT_FALSE(w.postMessage(kMsgUser, 0, 0));
    w.postQuitMessage(3);
    EXPECT_EQ(w.queuedMessages(), BackendWindow::kQueueLimit + 1);
}

intptr_t recordingProc(void* context, const Message& m) {
    // The context is the pointer given to setWindowProc, which must really point to a vector of
    // ids for this cast to hold.
    auto* seen = static_cast<std::vector<uint32_t>*>(context);
    seen->push_back(m.id);
    // An answer built from the id shows that the result came from this procedure, as the default
    // handling of close answers 0.
    return 40 + static_cast<intptr_t>(m.id);
}

TEST(HeadlessWindow, DispatchUsesTheWindowProcOrTheDefault) {
    HeadlessWindow w;
    Message close;
    close.window = &w;
    close.id = kMsgClose;
    // Without a window procedure, close posts the quit message.
    EXPECT_EQ(w.dispatchMessage(close), 0);
    Message m;
    ASSERT_EQ(w.getMessage(&m), 0);
    EXPECT_EQ(m.wParam, 0u);
    std::vector<uint32_t> seen;
    w.setWindowProc(recordingProc, &seen);
    // With a procedure set, its answer is passed back and the default handling of close is
    // skipped, which is why the queue is empty at the end.
    EXPECT_EQ(w.dispatchMessage(close), 40 + kMsgClose);
    // sendMessage calls the procedure at once, without the queue; updateWindow below sends its
    // paint message the same way.
    EXPECT_EQ(w.sendMessage(kMsgPaint, 0, 0), 40 + kMsgPaint);
    w.updateWindow();
    EXPECT_EQ(seen, (std::vector<uint32_t>{kMsgClose, kMsgPaint, kMsgPaint}));
    EXPECT_EQ(w.queuedMessages(), 0u);  // the procedure did not post a quit
}

TEST(HeadlessWindow, ForegroundCanBeRefused) {
    // With 2 refusals the third attempt succeeds and the second does not; -1 refuses however often
    // it is asked. The case of 2 and 2 also shows that showWindow uses up no refusal, as otherwise
    // its second attempt would be granted.
    struct Case {
        int refusals;
        int attempts;
        bool granted;
    } cases[] = {{0, 1, true}, {2, 3, true}, {2, 2, false}, {-1, 5, false}};
    for (const Case& c : cases) {
        HeadlessOptions o;
        o.refuseForeground = c.refusals;
        HeadlessWindow w(o);
        // Showing does not get past a refusing backend either.
        w.showWindow(kShowNormal);
        bool result = false;
        for (int i = 0; i < c.attempts; ++i) result = w.setForeground();
        EXPECT_EQ(result, c.granted) << c.refusals;
        EXPECT_EQ(w.isForeground(), c.granted) << c.refusals;
    }
}

TEST(HeadlessWindow, ActivationMessagesAndFocusEvents) {
    HeadlessWindow w;
    RecordingListener l;
    w.addInputListener(&l);
    // showWindow returns whether the window was visible before the call, not whether the call
    // worked.
    EXPECT_FALSE(w.showWindow(kShowNormal));
    EXPECT_TRUE(w.isForeground());
    EXPECT_EQ(ids(pumpRound(w)), (std::vector<uint32_t>{kMsgShow, kMsgActivate, kMsgSetFocus}));
    EXPECT_TRUE(w.setForeground());  // already: no new messages
    scripted(w, "frame 3 focus off\n");
    // The first pump was round 1, so this is round 2 and still empty; the focus goes in the next
    // one.
    EXPECT_TRUE(pumpRound(w).empty());
    std::vector<Message> r = pumpRound(w);
    EXPECT_EQ(ids(r), (std::vector<uint32_t>{kMsgActivate, kMsgKillFocus}));
    EXPECT_EQ(r[0].wParam, 0u);
    EXPECT_FALSE(w.isForeground());
    // Focus changes also reach the raw listeners, with 1 for gained and 0 for lost. The
    // setForeground call that changed nothing added no event.
    ASSERT_EQ(l.events.size(), 2u);
    EXPECT_EQ(l.events[0].kind, RawInputEvent::kFocus);
    EXPECT_EQ(l.events[0].value, 1);
    EXPECT_EQ(l.events[1].value, 0);
    // Minimising a foreground window takes the foreground away.
    w.setForeground();
    pumpRound(w);
    w.showWindow(kShowMinimized);
    EXPECT_TRUE(w.isMinimized());
    EXPECT_FALSE(w.isForeground());
    // The listener is declared after the window and so is destroyed first; taking it off here
    // leaves the window no pointer to a dead object. Other tests end the same way.
    w.removeInputListener(&l);
}

TEST(HeadlessWindow, PlacementAndSystemMetrics) {
    HeadlessOptions o;
    o.screenWidth = 800;
    o.screenHeight = 600;
    o.swapButtons = true;
    HeadlessWindow w(o);
    EXPECT_EQ(w.systemMetric(kMetricScreenWidth), 800);
    EXPECT_EQ(w.systemMetric(kMetricScreenHeight), 600);
    EXPECT_EQ(w.systemMetric(kMetricSwapButtons), 1);
    EXPECT_EQ(w.systemMetric(kMetricMouseButtons), 4);
    EXPECT_TRUE(w.setWindowPosition(10, 20, 320, 240, kPosTopMost | kPosShow));
    Rect r;
    w.getWindowRect(&r);
    EXPECT_EQ(r.left, 10);
    // Bottom is an edge, not a height: 20 + 240 = 260. The client rectangle below starts at 0, so
    // its right edge is the plain width of 320.
    EXPECT_EQ(r.bottom, 260);
    w.getClientRect(&r);
    EXPECT_EQ(r.right, 320);
    EXPECT_EQ(w.clientHeight(), 240);
    EXPECT_TRUE(w.isTopMost());
    EXPECT_TRUE(w.isVisible());
    std::vector<Message> moved = pumpRound(w);
    // The messages come in the order move, size, show; becoming topmost sends none.
    ASSERT_EQ(ids(moved), (std::vector<uint32_t>{kMsgMove, kMsgSize, kMsgShow}));
    EXPECT_EQ(pointX(moved[0].lParam), 10);
    // The size message packs width and height the way a move packs x and y, so pointY reads the
    // height.
    EXPECT_EQ(pointY(moved[1].lParam), 240);
    w.showWindow(kShowMaximized);
    EXPECT_EQ(w.clientWidth(), 800);
    w.showWindow(kShowMinimized);
    // Restoring after maximise and minimise goes back to the rectangle set before both: left 10,
    // right 10 + 320 = 330.
    w.showWindow(kShowRestore);
    w.getWindowRect(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 330);
    // A size of 0 by 0 is accepted only because the flags say to ignore it; the next call, without
    // them, is refused for its negative width.
    EXPECT_TRUE(w.setWindowPosition(0, 0, 0, 0, kPosNoMove | kPosNoSize));
    EXPECT_FALSE(w.setWindowPosition(0, 0, -1, 5, 0));
}

TEST(HeadlessWindow, CursorCountShapeAndPosition) {
    HeadlessWindow w;
    EXPECT_EQ(w.getCursor(), kCursorArrow);
    // showCursor returns a running count rather than a state: two hides give -2, so a single show
    // leaves it at -1.
    EXPECT_EQ(w.showCursor(false), -1);
    EXPECT_EQ(w.showCursor(false), -2);
    EXPECT_EQ(w.showCursor(true), -1);
    // setCursor returns the shape that was set before, so a caller can put it back.
    EXPECT_EQ(w.setCursor(kCursorNone), kCursorArrow);
    EXPECT_EQ(w.setCursor(kCursorWait), kCursorNone);
    int x = 0, y = 0;
    EXPECT_TRUE(w.setCursorPosition(5000, -7));
    EXPECT_TRUE(w.getCursorPosition(&x, &y));
    // Positions are held inside the screen, by default 1024 wide: 5000 becomes 1023 and -7 becomes
    // 0.
    EXPECT_EQ(x, 1023);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(w.getCursorPosition(nullptr, &y));
}

TEST(HeadlessWindow, KeysMakeMessagesWithModifiersAndRepeats) {
    HeadlessWindow w;
    RecordingListener l;
    w.addInputListener(&l);
    scripted(w,
             "frame 1 key down LSHIFT\n"
             "frame 1 key down 0x02\n"  // Shift+1: '!'
             "frame 1 key down 0x02\n"  // held on: a repeat
             "frame 1 key up 0x02\n"
             "frame 1 key up LSHIFT\n"
             "frame 1 key down RCONTROL\n"
             "frame 1 key down C\n");  // Ctrl+C: character 3
    std::vector<Message> r = pumpRound(w);
    // The repeated press makes another key and character pair, while the Shift and Ctrl keys make
    // key messages only. Ctrl+C still types a character.
    ASSERT_EQ(ids(r), (std::vector<uint32_t>{kMsgKeyDown, kMsgKeyDown, kMsgChar, kMsgKeyDown, kMsgChar,
                                             kMsgKeyUp, kMsgKeyUp, kMsgKeyDown, kMsgKeyDown, kMsgChar}));
    EXPECT_EQ(r[0].wParam, kVkLeftShift);
    EXPECT_EQ(r[2].wParam, static_cast<uintptr_t>('!'));
    // Only the second press of the held key carries the repeat bit; keyCodeOf strips it to get
    // 0x02 back.
    EXPECT_EQ(r[1].lParam & kKeyRepeatBit, 0);
    EXPECT_EQ(r[3].lParam & kKeyRepeatBit, kKeyRepeatBit);
    EXPECT_EQ(keyCodeOf(r[3].lParam), 0x02);
    EXPECT_EQ(r[7].lParam, 0x9D);
    EXPECT_EQ(r[9].wParam, 3u);
    // Left Shift was released within the round, so right Ctrl is the one modifier still held.
    EXPECT_EQ(w.heldModifiers(), static_cast<uint32_t>(0x20));
    ASSERT_EQ(l.events.size(), 7u);  // every raw event reaches the listener, repeats included
    EXPECT_EQ(l.events[6].code, 0x2E);
    w.removeInputListener(&l);
}

TEST(HeadlessWindow, MouseMovesFollowTheCursorAndStayOnScreen) {
    HeadlessOptions o;
    // The window's corner lies at 100, 50, so a screen position and the client position in a
    // message differ by that much, and mistaking one for the other shows up.
    o.windowRect = Rect{100, 50, 740, 530};
    HeadlessWindow w(o);
    RecordingListener l;
    w.addInputListener(&l);
    scripted(w, "frame 1 mouse pos 10 20\n"
                "frame 1 mouse move 5 -3\n"
                "frame 1 mouse down 1\n"
                "frame 1 mouse wheel -120\n"
                "frame 1 mouse move -5000 0\n"
                "frame 1 mouse up 1\n");
    // The pos pushes the pointer into the corner in its round (raw moves only, no message); the
    // rest of its frame comes a round later, after the move from the corner to 10, 20.
    EXPECT_TRUE(pumpRound(w).empty());
    ASSERT_EQ(l.events.size(), 2u);
    // The push is far larger than the screen, so the pointer ends in the corner wherever it was
    // and the next move starts from a known place.
    EXPECT_EQ(l.events[0].value, -(1 << 20));
    EXPECT_EQ(l.events[1].code, 1);
    l.events.clear();
    std::vector<Message> r = pumpRound(w);
    ASSERT_EQ(ids(r), (std::vector<uint32_t>{kMsgMouseMove, kMsgMouseMove, kMsgButtonDown, kMsgMouseWheel,
                                             kMsgMouseMove, kMsgButtonUp}));
    EXPECT_EQ(pointX(r[0].lParam), 10);
    EXPECT_EQ(pointY(r[0].lParam), 20);
    EXPECT_EQ(pointX(r[1].lParam), 15);
    EXPECT_EQ(pointY(r[1].lParam), 17);
    // In a button message wParam is the button's index; in the move message further down it is a
    // set of bits, where button 1 counts as 1 << 1 = 2.
    EXPECT_EQ(r[2].wParam, 1u);
    EXPECT_EQ(static_cast<intptr_t>(r[3].wParam), -120);
    EXPECT_EQ(pointX(r[4].lParam), -100);  // the cursor stops at the screen's left edge
    EXPECT_EQ(r[4].wParam, 2u);            // button 1 held while moving
    int x = 0, y = 0;
    w.getCursorPosition(&x, &y);
    EXPECT_EQ(x, 0);
    // Client y 20 moved by -3 is 17, and with the window's top at 50 that makes 67 on the screen.
    EXPECT_EQ(y, 67);
    // Raw events: x and y move from the corner, position, x move, y move, position, button, wheel,
    // x move, position, button.
    std::vector<int32_t> kinds;
    for (const RawInputEvent& e : l.events) kinds.push_back(e.kind);
    using K = RawInputEvent;
    // A move along one axis gives a single raw move event: the last one, -5000 by 0, has no y
    // event between it and its position.
    EXPECT_EQ(kinds, (std::vector<int32_t>{K::kMouseMove, K::kMouseMove, K::kMousePosition, K::kMouseMove,
                                           K::kMouseMove, K::kMousePosition, K::kMouseButton, K::kMouseWheel,
                                           K::kMouseMove, K::kMousePosition, K::kMouseButton}));
    EXPECT_EQ(l.events[0].value, 10);
    EXPECT_EQ(l.events[1].value, 20);
    EXPECT_EQ(l.events[4].code, 1);
    EXPECT_EQ(l.events[4].value, -3);
    EXPECT_EQ(l.events[8].value, -5000);  // the raw movement is not clipped
    w.removeInputListener(&l);
}

TEST(HeadlessWindow, ControllersDeclaredAndHotPlugged) {
    HeadlessWindow w;
    RecordingListener l;
    w.addInputListener(&l);
    scripted(w, "joystick 1 name \"Stick\" axes 3 buttons 32\n"
                "frame 2 joy 0 add name \"Pad\" hats 2\n"
                "frame 3 joy 1 remove\n"
                "frame 3 joy 1 remove\n");
    // Declaring only index 1 still makes the count 2, as index 0 exists as an empty, detached slot
    // until round 2 fills it.
    EXPECT_EQ(w.controllerCount(), 2);
    ControllerInfo info;
    ASSERT_TRUE(w.controllerInfo(1, &info));
    EXPECT_STREQ(info.name, "Stick");
    EXPECT_TRUE(info.attached);
    ASSERT_TRUE(w.controllerInfo(0, &info));
    EXPECT_FALSE(info.attached);  // the gap before index 1
    EXPECT_FALSE(w.controllerInfo(2, &info));
    EXPECT_TRUE(pumpRound(w).empty());  // declared controllers are not announced
    std::vector<Message> r2 = pumpRound(w);
    ASSERT_EQ(ids(r2), (std::vector<uint32_t>{kMsgDeviceChange}));
    // wParam is the controller's index; lParam is 1 for added and 0 for removed.
    EXPECT_EQ(r2[0].wParam, 0u);
    EXPECT_EQ(r2[0].lParam, 1);
    ASSERT_TRUE(w.controllerInfo(0, &info));
    EXPECT_EQ(info.hats, 2);
    std::vector<Message> r3 = pumpRound(w);
    ASSERT_EQ(r3.size(), 1u);  // the second removal changes nothing
    EXPECT_EQ(r3[0].lParam, 0);
    // A removed controller keeps its slot and can still be asked about; only its attached flag
    // goes.
    ASSERT_TRUE(w.controllerInfo(1, &info));
    EXPECT_FALSE(info.attached);
    ASSERT_EQ(l.events.size(), 2u);
    EXPECT_EQ(l.events[0].kind, RawInputEvent::kJoyAdded);
    EXPECT_EQ(l.events[1].kind, RawInputEvent::kJoyRemoved);
    w.removeInputListener(&l);
}

// A listener that removes itself and another one while the event is delivered.
class LeavingListener : public InputListener {
public:
    LeavingListener(Window& w, InputListener* other) : w_(w), other_(other) {}
    // Taking listeners off in the middle of a delivery changes the list being walked, which is
    // what the test below relies on the window to cope with.
    void onRawInput(const RawInputEvent&) override {
        ++calls;
        w_.removeInputListener(this);
        w_.removeInputListener(other_);
    }
    int calls = 0;

private:
    Window& w_;
    InputListener* other_;
};

TEST(HeadlessWindow, ListenersMayLeaveDuringDelivery) {
    HeadlessWindow w;
    RecordingListener after;
    LeavingListener leaving(w, &after);
    w.addInputListener(&leaving);
    w.addInputListener(&leaving);  // once only
    w.addInputListener(&after);
    scripted(w, "frame 1 key down A\nframe 1 key up A\n");
    pumpRound(w);
    // One call shows two things: adding the listener twice counted once, and the key release no
    // longer reached it.
    EXPECT_EQ(leaving.calls, 1);
    // This listener was still due for the very event during which it was taken off, and must not
    // get it any more.
    EXPECT_TRUE(after.events.empty());
}

TEST(HeadlessWindow, ScriptFileErrorsAndMissingFile) {
    testkit::TempDir dir;
    dir.write("input.txt", "frame 1 key down A\nframe 1 nonsense\n");
    HeadlessWindow w;
    std::vector<ScriptError> errors;
    // False means that some line was bad, not that nothing was loaded: the key line still plays
    // and gives its two messages.
    EXPECT_FALSE(w.loadScriptFile(dir.file("input.txt").c_str(), &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_EQ(pumpRound(w).size(), 2u);  // the good line plays
    errors.clear();
    EXPECT_FALSE(w.loadScriptFile(dir.file("missing.txt").c_str(), &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 0);
}

TEST(HeadlessWindow, WaitLinesHoldTheScriptUntilTheFileHoldsTheText) {
    testkit::TempDir dir;
    const std::string log = dir.file("peer.log");
    HeadlessWindow w;
    scripted(w, ("frame 1 key down A\nwait \"" + log + "\" \"ready now\"\nframe +2 key down B\n").c_str());
    std::vector<uint32_t> keyRounds;
    for (uint32_t round = 1; round <= 12; ++round) {
        if (round == 3) dir.write("peer.log", "line one\nready");  // the text is not whole yet
        if (round == 5) dir.write("peer.log", "line one\nready now\n");
        // The empty peek that ends the round does not advance the number, so inside this loop
        // w.pumpRound() still names the round the messages came from.
        for (const Message& m : pumpRound(w))
            if (m.id == kMsgKeyDown) keyRounds.push_back(w.pumpRound());
        // The wait begins in round 1, straight after the key, and ends in round 5. The
        // half-written text of round 3 must not end it.
        EXPECT_EQ(w.scriptWaiting(), round >= 1 && round < 5) << round;
    }
    // The text shows up in round 5: the line after the wait plays two rounds later.
    EXPECT_EQ(keyRounds, (std::vector<uint32_t>{1, 7}));
    EXPECT_TRUE(w.scriptFailure().empty());
    EXPECT_TRUE(w.scriptFinished());
}

// A peer on a busy machine may take long to get to its text: the wait gives up only once the file
// stood still for the whole time-out, however long it has kept growing before.
namespace {
// A clock moved by hand, so time-outs are tested without really waiting. The value outlives a
// test, so a test must set it before it builds its window.
uint32_t g_waitClockMs = 0;
uint32_t waitClockMs() { return g_waitClockMs; }
}  // namespace

TEST(HeadlessWindow, AWaitGivesUpOnlyOnceItsFileStoodStillForTheTimeOut) {
    testkit::TempDir dir;
    const std::string log = dir.file("peer.log");
    HeadlessOptions options;
    options.waitTimeoutMs = 1000;
    options.clockMs = waitClockMs;
    // Starting away from 0 matters: a wait that measured from 0 would already be past its 1000 ms
    // at the first pump.
    g_waitClockMs = 5000;
    HeadlessWindow w(options);
    scripted(w, ("wait \"" + log + "\" \"ready\"\n").c_str());
    std::string text;
    for (int round = 0; round < 10; ++round) {  // 10 s of a file that grows every 0.9 s
        text += "frame " + std::to_string(round) + "\n";
        dir.write("peer.log", text);
        // Each gap is 900 ms, below the time-out of 1000, but the gaps together come to 9000. A
        // limit on the whole wait would fail in this loop.
        g_waitClockMs += 900;
        pumpRound(w);
        ASSERT_TRUE(w.scriptFailure().empty()) << round << ": " << w.scriptFailure();
        ASSERT_TRUE(w.scriptWaiting()) << round;
    }
    // The time runs from the pump that noticed the last change, so 999 ms later the wait still
    // holds; one more makes 1000 and ends it.
    g_waitClockMs += 999;  // still within the time-out of the last change
    pumpRound(w);
    EXPECT_TRUE(w.scriptFailure().empty()) << w.scriptFailure();
    g_waitClockMs += 1;
    pumpRound(w);
    EXPECT_NE(w.scriptFailure().find("timed out: the file did not change for 1 s"), std::string::npos)
        << w.scriptFailure();
}

TEST(HeadlessWindow, AWaitThatTimesOutEndsTheRunNamingTheLine) {
    HeadlessOptions options;
    // With a time-out of 0 the wait fails when it is first checked, without any clock of the
    // test's own.
    options.waitTimeoutMs = 0;
    HeadlessWindow w(options);
    scripted(w, "frame 1 key down A\nwait never.log \"nothing\"\nframe 2 key down B\n");
    std::vector<Message> all;
    // Four rounds are more than the script needs, so the key after the wait would have shown up if
    // it were going to play.
    for (int round = 0; round < 4; ++round)
        for (const Message& m : pumpRound(w)) all.push_back(m);
    EXPECT_EQ(w.scriptFailure(), "the input script's line 2 (wait \"never.log\" \"nothing\") timed out: the "
                                 "file did not change for 0 s");
    int quits = 0, keys = 0;
    for (const Message& m : all) {
        if (m.id == kMsgQuit) {
            ++quits;
            // The failed run quits with code 1, so the program can tell it from a quit with code
            // 0.
            EXPECT_EQ(m.wParam, 1u);
        }
        keys += m.id == kMsgKeyDown ? 1 : 0;
    }
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(keys, 1) << "nothing after the wait plays";
}

TEST(HeadlessWindow, KeepsTheLastFrameAndWritesIt) {
    HeadlessWindow w;
    EXPECT_EQ(w.lastFrame().width, 0);
    // 3 x 2 pixels in rows 16 bytes apart.
    uint32_t pixels[8] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xDEAD, 0x00010203, 0x00FFFFFF, 0, 0xBEEF};
    // The pitch of 16 bytes is four pixels for a width of three; 0xDEAD and 0xBEEF are padding
    // that must not turn up in the kept frame.
    Frame f{pixels, 3, 2, 16};
    w.presentFrame(f);
    pixels[0] = 0;  // the window keeps its own copy
    Frame kept = w.lastFrame();
    ASSERT_EQ(kept.width, 3);
    // The copy is packed without padding, 3 pixels of 4 bytes, so the second row starts at index 3
    // instead of 4.
    EXPECT_EQ(kept.pitchBytes, 12);
    EXPECT_EQ(kept.pixels[0], 0x00FF0000u);
    EXPECT_EQ(kept.pixels[3], 0x00010203u);
    // A row needs 12 bytes. As pixels[0] is now 0, a frame wrongly accepted here would change the
    // first pixel kept.
    w.presentFrame(Frame{pixels, 3, 2, 8});  // a pitch shorter than a row is refused
    EXPECT_EQ(w.lastFrame().pixels[0], 0x00FF0000u);

    testkit::TempDir dir;
    ASSERT_TRUE(writeFrameBmp(kept, dir.file("shot.bmp").c_str()));
    std::string bmp = dir.read("shot.bmp");
    // The BMP headers take 54 bytes, and its rows must fill a multiple of 4 bytes.
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);  // 9 bytes of a row padded to 12
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // Byte 18 is the low byte of the width and byte 28 that of the bits per pixel.
    EXPECT_EQ(static_cast<uint8_t>(bmp[18]), 3);
    EXPECT_EQ(static_cast<uint8_t>(bmp[28]), 24);
    // Bottom row first: pixel (0, 1) = 0x010203 as blue, green, red.
    EXPECT_EQ(static_cast<uint8_t>(bmp[54]), 3);
    EXPECT_EQ(static_cast<uint8_t>(bmp[55]), 2);
    EXPECT_EQ(static_cast<uint8_t>(bmp[56]), 1);
    // Top row: pixel (0, 0) = red.
    EXPECT_EQ(static_cast<uint8_t>(bmp[54 + 12 + 2]), 0xFF);
    EXPECT_FALSE(writeFrameBmp(Frame{}, dir.file("empty.bmp").c_str()));
}

TEST(HeadlessWindow, ForceFeedbackControllersHaveRecordingMotors) {
    HeadlessWindow w;
    ControllerInfo plain;
    ControllerInfo motors;
    motors.forceFeedback = true;
    w.addController(0, plain);
    w.addController(1, motors);
    // No motors for a controller without force feedback, for an index past the list or for a
    // negative one.
    EXPECT_EQ(w.openHaptic(0), nullptr);
    EXPECT_EQ(w.openHaptic(2), nullptr);
    EXPECT_EQ(w.openHaptic(-1), nullptr);
    HapticDevice* device = w.openHaptic(1);
    ASSERT_NE(device, nullptr);
    HapticEffect wave;
    wave.kind = kHapticSine;
    wave.periodMs = 50;
    const int id = device->createEffect(wave);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(device->startEffect(id, 3));
    EXPECT_TRUE(device->setEffectGain(id, 20000));  // clamped
    EXPECT_TRUE(device->stopEffect(id));
    EXPECT_FALSE(device->startEffect(7, 1));  // no such effect: not written down
    // From here on starts fail, yet the attempt is still recorded, because the effect exists; the
    // start of unknown effect 7 above left no record.
    w.refuseHapticStarts(true);
    EXPECT_FALSE(device->startEffect(id, 1));
    device->release();  // destroys what is left, then closes
    using R = HapticRecord;
    const std::vector<int32_t> ops = {R::kOpen, R::kCreate, R::kStart,   R::kGain,
                                      R::kStop, R::kStart,  R::kDestroy, R::kClose};
    // The records belong to the window, so they can still be read after the device was released.
    ASSERT_EQ(w.hapticRecords().size(), ops.size());
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(w.hapticRecords()[i].op, ops[i]) << i;
        EXPECT_EQ(w.hapticRecords()[i].controller, 1);
    }
    EXPECT_EQ(w.hapticRecords()[1].shape.periodMs, 50);
    EXPECT_EQ(w.hapticRecords()[2].value, 3);
    // The gain asked for was 20000; the record holds the clamped 10000 that was really used.
    EXPECT_EQ(w.hapticRecords()[3].value, 10000);
    // An unplugged controller opens nothing.
    w.loadScript(parseInputScript("frame 1 joy 1 remove\n"));
    Message m;
    // The messages themselves do not matter: pumping plays round 1, in which the script removes
    // the controller.
    while (w.peekMessage(&m, true)) {
    }
    EXPECT_EQ(w.openHaptic(1), nullptr);
}

}  // namespace
}  // namespace plat::win
