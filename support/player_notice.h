// Telling the player about a file of theirs that could not be read or saved. The text goes to the
// debug log after a prefix that the host watches for: it repeats the line on standard error, and a
// run in which a save failed ends with its own exit code. While the menus run, a short form (one
// line of the box: the file's name and what was done) shows in a message box that the next key or
// click closes.
#pragma once

#include <string>

// "Notice: " for a file that could not be read (and what was done about it), "Not saved: " for a
// file that could not be written (its old contents kept).
inline constexpr const char* kNoticePrefix = "Notice: ";
inline constexpr const char* kNotSavedPrefix = "Not saved: ";

enum class PlayerNotice { kNotice, kNotSaved };

void tellPlayer(PlayerNotice kind, const std::string& text, const std::string& boxText);
