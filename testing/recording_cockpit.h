// A cockpit for the tests of vehicle objects: a CockpitView that writes every call down ("selectSeat
// 0", "draw 1"), keeps the owner it was attached to, selects a seat below `seatCount`, and answers
// the view orientation, eye position and view limits from fields a test sets (no seat: limits 0).
#pragma once

#include <string>
#include <vector>

#include "support/interfaces/aircraft_type.h"

namespace testkit {

class RecordingCockpit final : public CockpitView {
public:
    void attach(RecordArray<CockpitSeatData*>* seats, ObjectState* owner) override;
    void detach() override;
    int selectSeat(int32_t index) override;
    void releaseModel() override;
    int resetHead() override;
    void changeSeat(int32_t index) override;
    void getOrientation(float out[9]) override;
    void getEyePosition(double out[3]) override;
    void setHeadScale(float scale) override;
    void setShake(float amplitude, float rate) override;
    int getViewLimits(const float angles[3], float* maxYaw, float* minYaw, float* maxPitch,
                      float* minPitch) override;
    void updateHead() override;
    void draw(int flag) override;
    void updateInstruments() override;
    void drawGunsight(const float matrix[9], int flag) override;

    int countOf(const std::string& operation) const;

    std::vector<std::string> calls;
    ObjectState* owner = nullptr;
    int32_t seatCount = 1;
    int32_t seat = -1;  // the selected seat, -1 none
    float orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double eye[3] = {};
    float limits[4] = {1.0f, -1.0f, 0.5f, -0.5f};
};

}  // namespace testkit
