// The loadout screen (place 4 of a mission control's screens): the player prepares every aircraft of
// the player's flight before the flight: aircraft type, paint scheme, markings, number, the fuel and
// gun-ammunition fills and the stores on each weapon station (up to six station rows). It shows the
// resulting weights and the stores still left to the flight (the supply), and draws lines from each
// station row to its hardpoints on the aircraft's loadout picture with a marker on every hardpoint
// and a second one on every loaded hardpoint.
//
// The screen edits the mission's aircraft records in place: whatever the player leaves is what the
// flight is made from. Item 26 accepts and goes back (the mission's player aircraft type follows the
// player's record), item 27 accepts and flies (the player aircraft type kept as it was), item 1 opens
// its destination on top. Every operation after the MenuScreen contract may be overridden (the
// campaign's version adds prices and funds).
#pragma once

#include <cstdint>
#include <vector>

#include "support/list.h"
#include "support/menu_screen.h"

class DspBitmapSurface;
class DspInterface;
class GunTypeList;
class IniFile;
class LoadoutPlanner;
class MissionControlBase;
class ObjectTypeList;
class TxtInterface;
struct AircraftMissionRecord;
struct AircraftRecord;
struct AircraftTypeRecord;
struct MissionData;
struct WeaponRecord;
struct WeaponStationData;

// What the screen works with. Null lists are the running module's.
struct LoadoutServices {
    MissionControlBase* control = nullptr;  // the mission, its formations and nations
    TxtInterface* txt = nullptr;
    LoadoutPlanner* planner = nullptr;        // the stations and the supply (the module's context)
    ObjectTypeList* aircraftTypes = nullptr;  // null: the module's
    GunTypeList* gunTypes = nullptr;          // null: the module's
};

// One choice of a station row: a store (-1 empty) on a rack (-1 none), per hardpoint and in total.
struct StationOption {
    int32_t store = -1;
    int32_t rack = -1;
    int16_t perHardpoint = 0;
    int16_t total = 0;
};

// One station row: the hardpoints of a station group and the choices its list offers.
struct LoadoutStation {
    int32_t group = 0;
    int32_t hasPylonWeight = 0;
    void* listItem = nullptr;  // MenuList
    std::vector<const WeaponStationData*> hardpoints;
    std::vector<StationOption> options;
};

inline constexpr int kLoadoutRows = 6;
inline constexpr const char* kLoadoutTextFile = "LoadoutScreen.str";

class LoadoutScreen : public MenuScreen {
public:
    explicit LoadoutScreen(const LoadoutServices& services) : services_(services) {}
    ~LoadoutScreen() override;

    void Notify(int value) override;
    // Covered by a menu opened on top (the planning map, the roster), the station lines and markers,
    // which are the display's own surfaces and no items of the menu, are hidden; uncovered, they show
    // as they were.
    void Activate(int flag) override;
    int InputEvent(const InputMessage* message) override;
    void InitMenuCode() override;
    void ExitMenuCode() override;

    virtual void ApplyPlayerAircraftType();
    virtual void FillMemberList();
    virtual void OnMemberChanged();
    virtual void SelectMember();
    virtual void ReadMemberSelection();
    virtual void FillAircraftTypeList();
    virtual void OnAircraftTypeChanged();
    virtual void ShowAircraftType();
    virtual int ReadAircraftTypeSelection();
    virtual void FillTextureSetList();
    virtual void ClearTextureSetList();
    virtual void OnTextureSetChanged();
    virtual void ShowTextureSet();
    virtual int ReadTextureSetSelection();
    virtual void FillNationList();
    virtual void OnNationChanged();
    virtual void SelectNation();
    virtual int ReadNationSelection();
    virtual void FillSquadronList();
    virtual void ClearSquadronList();
    virtual void OnSquadronChanged();
    virtual void SelectSquadron();
    virtual void ReadSquadronSelection();
    virtual void FillNumberList();
    virtual void ClearNumberList();
    virtual void OnNumberChanged();
    virtual void SelectNumber();
    virtual void ReadNumberSelection();
    virtual void BuildStationRows();
    virtual void ResetStations();
    virtual void FillStationOptions(LoadoutStation* station);
    virtual void ShowStationSelections();
    virtual void ReadFuelAndAmmo();
    virtual void ComputeBaseWeights();
    virtual void ShowWeights();
    virtual const char* FormatWeight(float kilograms);
    virtual void InitSupply();
    virtual void ShowSupply();
    virtual void OnStationChanged(int station);
    virtual void RefreshStationOptions();
    virtual void CreateStationLines();
    virtual void DestroyStationLines();
    virtual void ApplyTextureSetMarkings();
    virtual void ReturnAllStores();

    // Read by tests and by the campaign's version.
    const std::vector<LoadoutStation>& stationRows() const { return stations_; }
    AircraftRecord* currentRecord() const { return record; }

    List typeValues;
    List nationValues;
    List squadronValues;
    MissionData* missionData = nullptr;
    AircraftMissionRecord* flight = nullptr;
    int32_t typeIndex = -1;
    int32_t memberIndex = 0;
    AircraftRecord* record = nullptr;
    AircraftTypeRecord* typeRecord = nullptr;
    int32_t quantityColumn = 0;
    int32_t priceColumn = 0;
    int32_t pricesShown = 0;
    float emptyWeight = 0.0f;
    float internalFuel = 0.0f;
    float gunAmmoWeight = 0.0f;
    char weightText[260] = {};
    std::vector<DspBitmapSurface*> lineSurfaces;
    DspBitmapSurface* loadedMarkers[32] = {};
    int loadedMarkerShown[32] = {};  // what setMarker last asked of each loaded marker

protected:
    // The part of a kind of one of the menu's items; null when it has none.
    void* itemPart(int id, int kind);
    void showItem(int id, int kind, int visible);
    // The store's record; null when the store list does not know it.
    WeaponRecord* storeRecord(int32_t store) const;
    // The hardpoint index of a station record inside 0..31, else -1.
    static int32_t hardpointIndex(const WeaponStationData* station);
    // The type folder's own INI file (opened with the folder as the working one); null without one.
    IniFile* openTypeIni() const;
    ObjectTypeList* aircraftTypes() const;
    int32_t flightSize() const;
    void setMarker(int32_t hardpoint, int visible);

    LoadoutServices services_;
    std::vector<LoadoutStation> stations_;
    DspInterface* dsp_ = nullptr;
    IniFile* menuIni_ = nullptr;
};

// The weight text of a mass: pounds rounded to the nearest 10 with thousands separators; the zero text
// (given) for 0 kg or less.
void loadoutFormatWeight(float kilograms, const char* zeroText, char* out, int size);
