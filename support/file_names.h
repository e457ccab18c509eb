// Names typed by the user that become file names (campaign saves, control maps).
#pragma once

// Makes the name fit for a file name in place: every double quote, asterisk, slash, colon (a drive
// prefix too), less-than and greater-than sign, question mark, backslash and vertical bar becomes an
// underscore. 0 for a name that is empty or only dots afterwards (no file can have it), else 1.
int pathCleanFileName(char* name);
