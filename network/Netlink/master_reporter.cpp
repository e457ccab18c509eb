/*
 * Runs the thread that drives the query kit and fills in the kit's status answers. rptStart
 * launches the thread with the sockets still closed; rptEnable opens them, and from then on each
 * round of the thread lets the kit work. The kit calls the static answer functions back with the
 * reporter as context, and these turn to the caller's start record or to a built-in answer. lock_
 * guards the kit and the fields both threads use, while stop_ and wake_ bring the thread to its
 * end.
 */
#include "network/Netlink/master_reporter.h"

#include <cstdio>
#include <cstring>

#include "network/Netlink/network_layer.h"
#include "platform/os/sync.h"
#include "support/module_globals.h"
#include "support/strings.h"

namespace {

// Indexed by the state number: 3 gives "closed". The longest text takes 14 bytes with its zero,
// within the 16 of stateText_.
constexpr const char* kStateTexts[] = {"initializing", "openplaying", "closedplaying", "closed", "exiting"};
constexpr int kStateCount = 5;
// The reporting thread's pause between two looks at the query socket.
constexpr uint32_t kProcessEveryMs = 100;

void kitLog(const char* line) { dbgPrint("%s", line); }

}  // namespace

MasterReporter::MasterReporter() {
    lock_.init(5);
    version_ = netVersionText();
    plat::qr::setLogFunction(kitLog);
}

// The thread works on this object, so it has to be joined before the members go.
MasterReporter::~MasterReporter() { rptStop(); }

void MasterReporter::rptStart(const ReporterStart* start) {
    // Has to come before lock_ is taken here: the join inside would otherwise wait for a thread
    // that waits for this lock.
    rptStop();
    LockScope scope(lock_);
    if (start == nullptr || start->gameName == nullptr || start->gameName[0] == 0) {
        dbgPrint("No game name to report under: the master-server reporter stays inactive");
        return;
    }
    // Only the pointer is kept, and the answers read through it later, so the record must stay
    // alive until rptStop.
    start_ = start;
    plat::qr::copyValue(gameName_, sizeof gameName_, start->gameName);
    version_ = netVersionText();
    location_ = 1;
    enabled_ = 0;
    socketsOpen_ = 0;
    stop_ = 0;
    running_ = 0;
    state_ = 0;
    strCopy(stateText_, kStateTexts[0], sizeof stateText_);
    // Created before the thread, because threadMain waits on wake_ without taking the lock.
    wake_ = plat::os::eventCreate(false);
    thread_ = wake_ != nullptr ? plat::os::threadStart(&MasterReporter::threadMain, this) : nullptr;
    if (thread_ == nullptr) {
        dbgPrint("Unable to get create reporting thread!");
        if (wake_ != nullptr) plat::os::eventDestroy(wake_);
        wake_ = nullptr;
        start_ = nullptr;
    }
}

uint32_t MasterReporter::threadMain(void* self) {
    auto* r = static_cast<MasterReporter*>(self);
    r->running_ = 1;
    for (;;) {
        // rptStop sets the event, so that stopping need not sit out the whole pause.
        plat::os::eventWait(r->wake_, kProcessEveryMs);
        if (r->rptProcess() != 0) break;
    }
    r->running_ = 0;
    return 0;
}

int MasterReporter::rptProcess() {
    LockScope scope(lock_);
    if (enabled_ && socketsOpen_) kit_.process();
    return stop_.load();
}

void MasterReporter::rptEnable(int enable) {
    LockScope scope(lock_);
    if (thread_ == nullptr) return;
    // The sockets are opened once. Enabling with 0 leaves them open and only keeps rptProcess from
    // running the kit, so a later enable goes on without another init.
    if (enable != 0 && !socketsOpen_) {
        plat::qr::Answers answers;
        answers.basic = &MasterReporter::answerBasic;
        answers.info = &MasterReporter::answerInfo;
        answers.rules = &MasterReporter::answerRules;
        answers.players = &MasterReporter::answerPlayers;
        if (kit_.init(nullptr, kQueryPort, gameName_, start_ != nullptr ? start_->secretKey : nullptr,
                      answers, this) != 0)
            dbgPrint("Error starting query sockets\n");
        socketsOpen_ = 1;
    }
    enabled_ = enable;
}

