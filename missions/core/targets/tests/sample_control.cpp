/*
 * Makes the mission-control object and forwards the handle's calls to it; constructor and
 * destructor stand here because unique_ptr can delete Object only where the type is complete.
 */
#include "missions/core/targets/tests/sample_control.h"

#include "missions/core/mission_control_base.h"

namespace targettest {

struct SampleControl::Object final : MissionControlBase {};

SampleControl::SampleControl() : object_(std::make_unique<Object>()) {}
SampleControl::~SampleControl() = default;
MsnInterface* SampleControl::msn() { return object_.get(); }
TargetAreaModel& SampleControl::model() { return object_->targetModel; }
void SampleControl::bindFlight(GfxInterface* gfx, PtsInterface* pts, EnvInterface* env) {
    object_->targetsBindFlight(gfx, pts, env);
}

}  // namespace targettest
