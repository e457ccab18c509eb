// Other subsystems call mission control by operation number: those numbers must land on the
// operations they mean, and the object must have no operation beyond the 128.
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>
#include <utility>

#include "support/interfaces/msn.h"
#include "support/tests/vtable_slot.h"

namespace {

using slottest::slotOf;

// A mode's start reports whether the object is usable.
static_assert(std::is_same_v<decltype(std::declval<MsnInterface&>().msnInit()), int>);

TEST(MsnInterfaceTest, OperationsCalledByNumberSitAtThatNumber) {
    struct Case {
        const char* name;
        std::ptrdiff_t slot;
        std::ptrdiff_t number;
    } cases[] = {
        {"msnLoadSpeechConcepts", slotOf(&MsnInterface::msnLoadSpeechConcepts), 0},
        {"msnUpdateTargets", slotOf(&MsnInterface::msnUpdateTargets), 12},
        {"msnDrawMap", slotOf(&MsnInterface::msnDrawMap), 13},
        {"msnLogEvent", slotOf(&MsnInterface::msnLogEvent), 39},
        {"msnGetNationID", slotOf(&MsnInterface::msnGetNationID), 59},
        {"msnGetNationRelation", slotOf(&MsnInterface::msnGetNationRelation), 65},
        {"msnGetTheaterName", slotOf(&MsnInterface::msnGetTheaterName), 81},
        {"msnBuildMissionSummary", slotOf(&MsnInterface::msnBuildMissionSummary), 113},
        {"msnInit", slotOf(&MsnInterface::msnInit), 126},
        {"msnShutdown", slotOf(&MsnInterface::msnShutdown), 127},
    };
    for (const Case& c : cases) EXPECT_EQ(c.slot, c.number) << c.name;

    // Nothing else is virtual: the first operation a derived class adds lands in slot 128.
    struct Derived : MsnInterface {
        virtual void firstOwnOperation() {}
    };
    EXPECT_EQ(slotOf(&Derived::firstOwnOperation), 128);
}

}  // namespace
