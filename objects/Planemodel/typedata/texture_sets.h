// The texture sets (paint schemes) of an aircraft type: the TextureSet%03d sections of its main
// file, each naming a subfolder of the type folder (Directory) that may hold a "TextureSet.ini"
// with the set's Name, Nation, Squadron, Specular, Glossiness and Reflection. The sync keeps the
// main file and the folders in step before the type's data is read.
#pragma once

class IniFile;

// With the type folder as the working folder: drops the sections whose folder does not exist,
// renumbers the rest, takes each set's values from its folder's TextureSet.ini (or writes one from
// the section when the folder's file has no [TextureSet]), and adds a section for every unlisted
// subfolder with a TextureSet.ini. Folder names resolve without regard to case; a folder that
// exists but cannot be entered keeps its section, and a Directory that is not a plain subfolder
// name is left alone. The main file is written back when anything changed; 1 then, else 0.
int syncTextureSets(IniFile& mainFile);
// Name, Nation and Squadron copied when they differ (without regard to case; two empty values
// differ); Specular, Glossiness and Reflection copied always (0 when missing). Missing sections and
// keys are created. Returns 1 when the destination changed.
int copyTextureSetValues(IniFile& destination, const char* destinationSection, IniFile& source,
                         const char* sourceSection);
