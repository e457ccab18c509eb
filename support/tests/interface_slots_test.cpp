// The operation order of the interfaces that cross module boundaries: a module built against another
// order would call the wrong operation.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/obj.h"
#include "support/menu_screen.h"
#include "support/tests/vtable_slot.h"

namespace {

using slottest::Slot;

// Slots counted from 0; destructors take two slots, so `skip` lists the slots they occupy.
void expectInOrder(const std::vector<Slot>& slots, std::vector<std::ptrdiff_t> skip = {}) {
    std::ptrdiff_t expected = 0;
    for (const Slot& s : slots) {
        while (std::find(skip.begin(), skip.end(), expected) != skip.end()) ++expected;
        EXPECT_EQ(s.slot, expected) << s.name;
        ++expected;
    }
}

#define OBJ_SLOT(op) AIRHOST_SLOT(ObjInterface, op)
#define MNU_SLOT(op) AIRHOST_SLOT(MnuInterface, op)

TEST(InterfaceSlotsTest, ObjectManager) {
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
    ASSERT_EQ(slots.size(), 30u);
    expectInOrder(slots);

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

TEST(InterfaceSlotsTest, MenuSystemAndMenuScreen) {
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
    ASSERT_EQ(slots.size(), 30u);
    expectInOrder(slots);

    // The deleting destructor sits between InputEvent and InitMenuCode.
    expectInOrder({AIRHOST_SLOT(MenuScreen, Update), AIRHOST_SLOT(MenuScreen, Activate),
                   AIRHOST_SLOT(MenuScreen, Notify), AIRHOST_SLOT(MenuScreen, InputEvent),
                   AIRHOST_SLOT(MenuScreen, InitMenuCode), AIRHOST_SLOT(MenuScreen, ExitMenuCode)},
                  {4, 5});
}

TEST(InterfaceSlotsTest, AircraftTypeListAndCockpit) {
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
    ASSERT_EQ(list.size(), 17u);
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
    ASSERT_EQ(cockpit.size(), 15u);
    expectInOrder(cockpit, {0, 1});
}

}  // namespace
