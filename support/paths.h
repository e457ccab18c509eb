// Game paths: "\" is the only separator these routines know and a drive is recognised by ":".
// Output buffers are bounded by their size (terminator included); the routines accept the same
// buffer as input and output. Folder work goes through the platform's path resolution.
#pragma once

#include <cstdint>

class PackedStringBuffer;

// Appends "\" when the path is not empty and does not end with one, then the name, within size;
// nothing when the path already fills size - 1 bytes.
void pathAppendComponent(int size, char* path, const char* name);
// Appends "." unless the extension already holds one (after its last "\"), then the extension,
// within size. An empty extension appends nothing.
void pathAppendExtension(int size, char* path, const char* extension);
// Joins a folder and a name. An empty name gives an empty result; an empty folder stands for ".\".
// A name with a "\" is used unchanged when the folder is empty or the name holds a ":"; otherwise its
// leading ".." components go up from the folder (above its first level they stay as ".."), "." is
// skipped, and a leading "\" drops the folder.
char* pathJoin(const char* folder, const char* name, char* out, int size);
// The core services' plain join: a name with a "\" anywhere is used unchanged; otherwise the folder,
// a "\" when the folder is not empty and does not end with one, and the name. 1 when the result
// fits in size (terminator included); 0 otherwise (out then holds an empty text).
int pathJoinPlain(const char* folder, const char* name, char* out, int size);
// Copy of the name; when an extension is given and the file-name part has no ".", the extension.
char* pathSetDefaultExtension(const char* name, const char* extension, char* out, int size);
// pathJoin, then the default extension as in pathSetDefaultExtension.
char* pathMakeFileName(const char* folder, const char* name, const char* defaultExtension, char* out,
                       int size);
// The path up to its last "\" (excluded); ".\" without one; empty for an empty path.
char* pathGetDirectory(const char* path, char* out, int size);
// The text after the last "\" (the whole path without one).
char* pathGetFileName(const char* path, char* out, int size);
// The file-name part cut at its last ".".
char* pathGetBaseName(const char* path, char* out, int size);
// The text after the last "." of the file-name part; empty without one.
char* pathGetExtension(const char* path, char* out, int size);
// The path without the extension of its file-name part, then the extension when one is given.
char* pathReplaceExtension(const char* path, const char* extension, char* out, int size);
// The path cut at the last "." of its file-name part; unchanged when that part has no ".".
char* pathStripExtension(const char* path, char* out, int size);

// Working folder and folders: 1 on success, 0 for an empty path or a failure.
int pathChangeDirectory(const char* path);
int pathMakeDirectory(const char* path);
// 1 when the working folder could be changed to the path; the working folder is kept.
int pathDirectoryExists(const char* path);
// The working folder with "\" separators (nothing for a null buffer).
void pathGetCurrentDirectory(char* buffer, int size);

// Entries matching the pattern that are not folders, in the listing's (case-insensitive) order.
int pathCountFiles(const char* pattern);
// Appends their names (without extension when stripExtension is set) to the buffer; returns how
// many were appended, -1 when nothing matches.
int pathListFiles(PackedStringBuffer* buffer, const char* pattern, int stripExtension);
// The same over the folders matching "*.*" other than "." and "..".
int dirCountSubdirectories();
int dirListSubdirectories(PackedStringBuffer* buffer);

// Deletes a file; renames existingName to newName (fails when newName exists). 1 on success.
int fileDelete(const char* name);
int fileMove(const char* newName, const char* existingName);
// Renames existingName to newName in one step, replacing newName when it exists. 1 on success.
int fileReplace(const char* newName, const char* existingName);
