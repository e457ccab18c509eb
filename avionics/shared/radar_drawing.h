// What an avionics module's pictures share to draw into their textures: the radar camera (a
// perspective camera at the origin looking along +y, a 90-degree field, near 0.1 and far 1.0, with
// its own zeroed scene settings: black background, no light, no fog), the camera that was current
// before drawing began (remembered once, restored at the end), the sprite quad and the radar font.
// Created by the module's data load and released by its release; everything goes through GFX.
#pragma once

class CameraObject;
class IniFile;

// Camera and font; the font from the section [RadarFont] of the avionics data file. A second call
// releases the first camera.
void radarDrawingCreate(IniFile& ini);
void radarDrawingRelease();
CameraObject* radarCamera();
// -1 when none was created.
int radarFont();

// Drawing into a texture: the current camera is remembered (unless one is remembered already) and
// the radar camera made current. The end makes the remembered camera current again, forgets it and
// sends rendering back to the screen. Nothing happens without a radar camera.
void radarBeginDrawing();
void radarEndDrawing();
// The radar camera's viewport becomes 0, 0, w - 2, h - 2 of the texture, which becomes the target.
void radarTargetTexture(int texture);
// One textured quad in the camera's normalised coordinates (-1 .. 1 across the texture, y up):
// centre (x, y), half sizes a and b, turned by angle radians about the centre. Its texture
// coordinates span the whole texture, top left at the quad's top left.
void radarDrawSprite(int texture, float x, float y, float a, float b, float angle = 0.0f);

// A picture's textures: the background named by [TextureData] key of the data file and, when it
// loads, a 24-bit render target of its sides rounded up to powers of two (at most 2^20). Fields stay
// as they are (-1) when the name is empty, the texture does not load or there is no GFX.
struct PictureTextures {
    int background = -1;
    int renderTarget = -1;
    int width = 0;
    int height = 0;
};
void radarLoadPictureTextures(IniFile& ini, const char* key, PictureTextures* out);
