/*
 * Turns values into the save file's bytes and back, lowest byte first on every machine. The put
 * methods only append to a buffer through putBytes, so a write error shows at the next flush and
 * not at the field that met it. The getters read straight from the file through getBytes and yield
 * zeros after a failure. Areas and types pass through CampaignSaveNames and travel as text.
 */
#include "missions/Campaign/campaign_save_stream.h"

#include <cstring>

#include "support/interfaces/fmg.h"
#include "support/module_globals.h"

void CampaignSaveStream::putBytes(const void* data, int32_t size) {
    if (!ok_ || size <= 0) return;
    pending_.append(static_cast<const char*>(data), static_cast<size_t>(size));
}

void CampaignSaveStream::flush() {
    if (pending_.empty()) return;
    FmgInterface* fmg = moduleGlobals().fmg;
    const auto size = static_cast<int32_t>(pending_.size());
    if (ok_ && (fmg == nullptr || file_ == -1 || fmg->fmgWriteFile(file_, pending_.data(), size) != size))
        ok_ = false;
    // Cleared after a failure too, so bytes that could not be written are not tried again.
    pending_.clear();
}

void CampaignSaveStream::putInt(int32_t value) {
    // Shifting the unsigned value fixes the byte order: 0x01020304 is stored as 04 03 02 01.
    const auto u = static_cast<uint32_t>(value);
    const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                          static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    putBytes(b, 4);
}

void CampaignSaveStream::putFloat(float value) {
    uint32_t u = 0;
    std::memcpy(&u, &value, 4);
    putInt(static_cast<int32_t>(u));
}

void CampaignSaveStream::putDouble(double value) {
    uint64_t u = 0;
    std::memcpy(&u, &value, 8);
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(u >> (8 * i));
    putBytes(b, 8);
}

void CampaignSaveStream::putText(const char* text, int32_t size) {
    if (size <= 0) return;
    // Starts as zeros, so "abc" in a field of 260 bytes is followed by 257 zeros.
    char field[4096] = {};
    if (size > static_cast<int32_t>(sizeof field)) {
        ok_ = false;
        return;
    }
    if (text != nullptr) std::memcpy(field, text, strnlen(text, static_cast<size_t>(size - 1)));
    putBytes(field, size);
}

bool CampaignSaveStream::getBytes(void* out, int32_t size) {
    if (size <= 0) return ok_;
    FmgInterface* fmg = moduleGlobals().fmg;
    if (!ok_ || fmg == nullptr || file_ == -1 || fmg->fmgReadFile(file_, out, size) != size) {
        ok_ = false;
        std::memset(out, 0, static_cast<size_t>(size));
    }
    return ok_;
}

int32_t CampaignSaveStream::getInt() {
    uint8_t b[4] = {};
    getBytes(b, 4);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

float CampaignSaveStream::getFloat() {
    const auto u = static_cast<uint32_t>(getInt());
    float value = 0.0f;
    std::memcpy(&value, &u, 4);
    return value;
}

double CampaignSaveStream::getDouble() {
    uint8_t b[8] = {};
    getBytes(b, 8);
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(b[i]) << (8 * i);
    double value = 0.0;
    std::memcpy(&value, &u, 8);
    return value;
}

void CampaignSaveStream::getText(char* out, int32_t size) {
    if (size <= 0) return;
    getBytes(out, size);
    // A damaged field may hold no zero at all, so the last byte is forced to one.
    out[size - 1] = 0;
}

int32_t CampaignSaveStream::getCount(int32_t limit, int32_t recordBytes) {
    const int32_t n = getInt();
    if (!ok_) return 0;
    if (n < 0 || n > limit) {
        ok_ = false;
        return 0;
    }
    FmgInterface* fmg = moduleGlobals().fmg;
    if (fmg != nullptr && recordBytes > 0) {
        // Finds the file's end by seeking there, then returns to the old position, where the next
        // field starts.
        const int32_t here = fmg->fmgSeekFile(file_, 0, 1);
        const int32_t end = fmg->fmgSeekFile(file_, 0, 2);
        fmg->fmgSeekFile(file_, here, 0);
        // With 100 bytes left and records of 16, a count of 6 needs 96 and passes, while 7 needs
        // 112 and fails. The product is made in 64 bits so it cannot overflow.
        if (here < 0 || end < here ||
            static_cast<int64_t>(n) * recordBytes > static_cast<int64_t>(end) - here) {
            ok_ = false;
            return 0;
        }
    }
    return n;
}

// The test takes a byte if there is one, so it belongs after the last field.
bool CampaignSaveStream::atEnd() {
    FmgInterface* fmg = moduleGlobals().fmg;
    if (!ok_ || fmg == nullptr) return false;
    uint8_t extra = 0;
    return fmg->fmgReadFile(file_, &extra, 1) <= 0;
}

void CampaignSaveStream::putArea(int32_t area) {
    char name[260] = {};
    if (area >= 0) names_->areaName(area, name, sizeof name);
    putText(name, sizeof name);
}

int32_t CampaignSaveStream::getArea() {
    char name[260];
    getText(name, sizeof name);
    return ok_ && name[0] != 0 ? names_->areaOfName(name) : -1;
}

// The size must be the one getType is given for the same field, or all later fields shift.
void CampaignSaveStream::putType(CampaignSaveNames::Kind kind, int32_t index, int32_t size) {
    char name[260] = {};
    if (index >= 0) names_->typeName(kind, index, name, sizeof name);
    putText(name, size);
}

int32_t CampaignSaveStream::getType(CampaignSaveNames::Kind kind, int32_t size) {
    char name[260];
    if (size > static_cast<int32_t>(sizeof name)) {
        ok_ = false;
        return -1;
    }
    getText(name, size);
    return ok_ && name[0] != 0 ? names_->typeOfName(kind, name) : -1;
}
