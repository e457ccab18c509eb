// ObjectTypeBase: what the type objects of the object-type modules share. Deleting an object goes
// through its own destroyObject; a type has nothing to attach or detach, answers the type-list query
// with the value it is given and draws nothing in the second post-render pass, unless it says
// otherwise.
#pragma once

#include "support/interfaces/game_object.h"
#include "support/interfaces/obj.h"

class ObjectTypeBase : public ObjectType {
public:
    int attach() override { return 1; }
    void detach() override {}
    void* getTypeList(void* value) override { return value; }
    int deleteObject(GameObject** object) override {
        if (object == nullptr || *object == nullptr) return 0;
        (*object)->destroyObject();
        *object = nullptr;
        return 1;
    }
    void postRenderSecond() override {}
};
