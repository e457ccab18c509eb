/*
 * Shows a picture and, while the item is active but not enabled, a second picture laid over it.
 * createImageItem reads the section, builds the surfaces and places them; later the setters store
 * the new value first and then push it to the surfaces, through place() for geometry and
 * showSurfaces() for visibility. Both helpers skip a null surface, so an item whose picture could
 * not be loaded still works as a menu item. The item owns its surfaces and gives them back to the
 * display in its destructor.
 */
#include "menus/Shellui/image_item.h"

#include <initializer_list>

#include "menus/Shellui/menu_manager.h"
#include "menus/Shellui/menu_names.h"
#include "support/ini_file.h"
#include "support/interfaces/mnu.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/strings.h"

// The file is loaded into a temporary surface, which is destroyed whatever copyFrom answers. A
// null target gives false before anything is loaded, so callers may pass on a surface that could
// not be created.
bool copyPictureInto(DspBitmapSurface* target, const char* file) {
    DspInterface* dsp = itemDisplay();
    if (target == nullptr || dsp == nullptr) return false;
    DspBitmapSurface* picture = dsp->dspLoadPopupSurface(file);
    if (picture == nullptr) return false;
    const int copied = target->copyFrom(picture, 0);
    dsp->dspDestroyPopupSurface(&picture);
    return copied != 0;
}

// Each part is cast through its own base class, because the two bases can lie at different
// addresses inside the object and a void pointer loses that difference. An unknown kind stores
// null and answers 0.
int ImageItem::GetInterface(int kind, void** out) {
    void* part = kind == kItemMenuItem ? static_cast<void*>(static_cast<MenuItem*>(this))
                 : kind == kItemImage  ? static_cast<void*>(static_cast<MenuImage*>(this))
                                       : nullptr;
    if (out != nullptr) *out = part;
    return part != nullptr ? 1 : 0;
}

void ImageItem::showSurfaces() {
    if (surface != nullptr) surface->setVisible(active);
    if (overlay != nullptr) overlay->setVisible(active && !enabled);
}

void ImageItem::SetActive(int flag) {
    MenuItemBase::SetActive(flag);
    showSurfaces();
}

void ImageItem::SetEnabled(int flag) {
    MenuItemBase::SetEnabled(flag);
    showSurfaces();
}

void ImageItem::SuspendEnabled() {
    // Covered by a popup is not disabled by the screen: the picture stays as it was.
    savedEnabled = enabled;
    // Written directly, not through SetEnabled, whose showSurfaces() would bring up the overlay.
    enabled = 0;
    redraw = 1;
}

void ImageItem::RestoreEnabled() {
    MenuItemBase::RestoreEnabled();
    showSurfaces();
}

// The overlay gets the same position and source rectangle as the picture, so the two stay aligned.
void ImageItem::place() {
    for (DspBitmapSurface* s : {surface, overlay}) {
        if (s == nullptr) continue;
        s->setPosition(x, y);
        s->setSourceRect(source.left, source.top, source.right, source.bottom);
    }
}

void ImageItem::SetPosition(int px, int py) {
    x = px;
    y = py;
    place();
}

void ImageItem::GetPosition(int* px, int* py) {
    if (px != nullptr) *px = x;
    if (py != nullptr) *py = y;
}

void ImageItem::SetSourceRect(int left, int top, int right, int bottom) {
    source = DspRect{left, top, right, bottom};
    place();
}

// An empty name, a missing file or no display gives 0 and leaves the current picture alone.
int ImageItem::SetImage(const char* bmpFile) {
    DspInterface* dsp = itemDisplay();
    if (strIsEmpty(bmpFile) || !fileExists(bmpFile, 0) || dsp == nullptr) return 0;
    // Taken before the old surface is destroyed, because its replacement is set to the same
    // visibility below. Without an old surface the active flag decides.
    const int visible = surface != nullptr ? surface->isVisible() : active;
    if (scaled) {
        copyPictureInto(surface, bmpFile);
    } else {
        if (surface != nullptr) dsp->dspDestroyPopupSurface(&surface);
        surface = dsp->dspLoadPopupSurface(bmpFile);
    }
    place();
    if (surface != nullptr) surface->setVisible(visible);
    return 1;
}

int ImageItem::SetOverlayImage(const char* bmpFile) {
    if (strIsEmpty(bmpFile) || !fileExists(bmpFile, 0)) return 0;
    copyPictureInto(overlay, bmpFile);
    return 1;
}

ImageItem::~ImageItem() {
    DspInterface* dsp = itemDisplay();
    if (dsp == nullptr) return;
    if (surface != nullptr) dsp->dspDestroyPopupSurface(&surface);
    if (overlay != nullptr) dsp->dspDestroyPopupSurface(&overlay);
}

MenuItem* createImageItem(const ItemSource& source) {
    auto* item = new ImageItem();
    if (item == nullptr) {
        dbgPrint("Unable to allocate memory for image %s!", logText(source.section));
        return nullptr;
    }
    IniFile* ini = source.ini;
    const char* section = source.section;
    char image[kMenuNameSize], disabled[kMenuNameSize];
    // A name that cannot be read or has no file behind it becomes empty, so the steps below need
    // to test just the first character.
    if (!readMenuName(ini, section, "ImageFilename", "", image, sizeof image) || !fileExists(image, 0))
        image[0] = 0;
    if (!readMenuName(ini, section, "DisabledImageFilename", "", disabled, sizeof disabled) ||
        !fileExists(disabled, 0))
        disabled[0] = 0;
    int ox = 0, oy = 0;
    itemOffset(&ox, &oy);
    ini->iniGetIntPair(section, "Position", item->x, item->y);
    item->x += ox;
    item->y += oy;
    item->width = ini->iniGetInt(section, "Width", 0);
    item->height = ini->iniGetInt(section, "Height", 0);
    DspInterface* dsp = itemDisplay();
    if (dsp != nullptr) {
        // Width 200 with Height 0 does not scale: the branch below then loads the picture as it is
        // and takes width and height from it.
        if (ini->iniGetBool(section, "ScaleToFit", 0) && item->width > 0 && item->height > 0) {
            const int size[2] = {item->width, item->height};
            item->scaled = 1;
            item->surface = dsp->dspCreatePopupSurface(size);
            if (item->surface == nullptr) dbgPrint("...unable to create the surface of image %s!", section);
            if (image[0] != 0) copyPictureInto(item->surface, image);
        } else if (image[0] != 0) {
            item->surface = dsp->dspLoadPopupSurface(image);
            if (item->surface == nullptr)
                dbgPrint("...unable to load image %s of %s!", image, section);
            else
                item->surface->getSize(&item->width, &item->height);
        }
        // Must come after the picture is loaded, since an unscaled picture sets width and height
        // there. Without a picture the size read from the section counts.
        if (disabled[0] != 0 && item->width > 0 && item->height > 0) {
            const int size[2] = {item->width, item->height};
            item->overlay = dsp->dspCreatePopupSurface(size);
            if (item->overlay != nullptr) copyPictureInto(item->overlay, disabled);
        }
    }
    item->source = DspRect{0, 0, item->width, item->height};
    item->place();
    item->readFlags(ini, section);
    return item;
}
