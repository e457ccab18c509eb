/*
 * Keeps one array of texture entries whose positions double as the slot numbers on the devices. A
 * file load first looks for an entry with the same full path and otherwise decodes the file;
 * loads, caller images and empty textures then meet in addEntry, while render targets build their
 * entry on their own. In both cases the entry is appended first and popped again if the devices
 * refuse it. Empty textures reach the devices only through a lock and unlock, which take the
 * device texture away and register the image again.
 */
#include "graphics/devices/texture_list.h"

#include <cstdio>
#include <cstring>

#include "graphics/devices/device_list.h"
#include "graphics/imagefile/image.h"
#include "graphics/rasterizer/gfx_module_state.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kPathSize = 260;

}  // namespace

// Gives back images, names and entries but leaves the devices alone, unlike destroy, which also
// unregisters the slot.
TextureList::~TextureList() {
    for (int32_t i = 0; i < entries_.count(); ++i) {
        auto* e = static_cast<TextureEntry*>(entries_.item(i));
        if (e == nullptr) continue;
        if (e->image != nullptr) e->image->release();
        modFree(e->name);
        modFree(e);
    }
    entries_.arrClear();
}

// Numbering starts over: the next entry gets index 0 and the next generated name is tx000000, so
// indices from before the call must no longer be used.
void TextureList::texListInit(int32_t size) {
    texListReleaseAll();
    entries_.arrClear();
    nameCounter_ = 0;
    entries_.arrInit(size);
}

// destroy empties a position without removing it, so the count stays the same during the walk and
// entries added later continue after the old indices.
void TextureList::texListReleaseAll() {
    for (int32_t i = 0; i < entries_.count(); ++i)
        if (auto* e = static_cast<TextureEntry*>(entries_.item(i))) destroy(e);
}

void TextureList::texListShutdown() {
    texListReleaseAll();
    entries_.arrClear();
}

// A released index holds null, so callers test the result before using it.
TextureEntry* TextureList::at(int index) const { return static_cast<TextureEntry*>(entries_.item(index)); }

const TextureEntry* TextureList::entry(int index) const { return at(index); }

// The counter moves on even when the creation that follows fails, so names may have gaps. The
// longest int32_t text, 11 characters with its sign, gives 2 + 11 + 1 = 14 bytes, which fits the
// 16.
void TextureList::generatedName(char out[16]) {
    std::snprintf(out, 16, "tx%06d", static_cast<int>(nameCounter_));
    ++nameCounter_;
}

// On success with discard 0 the caller's image reference passes to the entry. In every other case
// it stays with the caller, who has to release it; nothing here releases the image.
int TextureList::addEntry(const char* name, Image* image, int discard, int mipLevels, bool fromImage) {
    if (image == nullptr || !image->isValid()) return -1;
    auto* e = static_cast<TextureEntry*>(modAlloc(sizeof(TextureEntry)));
    char* copy = strDuplicate(name);
    if (e == nullptr || copy == nullptr) {
        modFree(e);
        modFree(copy);
        return -1;
    }
    std::memset(e, 0, sizeof *e);
    e->name = copy;
    e->image = discard ? nullptr : image;
    e->useCount = 1;
    // Stays -1 until the push has succeeded and the position is certain.
    e->index = -1;
    const int code = image->pixelFormatCode();
    e->hasAlpha = pixelFormatHasAlpha(code);
    // The format is copied into the entry, so colour conversion still works after the image is
    // discarded.
    pixelFormatFromCode(e->format, code);
    e->mipLevels = mipLevels;
    e->pitch = discard ? -1 : image->rowPitch();
    // Read before the push, which raises the count: with 3 entries the new one lands at position
    // 3.
    const int32_t index = entries_.count();
    if (!entries_.arrPush(e)) {
        dbgPrint("Unable to append texture to texture list! size = %d", static_cast<int>(entries_.count()));
        modFree(copy);
        modFree(e);
        return -1;
    }
    e->index = index;
    // With fromImage the devices make their texture now. Otherwise the slot is only cleared, and
    // the first texListUnlock after a lock registers the image.
    const int registered = fromImage ? devices_.deviceListRegisterTexture(index, image, mipLevels)
                                     : devices_.deviceListClearTextureSlot(index);
    if (!registered) {
        // Never handed out: the index may be taken by the next entry.
        entries_.arrPop();
        modFree(copy);
        modFree(e);
        return -1;
    }
    return index;
}

