/*
 * Loads text tables by name, hands out their texts, and turns key messages, dates and times into
 * text for the language set at start. Table calls take the lock and then go through findTable,
 * which leaves the list's cursor on the hit for the caller to use. The time/date table is held
 * apart from the list and is not counted, so the lookups by file name do not see it. The start
 * method has to run first, because it sets up the lock that the other calls take.
 */
#include "services/Lexicon/text_manager.h"

#include <string>

#include "services/Lexicon/text_table.h"
#include "support/dates.h"
#include "support/module_globals.h"
#include "support/paths.h"
#include "support/strings.h"

namespace {

constexpr int kPathSize = 260;
constexpr int kKeyTextSize = 16;

// The list hands its search key through untyped, so a caller of listFind must pass a table name as
// a C string.
int tableHasName(const void* data, const void* key) {
    return strEqual(static_cast<const TextTable*>(data)->name, static_cast<const char*>(key), 0);
}

// The text is built at full length first, and only this copy deals with the size of the caller's
// buffer.
void copyOut(char* out, const std::string& text, int size) { strCopy(out, text.c_str(), size); }

}  // namespace

// The old time/date pointer is dropped here, not destroyed, so a second start needs a stop before
// it.
void TextManager::start(Language language) {
    lock_.init(5);
    tables_.listClear();
    timeDate_ = nullptr;
    language_ = language;
    layout_ = nullptr;
}

void TextManager::stop() {
    txtUnloadAllTextFiles();
    txtUnloadTimeDateTextFile();
}

// The caller must hold the lock until it has finished with the result: the hit is also the list's
// current node, and another search would move it.
TextTable* TextManager::findTable(const char* file, bool logMissing) {
    if (tables_.listFind(tableHasName, file)) return static_cast<TextTable*>(tables_.currentData());
    if (logMissing) dbgPrint("Text File %s not found!", logText(file));
    return nullptr;
}

int32_t TextManager::referenceCount(const char* file) {
    LockScope scope(lock_);
    TextTable* table = findTable(file, false);
    return table ? table->referenceCount : 0;
}

// Returns 1 only for the load that adds the table. A repeated load raises the count and returns 0,
// the same value as a failure, yet it still needs its own unload.
int TextManager::txtLoadTextFile(const char* name) {
    LockScope scope(lock_);
    if (TextTable* loaded = findTable(name, false)) {
        ++loaded->referenceCount;
        return 0;
    }
    TextTable* table = textTableCreate(name);
    if (table == nullptr) {
        dbgPrint("Unable to allocate memory for Text File %s !", logText(name));
        return 0;
    }
    char path[kPathSize];
    pathSetDefaultExtension(name, "STR", path, sizeof path);
    textTableRead(table, path);
    // The entry count is set only at the end of a complete read, so this one test covers a missing
    // file, a short read and a file without texts.
    if (table->entryCount <= 0) {
        dbgPrint("Error reading Text File %s!", logText(name));
        textTableDestroy(&table);
        return 0;
    }
    if (!tables_.listAppend(table)) {
        dbgPrint("Unable to append Text File %s to the list!", logText(name));
        textTableDestroy(&table);
        return 0;
    }
    table->referenceCount = 1;
    return 1;
}

void TextManager::txtUnloadTextFile(const char* file) {
    LockScope scope(lock_);
    TextTable* table = findTable(file, true);
    if (table == nullptr) return;
    // Two loads need two unloads: the first takes the count from 2 to 1 and returns, the second
    // reaches 0 and removes the table.
    if (--table->referenceCount > 0) return;
    // Removes the node that findTable stopped at, so no other list search may come between the
    // two.
    tables_.listRemoveCurrent();
    textTableDestroy(&table);
}

// Ignores the reference counts. Text pointers handed out earlier are invalid afterwards.
void TextManager::txtUnloadAllTextFiles() {
    LockScope scope(lock_);
    for (ListNode* node = tables_.first(); node != nullptr; node = node->next) {
        auto* table = static_cast<TextTable*>(node->data);
        textTableDestroy(&table);
    }
    // The nodes still hold the addresses of destroyed tables until this call, so both steps stay
    // under one lock.
    tables_.listClear();
}

int TextManager::txtGetTextIndex(const char* file, const char* textName) {
    LockScope scope(lock_);
    TextTable* table = findTable(file, true);
    return table ? textTableFind(table, textName) : -1;
}

int TextManager::txtCopyTextByIndex(const char* file, int index, char* out, int size) {
    LockScope scope(lock_);
    // Emptied before the search, so a missing table or text leaves an empty string together with
    // the result 0.
    strCopy(out, "", size);
    TextTable* table = findTable(file, true);
    const char* text = table ? textTableText(table, index) : nullptr;
    if (text == nullptr) return 0;
    strCopy(out, text, size);
    return 1;
}

