// The environment, particle and view interfaces: every operation in its slot, nothing else virtual.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>

#include "support/interfaces/env.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/vmg.h"
#include "support/tests/vtable_slot.h"

namespace {

using slottest::slotOf;

// N is deduced from the array, so a list of any length can be passed. Since index i must hold slot
// i, the order in which a test lists the operations is the order required of the interface. Were
// two neighbours swapped, giving 0, 2, 1, the messages would name operations 1 and 2; EXPECT keeps
// the loop going so that both are reported.
template <size_t N>
void expectConsecutive(const std::ptrdiff_t (&slots)[N]) {
    for (size_t i = 0; i < N; ++i) EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(i)) << "operation " << i;
}

TEST(EnvInterfaceTest, ThirtySixOperationsInTheirSlots) {
// Lets the list below hold bare operation names. It is undefined right after the list because the
// next test defines S again for another interface.
#define S(op) slotOf(&EnvInterface::op)
    const std::ptrdiff_t slots[] = {
        S(envLoadEnvironmentData),
        S(envUnloadEnvironmentData),
        S(envSetSkyDistance),
        S(envSetLatitude2),
        S(envSetOptions),
        S(envUpdate),
        S(envRenderBackground),
        S(envRender),
        S(envRenderOverlay),
        S(envSetTime),
        S(envSetDate),
        S(envGetTime),
        S(envGetDate),
        S(envAdvanceTime),
        S(envAdvanceDate),
        S(envSetLatitude),
        S(envSetInclination),
        S(envSetSunDirection),
        S(envGetLightLevel),
        S(envGetSunDirection),
        S(envGetSunLight),
        S(envSetWind),
        S(envGetWindDirection),
        S(envGetWindVelocity),
        S(envGetAirDensity),
        S(envGetAirTemperature),
        S(envGetSpeedOfSound),
        S(envGetInverseSpeedOfSound),
        S(envGetDensityRatioRoot),
        S(envIsAboveCloudLayer),
        S(envIsBelowCloudLayer),
        S(envIsLineClearOfClouds),
        S(envSetContrailAltitude),
        S(envGetContrailAltitude),
        S(envGetGravity),
        S(envGetGravityVector),
    };
#undef S
    // The count is checked by itself because a list that lost its last line would still be
    // consecutive from 0.
    ASSERT_EQ(std::size(slots), 36u);
    expectConsecutive(slots);
    // A virtual function first declared in a derived class takes the slot after the inherited
    // ones. Its slot therefore tells how many the interface has: one more virtual function there,
    // not listed above, would push this past 36. Only a member pointer is taken, so Derived is not
    // instantiated.
    struct Derived : EnvInterface {
        virtual void firstOwnOperation() {}
    };
    EXPECT_EQ(slotOf(&Derived::firstOwnOperation), 36);
}

TEST(PtsInterfaceTest, FourteenOperationsInTheirSlots) {
#define S(op) slotOf(&PtsInterface::op)
    const std::ptrdiff_t slots[] = {
        S(ptsLoadSparkfxData),
        S(ptsUnloadSparkfxData),
        S(ptsSetCameraPosition),
        S(ptsSetCameraVelocity),
        S(ptsSetCameraOrientation),
        S(ptsSetWind),
        S(ptsSetLightLevel),
        S(ptsFindEmitterType),
        S(ptsFindEffectType),
        S(ptsFindFieldType),
        S(ptsStartEmitter),
        S(ptsStartEffect),
        S(ptsUpdate),
        S(ptsRender),
    };
#undef S
    // Fourteen entries fill slots 0 to 13, which leaves 14 for the derived class's own function
    // below.
    ASSERT_EQ(std::size(slots), 14u);
    expectConsecutive(slots);
    struct Derived : PtsInterface {
        virtual void firstOwnOperation() {}
    };
    EXPECT_EQ(slotOf(&Derived::firstOwnOperation), 14);
}

TEST(VmgInterfaceTest, ThirtyFourOperationsInTheirSlots) {
#define S(op) slotOf(&VmgInterface::op)
    const std::ptrdiff_t slots[] = {
        S(vmgLoadViewData),
        S(vmgUnloadViewData),
        S(vmgFindView),
        S(vmgGetCurrentView),
        S(vmgSetView),
        S(vmgSetViewObjects),
        S(vmgHandleControl),
        S(vmgIsViewControl),
        S(vmgSetEnabled),
        S(vmgGetEnabled),
        S(vmgUpdate),
        S(vmgIsInsideView),
        S(vmgSetShowCockpit),
        S(vmgGetViewFOVByIndex),
        S(vmgGetViewObjectByIndex),
        S(vmgGetViewPositionByIndex),
        S(vmgGetViewVelocityByIndex),
        S(vmgGetViewMatrixByIndex),
        S(vmgGetViewAnglesByIndex),
        S(vmgSetViewPositionByIndex),
        S(vmgSetViewVelocityByIndex),
        S(vmgSetViewMatrixByIndex),
        S(vmgSetViewAnglesByIndex),
        S(vmgGetViewFOV),
        S(vmgGetViewObject),
        S(vmgGetViewPosition),
        S(vmgGetViewVelocity),
        S(vmgGetViewMatrix),
        S(vmgGetViewAngles),
        S(vmgSetViewPosition),
        S(vmgSetViewVelocity),
        S(vmgSetViewMatrix),
        S(vmgSetViewAngles),
        S(vmgReserved),
    };
#undef S
    // The reserved operation is counted too: it holds slot 33, and without it the derived function
    // below would land on 33 instead of 34.
    ASSERT_EQ(std::size(slots), 34u);
    expectConsecutive(slots);
    struct Derived : VmgInterface {
        virtual void firstOwnOperation() {}
    };
    EXPECT_EQ(slotOf(&Derived::firstOwnOperation), 34);
}

// Checks byte positions that code outside the type relies on. An array of two records measures the
// stride with any padding at the end, 2 * 56 = 112. The float is copied in with memcpy, since
// writing it through a cast float pointer would break the aliasing rules.
TEST(EnvPtsVmgRecordsTest, EffectStartRecordIsTheFiftySixBytesCallersFill) {
    // Callers clear the record and set the float at byte 48 to 1.0: that float is the scale.
    EffectStartRecord record{};
    const float one = 1.0f;
    std::memcpy(reinterpret_cast<char*>(&record) + 48, &one, sizeof one);
    EXPECT_EQ(record.scale, 1.0f);
    EXPECT_EQ(sizeof(EffectStartRecord[2]), 112u);
    // The weather block is the mission's ten words; the wind words follow ContrailAlt.
    EXPECT_EQ(offsetof(WeatherBlock, ContrailAlt), 24u);
    // ContrailAlt starts at byte 24 and takes four, so 28 leaves no gap between the two fields.
    EXPECT_EQ(offsetof(WeatherBlock, windDirection), 28u);
}

}  // namespace
