// The sixteen-lane loops of kernels_wide.cpp for processors with AVX-512 F, BW, VL and DQ but
// without VBMI: the same code, its byte permutes done with BW instructions (compiled without
// -mavx512vbmi).
#define AIRHOST_WIDE_WITHOUT_VBMI 1
#include "platform/d3d9/kernels/kernels_wide.cpp"
