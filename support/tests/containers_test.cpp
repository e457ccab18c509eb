/*
 * Exercises the three containers of the support library: the linked list with its cursor, the
 * growing pointer array and the block of records. The fixture supplies a memory double, which
 * counts live blocks and can be told to refuse allocations, and a log double that keeps the
 * messages. Most checks follow the current position, because searches, insertions and removals
 * both use it and move it; the steps within a test therefore depend on their order, while the
 * tests do not depend on each other.
 */
#include <gtest/gtest.h>

#include "support/list.h"
#include "support/pointer_array.h"
#include "support/record_array.h"
#include "testing/module_doubles.h"

namespace {

// The list holds untyped pointers, so its look-ups by name and by id can read an item only by its
// layout; keep the name pointer as the first field.
struct Named {
    const char* name;
    int value;
};

// GoogleTest builds a new fixture for each test, so block counts and messages start afresh.
// Containers local to a test body are destroyed before the fixture, while the memory double still
// exists to count their frees.
class ContainersTest : public ::testing::Test {
protected:
    testkit::CountingMem mem;
    testkit::RecordingDbg log;
};

TEST_F(ContainersTest, ListAppendRewindAndCursorSearchWrapsRound) {
    Named a{"Alpha", 1}, b{"Bravo", 2}, c{"Charlie", 3};
    {
        // The inner scope ends the list's life before the last check of the live blocks.
        List list;
        ASSERT_EQ(list.listAppend(&a), 1);
        ASSERT_EQ(list.listAppend(&b), 1);
        ASSERT_EQ(list.listAppend(&c), 1);
        // Each append makes the new node current, so after three of them the cursor stands at
        // index 2.
        EXPECT_EQ(list.currentData(), &c);
        EXPECT_EQ(list.currentIndex(), 2);
        list.listRewind();
        EXPECT_EQ(list.currentData(), &a);
        EXPECT_EQ(list.currentIndex(), 0);

        // From index 2 the search looks at Charlie first, finds no match up to the end, and goes
        // on from index 0, where Alpha matches.
        list.listSeek(2);
        ASSERT_EQ(list.listFindByName("alpha"), 1);  // second pass, case-insensitive
        EXPECT_EQ(list.currentData(), &a);
        EXPECT_EQ(list.currentIndex(), 0);
        ASSERT_EQ(list.listFindByName("CHARLIE"), 1);
        EXPECT_EQ(list.currentIndex(), 2);

        // A failed search does not go back to the old position: it leaves nothing current and the
        // index at -1.
        EXPECT_EQ(list.listFindByName("Delta"), 0);
        EXPECT_EQ(list.current(), nullptr);
        EXPECT_EQ(list.currentIndex(), -1);
        list.listNext();  // nothing current: nothing happens
        EXPECT_EQ(list.current(), nullptr);
        EXPECT_EQ(list.listFindByName(""), 0);

        EXPECT_EQ(list.listContainsId(2), 0);  // "Named" begins with a pointer, not an id
        // One block for each of the three nodes; the list object itself is a local, and the
        // searches have left no blocks behind.
        EXPECT_EQ(mem.liveBlocks(), 3u);
    }
    EXPECT_EQ(mem.liveBlocks(), 0u);  // the destructor frees the nodes
}

TEST_F(ContainersTest, ListSeekAndRemoveCurrentKeepTheCursorConsistent) {
    int32_t ids[5] = {10, 11, 12, 13, 14};
    List list;
    for (int32_t& id : ids) list.listAppend(&id);
    // The last append left the cursor at 4, so the order gives a step back, a step forward, jumps
    // back to 2 and 0, a step to 1 and a jump to the end.
    for (int i : {3, 4, 2, 0, 1, 4}) {  // steps of one and jumps
        ListNode* n = list.listSeek(i);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(n->data), 10 + i);
        EXPECT_EQ(list.currentIndex(), i);
    }
    // With five nodes the valid positions are 0 to 4; both neighbours of that range give null.
    EXPECT_EQ(list.listSeek(5), nullptr);
    EXPECT_EQ(list.listSeek(-1), nullptr);

