// The network object list over the object manager double: registration, the update pass (staggered
// timers, the 64-message budget), predict-and-steer, what state packets are taken, liveness, removal
// and the object messages a mirror takes only from its owner.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "network/Netlink/net_objects.h"
#include "objects/create_params_codec.h"
#include "support/interfaces/object_create_params.h"
#include "testing/core_bringup.h"
#include "testing/fake_obj.h"
#include "testing/networked_object.h"

namespace {

using testkit::NetworkedObject;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kLocal = 1;
// The player whose objects are mirrored here. An entry counts as this machine's own when its owner
// is kLocal, the id that RecordingHost reports.
constexpr uint32_t kOwner = 2;

struct Sent {
    uint32_t to;
    uint32_t type;
    Bytes bytes;
};

// Stands in for the network: it keeps each message in order instead of sending it, and its clock
// moves when a test sets it.
class RecordingHost final : public NetObjectHost {
public:
    uint32_t objectsLocalPlayer() override { return kLocal; }
    uint32_t objectsClockMs() override { return clock; }
    void objectsSend(uint32_t to, uint32_t type, const void* head, int headSize, const void* tail,
                     int tailSize) override {
        // Head and tail are copied into one buffer, so a test can compare a message as a single
        // run of bytes, and nothing points into the sender's memory after the call.
        Bytes b(static_cast<const uint8_t*>(head), static_cast<const uint8_t*>(head) + headSize);
        if (tail != nullptr && tailSize > 0)
            b.insert(b.end(), static_cast<const uint8_t*>(tail),
                     static_cast<const uint8_t*>(tail) + tailSize);
        sent.push_back({to, type, b});
    }
    int count(uint32_t type) const {
        int n = 0;
        for (const Sent& s : sent) n += s.type == type ? 1 : 0;
        return n;
    }
    uint32_t clock = 0;
    std::vector<Sent> sent;
};

// Creation bytes of the head alone, without fields of a type's own; the empty creator link at
// their end is enough for a record to be made.
Bytes creationBytes(const char* name, DVec3 position = {}) {
    ObjectCreateParams p{};
    std::strcpy(p.name, name);
    p.position = position;
    Bytes b(kCreateParamsHeadSize);
    createParamsEncode(p, nullptr, 0, b.data(), kCreateParamsHeadSize);
    return b;
}

// Writes the full 48-byte form and then cuts it to the wanted size: 36 leaves a valid packet
// without vehicle values, 40 one that must be refused.
Bytes statePacket(uint32_t time, DVec3 p, Vec3 v, Vec3 angles = {}, int size = 48) {
    ObjectStatePacket s;
    s.time = time;
    s.position[0] = static_cast<float>(p.x);
    s.position[1] = static_cast<float>(p.y);
    s.position[2] = static_cast<float>(p.z);
    s.velocity[0] = v.x;
    s.velocity[1] = v.y;
    s.velocity[2] = v.z;
    s.angles[0] = statePackAngle(angles.x);
    s.angles[1] = statePackAngle(angles.y);
    s.angles[2] = statePackAngle(angles.z);
    // A value that can be recognised: the steering test looks for it in the mirror's turnRate.z.
    s.vehicle[2] = 0.75f;
    s.hasVehicle = true;
    Bytes b(48);
    statePacketWrite(s, b.data());
    b.resize(static_cast<size_t>(size));
    return b;
}

class NetObjectListTest : public ::testing::Test {
protected:
    void SetUp() override {
        list.bind(&host, &obj);
        // Plays the object manager's part when the list creates a mirror: it makes a double from
        // the decoded record and returns its local handle.
        obj.onCreate = [this](int32_t, int32_t, const void* params) {
            const auto* p = static_cast<const ObjectCreateParams*>(params);
            auto object = std::make_unique<NetworkedObject>();
            object->name = p->name;
            object->position = p->position;
            // Local handles count up from 100, so a mirror's id on this machine differs from its
            // owner's id, such as 62, and a mix-up of the two would fail a test.
            const ObjectHandle handle = nextHandle++;
            obj.add(handle, object.get());
            // The fixture owns the doubles and the object manager double gets a bare pointer, so a
            // test can still look at an object after the list has dropped it.
            objects.push_back(std::move(object));
            return handle;
        };
    }
    // Members are destroyed in reverse order, the objects before the list, so the list is emptied
    // here while its objects still exist.
    void TearDown() override { list.clear(); }

