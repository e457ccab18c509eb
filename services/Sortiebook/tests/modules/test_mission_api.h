// Interfaces shared by the mission manager tests and their small test modules.
#pragma once

// "REC": registered by a test; the test modules note their start and stop in it.
class MissionRecorder {
public:
    virtual void recNote(const char* module, const char* event) = 0;

protected:
    ~MissionRecorder() = default;
};

// The object a test module registers under its code (MSN for the mission-control stand-ins): the
// mission manager only holds it, the test asks it whose it is.
class ModuleIdentity {
public:
    virtual const char* identityName() = 0;

protected:
    ~ModuleIdentity() = default;
};
