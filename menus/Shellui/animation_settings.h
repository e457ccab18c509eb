// Animation settings of the menus, read from a section of a menu definition: AnimationFilename
// (one frame: the file; more: numbered files), LoopingAnimation (FALSE), TicksPerFrame (0, the
// milliseconds of a frame), NumFrames (0), TransparentBackground (FALSE) and Position (0,0), to which
// the caller's offset is added.
#pragma once

struct AnimationSettings;
class IniFile;

// 1 with every field set; 0 when the section name is empty or the section missing, or when the file
// name does not fit (logged).
int readAnimationSettings(IniFile* ini, const char* section, int offsetX, int offsetY,
                          AnimationSettings* out);
