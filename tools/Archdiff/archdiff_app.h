// The patch tool Archdiff: with [Archdiff] ApplyPatch in ".\Archdiff.ini" it applies that patch without
// a window; otherwise it shows its dialog, in which the user picks a source and a destination catalog
// and writes a patch. The dialog keeps its folders and file names in the settings file.
#pragma once

#include <iosfwd>

class IniFile;
namespace plat::dialog {
class Backend;
}

// The dialog's control ids.
constexpr int kArchdiffSourceEdit = 1011;
constexpr int kArchdiffDestinationEdit = 1010;
constexpr int kArchdiffBrowseSource = 1002;
constexpr int kArchdiffBrowseDestination = 1003;
constexpr int kArchdiffCreatePatch = 1014;
constexpr int kArchdiffClose = 2;

// What the program does once the host core runs and the settings are open: applies the patch the
// settings name (a failure is told on err) or runs the dialog. The exit code: 0 applied or closed,
// 1 applying failed.
int archdiffRun(IniFile& settings, plat::dialog::Backend& backend, std::ostream& err);

// The whole program: options ("--script FILE": the dialog's answers come from the file instead of the
// terminal; "--help"), the host core, the settings file, archdiffRun. Exit 2 for bad options, 1 when
// the core cannot start or applying failed.
int archdiffMain(int argc, char** argv);
