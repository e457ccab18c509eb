// The control layer: the owner, the start mode, mode steps, range selection, the commands and the
// messages they post.
#include <iterator>
#include <string>
#include <vector>

#include "avionics/Avionics/tests/radar_rig.h"
#include "services/Lexicon/str_writer.h"

namespace radartest {
namespace {

class RadarControlTest : public RadarTest {
protected:
    // A file of the rig with these modes and start mode (empty: no key).
    void loadModes(const std::string& modes, const std::string& startMode = "") {
        std::string data = "AvailableModes=" + modes +
                           "\r\nGroundMapRangeSetting=3,4\r\n"
                           "TerrainAvoidanceRangeSetting=1\r\n";
        if (!startMode.empty()) data += "StartMode=" + startMode + "\r\n";
        load({data});
    }
    // Detaches the radar and forgets the rig's aircraft, for the next case.
    void forgetAircraft() {
        radar.avnSetOwnerObject(nullptr);
        obj.objects.clear();
        objects.clear();
    }
    int32_t modeAfter(std::initializer_list<int> commands) {
        for (int c : commands) radar.avnHandleCommand(c);
        return radar.avnGetRadarMode();
    }
};

TEST_F(RadarControlTest, TheStartModeIsTheFilesOrTheNextAvailableOne) {
    struct Case {
        const char* modes;
        const char* startMode;
        int32_t expected;
    };
    const Case cases[] = {
        {"SEARCH", "", kRadarSearch},
        {"SEARCH, BORESIGHT", "BORESIGHT", kRadarBoresight},
        {"SEARCH, BORESIGHT", "ACQUISITION", kRadarSearch},  // a lock mode is no start mode
        {"SEARCH, TRACK, BORESIGHT", "TRACK", kRadarSearch},
        {"BORESIGHT, GROUND_MAP", "SEARCH", kRadarBoresight},  // not available: the next one
        {"GROUND_MAP, TERRAIN_AVOIDANCE", "HOJ", kRadarGroundMap},
        {"OFF, SEARCH", "OFF", kRadarOff},
        {"", "SEARCH", kRadarOff},
    };
    for (const Case& c : cases) {
        loadModes(c.modes, c.startMode);
        attachOwner();
        EXPECT_EQ(radar.avnGetRadarMode(), c.expected) << c.modes << " / " << c.startMode;
        forgetAircraft();
        EXPECT_EQ(radar.avnGetRadarMode(), kRadarOff);
    }
    EXPECT_TRUE(messages().empty()) << "attaching posts nothing";
}

TEST_F(RadarControlTest, AnOwnerWhoseInteger35IsSetKeepsTheRadarOffUntilPowerOn) {
    loadModes("SEARCH");
    testkit::OrderedObject& owner = aircraft(0, kOwnerPosition);
    owner.properties[35] = 1;
    radar.avnSetOwnerObject(&owner);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarOff);
    radar.avnHandleCommand(kAvionicsPower);
    EXPECT_EQ(radar.avnGetRadarMode(), kRadarSearch);
    EXPECT_EQ(messages(), std::vector<std::string>{"Radar mode SEARCH"});
}

TEST_F(RadarControlTest, CommandsStepThroughTheAvailableScanningModes) {
    struct Case {
        const char* modes;
        std::vector<int> commands;
        std::vector<int32_t> modesSeen;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"SEARCH, ACQUISITION, TRACK, BORESIGHT, GROUND_MAP",
         {25, 25, 25, 26},
         {kRadarBoresight, kRadarGroundMap, kRadarSearch, kRadarGroundMap},
         {"Radar mode BORE", "Radar mode MAP", "Radar mode SEARCH", "Radar mode MAP"}},
        // Only SEARCH: the steps change nothing and say nothing.
        {"SEARCH", {25, 26}, {kRadarSearch, kRadarSearch}, {}},
        // OFF among the modes is reached by stepping, without the power-off message.
        {"SEARCH, TERRAIN_AVOIDANCE, OFF",
         {25, 25, 25},
         {kRadarTerrainAvoidance, kRadarOff, kRadarSearch},
         {"Radar mode TA", "Radar mode OFF", "Radar mode SEARCH"}},
        // Power off and on; 25 and 26 while off power on.
        {"SEARCH, BORESIGHT",
         {24, 26, 24, 25},
         {kRadarOff, kRadarSearch, kRadarOff, kRadarSearch},
         {"Radar off", "Radar mode SEARCH", "Radar off", "Radar mode SEARCH"}},
        // Numbers outside 24..33, and 32 (the simplified radar's), change nothing.
        {"SEARCH, BORESIGHT", {0, 23, 32, 34, -1, 1000}, {1, 1, 1, 1, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        loadModes(c.modes);
        attachOwner();
        msg.messages.clear();
        std::vector<int32_t> seen;
        for (int command : c.commands) seen.push_back(modeAfter({command}));
        EXPECT_EQ(seen, c.modesSeen) << c.modes;
        EXPECT_EQ(messages(), c.texts) << c.modes;
        forgetAircraft();
    }
}

TEST_F(RadarControlTest, PowerOffClearsThePictureButSteppingToOffDoesNot) {
    load({"AvailableModes=OFF, SEARCH\r\n", "[TextureData]\r\n"});
    attachOwner();
    ASSERT_NE(radar.picture(), nullptr);
    float* picture = const_cast<float*>(radar.picture());
    picture[100] = 0.5f;
    radar.avnHandleCommand(kAvionicsNextMode);
    ASSERT_EQ(radar.avnGetRadarMode(), kRadarOff);
    EXPECT_EQ(picture[100], 0.5f);
    radar.avnHandleCommand(kAvionicsPower);  // on
    radar.avnHandleCommand(kAvionicsPower);  // off
    EXPECT_EQ(picture[100], 0.0f);
}

TEST_F(RadarControlTest, RangeCommandsWalkTheModesMask) {
    struct Case {
        std::vector<int> commands;
        std::vector<int32_t> indices;
        std::vector<std::string> texts;
    };
    // Ranges 10, 20, 40, 80 km; the search mask has the last three, the track mask the first three.
    const Case cases[] = {
        {{27, 27, 27}, {2, 3, 1}, {"Range 22 NM", "Range 43 NM", "Range 11 NM"}},
        // Down from the first of the mask finds range 1 outside it and comes back up to the same one.
        {{28}, {1}, {}},
        {{27, 28, 28}, {2, 1, 1}, {"Range 22 NM", "Range 11 NM"}},
    };
    for (const Case& c : cases) {
        load({"SearchRangeSetting=2,3,4\r\n"});
        attachOwner();
        EXPECT_EQ(radar.rangeIndex(), 1);
        EXPECT_FLOAT_EQ(radar.currentRange(), 20000.0f);
        EXPECT_EQ(radar.lockAllowed(), 1);
        msg.messages.clear();
        std::vector<int32_t> indices;
        for (int command : c.commands) {
            radar.avnHandleCommand(command);
            indices.push_back(radar.rangeIndex());
        }
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(messages(), c.texts);
        if (&c != &cases[std::size(cases) - 1]) forgetAircraft();
    }
    EXPECT_EQ(radar.lockAllowed(), 1);
    radar.avnHandleCommand(kAvionicsNextRange);
    radar.avnHandleCommand(kAvionicsNextRange);  // 80 km: no lock there
    EXPECT_EQ(radar.rangeIndex(), 3);
    EXPECT_EQ(radar.lockAllowed(), 0);
}

TEST_F(RadarControlTest, ARangeCommandWhileOffLeavesNoRange) {
    loadModes("SEARCH");
    attachOwner();
    radar.avnHandleCommand(kAvionicsPower);
    msg.messages.clear();
    radar.avnHandleCommand(kAvionicsNextRange);
    EXPECT_EQ(radar.rangeIndex(), -1);
    EXPECT_EQ(radar.currentRange(), 0.0f);
    radar.avnHandleCommand(kAvionicsPreviousRange);  // already -1: no second message
    EXPECT_EQ(messages(), std::vector<std::string>{"Range 0 NM"});
    // Power on from index -1 starts the search at the last range.
    radar.avnHandleCommand(kAvionicsPower);
    EXPECT_EQ(radar.rangeIndex(), 3);
}

TEST_F(RadarControlTest, WithoutAnOwnerThereIsNoTarget) {
    loadModes("SEARCH, ACQUISITION, TRACK");
    obj.calls.clear();
    EXPECT_EQ(radar.avnGetTargetID(), -1);
    EXPECT_EQ(radar.avnGetTargetRange(), -1.0f);
    GameObject* target = reinterpret_cast<GameObject*>(1);
    radar.avnGetTargetObject(&target);
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(radar.avnIsBoresightLock(), 0);
    radar.avnUpdate(0.1f);  // no owner: nothing steps
    radar.avnDrawRadarDisplay();
    EXPECT_EQ(radar.avnUpdateRWRWarning(), 0);
    EXPECT_EQ(obj.calls.size(), 0u);
}

// The texts are data: a text that is no pattern of one text (or one number) is posted as it stands,
// and a missing text posts nothing.
TEST_F(RadarControlTest, MessageTextsAreFilledOnlyWhenTheyFit) {
    ASSERT_TRUE(strTableWriteFile(core.dir.file("duredazu60.str").c_str(), {{"Off", "OFF"},
                                                                            {"Search", "SEARCH"},
                                                                            {"ModeChange", "Mode %d %s"},
                                                                            {"RadarOff", ""},
                                                                            {"Range", "Range %s %n"}}));
    text.txtUnloadTextFile("duredazu60.str");
    text.txtLoadTextFile("duredazu60.str");
    loadModes("SEARCH, BORESIGHT");
    attachOwner();
    for (int command : {24, 24, 27}) radar.avnHandleCommand(command);
    // Only two modes' names and no text 7 in the right place: "Mode %d %s" is text 2 here.
    EXPECT_TRUE(messages().empty());
    text.txtUnloadTextFile("duredazu60.str");
    ASSERT_TRUE(strTableWriteFile(core.dir.file("duredazu60.str").c_str(), {{"M0", "a"},
                                                                            {"M1", "b"},
                                                                            {"M2", "c"},
                                                                            {"M3", "d"},
                                                                            {"M4", "e"},
                                                                            {"M5", "f"},
                                                                            {"M6", "g"},
                                                                            {"ModeChange", "Mode %d %s"},
                                                                            {"RadarOff", ""},
                                                                            {"Range", "Range %s %n"}}));
    text.txtLoadTextFile("duredazu60.str");
    for (int command : {24, 24, 27}) radar.avnHandleCommand(command);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Mode %d %s", "Range %s %n"}));
}

}  // namespace
}  // namespace radartest
