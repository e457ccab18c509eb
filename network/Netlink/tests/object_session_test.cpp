// Network objects between two network layers on 127.0.0.1 with the object manager and the test
// object type loaded for real: announcement, catch-up, mirrors and their primary blocks, states,
// object messages, players' objects, removal, the end of the game and a player that leaves; and
// messages a peer sends out of turn or malformed, injected as the transport would hand them over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "network/Netlink/run_length.h"
#include "network/Netlink/tests/net_fixture.h"
#include "objects/create_params_codec.h"
#include "platform/os/file.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_create_params.h"
#include "testing/networked_object.h"
#include "testing/scripted_clk.h"

namespace {

using namespace nettest;
using testkit::NetworkedObject;
using Bytes = std::vector<uint8_t>;

Bytes i32s(std::initializer_list<int32_t> values) {
    Bytes b;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class NetObjectSessionTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        core.install(ENTITYHUB_MODULE, "Entityhub.so");
        ASSERT_EQ(core.load("Entityhub"), 1);
        obj = core.acquire<ObjInterface>("OBJ");
        ASSERT_NE(obj, nullptr);
        core.install(NET_TEST_TYPE_MODULE, "Objects/Nettesttype.so");
        core.dir.write("Objects/Objects.ini", "[Object001]\nObjectDLLName=Nettesttype\n"
                                              "[ObjectGroup001]\nGroupName=AircraftGroup\nGroupSize=32\n");
        std::string folder = plat::os::getCurrentDir() + "\\Objects";
        obj->objSetObjectDLLDirectory(folder.c_str());
        ASSERT_EQ(obj->objLoadObjectList("Objects.ini"), 1);
        obj->objInitObjectTypes();
        for (testkit::ScriptedClk* c : {&clockA, &clockB}) c->frameTimes = {0.016f};
    }
    void TearDown() override {
        if (obj == nullptr) return;
        obj->objReleaseObjectTypes();
        obj->objUnloadAll();
        core.release("OBJ", obj);
    }

    // One frame of both players: their clocks tick and advance, and their layers pump.
    void frame(Player& a, Player& b) {
        for (Player* p : {&a, &b}) {
            testkit::ScriptedClk& c = p == &a ? clockA : clockB;
            c.clkTick();
            p->net().netUpdateClock();
            p->net().netUpdate();
        }
    }
    bool until(Player& a, Player& b, const std::function<bool()>& done) {
        return pumpUntil({}, [&] {
            frame(a, b);
            return done();
        });
    }
    // Alice hosts, Bob joins, both start the game with objects ready; their clocks are the test's.
    void play(Player& a, Player& b, bool startBob = true) {
        a->setClock(&clockA);
        b->setClock(&clockB);
        ASSERT_EQ(a.host("Objects"), 1);
        ASSERT_EQ(b.join("Objects"), 1);
        ASSERT_TRUE(until(a, b, [&] { return a->netGetNumPlayers() == 2 && b->netGetNumPlayers() == 2; }));
        a->netStartGame();
        a->netSetObjectsReady();
        if (startBob) start(b);
    }
    void start(Player& p) {
        p->netStartGame();
        p->netSetObjectsReady();
    }
    // An object of the test type made by the object manager and registered by the player.
    ObjectHandle create(Player& p, const char* name, DVec3 position, float speed = 0.0f) {
        ObjectCreateParams params{};
        std::strcpy(params.name, name);
        params.position = position;
        params.speed = speed;
        const ObjectHandle handle = obj->objCreateObject(0, 0, &params);
        EXPECT_NE(handle, kNoObject);
        Bytes bytes(kCreateParamsHeadSize);
        createParamsEncode(params, nullptr, 0, bytes.data(), kCreateParamsHeadSize);
        EXPECT_EQ(p->netCreateObject(0, 0, handle, static_cast<int32_t>(bytes.size()), bytes.data()), 1);
        return handle;
    }
    NetworkedObject* object(ObjectHandle handle) {
        GameObject* o = handle >= 0 ? obj->objGetObject(handle) : nullptr;
        void* concrete = nullptr;
        if (o != nullptr) o->getInterface(kInterfaceObject, &concrete);
        return static_cast<NetworkedObject*>(concrete);
    }
    ObjectHandle mirrorOf(Player& at, Player& owner, ObjectHandle id) {
        const NetObjectRef ref{owner.id(), id};
        return at->netGetLocalObjectId(&ref);
    }
    // A message as the transport hands it over from a player (its payload run-length coded).
    void inject(Player& to, uint32_t from, uint32_t type, const Bytes& payload) {
        Bytes coded(2 * payload.size() + 2);
        const int n = rleEncode(payload.data(), payload.size(), coded.data(), coded.size());
        ASSERT_GE(n, 0);
        Bytes message(kNetHeaderSize + static_cast<size_t>(n));
        netWriteHeader(
            NetMessageHeader{from, kNetMessageMarker, type, netFlagsOf(type), static_cast<uint32_t>(n)},
            message.data());
        std::memcpy(message.data() + kNetHeaderSize, coded.data(), static_cast<size_t>(n));
        plat::nl8::MsgReceive m;
        m.sender = from;
        m.data = message.data();
        m.dataSize = static_cast<uint32_t>(message.size());
        to->session()->handleMessage(plat::nl8::kMsgReceive, &m);
    }
    int mirrorsOf(Player& at, uint32_t owner) {
        int n = 0;
        for (int32_t i = 0; i < at->objects().count(); ++i)
            n += at->objects().at(i)->ref.owner == owner ? 1 : 0;
        return n;
    }

