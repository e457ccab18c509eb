/*
 * Runs the real aircraft module type against in-memory services, with settings and type data
 * written as text by the fixture. SetUp swaps the global interface manager for a table that
 * records gets and releases, and fills it with the fixture's own services. A test then calls
 * start() to write the files, attach and load the module, and make() to create aircraft from a
 * record such as airborne() returns. TearDown undoes this in reverse and checks that the gets and
 * releases balance.
 */
#include "objects/Planemodel/tests/aircraft_fixture.h"

#include "objects/module_state.h"
#include "objects/vehicle_module.h"
#include "support/ini_file.h"
#include "support/module_globals.h"

namespace planetest {

// A second registration under the same code replaces the first; the module handle is ignored.
int TableIm::imRegisterInterface(const char* code, void* object, ModuleHandle) {
    registered[code] = object;
    return 1;
}

// Returns 1 if the code was registered and 0 if not; hold counts stay as they are.
int TableIm::imUnregisterInterface(const char* code) { return static_cast<int>(registered.erase(code)); }

// The request is logged before the lookup, so failed ones appear in calls too. An unknown code
// leaves the caller's pointer untouched and takes no hold.
int TableIm::imGetInterface(const char* code, void** pointer) {
    calls.push_back(std::string("get ") + code);
    auto it = registered.find(code);
    if (it == registered.end()) return 0;
    *pointer = it->second;
    ++holds[code];
    return 1;
}

int TableIm::imReleaseInterface(const char* code, void** pointer) {
    // Releasing clears the pointer, so a second release through it stops here and neither logs nor
    // lowers the count.
    if (pointer == nullptr || *pointer == nullptr) return 0;
    calls.push_back(std::string("release ") + code);
    --holds[code];
    *pointer = nullptr;
    return 1;
}

// Sums the counts of all codes: two gets and one release give 1.
int TableIm::held() const {
    int n = 0;
    for (const auto& [code, count] : holds) n += count;
    return n;
}

int FileOpt::optGetOptions(IniFile** options) {
    // The file is opened on the first request and shared by later ones, so Options.ini has to be
    // written before anything asks for it.
    if (ini == nullptr) ini = std::make_unique<IniFile>("Options.ini", 0, 0, kIniReadReserve);
    *options = ini.get();
    return 1;
}

void FileOpt::optReleaseOptions(IniFile** options) {
    // Only the caller's pointer is cleared; the file object stays owned by ini until TearDown
    // resets it.
    if (options != nullptr) *options = nullptr;
}

// The extra text lands after the last control section, so it should open with a section header of
// its own or its keys join Control006.
std::string jetSettings(const std::string& extra) {
    return "[AircraftData]\nDataDirectory=Types\nTextFile=JetText.str\n"
           "[BaseSoundType]\nEngineSoundName=Whine\nLandingSoundName=Thud\n"
           "[Effects]\nAircraftSmokeEffect=Smoke\nEngineFireEffect=Fire\nContrailEmitter=Trail\n"
           "AfterburnerMaterial=Flame\n"
           "[Flame]\nBlendOp=ADD\n"
           "[Light]\nMaxVertexCount=8\nMaxIndexCount=12\n"
           "[AIData]\nAileronDeltaRoll=1\nAileronRollRate=0.5\nElevatorDeltaPitch=2\nElevatorPitchRate=0.5\n"
           "PitchForAltitude=0.01\nPitchForVerticalVelocity=0.05\nMinPitchForAltitude=-20\n"
           "MaxPitchForAltitude=20\n"
           "[PilotGLimits]\nBlackoutStartG=5\nBlackoutAmount=0.1\nRedoutStartG=-2\nRedoutAmount=0.2\n"
           "RestoreRate=0.05\n"
           "[Control001]\nName=PITCH\nType=RANGED_STATE\n"
           "[Control002]\nName=ROLL\nType=RANGED_STATE\n"
           "[Control003]\nName=RUDDER\nType=RANGED_STATE\n"
           "[Control004]\nName=THROTTLE\nType=RANGED_STATE\n"
           "[Control005]\nName=AUTOPILOT\nType=SINGLE_EVENT\n"
           "[Control006]\nName=AI_CONTROL\nType=SINGLE_EVENT\n" +
           extra;
}

std::string jetData(const std::string& flightControl) {
    return "[AircraftData]\nEmptyMass=1000\nEmptyInertia=4000,2000,5000\nReferenceArea=1\nReferenceSpan=1\n"
           "DefaultArmorThickness=0\n"
           "Component[001]=Body\nComponent[002]=Wing\nComponent[003]=Tail\n"
           "[MissionData]\nAircraftRole=FIGHTER\n"
           "[FlightControl]\n" +
           flightControl +
           "[Sound]\nLandingSoundName=Thud\n"
           "[Body]\nMaxExtentPosition=1,2,1\nMinExtentPosition=-1,-2,-0.5\nMassFraction=0\n"
           "HasAeroCoefficients=TRUE\nCD0=0.1\nLiftSurface=FALSE\n"
           "CollisionPoint[001]=0,2,-0.5\n"
           "SystemName[001]=Engine\nSystemName[002]=BodyTank\n"
           "[Wing]\nParentComponentName=Body\nMaxExtentPosition=3,1,0.1\nMinExtentPosition=-3,-1,-0.1\n"
           "MassFraction=0.2\nHasAeroCoefficients=TRUE\nCL0=0.1\nCLa=5\nLiftSurface=TRUE\n"
           "XacMachTableNumData=1\nXacMachTableDeltaX=1\nXacMachTableStartX=0\nXacMachTableData=0\n"
           "CheckStall=TRUE\nAlphaStall=10\nAlphaMax=14\nAlphaDepart=18\nStallHysteresis=0.5\n"
           "StallMoment=-0.01\nStallDrag=0.2\nPostStallZeroLiftAlpha=45\nYmac=0\n"
           "SystemName[001]=WingTank\n"
           "[Tail]\nParentComponentName=Body\nMaxExtentPosition=1,-2,1\nMinExtentPosition=-1,-3,0\n"
           "MassFraction=0.1\nHasAeroCoefficients=TRUE\nCL0=0\nCLa=2\nLiftSurface=TRUE\n"
           "XacMachTableNumData=1\nXacMachTableDeltaX=1\nXacMachTableStartX=0\nXacMachTableData=0\n"
           "CheckStall=FALSE\n"
           "[Engine]\nSystemType=JET_ENGINE\nEngineID=1\nInputName=THROTTLE\nSLThrustDry=10000\n"
           "ThrustAngles=0,0,0\nThrustPosition=0,-2,0\n"
           "[BodyTank]\nSystemType=FUEL_TANK\nMaxFuelAmount=100\nFuelTankID=1\n"
           "[WingTank]\nSystemType=FUEL_TANK\nMaxFuelAmount=100\nFuelTankID=2\n";
}

void AircraftTest::SetUp() {
    TypeDataTest::SetUp();
    // Kept so that TearDown can put the global manager back.
    previousIm = moduleGlobals().im;
    moduleGlobals().im = &im;
    objectModuleState() = ObjectModuleState{};
    aircraftModule() = AircraftModuleValues{};
    // Each service is cast to its interface before it becomes a void pointer, because the getter
    // hands back that same address and a base may not start where the whole object does.
    im.registered["GFX"] = static_cast<GfxInterface*>(&gfx);
    im.registered["PTS"] = static_cast<PtsInterface*>(&pts);
    im.registered["SND"] = static_cast<SndInterface*>(&snd);
    im.registered["OBJ"] = static_cast<ObjInterface*>(&obj);
    im.registered["WLD"] = static_cast<WldInterface*>(&wld);
    im.registered["ENV"] = static_cast<EnvInterface*>(&env);
    im.registered["TER"] = static_cast<TerInterface*>(&terrain);
    im.registered["MSN"] = static_cast<MsnInterface*>(&msn);
    im.registered["MSG"] = static_cast<MsgInterface*>(&msg);
    im.registered["CTL"] = static_cast<CtlInterface*>(&ctl);
    im.registered["VMG"] = static_cast<VmgInterface*>(&vmg);
    im.registered["OPT"] = static_cast<OptInterface*>(&opt);
    obj.statusFlags = {{"AIR", 0x1},           {"MISSILE", 0x2},   {"REMOTEOBJECT", 0x4}, {"NETOBJECT", 0x8},
                       {"PLAYEROBJECT", 0x10}, {"FRIENDLY", 0x20}, {"ENEMY", 0x40},       {"NEUTRAL", 0x80}};
    // Indexes count from 0 in the order of the control sections in jetSettings: Control001, PITCH,
    // is 0.
    obj.controls = {{"PITCH", 0},    {"ROLL", 1},      {"RUDDER", 2},
                    {"THROTTLE", 3}, {"AUTOPILOT", 4}, {"AI_CONTROL", 5}};
    obj.types["Decoymodel"] = 6;
    obj.groups["CounterMeasureGroup"] = 7;
    ctl.active = 1;
    snd.types = {"Whine", "Thud"};
    pts.effectTypes = {"Smoke", "Fire"};
    pts.emitterTypes = {"Trail"};
    model = std::make_unique<testkit::RecordingModel>();
    gfx.modelNames = {"Jet"};
    // A plain pointer: the fixture's model member owns the object.
    gfx.models = {model.get()};
    gfx.makeInstances = true;
    gfx.makeMeshes = true;
    gfx.makeLights = true;
}

void AircraftTest::TearDown() {
    // Aircraft go first, while their module type is still loaded.
    for (GameObject* a : aircraft) a->destroyObject();
    aircraft.clear();
    if (started) {
        aircraftModuleType().unload();
        aircraftModuleType().detach();
    }
    opt.ini.reset();
    moduleGlobals().im = previousIm;
    // Checked only after unload and detach, so that holds the module keeps while loaded are not
    // counted as leaks.
    EXPECT_EQ(im.held(), 0) << "every interface given back";
    objectModuleState() = ObjectModuleState{};
    vehicleModuleState() = VehicleModuleState{};
    aircraftModule() = AircraftModuleValues{};
}

void AircraftTest::start(const std::string& options, const std::string& data, const std::string& main,
                         const std::string& settings) {
    // The files must exist before attach and load run.
    write("Planemodel.ini", jetSettings(settings));
    write("Options.ini", options);
    writeType("Jet", data, main);
    ASSERT_EQ(aircraftModuleType().attach(), 1);
    // Set once attach has succeeded, so TearDown detaches even if a later assertion fails. A
    // failed assertion returns from start() only, not from the calling test.
    started = true;
    ASSERT_EQ(aircraftModuleType().typeList().getTypeCount(), 1);
    ASSERT_EQ(aircraftModuleType().load(), 1);
}

Aircraft* AircraftTest::make(const AircraftRecord& record) {
    // createObject takes a pointer to a mutable record, so it gets a copy and the caller's stays
    // unchanged.
    AircraftRecord copy = record;
    GameObject* o = aircraftModuleType().createObject(&copy);
    if (o == nullptr) return nullptr;
    // Remembered for TearDown to destroy; callers don't own the result.
    aircraft.push_back(o);
    return static_cast<Aircraft*>(o);
}

AircraftRecord AircraftTest::airborne(double height, float speed) const {
    AircraftRecord r{};
    std::snprintf(r.head.name, sizeof r.head.name, "Jet");
    r.head.position = DVec3{1000.0, 1000.0, height};
    r.head.speed = speed;
    // Index 0 is the Jet, the one type start() expects.
    r.aircraftType = 0;
    // The zeroed record would say 0 here and in the station loads, so -1 is written explicitly.
    r.catapultIndex = -1;
    r.fuelPercent = 100;
    r.ammoPercent = 100;
    for (StationLoad& l : r.loads) l = StationLoad{-1, -1, 0, 0};
    return r;
}

}  // namespace planetest
