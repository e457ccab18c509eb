// The host's model viewer (--viewer): the graphics engine (GFX) shows the models that a small file of
// the game folder names, turning under a directional light over a ground plane, with fog, stencil
// shadows, a text line and a fade-in, with an engine sound circling the camera and a spoken sentence
// subtitled in the message window (host_sound.h). It runs until the window closes or a frame or time
// limit of the host ends it.
#pragma once

class ImInterface;

// The viewer file read from the game folder.
inline constexpr const char* kViewerFile = "Viewer.ini";

// 0 after a run; 1 when GFX is not loaded or its device cannot start (with a message on stderr).
int runModelViewer(ImInterface* im, const char* viewerFile, int windowWidth, int windowHeight);
