// The Direct3D adapters and the full-screen display modes each offers (the object behind D3D).
#pragma once

#include <vector>

#include "support/interfaces/d3d.h"

namespace plat::d3d9 {
class Object;
}

class AdapterList final : public D3dInterface {
public:
    AdapterList() = default;
    ~AdapterList() { clear(); }
    AdapterList(const AdapterList&) = delete;
    AdapterList& operator=(const AdapterList&) = delete;

    // Builds the list through a new Direct3D 9 object (released at the end); an empty list when the
    // object cannot be created.
    void build();
    // Builds the list from the object's adapters: for R5G6B5 (16 bits), then X8R8G8B8 (32 bits),
    // every mode at least 640 x 400, not taller than wide, with a hardware device for that format as
    // display and back buffer, taken once; at most kAdapterMaxModes; sorted by bits descending, then
    // width, then height.
    void buildFrom(plat::d3d9::Object& d3d);
    void clear();

    int d3dGetAdapterCount() override;
    const AdapterInfo* d3dGetAdapterInfo(int adapter) override;
    int d3dGetModeCount(int adapter) override;
    void d3dGetMode(int adapter, int mode, DisplayMode* out) override;

private:
    std::vector<AdapterInfo*> adapters_;
};
