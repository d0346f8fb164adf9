#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace plat {
namespace {

// Runs iconv over the whole input; at a byte it cannot convert (or an
// incomplete sequence at the end) it appends the replacement and skips that
// one byte (from UTF-8: the whole character). A descriptor per call keeps
// every thread independent.
std::string convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement, bool skipContinuations = false) {
  std::string out;
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  std::vector<char> buf(in.size() * 4 + 16);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  while (srcLeft > 0) {
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf.data(), size_t(dst - buf.data()));
    if (rc != size_t(-1)) break;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL: one byte is bad or cut off.
    out.append(replacement);
    ++src;
    --srcLeft;
    // From UTF-8, one unconvertible character is one replacement.
    while (skipContinuations && srcLeft > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
      ++src;
      --srcLeft;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string cp932ToUtf8(std::string_view cp932) {
  return convert("UTF-8", "CP932", cp932, "\xEF\xBF\xBD");
}

std::u32string cp932ToUtf32(std::string_view cp932) {
  static const char32_t replacement = 0xFFFD;
  std::string bytes = convert("UTF-32LE", "CP932", cp932,
                              std::string_view(reinterpret_cast<const char*>(&replacement), 4));
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "UTF-32LE is read as native words");
  std::u32string out(bytes.size() / 4, U'\0');
  std::memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

std::string utf8ToCp932(std::string_view utf8) { return convert("CP932", "UTF-8", utf8, "?", true); }

}  // namespace plat
