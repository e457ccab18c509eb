// The view manager: loading and building the views, control dispatch, the per-frame update and the
// VMG operations by index and for the current view.
#include "world/Camerahub/view_manager.h"

#include <cmath>
#include <cstring>

#include "support/ini_file.h"
#include "support/interfaces/camera.h"
#include "support/interfaces/ctl.h"
#include "support/interfaces/gfx.h"
#include "support/interfaces/graphics_records.h"
#include "support/interfaces/im.h"
#include "support/interfaces/inp.h"
#include "support/interfaces/msn.h"
#include "support/interfaces/obj.h"
#include "support/interfaces/wld.h"
#include "support/module_entry.h"
#include "support/module_globals.h"
#include "support/strings.h"
#include "world/Camerahub/view_base.h"
#include "world/Camerahub/view_classes.h"

namespace {

// Given out by vmgGetViewMatrixByIndex for an index that has no view.
constexpr float kIdentityRows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The manager whose views hold the bound controls (the module has one).
ViewManager* g_controlTarget = nullptr;

// What each missing interface leaves out, logged once when the module starts without it.
const struct {
    // The rows stand in the order of the held array in start, which pairs the two by position; an
    // interface added to one needs its entry at the same place in the other.
    const char* code;
    const char* leftOut;
} kLeftOut[] = {
    {"OBJ", "no objects to show"},           {"CTL", "no view controls"},
    {"WLD", "no world limits or centre"},    {"GFX", "no field-of-view limits"},
    {"MSN", "no mission targets or towers"}, {"INP", "no head tracker"},
};

}  // namespace

// The caller owns the new view. A type without a case, such as kChaseView, gives null, and
// buildViews then skips the record.
ViewBase* createView(int32_t viewType, ViewManager& manager) {
    switch (viewType) {
    case kFreeView: return new FreeView(manager);
    case kFixedView: return new FixedView(manager);
    case kTrackingView: return new TrackingView(manager);
    case kFlybyView: return new FlybyView(manager);
    case kPadlockView: return new PadlockView(manager);
    case kTacticalView: return new TacticalView(manager);
    case kTargetView: return new TargetView(manager);
    case kShoulderView: return new ShoulderView(manager);
    case kWeaponView: return new WeaponView(manager);
    case kEjectView: return new EjectView(manager);
    case kTowerView: return new TowerView(manager);
    case kMovingView: return new MovingView(manager);
    default: return nullptr;  // CHASE_VIEW has no behaviour
    }
}

ViewManager::ViewManager() = default;

// Frees the views but releases no interface: stop does that and has to run first when start
// acquired them. The callback's target is cleared so that controlCallback finds null, not a
// destroyed manager; a target set by another manager is left alone.
ViewManager::~ViewManager() {
    freeViews();
    modFree(bound_);
    if (g_controlTarget == this) g_controlTarget = nullptr;
}

// Acquires the interfaces once. Services bound by a caller are recognised by obj or ctl being set
// and are then left as they are.
void ViewManager::start() {
    currentIndex_ = -1;
    current_ = nullptr;
    enabled_ = 1;
    if (acquired_ || services_.obj != nullptr || services_.ctl != nullptr) return;  // bound by the caller
    ImInterface* im = moduleGlobals().im;
    imGet(im, "OBJ", &services_.obj);
    imGet(im, "CTL", &services_.ctl);
    imGet(im, "WLD", &services_.wld);
    imGet(im, "GFX", &services_.gfx);
    imGet(im, "MSN", &services_.msn);
    imGet(im, "INP", &services_.inp);
    acquired_ = true;
    const void* held[] = {services_.obj, services_.ctl, services_.wld,
                          services_.gfx, services_.msn, services_.inp};
    for (size_t i = 0; i < sizeof held / sizeof held[0]; ++i)
        if (held[i] == nullptr) dbgPrint("Camerahub: without %s, %s", kLeftOut[i].code, kLeftOut[i].leftOut);
}

