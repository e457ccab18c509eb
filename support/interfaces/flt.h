// FLT: the flight engine (module Aerodyn). The host runs one flight at a time with fltRunFlight; the
// other operations serve the modules that take part in a flight.
#pragma once

// Operations in slot order.
class FltInterface {
public:
    // Loads and runs a flight from the folder's start-up file: 1 when it could not be loaded or ended
    // with the quit code, 0 when it ended with the exit code.
    virtual int fltRunFlight(const char* folder, const char* startupFile) = 0;
    // Ends the running flight at the end of the frame with this code (1 exit).
    virtual void fltEndFlight(int code) = 0;
    virtual float fltGetTimeCompression() = 0;
    virtual int fltIsPaused() = 0;
    // 0 when the pause is refused.
    virtual int fltSetPaused(int flag) = 0;
    // An empty path gives ".\".
    virtual void fltSetScreenShotFolder(const char* path) = 0;
    virtual void fltTakeScreenShot() = 0;
    // The folder fltRunFlight was given, copied within size.
    virtual void fltGetFlightFolder(char* buffer, int size) = 0;
    // Simulation steps per second of the last frame.
    virtual float fltGetUpdateRate() = 0;

protected:
    ~FltInterface() = default;
};
