#pragma once
// Conversion between CP932 (Shift-JIS as Windows extends it) and Unicode.
// Bad or truncated input never stops a conversion and is never read past:
// each offending byte becomes a replacement character.
#include <string>
#include <string_view>

namespace plat {

// CP932 bytes to UTF-8; a bad byte or a lead byte cut off at the end gives
// U+FFFD.
std::string cp932ToUtf8(std::string_view cp932);

// CP932 bytes to code points, with the same replacement rule.
std::u32string cp932ToUtf32(std::string_view cp932);

// UTF-8 to CP932; a character that CP932 lacks, or a bad UTF-8 byte, gives '?'.
std::string utf8ToCp932(std::string_view utf8);

}  // namespace plat
