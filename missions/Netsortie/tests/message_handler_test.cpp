// The co-operative control's application messages through its handler, over the recording NET: the
// kind-7 loop, radio calls not sent again, the flight status cache and exchange (also after the host
// left), the end of the flight with and without FLT, payloads of other sizes and senders that may not
// send a message refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/interface_manager.h"
#include "missions/Netsortie/netsortie_control.h"
#include "missions/core/mission_records.h"
#include "missions/core/placement/flight_placement.h"
#include "missions/netplay/mp_messages.h"
#include "support/interfaces/im.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"
#include "testing/noop_services.h"
#include "testing/recording_net.h"

namespace {

// None of these ids is the local player's 5, set in SetUp, so a message received from any of them
// comes from another machine.
constexpr uint32_t kHost = 7;
constexpr uint32_t kLeader = 9;  // sat at flight 1, position 0 when the mission was built
constexpr uint32_t kOther = 11;

// Keeps the code of each end request, so a test can tell a refused message (empty list) from one
// passed on, and see that it was passed on once.
class EndingFlt : public testkit::NoopFlt {
public:
    void fltEndFlight(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

class HandlerTest : public ::testing::Test {
protected:
    // kOther sits in position 1 of flight 2, whose position 0 stays empty: a player with a seat
    // who leads no flight. control.isHost keeps its default of 0, and the session's host is
    // another machine.
    void SetUp() override {
        net.inSession = 1;
        net.localPlayer = 5;
        net.hostPlayer = kHost;
        control.net = &net;
        control.builtSeats[coopSeat(1, 0)] = kLeader;
        control.builtSeats[coopSeat(2, 1)] = kOther;
    }
    void TearDown() override { control.net = nullptr; }
    // The size passed to coopReceive is the caller's and not derived from M, so it must be the
    // exact wire size for the message to be taken. The zeroed buffer limits a message to 64 bytes.
    template <typename M>
    void receive(int32_t type, const M& m, uint32_t sender, int32_t size) {
        uint8_t bytes[64] = {};
        mpWrite(m, bytes);
        control.coopReceive(type, bytes, size, sender);
    }
    // Lists what went to all machines since the last clear, in the order sent. Callers clear
    // net.messagesToAll before the step they want to look at.
    std::vector<int32_t> typesSent() const {
        std::vector<int32_t> types;
        for (const auto& m : net.messagesToAll) types.push_back(m.type);
        return types;
    }
    bool logged(const std::string& part) const { return core.log.mentions(part); }

    testkit::CoreBringup core;
    testkit::RecordingNet net;
    NetsortieControl control;
};

TEST_F(HandlerTest, TheGroundKillLoopEndsAfterOneRound) {
    // Logged here with the field at byte 20 set: 14 for every machine, and 17 while the mission runs.
    MissionEvent e{};
    // In the handle below, the low 16 bits are the area and the bits from 16 up are the target:
    // 0x00010002 is area 2, target 1.
    e.kind = kMissionEventTargetDestroyed;
    e.other = 0x00010002;
    e.value = 30;
    e.reporterValue = 1;
    const struct {
        int32_t running;
        std::vector<int32_t> local;     // sent when logged here
        std::vector<int32_t> received;  // sent when 14 arrives from a peer
    } cases[] = {{0, {14}, {}}, {1, {14, 17}, {17}}};
    // A received 14 is booked as an event here too, which may give a 17 but must not give another
    // 14; otherwise two machines would send the same kill back and forth without end.
    for (const auto& c : cases) {
        control.running = c.running;
        net.messagesToAll.clear();
        control.msnLogEvent(&e);
        EXPECT_EQ(typesSent(), c.local) << c.running;
        net.messagesToAll.clear();
        receive(kMpGroundTargetKilled, MpGroundTargetKilled{0x00010002, 30, {kOther, 4}}, kOther, 16);
        EXPECT_EQ(typesSent(), c.received) << c.running;
    }
    // This looks at what the last pass of the loop left behind: the single 17 sent for the
    // received kill with running at 1. The case with running set must therefore stay last in the
    // table.
    ASSERT_EQ(net.messagesToAll.size(), 1u);
    MpEventNotice notice;
    ASSERT_TRUE(mpRead(net.messagesToAll[0].payload.data(),
                       static_cast<int32_t>(net.messagesToAll[0].payload.size()), &notice));
    EXPECT_EQ(notice.kind, kMissionEventTargetDestroyed);
    EXPECT_EQ(notice.value, 30);
}

TEST_F(HandlerTest, ARadioCallIsSentOnceAndAReceivedOneIsNotSentAgain) {
    control.running = 0;
    EXPECT_EQ(control.msnRadioCall(1, 2, 40), 0);
    EXPECT_TRUE(net.messagesToAll.empty());
    control.running = 1;
    control.msnRadioCall(1, 2, 40);
    EXPECT_EQ(typesSent(), std::vector<int32_t>{kMpRadioCall});
    EXPECT_EQ(net.messagesToAll[0].payload.size(), static_cast<size_t>(kMpRadioCallSize));
    net.messagesToAll.clear();
    // running is still 1 here, so the silence comes from the call having been received and not
    // from the check that kept the first call above from being sent.
    receive(kMpRadioCall, MpRadioCall{{kOther, 3}, {kHost, 4}, 40}, kOther, kMpRadioCallSize);
    EXPECT_TRUE(net.messagesToAll.empty());
}

TEST_F(HandlerTest, FlightStatusGoesThroughTheCacheAndOnlyFromTheHostOrTheFlightsLeader) {
    // The host may report any flight from 0 to 3, a leader only its own. A seat in the flight is
    // not enough: kOther sits in flight 2 and is still refused. Flights 5 and -1 lie outside the
    // cache and are refused even from the host.
    const struct {
        uint32_t sender;
        int32_t flight;
        bool taken;  // the cache entry of the flight changed
    } cases[] = {
        {kHost, 2, true},   {kLeader, 1, true}, {kLeader, 2, false}, {kOther, 2, false},
        {kOther, 3, false}, {kHost, 5, false},  {kHost, -1, false},
    };
    // Rises with every case, so a message that is taken always differs from the cached status and
    // shows up as a change; with a repeated value a taken message could look like a refused one.
    int16_t status = 1;
    for (const auto& c : cases) {
        NetsortieControl::StatusCacheEntry before[kCoopFlights];
        std::memcpy(before, control.statusCache, sizeof before);
        receive(kMpFlightStatus, MpFlightStatus{c.flight, status, 60}, c.sender, kMpFlightStatusSize);
        // All four entries are compared, so a status stored under the wrong flight fails as well
        // as one that is lost.
        for (int32_t f = 0; f < kCoopFlights; ++f) {
            const bool changed = std::memcmp(&before[f], &control.statusCache[f], sizeof before[f]) != 0;
            EXPECT_EQ(changed, c.taken && f == c.flight) << c.sender << " " << c.flight << " " << f;
        }
        if (c.taken) {
            EXPECT_EQ(control.statusCache[c.flight].status, status);
        }
        ++status;
    }
    EXPECT_TRUE(logged("Netsortie: status of flight 2 from player 11 refused"));
    EXPECT_TRUE(logged("Netsortie: status of flight 2 from player 9 refused"));
    EXPECT_TRUE(net.messagesToAll.empty());
}

TEST_F(HandlerTest, StatusGoesOutFromTheHostForEveryFlightAndFromALeaderForItsOwnEvenAfterAMigration) {
    control.status.flights.blockArrayAlloc(kCoopFlights);
    for (int32_t f = 0; f < kCoopFlights; ++f) flightRecordInit(*control.status.flights.record(f));
    const struct {
        const char* what;
        int host;  // what netIsHost answers now (the host at flight load is 0 throughout)
        int32_t flight, position;
        std::vector<int32_t> sent;
    } cases[] = {
        {"the host: every flight", 1, 0, 1, {0, 1, 2, 3}},
        {"a flight's leader: its own", 0, 2, 0, {2}},
        {"a wingman: none", 0, 2, 1, {}},
        {"no seat: none", 0, -1, -1, {}},
        {"a wingman become host: every flight", 1, 2, 1, {0, 1, 2, 3}},
    };
    // Only net.host changes between the cases while control.isHost stays 0: who reports is decided
    // by who hosts now. That lets a wingman who became host speak for all flights once the old
    // host is gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        net.host = c.host;
        control.missionData.playerMissionIndex = c.flight;
        control.missionData.playerPosition = c.position;
        for (int32_t f = 0; f < kCoopFlights; ++f) {
            // Every flight is made to differ from its cache entry, so a flight that is not sent
            // was held back by the machine's role. The values differ per flight (flight 2 has
            // status 5 and value 20), which exposes a message filled from the wrong record.
            control.statusCache[f] = {f, 0, 0};
            control.status.flights.record(f)->status = static_cast<int16_t>(3 + f);
            control.status.flights.record(f)->resultValue = static_cast<int16_t>(10 * f);
        }
        net.messagesToAll.clear();
        control.coopSendFlightStatusChanges();
        std::vector<int32_t> flights;
        for (const auto& m : net.messagesToAll) {
            MpFlightStatus status;
            ASSERT_EQ(m.type, kMpFlightStatus);
            ASSERT_TRUE(mpRead(m.payload.data(), static_cast<int32_t>(m.payload.size()), &status));
            EXPECT_EQ(status.status, 3 + status.flight);
            EXPECT_EQ(status.value, 10 * status.flight);
            flights.push_back(status.flight);
        }
        EXPECT_EQ(flights, c.sent);
        // Sent once: the cache holds it now.
        net.messagesToAll.clear();
        control.coopSendFlightStatusChanges();
        EXPECT_TRUE(net.messagesToAll.empty());
    }
    // No echo: the new host takes a status from flight 1's leader and does not send it on.
    receive(kMpFlightStatus, MpFlightStatus{1, 7, 70}, kLeader, kMpFlightStatusSize);
    // The record held 4 before the message. Status and value went into the cache along with it, so
    // the comparison in the next call finds no difference and nothing is echoed.
    EXPECT_EQ(control.status.flights.record(1)->status, 7);
    control.coopSendFlightStatusChanges();
    EXPECT_TRUE(net.messagesToAll.empty());
    // The end of the flight is announced only by the machine that was host at flight load.
    for (int hostAtLoad : {0, 1}) {
        // net.host is still 1 from the last case above. In the first pass this machine is
        // therefore the session's host now but was not at flight load, and it must not announce
        // the end.
        control.isHost = hostAtLoad;
        net.messagesToAll.clear();
        net.calls.clear();
        control.msnEndMission();
        const std::vector<int32_t> types = typesSent();
        // Only messages of this type are counted, because ending the mission may send others as
        // well.
        EXPECT_EQ(std::count(types.begin(), types.end(), kMpEndFlight), hostAtLoad) << hostAtLoad;
        // Every machine's player is no longer ready: the next flight waits for it again.
        EXPECT_NE(std::find(net.calls.begin(), net.calls.end(), "netSetPlayerReady 0"), net.calls.end());
    }
    control.status.flights.blockArrayFree();
}

TEST_F(HandlerTest, TheEndOfTheFlightComesOnlyFromTheHostAndNeedsFLT) {
    control.coopReceive(kMpEndFlight, nullptr, 0, kHost);  // no FLT: nothing happens
    EndingFlt flt;
    // flt is a local object, so it has to be unregistered before the test returns; otherwise the
    // manager would keep a pointer to a destroyed object.
    ASSERT_EQ(core.im().imRegisterInterface("FLT", static_cast<FltInterface*>(&flt), nullptr), 1);
    control.coopReceive(kMpEndFlight, nullptr, 0, kOther);
    EXPECT_TRUE(flt.codes.empty());
    EXPECT_TRUE(logged("Netsortie: end of the flight from player 11 refused: not the host"));
    control.coopReceive(kMpEndFlight, nullptr, 0, kHost);
    EXPECT_EQ(flt.codes, std::vector<int>{1});
    // The handler gives FLT back after using it: the count is 0 again before the interface is
    // unregistered.
    EXPECT_EQ(core.count("FLT"), 0);
    core.im().imUnregisterInterface("FLT");
}

TEST_F(HandlerTest, PayloadsOfAnotherSizeAreRefusedAndLogged) {
    control.running = 1;
    const uint8_t bytes[64] = {};
    // The sizes lie one byte to either side of the accepted ones: 16 for type 14, 12 for 15, 24
    // for 17 and 20 for 18. Type 21 carries no payload, so 4 bytes are too many. The sender is the
    // host, so a refusal cannot be due to who sent it.
    const struct {
        int32_t type;
        int32_t size;
    } cases[] = {{14, 15}, {14, 17}, {15, 11}, {15, 13}, {17, 23},
                 {17, 25}, {18, 19}, {18, 21}, {21, 4},  {14, 0}};
    for (const auto& c : cases) {
        control.coopReceive(c.type, bytes, c.size, kHost);
        EXPECT_TRUE(logged("Netsortie: message " + std::to_string(c.type) + " of " + std::to_string(c.size) +
                           " bytes refused"))
            << c.type << " " << c.size;
    }
    // The size is right for type 15 but there is no data: the message must change nothing and must
    // not be read through the null pointer.
    control.coopReceive(15, nullptr, 12, kHost);
    EXPECT_TRUE(net.messagesToAll.empty());
    for (int f = 0; f < kCoopFlights; ++f) EXPECT_EQ(control.statusCache[f].status, 0);
    // Types this mode does not take pass without a word.
    const size_t lines = core.log.lines.size();
    for (int32_t type : {16, 19, 20, 99, -1}) control.coopReceive(type, bytes, 12, kHost);
    EXPECT_EQ(core.log.lines.size(), lines);
}

TEST(CoopTables, FlightKindsAndObjectivesForEveryMission1) {
    // One row for each of flights 1 to 3, one column for each Mission1 from 0 to 16. With Mission1
    // at 2 the flights get kinds 2, 4 and 3; flights 2 and 3 differ in that column only.
    const int32_t kinds[3][17] = {{0, 1, 2, 0, 3, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 0, 0},
                                  {1, 0, 4, 2, 2, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0},
                                  {1, 0, 3, 2, 2, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}};
    for (int32_t m = 0; m < 17; ++m) {
        EXPECT_EQ(coopFlightKind(0, m), m);
        for (int f = 1; f < 4; ++f) EXPECT_EQ(coopFlightKind(f, m), kinds[f - 1][m]) << f << " " << m;
    }
    // A Mission1 outside 0..16 counts as 0: flight 0 gets kind 0, and flight 2 gets 1, the first
    // entry of its row.
    EXPECT_EQ(coopFlightKind(0, 17), 0);
    EXPECT_EQ(coopFlightKind(2, -3), 1);
    // One row per flight, one column per kind 0 to 3. Any other kind gives -2, which does occur in
    // play: flight 2 gets kind 4 when Mission1 is 2, and its ObjectiveID is then left alone.
    const int32_t objectives[4][4] = {{2, 2, 2, 1}, {3, 3, 2, 0}, {0, 0, 0, 3}, {1, 1, 0, 2}};
    for (int f = 0; f < 4; ++f) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(coopObjectiveFor(f, k), objectives[f][k]) << f << " " << k;
        for (int k : {4, 11, 16, -1}) EXPECT_EQ(coopObjectiveFor(f, k), -2) << f << " " << k;
    }
}

TEST(CoopTables, TheSeatSeedWrapsAround) {
    uint32_t seats[kCoopSeats] = {};
    EXPECT_EQ(coopSeatSeed(seats), 0u);
    seats[0] = 3;
    seats[4] = 1;
    EXPECT_EQ(coopSeatSeed(seats), 3u + 16u);
    // Both shifts lose bits at the top. Seat 1 adds 0x80000000 << 1, which is 0 in 32 bits, and
    // seat 15 adds 0xFFFF8000, so the sum is 0xFFFF8013. Every machine has to arrive at this same
    // number to draw the same waypoints.
    seats[15] = 0xFFFFFFFF;
    seats[1] = 0x80000000;
    EXPECT_EQ(coopSeatSeed(seats), 3u + 16u + (0xFFFFFFFFu << 15));
}

TEST(CoopStart, TheStartLiesOneMinuteBeforeTheLastObjectiveLeg) {
    testkit::CountingMem mem;  // the module memory the code frees through
    AircraftMissionRecord* r = aircraftMissionCreate();
    ASSERT_NE(r, nullptr);
    auto point = [&](int i, double x, double y, float t, float speed, int16_t objective) {
        r->waypoints[i] = MissionWaypoint{objective, 0, 0, {x, y, 1000.0}, 0.0f, t, 0.0f, speed};
    };
    const struct {
        const char* what;
        int objectiveAt;  // -1 none
        float legTime;    // of the leg into the objective waypoint
        double x, y;
        int16_t startWaypoint;
        float speed;
    } cases[] = {
        {"no objective: waypoint 0", -1, 120.0f, 0.0, 0.0, 0, 100.0f},
        {"objective at 1 (k = 0): waypoint 0", 1, 120.0f, 0.0, 0.0, 0, 100.0f},
        {"objective at 3 (k = 2): 60 s before waypoint 2", 3, 120.0f, 10000.0 + 6000.0 * 0.5, 0.0, 2, 220.0f},
        {"a leg of no time: waypoint 1", 3, 0.0f, 10000.0, 0.0, 2, 220.0f},
    };
    for (const auto& c : cases) {
        r->waypointCount = 5;
        point(0, 0.0, 0.0, 0.0f, 100.0f, 0);
        point(1, 10000.0, 0.0, 300.0f, 150.0f, c.objectiveAt == 1);
        // legTime is the time from waypoint 1 to waypoint 2. With the objective at 3, k is 2 and
        // this is the leg that gets cut: 60 of its 120 s is half of its 6000 m, so the start is at
        // x = 13000. At 0 s there is nothing to divide by, and the start is waypoint 1 itself.
        point(2, 16000.0, 0.0, 300.0f + c.legTime, 220.0f, 0);
        point(3, 16000.0, 5000.0, 900.0f, 250.0f, c.objectiveAt == 3);
        point(4, 0.0, 0.0, 1500.0f, 250.0f, 0);
        coopPlaceStart(*r);
        EXPECT_NEAR(r->position[0], c.x, 1e-6) << c.what;
        EXPECT_NEAR(r->position[1], c.y, 1e-6) << c.what;
        EXPECT_EQ(r->currentWaypoint, c.startWaypoint) << c.what;
        // The speed is that of the waypoint the flight heads for, 220 for waypoint 2, even when it
        // starts exactly on waypoint 1.
        EXPECT_EQ(r->speed, c.speed) << c.what;
        EXPECT_NEAR(r->heading, 1.5707963f, 1e-5) << c.what;  // due east
    }
    // A route that begins with its take-off starts on the ground (a taxi also taxies); any other
    // start is in the air.
    const struct {
        int16_t command;
        int32_t flags;
    } starts[] = {{kWaypointTakeoff, kMissionStartOnGround},
                  {kWaypointTaxi, kMissionStartOnGround | kMissionTaxiStart},
                  {0, 0}};
    for (const auto& c : starts) {
        r->waypointCount = 2;
        // Both flags are set beforehand, so the cases also show that coopPlaceStart clears what
        // does not apply: a take-off loses the taxi flag, and an air start loses both.
        r->flags = kMissionStartOnGround | kMissionTaxiStart;
        // The last case above left its objective at waypoint 3, now past the count of 2. With no
        // objective in the route the start is waypoint 0, whose command decides the flags.
        r->waypoints[0].objective = 0;
        r->waypoints[1].objective = 0;
        r->waypoints[0].command = c.command;
        coopPlaceStart(*r);
        EXPECT_EQ(r->flags & (kMissionStartOnGround | kMissionTaxiStart), c.flags) << c.command;
    }
    missionRecordDestroy(r);
}

}  // namespace
