#include "support/player_notice.h"

#include <set>

#include "support/interfaces/mnu.h"
#include "support/module_globals.h"
#include "support/scoped_interface.h"

void tellPlayer(PlayerNotice kind, const std::string& text, const std::string& boxText) {
    // A file read or saved again and again (the record of every screen) is told about once.
    static std::set<std::string> told;
    if (!told.insert(text).second) return;
    dbgPrint("%s%s", kind == PlayerNotice::kNotSaved ? kNotSavedPrefix : kNoticePrefix, text.c_str());
    // Outside the menus the menu system has no box to show (it says so in the log).
    ScopedInterface<MnuInterface> mnu("MNU");
    if (!mnu) return;
    std::string sentence = boxText;
    if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z')
        sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    mnu->mnuMessageBox(sentence.c_str(), 1);
}
