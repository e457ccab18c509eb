// GunTypes: reading the gun data (settings, gun list, tracer and hit-effect sets, ballistic table),
// the list operations, and the per-flight preparation of the sets and records.
#include "objects/Roundmodel/gun_type_list.h"

#include <cmath>
#include <cstring>

#include "objects/module_state.h"
#include "objects/weaponlists/list_file.h"
#include "objects/weaponlists/weapon_list_codec.h"
#include "support/ini_file.h"
#include "support/interfaces/dynamic_mesh.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/pts.h"
#include "support/interfaces/render_mesh.h"
#include "support/interfaces/snd.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

// The order is tied to the slots of GunHitEffectSet: readAll stores the text of key i in texts[i],
// and prepareForFlight picks the lookup for it from i alone. Moving or inserting a key without
// changing that rule would look up a sound name as an effect, or the reverse.
constexpr const char* kHitEffectKeys[kGunHitEffectCount] = {
    "TracerEmitterName", "GroundHitEffectName", "GroundHitSoundName", "WaterHitEffectName",
    "WaterHitSoundName", "ObjectHitEffectName", "ObjectHitSoundName", "ArmorHitEffectName",
    "ArmorHitSoundName", "AirBurstEffectName",  "AirBurstSoundName"};

// The one comparison behind gun lookup, the removal of duplicate set names and the matching of
// records to sets, so those three agree on which names are equal.
bool sameName(const char* a, const char* b) { return strEqual(a, b, 0) != 0; }

// The name and texts are raw strings made by strDuplicate and iniGetStringDup. The loop takes
// references so that strFree gets the address of the set's own pointer.
void freeHitSet(GunHitEffectSet* set) {
    strFree(&set->name);
    for (char*& t : set->texts) strFree(&t);
}

}  // namespace

// The list is built on the first call, and every later call returns that same object. BulletType
// and the type list it hands out share it.
GunTypes& roundGunTypes() {
    static GunTypes types;
    return types;
}

GunTypes::GunTypes() { drag_.defaultValue = 0.0f; }

GunTypes::~GunTypes() { freeAll(); }

// Linear search in list order, so the first of two guns with the same name wins. The result is an
// index for getType; a null or unknown name gives -1.
int32_t GunTypes::findType(const char* name) {
    if (name == nullptr) return -1;
    for (size_t i = 0; i < records_.size(); ++i)
        if (sameName(records_[i]->name, name)) return static_cast<int32_t>(i);
    return -1;
}

// An index out of range writes null to out, so a caller isn't left with an old pointer. The record
// stays owned by the list, and freeAll or reload ends its life.
int GunTypes::getType(int32_t index, GunRecord** out) {
    GunRecord* r = index >= 0 && index < count() ? records_[static_cast<size_t>(index)].get() : nullptr;
    if (out != nullptr) *out = r;
    return r != nullptr ? 1 : 0;
}

// An unknown name needs no check of its own: findType's -1 fails getType's range test, giving null
// and 0.
int GunTypes::findTypeRecord(const char* name, GunRecord** out) { return getType(findType(name), out); }

// The module file and the lists are read again where the module first read them (the object-module
// folder it started in): the network menus ask for it standing in a folder of their own.
void GunTypes::reload() {
    const int pushed = dirPush();
    if (!moduleFolder_.empty()) pathChangeDirectory(moduleFolder_.c_str());
    // readAll appends to the tracer and hit-effect sets, so the old ones must go first. This also
    // gives back the meshes, and the new sets have none until prepareForFlight runs again.
    freeAll();
    readAll();
    if (pushed) dirPop();
}

