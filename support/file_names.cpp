/*
 * Cleans a name in place, one character for one, so its length stays the same.
 */
#include "support/file_names.h"

int pathCleanFileName(char* name) {
    if (name == nullptr) return 0;
    bool onlyDots = true;
    for (char* c = name; *c != 0; ++c) {
        switch (*c) {
        case '"':
        case '*':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '\\':
        case '|': *c = '_'; break;
        default: break;
        }
        // Tested after the replacement: "/." has become "_." and passes.
        if (*c != '.') onlyDots = false;
    }
    return name[0] != 0 && !onlyDots ? 1 : 0;
}
