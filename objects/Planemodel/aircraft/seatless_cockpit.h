// The aircraft's cockpit until the cockpit with its seats, head movement and instruments is built:
// no model, no instruments, no head movement; the eye is the type's cockpit position (the first
// seat's eye point, body axes from the centre of gravity) carried by the aircraft, and the view
// looks along the aircraft's axes.
#pragma once

#include "support/interfaces/aircraft_type.h"
#include "support/vector_math.h"

class SeatlessCockpit final : public CockpitView {
public:
    // The eye point in body axes.
    void setEyePoint(const Vec3& point) { eye_ = point; }

    void attach(RecordArray<CockpitSeatData*>*, ObjectState* owner) override { owner_ = owner; }
    void detach() override { owner_ = nullptr; }
    int selectSeat(int32_t) override { return 0; }
    void releaseModel() override {}
    int resetHead() override { return 0; }
    void changeSeat(int32_t) override {}
    void getOrientation(float out[9]) override;
    void getEyePosition(double out[3]) override;
    void setHeadScale(float scale) override { headScale = scale; }
    void setShake(float amplitude, float rate) override {
        shakeAmplitude = amplitude;
        shakeRate = rate;
    }
    int getViewLimits(const float[3], float*, float*, float*, float*) override { return 0; }
    void updateHead() override {}
    void draw(int) override {}
    void updateInstruments() override {}
    void drawGunsight(const float[9], int) override {}

    // What the aircraft's camera shake last handed over.
    float headScale = 1.0f;
    float shakeAmplitude = 0.0f;
    float shakeRate = 0.0f;

private:
    ObjectState* owner_ = nullptr;
    Vec3 eye_{};
};