int TextureList::addEmpty(const char* name, int width, int height, int bits, int mipLevels) {
    Image* image = imageCreateEmpty(width, height, bits);
    if (image == nullptr) return -1;
    // Discard is 0 because the entry must keep the image: texListLock hands out its pixels and
    // texListUnlock registers it.
    const int index = addEntry(name, image, 0, mipLevels, false);
    if (index < 0) image->release();
    return index;
}

int TextureList::texListLoad(const char* file, int discard, int mipLevels) {
    if (file == nullptr || file[0] == 0) return -1;
    char path[kPathSize];
    if (file[0] == '\\' || file[0] == '/') {
        // A name from the root (an absolute folder joined with a file, as the terrain's folder gives
        // the moving map) is its own full path: joined to the current folder, its leading separator
        // would only empty the folder and leave the name relative to the current one.
        pathSetDefaultExtension(file, "TGA", path, sizeof path);
    } else {
        char folder[kPathSize];
        pathGetCurrentDirectory(folder, sizeof folder);
        pathMakeFileName(folder, file, "TGA", path, sizeof path);
    }

    // The search starts at the list's current position and wraps round.
    const int32_t n = entries_.count();
    // The current index may lie outside the list, and then the search starts at 0. With 5 entries
    // and a start of 3 the order is 3, 4, 0, 1, 2.
    const int32_t start =
        entries_.currentIndex() >= 0 && entries_.currentIndex() < n ? entries_.currentIndex() : 0;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t i = (start + k) % n;
        TextureEntry* e = at(i);
        if (e != nullptr && strEqual(e->name, path, 0)) {
            entries_.setCurrentIndex(i);
            // A hit ignores discard and mipLevels, since the entry keeps what its first load
            // chose. Each hit needs its own texListRelease.
            ++e->useCount;
            return i;
        }
    }

    GfxImageFiles files;
    Image* image = imageLoad(files.files(), path);
    // An image object can come back without being valid; that counts as a failure too, but the
    // object must still be released.
    if (image == nullptr || !image->isValid()) {
        dbgPrint("Failed to load texture %s!", path);
        if (image != nullptr) image->release();
        return -1;
    }
    const int index = addEntry(path, image, discard, mipLevels, true);
    // The loader's reference is dropped when no entry holds it: a discarding entry stored null,
    // and a failed one does not exist. Otherwise the entry owns it.
    if (discard || index < 0) image->release();
    return index;
}

// Passing discard as 1 keeps the entry from holding the caller's image, so such a texture cannot
// be locked or measured and its pitch is -1.
int TextureList::texListCreateFromImage(Image* image, int mipLevels) {
    char name[16];
    generatedName(name);
    return addEntry(name, image, 1, mipLevels, true);
}

int TextureList::texListCreate(int size, int bits, int mipLevels) {
    return texListCreateEmpty(size, size, bits, mipLevels);
}

int TextureList::texListCreateEmpty(int width, int height, int bits, int mipLevels) {
    char name[16];
    generatedName(name);
    return addEmpty(name, width, height, bits, mipLevels);
}

int TextureList::texListCreateNamed(const char* name, int width, int height, int bits, int mipLevels) {
    if (name == nullptr) return -1;
    return addEmpty(name, width, height, bits, mipLevels);
}

int TextureList::texListCreateRenderTarget(int width, int height, int format) {
    // Sides beyond the image limit would overflow when raised to a power of two.
    if (width > kMaxImageSide || height > kMaxImageSide) {
        dbgPrint("Unable to create render target texture of size %d x %d!", width, height);
        return -1;
    }
    // Small and negative sides become 1 before the cast, which would turn -5 into a huge unsigned
    // number. A request for 300 x 200 gives 512 x 256.
    const int w = static_cast<int>(nextPowerOfTwo(static_cast<uint32_t>(width < 2 ? 1 : width)));
    const int h = static_cast<int>(nextPowerOfTwo(static_cast<uint32_t>(height < 2 ? 1 : height)));
    Image* image = imageCreateEmpty(w, h, format);
    if (image == nullptr || !image->isValid()) {
        if (image != nullptr) image->release();
        return -1;
    }
    auto* e = static_cast<TextureEntry*>(modAlloc(sizeof(TextureEntry)));
    char* copy = strDuplicate("RENDERTARGET");
    const int32_t index = entries_.count();
    // The push comes last in the condition, so a failed allocation leaves nothing in the list to
    // take back.
    if (e == nullptr || copy == nullptr || !entries_.arrPush(e)) {
        dbgPrint("Unable to append render target texture to texture list! size = %d",
                 static_cast<int>(entries_.count()));
        modFree(e);
        modFree(copy);
        image->release();
        return -1;
    }
    std::memset(e, 0, sizeof *e);
    e->name = copy;
    e->image = image;
    e->useCount = 1;
    e->index = index;
    e->hasAlpha = pixelFormatHasAlpha(image->pixelFormatCode());
    pixelFormatFromCode(e->format, image->pixelFormatCode());
    e->mipLevels = 1;
    e->pitch = image->rowPitch();
    // The devices make the target from its size and format, not from the image, which stays in the
    // entry for size, pitch and locking.
    if (!devices_.deviceListCreateRenderTargetTexture(index, w, h, format)) {
        entries_.arrPop();
        modFree(copy);
        modFree(e);
        image->release();
        return -1;
    }
    return index;
}

