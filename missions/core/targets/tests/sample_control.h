// The mission-control object of the sample tests, the core's as it stands, behind a small handle: its
// translation unit keeps the mission records apart from the environment's declarations (both name a
// weather type of their own).
#pragma once

#include <memory>

class MsnInterface;
class TargetAreaModel;
class GfxInterface;
class PtsInterface;
class EnvInterface;

namespace targettest {

class SampleControl {
public:
    SampleControl();
    ~SampleControl();
    SampleControl(const SampleControl&) = delete;
    SampleControl& operator=(const SampleControl&) = delete;

    MsnInterface* msn();
    TargetAreaModel& model();
    // targetsBindFlight of the object.
    void bindFlight(GfxInterface* gfx, PtsInterface* pts, EnvInterface* env);

private:
    struct Object;
    std::unique_ptr<Object> object_;
};

}  // namespace targettest