    ObjInterface* obj = nullptr;
    testkit::ScriptedClk clockA, clockB;
};

TEST_F(NetObjectSessionTest, MirrorsFollowTheirOwnersAndGoWithThem) {
    Player a("Alice"), b("Bob");
    play(a, b, false);
    // One object before Bob's game starts (he gets it by catch-up), one after.
    const ObjectHandle early = create(a, "Gale 1", DVec3{100, 200, 300}, 50.0f);
    a->netSetPlayerObject(early);
    start(b);
    ASSERT_TRUE(until(a, b, [&] { return mirrorOf(b, a, early) != -1; }));
    const ObjectHandle late = create(a, "Gale 2", DVec3{0, 0, 1000});
    ASSERT_TRUE(until(a, b, [&] { return mirrorOf(b, a, late) != -1; }));

    NetworkedObject* owner = object(early);
    NetworkedObject* mirror = object(mirrorOf(b, a, early));
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->name, "Gale 1");
    EXPECT_TRUE(mirror->has("mark remote"));
    EXPECT_TRUE(owner->has("mark network"));
    // Bob's record of Alice names her player object's mirror.
    ASSERT_TRUE(until(a, b, [&] { return b->netIsPlayer(mirrorOf(b, a, early)) == 1; }));
    EXPECT_EQ(b->netGetPlayerDpnid(mirrorOf(b, a, early)), a.id());

    // The owner moves; its states reach the mirror.
    owner->position = DVec3{5000, 6000, 700};
    owner->velocity = Vec3{0, 0, 0};
    ASSERT_TRUE(until(a, b, [&] { return std::abs(mirror->position.x - 5000.0) < 1.0; }));
    // A changed primary block is applied on the mirror.
    owner->primary[0] = 42;
    ASSERT_TRUE(until(a, b, [&] { return mirror->has("primary 42 0"); }));
    // Object messages: from the mirror's machine to the owner, and from the owner to every mirror.
    const uint8_t hit[4] = {1, 2, 3, 4};
    b->netSendToObjectOwner(mirrorOf(b, a, early), 3, 4, hit);
    a->netSendToObjectOwner(early, 12, 2, hit);
    ASSERT_TRUE(until(a, b, [&] { return owner->has("message 3 4") && mirror->has("message 12 2"); }));

    // The owner destroys one object: its mirror goes.
    NetworkedObject* lateMirror = object(mirrorOf(b, a, late));
    a->netDestroyObject(late);
    ASSERT_TRUE(until(a, b, [&] { return mirrorOf(b, a, late) == -1; }));
    EXPECT_EQ(lateMirror->removedCalls, 1);
    // Alice's machine drops out without a word: her remaining mirror goes too.
    const uint32_t alice = a.id();
    a->session()->close();
    ASSERT_TRUE(pumpUntil({&b}, [&] { return mirrorsOf(b, alice) == 0 && b->netGetNumPlayers() == 1; }));
    EXPECT_EQ(mirror->removedCalls, 1);
}

