// A picture handed out by the graphics engine (gfxLoadPicture): an image file cut into textures no
// larger than the device allows, drawn on the screen in one call. Operations in slot order; the
// deleting destructor is the last slot.
#pragma once

class PictureObject {
public:
    // The image's size in pixels; 0 x 0 when it could not be loaded.
    virtual int pictureGetWidth() = 0;
    virtual int pictureGetHeight() = 0;
    // At (x, y) with size (w, h), all fractions of the screen.
    virtual void pictureDrawRel(float x, float y, float w, float h) = 0;
    // At pixel (x, y), at the image's own size.
    virtual void pictureDraw(int x, int y) = 0;
    virtual ~PictureObject() = default;
};
