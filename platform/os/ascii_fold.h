// ASCII case folding shared by the path resolver and the folder listings: the names of real files
// are compared letter case aside, with no other character changed.
#pragma once

namespace plat::os {

inline char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace plat::os
