// Hulkmodel: the object-type module of wrecks and craters (owner tag WRCK). Its type reads the
// wreck types of "Hulkmodel.ini" at each flight's load and loads their models.
#include "objects/Hulkmodel/wreck.h"
#include "objects/module_state.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/obj.h"
#include "support/module_entry.h"
#include "support/module_globals.h"

namespace {

constexpr const char* kTag = "WRCK";
constexpr const char* kFile = "Hulkmodel.ini";

void readWreckTypes(GfxInterface* gfx) {
    std::vector<std::vector<int>>& types = wreckTypes().models;
    types.clear();
    IniFile ini(kFile, 0, 0, kIniReadReserve);
    const int count = ini.iniCountSections("WreckType%03d");
    types.resize(count > 0 ? static_cast<size_t>(count) : 0);
    for (int k = 1; k <= count; ++k) {
        char section[32];
        formatChecked(section, sizeof section, "WreckType%03d", "d", k);
        int32_t n = ini.iniGetInt(section, "RandomCount", 0);
        if (n > kMaxWreckModels) {
            dbgPrint("%s: [%s] RandomCount=%d, only %d models loaded", kFile, section, n, kMaxWreckModels);
            n = kMaxWreckModels;
        }
        char pattern[260];
        ini.iniGetString(section, "ModelNameFormat", "", pattern, sizeof pattern);
        // The name pattern comes from data: one integer conversion, or the text as it stands.
        for (int32_t j = 1; j <= n && gfx != nullptr; ++j) {
            char name[260];
            formatChecked(name, sizeof name, pattern, "d", j);
            const int model = gfx->gfxLoadModel(name, nullptr, 1);
            if (model >= 0) types[k - 1].push_back(model);
        }
    }
}

class WreckType final : public ObjectType {
public:
    int attach() override { return 1; }
    void detach() override {}
    int load() override {
        objectModuleLoad();
        readWreckTypes(objectModuleState().gfx);
        loaded_ = true;
        return 1;
    }
    int unload() override {
        if (!loaded_) return 1;
        wreckTypes().models.clear();
        wreckTypes().models.shrink_to_fit();
        objectModuleUnload();
        loaded_ = false;
        return 1;
    }
    void* getTypeList(void* value) override { return value; }
    GameObject* createObject(const void* params) override {
        auto* wreck = new Wreck(this);
        if (params != nullptr) wreck->initObject(static_cast<const ObjectCreateParams*>(params));
        return wreck;
    }
    int deleteObject(GameObject** object) override {
        if (object == nullptr || *object == nullptr) return 0;
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void preRender() override { objectModulePreRender(); }
    void postRender() override {}
    void postRenderSecond() override {}

private:
    bool loaded_ = false;
};

WreckType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue(kTag, im);
    dbgPrint("Hulkmodel DLL Initialized...");
    if (typeObject != nullptr) *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() {
    g_type.unload();
    dbgPrint("Hulkmodel DLL Deinitialized...");
    return modExitGlue(kTag);
}
