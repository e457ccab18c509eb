#include "support/player_notice.h"

#include "support/interfaces/mnu.h"
#include "support/module_globals.h"
#include "support/scoped_interface.h"

void tellPlayer(PlayerNotice kind, const std::string& text) {
    dbgPrint("%s%s", kind == PlayerNotice::kNotSaved ? kNotSavedPrefix : kNoticePrefix, text.c_str());
    // Outside the menus the menu system has no box to show (it says so in the log).
    ScopedInterface<MnuInterface> mnu("MNU");
    if (mnu) mnu->mnuMessageBox(text.c_str(), 1);
}
