// Bounded single-byte (Windows-1252) string routines. Sizes are buffer sizes in bytes including the
// terminator; every bounded routine terminates inside the buffer and writes nothing for a size <= 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/module_globals.h"

// Case-insensitive comparisons fold ASCII and the Latin letters of Windows-1252.
char strFoldCase(char c);
// The upper-case form of a letter (ASCII and Windows-1252 Latin); other bytes unchanged.
char strUpperCase(char c);

// 1 for a null pointer or an empty text.
int strIsEmpty(const char* text);
// Writes a zero at the start; null is ignored.
char* strClear(char* buffer);
// A heap copy through the module's allocator; null for null (or when no memory).
char* strDuplicate(const char* text);
// Frees the text through modFree and clears the pointer; a null address or pointer is left alone.
void strFree(char** text);
// The same for any block.
template <typename T>
void freeAndClear(T** block) {
    if (block == nullptr || *block == nullptr) return;
    modFree(const_cast<void*>(static_cast<const void*>(*block)));
    *block = nullptr;
}

// 1 when both texts are non-null, non-empty and equal (case-insensitive when caseSensitive is 0).
// Two empty texts are not equal.
int strEqual(const char* a, const char* b, int caseSensitive);
// The same over the first n bytes; 0 when n <= 0.
int strEqualN(const char* a, const char* b, int n, int caseSensitive);

// Bounded copy: at most size - 1 bytes and a terminator; a null or empty source gives an empty text.
// Returns destination (null for a null destination).
char* strCopy(char* destination, const char* source, int size);
// Appends as much of source as fits so that the result and its terminator fit in size bytes. A
// destination that holds no terminator within size is cut at size - 1 first.
char* strAppend(char* destination, const char* source, int size);
// Bounded copy in which every character that could steer a terminal or a line is written out, so
// that a text from outside shown in the log, on a terminal or in a list can neither move the cursor,
// start a line of its own nor turn the text around it: control characters (bytes 1 to 31 and 127)
// in caret notation ("^[" for escape, "^J" for line feed, "^?" for delete); the C1 controls, the
// line and paragraph separators (U+2028, U+2029), the direction marks (U+200E, U+200F, U+061C) and
// the bidirectional embeddings, overrides and isolates (U+202A to U+202E, U+2066 to U+2069) encoded
// in UTF-8 as "<U+XXXX>" ("<U+202E>"); a byte 0x80 to 0x9F that is not part of a well-formed UTF-8
// sequence as "<XX>" ("<9B>"). Other bytes, Windows-1252 letters and UTF-8 text alike, stay (none
// of those characters has a Windows-1252 byte: they reach a log or a terminal only as UTF-8). An
// escape or a UTF-8 sequence that does not fit whole is left out with everything after it. Source
// and destination may be the same buffer. Returns destination.
char* strEscapeControls(char* destination, const char* source, int size);
// The length of the well-formed UTF-8 sequence of two to four bytes that starts at p and its code
// point in *code; 0 when none starts there (overlong forms and surrogates are not well formed; a
// terminator ends a sequence).
int strUtf8Sequence(const unsigned char* p, uint32_t* code);

// In place, byte by byte; null is returned unchanged.
char* strToUpper(char* text);
char* strToLower(char* text);
// Remove leading, trailing or both kinds of white space in place.
char* strTrimLeft(char* text);
char* strTrimRight(char* text);
char* strTrim(char* text);
