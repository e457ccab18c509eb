// The aircraft module's one type object: the object-type operations through which the object
// manager attaches the module, prepares and releases each flight, creates aircraft and calls the
// draw hooks, and the aircraft type list it hands out as its second interface.
#pragma once

#include "objects/Planemodel/typedata/aircraft_type_list.h"
#include "support/interfaces/obj.h"

class AircraftModuleType final : public ObjectType {
public:
    AircraftModuleType() = default;
    ~AircraftModuleType() = default;
    AircraftModuleType(const AircraftModuleType&) = delete;
    AircraftModuleType& operator=(const AircraftModuleType&) = delete;

    // Makes this the current type object and reads the settings and the type list; the reader's
    // result.
    int attach() override;
    // Frees the type list; no current type object.
    void detach() override;
    // Per flight: the framework's set-up with the control layer and view manager, the flight
    // engine, text manager and force feedback, the type list's reset, the flame batch, the module
    // light, the text table, sound and particle types, the options, side masks and the
    // countermeasures' type and group.
    int load() override;
    // Per flight, after the flight's objects are gone: the reverse of load.
    int unload() override;
    // Stores the address of the type list through value (the address of an ObjectTypeList pointer).
    void* getTypeList(void* value) override;
    // The record's type loaded (a look-up by name written into the record), then a new Aircraft;
    // null when memory runs out.
    GameObject* createObject(const void* params) override;
    int deleteObject(GameObject** object) override;
    // The frame's camera, contrail altitude and light level; the flame batch emptied.
    void preRender() override;
    // The flame batch drawn when the engines filled it.
    void postRender() override;
    void postRenderSecond() override;

    AircraftTypeList& typeList() { return typeList_; }

private:
    AircraftTypeList typeList_;
    bool loaded_ = false;
};

// The module's type object, and the current one (null before InitObjectDLL or attach and after
// detach or ExitObjectDLL).
AircraftModuleType& aircraftModuleType();
AircraftModuleType* currentAircraftType();
