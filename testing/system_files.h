// System files the golden pictures depend on: the fonts that the sample data's face names resolve to
// (fontconfig matches "Arial" to Liberation Sans of the package fonts-liberation2, and so on). A
// golden picture that differs says which of them is missing, so that the failure names the package
// to install rather than a count of differing pixels.
#pragma once

#include <string>

namespace testkit {

// Empty when every such file is there; otherwise one line per missing file naming the face, what
// was found in its place and the package, with "scripts/deps installs it".
std::string missingSystemFiles();

}  // namespace testkit