    // An object of this machine in the object manager, registered.
    NetworkedObject* own(ObjectHandle handle, float interval = 0.1f) {
        auto object = std::make_unique<NetworkedObject>();
        object->interval = interval;
        NetworkedObject* raw = object.get();
        obj.add(handle, raw);
        objects.push_back(std::move(object));
        const Bytes bytes = creationBytes("own");
        EXPECT_NE(list.registerOwned(0, 0, handle, static_cast<int32_t>(bytes.size()), bytes.data()),
                  nullptr);
        return raw;
    }
    // A mirror of the owner's object id, announced, its primary block in and created.
    NetworkedObject* mirror(ObjectHandle ownerId, DVec3 at = {}) {
        // The steps follow the order of the real messages: announcement, primary block, creation.
        // Without the block createStep would return false and leave the entry pending.
        const Bytes bytes = creationBytes("mirror", at);
        NetObjectCreatedMsg created;
        created.objectId = ownerId;
        created.n = static_cast<int32_t>(bytes.size());
        created.bytes = bytes.data();
        list.onCreated(kOwner, created);
        // Two little-endian 32-bit values: 3 + 4 * 256 = 1027, and 5. The double logs them as
        // "primary 1027 5" once the block is applied to it.
        block(ownerId, true, {3, 4, 0, 0, 5, 0, 0, 0});
        list.resetResume();
        EXPECT_TRUE(list.createStep());
        NetObjectEntry* e = list.find(NetObjectRef{kOwner, ownerId});
        EXPECT_NE(e, nullptr);
        // The entry is found by the owner's id, but the object manager knows the object by its
        // local one.
        return e != nullptr ? static_cast<NetworkedObject*>(obj.objGetObject(e->localObjectId)) : nullptr;
    }
    void block(ObjectHandle ownerId, bool primary, const Bytes& bytes) {
        NetObjectBlockMsg m;
        m.objectId = ownerId;
        m.n = static_cast<int32_t>(bytes.size());
        m.bytes = bytes.data();
        list.onBlock(kOwner, m, primary);
    }
    // A state travels in the same message as a block: the object's id, a size and the bytes, here
    // a packet from statePacket.
    void state(ObjectHandle ownerId, const Bytes& packet) {
        NetObjectBlockMsg m;
        m.objectId = ownerId;
        m.n = static_cast<int32_t>(packet.size());
        m.bytes = packet.data();
        list.onState(kOwner, m);
    }

    testkit::CoreBringup core;
    RecordingHost host;
    testkit::FakeObj obj;
    NetObjectList list;
    std::vector<std::unique_ptr<NetworkedObject>> objects;
    ObjectHandle nextHandle = 100;
};

TEST_F(NetObjectListTest, RegistrationNeedsTheRootMotionAndNetworkPartsAndFillsThePrimaryBlock) {
    NetworkedObject noNet(true, false);
    // This object has a vehicle part but no network part, so registration must refuse it.
    obj.add(7, &noNet);
    EXPECT_EQ(list.registerOwned(0, 0, 7, 0, nullptr), nullptr);
    EXPECT_EQ(list.registerOwned(0, 0, 8, 0, nullptr), nullptr) << "no object under the id";
    NetworkedObject* o = own(9);
    ASSERT_EQ(list.count(), 1);
    NetObjectEntry* e = list.at(0);
    EXPECT_TRUE(o->has("mark network"));
    EXPECT_EQ(e->ref.owner, kLocal);
    EXPECT_EQ(e->ref.objectId, 9);
    // The entry takes a first copy of both blocks at registration; later passes compare against it
    // to find changes.
    EXPECT_EQ(e->primarySize, 8);
    EXPECT_EQ(e->secondarySize, 4);
    list.announce(*e, 5);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].to, 5u);
    EXPECT_EQ(host.sent[0].type, kNetObjectCreated);
    // The message is a head of 16 bytes followed by the creation bytes just as they were
    // registered.
    EXPECT_EQ(host.sent[0].bytes.size(), 16u + kCreateParamsHeadSize);
    // noNet lives on this function's stack, so the object manager double must let go of it before
    // the test body ends.
    obj.add(7, nullptr);
}

