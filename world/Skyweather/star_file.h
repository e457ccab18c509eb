// The binary star list named by the environment file's [Stars] StarDataFile: little-endian, read
// field by field. An int32 star count, then per star its longitude a and latitude b (float32
// degrees), its magnitude (float32, smaller is brighter) and four bytes whose first character is
// the spectral class O, B, A, F, G, K or M (case-sensitive; anything else counts as O).
//
// The count is not trusted: at most as many stars are read as the file's bytes can hold, a
// negative count reads none, and a short file gives the stars that are complete in it.
#pragma once

#include <cstdint>

class ByteReader;
class ByteWriter;

inline constexpr int32_t kStarFileHeaderSize = 4;
inline constexpr int32_t kStarFileRecordSize = 16;
// Spectral classes in their order; a star's class is its index.
inline constexpr char kStarClasses[] = "OBAFGKM";
inline constexpr int32_t kStarClassCount = 7;

// One record of the file.
struct StarFileRecord {
    float longitude;  // a, degrees
    float latitude;   // b, degrees
    float magnitude;
    char spectralClass[4];
};

// A star as the sky keeps it.
struct Star {
    float longitude;  // degrees
    float latitude;
    float magnitude;
    int32_t colorClass;  // index into kStarClasses
    float skyVector[3];  // (cos a cos b, sin b, -cos b sin a)
    float direction[3];  // in the world, as the sky turns
    float size;          // current size, 0 while not visible
};

// The class index of a spectral class character: O 0 ... M 6; anything else 0.
int32_t starClassIndex(char c);

class StarList {
public:
    StarList() = default;
    ~StarList() { clear(); }
    StarList(const StarList&) = delete;
    StarList& operator=(const StarList&) = delete;

    // Reads the star file through the module's file manager; the list is emptied first. Returns
    // the number of stars read (0 when the file is missing, empty or unreadable; logged).
    int32_t load(const char* fileName);
    // The same over any byte source; remaining() bounds the count when the source can tell.
    int32_t decode(ByteReader& in);
    void clear();

    int32_t count() const { return count_; }
    Star* stars() const { return stars_; }

private:
    Star* stars_ = nullptr;
    int32_t count_ = 0;
};

// Writes a star file: the count, then the records (tests and the sample-data generator).
bool starFileEncode(const StarFileRecord* records, int32_t count, ByteWriter& out);
