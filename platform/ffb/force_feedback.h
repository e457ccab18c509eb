// The force-feedback classes: a device (the motors of one game controller, found through the
// input-device layer and the window), an effect project read from memory, the compound effects a
// project creates on a device (effects looked up by name, started, stopped and scaled together)
// and the contained effects whose gain can be changed one by one.
//
// All calls belong on the thread that pumps the window's messages. The window must outlive every
// object here. Effects keep their device's motors open, so a device may be deleted before the
// project whose effects were created on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ffb/project_format.h"

namespace plat::id8 {
class Device;
class Input;
}  // namespace plat::id8

namespace plat::ffb {

// Iteration counts at or above this repeat an effect until it is stopped.
constexpr uint32_t kRepeatForever = 0x80000000u;

class Motors;

class Device {
public:
    Device();
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // Opens the motors of a controller. With an input device (a controller of the input object):
    // that controller's motors. Without input object and device: the first attached controller of
    // the window behind the instance handle (or the window handle) that has motors. False when
    // there are none; a device initialised again first closes what it had.
    bool initialize(void* instanceHandle, void* windowHandle, id8::Input* input, id8::Device* device);
    bool ready() const { return motors_ != nullptr; }
    // The controller's index in the window's list, -1 when not ready.
    int controller() const;

private:
    friend class Project;
    std::shared_ptr<Motors> motors_;
};

class Effect {
public:
    // Gain 0 .. 10000 (values outside are clamped); false when the motors refuse.
    bool changeGain(int32_t gain);
    int32_t gain() const { return shape_.gain; }

private:
    friend class CompoundEffect;
    friend class Project;
    win::HapticEffect shape_;
    int id_ = -1;
    Motors* motors_ = nullptr;
};

class CompoundEffect {
public:
    // Starts every contained effect; false (and none left playing) when one cannot start.
    bool start(uint32_t iterations, uint32_t flags);
    // Stops every contained effect; false when one could not be stopped.
    bool stop();
    int containedCount() const { return static_cast<int>(parts_.size()); }
    // Null outside 0 .. containedCount() - 1.
    Effect* containedEffect(int index);

private:
    friend class Project;
    CompoundEffect() = default;
    std::shared_ptr<Motors> motors_;
    std::vector<Effect> parts_;
};

class Project {
public:
    Project() = default;
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Reads a project (platform/ffb/project_format.h) for a ready device; false for a malformed
    // project or a device that is not ready (nothing is kept then). A project loaded before is
    // closed first.
    bool loadFromMemory(const void* data, size_t size, Device* device);
    int numEffects() const { return static_cast<int>(data_.effects.size()); }
    // Null outside 0 .. numEffects() - 1.
    const char* effectName(int index) const;
    // Creates an effect of the project on a ready device; the project owns it until close. Null
    // for an index outside the project, a device that is not ready or motors that refuse a part.
    CompoundEffect* createEffectByIndex(int index, Device* device, uint32_t flags);
    // Destroys the effects created and forgets the project.
    void close();
    // Why the last load failed.
    const ProjectError& lastError() const { return error_; }

private:
    ProjectData data_;
    std::vector<std::unique_ptr<CompoundEffect>> created_;
    ProjectError error_;
};

}  // namespace plat::ffb
