#include <gtest/gtest.h>

#include <concepts>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "support/interfaces/msn.h"
#include "support/tests/vtable_slot.h"

namespace {

using slottest::Slot;
using slottest::slotOf;
#define MSN_SLOT(op) AIRHOST_SLOT(MsnInterface, op)

// Every operation that callers outside mission control use, with the arguments they pass.
static_assert(requires(MsnInterface * m, const double p[3], double out[3], GameObject* object,
                       CalendarDate* date, TimeOfDay* time, const MissionEvent* event, void** block,
                       ObjectHandle id) {
    { m->msnIsMultiplayer() } -> std::same_as<int>;
    { m->msnCanPause() + m->msnCanChangeTimeCompression() + m->msnCanChangeTimeOfDay() } -> std::same_as<int>;
    { m->msnCanSkipTime() } -> std::same_as<int>;
    m->msnSkipTime();
    { m->msnCreateMissionObjects() } -> std::same_as<int>;
    m->msnDestroyMissionObjects();
    { m->msnGetPlayerObject() } -> std::same_as<ObjectHandle>;
    m->msnGetMissionData(block);
    m->msnGetMissionStatus(block);
    { m->msnGetFormationPositionCount(3, 1) } -> std::same_as<int32_t>;
    { m->msnGetRelationToPlayer(object) } -> std::same_as<int32_t>;
    { m->msnGetObjectIdRelation(id, id) } -> std::same_as<int32_t>;
    { m->msnSendRadioMessage(-1, -1, 13, &id) } -> std::same_as<int>;
    m->msnSendRadioMessage(id, -1, 12, nullptr);
    m->msnLoadSpeechConcepts("Speech.ini");
    m->msnFreeSpeechConcepts();
    m->msnUpdate(0.02f);
    m->msnStartMission();
    m->msnEndMission();
    m->msnUpdateTargets();
    m->msnNoOp11();
    m->msnDrawMap();
    m->msnGetMissionDate(date);
    m->msnGetTimeOfDay(time);
    { m->msnGetMissionTime() } -> std::same_as<float>;
    { m->msnLogEvent(event) } -> std::same_as<int32_t>;
    { m->msnGetPlayerAircraftDataFile() } -> std::same_as<const char*>;
    { m->msnInit() } -> std::same_as<int>;
    { m->msnFindTargetAt(p, 1) } -> std::same_as<TargetHandle>;
    { m->msnIntersectTargets(p, p, out) } -> std::same_as<TargetHandle>;
    m->msnHitTarget(0x40000001, p, 1500.0f, 25.0f, id, 3, 7);
});

TEST(MsnInterfaceTest, OperationsSitInTheirSlots) {
    const Slot slots[] = {
        MSN_SLOT(msnLoadSpeechConcepts),
        MSN_SLOT(msnFreeSpeechConcepts),
        MSN_SLOT(msnLoadMission),
        MSN_SLOT(msnNoOp3),
        MSN_SLOT(msnReadMissionHeader),
        MSN_SLOT(msnGetModeIni),
        MSN_SLOT(msnCreateMission),
        MSN_SLOT(msnGetMissionData),
        MSN_SLOT(msnGetMissionStatus),
        MSN_SLOT(msnNoOp9),
        MSN_SLOT(msnUpdate),
        MSN_SLOT(msnNoOp11),
        MSN_SLOT(msnUpdateTargets),
        MSN_SLOT(msnDrawMap),
        MSN_SLOT(msnStartMission),
        MSN_SLOT(msnEndMission),
        MSN_SLOT(msnGetFlightStatus),
        MSN_SLOT(msnGetMissionState),
        MSN_SLOT(msnSetFlightStatus),
        MSN_SLOT(msnSetMissionState),
        MSN_SLOT(msnGetMissionTime),
        MSN_SLOT(msnSetMissionTime),
        MSN_SLOT(msnIsMultiplayer),
        MSN_SLOT(msnCanPause),
        MSN_SLOT(msnCanChangeTimeCompression),
        MSN_SLOT(msnCanChangeTimeOfDay),
        MSN_SLOT(msnCanSkipTime),
        MSN_SLOT(msnSkipTime),
        MSN_SLOT(msnGetPlayerAircraftDataFile),
        MSN_SLOT(msnGetMissionMap),
        MSN_SLOT(msnGetMissionDate),
        MSN_SLOT(msnGetStartTime),
        MSN_SLOT(msnGetTimeOfDay),
        MSN_SLOT(msnCreateMissionObjects),
        MSN_SLOT(msnDestroyMissionObjects),
        MSN_SLOT(msnCreateObject),
        MSN_SLOT(msnCreateObjectDefault),
        MSN_SLOT(msnDestroyObject),
        MSN_SLOT(msnGetPlayerObject),
        MSN_SLOT(msnLogEvent),
        MSN_SLOT(msnUpdateLogEvent),
        MSN_SLOT(msnIsObjectInFlight),
        MSN_SLOT(msnGetObjectTypeIndex),
        MSN_SLOT(msnIsMissionTarget),
        MSN_SLOT(msnSendRadioMessage),
        MSN_SLOT(msnRadioCall),
        MSN_SLOT(msnGetLastRadioSpeaker),
        MSN_SLOT(msnGetLastRadioListener),
        MSN_SLOT(msnGetPlayerAlignment),
        MSN_SLOT(msnGetObjectAlignment),
        MSN_SLOT(msnGetObjectAlignmentOrNeutral),
        MSN_SLOT(msnGetOpposingAlignment),
        MSN_SLOT(msnGetObjectEnemyAlignment),
        MSN_SLOT(msnCompareAlignments),
        MSN_SLOT(msnGetObjectIdRelationToPlayer),
        MSN_SLOT(msnGetRelationToPlayer),
        MSN_SLOT(msnGetObjectIdRelation),
        MSN_SLOT(msnGetObjectRelation),
        MSN_SLOT(msnGetNationCount),
        MSN_SLOT(msnGetNationID),
        MSN_SLOT(msnGetNationName),
        MSN_SLOT(msnGetNationDisplayName),
        MSN_SLOT(msnGetNationPlayerFlyable),
        MSN_SLOT(msnGetNationMercenary),
        MSN_SLOT(msnGetNationAlignment),
        MSN_SLOT(msnGetNationRelation),
        MSN_SLOT(msnGetRankName),
        MSN_SLOT(msnFindFormationType),
        MSN_SLOT(msnGetFormationPosition),
        MSN_SLOT(msnGetFormationHeading),
        MSN_SLOT(msnGetFormationLevelCount),
        MSN_SLOT(msnGetFormationPositionCount),
        MSN_SLOT(msnGetFormationSlot),
        MSN_SLOT(msnGetFlightMemberName),
        MSN_SLOT(msnGetObjectShortName),
        MSN_SLOT(msnGetFlightMemberShortName),
        MSN_SLOT(msnGetObjectTypeName),
        MSN_SLOT(msnGetFlightMemberTypeName),
        MSN_SLOT(msnGetTargetName),
        MSN_SLOT(msnGetTargetPosition),
        MSN_SLOT(msnGetTargetMaxVisibleDist),
        MSN_SLOT(msnGetTheaterName),
        MSN_SLOT(msnGetTargetAreaName),
        MSN_SLOT(msnGetTargetAreaNationName),
        MSN_SLOT(msnGetTargetAreaNameAt),
        MSN_SLOT(msnFindNearestTargetArea),
        MSN_SLOT(msnGetTargetAreaAlignment),
        MSN_SLOT(msnGetTargetAreaPosition),
        MSN_SLOT(msnFindAirfieldAreaAt),
        MSN_SLOT(msnGetRunwayHeadingAt),
        MSN_SLOT(msnFindTargetUnder),
        MSN_SLOT(msnFindTargetAt),
        MSN_SLOT(msnIntersectTargets),
        MSN_SLOT(msnFindTargetOnSegment),
        MSN_SLOT(msnDamageTarget),
        MSN_SLOT(msnHitTarget),
        MSN_SLOT(msnGetTargetDamageLevel),
        MSN_SLOT(msnGetTargetRadius),
        MSN_SLOT(msnFindNearestTarget),
        MSN_SLOT(msnCountAreaTargets),
        MSN_SLOT(msnGetAreaTarget),
        MSN_SLOT(msnOpenDebriefScreen),
        MSN_SLOT(msnCloseDebriefScreen),
        MSN_SLOT(msnOpenBriefingScreen),
        MSN_SLOT(msnCloseBriefingScreen),
        MSN_SLOT(msnOpenRosterScreen),
        MSN_SLOT(msnCloseRosterScreen),
        MSN_SLOT(msnOpenPlanningMapScreen),
        MSN_SLOT(msnClosePlanningMapScreen),
        MSN_SLOT(msnOpenLoadoutScreen),
        MSN_SLOT(msnCloseLoadoutScreen),
        MSN_SLOT(msnSetNextScreenName),
        MSN_SLOT(msnGetNextScreenName),
        MSN_SLOT(msnBuildMissionSummary),
        MSN_SLOT(msnUpdatePilotRecord),
        MSN_SLOT(msnGetTargetTypeCount),
        MSN_SLOT(msnGetTargetType),
        MSN_SLOT(msnGetTargetTypeIndex),
        MSN_SLOT(msnAddTargetAtViewPoint),
        MSN_SLOT(msnFindTargetOnViewLine),
        MSN_SLOT(msnSetTargetHeading),
        MSN_SLOT(msnGetTargetHeading),
        MSN_SLOT(msnMoveTargetToViewPoint),
        MSN_SLOT(msnSetTargetType),
        MSN_SLOT(msnGetTargetAreaCount),
        MSN_SLOT(msnDestroy),
        MSN_SLOT(msnInit),
        MSN_SLOT(msnShutdown),
    };
    ASSERT_EQ(std::size(slots), 128u);
    for (std::ptrdiff_t i = 0; i < static_cast<std::ptrdiff_t>(std::size(slots)); ++i)
        EXPECT_EQ(slots[i].slot, i) << slots[i].name;

    // Nothing else is virtual: the first operation a derived class adds lands in slot 128.
    struct Derived : MsnInterface {
        virtual void firstOwnOperation() {}
    };
    EXPECT_EQ(slotOf(&Derived::firstOwnOperation), 128);
}

TEST(MsnInterfaceTest, FixedLayoutRecordsKeepTheirOffsets) {
    // A kill as the damage model logs it: the position x, y at bytes 24 and 32.
    MissionEvent kill{};
    kill.kind = kMissionEventKill;
    kill.count = 1;
    kill.position[0] = 1234.5;
    kill.position[1] = -6789.25;
    unsigned char bytes[sizeof kill];
    std::memcpy(bytes, &kill, sizeof kill);
    double x, y;
    std::memcpy(&x, bytes + 24, sizeof x);
    std::memcpy(&y, bytes + 32, sizeof y);
    EXPECT_EQ(x, 1234.5);
    EXPECT_EQ(y, -6789.25);
    EXPECT_EQ(bytes[0], 4);

    EXPECT_EQ(offsetof(FlightRecord, status), 18u);
    EXPECT_EQ(offsetof(FlightRecord, flightVoice), 220u);
    EXPECT_EQ(sizeof(FlightRecord[2]), 448u);  // arrays of flights stay packed
}

}  // namespace
