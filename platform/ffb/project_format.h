// The text format of force-feedback effect projects (described in README.md): named effects, each
// made of one or more contained effects played together. The reader takes the whole file from
// memory (it may come from a catalog) and refuses anything malformed, with the line and reason.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win/haptics.h"

namespace plat::ffb {

// Limits of a project; a count above them is refused before anything is read for it.
constexpr int kMaxEffects = 256;
constexpr int kMaxParts = 16;
constexpr size_t kMaxNameLength = 63;
constexpr size_t kMaxLineLength = 512;

struct ProjectEffect {
    std::string name;
    std::vector<win::HapticEffect> parts;  // the contained effects, in file order
};

struct ProjectData {
    std::vector<ProjectEffect> effects;  // in file order
};

struct ProjectError {
    int line = 0;  // 1-based; 0 for the file as a whole
    std::string message;
};

// Reads a project. On failure out is left empty and error (when given) says why.
bool parseProject(const void* data, size_t size, ProjectData* out, ProjectError* error = nullptr);

// The kind's keyword ("constant", "sine", ...), null for an unknown kind.
const char* kindName(int32_t kind);

}  // namespace plat::ffb
