// Fragmentmodel: the object-type module of debris pieces and shrapnel (owner tag DBRS). Its type
// reads "Fragmentmodel.ini" at each flight's load: the shrapnel mesh and shape, the type, group and
// record of thrown-off shrapnel, and the ground collision values.
#include <cmath>

#include "objects/Fragmentmodel/debris_piece.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kTag = "DBRS";
constexpr const char* kFile = "Fragmentmodel.ini";

float squared(float v) { return v * v; }

class DebrisType final : public ObjectType {
public:
    int attach() override { return 1; }
    void detach() override {}
    int load() override {
        objectModuleLoad();
        ObjectModuleState& s = objectModuleState();
        DebrisSettings& t = debrisSettings();
        IniFile ini(kFile, 0, 0, kIniReadReserve);
        const int32_t vertices = readMeshCount(ini, kFile, "ShrapnelData", "MaxVertexCount");
        const int32_t indices = readMeshCount(ini, kFile, "ShrapnelData", "MaxIndexCount");
        t.maxVisibleDistanceSquared = squared(ini.iniGetFloat("ShrapnelData", "MaxVisibleDistance", 0.0f));
        if (t.mesh.create(s.gfx, vertices, indices, &ini, "ShrapnelMaterial")) debrisFillMeshPattern(t.mesh);
        t.shape[0] = ini.iniGetVec3("ShrapnelData", "ShrapnelShape01");
        t.shape[1] = ini.iniGetVec3("ShrapnelData", "ShrapnelShape02");
        t.shape[2] = ini.iniGetVec3("ShrapnelData", "ShrapnelShape03");
        const Vec3 a{t.shape[1].x - t.shape[0].x, t.shape[1].y - t.shape[0].y, t.shape[1].z - t.shape[0].z};
        const Vec3 b{t.shape[2].x - t.shape[0].x, t.shape[2].y - t.shape[0].y, t.shape[2].z - t.shape[0].z};
        vecCross(t.normal, a, b);
        const float length = std::sqrt(vecLengthSquared(t.normal));
        if (length > 1.1920929e-7f) t.normal = Vec3{t.normal.x / length, t.normal.y / length, t.normal.z / length};
        char name[128];
        ini.iniGetString("ShrapnelDebris", "Fragmentmodel", "", name, sizeof name);
        t.shrapnelType = s.obj != nullptr && name[0] != '\0' ? s.obj->objFindObjectType(name) : -1;
        ini.iniGetString("ShrapnelDebris", "DebrisGroup", "", name, sizeof name);
        t.shrapnelGroup = s.obj != nullptr && name[0] != '\0' ? s.obj->objFindObjectGroup(name) : -1;
        t.shrapnel = DebrisParams{};
        t.shrapnel.dragFactor = ini.iniGetFloat("ShrapnelDebris", "DragFactor", 0.0f);
        t.shrapnel.lifeTime = ini.iniGetFloat("ShrapnelDebris", "LifeTime", 0.0f);
        t.shrapnel.trailEffect = t.shrapnel.groundHitEffect = t.shrapnel.groundHitSound = -1;
        t.shrapnel.objectHitEffect = t.shrapnel.objectHitSound = -1;
        t.shrapnelVelocityDeviation = ini.iniGetFloat("ShrapnelDebris", "VelocityDeviation", 0.0f);
        t.stoppedSpeedSquared = squared(ini.iniGetFloat("Collision", "StoppedSpeed", 0.0f));
        t.explosionSpeedSquared = squared(ini.iniGetFloat("Collision", "ExplosionSpeed", 0.0f));
        t.elasticity = ini.iniGetFloat("Collision", "Elasticity", 0.0f);
        t.friction = ini.iniGetFloat("Collision", "Friction", 0.0f);
        t.gravity = s.gravityVector;
        loaded_ = true;
        return 1;
    }
    int unload() override {
        if (!loaded_) return 1;
        debrisSettings().mesh.release(objectModuleState().gfx);
        objectModuleUnload();
        loaded_ = false;
        return 1;
    }
    void* getTypeList(void* value) override { return value; }
    // A piece refused or without a record stays inactive; the creator's model is deleted by the
    // creator when the object list refuses it.
    GameObject* createObject(const void* params) override {
        auto* piece = new DebrisPiece(this);
        if (params != nullptr) piece->initObject(static_cast<const ObjectCreateParams*>(params));
        return piece;
    }
    int deleteObject(GameObject** object) override {
        if (object == nullptr || *object == nullptr) return 0;
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void preRender() override {
        objectModulePreRender();
        debrisSettings().mesh.clear();
    }
    void postRender() override { debrisSettings().mesh.draw(); }
    void postRenderSecond() override {}

private:
    bool loaded_ = false;
};

DebrisType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Fragmentmodel DLL Initialized...");
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    dbgPrint("Fragmentmodel DLL Deinitialized...");
    return modExitGlue(kTag);
}
