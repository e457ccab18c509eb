// The operation order of the interfaces that cross module boundaries: a module built against another
// order would call the wrong operation.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/ffb.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/net.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/menu_screen.h"
#include "support/tests/vtable_slot.h"

namespace {

using slottest::Slot;

// Slots counted from 0; destructors take two slots, so `skip` lists the slots they occupy.
void expectInOrder(const std::vector<Slot>& slots, std::vector<std::ptrdiff_t> skip = {}) {
    // Holds the slot the next listed operation must have. It starts at 0 for each call, so a
    // caller passes one interface's complete list at a time, in declaration order, and never two
    // interfaces joined.
    std::ptrdiff_t expected = 0;
    // The loop steps over destructor slots before each comparison, and it repeats because the two
    // slots of one destructor are neighbours. With skip {14, 15} the fourteenth entry is checked
    // against 13, then the counter goes 14, 15, 16 and the fifteenth entry is checked against 16.
    // The order within `skip` doesn't matter, and an empty `skip` gives a plain 0, 1, 2 count.
    for (const Slot& s : slots) {
        while (std::find(skip.begin(), skip.end(), expected) != skip.end()) ++expected;
        // EXPECT rather than ASSERT lets the rest of the list be compared after a mismatch, which
        // shows the kind of change. Two swapped neighbours give two failures, while an operation
        // inserted in the middle moves every later one up by one. In that case the first name
        // printed is the operation right after the insertion.
        EXPECT_EQ(s.slot, expected) << s.name;
        // Advances by one whether or not the comparison held. The expected number comes from the
        // position in the list and not from the slot found, so an error is not absorbed by the
        // entries after it.
        ++expected;
    }
}

// A macro and not a function, because the bare name of a member can't be passed as a function
// argument. It only fixes the interface, which keeps the long list below to one name per row.
#define OBJ_SLOT(op) AIRHOST_SLOT(ObjInterface, op)
// The same shorthand for the menu interface. Both names stay defined to the end of the file, since
// macros ignore the namespace around them.
#define MNU_SLOT(op) AIRHOST_SLOT(MnuInterface, op)

// Covers three interfaces in turn: the object manager, then the object types, then the objects
// themselves. Each has its own count from 0, so a change in one does not disturb the numbers of
// the others.
TEST(InterfaceSlotsTest, ObjectManager) {
    // The row order is the expectation itself: objLoadObjectList must be slot 0 and
    // objGetStateValue slot 29. Sorting or regrouping these rows for readability would make the
    // test fail though the interface is unchanged.
    const std::vector<Slot> slots = {
        OBJ_SLOT(objLoadObjectList),
        OBJ_SLOT(objUnloadAll),
        OBJ_SLOT(objSetObjectDLLDirectory),
        OBJ_SLOT(objInitObjectTypes),
        OBJ_SLOT(objReleaseObjectTypes),
        OBJ_SLOT(objFindObjectGroup),
        OBJ_SLOT(objFindObjectType),
        OBJ_SLOT(objTypeCommand),
        OBJ_SLOT(objRegisterStatusFlag),
        OBJ_SLOT(objGetStatusFlags),
        OBJ_SLOT(objCreateObject),
        OBJ_SLOT(objCreateObjectDefaultGroup),
        OBJ_SLOT(objDestroyObject),
        OBJ_SLOT(objGetObject),
        OBJ_SLOT(objGetObjectInterface),
        OBJ_SLOT(objFindObject),
        OBJ_SLOT(objGetPlayerObject),
        OBJ_SLOT(objSetPlayerObject),
        OBJ_SLOT(objBindControl),
        OBJ_SLOT(objFindControl),
        OBJ_SLOT(objSendPlayerControl),
        OBJ_SLOT(objEnablePlayerControl),
        OBJ_SLOT(objIsPlayerControlEnabled),
        OBJ_SLOT(objSetGroupUpdate),
        OBJ_SLOT(objSetGroupRender),
        OBJ_SLOT(objUpdateObjects),
        OBJ_SLOT(objRenderObjects),
        OBJ_SLOT(objPostRenderObjects),
        OBJ_SLOT(objRemoveDeadObjects),
        OBJ_SLOT(objGetStateValue),
    };
    // Guards the list, not the interface. A row lost from the middle would show up as a slot
    // mismatch, but one lost from the end would simply go unchecked. ASSERT leaves the test at
    // once, so the two checks further down don't run either when the count is off. Change this
    // number together with the rows.
    ASSERT_EQ(slots.size(), 30u);
    // No skip list is given, so the thirty operations must fill slots 0 to 29 without a gap. A
    // virtual destructor declared among them would push the operations after it up by two.
    expectInOrder(slots);

    // Ten operations without a destructor slot between them, from attach in slot 0 to
    // postRenderSecond in slot 9. The list is built in place, so there is no separate count check
    // here.
    expectInOrder({AIRHOST_SLOT(ObjectType, attach), AIRHOST_SLOT(ObjectType, detach),
                   AIRHOST_SLOT(ObjectType, load), AIRHOST_SLOT(ObjectType, unload),
                   AIRHOST_SLOT(ObjectType, getTypeList), AIRHOST_SLOT(ObjectType, createObject),
                   AIRHOST_SLOT(ObjectType, deleteObject), AIRHOST_SLOT(ObjectType, preRender),
                   AIRHOST_SLOT(ObjectType, postRender), AIRHOST_SLOT(ObjectType, postRenderSecond)});

    // The destructor sits in slot 14, between setRemoved and onInit.
    expectInOrder({AIRHOST_SLOT(GameObject, getInterface), AIRHOST_SLOT(GameObject, setObjectID),
                   AIRHOST_SLOT(GameObject, getObjectID), AIRHOST_SLOT(GameObject, initObject),
                   AIRHOST_SLOT(GameObject, destroyObject), AIRHOST_SLOT(GameObject, isActive),
                   AIRHOST_SLOT(GameObject, setActive), AIRHOST_SLOT(GameObject, getObjectFlags),
                   AIRHOST_SLOT(GameObject, setObjectFlags), AIRHOST_SLOT(GameObject, update),
                   AIRHOST_SLOT(GameObject, render), AIRHOST_SLOT(GameObject, renderSecond),
                   AIRHOST_SLOT(GameObject, isRemovable), AIRHOST_SLOT(GameObject, setRemoved),
                   AIRHOST_SLOT(GameObject, onInit), AIRHOST_SLOT(GameObject, onRelease)},
                  {14, 15});
}

// The menu system and the menu screen are separate interfaces, checked one after the other. The
// first has no destructor slots among its operations, the second does.
TEST(InterfaceSlotsTest, MenuSystemAndMenuScreen) {
    // Read the rows from left to right and then down, three to a line. The first line holds slots
    // 0 to 2, the second 3 to 5, and the last ends with mnuIsHelpTextShown in slot 29.
    const std::vector<Slot> slots = {
        MNU_SLOT(mnuRunMenus),        MNU_SLOT(mnuGetMouseOverItem),   MNU_SLOT(mnuFocusItem),
        MNU_SLOT(mnuGetClickedItem),  MNU_SLOT(mnuGetFocusItem),       MNU_SLOT(mnuSetSelectedItem),
        MNU_SLOT(mnuPostMessage),     MNU_SLOT(mnuHandleInput),        MNU_SLOT(mnuGetScreenSize),
        MNU_SLOT(mnuSetDefaultMenu),  MNU_SLOT(mnuSetMenuBackground),  MNU_SLOT(mnuSetSharedBackground),
        MNU_SLOT(mnuPushMenuHistory), MNU_SLOT(mnuPopMenuHistory),     MNU_SLOT(mnuClearMenuHistory),
        MNU_SLOT(mnuSetRememberMenu), MNU_SLOT(mnuSetBackgroundMusic), MNU_SLOT(mnuGetItemInterface),
        MNU_SLOT(mnuGetMenuString),   MNU_SLOT(mnuGetMenuStringPtr),   MNU_SLOT(mnuGetMenuIni),
        MNU_SLOT(mnuHideMenuCursor),  MNU_SLOT(mnuShowWaitCursor),     MNU_SLOT(mnuHideWaitCursor),
        MNU_SLOT(mnuMessageBox),      MNU_SLOT(mnuCloseMessageBox),    MNU_SLOT(mnuInputBox),
        MNU_SLOT(mnuInitMouseCursor), MNU_SLOT(mnuIsInfoTextShown),    MNU_SLOT(mnuIsHelpTextShown),
    };
    // Ten lines of three names make thirty. The count catches a name dropped from the end, which
    // the comparison of slots alone would not notice.
    ASSERT_EQ(slots.size(), 30u);
    // Checks slots 0 to 29 with nothing skipped. This runs before the menu screen check, and a
    // mismatch here does not prevent that one.
    expectInOrder(slots);

    // The deleting destructor sits between InputEvent and InitMenuCode.
    expectInOrder({AIRHOST_SLOT(MenuScreen, Update), AIRHOST_SLOT(MenuScreen, Activate),
                   AIRHOST_SLOT(MenuScreen, Notify), AIRHOST_SLOT(MenuScreen, InputEvent),
                   AIRHOST_SLOT(MenuScreen, InitMenuCode), AIRHOST_SLOT(MenuScreen, ExitMenuCode)},
                  {4, 5});
}

// The two lists differ in where counting begins: the type list starts at slot 0, while the
// cockpit's named operations start at slot 2, behind its destructor.
TEST(InterfaceSlotsTest, AircraftTypeListAndCockpit) {
    // Two names to a line, read across before down: getTypeCount is slot 0, getTypeFullName slot
    // 1, getTypeName slot 2. The odd last line holds loadType, slot 16.
    const std::vector<Slot> list = {
        AIRHOST_SLOT(ObjectTypeList, getTypeCount),    AIRHOST_SLOT(ObjectTypeList, getTypeFullName),
        AIRHOST_SLOT(ObjectTypeList, getTypeName),     AIRHOST_SLOT(ObjectTypeList, findType),
        AIRHOST_SLOT(ObjectTypeList, getType),         AIRHOST_SLOT(ObjectTypeList, findTypeRecord),
        AIRHOST_SLOT(ObjectTypeList, getDataFileName), AIRHOST_SLOT(ObjectTypeList, reloadTypeData),
        AIRHOST_SLOT(ObjectTypeList, getTypeValue),    AIRHOST_SLOT(ObjectTypeList, hasRole),
        AIRHOST_SLOT(ObjectTypeList, checkTypeValue),  AIRHOST_SLOT(ObjectTypeList, getTypePathA),
        AIRHOST_SLOT(ObjectTypeList, getTypePathB),    AIRHOST_SLOT(ObjectTypeList, getTypePathC),
        AIRHOST_SLOT(ObjectTypeList, markTypeUsed),    AIRHOST_SLOT(ObjectTypeList, loadTypes),
        AIRHOST_SLOT(ObjectTypeList, loadType),
    };
    // Seventeen is odd, so the two-column layout ends with a single name. A failure here also
    // leaves the cockpit unchecked, because ASSERT returns from the test body.
    ASSERT_EQ(list.size(), 17u);
    // Expects slots 0 to 16 in one unbroken run.
    expectInOrder(list);

    // The destructor is operation 0 (two slots); the other fifteen follow.
    const std::vector<Slot> cockpit = {
        AIRHOST_SLOT(CockpitView, attach),         AIRHOST_SLOT(CockpitView, detach),
        AIRHOST_SLOT(CockpitView, selectSeat),     AIRHOST_SLOT(CockpitView, releaseModel),
        AIRHOST_SLOT(CockpitView, resetHead),      AIRHOST_SLOT(CockpitView, changeSeat),
        AIRHOST_SLOT(CockpitView, getOrientation), AIRHOST_SLOT(CockpitView, getEyePosition),
        AIRHOST_SLOT(CockpitView, setHeadScale),   AIRHOST_SLOT(CockpitView, setShake),
        AIRHOST_SLOT(CockpitView, getViewLimits),  AIRHOST_SLOT(CockpitView, updateHead),
        AIRHOST_SLOT(CockpitView, draw),           AIRHOST_SLOT(CockpitView, updateInstruments),
        AIRHOST_SLOT(CockpitView, drawGunsight),
    };
    // Counts the named operations only. The destructor has no row of its own and appears just in
    // the skip list below, so the interface takes 17 slots up to drawGunsight while the list holds
    // 15 rows.
    ASSERT_EQ(cockpit.size(), 15u);
    // Both leading slots are stepped over before the first comparison, so attach is expected in
    // slot 2 and drawGunsight in slot 16. Without the skip list every row would be reported two
    // too high.
    expectInOrder(cockpit, {0, 1});
}

// The longest of the lists, with a single interface and one operation per row, so that an added or
// moved operation touches one line.
TEST(InterfaceSlotsTest, NetworkLayer) {
    // netCloseSession in slot 1 and netCloseSessionAlias in slot 17 are separate operations with a
    // slot each. Dropping either row as a repeat would shift the expected number of all the rows
    // after it.
    const std::vector<Slot> slots = {
        AIRHOST_SLOT(NetInterface, netIsAvailable),
        AIRHOST_SLOT(NetInterface, netCloseSession),
        AIRHOST_SLOT(NetInterface, netSync),
        AIRHOST_SLOT(NetInterface, netSetReportingMode),
        AIRHOST_SLOT(NetInterface, netSetLocalPlayerData),
        AIRHOST_SLOT(NetInterface, netSetPlayerName),
        AIRHOST_SLOT(NetInterface, netSetPlayerColor),
        AIRHOST_SLOT(NetInterface, netSetPlayerTeam),
        AIRHOST_SLOT(NetInterface, netGetPlayerName),
        AIRHOST_SLOT(NetInterface, netGetLocalPlayer),
        AIRHOST_SLOT(NetInterface, netEnterLobby),
        AIRHOST_SLOT(NetInterface, netLeaveLobby),
        AIRHOST_SLOT(NetInterface, netEnumSessions),
        AIRHOST_SLOT(NetInterface, netGetDeviceAddress),
        AIRHOST_SLOT(NetInterface, netGetVersionText),
        AIRHOST_SLOT(NetInterface, netHostSession),
        AIRHOST_SLOT(NetInterface, netJoinSession),
        AIRHOST_SLOT(NetInterface, netCloseSessionAlias),
        AIRHOST_SLOT(NetInterface, netGetSessionDesc),
        AIRHOST_SLOT(NetInterface, netGetJoinResult),
        AIRHOST_SLOT(NetInterface, netSetSessionData),
        AIRHOST_SLOT(NetInterface, netUpdateSessionData),
        AIRHOST_SLOT(NetInterface, netGetSessionData),
        AIRHOST_SLOT(NetInterface, netSetSessionDataCallback),
        AIRHOST_SLOT(NetInterface, netStartGame),
        AIRHOST_SLOT(NetInterface, netEndGame),
        AIRHOST_SLOT(NetInterface, netCreateObject),
        AIRHOST_SLOT(NetInterface, netDestroyObject),
        AIRHOST_SLOT(NetInterface, netSetObjectsReady),
        AIRHOST_SLOT(NetInterface, netUpdate),
        AIRHOST_SLOT(NetInterface, netIsHost),
        AIRHOST_SLOT(NetInterface, netLockSession),
        AIRHOST_SLOT(NetInterface, netGetSessionName),
        AIRHOST_SLOT(NetInterface, netHasPlayers),
        AIRHOST_SLOT(NetInterface, netGetNumPlayers),
        AIRHOST_SLOT(NetInterface, netEnumPlayers),
        AIRHOST_SLOT(NetInterface, netGetPlayerData),
        AIRHOST_SLOT(NetInterface, netUpdatePlayerData),
        AIRHOST_SLOT(NetInterface, netSendChat),
        AIRHOST_SLOT(NetInterface, netAddChatLine),
        AIRHOST_SLOT(NetInterface, netHasNewChatLines),
        AIRHOST_SLOT(NetInterface, netEnumChatLines),
        AIRHOST_SLOT(NetInterface, netClearChatLines),
        AIRHOST_SLOT(NetInterface, netSetPlayerReady),
        AIRHOST_SLOT(NetInterface, netAreAllPlayersReady),
        AIRHOST_SLOT(NetInterface, netSetGameLaunched),
        AIRHOST_SLOT(NetInterface, netClearGameLaunched),
        AIRHOST_SLOT(NetInterface, netIsGameLaunched),
        AIRHOST_SLOT(NetInterface, netSetMessageHandler),
        AIRHOST_SLOT(NetInterface, netSendToAll),
        AIRHOST_SLOT(NetInterface, netSendToObjectOwner),
        AIRHOST_SLOT(NetInterface, netGetNetworkObjectId),
        AIRHOST_SLOT(NetInterface, netGetLocalObjectId),
        AIRHOST_SLOT(NetInterface, netSetPlayerObject),
        AIRHOST_SLOT(NetInterface, netIsPlayer),
        AIRHOST_SLOT(NetInterface, netGetPlayerDpnid),
        AIRHOST_SLOT(NetInterface, netGetPlayerRecord),
        AIRHOST_SLOT(NetInterface, netGetPlayerColor),
        AIRHOST_SLOT(NetInterface, netResetClock),
        AIRHOST_SLOT(NetInterface, netUpdateClock),
        AIRHOST_SLOT(NetInterface, netGetFrameTimeMs),
        AIRHOST_SLOT(NetInterface, netGetFrameTime),
        AIRHOST_SLOT(NetInterface, netCompareFileWithHost),
        AIRHOST_SLOT(NetInterface, netSyncFileFromHost),
        AIRHOST_SLOT(NetInterface, netRequestFile),
        AIRHOST_SLOT(NetInterface, netSendGameState),
        AIRHOST_SLOT(NetInterface, netIsGameStateSet),
        AIRHOST_SLOT(NetInterface, netGetHostPlayer),
        AIRHOST_SLOT(NetInterface, netCopySessionData),
        AIRHOST_SLOT(NetInterface, netGetSessionNote),
    };
    // With seventy rows a lost last line is easy to overlook, and the slot comparison would still
    // pass. The count stops the test before that can happen.
    ASSERT_EQ(slots.size(), 70u);
    // Slots 0 to 69, with netIsAvailable first and netGetSessionNote last. An operation added to
    // the interface after the last one leaves these numbers as they are, while one added earlier
    // moves all that follow it.
    expectInOrder(slots);
}

// Checks the control map as one run of slots, with no destructor among the listed operations.
TEST(InterfaceSlotsTest, ControlMap) {
    // Setters and getters are not always neighbours: ctlSetControlTarget is slot 8, but
    // ctlGetControlTarget is the last row, slot 38. Moving it next to its partner would change the
    // expected slot of every row between them.
    const std::vector<Slot> slots = {
        AIRHOST_SLOT(CtlInterface, ctlSetControlFolder),
        AIRHOST_SLOT(CtlInterface, ctlGetControlFolder),
        AIRHOST_SLOT(CtlInterface, ctlLoadBindings),
        AIRHOST_SLOT(CtlInterface, ctlClearBindings),
        AIRHOST_SLOT(CtlInterface, ctlSaveBindings),
        AIRHOST_SLOT(CtlInterface, ctlActivate),
        AIRHOST_SLOT(CtlInterface, ctlGetControlForInput),
        AIRHOST_SLOT(CtlInterface, ctlFindControl),
        AIRHOST_SLOT(CtlInterface, ctlSetControlTarget),
        AIRHOST_SLOT(CtlInterface, ctlSetControlTargetByName),
        AIRHOST_SLOT(CtlInterface, ctlProcessInput),
        AIRHOST_SLOT(CtlInterface, ctlIsControlActive),
        AIRHOST_SLOT(CtlInterface, ctlGetRangedValue),
        AIRHOST_SLOT(CtlInterface, ctlUpdate),
        AIRHOST_SLOT(CtlInterface, ctlSetKeyRepeat),
        AIRHOST_SLOT(CtlInterface, ctlSetTextMode),
        AIRHOST_SLOT(CtlInterface, ctlIsTextMode),
        AIRHOST_SLOT(CtlInterface, ctlClearText),
        AIRHOST_SLOT(CtlInterface, ctlSetText),
        AIRHOST_SLOT(CtlInterface, ctlGetText),
        AIRHOST_SLOT(CtlInterface, ctlSetInputHook),
        AIRHOST_SLOT(CtlInterface, ctlAddListener),
        AIRHOST_SLOT(CtlInterface, ctlRemoveListener),
        AIRHOST_SLOT(CtlInterface, ctlGetRangedParams),
        AIRHOST_SLOT(CtlInterface, ctlSetRangedParams),
        AIRHOST_SLOT(CtlInterface, ctlSetRangedSaturation),
        AIRHOST_SLOT(CtlInterface, ctlSetRangedDeadZone),
        AIRHOST_SLOT(CtlInterface, ctlIsInputBound),
        AIRHOST_SLOT(CtlInterface, ctlAddBinding),
        AIRHOST_SLOT(CtlInterface, ctlRemoveBindings),
        AIRHOST_SLOT(CtlInterface, ctlGetNumControls),
        AIRHOST_SLOT(CtlInterface, ctlAddControl),
        AIRHOST_SLOT(CtlInterface, ctlRemoveControl),
        AIRHOST_SLOT(CtlInterface, ctlGetControlName),
        AIRHOST_SLOT(CtlInterface, ctlGetBoundInput),
        AIRHOST_SLOT(CtlInterface, ctlAddRangedControl),
        AIRHOST_SLOT(CtlInterface, ctlEnableTrackIR),
        AIRHOST_SLOT(CtlInterface, ctlIsTrackIREnabled),
        AIRHOST_SLOT(CtlInterface, ctlGetControlTarget),
    };
    // Keeps the list at its full length, so that ctlGetControlTarget at the end can't drop out
    // unnoticed.
    ASSERT_EQ(slots.size(), 39u);
    expectInOrder(slots);
}

// Three small interfaces, each of which has getInterface in slot 0. They are passed in separate
// calls because the count has to restart for each one.
TEST(InterfaceSlotsTest, ObjectParts) {
    // Eleven operations, from getInterface in slot 0 to queryPair in slot 10. There is no size
    // check in this test, so a row removed from the end of one of its lists would go unreported.
    expectInOrder({AIRHOST_SLOT(ObjectInfo, getInterface), AIRHOST_SLOT(ObjectInfo, getName),
                   AIRHOST_SLOT(ObjectInfo, getTypeFullName), AIRHOST_SLOT(ObjectInfo, getInfoId),
                   AIRHOST_SLOT(ObjectInfo, getTypeRecord), AIRHOST_SLOT(ObjectInfo, getForwardSpeed),
                   AIRHOST_SLOT(ObjectInfo, getHeading), AIRHOST_SLOT(ObjectInfo, getFloatValue),
                   AIRHOST_SLOT(ObjectInfo, getProperty), AIRHOST_SLOT(ObjectInfo, queryValue),
                   AIRHOST_SLOT(ObjectInfo, queryPair)});
    // Ten operations: the getters take slots 1 to 5 and the setters slots 6 to 9, after
    // getInterface in slot 0. The setters do not mirror the getters one for one, as
    // getForwardVector has no counterpart.
    expectInOrder({AIRHOST_SLOT(MotionState, getInterface), AIRHOST_SLOT(MotionState, getPosition),
                   AIRHOST_SLOT(MotionState, getVelocity), AIRHOST_SLOT(MotionState, getOrientation),
                   AIRHOST_SLOT(MotionState, getForwardVector), AIRHOST_SLOT(MotionState, getAngles),
                   AIRHOST_SLOT(MotionState, setPosition), AIRHOST_SLOT(MotionState, setVelocity),
                   AIRHOST_SLOT(MotionState, setOrientationMatrix), AIRHOST_SLOT(MotionState, setAngles)});
    // Five operations in slots 0 to 4. Here the getter comes before the setter: getControlValue is
    // slot 3 and setControlValue slot 4.
    expectInOrder(
        {AIRHOST_SLOT(PlayerControlPart, getInterface), AIRHOST_SLOT(PlayerControlPart, setPlayerControl),
         AIRHOST_SLOT(PlayerControlPart, onControl), AIRHOST_SLOT(PlayerControlPart, getControlValue),
         AIRHOST_SLOT(PlayerControlPart, setControlValue)});
}

// Stands apart from the control map test, so a changed order in one interface is reported under
// its own test name.
TEST(InterfaceSlotsTest, ForceFeedback) {
    // Two names to a line, read across: ffbLoadEffects is slot 0, ffbUnloadEffects slot 1, and the
    // single name on the last line, ffbStopAllEffects, is slot 10.
    const std::vector<Slot> slots = {
        AIRHOST_SLOT(FfbInterface, ffbLoadEffects),     AIRHOST_SLOT(FfbInterface, ffbUnloadEffects),
        AIRHOST_SLOT(FfbInterface, ffbIsAvailable),     AIRHOST_SLOT(FfbInterface, ffbIsForceFeedbackControl),
        AIRHOST_SLOT(FfbInterface, ffbSelectDevice),    AIRHOST_SLOT(FfbInterface, ffbFindEffect),
        AIRHOST_SLOT(FfbInterface, ffbStartEffect),     AIRHOST_SLOT(FfbInterface, ffbStopEffect),
        AIRHOST_SLOT(FfbInterface, ffbIsEffectPlaying), AIRHOST_SLOT(FfbInterface, ffbSetEffectGain),
        AIRHOST_SLOT(FfbInterface, ffbStopAllEffects),
    };
    // Five full lines and a single name make eleven. As in the other tests, the count has to
    // change with the rows when an operation is added.
    ASSERT_EQ(slots.size(), 11u);
    // No destructor slots to step over, so row number and slot number are the same, from 0 to 10.
    expectInOrder(slots);
}

}  // namespace
