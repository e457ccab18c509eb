// Narrow (Windows-1252) and wide / UTF-8 text conversion.
#pragma once

#include <string>

namespace plat::os {

// Windows-1252 bytes to UTF-8 (for file names on the real system and for displayed text).
std::string cp1252ToUtf8(const std::string& text);
// UTF-8 to Windows-1252; characters without a mapping, broken and over-long sequences become '?'.
std::string utf8ToCp1252(const std::string& text);
// Windows-1252 to UTF-32 code points and back.
std::u32string cp1252ToWide(const std::string& text);
std::string wideToCp1252(const std::u32string& text);

}  // namespace plat::os