void MasterReporter::rptSetState(int32_t state) {
    LockScope scope(lock_);
    if (state < 0 || state >= kStateCount) return;
    if (state != state_) {
        state_ = state;
        strCopy(stateText_, kStateTexts[state], sizeof stateText_);
    }
    if (enabled_ && socketsOpen_) kit_.sendStateChanged();
}

void MasterReporter::rptStop() {
    plat::os::Thread* thread = nullptr;
    {
        LockScope scope(lock_);
        strCopy(stateText_, kStateTexts[4], sizeof stateText_);
        if (socketsOpen_) {
            // The exit notice has to go out while the kit still has its sockets.
            kit_.sendExiting();
            kit_.shutdown();
        }
        socketsOpen_ = 0;
        enabled_ = 0;
        stop_ = 1;
        thread = thread_;
        thread_ = nullptr;
    }
    // Joined with lock_ released: the thread takes it in rptProcess to read stop_, and could never
    // get there if it were held here.
    if (thread != nullptr) {
        plat::os::eventSet(wake_);
        plat::os::threadJoin(thread);
    }
    LockScope scope(lock_);
    // Safe to destroy only after the join, since until then the thread may be waiting on the
    // event.
    if (wake_ != nullptr) plat::os::eventDestroy(wake_);
    wake_ = nullptr;
    start_ = nullptr;
    players_.clear();
}

void MasterReporter::setPlayers(const std::vector<Player>& players) {
    LockScope scope(lock_);
    players_ = players;
}

int MasterReporter::queryPort() {
    LockScope scope(lock_);
    return kit_.open() ? kit_.queryPort() : 0;
}

// --- Answers (the reporting thread, under the reporter's lock) --------------------------------------

void MasterReporter::basicAnswer(char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "\\gamename\\%s\\gamever\\%s\\location\\%d", gameName_,
                  version_, location_);
}

void MasterReporter::playersAnswer(char* out, int size) {
    if (size <= 0) return;
    out[0] = 0;
    int length = 0;
    char entry[256];
    for (size_t i = 0; i < players_.size(); ++i) {
        char name[64];
        plat::qr::copyValue(name, sizeof name, players_[i].name);
        const int n = std::snprintf(entry, sizeof entry,
                                    "\\player_%d\\%s\\frags_%d\\%d\\deaths_%d\\%d\\skill_%d\\%d\\ping_%d\\%d"
                                    "\\team_%d\\%d",
                                    static_cast<int>(i), name, static_cast<int>(i), 0, static_cast<int>(i), 0,
                                    static_cast<int>(i), 0, static_cast<int>(i), 0, static_cast<int>(i),
                                    players_[i].team);
        // Whole entries only, within the buffer.
        if (n <= 0 || n >= static_cast<int>(sizeof entry) || length + n >= size) break;
        // The extra byte takes the zero along, so out is a finished string after each entry. With
        // size 100 and length 60, an entry of 39 characters still goes in, while one of 40 ends
        // the list.
        std::memcpy(out + length, entry, static_cast<size_t>(n) + 1);
        length += n;
    }
}

void MasterReporter::answerBasic(char* out, int size, void* context) {
    auto* r = static_cast<MasterReporter*>(context);
    if (r->start_ != nullptr && r->start_->basicAnswer != nullptr)
        r->start_->basicAnswer(out, size, r->start_);
    else
        r->basicAnswer(out, size);
}

void MasterReporter::answerInfo(char* out, int size, void* context) {
    auto* r = static_cast<MasterReporter*>(context);
    // Info and rules have no built-in answer: without a callback, out stays as the kit passed it.
    if (r->start_ != nullptr && r->start_->infoAnswer != nullptr) r->start_->infoAnswer(out, size, r->start_);
}

void MasterReporter::answerRules(char* out, int size, void* context) {
    auto* r = static_cast<MasterReporter*>(context);
    if (r->start_ != nullptr && r->start_->rulesAnswer != nullptr)
        r->start_->rulesAnswer(out, size, r->start_);
}

void MasterReporter::answerPlayers(char* out, int size, void* context) {
    auto* r = static_cast<MasterReporter*>(context);
    if (r->start_ != nullptr && r->start_->playersAnswer != nullptr)
        r->start_->playersAnswer(out, size, r->start_);
    else
        r->playersAnswer(out, size);
}
