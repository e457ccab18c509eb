// The master-server reporter: a hosted game is announced through the master-server kit (plat::qr),
// which answers status queries on the query port and, when a master server is configured, sends it
// heartbeats. The network layer owns one reporter, starts it with netSetReportingMode (mode 1 and
// the caller's start record) and tells it the game's state.
//
// One lock order: the game thread takes the module lock, then the reporter's; the reporting thread
// takes only the reporter's. The players answer therefore reads a copy of the player list that the
// game thread hands over (setPlayers), never the list itself. Without a start record or a game name
// the reporter stays inactive (no thread, no socket). Stopping joins the reporting thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/qr/query_reporting.h"
#include "support/interfaces/net.h"
#include "support/reentrant_lock.h"

namespace plat::os {
struct Event;
struct Thread;
}  // namespace plat::os

// The reporter's operations in table order, with the getters.
class ReporterBase {
public:
    virtual void rptSetState(int32_t state) = 0;
    virtual const char* rptGetStateText() { return stateText_; }
    virtual const char* rptGetGameName() { return gameName_; }
    virtual const char* rptGetVersion() { return version_; }
    virtual int32_t rptGetLocation() { return location_; }
    virtual ~ReporterBase() = default;
    virtual void rptStart(const ReporterStart* start) = 0;
    virtual void rptStop() = 0;
    // Non-zero asks the reporting thread to end.
    virtual int rptProcess() = 0;
    virtual void rptEnable(int enable) = 0;

protected:
    char stateText_[16] = "initializing";
    char gameName_[64] = {};
    const char* version_ = "";
    int32_t location_ = 1;
};

class MasterReporter final : public ReporterBase {
public:
    // The kit's base query port.
    static constexpr int kQueryPort = 26900;
    // A player of the players answer.
    struct Player {
        char name[64];
        int32_t team;
    };

    MasterReporter();
    ~MasterReporter() override;
    MasterReporter(const MasterReporter&) = delete;
    MasterReporter& operator=(const MasterReporter&) = delete;

    void rptSetState(int32_t state) override;
    void rptStart(const ReporterStart* start) override;
    void rptStop() override;
    int rptProcess() override;
    void rptEnable(int enable) override;

    // Started (a thread runs) and not stopped.
    bool active() const { return thread_ != nullptr; }
    // The players the answer lists (the game thread's copy of its list; empty outside a game).
    void setPlayers(const std::vector<Player>& players);
    // The built-in answers, into out (size bytes), within it.
    void basicAnswer(char* out, int size);
    void playersAnswer(char* out, int size);
    // For tests: the kit's query port (0 while closed), the state number, whether the reporting
    // thread runs.
    int queryPort();
    int32_t stateNumber() const { return state_; }
    bool threadRunning() const { return running_.load() != 0; }

private:
    static uint32_t threadMain(void* self);
    static void answerBasic(char* out, int size, void* context);
    static void answerInfo(char* out, int size, void* context);
    static void answerRules(char* out, int size, void* context);
    static void answerPlayers(char* out, int size, void* context);

    ReentrantLock lock_;
    const ReporterStart* start_ = nullptr;
    plat::qr::QueryReporting kit_;
    int32_t enabled_ = 0;
    int32_t socketsOpen_ = 0;
    int32_t state_ = 0;
    std::atomic<int32_t> stop_{0};
    std::atomic<int32_t> running_{0};
    plat::os::Thread* thread_ = nullptr;
    plat::os::Event* wake_ = nullptr;
    std::vector<Player> players_;
};