// The views go first because freeViews lets the controls go through services_.ctl, which must
// still be held then. The interfaces are released in the reverse of the order in which start took
// them. Services bound by a caller stay set, since acquired_ is false for them.
void ViewManager::stop() {
    freeViews();
    if (!acquired_) return;
    ImInterface* im = moduleGlobals().im;
    if (services_.inp != nullptr) imRelease(im, "INP", &services_.inp);
    if (services_.msn != nullptr) imRelease(im, "MSN", &services_.msn);
    if (services_.gfx != nullptr) imRelease(im, "GFX", &services_.gfx);
    if (services_.wld != nullptr) imRelease(im, "WLD", &services_.wld);
    if (services_.ctl != nullptr) imRelease(im, "CTL", &services_.ctl);
    if (services_.obj != nullptr) imRelease(im, "OBJ", &services_.obj);
    services_ = ViewServices{};
    acquired_ = false;
}

// To be called before start, which acquires nothing once obj or ctl is set. With acquired_ false,
// stop does not release what the caller owns.
void ViewManager::useServices(const ViewServices& services) {
    services_ = services;
    acquired_ = false;
}

// --- loading

int32_t ViewManager::vmgLoadViewData(const char* fileName) {
    // The old views go before the name is checked, so a failed load leaves the manager with no
    // views and not with the former ones. This also empties list_, as readViewList requires.
    freeViews();
    if (fileName == nullptr || fileName[0] == 0 || !fileExists(fileName, 0)) {
        dbgPrint("...View List File %s not found!", logText(fileName));
        dbgPrint("...the flight goes on without its view list (%s cannot be read): no view can be chosen",
                 logText(fileName));
        return 0;
    }
    {
        // The inner block ends the file object before the views are built, as buildViews works
        // from list_ alone.
        IniFile ini(fileName, 0, 0, kIniReadReserve);
        readViewList(ini, list_, services_.ctl, services_.obj);
    }
    buildViews();
    // 1 means that the list was read, not that it gave views: a record that yields none is only
    // logged.
    return 1;
}

void ViewManager::vmgUnloadViewData() { freeViews(); }

// Makes the views in record order, then resolves the default view of each class. A view's index is
// its place in views_, not in the file: if record 1 of the records 0, 1 and 2 is a kChaseView,
// record 2 becomes view 1.
void ViewManager::buildViews() {
    const int32_t records = list_.records.count();
    if (records > 0) views_.arrReserve(records);
    // Only the first kept records name a known class, so viewClass may be followed for these and
    // not for the rest of the block.
    for (int32_t i = 0; i < list_.kept; ++i) {
        ViewRecord* record = list_.records.record(i);
        const char* name = logText(record->name);
        ViewBase* view = createView(record->viewClass->viewType, *this);
        if (view == nullptr) {
            dbgPrint("Unable to allocate memory for view %s", name);
            continue;
        }
        if (!views_.arrPush(view)) {
            dbgPrint("Unable to append view %s to the list!", name);
            // The view did not get into views_, so freeViews would not reach it.
            delete view;
            continue;
        }
        // Runs after the append so that the index passed is the final one: with three views
        // already there, the count is now 4 and the index 3.
        view->init(record, views_.count() - 1);
        view->reset();
        bindControl(record->gotoControl);
        bindControl(record->cycleNextControl);
        bindControl(record->cyclePrevControl);
        const ViewClass& c = *record->viewClass;
        // Views of one class bring the same ids again; bindControl drops repeats and -1.
        for (int32_t control : {c.pitchControl, c.yawControl, c.rollControl, c.zoomControl, c.zoomOutControl})
            bindControl(control);
        // The list only refers to the view, which views_ owns. If the append fails the view stays
        // usable, but is updated only while it is current.
        if ((record->flags & kViewUpdateAlways) && !updateAlways_.listAppend(view))
            dbgPrint("Unable to append view %s to active view list!", name);
    }
    // A separate pass after all views exist, because a class may name a view that stands anywhere
    // in the file.
    for (int32_t i = 0; i < list_.classes.count(); ++i) {
        ViewClass* c = list_.classes.record(i);
        c->defaultView = -1;
        if (strIsEmpty(c->defaultViewName)) continue;
        c->defaultView = vmgFindView(c->defaultViewName);
        if (c->defaultView == -1)
            dbgPrint("View class %s - default view %s not found!", logText(c->name), c->defaultViewName);
    }
}

