// The base screen: over the campaign's picture it types three lines (date and time, place, nation)
// letter by letter with typewriter sounds, shows the campaign's situation text, and after a set time,
// or at once on a key or button, moves on to the next screen (the hangar) with the player's aircraft
// as the shared background.
//
// Items: 1 the TEXTAREA of the typed lines, 2 the TEXTAREA of the situation text. The menu's own
// INI: [Typewriter] TypeRate, Delay, ScreenDelay (ms), Sound001 .. Sound007; [Navigation] Timer
// (ms) and NextScreen.
#pragma once

#include <cstdint>

#include "support/menu_screen.h"

class ClkInterface;
class CpeInterface;
class MenuTextArea;
class MmgInterface;
class MsnInterface;
class ObjectTypeList;
class RndInterface;
class SndInterface;
class TxtInterface;

struct BaseServices {
    MsnInterface* msn = nullptr;
    SndInterface* snd = nullptr;
    TxtInterface* txt = nullptr;
    ClkInterface* clk = nullptr;
    CpeInterface* cpe = nullptr;
    RndInterface* rnd = nullptr;
    MmgInterface* mmg = nullptr;
    ObjectTypeList* types = nullptr;
};

inline constexpr int kMaxTypewriterSounds = 7;

class AirfieldpageClass final : public MenuScreen {
public:
    explicit AirfieldpageClass(BaseServices& services) : s(services) {}
    void Update() override;
    int InputEvent(const InputMessage* message) override;
    void InitMenuCode() override;
    void ExitMenuCode() override;

    char line1[1024] = {};
    char line2[1024] = {};
    char line3[1024] = {};
    int32_t end1 = 0, end2 = 0, total = 0;
    int32_t typed = 0;
    int32_t typeAccum = 0;
    int32_t elapsed = 0;
    int32_t typeRate = 0;
    int32_t delay = 0;
    int32_t switchTime = 0;
    int32_t soundCount = 0;
    int sounds[kMaxTypewriterSounds] = {};
    int32_t phase = 0;
    int32_t hasText = 0;
    char nextScreen[260] = {};
    int32_t done = 0;

private:
    MenuTextArea* area(int id);
    void showPicture(const char* folder, const char* picture);
    void buildLines();
    void readSettings();
    void typeOne();
    void moveOn();
    BaseServices& s;
};
