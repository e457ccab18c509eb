// The weapons' world with the four light-object modules and small data files of the test's own: a
// camera placed in the sky of the sample terrain, meshes and model instances of the recording
// graphics double, and helpers that make shells, countermeasures, debris pieces and wrecks.
#pragma once

#include <string>

#include "objects/Rocketmodel/tests/weapons_world.h"
#include "objects/debris.h"
#include "support/interfaces/game_object.h"
#include "support/interfaces/light_object_params.h"
#include "support/interfaces/wreck_params.h"
#include "testing/placed_camera.h"
#include "testing/recording_mesh.h"

class LightWorld : public WeaponsWorld {
protected:
    // Each text replaces the module's default file when not empty.
    void startLight(const std::string& shells = "", const std::string& decoys = "",
                    const std::string& debris = "", const std::string& wrecks = "");
    void render(float dt);
    // frame and render, n times.
    void run(int n, float dt);
    ObjectHandle shell(const DVec3& at, const Vec3& velocity, const Vec3& direction = Vec3{0, 1, 0},
                       float calibre = 30.0f);
    ObjectHandle countermeasure(int32_t kind, const DVec3& at, const Vec3& velocity);
    // A debris piece; model null for shrapnel.
    ObjectHandle debris(ModelObject* model, const DVec3& at, const Vec3& velocity, float life = 30.0f);
    ObjectHandle wreck(int32_t type, int32_t model, const DVec3& at);
    // The mesh the module made at this position of the recording double's list.
    testkit::RecordingMesh* mesh(size_t index);
    int count(int32_t group);
    // The object's own class (through its root part), or null.
    template <typename T>
    static T* as(GameObject* o) {
        void* p = nullptr;
        return o != nullptr && o->getInterface(kInterfaceObject, &p) != 0
                   ? static_cast<T*>(static_cast<GameObject*>(p))
                   : nullptr;
    }
    float groundAt(double x, double y) { return ter->terGetHeight(x, y); }

    testkit::PlacedCamera camera{16000.0, 14000.0, 3000.0};
    DebrisParams debrisRecord{};
    std::vector<WeaponRecord> weapons;  // the weapon list of the world, set before startLight
};

// The frame step of the tests that follow light objects and remains closely: a hundredth of a second.
inline constexpr float kHundredthStep = 0.01f;