// The object manager's removal pass releases an object it removes (its parts' memory goes) and
// keeps it in its slot: an owned object and a mirror released between two passes of their lists
// leave them, and neither is written, read, moved or handed a message after the release.
TEST_F(NetObjectSessionTest, AnObjectTheRemovalPassReleasedIsAskedNothingButWhetherItIsThere) {
    Player a("Alice"), b("Bob");
    play(a, b);
    const uint32_t alice = a.id();
    const ObjectHandle leaving = create(a, "Gale 1", DVec3{0, 0, 500});
    const ObjectHandle staying = create(a, "Gale 2", DVec3{0, 0, 600}, 50.0f);
    ASSERT_TRUE(until(a, b, [&] { return mirrorOf(b, a, leaving) != -1 && mirrorOf(b, a, staying) != -1; }));
    NetworkedObject* owned = object(leaving);
    const ObjectHandle mirrorHandle = mirrorOf(b, a, staying);
    NetworkedObject* mirror = object(mirrorHandle);
    ASSERT_NE(owned, nullptr);
    ASSERT_NE(mirror, nullptr);

    // Work waits for both: a changed primary block to send, states and a block for the mirror, and
    // an object message each.
    owned->primary[0] = 9;
    object(staying)->primary[0] = 5;
    obj->objDestroyObject(leaving);
    obj->objDestroyObject(mirrorHandle);
    obj->objRemoveDeadObjects();
    ASSERT_TRUE(owned->released);
    ASSERT_TRUE(mirror->released);
    const Bytes payload{1, 2, 3, 4};
    inject(a, b.id(), kNetToObjectOwner, i32s({static_cast<int32_t>(alice), leaving, 3}) + payload);
    inject(b, alice, kNetToObjectOwner, i32s({static_cast<int32_t>(alice), staying, 12}) + payload);

    ASSERT_TRUE(until(a, b, [&] { return mirrorOf(b, a, leaving) == -1 && mirrorOf(b, a, staying) == -1; }));
    for (int i = 0; i < 5; ++i) frame(a, b);
    EXPECT_EQ(owned->afterRelease(), std::vector<std::string>{});
    EXPECT_EQ(mirror->afterRelease(), std::vector<std::string>{});
    EXPECT_EQ(a->objects().count(), 1) << "the object that stays is still Alice's";
}

TEST_F(NetObjectSessionTest, TheClientsClockFollowsTheHostsWithin20Ms) {
    Player a("Alice"), b("Bob");
    play(a, b);
    // The host's clock runs ahead first: Bob's first request (at once) and its answer catch him up.
    for (int i = 0; i < 100; ++i) {
        clockA.clkTick();
        a->netUpdateClock();
    }
    auto gap = [&] {
        return std::abs(static_cast<int64_t>(a->sessionClock().totalMs) -
                        static_cast<int64_t>(b->sessionClock().totalMs));
    };
    ASSERT_TRUE(until(a, b, [&] { return b->sessionClock().sequence >= 1 && gap() <= 20; })) << gap();
    // Both clocks then step alike.
    for (int i = 0; i < 30; ++i) frame(a, b);
    EXPECT_LE(gap(), 20);
}

