// Rollpage (module code "CRDT"): the credits screen. It rolls "Credits.txt" (through the file
// manager, so it may lie in a catalog; a built-in text when there is none) in the text area of item 1
// a page of 30 rows at a time, turning a page every 8 seconds and starting again after the last, and
// goes back to the previous menu on the first key, mouse button or controller button.
#include "menus/Rollpage/credits_reader.h"
#include "support/interfaces/clk.h"
#include "support/interfaces/dsp.h"
#include "support/interfaces/fmg.h"
#include "support/interfaces/menu_item.h"
#include "support/interfaces/mnu.h"
#include "support/interfaces/txt.h"
#include "support/menu_code_module.h"
#include "support/version_overlay.h"

namespace {

// One page's time on screen in milliseconds; Update also uses it as the most a single frame may
// add.
constexpr int32_t kPageMs = 8000;

// Lends an open file to creditsAddFile as its byte source. It owns neither the file manager nor
// the handle: InitMenuCode closes the handle once the reader has returned.
class FmgCreditsSource final : public CreditsSource {
public:
    FmgCreditsSource(FmgInterface* fmg, int32_t handle) : fmg_(fmg), handle_(handle) {}
    int32_t read(char* buffer, int32_t size) override { return fmg_->fmgReadFile(handle_, buffer, size); }

private:
    FmgInterface* fmg_;
    int32_t handle_;
};

class CreditsScreen final : public MenuScreen {
public:
    void InitMenuCode() override {
        ImInterface* im = moduleGlobals().im;
        imGet(im, "CLK", &clk_);
        imGet(im, "TXT", &txt_);
        // The counters start from zero on each entry, so the roll begins at row 0 with a full page
        // time.
        firstRow_ = rowCount_ = elapsed_ = 0;
        MenuScreen::InitMenuCode();
        if (overlay != nullptr) {
            if (overlay->versionText != nullptr) overlay->versionText->setVisible(1);
            if (overlay->bannerText != nullptr) overlay->bannerText->setVisible(1);
        }
        if (txt_ != nullptr) txt_->txtLoadTextFile("Rollpage.str");
        area_ = nullptr;
        void* part = nullptr;
        if (mnu != nullptr && mnu->mnuGetItemInterface(1, kItemTextArea, &part))
            area_ = static_cast<MenuTextArea*>(part);
        // Cleared on each entry, because InputEvent sets it on leaving and ignores input while it
        // is set.
        done_ = 0;
        FmgInterface* fmg = moduleGlobals().fmg;
        // A missing file manager gives the same -1 as a file that does not open, so inside the
        // next branch fmg is not null.
        const int32_t handle = fmg != nullptr ? fmg->fmgOpenFile("Credits.txt", 0) : -1;
        if (handle != -1) {
            if (area_ != nullptr) {
                FmgCreditsSource source(fmg, handle);
                rowCount_ = creditsAddFile(source, *area_);
            }
            // Closed outside the area check, because the file was opened whether or not the menu
            // has a text area.
            fmg->fmgCloseFile(handle);
        } else if (area_ != nullptr) {
            rowCount_ = creditsAddBuiltIn(*area_);
        }
        // Both readers return at least 30, so this applies when there was no text area and the
        // count is still 0. With 60 rows the paging in Update goes on between rows 0 and 30.
        if (rowCount_ < kCreditsPageRows) rowCount_ = 2 * kCreditsPageRows;
    }

    void ExitMenuCode() override {
        MenuScreen::ExitMenuCode();
        ImInterface* im = moduleGlobals().im;
        if (txt_ != nullptr) imRelease(im, "TXT", &txt_);
        if (clk_ != nullptr) imRelease(im, "CLK", &clk_);
        txt_ = nullptr;
        clk_ = nullptr;
        area_ = nullptr;
    }

    // Adds up frame times until a page is due, then moves on 30 rows. With 75 rows the pages start
    // at 0, 30 and 60; the next would be 90, past the end, so the roll returns to 0.
    void Update() override {
        if (clk_ == nullptr) return;
        const uint32_t frame = clk_->clkGetFrameMs();
        // The clamp comes before the conversion to signed, so a huge frame time cannot turn
        // negative. The sum stays at or below 7999 + 8000 = 15999.
        elapsed_ += frame > static_cast<uint32_t>(kPageMs) ? kPageMs : static_cast<int32_t>(frame);
        if (elapsed_ < kPageMs) return;
        // The excess is dropped, not carried over: 7990 + 20 gives 8010, turns one page and
        // restarts at 0.
        elapsed_ = 0;
        firstRow_ += kCreditsPageRows;
        if (firstRow_ >= rowCount_) firstRow_ = 0;
        if (area_ != nullptr) area_->ScrollToRow(firstRow_);
        dbgPrint("Credits: page at row %d", firstRow_);
    }

    int InputEvent(const InputMessage* message) override {
        if (message == nullptr || done_ || mnu == nullptr) return 0;
        if (message->type == kControlKey || message->type == kControlMouseButton ||
            message->type == kControlJoystickButton) {
            // Set before posting, so further presses while the screen is still up do not post a
            // second MENU_BACK.
            done_ = 1;
            mnu->mnuPostMessage(MENU_BACK, 0);
        }
        return 0;
    }

private:
    ClkInterface* clk_ = nullptr;
    TxtInterface* txt_ = nullptr;
    MenuTextArea* area_ = nullptr;
    int32_t firstRow_ = 0, rowCount_ = 0, elapsed_ = 0, done_ = 0;
};

MenuCodeScreens<CreditsScreen> g_screens("CRDT");

}  // namespace

AIRHOST_EXPORT void InitMenuCode(ImInterface* im, MenuScreen** slot) { g_screens.init(im, slot); }
AIRHOST_EXPORT void ExitMenuCode() { g_screens.exit(); }
