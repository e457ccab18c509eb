/*
 * Runs the real radio module in a test core, with fake graphics, object and mission services
 * around it. The constructor registers the fakes and loads the modules in dependency order, and
 * the destructor undoes this in reverse. A test first builds a mission with playerFlight, may add
 * otherFlight, and then loads the menu, because the service reads the mission during its load. It
 * then drives the menu through pick or through scripted input and frames. What happened is read
 * back from the fakes' logs with said, render and ordersByMember.
 */
#include "services/Radiochat/tests/radio_host.h"

#include <fstream>

#include "host/core/interface_manager.h"
#include "platform/win/input_script.h"

namespace radiotest {

namespace {

testkit::CoreOptions options(testkit::FakeApp* app, const char* gameFolder) {
    testkit::CoreOptions o = testkit::CoreOptions().use(app);
    return gameFolder != nullptr ? o.inCurrentFolder() : o;
}

}  // namespace

RadioHost::RadioHost(const std::string& script, const char* gameFolder)
    : cwd(gameFolder ? std::make_unique<testkit::ScopedWorkingDir>(gameFolder) : nullptr),
      core(options(&app, gameFolder)) {
    plat::win::InputScript parsed = plat::win::parseInputScript(script);
    EXPECT_TRUE(parsed.errors.empty()) << (parsed.errors.empty() ? "" : parsed.errors[0].message);
    window.loadScript(parsed);
    window.showWindow(plat::win::kShowNormal);
    // Without a game folder, the modules and data files are copied into the core's own folder;
    // with one, they are used from where they stand.
    if (gameFolder == nullptr) {
        for (const char* module : {"Inputdev.so", "LexiconA.so", "Bindings.so", "Radiochat.so"})
            core.install(std::string(AIRHOST_GAME_DIR) + "/" + module);
        core.install(std::string(AIRHOST_GAME_DIR) + "/Controls/Default.ini", "Controls/Default.ini");
        core.install(std::string(AIRHOST_GAME_DIR) + "/Radiochat.ini");
        core.install(std::string(AIRHOST_GAME_DIR) + "/RadioText.str");
    }
    // The service asks for these masks by name at each load. otherFlight sets the same 0x2 to mark
    // a formation as identified.
    obj.statusFlags = {{"REMOTEOBJECT", 0x1}, {"IDENTIFIED", 0x2}};
    // Key 1 is the element size and key 2 the section size, as applyEnableRules asks for them.
    msn.positionCounts = {{1, 2}, {2, 2}};
    EXPECT_EQ(core.im().imRegisterInterface("GFX", static_cast<GfxInterface*>(&gfx), nullptr), 1);
    EXPECT_EQ(core.im().imRegisterInterface("OBJ", static_cast<ObjInterface*>(&obj), nullptr), 1);
    EXPECT_EQ(core.im().imRegisterInterface("MSN", static_cast<MsnInterface*>(&msn), nullptr), 1);
    EXPECT_EQ(core.load("Inputdev"), 1);
    EXPECT_EQ(core.load("LexiconA"), 1);
    EXPECT_EQ(core.load("Bindings"), 1);
    ctl = core.acquire<CtlInterface>("CTL");
    EXPECT_NE(ctl, nullptr);
    // A failed EXPECT does not stop the constructor, hence the null check.
    if (ctl != nullptr) {
        ctl->ctlSetControlFolder("Controls");
        EXPECT_EQ(ctl->ctlLoadBindings("Default.ini", 1), 1);
        ctl->ctlActivate(1);
    }
    EXPECT_EQ(core.load("Radiochat"), 1);
    com = core.acquire<ComInterface>("COM");
    EXPECT_NE(com, nullptr);
}

// Interfaces are released before the modules that provide them are unloaded, and Radiochat goes
// first because it uses the others.
RadioHost::~RadioHost() {
    if (com != nullptr) core.release("COM", com);
    EXPECT_EQ(core.unload("Radiochat"), 1);
    // Checked right after the unload: a count above 0 would mean that the radio module kept a
    // reference to a fake.
    for (const char* code : {"GFX", "OBJ", "MSN"}) EXPECT_EQ(core.count(code), 0) << code << " given back";
    if (ctl != nullptr) {
        ctl->ctlActivate(0);
        core.release("CTL", ctl);
    }
    EXPECT_EQ(core.unload("Bindings"), 1);
    EXPECT_EQ(core.unload("LexiconA"), 1);
    EXPECT_EQ(core.unload("Inputdev"), 1);
    core.im().imUnregisterInterface("MSN");
    core.im().imUnregisterInterface("OBJ");
    core.im().imUnregisterInterface("GFX");
}

void RadioHost::clearMission() {
    // The service holds pointers into the mission data, so it has to let go before the records are
    // destroyed.
    if (com != nullptr) com->comUnloadRadioMenu();
    // The list's nodes do not free their records, so each record is destroyed before the list is
    // cleared.
    for (ListNode* node = data.aircraftMissions.first(); node != nullptr; node = node->next)
        missionRecordDestroy(static_cast<MissionRecordCommon*>(node->data));
    data.aircraftMissions.listClear();
    mission = nullptr;
    status.flights.blockArrayFree();
    obj.objects.clear();
    obj.playerObject = msn.playerObject = kNoObject;
    members.clear();
    formations.clear();
    msn.radioMessages.clear();
    msn.relationsToPlayer.clear();
}

// Makes flight 0 the player's, with n members and the player at position p; further flights stay
// blank until otherFlight fills them. It replaces any earlier mission and unloads the menu, so a
// load has to follow.
void RadioHost::playerFlight(int n, int p, int elementSize, int sectionSize, int flights) {
    clearMission();
    msn.positionCounts = {{1, elementSize}, {2, sectionSize}};
    data.header.missionKind = 1;
    data.playerMissionIndex = 0;
    data.playerPosition = p;
    mission = aircraftMissionCreate();
    ASSERT_NE(mission, nullptr);
    mission->size = static_cast<int16_t>(n);
    mission->formationType = 0;
    data.aircraftMissions.listAppend(mission);
    ASSERT_TRUE(status.flights.blockArrayAlloc(flights));
    for (int f = 0; f < flights; ++f) flightRecordInit(*status.flights.record(f));
    FlightRecord& own = *status.flights.record(0);
    own.alive = own.size = static_cast<int16_t>(n);
    members.clear();
    for (int i = 0; i < n; ++i) {
        // The object fake receives the address of the new element, so members must be a container
        // that keeps its elements in place while growing.
        members.emplace_back();
        // The record has room for a limited number of ids; members beyond it exist as objects
        // only.
        if (i < kMissionMembers) own.members[i] = handle(i);
        obj.add(handle(i), &members.back());
    }
    // For a position outside the flight the player object stays kNoObject, and a test that needs
    // one sets it itself.
    if (p >= 0 && p < n) obj.playerObject = msn.playerObject = handle(p);
    msn.missionData = &data;
    msn.missionStatus = &status;
}

// The index must lie from 1 to below the flights count given to playerFlight, since index 0 is the
// player's own flight.
testkit::OrderedObject& RadioHost::otherFlight(int index, double x, double y, double z) {
    formations.emplace_back();
    testkit::OrderedObject& formation = formations.back();
    formation.position = DVec3{x, y, z};
    formation.setObjectFlags(0x2);  // IDENTIFIED
    const ObjectHandle id = objectHandleMake(2, index);
    obj.add(id, &formation);
    FlightRecord& flight = *status.flights.record(index);
    flight.formation = id;
    flight.alive = flight.size = 2;
    return formation;
}

void RadioHost::pick(std::initializer_list<int> numbers) {
    com->comToggleMenu();
    // comSelectItem counts one higher than the number shown: pick({7}) selects 8.
    for (int n : numbers) com->comSelectItem(n + 1);
}

void RadioHost::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        app.appProcessMessages();
        ctl->ctlUpdate(dt);
    }
}