// Bob's clock stands still while he loads his flight and Alice's runs 5 s on; once his objects are
// ready he asks for her time at once, and her answer takes him from seconds behind to within the
// round trip in a few frames, not 5 s later (a loaded machine stretches the round trip well past the
// 20 ms of a quiet one, so the gap is held to a second here).
TEST_F(NetObjectSessionTest, AClientAsksForTheHostsTimeAsSoonAsItsObjectsAreReady) {
    Player a("Alice"), b("Bob");
    play(a, b, false);
    auto gap = [&] {
        return std::abs(static_cast<int64_t>(a->sessionClock().totalMs) -
                        static_cast<int64_t>(b->sessionClock().totalMs));
    };
    ASSERT_TRUE(until(a, b, [&] { return b->sessionClock().sequence >= 1 && gap() <= 20; })) << gap();
    for (int i = 0; i < 320; ++i) {
        clockA.clkTick();
        a->netUpdateClock();
        a->netUpdate();
    }
    ASSERT_GT(gap(), 5000);
    start(b);
    // His own countdown would ask only after 313 frames of 16 ms.
    int frames = 0;
    ASSERT_TRUE(until(a, b, [&] { return ++frames > 0 && gap() < 1000; })) << gap();
    EXPECT_LT(frames, 100);
    EXPECT_EQ(b->sessionClock().sequence, 2);
}

TEST_F(NetObjectSessionTest, ASessionClosedUnderTheGameLeavesThisMachinesObjectsAndTakesTheMirrors) {
    Player a("Alice"), b("Bob");
    play(a, b);
    const ObjectHandle own = create(a, "Gale 1", DVec3{0, 0, 500});
    a->netSetPlayerObject(own);
    const ObjectHandle theirs = create(b, "Kite 1", DVec3{0, 0, 600});
    ASSERT_TRUE(until(a, b, [&] { return mirrorOf(a, b, theirs) != -1; }));
    NetworkedObject* mine = object(own);
    NetworkedObject* mirror = object(mirrorOf(a, b, theirs));
    a->netCloseSession();
    EXPECT_EQ(mine->removedCalls, 0) << "the flight goes on alone with its own aircraft";
    EXPECT_EQ(mirror->removedCalls, 1);
    EXPECT_EQ(a->objects().count(), 0);
    // Ending the game itself removes this machine's objects as well.
    ASSERT_NE(object(theirs), nullptr);
    b->netEndGame();
    EXPECT_EQ(object(theirs)->removedCalls, 1);
}