// Each registration starts its timer 0.22 s after the one before, so objects registered together
// don't all send in the same pass. The eleventh would start at 2.20 and wraps to 0.20.
TEST_F(NetObjectListTest, SendTimersStartStaggeredAndWrapPastTwoSeconds) {
    for (int i = 0; i < 11; ++i) own(10 + i);
    const float expected[] = {0.0f, 0.22f, 0.44f, 0.66f, 0.88f, 1.10f, 1.32f, 1.54f, 1.76f, 1.98f, 0.20f};
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(list.at(i)->sendTimer, expected[i], 1e-5f) << i;
}

TEST_F(NetObjectListTest, APassSendsAtMost64AndTheNextPassesSpreadTheLoad) {
    for (int i = 0; i < 100; ++i) own(200 + i, 0.01f);
    host.clock = 5000;
    // One second makes all 100 due, as their interval is 0.01 s, but the pass stops sending after
    // 64.
    list.updateAll(1.0f);
    EXPECT_EQ(host.count(kNetObjectState), 64);
    EXPECT_EQ(list.passCount(), 64);
    // A sender of a pass below the budget waits half a period; one after a full pass a period more.
    EXPECT_NEAR(list.at(0)->sendTimer, 0.005f, 1e-6f);
    EXPECT_GT(list.at(99)->sendTimer, 1.0f) << "skipped: still due";
    host.sent.clear();
    // No time passes, so the first 64 are not due again and the 36 left over go out.
    list.updateAll(0.0f);
    EXPECT_EQ(list.previousPassCount(), 64);
    EXPECT_EQ(host.count(kNetObjectState), 36);
    // The pass before was full, so a whole period comes off as well: 0.005 - 0.01 = -0.005. Under
    // load, objects therefore send less often.
    EXPECT_NEAR(list.at(99)->sendTimer, -0.005f, 1e-6f);
    // The packets carry the clock and the 48-byte form (the double has a vehicle part).
    const Sent& s = host.sent[0];
    // Eight bytes, the object's id and the packet's size, come before the state packet.
    ASSERT_EQ(s.bytes.size(), 8u + 48u);
    ObjectStatePacket p;
    ASSERT_TRUE(statePacketRead(s.bytes.data() + 8, 48, &p));
    EXPECT_EQ(p.time, 5000u);
}

TEST_F(NetObjectListTest, ChangedBlocksAreSentAndAnIntervalOfZeroSendsNoState) {
    NetworkedObject* o = own(30, 0.0f);
    list.updateAll(1.0f);
    EXPECT_TRUE(host.sent.empty()) << "the blocks are as registered, no state is asked for";
    // Changes the object's live block; the pass notices the difference from the copy sent last,
    // without being told.
    o->primary[0] = 11;
    list.updateAll(1.0f);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].type, kNetObjectPrimary);
    // The object's id 30, the block's size 8, then the whole block with its first value now 11.
    EXPECT_EQ(host.sent[0].bytes, (Bytes{30, 0, 0, 0, 8, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0}));
    o->interval = 0.5f;
    o->secondary = 9;
    host.sent.clear();
    list.updateAll(1.0f);
    // The primary block is not sent again: sending it made the changed bytes the new copy to
    // compare with.
    ASSERT_EQ(host.sent.size(), 2u) << "a state, then the changed secondary block";
    EXPECT_EQ(host.sent[0].type, kNetObjectState);
    EXPECT_EQ(host.sent[1].type, kNetObjectSecondary);
}

