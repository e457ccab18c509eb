// The root behaviour of GameObject (support/interfaces/game_object.h).
#include "support/interfaces/game_object.h"

#include "support/module_globals.h"

// Being noexcept, a null from modAlloc makes the new expression yield null without running the
// constructor, so callers must test the result.
void* GameObject::operator new(size_t size) noexcept { return modAlloc(size); }

void GameObject::operator delete(void* block) noexcept { modFree(block); }

int GameObject::getInterface(int32_t kind, void** out) {
    if (out == nullptr) return 0;
    *out = kind == kInterfaceGameObject ? this : nullptr;
    return *out != nullptr ? 1 : 0;
}

void GameObject::setObjectID(ObjectHandle id) { objectId_ = id; }

ObjectHandle GameObject::getObjectID() { return objectId_; }

void GameObject::initObject(const ObjectCreateParams* params) { onInit(params); }

// onRelease has to run before the delete, since a virtual call from the base destructor would no
// longer reach the derived override. The object must come from new and must not be used
// afterwards.
void GameObject::destroyObject() {
    onRelease();
    delete this;
}

int GameObject::isActive() { return active_; }

void GameObject::setActive(int active) { active_ = active; }

ObjectFlags GameObject::getObjectFlags() { return objectFlags_; }

void GameObject::setObjectFlags(ObjectFlags flags) { objectFlags_ = flags; }

void GameObject::update(float) {}

void GameObject::render(float) {}

void GameObject::renderSecond() {}

int GameObject::isRemovable() { return active_ == 0 ? 1 : 0; }

// The flag is inverted and the new active state returned: removed 1 gives 0, after which
// isRemovable answers 1.
int GameObject::setRemoved(int removed) {
    active_ = removed == 0 ? 1 : 0;
    return active_;
}

GameObject::~GameObject() = default;

void GameObject::onInit(const ObjectCreateParams*) {}

void GameObject::onRelease() {}