// The order matters: controls are let go before the views are deleted, so that no key reaches a
// deleted view, and the records are freed only after the views that were set up from them. Load,
// unload, stop and the destructor all come here, also when there are no views.
void ViewManager::freeViews() {
    unbindControls();
    for (int32_t i = 0; i < views_.count(); ++i) delete static_cast<ViewBase*>(views_.item(i));
    views_.arrClear();
    updateAlways_.listClear();
    freeViewList(list_);
    currentIndex_ = -1;
    current_ = nullptr;
}

// --- controls

void ViewManager::controlCallback(int32_t id, int32_t state, intptr_t) {
    // Only a state with one of its low four bits set is passed on: 0x1 or 0x12 is handled, 0x10 is
    // not.
    if ((state & 0xF) != 0 && g_controlTarget != nullptr) g_controlTarget->vmgHandleControl(id);
}

// Records the control so that unbindControls can let it go later. A control already recorded is
// not bound again.
void ViewManager::bindControl(int32_t control) {
    if (control == -1 || services_.ctl == nullptr) return;
    for (int32_t i = 0; i < boundCount_; ++i)
        if (bound_[i] == control) return;
    if (boundCount_ == boundCapacity_) {
        // Room goes 16, 32, 64 and so on; the 17th control causes the first copy. The old array is
        // freed only after its ids are copied, and stays in use if the allocation fails.
        const int32_t capacity = boundCapacity_ == 0 ? 16 : boundCapacity_ * 2;
        auto* grown = static_cast<int32_t*>(modAlloc(sizeof(int32_t) * static_cast<size_t>(capacity)));
        if (grown == nullptr) return;  // left unbound: a key of it does nothing
        if (bound_ != nullptr) std::memcpy(grown, bound_, sizeof(int32_t) * static_cast<size_t>(boundCount_));
        modFree(bound_);
        bound_ = grown;
        boundCapacity_ = capacity;
    }
    bound_[boundCount_++] = control;
    // The callback is static and has one target, so the manager that bound a control last receives
    // them.
    g_controlTarget = this;
    services_.ctl->ctlSetControlTarget(control, controlCallback, 0);
}

// The controls still handled by the manager's callback are let go, so that no key calls into views
// that are gone (or into a module that is unloaded); one another module took over stays its own.
void ViewManager::unbindControls() {
    CtlInterface* ctl = services_.ctl;
    // Without a control interface the loop does nothing, yet the array is still freed below. The
    // interface must be the one the controls were bound through, so services_ must not change
    // while views are loaded.
    for (int32_t i = 0; ctl != nullptr && i < boundCount_; ++i) {
        ControlHandler handler = nullptr;
        if (ctl->ctlGetControlTarget(bound_[i], &handler, nullptr) && handler == controlCallback)
            ctl->ctlSetControlTarget(bound_[i], nullptr, 0);
    }
    modFree(bound_);
    bound_ = nullptr;
    boundCount_ = boundCapacity_ = 0;
}

// Offers the control first to the current view, then to views that have it as their goto control,
// then to the other views that are updated always. The first one that takes it ends the search; a
// view that refuses activation lets the next one try.
void ViewManager::vmgHandleControl(int32_t control) {
    if (enabled_ == 0) return;
    if (current_ != nullptr && current_->handleControl(control)) return;
    for (int32_t i = 0; i < views_.count(); ++i) {
        ViewBase* v = view(i);
        if (!v->isGotoControl(control)) continue;
        if (v == current_) {
            // The search goes on, so views can share a key. If views 2 and 5 do and 2 is current,
            // 2 is reselected and 5 then gets its chance to become current.
            v->reselect();
            continue;
        }
        if (v->activate(0, current_)) {
            makeCurrent(v, i);
            return;
        }
    }
    // The current view is passed over because it was asked at the start.
    for (ListNode* n = updateAlways_.first(); n != nullptr; n = n->next) {
        auto* v = static_cast<ViewBase*>(n->data);
        if (v != current_ && v->isValid() && v->handleControl(control)) return;
    }
}

