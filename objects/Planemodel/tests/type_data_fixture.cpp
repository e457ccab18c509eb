/*
 * Joins fixed ini text with what a test adds, writes it to the temporary game folder and searches
 * the recorded log lines. Added text continues the last section unless it opens its own.
 */
#include "type_data_fixture.h"

#include <memory>

#include "support/module_entry.h"

namespace planetest {

std::string settingsText(const std::string& extra) {
    return "[AircraftData]\nDataDirectory=Types\n"
           "[Control001]\nName=PITCH\nType=RANGED_STATE\n"
           "[Control002]\nName=THROTTLE_CONTROL\nType=RANGED_STATE\n"
           "[Control003]\nName=FIRE\nType=SINGLE_EVENT\n" +
           extra;
}

std::string dataText(const std::string& extra) {
    // Extra starts inside [Body], so a leading "SystemName[001]=Seat" becomes a key of that
    // component.
    return "[AircraftData]\nEmptyMass=1000\nReferenceArea=10\nReferenceSpan=5\nComponent[001]=Body\n"
           "[Body]\nMaxExtentPosition=1,2,1\nMinExtentPosition=-1,-2,0\n" +
           extra;
}

std::string mainText(const std::string& extra, const std::string& dataFile) {
    // Extra starts inside [AircraftData], so "Baypage=Bay.bmp" needs no header.
    return "[AircraftData]\nAircraftDataFile=" + dataFile + "\n" + extra;
}

void TypeDataTest::SetUp() {
    dirPush();
    dirPop();
    baseline = mem.liveBlocks();
}

void TypeDataTest::writeType(const std::string& name, const std::string& data,
                             const std::string& main) const {
    write("Types/" + name + "/" + name + ".ini", main);
    write("Types/" + name + "/Data.ini", data);
}

bool TypeDataTest::logged(const std::string& part) const {
    // Matches case-sensitively anywhere within a single line.
    for (const std::string& line : log.lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

IniFile& ReaderTest::load(const std::string& text) {
    // Destroys the previous IniFile before its file is rewritten; references from earlier calls
    // dangle from here.
    ini_.reset();
    write("Data.ini", text);
    ini_ = std::make_unique<IniFile>("Data.ini", 0, 0, kIniReadReserve);
    return *ini_;
}

}  // namespace planetest
