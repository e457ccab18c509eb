/*
 * Tests the registry that maps interface codes to objects and counts their users. Registering
 * creates an entry with a count of 0, a get raises the count and fills the caller's pointer, and a
 * release lowers it and clears that pointer. The fixture runs a real memory manager underneath,
 * since the entries are allocated from its heap, and the log lines are checked because they are
 * the registry's only report of a refusal's reason.
 */
#include "host/core/interface_manager.h"

#include <gtest/gtest.h>

#include "host/core/memory_manager.h"
#include "platform/os/heap.h"
#include "testing/core_log.h"

namespace {

class InterfaceManagerTest : public ::testing::Test {
protected:
    // The memory manager comes up first and goes down last, because the registry takes its entries
    // from that heap and returns them when it stops.
    void SetUp() override {
        memoryManagerStart();
        im = interfaceManagerStart();
        ASSERT_NE(im, nullptr);
    }
    void TearDown() override {
        interfaceManagerStop();
        memoryManagerStop();
    }
    int objA = 1, objB = 2;
    // A made-up handle that serves only as an owner value to compare.
    ModuleHandle moduleX = reinterpret_cast<ModuleHandle>(0x1000);
    testkit::CoreLog log;
    InterfaceManager* im = nullptr;
};

TEST_F(InterfaceManagerTest, RegistersFindsAndRefusesDuplicates) {
    EXPECT_TRUE(log.contains("Interface Manager initialized..."));
    ASSERT_EQ(im->imRegisterInterface("OBJ", &objA, moduleX), 1);
    EXPECT_TRUE(log.contains("Interface OBJ successfully registered."));
    EXPECT_EQ(im->imRegisterInterface("OBJ", &objB, nullptr), 0);
    EXPECT_TRUE(log.contains("Interface OBJ already registered."));
    ASSERT_EQ(im->imRegisterInterface("obj", &objB, nullptr), 1);  // case makes another code

    void* p = nullptr;
    ASSERT_EQ(im->imGetInterface("OBJ", &p), 1);
    // The refused second registration did not replace the first object.
    EXPECT_EQ(p, &objA);
    ASSERT_EQ(im->imGetInterface("obj", &p), 1);
    EXPECT_EQ(p, &objB);
    EXPECT_EQ(im->findEntry("OBJ")->count, 1);
    EXPECT_EQ(im->findEntry("obj")->count, 1);
}

TEST_F(InterfaceManagerTest, RefusesNullAndEmptyCodes) {
    EXPECT_EQ(im->imRegisterInterface("", &objA, nullptr), 0);
    EXPECT_EQ(im->imRegisterInterface(nullptr, &objA, nullptr), 0);
    EXPECT_EQ(log.countOf("Unable to register Interface !"), 1);
    EXPECT_EQ(log.countOf("Unable to register Interface (null)!"), 1);
    // A refused code leaves no half-made entry behind.
    EXPECT_EQ(im->registry.count(), 0);
    void* p = &objB;
    EXPECT_EQ(im->imGetInterface("", &p), 0);
    EXPECT_EQ(im->imUnregisterInterface(""), 0);
    EXPECT_TRUE(log.contains("Unable to unregister Interface ."));
}

TEST_F(InterfaceManagerTest, GetAndReleaseOfUnknownCodesLeaveThePointer) {
    void* p = &objB;
    EXPECT_EQ(im->imGetInterface("SND", &p), 0);
    EXPECT_EQ(p, &objB);  // unchanged
    EXPECT_TRUE(log.contains("Unable to get Interface SND!"));
    EXPECT_EQ(im->imReleaseInterface("SND", &p), 0);
    EXPECT_EQ(p, &objB);
    EXPECT_TRUE(log.contains("Unable to release Interface SND!"));

    ASSERT_EQ(im->imRegisterInterface("SND", &objA, nullptr), 1);
    // Cleared so that the empty log below speaks for the release of a null pointer alone.
    log.clear();
    void* null = nullptr;
    EXPECT_EQ(im->imReleaseInterface("SND", &null), 0);  // null pointer: no lookup, no line
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(im->findEntry("SND")->count, 0);
    // A release that no get matched drives the count below 0; nothing stops it.
    EXPECT_EQ(im->imReleaseInterface("SND", &p), 1);
    // The release clears the caller's pointer although no get had filled it, and the count goes
    // from 0 to -1.
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(im->findEntry("SND")->count, -1);
}

// An owner may be unloaded when none of its interfaces has a count above 0; interfaces of other
// owners do not matter.
TEST_F(InterfaceManagerTest, CanUnloadOwnerLooksOnlyAtHeldInterfacesOfThatOwner) {
    ASSERT_EQ(im->imRegisterInterface("MSN", &objA, moduleX), 1);
    ASSERT_EQ(im->imRegisterInterface("D3D", &objB, nullptr), 1);
    EXPECT_EQ(im->imCanUnloadOwner(moduleX), 1);
    void* p = nullptr;
    void* q = nullptr;
    im->imGetInterface("MSN", &p);
    im->imGetInterface("D3D", &q);
    EXPECT_EQ(im->imCanUnloadOwner(moduleX), 0);
    EXPECT_EQ(im->imCanUnloadOwner(nullptr), 1);  // owner 0 never keeps a module
    EXPECT_EQ(im->imCanUnloadOwner(reinterpret_cast<ModuleHandle>(0x2000)), 1);
    im->imReleaseInterface("MSN", &p);
    EXPECT_EQ(im->imCanUnloadOwner(moduleX), 1);
    // q came from D3D, yet it is accepted for MSN: the code alone picks the entry, and the pointer
    // is only checked for null and then cleared.
    im->imReleaseInterface("MSN", &q);  // below 0: still unloadable
    EXPECT_EQ(im->imCanUnloadOwner(moduleX), 1);
}

TEST_F(InterfaceManagerTest, UnregisterWithAHeldCountAndTheShutdownReport) {
    ASSERT_EQ(im->imRegisterInterface("CPE", &objA, moduleX), 1);
    ASSERT_EQ(im->imRegisterInterface("TXT", &objB, moduleX), 1);
    ASSERT_EQ(im->imRegisterInterface("TX2", &objB, moduleX), 1);
    void* p = nullptr;
    for (int i = 0; i < 3; ++i) im->imGetInterface("CPE", &p);
    im->imGetInterface("TXT", &p);
    im->imGetInterface("TXT", &p);

    // A held count draws a warning but does not stop the removal, so users may be left with a
    // pointer to an interface that is no longer registered.
    EXPECT_EQ(im->imUnregisterInterface("CPE"), 1);
    EXPECT_TRUE(log.contains("Register count for Interface CPE is non-zero (3)!"));
    EXPECT_TRUE(log.contains("Interface CPE successfully unregistered."));
    // p is still set from the TXT gets, so this call gets past the null check and fails in the
    // lookup.
    EXPECT_EQ(im->imReleaseInterface("CPE", &p), 0);  // the users' later releases fail
    EXPECT_EQ(im->imGetInterface("TX2", &p), 1);      // the search still finds the others

    log.clear();
    interfaceManagerStop();
    // The report follows registration order and shows the counts left by the gets: two for TXT,
    // one for TX2. CPE had 3 but is already gone.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"...Interface TXT has reference count of 2.",
                                                   "...Interface TX2 has reference count of 1.",
                                                   "Interface Manager deinitialized..."}));
    // The manager object can still be read after its stop; only its entries are gone.
    EXPECT_EQ(im->registry.count(), 0);
    EXPECT_EQ(plat::os::heapBlockCount(memoryManager().heap), 0u);  // every entry freed
    // Started again so that the stop in TearDown has a running manager to close.
    im = interfaceManagerStart();
}

TEST_F(InterfaceManagerTest, UnregisterKeepsTheSearchWorkingFromAnyPosition) {
    const char* codes[] = {"DBG", "MEM", "DLL", "FMG", "RND", "CLK", "OPT", "APP"};
    for (const char* c : codes) ASSERT_EQ(im->imRegisterInterface(c, &objA, nullptr), 1);
    ASSERT_EQ(im->imUnregisterInterface("APP"), 1);  // the last node
    ASSERT_EQ(im->imUnregisterInterface("DBG"), 1);  // the first node
    // RND is an inner node, so with the two removals above each kind of position in the list is
    // covered; five of the eight codes remain.
    ASSERT_EQ(im->imUnregisterInterface("RND"), 1);
    void* p = nullptr;
    for (const char* c : {"MEM", "DLL", "FMG", "CLK", "OPT"}) EXPECT_EQ(im->imGetInterface(c, &p), 1) << c;
    for (const char* c : {"APP", "DBG", "RND"}) EXPECT_EQ(im->imGetInterface(c, &p), 0) << c;
}

}  // namespace
