// The engine's picture (gfxLoadPicture): an image file cut into tiles no larger than the device's
// maximum texture size, each a texture of the texture list, drawn through the engine's screen
// images. A picture whose file cannot be loaded has no tiles and a size of 0 x 0.
#pragma once

#include <cstdint>

#include "support/interfaces/picture.h"
#include "support/module_new.h"
#include "support/pointer_array.h"

struct PictureTile {
    int32_t texture;                // -1 when the texture could not be made
    int32_t x, y, width, height;    // pixels within the image
    float fx, fy, fwidth, fheight;  // fractions of the image's width and height
};

class GfxPicture final : public PictureObject, public ModuleObject {
public:
    // Loads the file (extension "TGA" when it has none) through the module's image files.
    explicit GfxPicture(const char* file);
    ~GfxPicture() override;
    GfxPicture(const GfxPicture&) = delete;
    GfxPicture& operator=(const GfxPicture&) = delete;

    int pictureGetWidth() override { return width_; }
    int pictureGetHeight() override { return height_; }
    void pictureDrawRel(float x, float y, float w, float h) override;
    void pictureDraw(int x, int y) override;

    int32_t tileCount() const { return tiles_.count(); }
    const PictureTile* tile(int32_t i) const { return static_cast<const PictureTile*>(tiles_.item(i)); }

private:
    void addTile(int32_t texture, int32_t x, int32_t y, int32_t width, int32_t height);

    int32_t width_ = 0;
    int32_t height_ = 0;
    PointerArray tiles_;
};

// A new picture; null when memory is short.
GfxPicture* pictureCreate(const char* file);
