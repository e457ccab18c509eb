// What makes a player's name fit to show: names from other machines reach lists, notices and logs
// written out (control characters escaped, as every text of a peer is), without the characters no
// reader sees, and without spaces at either end, so that two names that look alike are alike for the
// taken-name check too ("Alice " and "Alice" with a zero-width space are both "Alice"; so are the
// fullwidth "Ａlice" and "Alice" with a braille blank after it). A name that looks like another
// script's letters passed off as Latin (a Cyrillic "А" in "Аlice") shows as nobody's, and no name
// holds the colon that ends a name in a chat line ("name:text").
#pragma once

// The name a player without one (empty, of spaces and invisible characters only, or refused for its
// mix of scripts) is listed under; it takes a suffix as any taken name does.
constexpr const char* kMadeUpPlayerName = "Player";

// Bounded copy of a name made fit to compare and show:
// - compatibility forms folded (Unicode's NFKC: the fullwidth "Ａ" is "A", a letter and its combining
//   accent are the accented letter);
// - the characters no reader sees left out: the default-ignorable ones (the soft hyphen, the
//   zero-width space, joiners and non-joiners, the direction marks U+200E, U+200F and U+061C, word
//   joiners, variation selectors, the byte order mark, the Hangul fillers, tags), the characters that
//   show as blank (the braille blank U+2800), and combining marks with no letter before them;
// - a colon (and the characters that look like one) is a space;
// - spaces at either end left out and a run of spaces inside made one space (a space is the ASCII
//   one, the no-break space, the byte 0xA0 of Windows-1252, and the other Unicode spaces and line
//   separators);
// - a name whose letters mix two of the Latin, Greek and Cyrillic scripts is empty (letters of one
//   script with those of scripts that look like none of these stay).
// A character of more than one byte is a well-formed UTF-8 sequence (what a peer's build may send);
// any other byte is a Windows-1252 character, kept as that byte. Control characters are the
// escaping's (strEscapeControls, before this). A character that does not fit whole is left out with
// everything after it. Tidying a tidied name changes nothing. Source and destination may be the same
// buffer. Returns destination.
char* tidyPlayerName(char* destination, const char* source, int size);

// A name from another machine as lists show it: its control characters escaped, then tidied.
char* cleanPeerName(char* destination, const char* source, int size);

// Frees what the tidying loaded (ICU's normalization tables and caches, which ICU keeps until it is
// told): the module calls it as it stops, before its library, and ICU's with it, is unloaded. A later
// tidying loads them again.
void releasePlayerNameTables();
