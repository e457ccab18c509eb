// Decoymodel: the object-type module of flares and chaff (owner tag CMSR). Its type reads both kind
// records from "Decoymodel.ini" at each flight's load ([FlareData], [ChaffData]) with their meshes
// and effect types.
#include "objects/Decoymodel/countermeasure.h"
#include "objects/module_state.h"
#include "support/ini_file.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kTag = "CMSR";
constexpr const char* kFile = "Decoymodel.ini";
constexpr const char* kSections[kCountermeasureKinds] = {"FlareData", "ChaffData"};

void readKind(IniFile& ini, const char* section, CountermeasureKindRecord& k) {
    ObjectModuleState& s = objectModuleState();
    k.mesh.release(s.gfx);
    k = CountermeasureKindRecord{};
    k.maxVertexCount = readMeshCount(ini, kFile, section, "MaxVertexCount");
    if (k.maxVertexCount > 0) {
        k.maxIndexCount = readMeshCount(ini, kFile, section, "MaxIndexCount");
        char material[128];
        ini.iniGetString(section, "Material", "", material, sizeof material);
        k.width = ini.iniGetFloat(section, "Width", 0.0f);
        k.length = ini.iniGetFloat(section, "Length", 0.0f);
        k.mesh.create(s.gfx, k.maxVertexCount, k.maxIndexCount, &ini, material);
    }
    char effect[128];
    ini.iniGetString(section, "EffectName", "", effect, sizeof effect);
    k.effectType = effect[0] != '\0' && s.pts != nullptr ? s.pts->ptsFindEffectType(effect) : -1;
    k.maxVisibleDistance = ini.iniGetFloat(section, "MaxVisibleDistance", 0.0f);
    k.heatSignature = ini.iniGetFloat(section, "HeatSignature", 0.0f);
    k.radarCrossSection = ini.iniGetFloat(section, "RadarCrossSection", 0.0f);
    k.dragFactor = ini.iniGetFloat(section, "DragFactor", 0.0f);
    k.lifeTime = ini.iniGetFloat(section, "LifeTime", 0.0f);
    k.velocityDeviation = ini.iniGetFloat(section, "VelocityDeviation", 0.0f);
}

class CountermeasureType final : public ObjectType {
public:
    int attach() override { return 1; }
    void detach() override {}
    int load() override {
        objectModuleLoad();
        CountermeasureSettings& t = countermeasureSettings();
        IniFile ini(kFile, 0, 0, kIniReadReserve);
        for (int i = 0; i < kCountermeasureKinds; ++i) readKind(ini, kSections[i], t.kinds[i]);
        t.gravity = objectModuleState().gravityVector;
        loaded_ = true;
        return 1;
    }
    int unload() override {
        if (!loaded_) return 1;
        for (CountermeasureKindRecord& k : countermeasureSettings().kinds) k.mesh.release(objectModuleState().gfx);
        objectModuleUnload();
        loaded_ = false;
        return 1;
    }
    void* getTypeList(void* value) override { return value; }
    GameObject* createObject(const void* params) override {
        auto* c = new Countermeasure(this);
        if (params != nullptr) c->initObject(static_cast<const ObjectCreateParams*>(params));
        return c;
    }
    int deleteObject(GameObject** object) override {
        if (object == nullptr || *object == nullptr) return 0;
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void preRender() override {
        objectModulePreRender();
        for (CountermeasureKindRecord& k : countermeasureSettings().kinds) k.mesh.clear();
    }
    void postRender() override {
        for (CountermeasureKindRecord& k : countermeasureSettings().kinds) k.mesh.draw();
    }
    void postRenderSecond() override {}

private:
    bool loaded_ = false;
};

CountermeasureType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Decoymodel DLL Initialized...");
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    dbgPrint("Decoymodel DLL Deinitialized...");
    return modExitGlue(kTag);
}
