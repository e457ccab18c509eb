// Orders and requests: the wingman of the player's section, elements and the whole flight ordered
// through their AI order parts and answering over the radio, orders to the player's own flight, and
// requests to the mission.
#include <gtest/gtest.h>

#include <map>

#include "services/Radiochat/tests/radio_host.h"

namespace radiotest {
namespace {

using Order = testkit::OrderedObject::Order;
const std::vector<int32_t> kQueries = {36, 43, 64};

// Item 3 of the root menu opens the second element's menu, and item 3 there gives order 39. Both
// members of the element receive it, yet one voice answers: position 2, the first in line, with
// message 77.
TEST(RadioOrders, ElementOrderThreeReachesBothMembersAndTheFirstAnswers) {
    RadioHost host;
    host.playerFlight(4, 0);
    host.load();
    host.pick({3, 3});  // second element: positions 2 and 3
    EXPECT_EQ(host.ordersByMember(), (std::vector<std::vector<int32_t>>{{}, {}, {39}, {39}}));
    EXPECT_EQ(host.said(), (std::vector<Said>{{host.handle(2), kNoObject, 77, kNoObject}}));
}

// Walks the eight commands of the wingman's menu. A command may first depend on the state the
// wingman reports to query 36: with state 3, engage is refused with 79 and no order goes out,
// while cover is still given. After that the reply follows the order's own result: for order 37 a
// result of 0 gives 73, 1 gives 78, 2 gives 85 and 4 gives silence. Command 7 sends no order and
// turns the state itself into a message, 80, 81 or 82.
TEST(RadioOrders, TheWingmanAnswersBySectionCommandAndState) {
    // An expected order is its code, an object and a value. Engage (37) carries the target in the
    // value, while rejoin (38) carries the player's handle, 0x01000001, as the object. An empty
    // list of orders means that the command stopped before any order was given.
    const struct {
        const char* what;
        int command;
        std::map<int32_t, int32_t> answers;  // the wingman's, by order code
        std::vector<Order> orders;           // the wingman's, queries left out
        std::vector<int32_t> concepts;       // spoken by the wingman
    } cases[] = {
        {"engage while busy", 1, {{36, 3}}, {}, {79}},
        {"engage the player's target", 1, {}, {{37, kNoObject, 0x01000007}}, {73}},
        {"engage: unable", 1, {{37, 1}}, {{37, kNoObject, 0x01000007}}, {78}},
        {"engage: already on it", 1, {{37, 2}}, {{37, kNoObject, 0x01000007}}, {85}},
        {"engage: no answer", 1, {{37, 4}}, {{37, kNoObject, 0x01000007}}, {}},
        {"rejoin while busy", 2, {{36, 3}}, {}, {79}},
        {"rejoin", 2, {}, {{38, 0x01000001, -1}}, {75}},
        {"cover", 3, {{36, 3}}, {{39, kNoObject, -1}}, {77}},
        {"home while engaged", 4, {{36, 1}}, {}, {79}},
        {"home", 4, {{36, 2}}, {{40, kNoObject, -1}}, {76}},
        {"hold fire taken", 5, {{41, 1}}, {{41, kNoObject, -1}}, {77}},
        {"hold fire not taken", 5, {}, {{41, kNoObject, -1}}, {78}},
        {"fire at will taken", 6, {{23, 1}}, {{23, kNoObject, -1}}, {77}},
        {"fire at will not taken", 6, {}, {{23, kNoObject, -1}}, {78}},
        {"status idle", 7, {}, {}, {82}},
        {"status free", 7, {{36, 2}}, {}, {80}},
        {"status engaged", 7, {{36, 3}}, {}, {81}},
        {"clear while busy", 8, {{36, 1}}, {}, {79}},
        {"clear", 8, {}, {{42, kNoObject, -1}}, {83}},
    };
    RadioHost host;
    for (const auto& c : cases) {
        // Starting a new flight drops the objects, messages and loaded menu of the previous case,
        // so one host can serve the whole table. The answers must be set after this call, and the
        // menu loaded again.
        host.playerFlight(2, 0);
        // The engage rows need a target, because a player without one gets message 74 instead. The
        // handle is just a number passed along here: this flight's own members are 0x01000001 and
        // 0x01000002.
        host.member(0).targetId = 0x01000007;
        host.member(1).answers = c.answers;
        host.load();
        host.pick({1, c.command});
        std::vector<Order> given;
        // The state query 36 and the refusal queries 43 and 64 arrive through the same order part
        // and are recorded too, so they are taken out before the comparison.
        for (const Order& o : host.member(1).orders)
            if (o.code != 36 && o.code != 43 && o.code != 64) given.push_back(o);
        EXPECT_EQ(given, c.orders) << c.what;
        std::vector<Said> expected;
        for (int32_t concept_ : c.concepts)
            expected.push_back({host.handle(1), kNoObject, concept_, kNoObject});
        EXPECT_EQ(host.said(), expected) << c.what;
    }
}

// The player's object gives two different target handles, so the value of order 37 shows which one
// was used. When query 61 is answered with 1, the order carries 0x01000009 from playerTargetId;
// otherwise it falls back to 0x01000007 from targetId.
TEST(RadioOrders, TheEngageOrderTakesThePlayersTargetFromTheRightQuery) {
    RadioHost host;
    for (const bool known : {true, false}) {
        host.playerFlight(2, 0);
        host.member(0).targetId = 0x01000007;
        host.member(0).playerTargetId = 0x01000009;
        if (known) host.member(0).answers[61] = 1;
        host.load();
        host.pick({1, 1});
        // The last recorded order is the engage order itself, since the queries to the wingman
        // come before it.
        EXPECT_EQ(host.member(1).orders.back(), (Order{37, kNoObject, known ? 0x01000009 : 0x01000007}));
    }
    // A fresh flight has neither target set, so the wingman reports 74.
    host.playerFlight(2, 0);
    host.load();
    host.pick({1, 1});
    EXPECT_EQ(host.said(), (std::vector<Said>{{host.handle(1), kNoObject, 74, kNoObject}})) << "no target";
}

// Spoils one member of the second element, then the other. With position 2 out, position 3 still
// gets the order and answers in its place; with both out, the radio stays silent.
TEST(RadioOrders, MembersThatCannotTakeOrdersArePassedOver) {
    // The spoil functions also take the host, because the last two cases change the object table
    // or the flight record and leave the object itself as it is.
    const struct {
        const char* what;
        void (*spoil)(RadioHost&, testkit::OrderedObject&);
    } cases[] = {
        {"inactive", [](RadioHost&, testkit::OrderedObject& m) { m.setActive(0); }},
        {"remote copy", [](RadioHost&, testkit::OrderedObject& m) { m.setObjectFlags(0x1); }},
        {"no order part", [](RadioHost&, testkit::OrderedObject& m) { m.hasOrderPart = false; }},
        {"refuses (43)", [](RadioHost&, testkit::OrderedObject& m) { m.answers[43] = 1; }},
        {"refuses (64)", [](RadioHost&, testkit::OrderedObject& m) { m.answers[64] = 1; }},
        {"missing", [](RadioHost& h, testkit::OrderedObject& m) { h.obj.add(m.getObjectID(), nullptr); }},
        {"no id",
         [](RadioHost& h, testkit::OrderedObject& m) {
             // Handle indices count from 1 and record slots from 0: position 2 has index 3 and
             // sits in slot 2.
             h.status.flights.record(0)->members[objectHandleIndex(m.getObjectID()) - 1] = kNoObject;
         }},
    };
    RadioHost host;
    for (const auto& c : cases) {
        host.playerFlight(4, 0);
        c.spoil(host, host.member(2));
        host.load();
        host.pick({3, 3});
        EXPECT_EQ(host.ordersByMember()[2], std::vector<int32_t>{}) << c.what;
        EXPECT_EQ(host.said(), (std::vector<Said>{{host.handle(3), kNoObject, 77, kNoObject}})) << c.what;
        // This happens after the menu was loaded, so the second pick shows that fitness to take
        // orders is judged when the order is given, not at load time.
        c.spoil(host, host.member(3));
        host.pick({3, 3});
        EXPECT_TRUE(host.said().empty()) << c.what << ": an element with nobody to order gives no answer";
    }
}

// Outside the player's section, members are taken two by two within their element: the first gets
// 44, the second gets 38 with the first one's handle. With elements of three and a section of one,
// position 1 gets 44 and position 2 gets 38 naming 0x01000002; in the next element 3 and 4 pair up
// and 5, left over, gets 44 alone. One member speaks per element, so two elements of four give two
// answers although three pairs form.
TEST(RadioOrders, ElementsPairUpAroundThePlayersSection) {
    const struct {
        const char* what;
        int size, element, section;
        std::vector<std::vector<Order>> orders;  // by position, queries left out
        std::vector<int> speakers;               // positions answering 77
    } cases[] = {
        {"pairs of two",
         8,
         2,
         2,
         {{},
          {},
          {{44, -1, -1}},
          {{38, 0x01000003, -1}},
          {{44, -1, -1}},
          {{38, 0x01000005, -1}},
          {{44, -1, -1}},
          {{38, 0x01000007, -1}}},
         {2, 4, 6}},
        {"elements of four",
         8,
         4,
         2,
         {{},
          {},
          {{44, -1, -1}},
          {{38, 0x01000003, -1}},
          {{44, -1, -1}},
          {{38, 0x01000005, -1}},
          {{44, -1, -1}},
          {{38, 0x01000007, -1}}},
         {2, 4}},
        {"elements of three, section of one",
         6,
         3,
         1,
         {{}, {{44, -1, -1}}, {{38, 0x01000002, -1}}, {{44, -1, -1}}, {{38, 0x01000004, -1}}, {{44, -1, -1}}},
         {1, 3}},
    };
    RadioHost host;
    for (const auto& c : cases) {
        host.playerFlight(c.size, 0, c.element, c.section);
        host.load();
        host.pick({6, 1});  // every element pairs up
        for (int i = 0; i < c.size; ++i) {
            std::vector<Order> given;
            for (const Order& o : host.member(i).orders)
                if (o.code != 36 && o.code != 43 && o.code != 64) given.push_back(o);
            EXPECT_EQ(given, c.orders[static_cast<size_t>(i)]) << c.what << ", position " << i;
        }
        std::vector<Said> expected;
        for (int p : c.speakers) expected.push_back({host.handle(p), kNoObject, 77, kNoObject});
        EXPECT_EQ(host.said(), expected) << c.what;
    }
}

// For orders 41 and 23 a result of 1 means taken. Results 0 and 1 make position 3 (0x01000004)
// answer 77, two ones leave it to position 2, and two zeros make position 2 answer 78. For 45, 40
// and 42 a result of 0 is no refusal, and the first member confirms. Rejoin reaches an element as
// order 45, where the single wingman gets 38.
TEST(RadioOrders, AnElementAnswersWithTheFirstMemberThatTookTheOrder) {
    const struct {
        int command;
        int32_t code;
        std::vector<int32_t> results;  // positions 2 and 3
        Said answer;
    } cases[] = {
        {5, 41, {0, 1}, {0x01000004, kNoObject, 77, kNoObject}},
        {5, 41, {1, 1}, {0x01000003, kNoObject, 77, kNoObject}},
        {5, 41, {0, 0}, {0x01000003, kNoObject, 78, kNoObject}},
        {6, 23, {0, 1}, {0x01000004, kNoObject, 77, kNoObject}},
        {2, 45, {0, 0}, {0x01000003, kNoObject, 77, kNoObject}},
        {4, 40, {0, 0}, {0x01000003, kNoObject, 76, kNoObject}},
        {8, 42, {0, 0}, {0x01000003, kNoObject, 83, kNoObject}},
    };
    RadioHost host;
    for (const auto& c : cases) {
        host.playerFlight(4, 0);
        host.member(2).answers[c.code] = c.results[0];
        host.member(3).answers[c.code] = c.results[1];
        host.load();
        host.pick({3, c.command});
        EXPECT_EQ(host.ordersByMember(), (std::vector<std::vector<int32_t>>{{}, {}, {c.code}, {c.code}}))
            << "command " << c.command;
        EXPECT_EQ(host.said(), std::vector<Said>{c.answer}) << "command " << c.command;
    }
    host.playerFlight(4, 0);
    host.load();
    host.pick({3, 7});
    EXPECT_TRUE(host.said().empty()) << "an element gives no status report";
}

// The flight is larger than its record can hold. Of the second element, positions 20 to 31 get the
// order and 32 to 39 are skipped without reading past the record; the element still gives a single
// answer.
TEST(RadioOrders, PositionsPastTheFlightRecordAreLeftOut) {
    RadioHost host;
    host.playerFlight(40, 0, 20, 2);
    host.load();
    host.pick({3, 3});  // second element: positions 20 to 39, the record holds ids up to 31
    const auto orders = host.ordersByMember();
    for (int i = 20; i < 40; ++i)
        EXPECT_EQ(orders[static_cast<size_t>(i)], i < 32 ? std::vector<int32_t>{39} : std::vector<int32_t>{})
            << "position " << i;
    EXPECT_EQ(host.said().size(), 1u);
}

// These orders go to the player's own object. In the four picks here the value is the last item
// number less two, so item 4 gives 2 and item 5 gives 3.
TEST(RadioOrders, OwnFlightOrdersCarryTheCommandAsASixteenBitValue) {
    RadioHost host;
    host.playerFlight(2, 0);
    host.load();
    host.pick({8, 4});      // formation: echelon, order 46 with 2
    host.pick({9, 3});      // spacing: order 47 with 1
    host.pick({10, 1, 5});  // tactics, altitude: order 49 with 3
    host.pick({10, 2, 4});  // tactics, speed: order 50 with 2
    // The list grows over all four picks, as no new flight is started between them. It is compared
    // unfiltered, which also shows that the player's object is not asked the queries a wingman
    // gets.
    EXPECT_EQ(
        host.member(0).orders,
        (std::vector<Order>{{46, kNoObject, 2}, {47, kNoObject, 1}, {49, kNoObject, 3}, {50, kNoObject, 2}}));
    EXPECT_TRUE(host.said().empty());
    host.member(0).hasOrderPart = false;
    host.pick({8, 3});
    EXPECT_EQ(host.member(0).orders.size(), 4u) << "no order part: nothing";
}

// The speaker field stays kNoObject when the player talks. Command 5 picks its message from the
// status of the player's flight record: 1 gives 17, 2 gives 18 and 0 gives 19.
TEST(RadioOrders, RequestsAreSpokenByThePlayer) {
    const struct {
        const char* what;
        int command;
        int16_t status;
        int32_t conceptCode;
    } cases[] = {
        {"help", 1, 0, 11},          {"vector to base", 4, 0, 16}, {"status achieved", 5, 1, 17},
        {"status failed", 5, 2, 18}, {"status pending", 5, 0, 19},
    };
    RadioHost host;
    for (const auto& c : cases) {
        host.playerFlight(2, 0);
        host.status.flights.record(0)->status = c.status;
        host.load();
        host.pick({7, c.command});
        EXPECT_EQ(host.said(), (std::vector<Said>{{kNoObject, kNoObject, c.conceptCode, kNoObject}}))
            << c.what;
    }
}

// The flights that must not count stand nearer than the right one, at distances 10, 5 and 1
// against 60, so dropping any one of the checks would change the flight named. Flights 2 and 3 tie
// at 60, which pins down that a later flight must be strictly nearer to win.
TEST(RadioOrders, TheNearestIdentifiedHostileFlightIsNamed) {
    RadioHost host;
    host.playerFlight(2, 0, 2, 2, 7);
    host.member(0).position = DVec3{0, 0, 1000};
    host.otherFlight(1, 100, 0, 1000);
    host.otherFlight(2, 0, 60, 1000);  // the nearest that counts
    host.otherFlight(3, 0, 60, 1000);  // as near: the earlier one stays
    host.msn.relationsToPlayer[host.otherFlight(4, 10, 0, 1000).getObjectID()] = 1;  // friendly
    host.otherFlight(5, 5, 0, 1000).setObjectFlags(0);                               // not identified
    host.otherFlight(6, 1, 0, 1000);
    host.status.flights.record(6)->alive = 0;  // gone
    host.load();
    host.pick({7, 2});
    EXPECT_EQ(host.said(), (std::vector<Said>{{kNoObject, kNoObject, 13, objectHandleMake(2, 2)}}));

    // Without a motion state the player has no position to measure from, so the reply becomes 12
    // with no object, although the hostile flights are still there.
    host.member(0).hasMotionState = false;
    host.pick({7, 2});
    EXPECT_EQ(host.said(), (std::vector<Said>{{kNoObject, kNoObject, 12, kNoObject}}))
        << "player without position";
}

}  // namespace
}  // namespace radiotest
