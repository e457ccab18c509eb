// Support routines that the graphics engine keeps with its module entry: material comparison for
// sharing equal materials and the window calls it makes around full-screen devices.
#pragma once

#include "support/material.h"

// 1 when the two records are equal byte for byte, their material ids left out of the comparison
// (neither record is changed); 0 otherwise, and for a null record.
int mtlEqual(const MaterialDefinition* a, const MaterialDefinition* b);

// The window calls through the module's APP; nothing when APP was not acquired.
void modAppBringToForeground();
void modAppSetWindowPosition(int x, int y, int width, int height);
void modAppRestoreWindow();
void modAppShowCursor(int show);