// A state is carried forward to this machine's clock by its velocity. A mirror close to that point
// keeps its position and gets a velocity that closes the gap within the interval between the last
// two states; otherwise it is set there.
TEST_F(NetObjectListTest, MirrorsArePredictedAndSteered) {
    struct Case {
        const char* what;
        bool first;           // the mirror's first state
        DVec3 current;        // where the mirror is before the state is applied
        uint32_t storedTime;  // the time of the state before (later states)
        uint32_t time;        // the new state's time
        uint32_t clock;       // this machine's clock when it is applied
        bool snaps;           // position set to the prediction
        Vec3 velocity;        // the mirror's velocity afterwards
    };
    const Vec3 v{10.0f, 0.0f, 0.0f};
    // In the second row the prediction is x = 1 and the mirror is at 1.2, with 0.1 s between the
    // states: 10 + (1 - 1.2) / 0.1 = 8. In the third it is 49 away, too far to steer. In the last
    // it is as close as in the second, but there is no interval to steer over.
    const Case cases[] = {
        {"first state: the prediction and its velocity", true, {500, 0, 0}, 0, 900, 1000, true, v},
        {"close: steered over the interval", false, {1.2, 0, 0}, 900, 1000, 1000, false, {8.0f, 0.0f, 0.0f}},
        {"far: snapped", false, {50, 0, 0}, 900, 1000, 1000, true, v},
        {"no interval (the state before had time 0): snapped", false, {1.2, 0, 0}, 0, 1000, 1000, true, v},
    };
    ObjectHandle id = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetworkedObject* m = mirror(id, DVec3{-7, -7, -7});
        ASSERT_NE(m, nullptr);
        // The rows for later states need one state applied beforehand, or the new one would be
        // taken as the mirror's first.
        if (!c.first) {
            host.clock = c.storedTime;
            state(id, statePacket(c.storedTime, DVec3{0, 0, 0}, v));
            list.updateAll(0.0f);
        }
        // Placed after the earlier state was applied, since that state sets the position itself;
        // the count of sets is read after it for the same reason.
        m->position = c.current;
        const int sets = m->positionSets;
        host.clock = c.clock;
        // The new state says: at 0.1 s before the clock at x = 0 (or, after one at 0.9 s, at x = 1).
        const double x = c.first ? 0.0 : 1.0;
        state(id, statePacket(c.time, DVec3{x, 0, 0}, v, Vec3{0.5f, -1.0f, 3.14159265f}));
        list.updateAll(0.0f);
        // This comes to x = 1 in every row: 0 + 10 * 0.1 for the first state, which is 100 ms old,
        // and 1 + 0 for the others, which are as new as the clock.
        const double predicted = x + 10.0 * (c.clock - c.time) * 0.001;
        if (c.snaps) {
            EXPECT_EQ(m->positionSets, sets + 1);
            EXPECT_NEAR(m->position.x, predicted, 1e-4);
        } else {
            // A steered mirror is not moved at all; its new velocity alone brings it to the
            // prediction.
            EXPECT_EQ(m->positionSets, sets);
            EXPECT_EQ(m->position.x, c.current.x);
        }
        EXPECT_NEAR(m->velocity.x, c.velocity.x, 1e-4f);
        // Guards the row without an interval, where dividing by it would give an infinite
        // velocity.
        EXPECT_TRUE(std::isfinite(m->velocity.x));
        // The angles are taken from the packet whether the mirror snaps or steers; the tolerance
        // allows for their 16-bit steps.
        EXPECT_NEAR(m->angles.y, -1.0f, 1e-4f);
        EXPECT_NEAR(m->angles.z, 3.14159265f, 1e-4f);
        EXPECT_EQ(m->turnRate.z, c.first ? 0.0f : 0.75f) << "vehicle values from the second state on";
        EXPECT_TRUE(m->has("mark remote"));
        EXPECT_TRUE(m->has("primary 1027 5")) << "the primary block applied";
        // Every row gets a mirror of its own, so no state from an earlier row counts as the one
        // before.
        ++id;
    }
}

