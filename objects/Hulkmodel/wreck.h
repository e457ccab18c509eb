// A wreck or a crater: one model instance placed at a position with an orientation, chosen at
// random among the models of a wreck type or given directly, drawn within the model's view
// distances. A wreck created with a delay (the crater of a bomblet still falling) shows once the
// delay has run out.
#pragma once

#include <vector>

#include "support/interfaces/game_object.h"
#include "support/vector_math.h"

class GfxInterface;
class ModelObject;
class ObjectType;

// The wreck types of "Hulkmodel.ini" (WreckType001, WreckType002, ... in a row): each the model
// indices of its RandomCount models.
struct WreckTypes {
    std::vector<std::vector<int>> models;
};
WreckTypes& wreckTypes();
// The wreck types of "Hulkmodel.ini" with their models loaded through GFX (none without it).
void readWreckTypes(GfxInterface* gfx);

// A type's models are capped at this many (a larger RandomCount is logged).
inline constexpr int32_t kMaxWreckModels = 64;

class Wreck final : public GameObject {
public:
    explicit Wreck(ObjectType* type) : type_(type) {}
    int getInterface(int32_t kind, void** out) override;
    // Counts the delay down.
    void update(float dt) override;
    void render(float dt) override;
    void onInit(const ObjectCreateParams* params) override;
    // Deletes the model instance; inactive.
    void onRelease() override;

    ModelObject* model() const { return model_; }
    const DVec3& position() const { return position_; }
    // Seconds until it shows; 0 or less once shown.
    float delay() const { return delay_; }

private:
    ObjectType* type_;
    ModelObject* model_ = nullptr;
    DVec3 position_{};
    float delay_ = 0.0f;
};