// Returns 0 only when decoding the gun list stops early. A missing list file or an unusable
// ballistic table is logged, and the result stays 1.
int GunTypes::readAll() {
    char folder[260];
    pathGetCurrentDirectory(folder, sizeof folder);
    moduleFolder_ = folder;
    IniFile ini(kRoundModuleFile, 0, 0, kIniReadReserve);
    armingTime_ = ini.iniGetInt("GunData", "ArmingTime", 0);
    const float minMach = ini.iniGetFloat("GunData", "MinBulletMach", 0.0f);
    // Kept squared, the same scale as the drag table's Mach axis: a MinBulletMach of 0.2 is stored
    // as 0.04.
    minMachSquared_ = minMach * minMach;
    mtlReadMaterial(&tracerMaterial_, &ini, "TracerMaterial");
    maxVertices_ = ini.iniGetInt("TracerData", "MaxVertexCount", 0);
    maxIndices_ = ini.iniGetInt("TracerData", "MaxIndexCount", 0);
    // A mesh counts its vertices and indices in 16 bits.
    if (maxVertices_ < 0 || maxVertices_ > 32767) maxVertices_ = maxVertices_ < 0 ? 0 : 32767;
    if (maxIndices_ < 0 || maxIndices_ > 32767) maxIndices_ = maxIndices_ < 0 ? 0 : 32767;

    char name[260];
    ini.iniGetString("GunData", "GunTypeList", "", name, sizeof name);
    char path[260];
    pathJoin(folder, name, path, sizeof path);
    listPath_ = path;
    int result = 1;
    std::vector<uint8_t> bytes;
    if (!readListFile(path, bytes)) {
        dbgPrint("Unable to open gun type list file %s!", path);
        dbgPrint("...the flight goes on without the gun types of %s: the guns fire no rounds", path);
    } else {
        GunListRead read = decodeGunList(bytes.data(), bytes.size());
        if (read.end != ListReadEnd::kComplete) {
            dbgPrint("Error while reading gun #%d, %s!", read.failedRecord, path);
            result = 0;
        }
        // The decoder's records are taken over even after an error, so a damaged list can still
        // supply guns while the result reports the failure.
        records_ = std::move(read.records);
        std::vector<std::string> tracerNames;
        std::vector<std::string> setNames;
        // Collects each non-empty name once, so guns that share a texture or hit-effect name share
        // one set. A gun with an empty name adds none and later keeps a null set pointer.
        auto remember = [](std::vector<std::string>& names, const char* n) {
            if (n[0] == '\0') return;
            for (const std::string& s : names)
                if (sameName(s.c_str(), n)) return;
            names.emplace_back(n);
        };
        for (auto& r : records_) {
            remember(tracerNames, r->tracerTexture);
            remember(setNames, r->hitEffectSetName);
        }
        for (const std::string& t : tracerNames) {
            auto set = std::make_unique<GunTracerSet>();
            set->texture = t;
            // Each set gets its own copy of the common tracer material and changes only the first
            // stage's texture, so the sets don't disturb one another.
            set->material = tracerMaterial_;
            strCopy(set->material.stages[0].textureName, t.c_str(), kTextureNameSize);
            set->material.materialId = -1;
            tracers_.push_back(std::move(set));
        }
        for (const std::string& s : setNames) {
            auto set = std::make_unique<GunHitEffectSet>();
            set->name = strDuplicate(s.c_str());
            for (int i = 0; i < kGunHitEffectCount; ++i) {
                // The set's name doubles as the ini section that holds its effect and sound names.
                set->texts[i] = ini.iniGetStringDup(s.c_str(), kHitEffectKeys[i]);
                set->ids[i] = -1;
            }
            hitSets_.push_back(std::move(set));
        }
    }
    // Read whether or not the gun list could be opened. Unlike the list's name, this one is passed
    // on without the module folder in front.
    ini.iniGetString("GunData", "BallisticData", "", name, sizeof name);
    readBallisticTable(name);
    return result;
}

void GunTypes::readBallisticTable(const char* name) {
    std::vector<uint8_t> bytes;
    if (!readListFile(name, bytes)) {
        dbgPrint("Unable to open ballistic data file %s!", name);
        return;
    }
    BallisticTable table;
    switch (decodeBallisticTable(bytes.data(), bytes.size(), table)) {
    case BallisticReadEnd::kComplete:
        lookupTableSetData(&drag_, table.count, table.step, table.start, table.values.data());
        break;
    case BallisticReadEnd::kBadCount: {
        int32_t n = 0;
        if (bytes.size() >= 4) std::memcpy(&n, bytes.data(), 4);
        dbgPrint("Table size %d is less than zero!", n);
        break;
    }
    case BallisticReadEnd::kBadStep: {
        float step = 0.0f;
        if (bytes.size() >= 8) std::memcpy(&step, bytes.data() + 4, 4);
        // The step is logged as the integer the message's pattern expects.
        const int32_t whole =
            std::isfinite(step) && step > -2.0e9f && step < 2.0e9f ? static_cast<int32_t>(step) : -1;
        dbgPrint("Delta-X %d is less than zero!", whole);
        break;
    }
    case BallisticReadEnd::kTooLarge: {
        int32_t n = 0;
        std::memcpy(&n, bytes.data(), 4);
        dbgPrint("Unable to allocate memory for 1-D look-up table (size %ld)!", static_cast<long>(n));
        break;
    }
    case BallisticReadEnd::kShort: dbgPrint("Error while reading table 1D!"); break;
    }
}

void GunTypes::freeAll() {
    // Must come before the tracer sets are cleared, since they hold the only pointers through
    // which the meshes are given back.
    releaseFlight();
    lookupTableClear(&drag_);
    for (auto& s : hitSets_) freeHitSet(s.get());
    hitSets_.clear();
    tracers_.clear();
    records_.clear();
}

