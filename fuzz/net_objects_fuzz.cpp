// Object messages as peers send them (types 18 to 25 and 27), decoded as the network layer decodes
// them and handed to a network object list with owned objects and mirrors over the object manager
// double (each mirror a network object double); after every message the pending mirrors are made and
// an update pass runs. Every object's position stays finite, nothing is read outside a message.
//
// Input: records of a type byte (taken modulo the nine types), a sender byte (1 or 2: the owner of
// the mirrors; others: strangers), a 16-bit little-endian size and that many payload bytes.
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "network/Netlink/net_objects.h"
#include "objects/create_params_codec.h"
#include "support/interfaces/object_create_params.h"
#include "testing/fake_obj.h"
#include "testing/networked_object.h"

namespace {

// Runs a network object list against doubles for its host and object manager. Each input gets a
// fresh Session, which registers two owned objects; every record then goes through
// Session::receive, which decodes it, lets the list act on it, creates pending mirrors, advances
// the clock and updates. Objects made along the way stay in Session::objects until the end, so the
// finite check covers owned objects and mirrors alike, even those the list has since removed.
constexpr uint32_t kLocal = 1;
// The order is part of the input format: the seeds name a type by its index here, 0 for created, 4
// for primary, 8 for game started. Reordering the table changes what stored inputs mean.
constexpr uint32_t kTypes[] = {kNetObjectCreated,     kNetObjectRemoved, kNetObjectState,
                               kNetObjectSecondary,   kNetObjectPrimary, kNetToObjectOwner,
                               kNetObjectDataRequest, kNetPlayerObject,  kNetGameStarted};

class Host final : public NetObjectHost {
public:
    uint32_t objectsLocalPlayer() override { return kLocal; }
    uint32_t objectsClockMs() override { return clock; }
    // Nothing is delivered; only the pointers and sizes are checked. The head must have bytes,
    // while the tail may be null if it is empty.
    void objectsSend(uint32_t, uint32_t, const void* head, int headSize, const void* tail,
                     int tailSize) override {
        fuzz::fuzzCheck(head != nullptr && headSize > 0 && tailSize >= 0 &&
                            (tailSize == 0 || tail != nullptr),
                        "a message without its bytes");
    }
    uint32_t clock = 1000;
};

struct Session {
    Host host;
    testkit::FakeObj obj;
    NetObjectList list;
    std::vector<std::unique_ptr<testkit::NetworkedObject>> objects;
    // Mirror handles start at 100, clear of the owned objects' handles 1 and 2.
    ObjectHandle next = 100;

    Session() {
        list.bind(&host, &obj);
        // The object manager double gets a plain pointer and the vector keeps ownership. Growth of
        // the vector moves the unique_ptr but not the object, so the pointer stays valid.
        obj.onCreate = [this](int32_t, int32_t, const void* params) {
            fuzz::fuzzCheck(params != nullptr, "a mirror without its record");
            const auto* p = static_cast<const ObjectCreateParams*>(params);
            // The search is bounded by the field, so a name without a terminator is found without
            // reading past it.
            fuzz::fuzzCheck(std::memchr(p->name, 0, sizeof p->name) != nullptr, "an unterminated name");
            auto object = std::make_unique<testkit::NetworkedObject>();
            const ObjectHandle handle = next++;
            obj.add(handle, object.get());
            objects.push_back(std::move(object));
            return handle;
        };
        for (ObjectHandle h = 1; h <= 2; ++h) {
            auto object = std::make_unique<testkit::NetworkedObject>();
            obj.add(h, object.get());
            objects.push_back(std::move(object));
            std::vector<uint8_t> bytes(kCreateParamsHeadSize);
            ObjectCreateParams p{};
            std::strcpy(p.name, "own");
            createParamsEncode(p, nullptr, 0, bytes.data(), kCreateParamsHeadSize);
            list.registerOwned(0, 0, h, static_cast<int32_t>(bytes.size()), bytes.data());
        }
    }
    // Members are destroyed in reverse order, which would free the objects before the list.
    // Clearing the list here lets go of them while they, the host and the double still exist.
    ~Session() { list.clear(); }