int TextManager::txtCopyText(const char* file, const char* textName, char* out, int size) {
    LockScope scope(lock_);
    strCopy(out, "", size);
    TextTable* table = findTable(file, true);
    // A name that is not found gives index -1, which textTableText turns into null, so one test
    // covers a missing table, name and text.
    const char* text = table ? textTableText(table, textTableFind(table, textName)) : nullptr;
    if (text == nullptr) return 0;
    strCopy(out, text, size);
    return 1;
}

// The pointer leads into the table's own buffer and the lock is released on return, so it is good
// only while the table stays loaded. The copying calls avoid that dependence.
const char* TextManager::txtGetTextByIndex(const char* file, int index) {
    LockScope scope(lock_);
    TextTable* table = findTable(file, false);
    return table ? textTableText(table, index) : nullptr;
}

const char* TextManager::txtGetText(const char* file, const char* textName) {
    LockScope scope(lock_);
    TextTable* table = findTable(file, false);
    return table ? textTableText(table, textTableFind(table, textName)) : nullptr;
}

int TextManager::txtLoadTimeDateTextFile(const char* name) {
    LockScope scope(lock_);
    // A second table is refused, even under another name, until the first is unloaded.
    if (timeDate_ != nullptr) {
        dbgPrint("Time/Date Text file %s already loaded!", logText(name));
        return 0;
    }
    TextTable* table = textTableCreate(name);
    if (table == nullptr) {
        dbgPrint("Unable to allocate memory for text file %s!", logText(name));
        return 0;
    }
    char path[kPathSize];
    pathSetDefaultExtension(name, "STR", path, sizeof path);
    textTableRead(table, path);  // kept whatever the read gave: its lookups find what was read
    timeDate_ = table;
    return 1;
}

void TextManager::txtUnloadTimeDateTextFile() {
    LockScope scope(lock_);
    // Also sets timeDate_ to null, which lets the next load through; without a table it does
    // nothing.
    textTableDestroy(&timeDate_);
}

const KeyboardLayoutFunctions& TextManager::layout() {
    if (layout_ == nullptr) layout_ = &lexiconKeyboardLayout();
    return *layout_;
}

// Gives 1 for yes, 0 for no and -1 for any other message. In a German build the J key gives 1, N
// gives 0 and Y gives -1.
int TextManager::txtGetYesNoKey(const InputMessage* message) {
    if (message == nullptr || message->type != kControlKey || message->code < 0 || message->code > 255)
        return -1;
    const uint32_t key = layout().virtualKey(static_cast<uint32_t>(message->code));
    if (key == static_cast<uint32_t>(languageYesLetter(language_))) return 1;
    if (key == 'N') return 0;
    return -1;
}

// Needs room for 16 characters in out16. Each refusal leaves an empty string there, so callers may
// use the buffer without looking at the result.
int TextManager::printableChars(const InputMessage* message, char* out16) {
    out16[0] = 0;
    if (message == nullptr || message->type != kControlKey || message->code < 0 || message->code > 255)
        return 0;
    const auto code = static_cast<uint32_t>(message->code);
    const KeyboardLayoutFunctions& keys = layout();
    const int count =
        keys.translate(keys.virtualKey(code), code, static_cast<uint32_t>(message->state & kModifierMask),
                       out16, kKeyTextSize);
    // The signed comparison lets a first character from 32 to 127 through; control characters and
    // byte values from 128 up, which are negative here, count as not printable.
    if (count <= 0 || static_cast<signed char>(out16[0]) < 32) {
        out16[0] = 0;
        return 0;
    }
    return count;
}

int TextManager::txtIsPrintableKey(const InputMessage* message) {
    char chars[kKeyTextSize];
    return printableChars(message, chars) > 0 ? 1 : 0;
}

void TextManager::txtGetKeyText(const InputMessage* message, char* out, int size) {
    char chars[kKeyTextSize];
    printableChars(message, chars);
    strCopy(out, chars, size);
}

// The second word goes in front: "a" and "b" give "b a". A null word counts as empty, but the
// space stays.
void TextManager::txtJoinWords(const char* first, const char* second, char* out, int size) {
    copyOut(out, std::string(second ? second : "") + " " + (first ? first : ""), size);
}

// Text "Help" with key "Fx" gives "F. Help"; a null text leaves "F. ".
void TextManager::txtFormatKeyedItem(const char* text, const char* key, char* out, int size) {
    // The key's first character; an empty key ends the text there, as a NUL character would.
    if (key == nullptr || *key == 0) return (void)strCopy(out, "", size);
    copyOut(out, std::string(1, *key) + ". " + (text ? text : ""), size);
}

void TextManager::txtFormatDate(const CalendarDate* date, char* out, int size, int kind) {
    if (date == nullptr) return (void)strCopy(out, "", size);
    formatDate(language_, timeDate_, *date, kind, out, size);
}

void TextManager::txtFormatTime(const TimeOfDay* time, char* out, int size, int kind) {
    if (time == nullptr) return (void)strCopy(out, "", size);
    formatTime(language_, timeDate_, *time, kind, out, size);
}