TEST_F(NetObjectListTest, StatesOfAnotherSizeOrNotNewerAreIgnored) {
    NetworkedObject* m = mirror(50);
    ASSERT_NE(m, nullptr);
    const Vec3 v{1.0f, 2.0f, 3.0f};
    host.clock = 2000;
    // The first state is accepted and applied, so 1500 is the time that the next ones must exceed.
    state(50, statePacket(1500, DVec3{1, 1, 1}, v));
    list.updateAll(0.0f);
    NetObjectEntry* e = list.find(NetObjectRef{kOwner, 50});
    ASSERT_NE(e, nullptr);
    const uint32_t ignored = list.ignoredStates();
    state(50, statePacket(1500, DVec3{9, 9, 9}, v));          // the same time
    state(50, statePacket(1400, DVec3{9, 9, 9}, v));          // older
    state(50, statePacket(1600, DVec3{9, 9, 9}, v, {}, 40));  // 40 bytes
    Bytes nan = statePacket(1700, DVec3{9, 9, 9}, v);
    const float bad = std::nanf("");
    // Offset 16 is the x velocity. The packet is newer and of the right size, so the NaN alone
    // gets it refused.
    std::memcpy(nan.data() + 16, &bad, 4);
    state(50, nan);
    EXPECT_EQ(list.ignoredStates(), ignored + 4);
    EXPECT_EQ(e->state.time, 1500u);
    // No refused packet was left marked as a new state for the next pass to apply.
    EXPECT_EQ(e->flags & kNetObjNewState, 0u);
    // Time 1600 is still free: the 40-byte packet that carried it was refused before it could move
    // the stored time.
    state(50, statePacket(1600, DVec3{2, 2, 2}, v, {}, 36));
    EXPECT_EQ(e->state.time, 1600u);
    // The interval is the time between two accepted states, 1600 - 1500 ms, and is set on arrival,
    // before a pass runs.
    EXPECT_NEAR(e->interval, 0.1f, 1e-6f);
    // 9000 - 1600 would be 7.4 s; the cap keeps a long gap from making the steering sluggish.
    state(50, statePacket(9000, DVec3{2, 2, 2}, v, {}, 36));
    EXPECT_EQ(e->interval, 1.0f) << "at most one second";
}

TEST_F(NetObjectListTest, GoneObjectsLeaveTheListAndOwnedOnesAreRemovedEverywhere) {
    NetworkedObject* a = own(60);
    own(61);
    NetworkedObject* m = mirror(62);
    ASSERT_NE(m, nullptr);
    a->kill();
    m->kill();
    list.updateAll(0.0f);
    // Two objects died, but just the owned one is announced: the mirror's removal is its owner's
    // to tell.
    ASSERT_EQ(host.count(kNetObjectRemoved), 1);
    for (const Sent& s : host.sent) {
        if (s.type != kNetObjectRemoved) continue;
        // A removal message is nothing but the object's id in four bytes.
        EXPECT_EQ(s.bytes, (Bytes{60, 0, 0, 0}));
    }
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0)->localObjectId, 61);
    // An object the object manager let go is gone too; its parts are never called again.
    obj.add(61, nullptr);
    list.updateAll(0.0f);
    EXPECT_EQ(list.count(), 0);
    // The recorded messages were not cleared, so this counts the removals of 60 and 61, and shows
    // that 60 was not announced again.
    EXPECT_EQ(host.count(kNetObjectRemoved), 2);
}