void TextureList::destroy(TextureEntry* e) {
    // Copied first because the entry is freed before its position is emptied. The position becomes
    // null instead of being removed, so all other indices stay as they are.
    const int32_t index = e->index;
    modFree(e->name);
    if (e->image != nullptr) e->image->release();
    devices_.deviceListUnregisterTexture(index);
    modFree(e);
    entries_.setItem(index, nullptr);
}

void TextureList::texListRelease(int index) {
    TextureEntry* e = at(index);
    if (e == nullptr) return;
    // A file loaded twice has a count of 2: the first release leaves 1 and the second destroys the
    // entry.
    if (--e->useCount <= 0) destroy(e);
}

int TextureList::texListIsValid(int index) const { return at(index) != nullptr ? 1 : 0; }

int TextureList::texListHasAlpha(int index) const {
    const TextureEntry* e = at(index);
    return e != nullptr ? e->hasAlpha : 0;
}

// The pointer leads into the entry itself and is good only until that entry is destroyed.
const PixelFormatDescriptor* TextureList::texListGetPixelFormat(int index) const {
    const TextureEntry* e = at(index);
    return e != nullptr ? &e->format : nullptr;
}

void TextureList::texListGetSize(int index, int* width, int* height) const {
    const TextureEntry* e = at(index);
    if (e == nullptr || e->image == nullptr) return;
    if (width != nullptr) *width = e->image->width();
    if (height != nullptr) *height = e->image->height();
}

// Two answers mean no pitch: 0 when there is no entry, -1 when the entry's image was discarded.
int TextureList::texListGetPitch(int index) const {
    const TextureEntry* e = at(index);
    return e != nullptr ? e->pitch : 0;
}

// A refused lock leaves the caller's pointer as it was. With a null pixels argument the lock is
// still taken and needs its unlock.
int TextureList::texListLock(int index, void** pixels) {
    TextureEntry* e = at(index);
    if (e == nullptr || e->image == nullptr || e->locked) return 0;
    devices_.deviceListUnregisterTexture(index);
    if (pixels != nullptr) *pixels = e->image->pixels();
    e->locked = 1;
    return 1;
}

void TextureList::texListUnlock(int index, void** pixels) {
    TextureEntry* e = at(index);
    // An unlock without a lock leaves the devices alone, so the image is not registered a second
    // time.
    if (e != nullptr && e->locked) {
        devices_.deviceListRegisterTexture(index, e->image, e->mipLevels);
        e->locked = 0;
    }
    if (pixels != nullptr) *pixels = nullptr;
}

// In a 16-bit texture red 0xFF0000 keeps its top five bits and becomes 0x7C00; texListPixelToColor
// turns that back into 0xF80000, with the lowest three bits lost.
uint32_t TextureList::texListColorToPixel(int index, uint32_t color) const {
    const TextureEntry* e = at(index);
    return e != nullptr ? pixelFromColor(color, e->format) : 0;
}

void TextureList::texListPixelToColor(uint32_t* color, int index, uint32_t pixel) const {
    if (color == nullptr) return;
    const TextureEntry* e = at(index);
    *color = e != nullptr ? pixelToColor(pixel, e->format) : 0;
}

void TextureList::texListSetPriority(int index, int priority, int preload) {
    if (index != -1) devices_.deviceListSetTexturePriority(index, priority, preload);
}