TEST_F(NetObjectSessionTest, PeersMessagesOutOfTurnOrMalformed) {
    Player a("Alice"), b("Bob");
    play(a, b);
    const uint32_t alice = a.id();
    const Bytes head = [] {
        ObjectCreateParams p{};
        std::strcpy(p.name, "Injected");
        p.position = DVec3{1, 2, 3};
        Bytes bytes(kCreateParamsHeadSize);
        createParamsEncode(p, nullptr, 0, bytes.data(), kCreateParamsHeadSize);
        return bytes;
    }();
    auto created = [&](int32_t id, const Bytes& bytes) {
        return i32s({id, 0, 0, static_cast<int32_t>(bytes.size())}) + bytes;
    };
    auto primary = [&](int32_t id) { return i32s({id, 8, 77, 78}); };
    auto stateOf = [&](int32_t id, uint32_t time, int size) {
        ObjectStatePacket s;
        s.time = time;
        s.position[0] = 10.0f;
        s.hasVehicle = size == 48;
        Bytes p(48);
        statePacketWrite(s, p.data());
        p.resize(static_cast<size_t>(size));
        return i32s({id, size}) + p;
    };
    const uint32_t refused = b->objects().refusedCreations();

    // A primary block before its announcement: kept, and the mirror made once it is announced.
    inject(b, alice, kNetObjectPrimary, primary(700));
    frame(a, b);
    EXPECT_EQ(mirrorOf(b, a, 700), -1);
    inject(b, alice, kNetObjectCreated, created(700, head));
    ASSERT_TRUE(until(a, b, [&] { return mirrorOf(b, a, 700) != -1; }));
    NetworkedObject* m = object(mirrorOf(b, a, 700));
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(until(a, b, [&] { return m->has("primary 77 78"); }));
    EXPECT_EQ(m->name, "Injected");

    // A primary block of another size than the object's, ahead of its announcement, is never read
    // into the object; the blocks that follow at the object's size are.
    inject(b, alice, kNetObjectPrimary, i32s({704, 4, 55}));
    inject(b, alice, kNetObjectCreated, created(704, head));
    ASSERT_TRUE(until(a, b, [&] { return mirrorOf(b, a, 704) != -1; }));
    NetworkedObject* early = object(mirrorOf(b, a, 704));
    ASSERT_NE(early, nullptr);
    inject(b, alice, kNetObjectPrimary, i32s({704, 8, 5, 6}));
    ASSERT_TRUE(until(a, b, [&] { return early->has("primary 5 6"); }));
    for (const std::string& event : early->events)
        EXPECT_TRUE(event.rfind("primary", 0) != 0 || event == "primary 5 6") << event;

    // A second announcement makes no second mirror.
    inject(b, alice, kNetObjectCreated, created(700, head));
    for (int i = 0; i < 5; ++i) frame(a, b);
    EXPECT_EQ(mirrorsOf(b, alice), 2) << "700 and 704, each once";

    // States: one taken; the same time again, 40 bytes and another size field are not.
    const uint32_t now = b->sessionClock().totalMs + 1000;
    inject(b, alice, kNetObjectState, stateOf(700, now, 48));
    frame(a, b);
    const uint32_t ignored = b->objects().ignoredStates();
    inject(b, alice, kNetObjectState, stateOf(700, now, 48));
    inject(b, alice, kNetObjectState, stateOf(700, now + 10, 40));
    Bytes lying = stateOf(700, now + 20, 36);
    lying[4] = 48;  // the size field says 48 over 36 bytes
    inject(b, alice, kNetObjectState, lying);
    for (int i = 0; i < 3; ++i) frame(a, b);
    EXPECT_EQ(b->objects().ignoredStates(), ignored + 2) << "the lying size never reaches the list";
    EXPECT_GE(b->setAsideCount(), 1u);

    // Creation bytes shorter than the record, or whose type name is not terminated: no mirror.
    inject(b, alice, kNetObjectPrimary, primary(701));
    inject(b, alice, kNetObjectCreated, created(701, Bytes(head.begin(), head.begin() + 100)));
    inject(b, alice, kNetObjectPrimary, primary(702));
    inject(b, alice, kNetObjectCreated, created(702, head + Bytes{'S', 'w', 'i', 'f', 't'}));
    for (int i = 0; i < 5; ++i) frame(a, b);
    EXPECT_EQ(mirrorOf(b, a, 701), -1);
    EXPECT_EQ(mirrorOf(b, a, 702), -1);
    EXPECT_GE(b->objects().refusedCreations(), refused + 2);

    // Messages that name the local player or nobody as owner change nothing.
    inject(b, b.id(), kNetObjectCreated, created(703, head));
    for (int i = 0; i < 3; ++i) frame(a, b);
    EXPECT_EQ(b->objects().count(), 4) << "700, 704 and the two refused pending entries";

    // The end of the game marks every mirror and owned object removed.
    const ObjectHandle own = create(b, "Bob's", DVec3{});
    NetworkedObject* mine = object(own);
    b->netEndGame();
    EXPECT_EQ(b->objects().count(), 0);
    EXPECT_EQ(m->removedCalls, 1);
    EXPECT_EQ(mine->removedCalls, 1);
    EXPECT_EQ(mirrorOf(b, a, 700), -1);
}

}  // namespace
