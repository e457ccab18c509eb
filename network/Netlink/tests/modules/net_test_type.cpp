// An object type for the network module's tests, loaded by the object manager like every type: its
// objects are network object doubles (testing/networked_object.h) made from the creation record:
// its name, position, heading (the second angle) and speed (the velocity along y). A record named
// "novehicle..." makes an object without a vehicle part, "nonet..." one without a network part.
#include "support/interfaces/obj.h"
#include "support/interfaces/object_create_params.h"
#include "support/module_entry.h"
#include "support/strings.h"
#include "testing/networked_object.h"

namespace {

class NetTestType final : public ObjectType {
public:
    int attach() override { return 1; }
    void detach() override {}
    int load() override { return 1; }
    int unload() override { return 1; }
    void* getTypeList(void* value) override { return value; }
    GameObject* createObject(const void* params) override {
        const auto* p = static_cast<const ObjectCreateParams*>(params);
        const bool vehicle = p == nullptr || !strEqualN(p->name, "novehicle", 9, 0);
        const bool network = p == nullptr || !strEqualN(p->name, "nonet", 5, 0);
        auto* object = new testkit::NetworkedObject(vehicle, network);
        if (object == nullptr || p == nullptr) return object;
        object->name = p->name;
        object->position = p->position;
        object->velocity = Vec3{0.0f, p->speed, 0.0f};
        object->angles = Vec3{0.0f, p->heading, 0.0f};
        object->setObjectFlags(p->flags);
        return object;
    }
    int deleteObject(GameObject** object) override {
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void preRender() override {}
    void postRender() override {}
    void postRenderSecond() override {}
};

NetTestType g_type;

}  // namespace

AIRHOST_EXPORT void InitObjectDLL(ImInterface* im, ObjectType** typeObject) {
    modInitGlue("NTST", im);
    *typeObject = &g_type;
}

AIRHOST_EXPORT int ExitObjectDLL() { return modExitGlue("NTST"); }
