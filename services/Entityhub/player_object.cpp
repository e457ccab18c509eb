// The object under player control and the controls bound to it through the control map.
#include "services/Entityhub/object_service.h"

#include "support/interfaces/ctl.h"
#include "support/module_globals.h"

namespace {

// The target of every control the service binds: the control goes to the player object.
void forwardControl(int32_t id, int32_t value, intptr_t service) {
    reinterpret_cast<ObjInterface*>(service)->objSendPlayerControl(id, value);
}

// The control map for one call; null when it is not registered (logged by the interface manager).
class ControlMap {
public:
    ControlMap() { imGet(moduleGlobals().im, "CTL", &ctl_); }
    ~ControlMap() {
        if (ctl_ != nullptr) imRelease(moduleGlobals().im, "CTL", &ctl_);
    }
    ControlMap(const ControlMap&) = delete;
    ControlMap& operator=(const ControlMap&) = delete;
    CtlInterface* operator->() const { return ctl_; }
    explicit operator bool() const { return ctl_ != nullptr; }

private:
    CtlInterface* ctl_ = nullptr;
};

}  // namespace

int ObjectService::objSetPlayerObject(ObjectHandle handle) {
    LockScope scope(lock);
    if (playerControl != nullptr) {
        playerControl->setPlayerControl(0);
        playerObject = kNoObject;
    }
    int32_t index = 0;
    GroupSlots* slots = slotsOf(handle, &index);
    void* part = nullptr;
    if (slots != nullptr) slots->objects[index]->getInterface(kInterfacePlayerControl, &part);
    playerControl = static_cast<PlayerControlPart*>(part);
    if (playerControl == nullptr) {
        playerObject = kNoObject;
        return 0;
    }
    playerControl->setPlayerControl(1);
    playerObject = handle;
    return 0;
}

int32_t ObjectService::objBindControl(const char* controlName) {
    LockScope scope(lock);
    ControlMap ctl;
    if (!ctl) return -1;
    const int32_t id = ctl->ctlFindControl(controlName);
    if (id >= 0)
        ctl->ctlSetControlTarget(id, forwardControl,
                                 reinterpret_cast<intptr_t>(static_cast<ObjInterface*>(this)));
    return id;
}

int32_t ObjectService::objFindControl(const char* controlName) {
    LockScope scope(lock);
    ControlMap ctl;
    return ctl ? ctl->ctlFindControl(controlName) : -1;
}

void ObjectService::objSendPlayerControl(int32_t control, int32_t value) {
    LockScope scope(lock);
    if (playerControlEnabled && playerControl != nullptr) playerControl->onControl(control, value);
}
