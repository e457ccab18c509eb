// The bring-up of the aircraft type-data tests: module memory that counts its blocks, a log that
// keeps its lines, and the core's file manager over a temporary game folder that is the working
// folder. Files are written as the tests need them; the helpers build the smallest settings, main
// and data files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "objects/Planemodel/typedata/read_state.h"
#include "support/ini_file.h"
#include "testing/core_bringup.h"
#include "testing/module_doubles.h"

namespace planetest {

// "Planemodel.ini" with DataDirectory=Types and three controls (PITCH, THROTTLE_CONTROL, FIRE);
// extra text is appended.
std::string settingsText(const std::string& extra = "");
// An aircraft data file with one root component "Body" (EmptyMass 1000, ReferenceArea 10, span 5);
// extra text is appended to the file.
std::string dataText(const std::string& extra = "");
// A main file naming Data.ini (or another data file); extra text is appended.
std::string mainText(const std::string& extra = "", const std::string& dataFile = "Data.ini");

class TypeDataTest : public ::testing::Test {
protected:
    // The file manager's folder stack keeps its block once it has one: made here, so that a test
    // can count the blocks it leaves against `baseline`.
    void SetUp() override;
    void write(const std::string& path, const std::string& text) const { core.dir.write(path, text); }
    // Types/<name>/<name>.ini and Types/<name>/Data.ini.
    void writeType(const std::string& name, const std::string& data = dataText(),
                   const std::string& main = mainText()) const;
    // The file's bytes ("" when it cannot be read).
    std::string read(const std::string& path) const {
        return core.dir.exists(path) ? core.dir.read(path) : "";
    }
    bool logged(const std::string& part) const;

    testkit::CountingMem mem;
    testkit::RecordingDbg log;
    testkit::CoreBringup core{testkit::CoreOptions().withoutRegistry()};
    size_t baseline = 0;
};

// A test of the readers of one data file: the text is written as "Data.ini" and read into `ini`
// (replaced by each call of load); the state has the reference values and centre of gravity the
// test sets.
class ReaderTest : public TypeDataTest {
protected:
    IniFile& load(const std::string& text);
    void unload() { ini_.reset(); }
    AircraftReadState state;

private:
    std::unique_ptr<IniFile> ini_;
};

}  // namespace planetest
