// The campaign save file's fields through an open file of the module's file manager: little-endian
// integers, floats and doubles, and fixed-size text fields. Writes are gathered and handed to the file
// manager by flush() (before another writer writes to the same file, and at the end). The stream
// remembers its first failure (a write not taken whole, a read cut short, a count out of bounds); every
// later call does nothing, so a writer or reader runs its fields in order and asks ok() once at the end.
#pragma once

#include <cstdint>
#include <string>

// What the save file stores by name: areas (by their own name) and types, looked up again when read
// so that a file stays valid when the order of the lists changes. A name that no longer resolves
// gives -1.
class CampaignSaveNames {
public:
    enum Kind { kAircraft, kGround, kWeapon };
    // The area's own name; "" for none.
    virtual void areaName(int32_t area, char* out, int32_t size) = 0;
    virtual int32_t areaOfName(const char* name) = 0;
    // The type's short name; "" for none.
    virtual void typeName(Kind kind, int32_t index, char* out, int32_t size) = 0;
    virtual int32_t typeOfName(Kind kind, const char* name) = 0;

protected:
    ~CampaignSaveNames() = default;
};

class CampaignSaveStream {
public:
    CampaignSaveStream(int32_t file, CampaignSaveNames* names) : file_(file), names_(names) {}

    CampaignSaveNames& names() { return *names_; }
    // A text field of size bytes naming an area or a type, and back.
    void putArea(int32_t area);
    int32_t getArea();
    void putType(CampaignSaveNames::Kind kind, int32_t index, int32_t size = 260);
    int32_t getType(CampaignSaveNames::Kind kind, int32_t size = 260);

    int32_t file() const { return file_; }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

    void putBytes(const void* data, int32_t size);
    // The gathered bytes written to the file.
    void flush();
    void putInt(int32_t value);
    void putFloat(float value);
    void putDouble(double value);
    // A text field of size bytes: the text (cut at size - 1) and zeros after it.
    void putText(const char* text, int32_t size);

    // Exactly size bytes, else the stream fails (and out is zeroed).
    bool getBytes(void* out, int32_t size);
    int32_t getInt();
    float getFloat();
    double getDouble();
    // A text field of size bytes into out (at least size bytes), ended within it.
    void getText(char* out, int32_t size);
    // A count of records of recordBytes each: fails when negative, above the limit or above what is
    // left of the file.
    int32_t getCount(int32_t limit, int32_t recordBytes);
    // Whether the file ends here (nothing more can be read).
    bool atEnd();

private:
    int32_t file_;
    CampaignSaveNames* names_;
    bool ok_ = true;
    std::string pending_;
};
