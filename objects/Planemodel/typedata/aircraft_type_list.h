// The aircraft module's type list: every aircraft type of the data folder named by the module
// settings, read with its full data when the module starts or its type object is attached, reset
// and marked per flight, and handed to other modules as the ObjectTypeList interface. Game thread
// only.
#pragma once

#include <cstdint>

#include "objects/Planemodel/typedata/module_settings.h"
#include "support/interfaces/aircraft_type.h"
#include "support/pointer_array.h"

class AvnInterface;
class FltInterface;
class IniFile;
struct AircraftReadState;

inline constexpr const char* kModuleSettingsFile = "Planemodel.ini";
inline constexpr int32_t kTypeFileReserve = 61440;

class AircraftTypeList final : public ObjectTypeList {
public:
    AircraftTypeList() = default;
    ~AircraftTypeList();
    AircraftTypeList(const AircraftTypeList&) = delete;
    AircraftTypeList& operator=(const AircraftTypeList&) = delete;

    // ObjectTypeList
    int32_t getTypeCount() override;
    const char* getTypeFullName(int32_t index) override;
    const char* getTypeName(int32_t index) override;
    int32_t findType(const char* name) override;
    int getType(int32_t index, AircraftTypeRecord** out) override;
    int findTypeRecord(const char* name, AircraftTypeRecord** out) override;
    const char* getDataFileName() override;
    // Index -1: the settings and the whole list again (from the module's start folder). Otherwise
    // the type's data from the given file: a new record is read and replaces the old one only when
    // the read succeeds (keeping its names, paths, index, model index and in-flight flag); 1 then.
    int reloadTypeData(int32_t index, const char* dataFilePath) override;
    int getTypeValue(int32_t index) override;
    uint32_t hasRole(int32_t index, int32_t roleBit, int primaryOnly) override;
    int checkTypeValue(int32_t index, const int32_t* hour) override;
    // The type folder joined with a file name of the type; null when out of range or when the path
    // does not fit in 260 characters.
    const char* getTypePathA(int32_t index) override;
    const char* getTypePathB(int32_t index) override;
    const char* getTypePathC(int32_t index) override;
    int32_t markTypeUsed(int32_t index) override;
    void loadTypes() override;
    // The creation record is the aircraft's (support/interfaces/aircraft_record.h): its type index
    // selects the type, or, with its name-lookup flag and index -1, its type name does.
    int loadType(ObjectCreateParams* params) override;

    // Reads "Planemodel.ini" of the working folder and every type of its data folder; an earlier
    // list is released first. 0 (and an empty list) without the file or the data folder.
    int readModuleSettings();
    // Frees every type, the settings' names and the input-object data.
    void releaseTypeList();
    // At each flight's load, with the framework's services acquired: the input-object flight start,
    // every type unmarked and unloaded, the module's default sounds found, the default pilot model
    // loaded.
    void resetTypesForFlight();
    // At the flight's end: the types' and the default pilot's models released, every type's
    // avionics released, the input-object flight end.
    void releaseFlightData();
    // The avionics module of the type (typedata/type_avionics.cpp), for the aircraft that becomes the
    // player's: nothing for the type already loaded, an index out of range or a type whose cockpit is
    // loaded. Otherwise the previous type's are released; with the gameplay option Avionics 0 the
    // settings' simple avionics module and data (both in the flight folder), else, for a type with
    // its own cockpit, the type's module (in the flight folder) and data file (in the type folder).
    // The module is loaded through DLL, its AVN acquired and given the data file; a type without a
    // module name loads none. -1.
    int32_t loadAvionics(int32_t index, int32_t avionicsOption, FltInterface* flt);
    // The type's cockpit marked unloaded; for the current type its avionics released, the AVN given
    // back and the module freed.
    void releaseAvionics(int32_t index);
    // releaseAvionics of every type whose cockpit is loaded, then the input-object flight end.
    void releaseAllAvionics();
    // The graphics option CockpitReflection, for the cockpit models loaded with the avionics.
    void setCockpitReflections(int32_t on) { cockpitReflections_ = on; }
    void setCockpitMirrors(int32_t on) { cockpitMirrors_ = on; }
    // The loaded avionics (null without).
    AvnInterface* avionics() const { return avn_; }
    // The part of loadType after the record: a type asked for by name (byName, index -1) gets its
    // index written; a type in range that is not loaded is marked and its resources are loaded
    // (typedata/type_resources.h); the graphics data path is set to the data folder. 1 when that
    // path was set.
    int loadTypeRequest(int32_t* typeIndex, int byName, const char* typeName);

    AircraftTypeRecord* record(int32_t index) const;
    const AircraftModuleSettings& settings() const { return settings_; }
    const char* dataFolder() const { return dataFolder_; }
    int32_t avionicsTypeIndex() const { return avionicsTypeIndex_; }
    int32_t pilotModel() const { return pilotModel_; }
    int32_t pilotHeadNode() const { return pilotHeadNode_; }

private:
    // One subfolder of the data folder, when it is a type.
    void readType(const char* folderName);
    // The cockpit seats of the type's own cockpit file, else of the default cockpit.
    void readCockpit(AircraftTypeRecord* record, IniFile& mainFile, const AircraftReadState& state);
    void deleteType(AircraftTypeRecord* record);
    const char* typePath(int32_t index, const char* name);

    AircraftModuleSettings settings_;
    PointerArray types_;  // AircraftTypeRecord*, fixed at the number of subfolders
    int32_t avionicsTypeIndex_ = -1;
    AvnInterface* avn_ = nullptr;
    char avionicsModule_[260] = {};  // the module name as loaded, to free it by the same name
    int32_t pilotModel_ = -1;
    int32_t cockpitReflections_ = 0;
    int32_t cockpitMirrors_ = 0;
    int32_t pilotHeadNode_ = -1;
    char startFolder_[260] = {};
    char dataFolder_[260] = {};
    char pathBuffer_[260] = {};
};
