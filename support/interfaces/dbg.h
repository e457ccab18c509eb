// DBG: the debug log. Its print operations do nothing; the two operations after the five slots
// reach the log sink that tests and the AIRHOST_LOG setting turn on (off otherwise).
#pragma once

class DbgInterface {
public:
    virtual void dbgEmpty0() = 0;
    virtual void dbgEmpty1(const char* text, int a, int b, int c) = 0;
    virtual void dbgEmpty2(const char* text, int a, int b) = 0;
    virtual void dbgSetDebugLevel(int level) = 0;
    virtual void dbgEmpty4(const char* text) = 0;

    // Log sink: 1 when lines are being kept; hands one formatted line to the sink.
    virtual int dbgLogEnabled() = 0;
    virtual void dbgLogLine(const char* text) = 0;

protected:
    ~DbgInterface() = default;
};
