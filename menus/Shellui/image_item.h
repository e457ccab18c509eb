// IMAGE: a picture (ImageFilename) at Position plus the menu's origin; with ScaleToFit and a positive
// Width and Height it is copied scaled into a surface of that size. DisabledImageFilename, when the
// size is positive, fills a second surface of the same size, shown while the item is active but not
// enabled. Parts: kinds 0 and 11 (MenuImage).
#pragma once

#include "menus/Shellui/item_factory.h"
#include "menus/Shellui/menu_item_base.h"

class ImageItem final : public MenuItemBase, public MenuImage {
public:
    int GetInterface(int kind, void** out) override;
    int IsActive() override { return active; }
    void SetActive(int flag) override;
    int IsVisible() override { return active; }
    void SetVisible(int flag) override { SetActive(flag); }
    void SetEnabled(int flag) override;
    void SuspendEnabled() override;
    void RestoreEnabled() override;
    void SetPosition(int x, int y) override;
    void GetPosition(int* x, int* y) override;
    void SetSourceRect(int left, int top, int right, int bottom) override;
    int SetImage(const char* bmpFile) override;
    int SetOverlayImage(const char* bmpFile) override;
    DspBitmapSurface* GetSurface() override { return surface; }

    DspBitmapSurface* surface = nullptr;
    DspBitmapSurface* overlay = nullptr;
    int32_t scaled = 0;
    int32_t x = 0, y = 0, width = 0, height = 0;
    DspRect source{0, 0, 0, 0};

private:
    friend MenuItem* createImageItem(const ItemSource& source);
    ImageItem() = default;
    ~ImageItem() override;
    void place();
    void showSurfaces();
};

// "Unable to allocate memory for image %s!" and null when it cannot be allocated.
MenuItem* createImageItem(const ItemSource& source);

// A picture file copied (scaled) into the surface; false when it cannot be loaded.
bool copyPictureInto(DspBitmapSurface* target, const char* file);
