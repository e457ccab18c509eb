/*
 * Reads and loads the x87 word through a replaceable port and derives the drawing word from the
 * kept one by bit masks.
 */
#include "graphics/engine_entry/fpu_control.h"

namespace {

#if defined(__i386__) || defined(__x86_64__)
uint16_t readX87() {
    uint16_t word = 0;
    __asm__ volatile("fnstcw %0" : "=m"(word));
    return word;
}
void loadX87(uint16_t word) { __asm__ volatile("fldcw %0" : : "m"(word)); }
#else
thread_local uint16_t t_word = 0x037F;  // the x87 word after FINIT
uint16_t readX87() { return t_word; }
void loadX87(uint16_t word) { t_word = word; }
#endif

}  // namespace

bool fpuNeedsRenderWord(uint16_t kept) {
    return (kept & kFpuPrecisionBits) != 0 || (kept & kFpuExceptionMasks) != kFpuExceptionMasks ||
           (kept & kFpuRoundingBits) != 0;
}

// For 0x037F, clearing bits 8 to 11 leaves 0x007F, and the masks are already set. Fed back to
// fpuNeedsRenderWord, the result gives false.
uint16_t fpuRenderWord(uint16_t kept) {
    return static_cast<uint16_t>((kept & ~(kFpuPrecisionBits | kFpuRoundingBits)) | kFpuExceptionMasks);
}

FpuPort fpuHardwarePort() { return FpuPort{readX87, loadX87}; }

void FpuControl::fpuSaveControlWord() { kept_ = port_.read(); }

void FpuControl::fpuSetRenderControlWord() {
    if (fpuNeedsRenderWord(kept_)) port_.load(fpuRenderWord(kept_));
}

// Loads even when no drawing word was set; fpuSaveControlWord must have run, or 0 is loaded.
void FpuControl::fpuRestoreControlWord() { port_.load(kept_); }
