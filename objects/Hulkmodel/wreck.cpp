// Wreck: the model chosen at creation and drawn where it lies.
#include "objects/Hulkmodel/wreck.h"

#include "objects/module_state.h"
#include "support/checked_format.h"
#include "support/ini_file.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/model_object.h"
#include "support/interfaces/wreck_params.h"
#include "support/module_globals.h"

// Chooses, places and draws the models of wrecks. readWreckTypes fills one shared table with the
// model indices of each type; onInit picks from it or takes the model named in its record, and
// render draws the instance once update has run the delay down. The table must be filled before
// wrecks are created by type, as a type it lacks leaves the wreck inactive.
WreckTypes& wreckTypes() {
    static WreckTypes types;
    return types;
}

void readWreckTypes(GfxInterface* gfx) {
    constexpr const char* kFile = "Hulkmodel.ini";
    std::vector<std::vector<int>>& types = wreckTypes().models;
    types.clear();
    IniFile ini(kFile, 0, 0, kIniReadReserve);
    const int count = ini.iniCountSections("WreckType%03d");
    // Section k fills entry k - 1. A type whose models all fail to load keeps an empty entry, so
    // the numbers after it still match.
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
            // A model that fails to load is skipped, so a type can hold fewer than RandomCount.
            if (model >= 0) types[k - 1].push_back(model);
        }
    }
}

int Wreck::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    switch (kind) {
    case kInterfaceObject:
    case kInterfaceGameObject: *out = this; return 1;
    case kInterfaceObjectType: *out = type_; return type_ != nullptr ? 1 : 0;
    default: *out = nullptr; return 0;
    }
}

void Wreck::onInit(const ObjectCreateParams* params) {
    active_ = 0;
    const auto* r = reinterpret_cast<const WreckCreateParams*>(params);
    GfxInterface* gfx = objectModuleState().gfx;
    if (r == nullptr || gfx == nullptr) return;
    // A model of -1 asks for a random one of the type. Types count from 1: wreckType 3 reads entry
    // 2, while 0 gives -1 and is refused.
    if (r->model == -1) {
        const std::vector<std::vector<int>>& types = wreckTypes().models;
        const int32_t t = r->wreckType - 1;
        if (t < 0 || t >= static_cast<int32_t>(types.size()) || types[t].empty()) return;
        const int count = static_cast<int>(types[t].size());
        int index = moduleRandomInt(count);
        // Keeps the index inside the list whatever the generator returns.
        if (index < 0 || index >= count) index = 0;
        model_ = gfx->gfxCreateModelInstance(types[t][index]);
    } else {
        model_ = gfx->gfxCreateModelInstance(r->model);
    }
    if (model_ == nullptr) return;
    model_->modelSetRotation(r->orientation);
    position_ = DVec3{r->position[0], r->position[1], r->position[2]};
    // A negative or NaN delay becomes 0, so the wreck shows at once.
    delay_ = r->delay > 0.0f ? r->delay : 0.0f;
    active_ = 1;
}

void Wreck::onRelease() {
    GfxInterface* gfx = objectModuleState().gfx;
    if (model_ != nullptr && gfx != nullptr) gfx->gfxDeleteModelInstance(&model_);
    // Render tests model_ and not active_, so clearing it is what stops the drawing.
    model_ = nullptr;
    active_ = 0;
}

void Wreck::update(float dt) {
    // The last step may take the delay below 0, which render treats like 0.
    if (delay_ > 0.0f && dt > 0.0f) delay_ -= dt;
}

void Wreck::render(float) {
    CameraObject* camera = objectModuleState().camera;
    if (model_ == nullptr || camera == nullptr || delay_ > 0.0f) return;
    const double world[3] = {position_.x, position_.y, position_.z};
    Vec3 p;
    camera->cameraToRelative(&p.x, world);
    if (model_->modelIsWithinVisibleDistance(vecLengthSquared(p))) model_->modelDrawAtPosition(&p.x);
}
