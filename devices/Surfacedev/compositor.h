// What the display manager sees of every surface (the compositor interface), and what a surface
// needs of the display manager (the surface host).
#pragma once

#include "support/interfaces/dsp.h"

namespace plat::sd7 {
class Display;
class Surface;
}  // namespace plat::sd7

// Operations in slot order.
class DspCompositor {
public:
    virtual int query(int id, void** out) = 0;
    // Frees the surface and everything it holds.
    virtual void destroy() = 0;
    // Bitmaps and texts: the visible flag; animations: the running flag.
    virtual int isVisible() = 0;
    virtual void setVisible(int visible) = 0;
    virtual void advance(int elapsedMs) = 0;
    // 1 and the rectangle to restore from the background before the surface is drawn into the buffer
    // of that flip parity again; 0 when nothing needs restoring there.
    virtual int getDirtyRect(int parity, DspRect* out) = 0;
    // Draws into the target (a bitmap keyed when transparent is set; texts and animations use their
    // own setting) and records where, for the parity's buffer.
    virtual int draw(plat::sd7::Surface* target, int parity, int transparent) = 0;
    virtual int savePicture() = 0;
    virtual int restore() = 0;

protected:
    ~DspCompositor() = default;
};

class SurfaceHost {
public:
    // The Surfacedev object surfaces are made on (null when it could not be created).
    virtual plat::sd7::Display* surfaceDisplay() = 0;
    // Moves a listed surface to the end (drawn last) or the start of the display list.
    virtual void moveToFront(DspCompositor* surface) = 0;
    virtual void moveToBack(DspCompositor* surface) = 0;
    // The background, for panels; null when there is none.
    virtual DspBitmapSurface* backgroundSurface() = 0;

protected:
    ~SurfaceHost() = default;
};