// Tests goto controls only, and does so even while the manager is disabled.
int32_t ViewManager::vmgIsViewControl(int32_t control) {
    for (int32_t i = 0; i < views_.count(); ++i)
        if (view(i)->isGotoControl(control)) return 1;
    return 0;
}

int32_t ViewManager::findSnapView(int32_t control, const ViewBase* except) const {
    // -1 stands for no control; it must not match views that have no goto control.
    if (enabled_ == 0 || control == -1) return -1;
    for (int32_t i = 0; i < views_.count(); ++i) {
        const ViewBase* v = view(i);
        if (v != except && v->isSnapView() && v->isGotoControl(control)) return i;
    }
    return -1;
}

// --- switching

ViewBase* ViewManager::view(int32_t index) const { return static_cast<ViewBase*>(views_.item(index)); }

// Called only after the view's activation succeeded, since activation is given the view being
// left. The pointer and the index must change together.
void ViewManager::makeCurrent(ViewBase* view, int32_t index) {
    current_ = view;
    currentIndex_ = index;
}

// Searches from the last view found and wraps round: with 5 views and the last hit at 3 the order
// is 3, 4, 0, 1, 2. Of two views with the same name, the one met first from there is returned. A
// miss leaves the starting place as it was.
int32_t ViewManager::vmgFindView(const char* name) {
    const int32_t n = views_.count();
    if (!strIsEmpty(name) && n > 0) {
        const int32_t start =
            views_.currentIndex() >= 0 && views_.currentIndex() < n ? views_.currentIndex() : 0;
        for (int32_t k = 0; k < n; ++k) {
            const int32_t i = (start + k) % n;
            if (view(i)->hasName(name)) {
                views_.setCurrentIndex(i);
                return i;
            }
        }
    }
    dbgPrint("View name %s not found...", logText(name));
    return -1;
}

// When the view is missing or refuses activation, the previous view stays current. The enabled
// flag is not looked at, so code can switch views while the controls are off.
int32_t ViewManager::vmgSetView(int32_t index, int32_t argument) {
    ViewBase* v = view(index);
    if (v == nullptr || !v->activate(argument, current_)) return 0;
    makeCurrent(v, index);
    return 1;
}

int32_t ViewManager::vmgSetViewObjects(int32_t index, ObjectHandle focusObject, int32_t reset) {
    ViewBase* v = view(index);
    if (v == nullptr || !v->activateOnObject(focusObject, reset, current_)) return 0;
    makeCurrent(v, index);
    return 1;
}

// --- the frame

void ViewManager::vmgUpdate(float dt) {
    // A frame time that is no number, or negative, moves nothing.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    // Taken anew each frame, and null without a camera, so that views do not read parameters from
    // an earlier frame.
    CameraObject* camera = services_.gfx != nullptr ? services_.gfx->gfxGetCamera() : nullptr;
    CameraParams* params = nullptr;
    if (camera != nullptr) camera->cameraGetParams(&params);
    cameraParams_ = params;
    if (current_ != nullptr) {
        // When the current view is no longer valid, each fallback is tried only if the one before
        // it failed: snap back, then the next focus object, then the default view. current_ is
        // read again below, so a view that a fallback made current is the one updated.
        if (!current_->isValid() && !current_->snapBack() && !current_->cycleFocus(1))
            current_->gotoDefaultView();
        current_->update(dt);
        current_->clampToWorld();
    }
    for (ListNode* n = updateAlways_.first(); n != nullptr; n = n->next) {
        auto* v = static_cast<ViewBase*>(n->data);
        // The current view has had its update above; a second one would advance it by dt twice in
        // a frame.
        if (v == current_ || !v->isValid()) continue;
        v->update(dt);
        v->clampToWorld();
    }
}

