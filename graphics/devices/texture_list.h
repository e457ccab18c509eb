// The engine's table of textures. Every texture the engine draws with has an index here, and that
// index is the texture slot of the same number on every device: the device textures are made from
// the entry's image on every device of the device list. Released indices stay empty; new entries
// are always appended, so an index is never handed out twice.
#pragma once

#include <cstdint>

#include "graphics/imagefile/pixel_format.h"
#include "support/pointer_array.h"

class DeviceList;
class Image;

struct TextureEntry {
    char* name;    // the full path of a loaded file, "tx%06d", "RENDERTARGET" or a colour name
    Image* image;  // null when the image was discarded after registration
    int32_t useCount;
    int32_t index;
    PixelFormatDescriptor format;  // of the image's pixel format code
    int32_t locked;
    int32_t hasAlpha;   // the image's format code is 2, 6, 7, 8 or 10
    int32_t mipLevels;  // handed to the devices: 0 the full chain, 1 none
    int32_t pitch;      // bytes per row of the image, -1 without one
};

class TextureList {
public:
    explicit TextureList(DeviceList& devices) : devices_(devices) {}
    ~TextureList();
    TextureList(const TextureList&) = delete;
    TextureList& operator=(const TextureList&) = delete;

    // Initial room for size entries (the list grows beyond it).
    void texListInit(int32_t size);
    // Destroys every entry; indices are not handed out again.
    void texListReleaseAll();
    // Destroys every entry and gives the array back (the engine's shut-down); texListInit starts
    // the list again.
    void texListShutdown();

    // A file relative to the current folder, or a name from the root as it stands ("TGA" when the name
    // has no extension), keyed by its full path: a second load of the same path only counts one more
    // use. discard: the image is dropped
    // once the devices have it. -1 on failure ("Failed to load texture %s!").
    int texListLoad(const char* file, int discard, int mipLevels);
    // A texture of a caller's image (which stays the caller's) under a generated name.
    int texListCreateFromImage(Image* image, int mipLevels);
    // An empty size x size image of 16, 24 or 32 bits; the device texture is made at its first unlock.
    int texListCreate(int size, int bits, int mipLevels);
    // The same, width x height, under a generated name (the tiles of pictures).
    int texListCreateEmpty(int width, int height, int bits, int mipLevels);
    // The same under a given name (material colour textures); names are not checked for doubles.
    int texListCreateNamed(const char* name, int width, int height, int bits, int mipLevels);
    // A texture the devices can render into; sides raised to powers of two.
    int texListCreateRenderTarget(int width, int height, int format);

    // One use less; the entry is destroyed when none is left. Bad and empty indices are ignored.
    void texListRelease(int index);
    int texListIsValid(int index) const;
    int texListHasAlpha(int index) const;
    // Null for a bad index.
    const PixelFormatDescriptor* texListGetPixelFormat(int index) const;
    // Nothing is written for a bad index or a discarded image.
    void texListGetSize(int index, int* width, int* height) const;
    int texListGetPitch(int index) const;
    // The image's pixels (rows top-down) while the devices do without the texture; 0 for a bad index,
    // a discarded image or a texture locked already.
    int texListLock(int index, void** pixels);
    // The devices take the image again; the caller's pointer becomes null in every case.
    void texListUnlock(int index, void** pixels);
    // 0x00RRGGBB colours and the entry's pixels; 0 for a bad index.
    uint32_t texListColorToPixel(int index, uint32_t color) const;
    void texListPixelToColor(uint32_t* color, int index, uint32_t pixel) const;
    // Every device, unless the index is -1.
    void texListSetPriority(int index, int priority, int preload);

    const TextureEntry* entry(int index) const;
    // Indices handed out so far (empty ones included).
    int32_t count() const { return entries_.count(); }
    int32_t generatedNames() const { return nameCounter_; }

private:
    TextureEntry* at(int index) const;
    // Appends an entry for the image and registers it on every device (from the image, or only an
    // emptied slot); the index, or -1 with nothing left behind.
    int addEntry(const char* name, Image* image, int discard, int mipLevels, bool fromImage);
    // An empty TGA image entry under a name.
    int addEmpty(const char* name, int width, int height, int bits, int mipLevels);
    void generatedName(char out[16]);
    void destroy(TextureEntry* entry);

    DeviceList& devices_;
    PointerArray entries_;
    int32_t nameCounter_ = 0;
};
