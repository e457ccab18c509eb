// The text source of a text table: a UTF-8 text file of "name=text" lines, written by hand under
// data/text/. Blank lines and lines starting with ";" or "#" are skipped; the name is trimmed, the
// text is everything after the first "=", where "\n", "\t" and "\\" stand for a line break, a tab
// and a backslash. Texts are converted to Windows-1252. Entries keep their order (tables read by
// index, such as the time/date table, depend on it).
#pragma once

#include <string>
#include <vector>

#include "services/Lexicon/str_writer.h"

// false with a message naming the line for: a line without "=", an empty name, a name longer than
// 31 characters, a name given twice (letter case ignored), a NUL character.
bool parseTextSource(const std::string& utf8, std::vector<StrTableEntry>& entries, std::string& error);
