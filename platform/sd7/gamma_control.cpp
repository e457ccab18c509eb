/*
 * Reads and replaces the gamma ramp held in the shared DisplayState, under that state's mutex, so
 * all controls of one display see the same ramp.
 */
#include "platform/sd7/gamma_control.h"

#include <mutex>

#include "platform/sd7/display_state.h"

namespace plat::sd7 {

GammaControl::GammaControl(std::shared_ptr<DisplayState> state) : state_(std::move(state)) {}

uint32_t GammaControl::addRef() { return ++refs_; }

uint32_t GammaControl::release() {
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
}

Result GammaControl::getGammaRamp(uint32_t /*flags*/, GammaRamp* out) const {
    if (out == nullptr) return kErrInvalidParams;
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    *out = state_->gamma;
    return kOk;
}

Result GammaControl::setGammaRamp(uint32_t /*flags*/, const GammaRamp* ramp) {
    if (ramp == nullptr) return kErrInvalidParams;
    std::lock_guard<std::recursive_mutex> lock(state_->mutex);
    state_->setGamma(*ramp);
    // Before the first present there is no picture to redo, so the ramp is only stored for later
    // ones.
    if (state_->presents > 0) state_->present();
    return kOk;
}

}  // namespace plat::sd7
