/*
 * Turns a binary star list into one block of Star records and writes the same layout back out.
 * load opens the file and hands it to decode, which bounds the count, allocates once and fills
 * each star's colour class and unit sky vector. The list owns that block, so a pointer from
 * stars() is dead after the next load, decode or clear.
 */
#include "world/Skyweather/star_file.h"

#include <cmath>
#include <cstring>

#include "support/module_globals.h"
#include "support/vector_math.h"
#include "world/terrainfiles/byte_stream.h"

int32_t starClassIndex(char c) {
    for (int32_t i = 0; i < kStarClassCount; ++i)
        if (kStarClasses[i] == c) return i;
    return 0;
}

void StarList::clear() {
    modFree(stars_);
    stars_ = nullptr;
    count_ = 0;
}

int32_t StarList::load(const char* fileName) {
    clear();
    if (fileName == nullptr || *fileName == '\0') return 0;
    FmgFileReader in(fileName);
    if (!in.isOpen()) {
        dbgPrint("Skyweather: unable to open star file %s!", fileName);
        return 0;
    }
    return decode(in);
}

int32_t StarList::decode(ByteReader& in) {
    clear();
    int32_t n = 0;
    if (!in.readInt32(&n) || n <= 0) return 0;
    const int64_t left = in.remaining();
    // Dividing the bytes left avoids overflow in the check: 40 bytes left allow 40 / 16 = 2 stars.
    // A negative remaining() skips this bound.
    if (left >= 0 && n > left / kStarFileRecordSize) {
        dbgPrint("Skyweather: star file counts %d stars but holds %d", n,
                 static_cast<int32_t>(left / kStarFileRecordSize));
        n = static_cast<int32_t>(left / kStarFileRecordSize);
    }
    if (n <= 0) return 0;
    const size_t bytes = sizeof(Star) * static_cast<size_t>(n);
    stars_ = static_cast<Star*>(modAlloc(bytes));
    if (stars_ == nullptr) {
        dbgPrint("Unable to allocate block memory of size %d!", n);
        return 0;
    }
    std::memset(stars_, 0, bytes);
    for (int32_t i = 0; i < n; ++i) {
        Star& s = stars_[i];
        char spectral[4];
        if (!in.readFloat32(&s.longitude) || !in.readFloat32(&s.latitude) || !in.readFloat32(&s.magnitude) ||
            !in.readBytes(spectral, sizeof spectral))
            break;
        s.colorClass = starClassIndex(spectral[0]);
        // Longitude 90, latitude 0 gives (0, 0, -1).
        const float a = s.longitude * kRadiansPerDegreeFloat, b = s.latitude * kRadiansPerDegreeFloat;
        s.skyVector[0] = std::cos(a) * std::cos(b);
        s.skyVector[1] = std::sin(b);
        s.skyVector[2] = -std::cos(b) * std::sin(a);
        // Counted only once complete, so a record cut short by the break stays outside count_.
        count_ = i + 1;
    }
    if (count_ < n) dbgPrint("Skyweather: star file ends after %d of %d stars", count_, n);
    return count_;
}

bool starFileEncode(const StarFileRecord* records, int32_t count, ByteWriter& out) {
    // A count of zero or less writes just the header and still returns true.
    if (!out.writeInt32(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        const StarFileRecord& r = records[i];
        if (!out.writeFloat32(r.longitude) || !out.writeFloat32(r.latitude) ||
            !out.writeFloat32(r.magnitude) || !out.writeBytes(r.spectralClass, sizeof r.spectralClass))
            return false;
    }
    return true;
}
