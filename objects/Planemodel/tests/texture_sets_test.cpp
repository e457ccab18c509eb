// The texture sets of a type's main file kept in step with its texture folders: missing folders
// dropped and the rest renumbered, folder names in any case, unlisted folders added, values taken
// from each folder's TextureSet.ini, and the main file written only when something changed.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

#include "objects/Planemodel/typedata/texture_sets.h"
#include "support/paths.h"
#include "testing/temp_dir.h"
#include "type_data_fixture.h"

namespace planetest {
namespace {

// For its scope, this thread loses the file-permission override a root user has, so that a folder
// without permissions cannot be entered; given back at the end. `dropped` tells whether it was there
// to lose (or not needed, for another user).
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        if (geteuid() != 0) {
            dropped = true;
            return;
        }
        if (syscall(SYS_capget, &header_, data_) != 0) return;
        saved_ = data_[0].effective;
        data_[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped = syscall(SYS_capset, &header_, data_) == 0;
    }
    ~WithoutPermissionOverride() {
        if (geteuid() != 0 || !dropped) return;
        data_[0].effective = saved_;
        syscall(SYS_capset, &header_, data_);
    }
    bool dropped = false;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data_[2]{};
    uint32_t saved_ = 0;
};

class TextureSetTest : public TypeDataTest {
protected:
    // Runs the sync on Type/Type.ini with Type as the working folder; the file is then read back.
    int sync() {
        testkit::ScopedWorkingDir cwd(core.dir.file("Type"));
        IniFile main("Type.ini", 0, 0, kIniReadReserve);
        return syncTextureSets(main);
    }
    std::string value(const char* section, const char* key) {
        IniFile ini("Type\\Type.ini", 0, 0, kIniReadReserve);
        char text[260];
        ini.iniGetString(section, key, "(missing)", text, sizeof text);
        return text;
    }
    bool hasSection(const char* section) {
        IniFile ini("Type\\Type.ini", 0, 0, kIniReadReserve);
        return ini.iniSectionExists(section) != 0;
    }
    void setFile(const std::string& folder, const std::string& keys) {
        write("Type/" + folder + "/TextureSet.ini", "[TextureSet]\n" + keys);
    }
};

// Sets 001, 002 and 004 (003 missing): only the first two are listed; 004's folder is taken in as
// an unlisted folder with the next free number. A folder whose name differs in case is found.
TEST_F(TextureSetTest, SetsInARowAndUnlistedFolders) {
    write("Type/Type.ini", "[TextureSet001]\nDirectory=navy\n[TextureSet002]\nDirectory=Desert\n"
                           "[TextureSet004]\nDirectory=Winter\n");
    setFile("Navy", "Name=Navy Blue\nNation=North\nSpecular=0.5\n");
    setFile("Desert", "Name=Sand\n");
    setFile("Winter", "Name=Snow\nReflection=0.2\n");
    write("Type/Empty/Readme.txt", "no set here");
    EXPECT_EQ(sync(), 1);
    EXPECT_EQ(value("TextureSet001", "Directory"), "navy");  // kept: the folder exists as Navy
    EXPECT_EQ(value("TextureSet001", "Name"), "Navy Blue");
    EXPECT_EQ(value("TextureSet001", "Nation"), "North");
    EXPECT_FLOAT_EQ(std::stof(value("TextureSet001", "Specular")), 0.5f);
    EXPECT_FLOAT_EQ(std::stof(value("TextureSet001", "Glossiness")), 0.0f);  // copied in every case
    EXPECT_EQ(value("TextureSet003", "Directory"), "Winter");
    EXPECT_EQ(value("TextureSet003", "Name"), "Snow");
    EXPECT_EQ(value("TextureSet004", "Directory"), "Winter");  // not counted, left as it was
    EXPECT_FALSE(hasSection("TextureSet005"));                 // Empty holds no TextureSet.ini
}

TEST_F(TextureSetTest, MissingFoldersAreDroppedAndTheRestRenumbered) {
    write("Type/Type.ini", "[TextureSet001]\nDirectory=Gone\n[TextureSet002]\nDirectory=\n"
                           "[TextureSet003]\nDirectory=Kept\nName=Old\n");
    setFile("Kept", "Name=New\n");
    EXPECT_EQ(sync(), 1);
    EXPECT_EQ(value("TextureSet001", "Directory"), "Kept");
    EXPECT_EQ(value("TextureSet001", "Name"), "New");
    EXPECT_FALSE(hasSection("TextureSet002"));
    EXPECT_FALSE(hasSection("TextureSet003"));
    EXPECT_TRUE(logged("folder Gone not found, the set is removed"));
}

// A folder that exists but cannot be entered, and a Directory that names no subfolder of the type,
// keep their sets; nothing is read or written outside the type folder.
TEST_F(TextureSetTest, FoldersThatCannotBeEnteredKeepTheirSets) {
    const std::string text =
        "[TextureSet001]\nDirectory=Locked\nName=A\n[TextureSet002]\nDirectory=..\\Outside\n"
        "[TextureSet003]\nDirectory=C:\\Paint\n";
    write("Type/Type.ini", text);
    setFile("Locked", "Name=B\n");
    write("Outside/Keep.txt", "");
    ASSERT_EQ(chmod(core.dir.file("Type/Locked").c_str(), 0), 0);
    {
        WithoutPermissionOverride user;
        if (!user.dropped) {
            chmod(core.dir.file("Type/Locked").c_str(), 0755);
            GTEST_SKIP() << "this root user cannot give up its permission override";
        }
        EXPECT_EQ(sync(), 0);
    }
    chmod(core.dir.file("Type/Locked").c_str(), 0755);
    EXPECT_EQ(read("Type/Type.ini"), text);
    EXPECT_FALSE(core.dir.exists("Outside/TextureSet.ini"));
    EXPECT_TRUE(logged("folder Locked cannot be entered, the set is kept"));
    EXPECT_TRUE(logged("..\\Outside is not a folder of the type"));
}

// A folder whose TextureSet.ini lacks [TextureSet] (or has none) gets one from the main file.
TEST_F(TextureSetTest, AFolderWithoutItsFileGetsOneFromTheMainFile) {
    write("Type/Type.ini", "[TextureSet001]\nDirectory=Plain\nName=Grey\nSquadron=VF-1\nSpecular=0.25\n");
    write("Type/Plain/Readme.txt", "");
    EXPECT_EQ(sync(), 0);
    IniFile set("Type\\Plain\\TextureSet.ini", 0, 0, kIniReadReserve);
    char text[64];
    set.iniGetString("TextureSet", "Name", "", text, sizeof text);
    EXPECT_STREQ(text, "Grey");
    set.iniGetString("TextureSet", "Squadron", "", text, sizeof text);
    EXPECT_STREQ(text, "VF-1");
    EXPECT_FLOAT_EQ(set.iniGetFloat("TextureSet", "Specular", 0.0f), 0.25f);
}

// A main file whose sets match their folders is not written: its text stays byte for byte, comments
// included.
TEST_F(TextureSetTest, AMainFileInStepIsNotWritten) {
    const std::string text = "; the jet\n[TextureSet001]\nDirectory=Navy\nName=Navy Blue\nNation=North\n"
                             "Squadron=VF-1\nSpecular=0.5\nGlossiness=0.4\nReflection=0\n";
    write("Type/Type.ini", text);
    setFile("Navy",
            "Name=navy blue\nNation=North\nSquadron=VF-1\nSpecular=0.50\nGlossiness=0.4\nReflection=0\n");
    EXPECT_EQ(sync(), 0);
    EXPECT_EQ(read("Type/Type.ini"), text);
    // Two empty names differ: the key is set (and the file written) only when the main file lacks it.
    setFile("Navy", "Nation=North\nSquadron=VF-1\nSpecular=0.5\nGlossiness=0.4\nReflection=0\n");
    write("Type/Type.ini",
          "[TextureSet001]\nDirectory=Navy\nName=\nNation=North\nSquadron=VF-1\nSpecular=0.5\n"
          "Glossiness=0.4\nReflection=0\n");
    EXPECT_EQ(sync(), 0);
    write("Type/Type.ini", "[TextureSet001]\nDirectory=Navy\nNation=North\nSquadron=VF-1\nSpecular=0.5\n"
                           "Glossiness=0.4\nReflection=0\n");
    EXPECT_EQ(sync(), 1);
    EXPECT_EQ(value("TextureSet001", "Name"), "");
}

}  // namespace
}  // namespace planetest
