// What other modules and the object framework rely on of the aircraft object type (module
// Planemodel): its type list interface, the cockpit base class that the vehicle object drives, and the
// hooks that the framework's shared code calls directly: the system factory, the control table and
// the sensor signal. The records passed by pointer belong to the aircraft type and the object
// framework; AircraftTypeRecord and the system records are declared with the aircraft type's data
// (objects/Planemodel/typedata/aircraft_type_record.h, system_records.h).
#pragma once

#include <cstdint>

struct AircraftTypeRecord;   // one aircraft type with its flight-model data
struct ObjectCreateParams;   // the creation record of an object
struct ObjectState;          // the owner record of a damageable object
struct SystemData;           // the type-level record of one system
struct CockpitSeatData;      // one seat of a cockpit data file
struct ControlTable;         // the module's table of named controls
struct AircraftSensorState;  // an aircraft's radar and eye search
class ObjectSystem;          // the system base of the object framework
template <typename T>
class RecordArray;

// The aircraft type's list of the loaded aircraft types (operations in slot order). An index below 0
// or not below the count is out of range. The list stays the aircraft type's: nobody releases it.
class ObjectTypeList {
public:
    virtual int32_t getTypeCount() = 0;
    // Pointers into the type's record; null when out of range.
    virtual const char* getTypeFullName(int32_t index) = 0;
    virtual const char* getTypeName(int32_t index) = 0;
    // The first type whose name matches without regard to case; -1 for none.
    virtual int32_t findType(const char* name) = 0;
    // 1 and the record; 0 and null when out of range.
    virtual int getType(int32_t index, AircraftTypeRecord** out) = 0;
    // 1 and the first matching record; 0 (out unchanged) when none.
    virtual int findTypeRecord(const char* name, AircraftTypeRecord** out) = 0;
    // The module settings file.
    virtual const char* getDataFileName() = 0;
    // Re-reads one type from the data file; index -1 re-reads the whole list.
    virtual int reloadTypeData(int32_t index, const char* dataFilePath) = 0;
    // Whether the type has its own cockpit; 0 when out of range.
    virtual int getTypeValue(int32_t index) = 0;
    // The role's bit among the primary roles (primaryOnly) or all roles; 0 when out of range.
    virtual uint32_t hasRole(int32_t index, int32_t roleBit, int primaryOnly) = 0;
    // 1 when the type may fly at that hour; 0 when out of range.
    virtual int checkTypeValue(int32_t index, const int32_t* hour) = 0;
    // The type folder joined with the hangar image, the loadout file and the loading screen, in one
    // shared buffer that the next call overwrites; null when out of range.
    virtual const char* getTypePathA(int32_t index) = 0;
    virtual const char* getTypePathB(int32_t index) = 0;
    virtual const char* getTypePathC(int32_t index) = 0;
    // Marks the type as needed by the current flight; returns the index.
    virtual int32_t markTypeUsed(int32_t index) = 0;
    // Loads the resources of every marked type not loaded yet.
    virtual void loadTypes() = 0;
    // Makes sure the type of an object about to be created is loaded (a name look-up writes the type
    // index into the record); the result of setting the graphics data path.
    virtual int loadType(ObjectCreateParams* params) = 0;

protected:
    ~ObjectTypeList() = default;
};

// The cockpit of an aircraft: the eye position and head movement of the selected seat, the instruments
// and the cockpit model (operations in slot order; the aircraft's cockpit replaces 0, 1, 14 and 15).
class CockpitView {
public:
    virtual ~CockpitView() = default;
    // Keeps the seat list and the owner; no seat and no model.
    virtual void attach(RecordArray<CockpitSeatData*>* seats, ObjectState* owner) = 0;
    virtual void detach() = 0;
    // An index inside the seat list selects that seat and creates its cockpit model; the result of
    // resetHead. Other indices do nothing.
    virtual int selectSeat(int32_t index) = 0;
    // Deletes the cockpit model; no seat.
    virtual void releaseModel() = 0;
    virtual int resetHead() = 0;
    virtual void changeSeat(int32_t index) = 0;
    virtual void getOrientation(float out[9]) = 0;
    // The seat position in world coordinates minus the head offset; the owner's position without a
    // seat.
    virtual void getEyePosition(double out[3]) = 0;
    virtual void setHeadScale(float scale) = 0;
    virtual void setShake(float amplitude, float rate) = 0;
    // 0 without a seat; otherwise the seat's head-turn limits for the look angles, and 1.
    virtual int getViewLimits(const float angles[3], float* maxYaw, float* minYaw, float* maxPitch,
                              float* minPitch) = 0;
    // The per-step head movement.
    virtual void updateHead() = 0;
    virtual void draw(int flag) = 0;
    virtual void updateInstruments() = 0;
    virtual void drawGunsight(const float matrix[9], int flag) = 0;
};

// The aircraft module's system factory: a new system of the class chosen by the record's system type
// (0 .. 25), null for a type without a class or when memory runs out. The caller owns the result.
ObjectSystem* CreateSystem(SystemData* data, ObjectState* owner);

// Control kinds of the control table.
enum ControlKind : int32_t {
    kControlRangedState = 0,  // RANGED_STATE
    kControlSingleState = 1,  // SINGLE_STATE
    kControlSingleEvent = 2,  // SINGLE_EVENT
};

// The module's control table and its state-control count (the number of leading state controls,
// whose values are copied every step; the vehicle object sizes its control-value array with it).
ControlTable* moduleControlTable();
int32_t moduleStateControlCount();
// The index of the event control (from the state-control count on) bound to that control id; -1 for
// none.
int32_t controlTableFind(const ControlTable* table, int32_t controlId);
// For each state control with a control id: values[index] = the ranged value x 0.001, or the switch
// state 0/1.
void controlTableUpdate(const ControlTable* table, float values[]);

// An aircraft's sensor record is a RadarSensor of the object framework (objects/radar_signal.h):
// its track state word (0 none, 1 searching, 2 acquired, 3 tracked) and this search signal are what
// the framework's radarGetTrackState and radarGetSignalAt read. The search signal is the
// illumination of a world point by the search radar: 0 at or beyond the search range, behind the
// aircraft, outside the azimuth or elevation limit or without a line of sight; otherwise
// (1 - distance^2 / range^2) x the search strength.
float radarSearchSignal(const AircraftSensorState* sensor, const double point[3]);
