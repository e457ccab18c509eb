// The x87 control word that the graphics engine keeps while it draws: the word is read once when the
// module starts; a frame switches to 24-bit precision, round to nearest and all exceptions masked
// (unless the kept word already says so) and afterwards loads the kept word again.
#pragma once

#include <cstdint>

// Bits of the x87 control word.
inline constexpr uint16_t kFpuExceptionMasks = 0x003F;  // bits 0-5: every exception masked
inline constexpr uint16_t kFpuPrecisionBits = 0x0300;   // bits 8-9: 00 is 24-bit precision
inline constexpr uint16_t kFpuRoundingBits = 0x0C00;    // bits 10-11: 00 is round to nearest

// True when the kept word is not yet 24-bit, fully masked and round-to-nearest, so that a frame has
// to load the drawing word.
bool fpuNeedsRenderWord(uint16_t kept);
// The drawing word made from the kept one: precision and rounding bits cleared, the six exception
// masks set, every other bit as kept.
uint16_t fpuRenderWord(uint16_t kept);

// Where the word is read from and loaded into: the processor's x87 unit (on x86), or a double in
// tests.
struct FpuPort {
    uint16_t (*read)();
    void (*load)(uint16_t word);
};
// The processor's x87 control word of the calling thread (FNSTCW / FLDCW). Off x86 a word kept per
// thread stands in for it.
FpuPort fpuHardwarePort();

class FpuControl {
public:
    explicit FpuControl(FpuPort port = fpuHardwarePort()) : port_(port) {}

    // Reads and keeps the current word (once, at module start).
    void fpuSaveControlWord();
    // Loads the drawing word when the kept word is not already one.
    void fpuSetRenderControlWord();
    // Loads the kept word.
    void fpuRestoreControlWord();

    uint16_t keptWord() const { return kept_; }

private:
    FpuPort port_;
    uint16_t kept_ = 0;
};
