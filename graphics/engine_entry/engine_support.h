// Support routines that the graphics engine keeps with its module entry: material comparison for
// sharing equal materials, the window calls it makes around full-screen devices, and the path
// helpers of its file readers.
#pragma once

#include "support/material.h"
#include "support/paths.h"  // pathGetExtension: the text after the last "." of the file-name part

// 1 when the two records are equal byte for byte, their material ids left out of the comparison
// (neither record is changed); 0 otherwise, and for a null record.
int mtlEqual(const MaterialDefinition* a, const MaterialDefinition* b);

// The window calls through the module's APP; nothing when APP was not acquired.
void modAppBringToForeground();
void modAppSetWindowPosition(int x, int y, int width, int height);
void modAppRestoreWindow();
void modAppShowCursor(int show);

// A bounded copy of the path cut at the last "." of its file-name part (the part after the last
// "\"); the path unchanged when that part has no "."; an empty text for an empty path.
char* pathStripExtension(const char* path, char* out, int size);
