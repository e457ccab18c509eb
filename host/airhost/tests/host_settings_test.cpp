// Airhost.ini that cannot be used says why: not found, unreadable, or without any of its sections.
#include "host/airhost/host_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/module_doubles.h"
#include "testing/temp_dir.h"

namespace {

TEST(HostSettingsProblems, EachUnusableFileIsReportedForWhatItIs) {
    testkit::CountingMem mem;
    testkit::TempDir dir;
    // The cases pass bare file names, so they resolve against the temporary directory only while
    // it is the working directory.
    testkit::ScopedWorkingDir cwd(dir.path());
    // The explicit length keeps the zero byte in the middle; without it the string would end after
    // four bytes. The 15 counts the 14 written bytes and the literal's closing zero.
    dir.write("Garbage.ini", std::string("\x7f\x01[\xfe\x00=\x91\r\nkey=\x03", 15));
    dir.write("Foreign.ini", "[Video]\r\nWidth=640\r\n");
    // A file written beneath it makes Folder.ini a directory, which exists but cannot be read as a
    // file.
    dir.write("Folder.ini/.keep", "");
    dir.write("Modules.ini", "[Modules]\r\nModule001=Inputdev\r\n");
    struct Case {
        const char* file;
        bool read;
        const char* problem;
    } cases[] = {
        {"Missing.ini", false, "Missing.ini not found"},
        {"Folder.ini", false, "Folder.ini cannot be read: Is a directory"},
        {"Garbage.ini", false,
         "Garbage.ini holds none of the sections [Airhost], [Missions], [Catalogs], [Modules]"},
        {"Foreign.ini", false,
         "Foreign.ini holds none of the sections [Airhost], [Missions], [Catalogs], [Modules]"},
        {"Modules.ini", true, ""},
    };
    for (const Case& c : cases) {
        HostSettings settings;
        std::string problem;
        EXPECT_EQ(readHostSettings(c.file, settings, &problem), c.read) << c.file;
        EXPECT_EQ(problem, c.problem);
        // Modules.ini lists one module; a refused file must leave the list empty.
        EXPECT_EQ(settings.modules.size(), c.read ? 1u : 0u);
    }
}

}  // namespace
