// What the test mission-control module shares with its tests.
#pragma once

#include <cstdint>

// "MCR": registered by a test; the module's screens note what is done to them ("briefing init").
class ScreenRecorder {
public:
    virtual void recNote(const char* event) = 0;

protected:
    ~ScreenRecorder() = default;
};

// "MCP": registered by the module beside MSN; tells the test what the module holds.
class MissionControlProbe {
public:
    // 1 while the module's mission-control object is its current one.
    virtual int probeIsCurrent() = 0;
    // How many of the five screen places hold a screen.
    virtual int probeScreenCount() = 0;
    // The mission-control folder as a support routine makes it the working folder (1/0).
    virtual int probeEnterMissionControlDirectory() = 0;
    // The speech concepts read: how many, and a fragment of one (slot -1 the caller, -2 the one
    // called, 0..7 the body); -9 outside the table.
    virtual int probeConceptCount() = 0;
    virtual int probeConceptFragment(int index, int slot) = 0;
    // Hands the registered speech system to the object, as a flight's start does (1 when there is one).
    virtual int probeUseSpeech() = 0;

protected:
    ~MissionControlProbe() = default;
};

// The mode settings file the module opens after the base start.
inline constexpr const char* kTestModeIni = "TestMode.ini";
