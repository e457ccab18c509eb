// What makes a player's name fit to show: names from other machines reach lists, notices and logs
// written out (control characters escaped, as every text of a peer is), without the characters no
// reader sees, and without spaces at either end, so that two names that look alike are alike for the
// taken-name check too ("Alice " and "Alice" with a zero-width space are both "Alice").
#pragma once

// The name a player without one (empty, or of spaces and invisible characters only) is listed
// under; it takes a suffix as any taken name does.
constexpr const char* kMadeUpPlayerName = "Player";

// Bounded copy of a name with the characters no reader sees left out and its spaces tidied: the
// default-ignorable characters (the soft hyphen, the zero-width space, joiners and non-joiners, the
// direction marks U+200E, U+200F and U+061C, word joiners, variation selectors, the byte order mark,
// the Hangul fillers, tags), spaces at either end left out and a run of spaces inside made one
// space. A space is the ASCII one, the no-break space (the byte 0xA0 of Windows-1252 or U+00A0) and
// the other Unicode spaces and line separators. A character of more than one byte is a well-formed
// UTF-8 sequence (what a peer's build may send); any other byte is a Windows-1252 character.
// Letters of every script stay. Control characters are the escaping's (strEscapeControls, before
// this). A character that does not fit whole is left out with everything after it. Source and
// destination may be the same buffer. Returns destination.
char* tidyPlayerName(char* destination, const char* source, int size);

// A name from another machine as lists show it: its control characters escaped, then tidied.
char* cleanPeerName(char* destination, const char* source, int size);
