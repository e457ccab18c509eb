// The file bytes of a MaterialDefinition, little-endian, field by field.
#include "support/material.h"

#include <cstring>
#include <initializer_list>

namespace {

// Moves a cursor forward by the size of each value written and checks no bounds, so the buffer
// must hold everything put() emits.
class MaterialWriter {
public:
    explicit MaterialWriter(uint8_t* out) : p_(out) {}
    void u32(uint32_t v) {
        // Shifting picks out the low byte first whatever the host's byte order: 0x0A0B0C0D is
        // stored as 0D 0C 0B 0A.
        for (int i = 0; i < 4; ++i) *p_++ = static_cast<uint8_t>(v >> (8 * i));
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void i16(int16_t v) {
        const auto u = static_cast<uint16_t>(v);
        *p_++ = static_cast<uint8_t>(u);
        *p_++ = static_cast<uint8_t>(u >> 8);
    }
    void f32(float v) {
        uint32_t u;
        // Copies the bit pattern instead of converting the number, so 1.0f goes out as the integer
        // 0x3F800000 and not as 1.
        std::memcpy(&u, &v, sizeof u);
        u32(u);
    }
    void bytes(const void* data, size_t n) {
        std::memcpy(p_, data, n);
        p_ += n;
    }

private:
    uint8_t* p_;
};

class MaterialReader {
public:
    explicit MaterialReader(const uint8_t* in) : p_(in) {}
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(*p_++) << (8 * i);
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    int16_t i16() {
        // The bytes are joined unsigned and made signed only on return, so FF FF comes back as -1.
        const uint16_t v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
        p_ += 2;
        return static_cast<int16_t>(v);
    }
    float f32() {
        const uint32_t u = u32();
        float v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    void bytes(void* data, size_t n) {
        std::memcpy(data, p_, n);
        p_ += n;
    }

private:
    const uint8_t* p_;
};

// The call order is the file layout and must match get() step for step. The sizes add up to 76
// bytes before the stages, 8 x 76 = 608 for the stages, 4 x 52 = 208 for the pass sets and 4 for
// the id: 896.
void put(MaterialWriter& w, const MaterialDefinition& m) {
    w.i32(m.flags);
    for (const float* colour : {m.ambient, m.diffuse, m.specular, m.emissive})
        for (int i = 0; i < 3; ++i) w.f32(colour[i]);
    w.f32(m.specularLevel);
    w.f32(m.specularPower);
    w.f32(m.reflectivity);
    w.f32(m.transparency);
    w.i16(m.zBufferOffset);
    w.i16(m.cullMode);
    w.i16(m.blendOp);
    w.i16(m.stageCount);
    for (const TextureStage& s : m.stages) {
        w.bytes(s.textureName, sizeof s.textureName);
        w.i32(s.textureIndex);
        w.i32(s.flags);
        w.i16(s.colorOp);
        w.i16(s.alphaOp);
    }
    for (const PassSet& set : m.passSets) {
        w.i32(set.passCount);
        for (const MaterialPass& pass : set.passes) {
            w.i16(pass.blendOp);
            w.i16(pass.stageCount);
            w.bytes(pass.stages, sizeof pass.stages);
        }
    }
    w.i32(m.materialId);
}

void get(MaterialReader& r, MaterialDefinition& m) {
    m.flags = r.i32();
    for (float* colour : {m.ambient, m.diffuse, m.specular, m.emissive})
        for (int i = 0; i < 3; ++i) colour[i] = r.f32();
    m.specularLevel = r.f32();
    m.specularPower = r.f32();
    m.reflectivity = r.f32();
    m.transparency = r.f32();
    m.zBufferOffset = r.i16();
    m.cullMode = r.i16();
    m.blendOp = r.i16();
    m.stageCount = r.i16();
    for (TextureStage& s : m.stages) {
        r.bytes(s.textureName, sizeof s.textureName);
        // A name filling all 64 bytes loses its last character, leaving at most 63, so string
        // functions cannot run on into textureIndex.
        s.textureName[sizeof s.textureName - 1] = 0;
        s.textureIndex = r.i32();
        s.flags = r.i32();
        s.colorOp = r.i16();
        s.alphaOp = r.i16();
    }
    for (PassSet& set : m.passSets) {
        set.passCount = r.i32();
        for (MaterialPass& pass : set.passes) {
            pass.blendOp = r.i16();
            pass.stageCount = r.i16();
            r.bytes(pass.stages, sizeof pass.stages);
        }
    }
    m.materialId = r.i32();
}

// Checks every pass and all eight of its indices, even those beyond passCount or stageCount, so a
// bad value in an unused slot also rejects the record. An index of -1 passes as the empty mark.
bool countsInRange(const MaterialDefinition& m) {
    if (m.stageCount < 0 || m.stageCount > kMaterialMaxStages) return false;
    for (const PassSet& set : m.passSets) {
        if (set.passCount < 0 || set.passCount > kPassSetPasses) return false;
        for (const MaterialPass& pass : set.passes) {
            if (pass.stageCount < 0 || pass.stageCount > kMaterialMaxStages) return false;
            for (int8_t index : pass.stages)
                if (index < -1 || index >= kMaterialMaxStages) return false;
        }
    }
    return true;
}

}  // namespace

void materialEncode(const MaterialDefinition& material, uint8_t bytes[kMaterialFileSize]) {
    MaterialWriter w(bytes);
    put(w, material);
}

// The record is filled before it is checked, so a 0 for bad counts leaves the rejected values in
// out; only a null out returns with nothing written.
int materialDecode(const uint8_t bytes[kMaterialFileSize], MaterialDefinition* out) {
    if (out == nullptr) return 0;
    MaterialReader r(bytes);
    get(r, *out);
    return countsInRange(*out) ? 1 : 0;
}

int materialDecodeStored(const uint8_t bytes[kMaterialFileSize], MaterialDefinition* out) {
    if (out == nullptr) return 0;
    MaterialReader r(bytes);
    get(r, *out);
    // Must come before mtlBuildPasses, which derives each pass's stages from this count. The pass
    // sets were read along with the rest to bring the cursor to materialId, and are replaced only
    // once the count is accepted.
    if (out->stageCount < 0 || out->stageCount > kMaterialMaxStages) return 0;
    mtlBuildPasses(out);
    return 1;
}
