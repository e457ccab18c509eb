// The text manager behind TXT and TX2: the list of loaded text tables (shared by reference count),
// the time/date table, and the date, time and key texts of one language build.
#pragma once

#include <cstdint>

#include "services/Lexicon/key_layout.h"
#include "services/Lexicon/text_formats.h"
#include "support/interfaces/txt.h"
#include "support/list.h"
#include "support/reentrant_lock.h"

struct TextTable;

class TextManager final : public TxtInterface {
public:
    // Module start: empty list, no time/date table, the lock (5 ms), the build's language.
    void start(Language language);
    // Module exit: destroys every table and the time/date table.
    void stop();

    int txtLoadTextFile(const char* name) override;
    void txtUnloadTextFile(const char* file) override;
    void txtUnloadAllTextFiles() override;
    int txtGetTextIndex(const char* file, const char* textName) override;
    int txtCopyTextByIndex(const char* file, int index, char* out, int size) override;
    int txtCopyText(const char* file, const char* textName, char* out, int size) override;
    const char* txtGetTextByIndex(const char* file, int index) override;
    const char* txtGetText(const char* file, const char* textName) override;
    int txtLoadTimeDateTextFile(const char* name) override;
    void txtUnloadTimeDateTextFile() override;
    int txtGetYesNoKey(const InputMessage* message) override;
    int txtIsPrintableKey(const InputMessage* message) override;
    void txtGetKeyText(const InputMessage* message, char* out, int size) override;
    void txtJoinWords(const char* first, const char* second, char* out, int size) override;
    void txtFormatKeyedItem(const char* text, const char* key, char* out, int size) override;
    void txtFormatDate(const CalendarDate* date, char* out, int size, int kind) override;
    void txtFormatTime(const TimeOfDay* time, char* out, int size, int kind) override;
    void txtEmpty17() override {}
    void txtEmpty18() override {}
    void txtEmpty19() override {}

    int32_t tableCount() const { return tables_.count(); }
    // The reference count of a loaded table; 0 when it is not loaded.
    int32_t referenceCount(const char* file);
    Language language() const { return language_; }

private:
    // The table loaded by that name (cursor search, letter case ignored); logs "Text File %s not
    // found!" when asked to and none is.
    TextTable* findTable(const char* file, bool logMissing);
    // The characters a key message types (at most 15 and a terminator in out16) when the first is
    // printable; 0 otherwise.
    int printableChars(const InputMessage* message, char* out16);
    const KeyboardLayoutFunctions& layout();

    List tables_;
    TextTable* timeDate_ = nullptr;
    ReentrantLock lock_;
    Language language_ = Language::kBritish;
    const KeyboardLayoutFunctions* layout_ = nullptr;  // taken at the first use
};
