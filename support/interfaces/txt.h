// TXT (and TX2, the same object registered a second time): the text manager. Text tables (.str
// files) are shared by reference count and looked up by name or index; dates, times, keys and a
// few composite texts are formatted in the language of the loaded build. "file" is the name a
// table was loaded by (letter case ignored). Copies write at most size - 1 characters and
// terminate; text pointers stay valid until their table is destroyed.
#pragma once

#include "support/interfaces/input_records.h"

struct CalendarDate;
struct TimeOfDay;

// Operations in slot order.
class TxtInterface {
public:
    // 1 when newly loaded; 0 when already loaded (its count is raised) or on failure.
    virtual int txtLoadTextFile(const char* name) = 0;
    // Count - 1; the table is destroyed at 0.
    virtual void txtUnloadTextFile(const char* file) = 0;
    // Destroys every table whatever its count.
    virtual void txtUnloadAllTextFiles() = 0;
    virtual int txtGetTextIndex(const char* file, const char* textName) = 0;
    // 1/0; out empty on failure.
    virtual int txtCopyTextByIndex(const char* file, int index, char* out, int size) = 0;
    virtual int txtCopyText(const char* file, const char* textName, char* out, int size) = 0;
    // The text or null.
    virtual const char* txtGetTextByIndex(const char* file, int index) = 0;
    virtual const char* txtGetText(const char* file, const char* textName) = 0;
    // 1 when created (also when its file could not be read), 0 when one is loaded or no memory.
    virtual int txtLoadTimeDateTextFile(const char* name) = 0;
    virtual void txtUnloadTimeDateTextFile() = 0;
    // 1 for the build's yes key, 0 for N, -1 for anything else.
    virtual int txtGetYesNoKey(const InputMessage* message) = 0;
    // 1 when the key with its held modifiers types a character from 32 to 127.
    virtual int txtIsPrintableKey(const InputMessage* message) = 0;
    // The characters the key types under the same condition; otherwise an empty text.
    virtual void txtGetKeyText(const InputMessage* message, char* out, int size) = 0;
    // out = second + " " + first.
    virtual void txtJoinWords(const char* first, const char* second, char* out, int size) = 0;
    // out = first character of key + ". " + text.
    virtual void txtFormatKeyedItem(const char* text, const char* key, char* out, int size) = 0;
    // Kinds 0..10; other kinds give an empty text.
    virtual void txtFormatDate(const CalendarDate* date, char* out, int size, int kind) = 0;
    // Kinds 0..4; other kinds give an empty text.
    virtual void txtFormatTime(const TimeOfDay* time, char* out, int size, int kind) = 0;
    virtual void txtEmpty17() = 0;
    virtual void txtEmpty18() = 0;
    virtual void txtEmpty19() = 0;

protected:
    ~TxtInterface() = default;
};