// Hands over the log and leaves it empty, so the next call returns only newer messages.
std::vector<Said> RadioHost::said() { return std::exchange(msn.radioMessages, {}); }

// Returns the drawn lines, with "-" before each one drawn in the disabled colour. The first line,
// the title, never gets the mark.
std::vector<std::string> RadioHost::render(const std::string& disabledColour) {
    gfx.calls.clear();
    com->comRender();
    std::vector<std::string> lines;
    std::string colour;
    for (const std::string& call : gfx.calls) {
        const std::string setColour = "gfxSetTextColor ";
        const std::string drawText = "gfxDrawTextRel ";
        if (call.rfind(setColour, 0) == 0) colour = call.substr(setColour.size());
        if (call.rfind(drawText, 0) != 0) continue;
        // "gfxDrawTextRel <text> x y 0 0": the text is what stands before the last four fields.
        std::string text = call.substr(drawText.size());
        // Cutting from the right keeps spaces inside the text: "3. Go home 0.1 0.2 0 0" becomes
        // "3. Go home".
        for (int field = 0; field < 4; ++field) text = text.substr(0, text.rfind(' '));
        lines.push_back((!lines.empty() && colour == disabledColour ? "-" : "") + text);
    }
    return lines;
}

std::vector<std::vector<int32_t>> RadioHost::ordersByMember() const {
    std::vector<std::vector<int32_t>> all;
    // 36, 43 and 64 are the state and refusal queries the service sends by itself while choosing
    // whom to order.
    for (const testkit::OrderedObject& m : members) all.push_back(m.orderCodes({36, 43, 64}));
    return all;
}

void RadioHost::writeFile(const std::string& name, const std::string& text) const {
    std::ofstream out(core.dir.file(name), std::ios::binary);
    out << text;
}

}  // namespace radiotest
