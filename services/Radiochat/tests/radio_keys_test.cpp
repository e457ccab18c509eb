// The number keys reach the menu through the real control map: the menu listens to the key codes
// 2 to 11 and acts on their release; a second load does not listen twice.
#include <gtest/gtest.h>

#include "services/Radiochat/tests/radio_host.h"

namespace radiotest {
namespace {

TEST(RadioKeys, NumberKeysWalkIntoSubMenusAndGiveOrders) {
    RadioHost host("frame 1 key tap 3\n"   // closed: nothing
                   "frame 3 key tap 1\n"   // Wingman...
                   "frame 5 key tap 9\n"   // no item 9 there: stays open
                   "frame 7 key tap 3\n"   // watch my six (39), answered 77
                   "frame 9 key tap 0\n"   // Tactics... (command 10) from the root menu
                   "frame 11 key tap 3\n"  // weapons free: the player's flight gets 48 with 1
                   "frame 13 key tap 3\n"  // closed again: nothing
    );
    host.playerFlight(4, 0);
    host.load();
    host.load();  // a second load replaces the first, listeners included
    host.frames(3);
    EXPECT_TRUE(host.render().empty());
    host.com->comToggleMenu();
    host.frames(2);
    EXPECT_EQ(host.render().front(), "Wingman");
    host.frames(2);
    EXPECT_EQ(host.render().front(), "Wingman") << "a key without an item changes nothing";
    host.frames(2);
    EXPECT_TRUE(host.render().empty()) << "an order closes the menu";
    EXPECT_EQ(host.said(), (std::vector<Said>{{host.handle(1), kNoObject, 77, kNoObject}}));
    EXPECT_EQ(host.member(1).orderCodes({36, 43, 64}), std::vector<int32_t>{39});

    host.com->comToggleMenu();
    host.frames(2);
    EXPECT_EQ(host.render().front(), "Tactics");
    host.frames(4);
    EXPECT_TRUE(host.render().empty());
    using Order = testkit::OrderedObject::Order;
    EXPECT_EQ(host.member(0).orders, (std::vector<Order>{{48, kNoObject, 1}}));
    EXPECT_EQ(host.member(1).orderCodes({36, 43, 64}), std::vector<int32_t>{39}) << "nothing more";
}

}  // namespace
}  // namespace radiotest
