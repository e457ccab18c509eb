// Resolution of game paths ("\" separators, ".\", "..", case-insensitive names) to real paths.
#pragma once

#include <string>

namespace plat::os {

// How the last component of a path must be treated.
enum class ResolveMode {
    kExisting,  // every component must exist (opening, listing)
    kCreate,    // every folder must exist; the last component may be new (creating files and folders)
};

// Turns a game path into a path the operating system understands:
//  - "\" and "/" are both separators; "." components are dropped, ".." goes up one level (a
//    relative path may go above the working folder: its leading ".." are kept; an absolute one
//    stops at "/");
//  - a drive letter ("C:...") is refused;
//  - each component is matched against the real folder exactly first, then case-insensitively
//    (a cached folder scan, refreshed when the folder changes); a component that does not
//    exist is kept as written.
// Returns false when the path is refused or, in kExisting mode, when it does not exist.
// An empty path resolves to ".".
bool resolvePath(const char* path, std::string& out, ResolveMode mode = ResolveMode::kExisting);

// Same as resolvePath but keeps the path even when it does not exist (refusals still fail).
bool normalizePath(const char* path, std::string& out);

// Drops the cached scans of every folder (after changes made outside this layer).
void resolverFlushCache();

}  // namespace plat::os
