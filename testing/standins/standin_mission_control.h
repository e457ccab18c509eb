// The stand-in mission control: a mission-control module (MSN, loaded through MMG) on the mission-control
// core that flies the mission the host loads: the network stand-in's, and as Standinmission a test double
// for the flight tests that read its lines or make the aircraft with another object type.
// Everything of a flight is the core's (the mission's objects, its formations and their aircraft, the
// weather, the ground targets, the sides, every tenth frame's line of where the player is); the
// stand-in adds its log lines of the mission loaded and the player's aircraft made.
//
// The mode settings file "Standinmission.ini" of the mission-control folder may name another object
// type that makes the aircraft ([Standin] AircraftObjectType, the aircraft type by default): the
// formations' requests for the aircraft type then go to it. It also names the object type whose
// aircraft type list serves when no aircraft type is loaded (AircraftTypeListObjectType, the
// aircraft's object type by default). A variant (the network flight) hooks the player's member
// before its aircraft is made and once it is made. It is the single-player class: its frame runs the
// radio chatter after the core's, and it lets the player skip time where the permission check allows.
#pragma once

#include "missions/core/mission_control_base.h"
#include "missions/core/module_values.h"
#include "missions/core/single_player_control.h"
#include "support/ini_file.h"
#include "support/interfaces/aircraft_type.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/mission_records.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/object_parts.h"
#include "support/mission_control_folder.h"
#include "support/module_entry.h"
#include "support/standard_object_ids.h"
#include "support/strings.h"

namespace standin {

inline constexpr const char* kModeFile = "Standinmission.ini";
inline constexpr const char* kAircraftType = "Planemodel";

class StandinMission : public SinglePlayerControl {
public:
    int msnInit() override {
        if (!MissionControlBase::msnInit()) return 0;
        char objectType[64] = "Planemodel";
        char typeListType[64] = "";
        dirPush();
        IniFile* mode = enterMissionControlDirectory() ? openModeIni(kModeFile) : nullptr;
        dirPop();
        if (mode != nullptr) {
            mode->iniGetString("Standin", "AircraftObjectType", kAircraftType, objectType, sizeof objectType);
            mode->iniGetString("Standin", "AircraftTypeListObjectType", objectType, typeListType,
                               sizeof typeListType);
        } else {
            strCopy(typeListType, objectType, sizeof typeListType);
        }
        // The aircraft made by another object type than the aircraft type's own.
        substitute_ = strEqual(objectType, kAircraftType, 0) ? -1 : obj->objFindObjectType(objectType);
        // The aircraft types: the aircraft type's list when it is loaded, else the named object type's.
        MissionModuleValues& values = missionModule();
        if (values.aircraftTypes == nullptr) {
            ObjectTypeList* list = nullptr;
            obj->objTypeCommand(obj->objFindObjectType(typeListType), &list);
            values.aircraftTypes = list;
        }
        return 1;
    }

    void msnLoadMission(const char* missionName) override {
        MissionControlBase::msnLoadMission(missionName);
        dbgPrint("Stand-in mission: theatre %s, %d areas, %d target types, %d airfields",
                 targetModel.theatreName, targetModel.tamGetAreaCount(), targetModel.tamGetTargetTypeCount(),
                 targetModel.tamGetAirfieldCount());
        dbgPrint("Stand-in mission: mission %s, %d aircraft flights, %d ground flights, player flight %d",
                 logText(missionName), missionData.aircraftMissions.count(),
                 missionData.groundMissions.count(), missionData.playerMissionIndex + 1);
    }

    // The core's objects; the player's aircraft is logged as its formation made it.
    int msnCreateMissionObjects() override {
        const int made = MissionControlBase::msnCreateMissionObjects();
        const AircraftMissionRecord* player = msnGetAircraftMission(missionData.playerMissionIndex);
        const int32_t position = missionData.playerPosition;
        if (playerObject == kNoObject || player == nullptr || position < 0 || position >= kMissionMembers) {
            dbgPrint("...stand-in mission: no player's aircraft was made!");
            return made;
        }
        const ObjectCreateParams& head = player->members[position].head;
        dbgPrint("Stand-in mission: player %s member %d at %.3f %.3f %.3f heading %.4f speed %.2f",
                 player->name, position + 1, head.position.x, head.position.y, head.position.z, head.heading,
                 head.speed);
        return made;
    }

    // Each logged event gets a line with its entry's kind and count (for the flight tests).
    int32_t msnLogEvent(const MissionEvent* event) override {
        const int32_t index = MissionControlBase::msnLogEvent(event);
        logEntry(index);
        return index;
    }
    void msnUpdateLogEvent(int32_t index, const MissionEvent* event) override {
        MissionControlBase::msnUpdateLogEvent(index, event);
        logEntry(index);
    }

    // A formation's request for the aircraft type goes to the object type that makes the aircraft; the
    // player's member passes the variant's hooks before and after its aircraft is made.
    ObjectHandle msnCreateObject(int32_t type, int32_t group, void* params) override {
        const StandardObjectIds& ids = standardObjectIds();
        const bool aircraft = type == ids.aircraftType && group == ids.aircraftGroup;
        if (substitute_ >= 0 && aircraft) type = substitute_;
        AircraftRecord* player = aircraft ? playersMember(params) : nullptr;
        if (player != nullptr) placePlayer(*player);
        const ObjectHandle handle = MissionControlBase::msnCreateObject(type, group, params);
        if (player != nullptr && handle != kNoObject) playerCreated(type, group, handle, *player);
        return handle;
    }

protected:
    // Hooks of a variant: the player's member before its aircraft is made, and once it is made.
    virtual void placePlayer(AircraftRecord&) {}
    virtual void playerCreated(int32_t, int32_t, ObjectHandle, const AircraftRecord&) {}
    // The flight's frames so far (the core's update counts them) and every how many it logs.
    int frameCount() const { return updateFrames; }
    static constexpr int kPositionEvery = 10;

private:
    void logEntry(int32_t index) {
        if (index < 0 || index >= status.events.count()) return;
        const MissionEvent* e = status.events.record(index);
        dbgPrint("Mission control: event %d kind %d count %d value %d by %d on %d", index, e->kind, e->count,
                 e->value, e->object, e->other);
    }

    // The player's member of the loaded mission when params is its record, else null.
    AircraftRecord* playersMember(void* params) {
        AircraftMissionRecord* flight = msnGetAircraftMission(missionData.playerMissionIndex);
        const int32_t position = missionData.playerPosition;
        if (flight == nullptr || position < 0 || position >= kMissionMembers) return nullptr;
        return params == &flight->members[position] ? &flight->members[position] : nullptr;
    }

    int32_t substitute_ = -1;  // the object type that makes the aircraft, -1 the aircraft type itself
};

}  // namespace standin