int32_t ViewManager::vmgIsInsideView() { return current_ != nullptr ? current_->isInsideView() : 0; }

void ViewManager::vmgSetShowCockpit(int32_t flag) {
    if (current_ != nullptr) current_->showCockpit(flag);
}

// --- the camera by index

float ViewManager::vmgGetViewFOVByIndex(int32_t index) {
    const ViewBase* v = view(index);
    return v != nullptr ? v->getFov() : kDefaultViewFieldOfView;
}

ObjectHandle ViewManager::vmgGetViewObjectByIndex(int32_t index) {
    const ViewBase* v = view(index);
    return v != nullptr ? v->getFocusObject() : kNoObject;
}

void ViewManager::vmgGetViewPositionByIndex(int32_t index, double out[3]) {
    if (out == nullptr) return;
    if (const ViewBase* v = view(index)) {
        v->getPosition(out);
        return;
    }
    // Zeros are set first, so that without a world interface the result is the origin.
    out[0] = out[1] = out[2] = 0.0;
    if (services_.wld != nullptr) services_.wld->wldGetWorldCenter(out);
}

void ViewManager::vmgGetViewVelocityByIndex(int32_t index, float out[3]) {
    if (out == nullptr) return;
    if (const ViewBase* v = view(index))
        v->getVelocity(out);
    else
        out[0] = out[1] = out[2] = 0.0f;
}

void ViewManager::vmgGetViewMatrixByIndex(int32_t index, float out[9]) {
    if (out == nullptr) return;
    if (const ViewBase* v = view(index))
        v->getOrientation(out);
    else
        std::memcpy(out, kIdentityRows, sizeof kIdentityRows);
}

void ViewManager::vmgGetViewAnglesByIndex(int32_t index, float out[3]) {
    if (out == nullptr) return;
    if (const ViewBase* v = view(index))
        v->getAngles(out);
    else
        out[0] = out[1] = out[2] = 0.0f;
}

// An index without a view or a null array changes nothing, here and in the three setters below.
// The view need not be the current one.
void ViewManager::vmgSetViewPositionByIndex(int32_t index, const double position[3]) {
    if (ViewBase* v = view(index); v != nullptr && position != nullptr) v->setPosition(position);
}

void ViewManager::vmgSetViewVelocityByIndex(int32_t index, const float velocity[3]) {
    if (ViewBase* v = view(index); v != nullptr && velocity != nullptr) v->setVelocity(velocity);
}

void ViewManager::vmgSetViewMatrixByIndex(int32_t index, const float matrix[9]) {
    if (ViewBase* v = view(index); v != nullptr && matrix != nullptr) v->setOrientation(matrix);
}

void ViewManager::vmgSetViewAnglesByIndex(int32_t index, const float angles[3]) {
    if (ViewBase* v = view(index); v != nullptr && angles != nullptr) v->setAngles(angles);
}

// Returns the caller's own array, filled, or null when it was null; with no current view the
// velocity is zero.
float* ViewManager::vmgGetViewVelocity(float out[3]) {
    if (out == nullptr) return nullptr;
    vmgGetViewVelocityByIndex(currentIndex_, out);
    return out;
}

// With no current view the index is -1 and nothing is set; the same holds for the three setters
// below.
void ViewManager::vmgSetViewPosition(const double position[3]) {
    vmgSetViewPositionByIndex(currentIndex_, position);
}
void ViewManager::vmgSetViewVelocity(const float velocity[3]) {
    vmgSetViewVelocityByIndex(currentIndex_, velocity);
}
void ViewManager::vmgSetViewMatrix(const float matrix[9]) { vmgSetViewMatrixByIndex(currentIndex_, matrix); }
void ViewManager::vmgSetViewAngles(const float angles[3]) { vmgSetViewAnglesByIndex(currentIndex_, angles); }