    // A successful id search makes the node current, which chooses the node to be removed. Without
    // 12 the list is 10, 11, 13, 14, so index 2 now means 13.
    ASSERT_EQ(list.listContainsId(12), 1);
    list.listRemoveCurrent();  // the next node takes its place
    EXPECT_EQ(*static_cast<int32_t*>(list.currentData()), 13);
    EXPECT_EQ(list.currentIndex(), 2);
    ASSERT_EQ(list.listContainsId(14), 1);
    list.listRemoveCurrent();  // the last node: the previous one becomes current
    EXPECT_EQ(*static_cast<int32_t*>(list.currentData()), 13);
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(list.count(), 3);
    list.listClear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentIndex(), -1);
    // Checked while the list still exists, so the nodes must have been freed by listClear and not
    // by the destructor.
    EXPECT_EQ(mem.liveBlocks(), 0u);
}

// Without memory for the node the append reports 0 and the count stays as it was.
TEST_F(ContainersTest, ListAppendFailsWithoutMemory) {
    List list;
    mem.failAllocations(true);
    int x = 0;
    EXPECT_EQ(list.listAppend(&x), 0);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(ContainersTest, PointerArrayGrowsByDoublingUntilFixed) {
    PointerArray arr;
    // Only the addresses of these integers are stored and compared, so they need no values.
    int items[20];
    for (int i = 0; i < 8; ++i) ASSERT_EQ(arr.arrPush(&items[i]), 1);
    EXPECT_EQ(arr.capacity(), 8);
    ASSERT_EQ(arr.arrPush(&items[8]), 1);  // the ninth doubles the capacity
    EXPECT_EQ(arr.capacity(), 16);
    EXPECT_EQ(arr.currentIndex(), 8);
    EXPECT_EQ(arr.item(8), &items[8]);

    PointerArray fixed;
    // Reserving sets the capacity for good: where the first array went from 8 to 16 slots, this
    // one stays at 4.
    ASSERT_EQ(fixed.arrReserve(4), 1);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(fixed.arrPush(&items[i]), 1);
    EXPECT_EQ(fixed.arrPush(&items[4]), 0);  // a fifth push is refused
    EXPECT_EQ(fixed.count(), 4);
    ASSERT_EQ(fixed.arrReserve(2), 1);  // smaller: keeps what fits
    EXPECT_EQ(fixed.count(), 2);
    EXPECT_EQ(fixed.item(1), &items[1]);

    EXPECT_EQ(arr.arrInit(0xFFFF), 0);
    // Doubling goes from 0x2000 to 0x4000 and would then reach 0x8000 (32,768), one more than
    // 0x7FFF allows; the refusal comes from the limit given to the constructor.
    PointerArray host(kPointerArrayHostLimit);
    ASSERT_EQ(host.arrInit(0x2000), 1);
    EXPECT_EQ(host.arrGrow(), 1);  // 0x4000 < 0x7FFF
    EXPECT_EQ(host.arrGrow(), 0);  // 0x8000 would pass the host's limit
}

TEST_F(ContainersTest, PointerArrayInsertsAtTheCurrentIndex) {
    int items[12];
    PointerArray arr;
    ASSERT_EQ(arr.arrInsertAt(&items[0]), 1);  // the first use: 8 slots, item at 0, 0 current
    EXPECT_EQ(arr.capacity(), 8);
    EXPECT_EQ(arr.currentIndex(), 0);
    ASSERT_EQ(arr.arrInsertAt(&items[1]), 1);  // before item 0
    arr.setCurrentIndex(2);
    ASSERT_EQ(arr.arrInsertAt(&items[2]), 1);  // at the end: index = count
    // An insertion leaves the index where it is, so items 3 to 9 all go in at 1, each pushing the
    // earlier ones to the right. That is why they stand in reverse order between items 1 and 0.
    arr.setCurrentIndex(1);
    for (int i = 3; i < 10; ++i) ASSERT_EQ(arr.arrInsertAt(&items[i]), 1);  // the ninth grows the array
    EXPECT_EQ(arr.capacity(), 16);
    const void* expected[] = {&items[1], &items[9], &items[8], &items[7], &items[6],
                              &items[5], &items[4], &items[3], &items[0], &items[2]};
    ASSERT_EQ(arr.count(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(arr.item(i), expected[i]) << i;

    // With ten items, 10 would still be valid and append at the end; 11 and -1 are refused.
    arr.setCurrentIndex(11);  // outside 0 .. count
    EXPECT_EQ(arr.arrInsertAt(&items[10]), 0);
    arr.setCurrentIndex(-1);
    EXPECT_EQ(arr.arrInsertAt(&items[10]), 0);
    PointerArray fixed;
    ASSERT_EQ(fixed.arrReserve(1), 1);
    ASSERT_EQ(fixed.arrInsertAt(&items[0]), 1);
    // Index 0 is a valid place, so the refusal that follows can only be due to the full array.
    fixed.setCurrentIndex(0);
    EXPECT_EQ(fixed.arrInsertAt(&items[1]), 0) << "a full fixed array cannot grow";
    EXPECT_EQ(fixed.count(), 1);
}

TEST_F(ContainersTest, RecordArrayAllocatesZeroedRecordsAndFinds) {
    struct Rec {
        int32_t id;
        char name[12];
    };
    RecordArray<Rec> recs;
    // A request for no records fails with a message and leaves the array empty, with no current
    // index.
    EXPECT_EQ(recs.blockArrayAlloc(0), 0);
    EXPECT_TRUE(log.contains("Block memory of size 0 not allocated..."));
    EXPECT_EQ(recs.count(), 0);
    EXPECT_EQ(recs.currentIndex(), -1);

    ASSERT_EQ(recs.blockArrayAlloc(3), 1);
    EXPECT_EQ(recs.count(), 3);
    EXPECT_EQ(recs.currentIndex(), 0);
    for (int i = 0; i < 3; ++i) {
        // The zero is checked before the record gets its own id, which the searches below rely on.
        EXPECT_EQ(recs.record(i)->id, 0);
        recs.record(i)->id = 100 + i;
    }
    // The predicate receives each record together with the key; the record that matches, here the
    // third, also becomes the current one.
    Rec* r = recs.findIf<int32_t>([](const Rec& rec, const int32_t& id) { return rec.id == id; }, 102);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(recs.currentIndex(), 2);
    EXPECT_EQ(recs.findByAddress(recs.record(1)), recs.record(1));
    EXPECT_EQ(recs.currentIndex(), 1);
    EXPECT_EQ(recs.record(3), nullptr);

    // Truncating keeps the first records; a current index beyond them is dropped.
    recs.setCurrentIndex(2);
    // Two records remain, so index 2 no longer exists and the current index becomes -1 instead of
    // moving to the last record.
    recs.blockArrayTruncate(2);
    EXPECT_EQ(recs.count(), 2);
    EXPECT_EQ(recs.currentIndex(), -1);
    EXPECT_EQ(recs.record(1)->id, 101);
    EXPECT_EQ(recs.record(2), nullptr);
    recs.blockArrayTruncate(5);  // not a truncation: nothing changes
    EXPECT_EQ(recs.count(), 2);

    // The array still holds two records here; the count of 0 afterwards shows that a failed
    // allocation does not keep the old ones.
    mem.failAllocations(true);
    EXPECT_EQ(recs.blockArrayAlloc(5), 0);
    EXPECT_TRUE(log.contains("Unable to allocate block memory of size 5!"));
    EXPECT_EQ(recs.count(), 0);
}

}  // namespace