    // A payload its reader refuses does not reach the list, but the creation, update and check
    // below still run after it.
    void receive(uint32_t type, uint32_t sender, const uint8_t* p, int n) {
        switch (type) {
        case kNetObjectCreated: {
            NetObjectCreatedMsg m;
            if (NetObjectCreatedMsg::read(p, n, &m)) list.onCreated(sender, m);
            break;
        }
        case kNetObjectRemoved: {
            NetObjectIdMsg m;
            if (NetObjectIdMsg::read(p, n, &m)) list.remove(NetObjectRef{sender, m.objectId});
            break;
        }
        case kNetObjectState:
        case kNetObjectSecondary:
        case kNetObjectPrimary: {
            NetObjectBlockMsg m;
            if (!NetObjectBlockMsg::read(p, n, &m)) break;
            if (type == kNetObjectState)
                list.onState(sender, m);
            else
                list.onBlock(sender, m, type == kNetObjectPrimary);
            break;
        }
        case kNetToObjectOwner: {
            NetToOwnerMsg m;
            if (NetToOwnerMsg::read(p, n, &m)) list.onToOwner(sender, m);
            break;
        }
        case kNetObjectDataRequest: {
            NetDataRequestMsg m;
            if (NetDataRequestMsg::read(p, n, &m)) list.onDataRequest(sender, m.objectId);
            break;
        }
        // The payload is ignored, so an empty record is enough.
        case kNetGameStarted: list.announceAll(sender); break;
        // Among the types of the table only kNetPlayerObject lands here; it is decoded and the
        // result is not used.
        default: {
            NetObjectIdMsg m;
            NetObjectIdMsg::read(p, n, &m);
            break;
        }
        }
        list.resetResume();
        // Steps until the list reports no more work, so pending creations don't wait for a later
        // record.
        while (list.createStep()) {
        }
        // The clock in milliseconds and the step in seconds describe the same 50 ms and have to
        // change together.
        host.clock += 50;
        list.updateAll(0.05f);
        for (const auto& o : objects)
            fuzz::fuzzCheck(std::isfinite(o->position.x) && std::isfinite(o->position.y) &&
                                std::isfinite(o->position.z) && std::isfinite(o->velocity.x) &&
                                std::isfinite(o->velocity.y) && std::isfinite(o->velocity.z),
                            "an object moved to a position or speed that is not finite");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fuzzCoreFolder();
    Session session;
    size_t at = 0;
    // The four header bytes must be present before they are read. The limit of 64 records bounds
    // the time spent on one input.
    for (int records = 0; at + 4 <= size && records < 64; ++records) {
        const uint32_t type = kTypes[data[at] % (sizeof kTypes / sizeof kTypes[0])];
        // Bytes 0 to 3 give senders 1 to 4, and the call below turns the local player 1 into 2, so
        // no message seems to come from this side. A seed's sender byte 2 therefore arrives as
        // player 3.
        const uint32_t sender = data[at + 1] % 4 + 1;
        // Low byte first: 0x34 0x12 is 0x1234, or 4660 bytes.
        size_t n = static_cast<size_t>(data[at + 2]) | static_cast<size_t>(data[at + 3]) << 8;
        at += 4;
        // A last record that claims more than is left is delivered shortened, not dropped.
        if (n > size - at) n = size - at;
        // The payload in a block of its own size, so that a read past it is caught.
        std::vector<uint8_t> payload(data + at, data + at + n);
        session.receive(type, sender == kLocal ? 2 : sender, payload.data(), static_cast<int>(n));
        at += n;
    }
    // The 2 stands for the owned objects registered by the constructor, which the count includes.
    fuzz::fuzzCheck(session.list.count() <= NetObjectList::kMaxMirrors + 2, "more mirrors than allowed");
    return 0;
}

void fuzzSeeds(FuzzSeeds& seeds) {
    auto record = [](uint8_t typeIndex, uint8_t sender, const std::string& payload) {
        std::string r;
        r += static_cast<char>(typeIndex);
        r += static_cast<char>(sender);
        r += static_cast<char>(payload.size() & 0xFF);
        r += static_cast<char>(payload.size() >> 8);
        return r + payload;
    };
    auto i32 = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    ObjectCreateParams p{};
    std::strcpy(p.name, "mirror");
    std::string head(kCreateParamsHeadSize, '\0');
    createParamsEncode(p, nullptr, 0, reinterpret_cast<uint8_t*>(head.data()), kCreateParamsHeadSize);
    // The later records repeat object id 7, so from the same sender they address the object
    // created here.
    const std::string created = i32(7) + i32(0) + i32(0) + i32(kCreateParamsHeadSize) + head;
    const std::string primary = i32(7) + i32(8) + std::string(8, '\x03');
    std::string state = i32(7) + i32(kStatePacketShort);
    ObjectStatePacket s;
    // In mirror.bin the first state is the third record, delivered when the clock reads 1100 after
    // two steps of 50 from 1000.
    s.time = 1200;
    s.position[0] = 100.0f;
    s.velocity[1] = 120.0f;
    uint8_t packet[kStatePacketLong];
    // The call that fills packet is itself an argument: both arguments are evaluated before the
    // string copies the bytes. The length written above matches only while statePacketWrite
    // returns kStatePacketShort.
    state +=
        std::string(reinterpret_cast<const char*>(packet), static_cast<size_t>(statePacketWrite(s, packet)));
    // A whole life in order: creation, primary block, two identical states, removal.
    seeds.emplace_back("mirror.bin", record(0, 2, created) + record(4, 2, primary) + record(2, 2, state) +
                                         record(2, 2, state) + record(1, 2, i32(7)));
    // The block comes before the object it belongs to, and the creation comes twice.
    seeds.emplace_back("primary_first.bin",
                       record(4, 2, primary) + record(0, 2, created) + record(0, 2, created));
    seeds.emplace_back("short_creation.bin",
                       record(0, 3, i32(7) + i32(0) + i32(0) + i32(40) + std::string(40, 'x')));
    seeds.emplace_back("to_owner.bin", record(5, 3, i32(1) + i32(1) + i32(9) + i32(4) + "abcd") +
                                           record(6, 3, i32(1)) + record(8, 3, ""));
}
