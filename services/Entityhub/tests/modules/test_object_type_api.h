// Interfaces shared by the object manager tests and their small object-type modules.
#pragma once

// "REC": registered by a test; the test modules note what the object manager asks of them
// ("init", "exit", "load", "unload", "list", "create", "id <handle>", "destroy <handle>").
class TypeRecorder {
public:
    virtual void recNote(const char* module, const char* event) = 0;

protected:
    ~TypeRecorder() = default;
};