// A type whose network part answers "there" whatever becomes of the object (the default of the
// object framework) still leaves once the object manager destroyed it, and once the removal pass let
// it go its parts are asked nothing more; the owner's removal reaches the peers as before.
TEST_F(NetObjectListTest, AnObjectWhosePartAlwaysAnswersThereLeavesOnceDestroyed) {
    struct Case {
        const char* name;
        bool owned;
        bool released;  // the removal pass ran between the destruction and the update pass
    };
    const Case cases[] = {
        {"owned, destroyed", true, false},
        {"owned, released", true, true},
        {"mirror, destroyed", false, false},
        {"mirror, released", false, true},
    };
    ObjectHandle next = 90;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.sent.clear();
        const ObjectHandle id = next++;
        NetworkedObject* o = c.owned ? own(id) : mirror(id);
        ASSERT_NE(o, nullptr);
        // The network part now keeps answering that the object exists, so the list has to learn of
        // its end from the object's own state or from the object manager.
        o->alwaysThere = true;
        // For a mirror this is the handle given by onCreate, not the owner's id. Index 0 is this
        // case's object because the list is cleared after each case.
        const ObjectHandle local = list.at(0)->localObjectId;
        list.updateAll(0.0f);
        ASSERT_EQ(list.count(), 1) << "an active object stays";
        obj.objDestroyObject(local);
        // Asking isRemovable stands for the object manager's removal pass, after which the double
        // records further calls to its parts.
        if (c.released) o->isRemovable();
        list.updateAll(0.5f);
        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(host.count(kNetObjectRemoved), c.owned ? 1 : 0);
        // The text after << is evaluated when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(o->afterRelease().empty()) << o->afterRelease().front();
        list.updateAll(0.5f);
        EXPECT_EQ(host.count(kNetObjectRemoved), c.owned ? 1 : 0) << "announced once";
        list.clear();
    }
}

// An entry is found by its owner and object id together, so 72 is named as kLocal's. removeAll
// then drops the rest, own objects and mirrors alike, and tells each object once.
TEST_F(NetObjectListTest, RemovalMarksTheObjectsRemoved) {
    NetworkedObject* a = own(70);
    NetworkedObject* m = mirror(71);
    ASSERT_NE(m, nullptr);
    own(72);
    list.remove(NetObjectRef{kLocal, 72});
    EXPECT_EQ(list.count(), 2);
    list.removeAll();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(a->removedCalls, 1);
    EXPECT_EQ(m->removedCalls, 1);
}

// The sender is checked against the owner of the entry that the message names. The double logs a
// message it gets as its type and size, here "message 7 3".
TEST_F(NetObjectListTest, AMirrorTakesObjectMessagesOnlyFromItsOwner) {
    NetworkedObject* a = own(80);
    NetworkedObject* m = mirror(81);
    ASSERT_NE(m, nullptr);
    NetToOwnerMsg msg;
    msg.appType = 7;
    const uint8_t payload[3] = {1, 2, 3};
    msg.bytes = payload;
    msg.n = 3;
    msg.owner = kOwner;
    msg.objectId = 81;
    // Player 9 names the right owner and object, but is not that owner, so the mirror must not
    // hear it.
    list.onToOwner(9, msg);
    EXPECT_FALSE(m->has("message 7 3")) << "from a third player";
    list.onToOwner(kOwner, msg);
    EXPECT_TRUE(m->has("message 7 3"));
    // The same message, now for this machine's own object 80, is passed on although player 9 sent
    // it.
    msg.owner = kLocal;
    msg.objectId = 80;
    list.onToOwner(9, msg);
    EXPECT_TRUE(a->has("message 7 3")) << "an owned object hears every player";
}

// The object is announced but its primary block is held back, so each createStep finds nothing
// ready and returns false.
TEST_F(NetObjectListTest, APendingMirrorAsksItsOwnerOnceForItsPrimaryBlock) {
    const Bytes bytes = creationBytes("late");
    NetObjectCreatedMsg created;
    created.objectId = 90;
    created.n = static_cast<int32_t>(bytes.size());
    created.bytes = bytes.data();
    list.onCreated(kOwner, created);
    for (int i = 0; i < 3; ++i) {
        list.resetResume();
        EXPECT_FALSE(list.createStep());
    }
    // Three passes, one request: the entry remembers that it has asked, so a slow owner is not
    // flooded.
    ASSERT_EQ(host.count(kNetObjectDataRequest), 1);
    EXPECT_EQ(host.sent[0].to, kOwner);
    // The request holds the object's id under its owner, 90, since the mirror has no local object
    // yet, followed by a 32-bit zero.
    EXPECT_EQ(host.sent[0].bytes, (Bytes{90, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
