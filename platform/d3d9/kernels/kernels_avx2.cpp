// The specialised kernels compiled for AVX2 (this file is built with -mavx2 -mfma; the choice is made
// at run time from the processor's features). Floating-point contraction is off in both variants, so
// both give the same pictures.
#define AIRHOST_KERNEL_NS avx2_kernels
#include "platform/d3d9/kernels/kernels_impl.h"

namespace plat::d3d9 {

const avx2_kernels::KernelTable* avx2KernelTable() { return &avx2_kernels::kernelTable(); }

}  // namespace plat::d3d9
