// The award screen (module code "AWRD"): after a debriefing that ended with a medal it shows the
// medal's picture (item 2) and writes its citation (item 1, a text area) from the template file the
// medal names in the mission folder, filled with the names of the flight. The first key, mouse button
// or controller button leaves for the menu mission control keeps as the next screen; later input
// while the menus switch is ignored.
#pragma once

#include "menus/Medalpage/citation_writer.h"
#include "support/menu_screen.h"

class MsnInterface;
class TxtInterface;

class MedalpageScreen final : public MenuScreen {
public:
    enum Item { kCitationItem = 1, kPictureItem = 2 };

    void InitMenuCode() override;
    void ExitMenuCode() override;
    int InputEvent(const InputMessage* message) override;

    // Leaves once per opening for the next screen (the start menu when mission control keeps none).
    void Continue();

    MsnInterface* msn = nullptr;
    TxtInterface* txt = nullptr;
    int done = 0;
    CitationValues values;  // the names the citation was filled with

private:
    void gatherValues(struct MissionData* data, const struct MissionStatus* status);
    void writeCitation(const char* fileName);
};

// The start-up file's start menu (the menus' [Shellui] StartMenu) into out; empty when none.
void medalpageStartMenu(class MnuInterface* mnu, char* out, int size);
