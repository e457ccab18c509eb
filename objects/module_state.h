// The module-wide state of the object framework in an object-type module: the services its objects
// call, the object status bits looked up by name, the group and type numbers the weapon code needs,
// gravity, a shared light, the effect-start record, the framework settings read from the module's
// data file and the module's system factory. objectModuleLoad sets it at each flight's type load;
// every routine of the framework reads it. Game thread only.
#pragma once

#include <cstdint>

#include "objects/game_object_data.h"
#include "support/interfaces/object_handle.h"
#include "support/interfaces/pts.h"
#include "support/vector_math.h"

class ObjInterface;
class GfxInterface;
class SndInterface;
class WldInterface;
class EnvInterface;
class TerInterface;
class MsnInterface;
class MsgInterface;
class NetInterface;
class LightObject;
class CameraObject;
class ObjectSystem;
struct SystemData;
struct ObjectState;

// The sixteen status bits the framework tests, by name; a name the object list does not define
// gives 0, and every test on it is then false.
struct ObjectStatusBits {
    ObjectFlags air;             // AIR
    ObjectFlags ground;          // GROUND
    ObjectFlags missile;         // MISSILE
    ObjectFlags detected;        // DETECTED
    ObjectFlags identified;      // IDENTIFIED
    ObjectFlags awake;           // AWAKE
    ObjectFlags asleep;          // ASLEEP
    ObjectFlags lead;            // LEAD
    ObjectFlags formation;       // FORMATION
    ObjectFlags netObject;       // NETOBJECT
    ObjectFlags remoteObject;    // REMOTEOBJECT
    ObjectFlags targetable;      // TARGETABLE
    ObjectFlags playerLaunched;  // PLAYERLAUNCHED
    ObjectFlags playerTarget;    // PLAYERTARGET
    ObjectFlags playerObject;    // PLAYEROBJECT
    ObjectFlags notRendered;     // NOT_RENDERED
};

// The owning module's maker of systems: a new system for the record, or null to leave it out.
using SystemFactory = ObjectSystem* (*)(SystemData* record, ObjectState* owner);

struct ObjectModuleState {
    ObjInterface* obj = nullptr;
    ObjectStatusBits status{};
    GfxInterface* gfx = nullptr;
    PtsInterface* pts = nullptr;
    SndInterface* snd = nullptr;
    WldInterface* wld = nullptr;
    EnvInterface* env = nullptr;
    TerInterface* ter = nullptr;
    MsnInterface* msn = nullptr;
    MsgInterface* msg = nullptr;
    NetInterface* net = nullptr;      // null without a network module
    void* bulletTypeList = nullptr;   // handed out by the "Roundmodel" type
    void* missileTypeList = nullptr;  // handed out by the "Rocketmodel" type
    int32_t aircraftGroup = -1;
    int32_t landfixtureGroup = -1;
    int32_t missileGroup = -1;
    int32_t shellGroup = -1;
    int32_t cannonroundType = -1;
    float gravity = 0.0f;
    Vec3 gravityVector{};
    LightObject* light = nullptr;
    EffectStartRecord effectStart{};
    uint32_t scratchA[16]{};  // scratch creation records of the weapon code
    uint32_t scratchB[16]{};
    uint32_t scratchC[14]{};
    CameraObject* camera = nullptr;  // the frame's camera, set by the type's preRender
    GameObjectSettings settings;
    SystemFactory systemFactory = nullptr;
};

ObjectModuleState& objectModuleState();
// The sixteen bits by name through the state's OBJ (objGetStatusFlags); all 0 without one.
void statusFlagsInit();
// Per flight, from the object type's load: the services, type lists, groups, status bits, debris
// and effect ids, gravity and the shared light.
void objectModuleLoad();
// From the object type's unload, after every object of the flight is gone.
void objectModuleUnload();
// From the object type's preRender, before the objects of a frame render: the frame's camera is
// GFX's current one (null without GFX or a camera; the objects' camera offsets are then zero).
void objectModulePreRender();
// The effect type (PTS) and sound type (SND) of a name; -1 without the service or a name.
int32_t moduleEffectTypeId(const char* name);
int32_t moduleSoundTypeId(const char* name);