// Needs the module's services in place, which is why BulletType::load calls objectModuleLoad
// first. A missing service leaves its ids at -1 or its meshes null. The set pointers put into the
// records stay valid until freeAll.
void GunTypes::prepareForFlight(int32_t objectType, int32_t objectGroup) {
    ObjectModuleState& s = objectModuleState();
    for (auto& set : hitSets_)
        for (int i = 0; i < kGunHitEffectCount; ++i) {
            const char* t = set->texts[i];
            int32_t id = -1;
            if (t != nullptr && t[0] != '\0') {
                // The emitter slot is tested ahead of the odd/even rule for the rest: slot 3,
                // WaterHitEffectName, is an effect and slot 4, WaterHitSoundName, a sound.
                if (i == kGunTracerEmitter)
                    id = s.pts != nullptr ? s.pts->ptsFindEmitterType(t) : -1;
                else if (i % 2 == 1)
                    id = s.pts != nullptr ? s.pts->ptsFindEffectType(t) : -1;
                else
                    id = s.snd != nullptr ? s.snd->sndFindSoundType(t) : -1;
            }
            set->ids[i] = id;
        }
    for (auto& set : tracers_) {
        for (int i = 0; i < kMaterialMaxStages; ++i) set->material.stages[i].textureIndex = -1;
        set->material.materialId = -1;
        if (s.gfx == nullptr) continue;
        s.gfx->gfxLoadMaterialTextures(&set->material);
        set->mesh = s.gfx->gfxCreateMesh(maxVertices_, maxIndices_, kVertexColorTex1);
        set->record = nullptr;
        if (set->mesh != nullptr) set->mesh->meshGetRecord(&set->record);
        RenderMesh* m = set->record;
        if (m == nullptr || m->vertices == nullptr || m->indices == nullptr) {
            // A null record marks the set as unusable for clearTracers and drawTracers. The mesh
            // pointer is kept so that releaseFlight can still give it back.
            set->record = nullptr;
            continue;
        }
        // The mesh points into the set itself; sets are held by unique_ptr, so their address
        // doesn't change when the vector grows.
        m->material = &set->material;
        m->kind = kMeshKindIndexed;
        m->vertexFormat = kVertexColorTex1;
        auto* v = static_cast<PrimitiveVertex*>(m->vertices);
        for (int32_t i = 0; i < maxVertices_; ++i) v[i].color = ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
        static constexpr uint16_t kQuad[6] = {0, 1, 2, 0, 2, 3};
        // With 64 vertices and 96 indices, k runs from 0 to 15 and fills both exactly; quad 1 gets
        // 4, 5, 6, 4, 6, 7. The pattern is written once per load, as clearing a frame resets only
        // the counts.
        int32_t at = 0;
        // Every quad that fits the vertices gets its indices, the last one included.
        for (int32_t k = 0; 4 * k + 4 <= maxVertices_ && at + 6 <= maxIndices_; ++k)
            for (uint16_t q : kQuad) m->indices[at++] = static_cast<uint16_t>(4 * k + q);
        m->vertexCount = m->indexCount = m->primitiveCount = 0;
    }
    for (auto& r : records_) {
        r->objectType = objectType;
        r->objectGroup = objectGroup;
        r->firingEffectId =
            s.pts != nullptr && r->firingEffect[0] != '\0' ? s.pts->ptsFindEffectType(r->firingEffect) : -1;
        r->firingSoundId =
            s.snd != nullptr && r->firingSound[0] != '\0' ? s.snd->sndFindSoundType(r->firingSound) : -1;
        // The id is tested first: it can be 0 or more only if s.snd was there to supply it, so the
        // call never goes through null.
        r->firingSoundLooped = static_cast<int16_t>(
            r->firingSoundId >= 0 && s.snd->sndIsSoundTypeLooped(r->firingSoundId) ? 1 : 0);
        // Reset first, so a gun without a matching set ends with null. Set names are unique, so at
        // most one set matches.
        r->tracerSet = nullptr;
        for (auto& set : tracers_)
            if (sameName(set->texture.c_str(), r->tracerTexture)) r->tracerSet = set.get();
        r->hitEffects = nullptr;
        for (auto& set : hitSets_)
            if (sameName(set->name, r->hitEffectSetName)) r->hitEffects = set.get();
    }
}

// Runs at the unload and again from freeAll. The counts and mesh pointers are reset, so the second
// run logs nothing and releases nothing twice.
void GunTypes::releaseFlight() {
    if (counts_.rounds > 0)
        dbgPrint("Roundmodel: %d rounds fired in the flight, %d of them tracers, tracers drawn in %d frames",
                 counts_.rounds, counts_.tracerRounds, counts_.tracerFrames);
    counts_ = FlightCounts{};
    GfxInterface* gfx = objectModuleState().gfx;
    for (auto& set : tracers_) {
        if (set->mesh != nullptr && gfx != nullptr) gfx->gfxReleaseMesh(&set->mesh);
        set->mesh = nullptr;
        set->record = nullptr;
    }
}

// Has to run before the frame's rounds add their quads, hence from preRender; otherwise the last
// frame's tracers would still be counted.
void GunTypes::clearTracers() {
    for (auto& set : tracers_)
        if (set->record != nullptr)
            set->record->vertexCount = set->record->indexCount = set->record->primitiveCount = 0;
}

void GunTypes::drawTracers() {
    bool drawn = false;
    for (auto& set : tracers_)
        if (set->record != nullptr && set->record->primitiveCount > 0) {
            // Noted once per frame however many sets draw, so tracerFrames counts frames and not
            // draw calls.
            drawn = true;
            set->mesh->meshUpdateBounds();
            set->mesh->meshDraw();
        }
    counts_.tracerFrames += drawn ? 1 : 0;
}
